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
#include <string>
#include <string_view>

#include "model/expected.h"
#include "model/number_text.h"
#include "model/report_values.h"

namespace kvo {

// The eight inputs' column names, in the order of InputField.
inline constexpr std::array<std::string_view, kInputFieldCount> kInputNames = {
    "age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"};

// The ten numbers of a row, in the order in which every front end writes them.
inline constexpr std::size_t kRowValueCount = 10;
inline constexpr std::array<std::string_view, kRowValueCount> kValueNames = {
    "p4", "p6", "p8", "p10", "p12", "p10_ideal", "avg_pct", "rel_ideal", "rel_avg", "infarct_age"};
using RowValues = std::array<float, kRowValueCount>;
RowValues ValuesInColumnOrder(const ReportValues& values);

// The position of a value by its name, e.g. 6 for "avg_pct"; kRowValueCount for none.
constexpr std::size_t ValueIndex(std::string_view name) {
  std::size_t i = 0;
  while (i < kRowValueCount && kValueNames[i] != name) ++i;
  return i;
}

// The window's thirteen result boxes, in the order of writing, as every front end names the
// columns of the report's texts.
inline constexpr std::size_t kReportTextCount = 13;
inline constexpr std::array<std::string_view, kReportTextCount> kReportTextNames = {
    "txtProbCHD_0", "txtProbCHD_1", "txtProbCHD_2", "txtProbCHD_3", "txtProbCHD_4",
    "txtProbCHD_5", "txtProbCHD_6", "txtProbCHD_7", "txtProbCHD_8", "txtProbCHD_9",
    "txtVorlek",    "txtAge2",      "txtCHDRisk"};

// True when a column of the caller's (an id copied into the result) would have the name of a
// column of the report: "status", a value, or with `texts` a result box. Exact names: data
// frames and CSV readers tell "Status" from "status".
bool NamesAReportColumn(std::string_view name, bool texts);

// --- Statuses -----------------------------------------------------------------------------
// Every status has a small dense code, so that front ends keep one byte per row and count
// statuses in a fixed array: 0 ok, 1 no_result, 2 malformed, then for each of the kinds that
// name an input the eight inputs in their order ("missing:age" ... "below_one:lvh").
enum class StatusKind : std::uint8_t {
  kOk,
  kNoResult,
  kMalformed,
  kMissing,
  kNotANumber,
  kOutOfRange,
  kBelowOne
};
using StatusCode = std::uint8_t;
inline constexpr std::size_t kStatusCount = 3 + 4 * kInputFieldCount;
inline constexpr StatusCode kStatusOk = 0, kStatusNoResult = 1, kStatusMalformed = 2;

constexpr StatusCode FieldStatus(StatusKind kind, InputField field) {
  return static_cast<StatusCode>(
      3 +
      (static_cast<std::size_t>(kind) - static_cast<std::size_t>(StatusKind::kMissing)) *
          kInputFieldCount +
      static_cast<std::size_t>(field));
}
constexpr StatusKind KindOf(StatusCode code) {
  if (code < 3) return static_cast<StatusKind>(code);
  return static_cast<StatusKind>(static_cast<std::size_t>(StatusKind::kMissing) +
                                 (code - 3u) / kInputFieldCount);
}

// "ok", "no_result", "malformed", "missing:age", ... "below_one:lvh"; "" for no status.
std::string_view StatusName(StatusCode code);
std::optional<StatusCode> StatusNamed(std::string_view name);

// --- Reading the inputs ---------------------------------------------------------------------
enum class CholUnit : std::uint8_t { kMgPerDl, kMmolPerL };

struct InputRules {
  // The window's own reading: any number is rounded and taken as it is, with no check of the
  // codes. Strict reading wants whole numbers in the coded inputs (sex, smoking, diabetes, lvh).
  bool windowRules = false;
  CholUnit cholUnit = CholUnit::kMgPerDl;
  // The values that code a man and a woman in the data; they become the sex codes 1 and 2.
  // Whole numbers within 16 bits, and different (CheckSexCodeNumbers).
  double maleCode = 1, femaleCode = 2;
};

// --- Cell texts -----------------------------------------------------------------------------
// How a text cell (the batch tool's CSV; character data in R and Python) becomes an input's
// number under the strict rules; the window's rules read the leading number instead.
// The texts that R, SPSS, SAS and Stata write for a missing value, besides an empty cell;
// matched trimmed and without regard to case.
inline constexpr std::array<std::string_view, 5> kMissingTexts = {"NA", "N/A", "NULL", "NaN", "."};
// The logicals that R's write.csv writes, read as 1 and 0 in the yes/no inputs.
inline constexpr std::string_view kTrueText = "TRUE", kFalseText = "FALSE";

struct CellTextRules {
  bool decimalComma = false;
  // More texts that mean missing (a study's own code, e.g. -9), case folded (HeaderKey).
  std::span<const std::string> moreMissing;
};

// True when `cell` is empty or blank, one of kMissingTexts, or one of `moreMissing`.
bool IsMissingText(std::string_view cell, std::span<const std::string> moreMissing);

// The number of a cell: NaN when it is missing, no value when it is not a number. A whole
// number, decimal point (or comma) and sign allowed, spaces around it ignored; in smoking,
// diabetes and lvh also TRUE and FALSE in any case. Example: " 5,5 " reads 5.5 with a decimal
// comma; "NA" NaN; "true" 1 for smoking, no value for age; "T" no value.
std::optional<double> CellTextNumber(std::string_view cell, InputField field,
                                     const CellTextRules& rules);

// --- Sex codes ------------------------------------------------------------------------------
// The data's codes of a man and a woman are either two numbers (1,2; 1,0) or two words (M,F;
// muž,žena), never one of each. Words match a cell trimmed and case folded (HeaderKey).
enum class SexCodesFault : std::uint8_t {
  kNotWhole,    // a number code with a fraction: 1.5 would take the cells that round to it
  kOutOfRange,  // a number code outside -32768..32767
  kSame,        // both codes are the same number, or the same word
  kMixedKinds,  // one number and one word
  kBlank,       // an empty code
};
// The fault in a few words, for the front ends' messages: "the two codes are the same".
std::string_view SexCodesFaultText(SexCodesFault fault);

std::optional<SexCodesFault> CheckSexCodeNumbers(double male, double female);

struct SexCodes {
  bool words = false;
  double male = 1, female = 2;        // number codes
  std::array<std::string, 2> folded;  // word codes, case folded; for number codes their text
};
// Codes given as texts, as the batch tool's --sex-codes and R's and Python's character codes
// give them: two whole-number texts are number codes, anything else word codes.
// Example: "1","2" are numbers; "M","f" words; "1","F" is kMixedKinds; "1","1.0" is kSame.
Expected<SexCodes, SexCodesFault> ReadSexCodes(std::string_view male, std::string_view female);
// Number codes as SexCodes, their texts folded for matching labels ("1", "2").
SexCodes NumberSexCodes(double male, double female);

// The sex input of a label (a word cell, a factor level, a string) under word codes: 1 for the
// man's code, 2 for the woman's; NaN (missing) for a blank label; otherwise out of range, or
// with the window's rules the label's leading number, as the window reads a field.
double SexLabelValue(std::string_view label, const SexCodes& codes, bool windowRules);

// Plausibility, reported beside the status and never changing it.
enum RowWarning : std::uint8_t {
  kAgeOutsideFit = 1,     // outside 30..74, the ages the equation was fitted on
  kCholLooksMmol = 2,     // tc below 20 or hdl below 5 in mg/dl: probably mmol/l
  kCholLooksMgPerDl = 4,  // given as mmol/l, but tc above 20 or hdl above 5: probably mg/dl
};
inline constexpr std::size_t kRowWarningCount = 3;
inline constexpr std::array<RowWarning, kRowWarningCount> kRowWarnings = {
    kAgeOutsideFit, kCholLooksMmol, kCholLooksMgPerDl};
// Their names, by which the front ends attach their own advice.
inline constexpr std::array<std::string_view, kRowWarningCount> kRowWarningNames = {
    "age_outside_fit", "chol_looks_mmol", "chol_looks_mg_dl"};
// What the rows that raise a warning have, after their count, for every front end's message:
// RowWarningLine(kAgeOutsideFit, 3) is "3 rows aged outside 30-74, the ages the equation was
// fitted on". Each front end adds its own advice on the cholesterol unit.
std::string RowWarningLine(RowWarning warning, std::uint64_t rows);

// Laboratories report cholesterol in mmol/l; the equation takes mg/dl.
inline constexpr double kMgPerDlPerMmol = 38.67;

// One input's number to the equation's integer, by the rules above. Gives kStatusOk and sets
// `out`, or the status of the failure (missing, out_of_range). Example: tc 6.2 in mmol/l
// becomes 240 (6.2 * 38.67 = 239.754). Inline: it runs for every cell of a cohort.
inline StatusCode ReadInput(InputField field, double value, const InputRules& rules,
                            std::int16_t& out) noexcept {
  // Missing before any arithmetic: a NaN must never be rounded into a number.
  if (std::isnan(value)) return FieldStatus(StatusKind::kMissing, field);
  const bool cholesterol = field == InputField::kChol || field == InputField::kHDL;
  if (rules.cholUnit == CholUnit::kMmolPerL && cholesterol) value *= kMgPerDlPerMmol;
  const bool yesNo =
      field == InputField::kSmoking || field == InputField::kDM || field == InputField::kLVH;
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

// --- Other horizons -------------------------------------------------------------------------
// The equation was fitted on 4 to 12 years of follow-up; researchers may ask for the risk at
// any positive number of years, and for each row's mu and sigma (WeibullOf).
inline constexpr double kFirstFittedYears = 4, kLastFittedYears = 12;
// A horizon is a finite number of years above 0.
bool IsHorizon(double years);
bool HorizonOutsideFit(double years);
// The column of a horizon: "p" and the number as typed, e.g. "p4", "p7.5".
std::string HorizonColumnName(double years);
// The warning for horizons outside the fitted years, or "" when all lie within: "the horizons
// 2, 15 lie outside 4-12 years, the follow-up on which the equation was fitted".
std::string HorizonsOutsideFitText(std::span<const double> years);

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
