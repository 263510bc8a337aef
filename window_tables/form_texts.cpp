/*
 * Builds the web page form's Czech texts around the shared field names and cholesterol units. The
 * coded-field table pairs each of four inputs with its fixed choices, and the error messages read
 * those same choices. FormErrorMessage turns each form fault into advice. When no result could be
 * computed, it falls back to the main window's report message. The result sentences choose the
 * Czech verb form by number. The what-if rows take their captions and differences from the model's
 * what-if constants.
 */
#include "window_tables/form_texts.h"

#include "model/number_text.h"
#include "window_tables/tavfram1_table.h"

namespace kvo::tables {
namespace {

constexpr Choice kSexChoices[] = {{"1", "1 – muž"}, {"2", "2 – žena"}};
constexpr Choice kSmokingChoices[] = {{"0", "0 – nekouří"}, {"1", "1 – kouří"}};
constexpr Choice kYesNoChoices[] = {{"0", "0 – ne"}, {"1", "1 – ano"}};
// Gender, smoking, diabetes and LVH each take a short list, and DM and LVH share the yes/no one.
constexpr CodedField kCodedFields[] = {
    {InputField::kGender, kSexChoices},
    {InputField::kSmoking, kSmokingChoices},
    {InputField::kDM, kYesNoChoices},
    {InputField::kLVH, kYesNoChoices},
};

// Indexes the unit names by the enum's value, so kCholUnitNames must list its names in CholUnit's
// order.
std::string UnitName(CholUnit unit) {
  return std::string(kCholUnitNames[static_cast<std::size_t>(unit)]);
}

// `typed` is the unit the values look like and `chosen` the selected one. The advice offers both
// ways out: switch to `typed`, or retype the values in `chosen`.
std::string OtherUnitAdvice(CholUnit typed, CholUnit chosen) {
  return "Zadané hodnoty cholesterolu vypadají jako " + UnitName(typed) +
         ", ale zvolená jednotka je " + UnitName(chosen) + ". Přepněte jednotku na " +
         UnitName(typed) + ", nebo zadejte hodnoty v " + UnitName(chosen) + ".";
}

}  // namespace

std::span<const CodedField> CodedFields() {
  return kCodedFields;
}

// Cholesterol and HDL follow the selected unit. Any field not listed, such as the four coded ones,
// reaches the default and gets "".
std::string_view FieldUnit(InputField field, CholUnit unit) {
  switch (field) {
    case InputField::kAge:
      return "let";
    case InputField::kChol:
    case InputField::kHDL:
      return kCholUnitNames[static_cast<std::size_t>(unit)];
    case InputField::kSBP:
      return "mm Hg";
    default:
      return "";
  }
}

// The field's name follows kInputTitle, so the first field's box is titled "Zadej vstupní data:
// Věk".
std::string FormErrorTitle(const FormError& error) {
  return std::string(kInputTitle) + ": " + std::string(FieldName(error.field));
}

namespace {

// The choices of a coded field, or "" for a field of numbers.
std::string ChoicesText(InputField field) {
  std::string text;
  for (const CodedField& coded : kCodedFields) {
    if (coded.field != field) continue;
    // The separator starts empty, so only the captions after the first get ", " before them:
    // smoking gives "0 – nekouří, 1 – kouří".
    const char* separator = "";
    for (const Choice& choice : coded.choices) {
      text.append(separator).append(choice.caption);
      separator = ", ";
    }
  }
  return text;
}

}  // namespace

std::string FormErrorMessage(const FormError& error, CholUnit unit) {
  const std::string name(FieldName(error.field));
  const std::string choices = ChoicesText(error.field);
  switch (error.fault) {
    case FormFault::kEmpty:
    case FormFault::kNotANumber:
    case FormFault::kNotACode:
      // A coded field is a choice: whatever reached it, the person chooses again.
      if (!choices.empty()) return "V poli " + name + " vyberte jednu z možností: " + choices + ".";
      // Only fields without choices reach this point. An empty one asks to be filled in, and any
      // other fault there asks for a number with a decimal comma.
      if (error.fault == FormFault::kEmpty) return "Vyplňte prosím pole " + name + ".";
      return "V poli " + name +
             " musí být číslo, jen s číslicemi a případně desetinnou čárkou, např. 5,2.";
    case FormFault::kOutOfRange:
      return "Hodnota v poli " + name + " je mimo rozsah, se kterým lze počítat.";
    case FormFault::kBelowOne:
      return "Riziko nelze spočítat: " + name + " musí být alespoň 1.";
    // kNoResult leaves the switch for the main window's general sentence, which says the values
    // lie outside the calculation's range. A fault value outside the listed cases reaches that
    // sentence too.
    case FormFault::kNoResult:
      break;
    case FormFault::kCholLooksMmol:
      return OtherUnitAdvice(CholUnit::kMmolPerL, unit);
    case FormFault::kCholLooksMgPerDl:
      return OtherUnitAdvice(CholUnit::kMgPerDl, unit);
  }
  return ReportErrorMessage({ReportErrorKind::kNoFiniteResult, error.field});
}

std::string PersonSentence(int peopleOf100, bool female) {
  const std::string start = female ? "Ze 100 žen jako vy " : "Ze 100 mužů jako vy ";
  // Czech takes the plural verb only for 2 to 4: 3 gives "prodělají", while 1 and 16 give
  // "prodělá".
  const char* verb = peopleOf100 >= 2 && peopleOf100 <= 4 ? "prodělají" : "prodělá";
  // Zero reads as "less than 1" rather than "about 0". Any other count is given as "asi N".
  const std::string how = peopleOf100 == 0 ? "méně než 1" : "asi " + std::to_string(peopleOf100);
  return start + verb + " během 10 let koronární příhodu " + how + ".";
}

std::string AgeNote(std::int16_t age) {
  // Ages inside the fitted range, both ends included, get an empty note. Any other age gets a note
  // that names the fitted range and the age.
  if (age >= kFirstFittedAge && age <= kLastFittedAge) return {};
  return "Rovnice byla odvozena u lidí ve věku " + std::to_string(kFirstFittedAge) + "–" +
         std::to_string(kLastFittedAge) + " let; pro věk " + std::to_string(age) +
         " let je výsledek jen hrubý odhad.";
}

std::string WhatIfCaption(WhatIfChange change, CholUnit unit) {
  switch (change) {
    case WhatIfChange::kNonSmoker:
      return "Nekouřit";
    case WhatIfChange::kSbp120:
      return "TK " + std::to_string(kWhatIfSbp);
    case WhatIfChange::kChol5:
      break;
  }
  // Only kChol5 leaves the switch. Its value is printed in the selected unit: through
  // NumberAsTyped for mmol/l, or from WhatIfCholMgPerDl for mg/dl.
  const std::string value = unit == CholUnit::kMmolPerL ? NumberAsTyped(kWhatIfCholMmol)
                                                        : std::to_string(WhatIfCholMgPerDl());
  return "Cholesterol " + value + " " + UnitName(unit);
}

std::string WhatIfDifference(float p10, float changedP10, std::string_view decimalSeparator) {
  // Both risks are turned into percent before subtracting. A drop from 0.20 to 0.161 gives 3.9
  // points, printed with one decimal, so a "," separator reads "o 3,9 procentního bodu méně".
  const float points = 100.0f * p10 - 100.0f * changedP10;
  return "o " + FormatFixed(points, "#0.0", decimalSeparator) + " procentního bodu méně";
}

}  // namespace kvo::tables
