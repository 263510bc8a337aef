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

std::optional<ReportError> FirstBelowOne(const RiskInputs& in) {
  for (const auto& [value, field] :
       {std::pair{in.age, InputField::Age}, std::pair{in.totalChol, InputField::Chol},
        std::pair{in.hdl, InputField::HDL}, std::pair{in.sbp, InputField::SBP}}) {
    if (value < 1) return ReportError{ReportErrorKind::BelowOne, field};
  }
  return std::nullopt;
}

std::optional<ReportValues> ComputeValues(const RiskInputs& in) {
  ReportValues v{};
  if (!CalcProbCHDs(in, ReportHorizons(), v.prob)) return std::nullopt;
  if (!CalcProbCHDs(IdealInputs(in), IdealHorizon(), std::span(&v.probIdeal, 1)) ||
      v.probIdeal == 0.0f) {
    return std::nullopt;
  }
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
  if (!values) return Unexpected{ReportError{ReportErrorKind::NoFiniteResult, InputField::Age}};
  return *values;
}

}  // namespace kvo
