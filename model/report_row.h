// One person of a cohort as one row: eight numbers, each possibly missing, to a status and the
// report's ten numbers. The batch tool, the R package and the Python module all read their rows
// through these functions and name their columns and statuses from these tables, so that the
// three give every row the same status and the same bits.
//
// The rules, for each input in the order of InputField (the first failing input names the
// status): a NaN is missing; tc and hdl in mmol/l are multiplied by 38.67; the value is rounded
// to an integer, halves to even, as the window rounds; it must fit -32768..32767; the sex must
// be one of the two sex codes, and smoking, diabetes and lvh 0 or 1. Then age, tc, hdl and sbp
// must be at least 1, and the equation must give finite numbers.
// Example: 55, 1, 240, 45, 1, 130, 0, 0 gives "ok" and p10 0.19199498f; hdl NaN gives
// "missing:hdl"; sex 3 gives "out_of_range:sex".
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/cell_text.h"
#include "model/chol_unit.h"
#include "model/horizons.h"
#include "model/number_text.h"
#include "model/report_values.h"
#include "model/row_columns.h"
#include "model/row_status.h"
#include "model/row_warnings.h"

namespace kvo {

struct InputRules {
  // The window's own reading: any number is rounded and taken as it is, with no check of the
  // codes. Strict reading wants whole numbers in the coded inputs (sex, smoking, diabetes, lvh).
  bool windowRules = false;
  CholUnit cholUnit = CholUnit::kMgPerDl;
  // The values that code a man and a woman in the data; they become the sex codes 1 and 2.
  // Whole numbers within 16 bits, and different (CheckSexCodeNumbers).
  double maleCode = 1, femaleCode = 2;
};

// One input's number to the equation's integer, by the rules above. Gives kStatusOk and sets
// `out`, or the status of the failure (missing, out_of_range). Example: tc 6.2 in mmol/l
// becomes 240 (6.2 * 38.67 = 239.754). Inline: it runs for every cell of a cohort.
inline StatusCode ReadInput(InputField field, double value, const InputRules& rules,
                            std::int16_t& out) noexcept {
  // Missing before any arithmetic: a NaN must never be rounded into a number.
  if (std::isnan(value)) {
    return FieldStatus(IsNotANumberCell(value) ? StatusKind::kNotANumber : StatusKind::kMissing,
                       field);
  }
  const bool cholesterol = field == InputField::kChol || field == InputField::kHDL;
  if (rules.cholUnit == CholUnit::kMmolPerL && cholesterol) value *= kMgPerDlPerMmol;
  const bool yesNo = IsYesNo(field);
  // A code is a whole number: a sex of 1.5 or a smoking of 0.6 is no code, not a rounded one.
  const bool coded = yesNo || field == InputField::kGender;
  if (coded && !rules.windowRules && value != std::trunc(value)) {
    return FieldStatus(StatusKind::kOutOfRange, field);
  }
  const std::optional<std::int16_t> rounded = RoundToInt16(value);
  if (!rounded) return FieldStatus(StatusKind::kOutOfRange, field);
  std::int16_t code = *rounded;
  if (field == InputField::kGender) {
    // The data's male and female codes become 1 and 2. Strict reading refuses any other
    // value; the window's reading keeps it, as the window does.
    if (code == rules.maleCode) {
      code = 1;
    } else if (code == rules.femaleCode) {
      code = 2;
    } else if (!rules.windowRules) {
      return FieldStatus(StatusKind::kOutOfRange, field);
    }
  } else if (yesNo && !rules.windowRules && code != 0 && code != 1) {
    return FieldStatus(StatusKind::kOutOfRange, field);
  }
  out = code;
  return kStatusOk;
}

struct RowReport {
  StatusCode status = kStatusOk;
  std::uint8_t warnings = 0;  // RowWarning bits, for rows whose inputs could be read
  ReportValues values{};      // meaningful only when status is kStatusOk
  RiskInputs inputs{};        // as read, when status is kStatusOk
};

// The report of inputs that have been read: below_one for the first of age, tc, hdl and sbp
// below 1, no_result when the equation has no finite result, or ok with the values.
RowReport ReportInputs(const RiskInputs& inputs, const InputRules& rules) noexcept;

// The whole row from eight numbers in the order of InputField, NaN for a missing one.
RowReport ReportRow(std::span<const double, kInputFieldCount> inputs,
                    const InputRules& rules) noexcept;

// Many rows at once, for the bindings. Each input column holds `rows` values, or a single one
// that serves every row. The outputs hold `rows` entries; the values are NaN where a row is not
// ok. `warnings` may be empty.
struct RowBlock {
  std::size_t rows = 0;
  std::array<std::span<const double>, kInputFieldCount> inputs;
  std::span<StatusCode> status;
  std::array<std::span<float>, kRowValueCount> values;
  std::span<std::uint8_t> warnings;
  // Optional: the probability at each of `horizons` (`horizonValues[h]`, NaN where a row is not
  // ok or the equation has no finite value there), and each row's mu and sigma (NaN likewise).
  std::span<const Horizon> horizons;
  std::span<const std::span<float>> horizonValues;
  std::span<double> mu, sigma;
};
void ReportRows(const RowBlock& block, const InputRules& rules) noexcept;

}  // namespace kvo
