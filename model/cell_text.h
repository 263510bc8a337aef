// How a text cell (the batch tool's CSV; character data in R and Python) becomes an input's
// number under the strict rules; the window's rules read the leading number instead.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/report_values.h"

namespace kvo {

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

}  // namespace kvo
