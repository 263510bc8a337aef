// The numbers of the risk report for one person, before any of them becomes text. The window
// and the batch tool both take their numbers from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/expected.h"
#include "model/risk_model.h"

namespace kvo {

// The input fields in the order in which the report reads them.
enum class InputField : std::uint8_t { kAge, kGender, kChol, kHDL, kSmoking, kSBP, kDM, kLVH };
inline constexpr std::size_t kInputFieldCount = 8;

// Smoking, diabetes and LVH: the inputs that are yes (1) or no (0).
constexpr bool IsYesNo(InputField field) {
  return field == InputField::kSmoking || field == InputField::kDM || field == InputField::kLVH;
}

enum class ReportErrorKind : std::uint8_t {
  kOutOfRange,      // the field's number lies outside -32768..32767
  kBelowOne,        // an age, total cholesterol, HDL or systolic pressure below 1
  kNoFiniteResult,  // the equation has no finite result for these values
};

struct ReportError {
  ReportErrorKind kind;
  InputField field;  // the offending field; kAge for kNoFiniteResult, which names none
  friend bool operator==(const ReportError&, const ReportError&) = default;
};

// The horizons of the report, in years; the ideal person is compared at 10 years.
inline constexpr std::array<std::int16_t, 5> kReportHorizons = {4, 6, 8, 10, 12};

// Every value is a single, rounded once from its own computation. A probability shown as a
// percentage is 100.0f times the fraction here, rounded to single once.
struct ReportValues {
  std::array<float, 5> prob;  // fractions at 4, 6, 8, 10 and 12 years; prob[3] is 10 years
  float probIdeal;            // the ideal person's 10-year fraction
  float avgPct;               // the average 10-year risk for the age and sex, in percent
  float relIdeal;             // prob[3] / probIdeal
  float relAvg;               // 10-year percentage / avgPct
  float infarctAge;           // the age whose average risk equals the 10-year percentage
};

// Reads the eight inputs in the order of InputField: `read(field, value)` sets the value or
// gives the reason why it has none (an std::optional<Error>). The first input that fails stops
// the reading, so that its reason names the row. Every front end reads its inputs so.
template <typename Error, typename Read>
Expected<RiskInputs, Error> ReadRiskInputs(Read read) {
  std::array<std::int16_t, kInputFieldCount> v{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    if (const std::optional<Error> failure = read(static_cast<InputField>(i), v[i])) {
      return Unexpected<Error>{*failure};
    }
  }
  return RiskInputs{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

// The report's numbers, or why there are none: kBelowOne for the first of age, total
// cholesterol, HDL and systolic pressure below 1 (the equation takes their logarithms), or
// kNoFiniteResult. Example: the defaults 55, 1, 240, 45, 1, 130, 0, 0 give prob[3] 0.19199498f.
Expected<ReportValues, ReportError> CalcReportValues(const RiskInputs& in);

}  // namespace kvo
