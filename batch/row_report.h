// One data record of the input to one row of the output: which cells hold the eight values,
// how a cell becomes a number, the status of the row and the text of its output row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/report_values.h"

namespace kvo::batch {

enum class StatusKind : std::uint8_t {
  Ok,
  Missing,
  NotANumber,
  OutOfRange,
  BelowOne,
  NoResult,
  Malformed,
};

struct RowStatus {
  StatusKind kind = StatusKind::Ok;
  InputField field = InputField::Age;  // for the kinds that name a column
  friend bool operator==(const RowStatus&, const RowStatus&) = default;
};

// Statuses as the output writes them, e.g. "ok", "missing:hdl", "malformed".
std::string StatusText(RowStatus status);

// Every status, numbered densely, so that a run can count them in a fixed array.
inline constexpr std::size_t kStatusCount = 3 + 4 * kInputFieldCount;
std::size_t StatusIndex(RowStatus status);
RowStatus StatusAt(std::size_t index);

// The canonical column names, in the order of InputField: age, sex, tc, hdl, smoking, sbp,
// diabetes, lvh.
std::string_view ColumnName(InputField field);
std::optional<InputField> FieldNamed(std::string_view name);

enum class CholUnit : std::uint8_t { MgPerDl, MmolPerL };

// How cells are read. Strict: the whole cell must be a number (decimal point, and the comma too
// when `decimalComma`); empty cells are missing. Window rules: the leading number counts, as
// the window reads its fields.
struct CellRules {
  bool windowRules = false;
  bool decimalComma = false;
  CholUnit cholUnit = CholUnit::MgPerDl;
};

// A cell's value, or the status kind of its failure (Missing, NotANumber or OutOfRange).
struct CellValue {
  std::int16_t value = 0;
  StatusKind failure = StatusKind::Ok;
};
CellValue ReadCell(std::string_view cell, InputField field, const CellRules& rules);

// Where a row's values come from: a column of the record, or one value for every row.
struct FieldSource {
  std::size_t column = 0;
  std::optional<std::string> fixedText;  // from --set; read like a cell
};

struct RowLayout {
  std::size_t columnCount = 0;  // fields in the header; other records are malformed
  std::array<FieldSource, kInputFieldCount> sources;
  std::optional<std::size_t> idColumn;
  std::string idHeader;
};

struct OutputFormat {
  char delimiter = ',';
  bool decimalComma = false;  // numbers and texts use ',' as the decimal separator
  bool texts = false;         // add the window's thirteen result texts
};

// The header line of the output, with its line break.
std::string OutputHeader(const RowLayout& layout, const OutputFormat& format);

// Reads and reports one record that has been split into `fields` (nothing when malformed),
// appends its output line to `out` and gives its status.
RowStatus AppendRow(std::uint64_t rowNumber, const std::vector<std::string_view>* fields,
                    const RowLayout& layout, const CellRules& rules, const OutputFormat& format,
                    std::string& out);

}  // namespace kvo::batch
