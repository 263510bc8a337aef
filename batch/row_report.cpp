#include "batch/row_report.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

#include "batch/csv_records.h"
#include "batch/text_encoding.h"
#include "model/folded_text.h"
#include "model/number_text.h"
#include "model/risk_report.h"
#include "model/utf8.h"

namespace kvo::batch {
namespace {

bool NeedsQuotes(std::string_view cell, char delimiter) {
  for (const char c : cell) {
    if (c == delimiter || c == '"' || c == '\n' || c == '\r') return true;
  }
  return false;
}

void AppendCell(std::string& out, std::string_view cell, char delimiter) {
  if (!NeedsQuotes(cell, delimiter)) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The output is UTF-8 even where a file read as UTF-8 has a stray cell in the Czech
// spreadsheets' own encoding: such an id is taken as windows-1250, as a whole file would be.
void AppendIdCell(std::string& out, std::string_view cell, char delimiter) {
  if (IsValidUtf8(cell)) {
    AppendCell(out, cell, delimiter);
    return;
  }
  std::string converted;
  AppendAsUtf8(cell, TextEncoding::kWindows1250, true, converted);
  AppendCell(out, converted, delimiter);
}

// The longest text of a float from std::to_chars, e.g. "-1.17549435e-38", with room to spare.
constexpr std::size_t kMaxNumberChars = 24;

char* WithDecimalComma(char* p, char* end, const OutputFormat& format) {
  if (format.decimalComma) std::replace(p, end, '.', ',');
  return end;
}

char* WriteNumber(char* p, float value, const OutputFormat& format) {
  return WithDecimalComma(p, std::to_chars(p, p + kMaxNumberChars, value).ptr, format);
}

// The texts of the last values of one column, by their bits: for a column with few distinct
// values a copy is much cheaper than std::to_chars, the dearest step of a row.
class NumberMemo {
 public:
  char* Write(char* p, float value, const OutputFormat& format) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    Entry& entry = entries_[(bits * 0x9E3779B1u) >> (32 - kIndexBits)];
    if (entry.length == 0 || entry.bits != bits) {
      const char* const end =
          std::to_chars(entry.text.data(), entry.text.data() + kMaxNumberChars, value).ptr;
      entry.bits = bits;
      entry.length = static_cast<std::uint8_t>(end - entry.text.data());
    }
    std::memcpy(p, entry.text.data(), entry.text.size());  // fixed size: one move
    return WithDecimalComma(p, p + entry.length, format);
  }

 private:
  static constexpr int kIndexBits = 8;
  struct Entry {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;  // 0: empty
    std::array<char, kMaxNumberChars> text{};
  };
  std::array<Entry, std::size_t{1} << kIndexBits> entries_{};
};

// Appends at most `maxBytes` written by `write(char* first)`, which gives the end it wrote to:
// no capacity check and no copy per piece.
template <typename Write>
void AppendBounded(std::string& out, std::size_t maxBytes, Write write) {
  const std::size_t old = out.size();
  out.resize_and_overwrite(old + maxBytes, [&](char* data, std::size_t) {
    return static_cast<std::size_t>(write(data + old) - data);
  });
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
  AppendBounded(out, 20, [value](char* p) { return std::to_chars(p, p + 20, value).ptr; });
}

std::string_view CellText(const FieldSource& source, const std::vector<std::string_view>& fields) {
  return source.fixedText ? std::string_view(*source.fixedText) : fields[source.column];
}

Expected<RiskInputs, StatusCode> ReadInputs(const std::vector<std::string_view>& fields,
                                            const RowLayout& layout, const CellRules& rules) {
  return ReadRiskInputs<StatusCode>(
      [&](InputField field, std::int16_t& value) -> std::optional<StatusCode> {
        const std::size_t i = static_cast<std::size_t>(field);
        const CellValue cell = ReadCell(CellText(layout.sources[i], fields), field, rules);
        if (cell.status != kStatusOk) return cell.status;
        value = cell.value;
        return std::nullopt;
      });
}

constexpr std::size_t kAvgPctIndex = ValueIndex("avg_pct");

void AppendValues(std::string& out, const ReportValues& v, const OutputFormat& format) {
  const RowValues numbers = ValuesInColumnOrder(v);
  // The average risk depends on age and sex alone: a cohort has few distinct values of it.
  thread_local NumberMemo averages;
  AppendBounded(out, numbers.size() * (1 + kMaxNumberChars), [&](char* p) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      *p++ = format.delimiter;
      p = i == kAvgPctIndex ? averages.Write(p, numbers[i], format)
                            : WriteNumber(p, numbers[i], format);
    }
    return p;
  });
}

void AppendTexts(std::string& out, const ReportValues& v, std::string_view ageText,
                 const OutputFormat& format) {
  const ReportTexts texts = ComposeReportTexts(v, ageText, format.decimalComma ? "," : ".");
  for (const BoxText& text : texts) {
    out += format.delimiter;
    AppendCell(out, text.text, format.delimiter);
  }
}

}  // namespace

CellValue ReadCell(std::string_view cell, InputField field, const CellRules& rules) {
  double value = std::numeric_limits<double>::quiet_NaN();  // missing
  if (field == InputField::kGender && rules.sexWords) {
    if (rules.row.windowRules || !IsMissingText(cell, rules.moreMissing)) {
      value = SexLabelValue(cell, *rules.sexWords, rules.row.windowRules);
    }
  } else if (rules.row.windowRules) {
    value = ParseLeadingNumber(cell);
  } else {
    const std::optional<double> number =
        CellTextNumber(cell, field, {rules.decimalComma, rules.moreMissing});
    if (!number) return {0, FieldStatus(StatusKind::kNotANumber, field)};
    value = *number;
  }
  CellValue cellValue;
  cellValue.status = ReadInput(field, value, rules.row, cellValue.value);
  return cellValue;
}

std::string OutputHeader(const RowLayout& layout, const OutputFormat& format) {
  std::string out = "row";
  if (layout.idColumn) {
    out += format.delimiter;
    AppendCell(out, layout.idHeader, format.delimiter);
  }
  out += format.delimiter;
  out += "status";
  for (const std::string_view column : kValueNames) (out += format.delimiter) += column;
  if (format.texts) {
    for (const std::string_view box : kReportTextNames) (out += format.delimiter) += box;
  }
  return out += '\n';
}

RowOutcome AppendRow(std::uint64_t rowNumber, const std::vector<std::string_view>* fields,
                     const RowLayout& layout, const CellRules& rules, const OutputFormat& format,
                     std::string& out) {
  const bool wellFormed = fields != nullptr && fields->size() == layout.columnCount;
  RowOutcome outcome{kStatusMalformed, 0, wellFormed || fields == nullptr ? 0 : fields->size()};
  RowReport report;
  if (wellFormed) {
    const Expected<RiskInputs, StatusCode> inputs = ReadInputs(*fields, layout, rules);
    if (inputs) {
      report = ReportInputs(*inputs, rules.row);
      outcome = {report.status, report.warnings, 0};
    } else {
      outcome.status = inputs.error();
    }
  }
  AppendUnsigned(out, rowNumber);
  if (layout.idColumn) {
    out += format.delimiter;
    // Only a record that lines up with the header has its id where the header says: another
    // column's text would join the result to the wrong patient.
    if (wellFormed) {
      AppendIdCell(out, (*fields)[*layout.idColumn], format.delimiter);
    }
  }
  out += format.delimiter;
  out += StatusName(outcome.status);
  if (outcome.status == kStatusOk) {
    AppendValues(out, report.values, format);
    if (format.texts) {
      // The window echoes the age as typed; strict reading ignores the spaces around a cell.
      const std::string_view age = CellText(layout.sources[0], *fields);
      AppendTexts(out, report.values, rules.row.windowRules ? age : TrimBlanks(age), format);
    }
  } else {
    out.append(kRowValueCount + (format.texts ? kReportTextCount : 0), format.delimiter);
  }
  out += '\n';
  return outcome;
}

}  // namespace kvo::batch
