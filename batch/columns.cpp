#include "batch/columns.h"

#include <array>

#include "batch/csv_records.h"
#include "model/column_plan.h"
#include "model/folded_text.h"
#include "model/number_text.h"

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

std::string InputNameList() {
  std::string list;
  for (const std::string_view name : kInputNames) (list += list.empty() ? "" : ", ") += name;
  return list;
}

std::string_view DelimiterName(char delimiter) {
  return delimiter == '\t' ? "tab" : delimiter == ';' ? "';'" : delimiter == ' ' ? "' '" : "','";
}

// What the header holds, for a message about a column that it lacks.
std::string HeaderFound(const std::vector<std::string_view>& header, char delimiter) {
  const bool spaced = delimiter != ' ' && header.size() == 1 && LooksSpaceSeparated(header[0]);
  return "the header, split at " + std::string(DelimiterName(delimiter)) + ", has " +
         HeadersShown(header) + (spaced ? kSpaceHint : "");
}

std::string FixedValue(InputField field, const std::string& value, const CellRules& rules) {
  const CellValue cell = ReadCell(value, field, rules);
  if (cell.status == kStatusOk) return value;
  const StatusKind kind = KindOf(cell.status);
  const std::string reason = kind == StatusKind::kOutOfRange ? "out of range"
                             : kind == StatusKind::kMissing  ? "a missing value"
                                                             : "not a number";
  throw UsageError("--set " + std::string(kInputNames[static_cast<std::size_t>(field)]) + "=" +
                   value + ": " + reason);
}

// A fault of the columns and options, worded in the tool's own options.
std::string PlanMessage(const PlanError& error,
                        const std::vector<std::pair<std::string, std::string>>& sets,
                        const std::vector<std::string_view>& header, const std::string& inputName,
                        char delimiter) {
  const std::string flag = error.bySet ? "--set" : "--column";
  const std::string input(kInputNames[static_cast<std::size_t>(error.field)]);
  switch (error.fault) {
    case PlanFault::kUnknownInput:
      return flag + ": unknown column name '" + error.name + "' (" + InputNameList() + ")";
    case PlanFault::kGivenTwice:
      return flag + " " + error.name + ": " + input +
             " is given twice (by --column or --set); give each column once";
    case PlanFault::kSetBesideColumn:
      return "--set " + input + "=" + sets[*error.setEntry].second + ": " + inputName +
             " has a column '" + input + "' too; give " + input + " once";
    case PlanFault::kNoColumn:
      return inputName + ": no column '" + error.name + "' for " + input + " (map it with " +
             "--column " + input + "=HEADER or give it with --set " + input + "=VALUE); " +
             HeaderFound(header, delimiter);
    case PlanFault::kColumnTwice:
      return inputName + ": the header has the column '" + error.name + "' twice";
    case PlanFault::kColumnForTwo:
      return "--column: the column '" + error.name + "' would feed both " +
             std::string(kInputNames[static_cast<std::size_t>(error.firstField)]) + " and " +
             input + "; give each input its own column";
  }
  return inputName + ": the columns cannot serve";
}

}  // namespace

void ApplySexCodes(std::string_view codes, CellRules& rules) {
  const std::size_t comma = codes.find(',');
  const std::string_view male = codes.substr(0, comma);
  const std::string_view female =
      comma == std::string_view::npos ? std::string_view() : codes.substr(comma + 1);
  const auto refuse = [&](std::string_view reason) {
    return UsageError("--sex-codes " + std::string(codes) + ": " + std::string(reason) +
                      "; expected two different codes MALE,FEMALE, e.g. 1,2 or M,F");
  };
  if (comma == std::string_view::npos || female.find(',') != std::string_view::npos) {
    throw refuse("not two codes");
  }
  const Expected<SexCodes, SexCodesFault> read = ReadSexCodes(male, female);
  if (!read) throw refuse(SexCodesFaultText(read.error()));
  rules.row.maleCode = read->words ? 1 : read->male;
  rules.row.femaleCode = read->words ? 2 : read->female;
  if (read->words) {
    rules.sexWords = *read;
  } else {
    rules.sexWords.reset();
  }
}

RowLayout MapColumns(const std::vector<std::string_view>& header, const ColumnOptions& options,
                     const CellRules& rules, const std::string& inputName, char delimiter) {
  std::vector<std::pair<std::string, std::string>> columns, sets;
  for (const std::string& option : options.columns)
    columns.push_back(SplitAssignment(option, "--column"));
  for (const std::string& option : options.sets) sets.push_back(SplitAssignment(option, "--set"));
  std::vector<ColumnMapping> mappings;
  for (const auto& [name, column] : columns) mappings.push_back({name, column});
  std::vector<std::string_view> setNames;
  for (const auto& set : sets) setNames.push_back(set.first);

  const Expected<ColumnPlan, PlanError> plan = PlanColumns(header, mappings, setNames);
  if (!plan) throw UsageError(PlanMessage(plan.error(), sets, header, inputName, delimiter));
  RowLayout layout;
  layout.columnCount = header.size();
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    if (const std::optional<std::size_t> set = plan->set[i]) {
      layout.sources[i].fixedText =
          FixedValue(static_cast<InputField>(i), sets[*set].second, rules);
    } else {
      layout.sources[i].column = *plan->column[i];
    }
  }
  if (options.id) {
    const Expected<std::optional<std::size_t>, PlanError> id = FindColumn(header, *options.id);
    if (!id)
      throw UsageError(inputName + ": the header has the column '" + *options.id + "' twice");
    if (!*id) {
      throw UsageError(inputName + ": no column '" + *options.id + "' for --id; " +
                       HeaderFound(header, delimiter));
    }
    if (header[**id] == "row" || NamesAReportColumn(header[**id], options.texts)) {
      throw UsageError("--id " + *options.id + ": the output has a column '" +
                       std::string(header[**id]) + "' of its own; rename the column first");
    }
    layout.idColumn = *id;
    layout.idHeader = std::string(header[**id]);
  }
  return layout;
}

}  // namespace kvo::batch
