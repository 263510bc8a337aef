// The web page's form: eight typed fields and a cholesterol unit to a report, or the one fault
// that stops it. A form reads numbers more strictly than the window does (a whole number or a
// decimal comma or point, nothing else) and more kindly than a data file (no missing-value
// tokens, which mean nothing in a form), and it refuses values that look like the other unit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/age_conversions.h"
#include "model/expected.h"
#include "model/report_row.h"
#include "model/risk_report.h"

namespace kvo {

// A field's number: spaces around it ignored, then an optional sign, digits and at most one
// decimal comma or point with more digits. Example: "6,4" and " 6.4 " read 6.4; "", "NA",
// "TRUE", "1e3" and "6,4 mmol" read nothing.
std::optional<double> FormNumber(std::string_view text);

enum class FormFault : std::uint8_t {
  kEmpty,             // nothing typed
  kNotANumber,        // not a number by FormNumber
  kNotACode,          // sex not 1 or 2; smoking, diabetes or LVH not 0 or 1
  kOutOfRange,        // beyond what the equation's integers hold
  kBelowOne,          // age, cholesterol or pressure below 1
  kNoResult,          // the equation has no finite result
  kCholLooksMmol,     // mg/dl chosen, values that look like mmol/l
  kCholLooksMgPerDl,  // mmol/l chosen, values that look like mg/dl
};
struct FormError {
  FormFault fault;
  InputField field;  // the field to name and to return to
  friend bool operator==(const FormError&, const FormError&) = default;
};

// The changes that a person could make, each shown only where it lowers a factor.
enum class WhatIfChange : std::uint8_t { kNonSmoker, kSbp120, kChol5 };
inline constexpr std::array<std::string_view, 3> kWhatIfNames = {"nonSmoker", "sbp120", "chol5"};
inline constexpr std::int16_t kWhatIfSbp = 120;
inline constexpr double kWhatIfCholMmol = 5;
struct WhatIf {
  WhatIfChange change;
  float p10;  // the 10-year fraction with that change
};

struct FormReport {
  RowReport row;      // the values, the inputs as used and the warnings
  ReportTexts texts;  // the window's thirteen texts, the age echoed as used
  int peopleOf100;    // PeopleOf100 of the 10-year fraction
  std::vector<WhatIf> whatIfs;
};

// Of 100 people, how many have the event: round(100 * fraction), halves away from zero, as the
// window rounds its percentages (0.125 gives 13).
int PeopleOf100(float fraction);

// The total cholesterol of a what-if row in the equation's mg/dl, whatever the unit chosen:
// 5 mmol/l, 193 mg/dl.
std::int16_t WhatIfCholMgPerDl();

// The infarct-age window's two conversions with the fields read by FormNumber, as the form reads
// its own: otherwise as InfarctAgeText and AverageRiskText. "0,5" and "0.5" give the same; "abc"
// and "" give no text (where the window reads 0).
std::optional<std::string> FormInfarctAgeText(std::string_view percentText, bool female,
                                              std::string_view decimalSeparator);
std::optional<std::string> FormAverageRiskText(std::string_view ageText, bool female,
                                               std::string_view decimalSeparator);

// Fields in the order of InputField.
Expected<FormReport, FormError> CalcFormReport(
    const std::array<std::string, kInputFieldCount>& fieldTexts, CholUnit unit,
    std::string_view decimalSeparator);

}  // namespace kvo
