// The web page form's own Czech texts: its messages, the choices of the coded fields, and the
// sentences that explain a result to the person who asked.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "model/form_report.h"

namespace kvo::tables {

// A coded field's choice: the code and what it means.
struct Choice {
  const char* value;
  const char* caption;
};
struct CodedField {
  InputField field;
  std::span<const Choice> choices;
};
std::span<const CodedField> CodedFields();

// The unit that a field's value is in, for the labels and the printout: "let", "mmol/l",
// "mm Hg"; "" for a coded field.
std::string_view FieldUnit(InputField field, CholUnit unit);

// The message box of a fault: its title names the field, its text says what to do.
std::string FormErrorTitle(const FormError& error);
std::string FormErrorMessage(const FormError& error, CholUnit unit);

// "Ze 100 mužů jako vy prodělá během 10 let koronární příhodu asi 16.", with the verb that
// the number takes, and "méně než 1" for none.
std::string PersonSentence(int peopleOf100, bool female);

// The note beside a result whose age lies outside the fitted ages; "" within them.
std::string AgeNote(std::int16_t age);

// A what-if row's caption, "Nekouřit", "TK 120" or "Cholesterol 5 mmol/l" (193 mg/dl), and its
// difference to the person's own 10-year risk, "o 3,9 procentního bodu méně".
std::string WhatIfCaption(WhatIfChange change, CholUnit unit);
std::string WhatIfDifference(float p10, float changedP10, std::string_view decimalSeparator);

}  // namespace kvo::tables
