#include "batch/columns.h"

#include <array>

#include "batch/csv_records.h"
#include "model/folded_text.h"
#include "model/number_text.h"

namespace kvo::batch {
namespace {

constexpr std::size_t kHeadersShown = 12;

std::pair<std::string, std::string> SplitAssignment(const std::string& option,
                                                    std::string_view flag) {
  const std::size_t equals = option.find('=');
  if (equals == std::string::npos) {
    throw UsageError(std::string(flag) + " " + option +
                     ": expected NAME=" + (flag == "--set" ? "VALUE" : "HEADER"));
  }
  return {option.substr(0, equals), option.substr(equals + 1)};
}

std::string InputNameList() {
  std::string list;
  for (const std::string_view name : kInputNames) (list += list.empty() ? "" : ", ") += name;
  return list;
}

InputField CanonicalField(const std::string& name, std::string_view flag) {
  const std::string wanted = NormalizedHeader(name);
  for (std::size_t i = 0; i < kInputNames.size(); ++i) {
    if (kInputNames[i] == wanted) return static_cast<InputField>(i);
  }
  throw UsageError(std::string(flag) + ": unknown column name '" + name + "' (" + InputNameList() +
                   ")");
}

std::string_view DelimiterName(char delimiter) {
  return delimiter == '\t' ? "tab" : delimiter == ';' ? "';'" : "','";
}

// What the header holds, for a message about a column that it lacks.
std::string HeaderFound(const std::vector<std::string_view>& header, char delimiter) {
  std::string found = "the header, split at " + std::string(DelimiterName(delimiter)) + ", has ";
  for (std::size_t i = 0; i < header.size() && i < kHeadersShown; ++i) {
    (found += i == 0 ? "'" : ", '") += std::string(header[i]) + "'";
  }
  if (header.size() > kHeadersShown) {
    found += " and " + std::to_string(header.size() - kHeadersShown) + " more";
  }
  return found;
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
  if (cell.status == kStatusOk) return value;
  const StatusKind kind = KindOf(cell.status);
  const std::string reason = kind == StatusKind::OutOfRange ? "out of range"
                             : kind == StatusKind::Missing  ? "empty"
                                                            : "not a number";
  throw UsageError("--set " + std::string(kInputNames[static_cast<std::size_t>(field)]) + "=" +
                   value + ": " + reason);
}

// How each input is given on the command line; a second way for the same input is an error.
struct Given {
  std::array<std::optional<std::string>, kInputFieldCount> column;  // by --column
  std::array<std::optional<std::string>, kInputFieldCount> value;   // by --set
};

Given GivenByOptions(const ColumnOptions& options) {
  Given given;
  auto claim = [&](InputField field, std::string_view how) {
    const auto i = static_cast<std::size_t>(field);
    if (given.column[i] || given.value[i]) {
      throw UsageError(std::string(how) + ": " + std::string(kInputNames[i]) +
                       " is given twice (by --column or --set); give each column once");
    }
  };
  for (const std::string& option : options.columns) {
    const auto [name, column] = SplitAssignment(option, "--column");
    const InputField field = CanonicalField(name, "--column");
    claim(field, "--column " + option);
    given.column[static_cast<std::size_t>(field)] = column;
  }
  for (const std::string& option : options.sets) {
    const auto [name, value] = SplitAssignment(option, "--set");
    const InputField field = CanonicalField(name, "--set");
    claim(field, "--set " + option);
    given.value[static_cast<std::size_t>(field)] = value;
  }
  return given;
}

}  // namespace

std::string NormalizedHeader(std::string_view name) {
  return HeaderKey(name);
}

void ApplySexCodes(std::string_view codes, CellRules& rules) {
  const std::size_t comma = codes.find(',');
  const std::string_view male = TrimBlanks(codes.substr(0, comma));
  const std::string_view female =
      comma == std::string_view::npos ? std::string_view() : TrimBlanks(codes.substr(comma + 1));
  if (male.empty() || female.empty() || female.find(',') != std::string_view::npos ||
      FoldCase(male) == FoldCase(female)) {
    throw UsageError("--sex-codes " + std::string(codes) +
                     ": expected two different codes MALE,FEMALE, e.g. 1,2 or M,F");
  }
  const std::optional<double> maleNumber = ParseWholeNumber(male, false);
  const std::optional<double> femaleNumber = ParseWholeNumber(female, false);
  if (maleNumber && femaleNumber) {
    rules.row.maleCode = *maleNumber;
    rules.row.femaleCode = *femaleNumber;
    rules.sexWords.reset();
    return;
  }
  rules.row.maleCode = 1;
  rules.row.femaleCode = 2;
  rules.sexWords = {FoldCase(male), FoldCase(female)};
}

RowLayout MapColumns(const std::vector<std::string_view>& header, const ColumnOptions& options,
                     const CellRules& rules, const std::string& inputName, char delimiter) {
  const Given given = GivenByOptions(options);
  RowLayout layout;
  layout.columnCount = header.size();
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const auto field = static_cast<InputField>(i);
    const std::string name(kInputNames[i]);
    FieldSource& source = layout.sources[i];
    if (given.value[i]) {
      if (FindColumn(header, name, inputName)) {
        throw UsageError("--set " + name + "=" + *given.value[i] + ": " + inputName +
                         " has a column '" + name + "' too; give " + name + " once");
      }
      source.fixedText = FixedValue(field, *given.value[i], rules);
      continue;
    }
    const std::string wanted = given.column[i].value_or(name);
    const std::optional<std::size_t> column = FindColumn(header, wanted, inputName);
    if (!column) {
      throw UsageError(inputName + ": no column '" + wanted + "' for " + name + " (map it with " +
                       "--column " + name + "=HEADER or give it with --set " + name + "=VALUE); " +
                       HeaderFound(header, delimiter));
    }
    source.column = *column;
  }
  if (options.id) {
    layout.idColumn = FindColumn(header, *options.id, inputName);
    if (!layout.idColumn) {
      throw UsageError(inputName + ": no column '" + *options.id + "' for --id; " +
                       HeaderFound(header, delimiter));
    }
    layout.idHeader = std::string(header[*layout.idColumn]);
  }
  return layout;
}

}  // namespace kvo::batch
