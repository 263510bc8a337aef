// How a text cell (the batch tool's CSV; character data in R and Python) becomes an input's
// number under the strict rules; the window's rules read the leading number instead.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/report_values.h"

namespace kvo {

// The texts that R, SPSS, SAS, Stata, Excel and pandas write for a missing value, besides an
// empty cell and the extended missing values of Stata and SAS (".a" to ".z", "._"); matched
// trimmed and without regard to case. "-" and "?" are no such code: they stay not_a_number.
inline constexpr std::array<std::string_view, 8> kMissingTexts = {"NA", "N/A",  "NULL", "NaN",
                                                                  ".",  "#N/A", "<NA>", "$null$"};
// The logicals that R's write.csv writes, read as 1 and 0 in the yes/no inputs.
inline constexpr std::string_view kTrueText = "TRUE", kFalseText = "FALSE";

struct CellTextRules {
  bool decimalComma = false;
  // More texts that mean missing (a study's own code, e.g. -9), case folded (HeaderKey).
  std::span<const std::string> moreMissing;
};

// A cell that is no number, carried through the bindings' columns of doubles: a NaN of a bit
// pattern of its own, which ReadInput reports as not_a_number where any other NaN is missing.
inline constexpr std::uint64_t kNotANumberCellBits = 0x7FF8'0000'0000'4E41;
inline double NotANumberCell() {
  return std::bit_cast<double>(kNotANumberCellBits);
}
inline bool IsNotANumberCell(double value) {
  return std::bit_cast<std::uint64_t>(value) == kNotANumberCellBits;
}

// True when `cell` is empty or blank, one of kMissingTexts, an extended missing value, or one
// of `moreMissing`.
bool IsMissingText(std::string_view cell, std::span<const std::string> moreMissing);

// The number of a cell: NaN when it is missing, no value when it is not a number. A whole
// number, decimal point (or comma) and sign allowed, spaces around it ignored; in smoking,
// diabetes and lvh also TRUE and FALSE in any case. Example: " 5,5 " reads 5.5 with a decimal
// comma; "NA" NaN; "true" 1 for smoking, no value for age; "T" no value.
std::optional<double> CellTextNumber(std::string_view cell, InputField field,
                                     const CellTextRules& rules);

// CellTextNumber as one double, for R's and Python's text columns: NotANumberCell() where the
// cell is no number.
double CellTextValue(std::string_view cell, InputField field, const CellTextRules& rules);

}  // namespace kvo
