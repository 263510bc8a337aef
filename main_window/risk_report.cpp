#include "main_window/risk_report.h"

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
  std::array<std::int16_t, kInputFieldCount> values{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const std::optional<std::int16_t> value = ReadIntField(texts[i]);
    if (!value) return Unexpected{ReportError{ReportErrorKind::OutOfRange, InputField(i)}};
    values[i] = *value;
  }
  return RiskInputs{values[0], values[1], values[2], values[3],
                    values[4], values[5], values[6], values[7]};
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
  return {{
      {"txtProbCHD_0", percent(v.prob[0])},
      {"txtProbCHD_1", percent(v.prob[1])},
      {"txtProbCHD_2", percent(v.prob[2])},
      {"txtProbCHD_3", percent(v.prob[3])},
      {"txtProbCHD_4", percent(v.prob[4])},
      {"txtProbCHD_5", percent(v.probIdeal)},
      {"txtProbCHD_6", fixed(v.avgPct, "#0.0", kPercent)},
      {"txtProbCHD_7", percent(v.prob[3])},
      {"txtProbCHD_8", fixed(v.relIdeal, "#0.0", kTimes)},
      {"txtProbCHD_9", fixed(v.relAvg, "#0.0", kTimes)},
      {"txtVorlek", fixed(v.infarctAge, "##.0", kYears)},
      {"txtAge2", std::string(ageText).append(kAgeEcho)},
      {"txtCHDRisk", Sentence(FormatFixed(100.0f * v.prob[3], "##0.0", separator))},
  }};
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
