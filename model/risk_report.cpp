#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/risk_report.h"

#include <optional>

#include "model/number_text.h"

namespace kvo {
namespace {

constexpr std::int16_t kWarningAgeBelow = 25;

// The program's own words, kept exactly as it has always shown them, spaces included: the
// unaccented "behem prístích" and the trailing spaces of the years and the age echo are not typos.
constexpr std::string_view kPercent = " %";
constexpr std::string_view kTimes = " krát ";
constexpr std::string_view kYears = " let  ";
constexpr std::string_view kAgeEcho = " let      ";
constexpr std::string_view kSentence = "Pravděpodobnost infarktu behem prístích 10 let je ";

Expected<RiskInputs, ReportError> ReadInputs(
    const std::array<std::string, kInputFieldCount>& texts) {
  return ReadRiskInputs<ReportError>([&](InputField field,
                                         std::int16_t& value) -> std::optional<ReportError> {
    const std::optional<std::int16_t> read = ReadIntField(texts[static_cast<std::size_t>(field)]);
    if (!read) return ReportError{ReportErrorKind::kOutOfRange, field};
    value = *read;
    return std::nullopt;
  });
}

std::string Sentence(std::string_view number) {
  std::string text;
  text.reserve(kSentence.size() + number.size() + 1);
  return text.append(kSentence).append(number).append("%");
}

}  // namespace

std::string_view InputFieldBox(InputField field) {
  static constexpr std::string_view kBoxes[kInputFieldCount] = {
      "txtAge", "txtGender", "txtChol", "txtHDL", "txtSmoking", "txtSBP", "txtDM", "txtLVH"};
  return kBoxes[static_cast<std::size_t>(field)];
}

bool AgeWarningDue(std::string_view ageText) {
  const std::optional<std::int16_t> age = ReadIntField(ageText);
  return age && *age < kWarningAgeBelow;
}

ReportTexts ComposeReportTexts(const ReportValues& v, std::string_view ageText,
                               std::string_view separator) {
  auto fixed = [separator](float value, std::string_view pattern, std::string_view words) {
    return FormatFixed(value, pattern, separator).append(words);
  };
  auto percent = [&](float fraction) { return fixed(100.0f * fraction, "#0.0", kPercent); };
  const std::array<std::string, kReportTextCount> texts = {
      percent(v.prob[0]),
      percent(v.prob[1]),
      percent(v.prob[2]),
      percent(v.prob[3]),
      percent(v.prob[4]),
      percent(v.probIdeal),
      fixed(v.avgPct, "#0.0", kPercent),
      percent(v.prob[3]),
      fixed(v.relIdeal, "#0.0", kTimes),
      fixed(v.relAvg, "#0.0", kTimes),
      fixed(v.infarctAge, "##.0", kYears),
      std::string(ageText).append(kAgeEcho),
      Sentence(FormatFixed(100.0f * v.prob[3], "##0.0", separator)),
  };
  ReportTexts boxes;
  for (std::size_t k = 0; k < kReportTextCount; ++k) {
    boxes[k] = {std::string(kReportTextNames[k]), texts[k]};
  }
  return boxes;
}

RowTexts ReportRowTexts(std::span<const double, kInputFieldCount> inputs, const InputRules& rules,
                        std::string_view decimalSeparator) {
  RowTexts row{ReportRow(inputs, rules), {}};
  if (row.report.status == kStatusOk) {
    row.texts = ComposeReportTexts(row.report.values, NumberAsTyped(inputs[0]), decimalSeparator);
  }
  return row;
}

Expected<RiskReport, ReportError> CalcRiskReport(
    const std::array<std::string, kInputFieldCount>& fieldTexts,
    std::string_view decimalSeparator) {
  const Expected<RiskInputs, ReportError> inputs = ReadInputs(fieldTexts);
  if (!inputs) return Unexpected{inputs.error()};
  const Expected<ReportValues, ReportError> values = CalcReportValues(*inputs);
  if (!values) return Unexpected{values.error()};
  return RiskReport{inputs->age < kWarningAgeBelow,
                    ComposeReportTexts(*values, fieldTexts[0], decimalSeparator)};
}

}  // namespace kvo
