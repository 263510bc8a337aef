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
};

// Header names match without regard to ASCII case or surrounding spaces and tabs.
std::string NormalizedHeader(std::string_view name);

// Throws UsageError for an unknown NAME, a missing, repeated or ambiguous column, or a --set
// value that does not read as a number under `rules`. `inputName` names the file in messages.
RowLayout MapColumns(const std::vector<std::string_view>& header, const ColumnOptions& options,
                     const CellRules& rules, const std::string& inputName);

}  // namespace kvo::batch
