#include "model/report_row.h"

#include <cmath>
#include <limits>

#include "model/number_text.h"

namespace kvo {
namespace {

constexpr std::int16_t kFirstFittedAge = 30, kLastFittedAge = 74;
// Below these, a value in mg/dl is implausible, while the same number in mmol/l is common.
constexpr std::int16_t kLowestTcMgPerDl = 20, kLowestHdlMgPerDl = 5;

// The status names, made at compile time from the input names: no text is built per row.
struct StatusText {
  std::array<char, 24> chars{};
  std::size_t size = 0;
  constexpr void Append(std::string_view text) {
    for (const char c : text) chars[size++] = c;
  }
};

constexpr std::array<StatusText, kStatusCount> MakeStatusTexts() {
  std::array<StatusText, kStatusCount> texts{};
  texts[kStatusOk].Append("ok");
  texts[kStatusNoResult].Append("no_result");
  texts[kStatusMalformed].Append("malformed");
  constexpr std::array<std::pair<StatusKind, std::string_view>, 4> kPrefixes = {
      {{StatusKind::Missing, "missing:"},
       {StatusKind::NotANumber, "not_a_number:"},
       {StatusKind::OutOfRange, "out_of_range:"},
       {StatusKind::BelowOne, "below_one:"}}};
  for (const auto& [kind, prefix] : kPrefixes) {
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      StatusText& text = texts[FieldStatus(kind, static_cast<InputField>(i))];
      text.Append(prefix);
      text.Append(kInputNames[i]);
    }
  }
  return texts;
}
constexpr std::array<StatusText, kStatusCount> kStatusTexts = MakeStatusTexts();

std::uint8_t WarningsOf(const RiskInputs& in, const InputRules& rules) {
  std::uint8_t warnings = 0;
  if (in.age < kFirstFittedAge || in.age > kLastFittedAge) warnings |= kAgeOutsideFit;
  if (rules.cholUnit == CholUnit::MgPerDl &&
      (in.totalChol < kLowestTcMgPerDl || in.hdl < kLowestHdlMgPerDl)) {
    warnings |= kCholLooksMmol;
  }
  return warnings;
}

}  // namespace

RowValues ValuesInColumnOrder(const ReportValues& v) {
  return {v.prob[0],   v.prob[1], v.prob[2],  v.prob[3], v.prob[4],
          v.probIdeal, v.avgPct,  v.relIdeal, v.relAvg,  v.infarctAge};
}

std::string_view StatusName(StatusCode code) {
  if (code >= kStatusCount) return {};
  const StatusText& text = kStatusTexts[code];
  return {text.chars.data(), text.size};
}

std::optional<StatusCode> StatusNamed(std::string_view name) {
  for (std::size_t code = 0; code < kStatusCount; ++code) {
    if (StatusName(static_cast<StatusCode>(code)) == name) return static_cast<StatusCode>(code);
  }
  return std::nullopt;
}

RowReport ReportInputs(const RiskInputs& inputs, const InputRules& rules) noexcept {
  RowReport row;
  row.warnings = WarningsOf(inputs, rules);
  const Expected<ReportValues, ReportError> values = CalcReportValues(inputs);
  if (values) {
    row.values = *values;
  } else if (values.error().kind == ReportErrorKind::BelowOne) {
    row.status = FieldStatus(StatusKind::BelowOne, values.error().field);
  } else {
    row.status = kStatusNoResult;
  }
  return row;
}

RowReport ReportRow(std::span<const double, kInputFieldCount> inputs,
                    const InputRules& rules) noexcept {
  std::array<std::int16_t, kInputFieldCount> v{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const StatusCode status = ReadInput(static_cast<InputField>(i), inputs[i], rules, v[i]);
    if (status != kStatusOk) return {status, 0, {}};
  }
  return ReportInputs(RiskInputs{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}, rules);
}

void ReportRows(const RowBlock& block, const InputRules& rules) noexcept {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  std::array<double, kInputFieldCount> row{};
  for (std::size_t r = 0; r < block.rows; ++r) {
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      const std::span<const double> column = block.inputs[i];
      row[i] = column[column.size() == 1 ? 0 : r];
    }
    const RowReport report = ReportRow(row, rules);
    block.status[r] = report.status;
    if (!block.warnings.empty()) block.warnings[r] = report.warnings;
    const RowValues values = ValuesInColumnOrder(report.values);
    const bool ok = report.status == kStatusOk;
    for (std::size_t k = 0; k < kRowValueCount; ++k) block.values[k][r] = ok ? values[k] : kNaN;
  }
}

}  // namespace kvo
