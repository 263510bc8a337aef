#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/age_conversions.h"

#include <cstdint>

#include "model/number_text.h"
#include "model/risk_model.h"
#include "model/single.h"

namespace kvo {
namespace {

constexpr float kPercentCap = 35.0f;
constexpr std::int16_t kFirstAge = 20, kLastAge = 75;

}  // namespace

std::optional<float> InfarctAgeOfPercent(double percent, bool female) {
  float pct = RoundToSingle(percent);
  if (pct > kPercentCap) pct = kPercentCap;  // compared as singles; no lower bound
  return InfarctAgeFor(pct, female);
}

std::optional<float> AverageRiskOfAge(double age, bool female) {
  const std::optional<std::int16_t> rounded = RoundToInt16(age);
  if (!rounded || *rounded < kFirstAge || *rounded > kLastAge) return std::nullopt;
  return AvgRiskPct(*rounded, female);
}

std::optional<std::string> InfarctAgeText(std::string_view percentText, bool female,
                                          std::string_view decimalSeparator) {
  const std::optional<float> age = InfarctAgeOfPercent(ParseLeadingNumber(percentText), female);
  if (!age) return std::nullopt;
  return FormatFixed(*age, "##.0", decimalSeparator);
}

std::optional<std::string> AverageRiskText(std::string_view ageText, bool female,
                                           std::string_view decimalSeparator) {
  const std::optional<float> pct = AverageRiskOfAge(ParseLeadingNumber(ageText), female);
  if (!pct) return std::nullopt;
  return FormatFixed(*pct, "##.0", decimalSeparator) + " %";
}

}  // namespace kvo
