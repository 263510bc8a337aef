#include "batch/columns.h"

#include <array>

#include "batch/csv_records.h"

namespace kvo::batch {
namespace {

std::pair<std::string, std::string> SplitAssignment(const std::string& option,
                                                    std::string_view flag) {
  const std::size_t equals = option.find('=');
  if (equals == std::string::npos) {
    throw UsageError(std::string(flag) + " " + option +
                     ": expected NAME=" + (flag == "--set" ? "VALUE" : "HEADER"));
  }
  return {option.substr(0, equals), option.substr(equals + 1)};
}

InputField CanonicalField(const std::string& name, std::string_view flag) {
  if (const std::optional<InputField> field = FieldNamed(NormalizedHeader(name))) return *field;
  throw UsageError(std::string(flag) + ": unknown column name '" + name +
                   "' (age, sex, tc, hdl, smoking, sbp, diabetes, lvh)");
}

// The one column of `header` that matches `name`.
std::optional<std::size_t> FindColumn(const std::vector<std::string_view>& header,
                                      std::string_view name, const std::string& inputName) {
  const std::string wanted = NormalizedHeader(name);
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (NormalizedHeader(header[i]) != wanted) continue;
    if (found) {
      throw UsageError(inputName + ": the header has the column '" + std::string(name) + "' twice");
    }
    found = i;
  }
  return found;
}

std::string FixedValue(InputField field, const std::string& value, const CellRules& rules) {
  const CellValue cell = ReadCell(value, field, rules);
  if (cell.failure == StatusKind::Ok) return value;
  const std::string reason = cell.failure == StatusKind::OutOfRange ? "out of range"
                             : cell.failure == StatusKind::Missing  ? "empty"
                                                                    : "not a number";
  throw UsageError("--set " + std::string(ColumnName(field)) + "=" + value + ": " + reason);
}

}  // namespace

std::string NormalizedHeader(std::string_view name) {
  std::string lower(TrimBlanks(name));
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

RowLayout MapColumns(const std::vector<std::string_view>& header, const ColumnOptions& options,
                     const CellRules& rules, const std::string& inputName) {
  std::array<std::string, kInputFieldCount> headerOf;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    headerOf[i] = ColumnName(static_cast<InputField>(i));
  }
  for (const std::string& option : options.columns) {
    const auto [name, column] = SplitAssignment(option, "--column");
    headerOf[static_cast<std::size_t>(CanonicalField(name, "--column"))] = column;
  }
  RowLayout layout;
  layout.columnCount = header.size();
  for (const std::string& option : options.sets) {
    const auto [name, value] = SplitAssignment(option, "--set");
    const InputField field = CanonicalField(name, "--set");
    layout.sources[static_cast<std::size_t>(field)].fixedText = FixedValue(field, value, rules);
  }
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    FieldSource& source = layout.sources[i];
    if (source.fixedText) continue;
    const std::optional<std::size_t> column = FindColumn(header, headerOf[i], inputName);
    if (!column) {
      const std::string name(ColumnName(static_cast<InputField>(i)));
      throw UsageError(inputName + ": no column '" + headerOf[i] + "' for " + name +
                       " (map it with --column " + name + "=HEADER or give it with --set " + name +
                       "=VALUE)");
    }
    source.column = *column;
  }
  if (options.id) {
    layout.idColumn = FindColumn(header, *options.id, inputName);
    if (!layout.idColumn)
      throw UsageError(inputName + ": no column '" + *options.id + "' for --id");
    layout.idHeader = std::string(header[*layout.idColumn]);
  }
  return layout;
}

}  // namespace kvo::batch
