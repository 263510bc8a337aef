#include "infarct_age_window/age_conversions.h"

#include <cstdint>

#include "model/number_text.h"
#include "model/risk_model.h"

namespace kvo {
namespace {

constexpr float kPercentCap = 35.0f;
constexpr std::int16_t kFirstAge = 20, kLastAge = 75;

}  // namespace

std::optional<float> WindowInfarctAge(float pct, bool female) {
  if (pct > kPercentCap) pct = kPercentCap;  // compared as singles; no lower bound
  return InfarctAgeFor(pct, female);
}

std::optional<float> WindowAverageRisk(std::int16_t age, bool female) {
  if (age < kFirstAge || age > kLastAge) return std::nullopt;
  return AvgRiskPct(age, female);
}

std::optional<std::string> InfarctAgeText(std::string_view percentText, bool female,
                                          std::string_view decimalSeparator) {
  const std::optional<float> age = WindowInfarctAge(ReadSingleField(percentText), female);
  if (!age) return std::nullopt;
  return FormatFixed(*age, "##.0", decimalSeparator);
}

std::optional<std::string> AverageRiskText(std::string_view ageText, bool female,
                                           std::string_view decimalSeparator) {
  const std::optional<std::int16_t> age = ReadIntField(ageText);
  const std::optional<float> pct = age ? WindowAverageRisk(*age, female) : std::nullopt;
  if (!pct) return std::nullopt;
  return FormatFixed(*pct, "##.0", decimalSeparator) + " %";
}

}  // namespace kvo
