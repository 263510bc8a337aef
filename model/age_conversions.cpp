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

std::optional<float> InfarctAgeOfSingle(float pct, bool female) {
  if (pct > kPercentCap) pct = kPercentCap;  // compared as singles; no lower bound
  return InfarctAgeFor(pct, female);
}

// No value for an age beyond 16 bits (none) or outside 20..75.
std::optional<float> AverageRiskOfWholeAge(std::optional<std::int16_t> age, bool female) {
  if (!age || *age < kFirstAge || *age > kLastAge) return std::nullopt;
  return AvgRiskPct(*age, female);
}

}  // namespace

std::optional<float> InfarctAgeOfPercent(double percent, bool female) {
  return InfarctAgeOfSingle(RoundToSingle(percent), female);
}

std::optional<float> AverageRiskOfAge(double age, bool female) {
  return AverageRiskOfWholeAge(RoundToInt16(age), female);
}

std::optional<std::string> InfarctAgeText(std::string_view percentText, bool female,
                                          std::string_view decimalSeparator) {
  const std::optional<float> age = InfarctAgeOfSingle(ReadSingleField(percentText), female);
  if (!age) return std::nullopt;
  return FormatFixed(*age, "##.0", decimalSeparator);
}

std::optional<std::string> AverageRiskText(std::string_view ageText, bool female,
                                           std::string_view decimalSeparator) {
  const std::optional<float> pct = AverageRiskOfWholeAge(ReadIntField(ageText), female);
  if (!pct) return std::nullopt;
  return FormatFixed(*pct, "##.0", decimalSeparator) + " %";
}

}  // namespace kvo
