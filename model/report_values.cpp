#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/report_values.h"

#include <cmath>
#include <optional>
#include <span>
#include <utility>

namespace kvo {
namespace {

constexpr std::int16_t kIdealYears = 10;

// The logarithms of the horizons, taken once for every report. Made on first use, so that no
// other file's start-up code can find them not yet made.
const std::array<Horizon, 5>& ReportHorizons() {
  static const std::array<Horizon, 5> horizons = {
      MakeHorizon(kReportHorizons[0]), MakeHorizon(kReportHorizons[1]),
      MakeHorizon(kReportHorizons[2]), MakeHorizon(kReportHorizons[3]),
      MakeHorizon(kReportHorizons[4])};
  return horizons;
}

const std::array<Horizon, 1>& IdealHorizon() {
  static const std::array<Horizon, 1> horizon = {MakeHorizon(kIdealYears)};
  return horizon;
}

// The ideal person of the same age and sex: no risk factor above its ideal value.
RiskInputs IdealInputs(RiskInputs in) {
  const std::int16_t hdlFloor = in.sexCode == 1 ? 50 : 60;
  if (in.totalChol > 180) in.totalChol = 180;
  if (in.hdl < hdlFloor) in.hdl = hdlFloor;
  if (in.sbp > 110) in.sbp = 110;
  in.smoking = in.diabetes = in.lvh = 0;
  return in;
}

// The ideal person's 10-year probability, remembered per thread in a small table by the whole
// of its inputs. In a cohort the ideal person mostly differs only in age and sex (cholesterol
// and pressure are mostly above their ideal values), and its evaluation is a fifth of a report.
// A hit gives the bits that the evaluation gives, since the same inputs give the same result.
std::optional<float> IdealProbability(const RiskInputs& ideal) {
  struct Entry {
    RiskInputs inputs{};
    float probability = 0.0f;
    bool filled = false;
    bool defined = false;
  };
  static constexpr int kIndexBits = 10;
  thread_local std::array<Entry, std::size_t{1} << kIndexBits> memo{};
  std::uint64_t key = 0;
  for (const std::int16_t value : {ideal.age, ideal.sexCode, ideal.totalChol, ideal.hdl, ideal.sbp})
    key = key * 0x9E3779B97F4A7C15u + static_cast<std::uint16_t>(value);
  Entry& entry = memo[(key * 0x9E3779B97F4A7C15u) >> (64 - kIndexBits)];
  const auto same = [&](const RiskInputs& a) {
    return a.age == ideal.age && a.sexCode == ideal.sexCode && a.totalChol == ideal.totalChol &&
           a.hdl == ideal.hdl && a.smoking == ideal.smoking && a.sbp == ideal.sbp &&
           a.diabetes == ideal.diabetes && a.lvh == ideal.lvh;
  };
  if (!entry.filled || !same(entry.inputs)) {
    entry.inputs = ideal;
    entry.filled = true;
    entry.defined = CalcProbCHDs(ideal, IdealHorizon(), std::span(&entry.probability, 1));
  }
  if (!entry.defined) return std::nullopt;
  return entry.probability;
}

std::optional<ReportError> FirstBelowOne(const RiskInputs& in) {
  for (const auto& [value, field] :
       {std::pair{in.age, InputField::kAge}, std::pair{in.totalChol, InputField::kChol},
        std::pair{in.hdl, InputField::kHDL}, std::pair{in.sbp, InputField::kSBP}}) {
    if (value < 1) return ReportError{ReportErrorKind::kBelowOne, field};
  }
  return std::nullopt;
}

std::optional<ReportValues> ComputeValues(const RiskInputs& in) {
  ReportValues v{};
  if (!CalcProbCHDs(in, ReportHorizons(), v.prob)) return std::nullopt;
  const std::optional<float> probIdeal = IdealProbability(IdealInputs(in));
  if (!probIdeal || *probIdeal == 0.0f) return std::nullopt;
  v.probIdeal = *probIdeal;
  v.relIdeal = v.prob[3] / v.probIdeal;  // single precision, rounded once
  if (!std::isfinite(v.relIdeal)) return std::nullopt;
  // Sex code 2 alone takes the female lines; the equation's female form takes every code but 1.
  const bool female = in.sexCode == 2;
  v.avgPct = AvgRiskPct(in.age, female);
  const float pct10 = 100.0f * v.prob[3];
  const std::optional<float> infarctAge = InfarctAgeFor(pct10, female);
  if (!infarctAge) return std::nullopt;
  v.infarctAge = *infarctAge;
  v.relAvg = pct10 / v.avgPct;  // avgPct is at least 0.05
  return v;
}

}  // namespace

Expected<ReportValues, ReportError> CalcReportValues(const RiskInputs& in) {
  if (const std::optional<ReportError> error = FirstBelowOne(in)) return Unexpected{*error};
  const std::optional<ReportValues> values = ComputeValues(in);
  if (!values) return Unexpected{ReportError{ReportErrorKind::kNoFiniteResult, InputField::kAge}};
  return *values;
}

}  // namespace kvo
