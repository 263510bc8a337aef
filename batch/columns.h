// The header of the input and the options together decide where each value of a row comes
// from: its column, found by name, or one fixed value for every row.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch/row_report.h"

namespace kvo::batch {

// A wrong option or a header that cannot serve; what() is one line naming the column or option.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ColumnOptions {
  std::vector<std::string> columns;  // "NAME=HEADER"
  std::vector<std::string> sets;     // "NAME=VALUE"
  std::optional<std::string> id;     // HEADER
  bool texts = false;                // the output has the window's texts too
};

// Takes --sex-codes MALE,FEMALE into `rules`: two numbers ("1,0") are compared as numbers, any
// other codes ("M,F", "muž,žena") as words. Throws UsageError for anything but two codes.
void ApplySexCodes(std::string_view codes, CellRules& rules);

// Throws UsageError for an --id whose column has the name of an output column, an unknown NAME, a
// missing, repeated or ambiguous column, a NAME given twice (by --column, --set or both, or by
// --set beside a column of that name in the header), or a --set value that does not read under
// `rules`. `inputName` names the file and `delimiter` is the one the header was split at, both for
// messages.
RowLayout MapColumns(const std::vector<std::string_view>& header, const ColumnOptions& options,
                     const CellRules& rules, const std::string& inputName, char delimiter);

}  // namespace kvo::batch
