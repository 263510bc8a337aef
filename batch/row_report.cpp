#include "batch/row_report.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <expected>

#include "batch/csv_records.h"
#include "main_window/risk_report.h"
#include "model/number_text.h"

namespace kvo::batch {
namespace {

constexpr std::array<std::string_view, kInputFieldCount> kColumnNames = {
    "age", "sex", "tc", "hdl", "smoking", "sbp", "diabetes", "lvh"};
constexpr std::array<std::string_view, 10> kNumberColumns = {
    "p4", "p6", "p8", "p10", "p12", "p10_ideal", "avg_pct", "rel_ideal", "rel_avg", "infarct_age"};
// Laboratories report cholesterol in mmol/l; the equation takes mg/dl.
constexpr double kMgPerDlPerMmol = 38.67;

bool IsCholesterol(InputField field) {
  return field == InputField::Chol || field == InputField::HDL;
}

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

// Every status's text, made once, so that a row costs no string building.
const std::array<std::string, kStatusCount>& StatusTexts() {
  static const std::array<std::string, kStatusCount> texts = [] {
    std::array<std::string, kStatusCount> all;
    for (std::size_t i = 0; i < kStatusCount; ++i) all[i] = StatusText(StatusAt(i));
    return all;
  }();
  return texts;
}

std::string_view CellText(const FieldSource& source, const std::vector<std::string_view>& fields) {
  return source.fixedText ? std::string_view(*source.fixedText) : fields[source.column];
}

std::expected<RiskInputs, RowStatus> ReadInputs(const std::vector<std::string_view>& fields,
                                                const RowLayout& layout, const CellRules& rules) {
  std::array<std::int16_t, kInputFieldCount> v{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const auto field = static_cast<InputField>(i);
    const CellValue cell = ReadCell(CellText(layout.sources[i], fields), field, rules);
    if (cell.failure != StatusKind::Ok) return std::unexpected(RowStatus{cell.failure, field});
    v[i] = cell.value;
  }
  return RiskInputs{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

RowStatus StatusOf(const ReportError& error) {
  if (error.kind == ReportErrorKind::BelowOne) return {StatusKind::BelowOne, error.field};
  if (error.kind == ReportErrorKind::OutOfRange) return {StatusKind::OutOfRange, error.field};
  return {StatusKind::NoResult, InputField::Age};
}

constexpr std::size_t kAvgPctIndex = 6;  // in the order of kNumberColumns

void AppendValues(std::string& out, const ReportValues& v, const OutputFormat& format) {
  const std::array<float, 10> numbers = {v.prob[0], v.prob[1],   v.prob[2], v.prob[3],
                                         v.prob[4], v.probIdeal, v.avgPct,  v.relIdeal,
                                         v.relAvg,  v.infarctAge};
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

std::string StatusText(RowStatus status) {
  const std::string column(ColumnName(status.field));
  switch (status.kind) {
    case StatusKind::Ok:
      return "ok";
    case StatusKind::Missing:
      return "missing:" + column;
    case StatusKind::NotANumber:
      return "not_a_number:" + column;
    case StatusKind::OutOfRange:
      return "out_of_range:" + column;
    case StatusKind::BelowOne:
      return "below_one:" + column;
    case StatusKind::NoResult:
      return "no_result";
    case StatusKind::Malformed:
      return "malformed";
  }
  return "?";
}

std::size_t StatusIndex(RowStatus status) {
  switch (status.kind) {
    case StatusKind::Ok:
      return 0;
    case StatusKind::NoResult:
      return 1;
    case StatusKind::Malformed:
      return 2;
    default:
      return 3 + (static_cast<std::size_t>(status.kind) - 1) * kInputFieldCount +
             static_cast<std::size_t>(status.field);
  }
}

RowStatus StatusAt(std::size_t index) {
  if (index < 3) {
    constexpr std::array<StatusKind, 3> kPlain = {StatusKind::Ok, StatusKind::NoResult,
                                                  StatusKind::Malformed};
    return {kPlain[index], InputField::Age};
  }
  return {static_cast<StatusKind>((index - 3) / kInputFieldCount + 1),
          static_cast<InputField>((index - 3) % kInputFieldCount)};
}

std::string_view ColumnName(InputField field) {
  return kColumnNames[static_cast<std::size_t>(field)];
}

std::optional<InputField> FieldNamed(std::string_view name) {
  for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
    if (kColumnNames[i] == name) return static_cast<InputField>(i);
  }
  return std::nullopt;
}

CellValue ReadCell(std::string_view cell, InputField field, const CellRules& rules) {
  double value = 0.0;
  if (rules.windowRules) {
    value = ParseLeadingNumber(cell);
  } else {
    const std::string_view text = TrimBlanks(cell);
    if (text.empty()) return {0, StatusKind::Missing};
    const std::optional<double> number = ParseWholeNumber(text, rules.decimalComma);
    if (!number) return {0, StatusKind::NotANumber};
    value = *number;
  }
  if (rules.cholUnit == CholUnit::MmolPerL && IsCholesterol(field)) value *= kMgPerDlPerMmol;
  const std::optional<std::int16_t> rounded = RoundToInt16(value);
  if (!rounded) return {0, StatusKind::OutOfRange};
  return {*rounded, StatusKind::Ok};
}

std::string OutputHeader(const RowLayout& layout, const OutputFormat& format) {
  std::string out = "row";
  if (layout.idColumn) {
    out += format.delimiter;
    AppendCell(out, layout.idHeader, format.delimiter);
  }
  out += format.delimiter;
  out += "status";
  for (const std::string_view column : kNumberColumns) (out += format.delimiter) += column;
  if (format.texts) {
    for (std::size_t i = 0; i < 10; ++i)
      (out += format.delimiter) += "txtProbCHD_" + std::to_string(i);
    for (const char* box : {"txtVorlek", "txtAge2", "txtCHDRisk"}) (out += format.delimiter) += box;
  }
  return out += '\n';
}

RowStatus AppendRow(std::uint64_t rowNumber, const std::vector<std::string_view>* fields,
                    const RowLayout& layout, const CellRules& rules, const OutputFormat& format,
                    std::string& out) {
  const bool wellFormed = fields != nullptr && fields->size() == layout.columnCount;
  RowStatus status{StatusKind::Malformed, InputField::Age};
  std::expected<ReportValues, ReportError> values = std::unexpected(ReportError{});
  if (wellFormed) {
    const std::expected<RiskInputs, RowStatus> inputs = ReadInputs(*fields, layout, rules);
    if (inputs) values = CalcReportValues(*inputs);
    status = !inputs ? inputs.error() : values ? RowStatus{} : StatusOf(values.error());
  }
  AppendUnsigned(out, rowNumber);
  if (layout.idColumn) {
    out += format.delimiter;
    if (fields != nullptr && *layout.idColumn < fields->size()) {
      AppendCell(out, (*fields)[*layout.idColumn], format.delimiter);
    }
  }
  out += format.delimiter;
  out += StatusTexts()[StatusIndex(status)];
  if (status.kind == StatusKind::Ok) {
    AppendValues(out, *values, format);
    if (format.texts) {
      // The window echoes the age as typed; strict reading ignores the spaces around a cell.
      const std::string_view age = CellText(layout.sources[0], *fields);
      AppendTexts(out, *values, rules.windowRules ? age : TrimBlanks(age), format);
    }
  } else {
    out.append(format.texts ? 23 : 10, format.delimiter);
  }
  out += '\n';
  return status;
}

}  // namespace kvo::batch
