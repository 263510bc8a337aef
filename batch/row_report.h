// One data record of the input to one row of the output: which cells hold the eight values,
// how a cell's text becomes a number, and the text of its output row. The numbers' rules, the
// statuses and the column names are the core's (model/report_row.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cell_text.h"
#include "model/report_row.h"
#include "model/sex_codes.h"

namespace kvo::batch {

// How cells are read. Strict: the whole cell must be a number (decimal point, and the comma too
// when `decimalComma`), or a missing value or a logical as the core reads cell texts, and the
// core's strict rules apply. Window rules: the leading number counts, as the window reads its
// fields.
struct CellRules {
  InputRules row;
  bool decimalComma = false;
  std::vector<std::string> moreMissing;  // --na, case folded
  // Sex codes that are words (M,F; muž,žena): a cell matches one, trimmed and without regard
  // to case, or it is out of range.
  std::optional<SexCodes> sexWords;
};

// A cell's value, or the status of its failure (missing, not_a_number or out_of_range).
struct CellValue {
  std::int16_t value = 0;
  StatusCode status = kStatusOk;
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

// What a row came to: its status, and the plausibility warnings of its values.
struct RowOutcome {
  StatusCode status = kStatusOk;
  std::uint8_t warnings = 0;
  std::size_t fields = 0;  // of a malformed record that could be split; 0 for one that could not
};

// Reads and reports one record that has been split into `fields` (nothing when malformed),
// appends its output line to `out` and gives its outcome.
RowOutcome AppendRow(std::uint64_t rowNumber, const std::vector<std::string_view>* fields,
                     const RowLayout& layout, const CellRules& rules, const OutputFormat& format,
                     std::string& out);

}  // namespace kvo::batch
