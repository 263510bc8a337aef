#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/cohort_validation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "validation/rows.h"

namespace kvo::validation {
namespace {

struct Cohort {
  std::vector<double> risk, event, time;      // time and event (of cause 1) cut at the horizon
  std::vector<double> cause;                  // 0, 1 or 2 (another cause), cut at the horizon
  std::vector<double> givenTime, givenCause;  // as given, for the censoring weights
  bool competing = false;                     // some die of another cause: Aalen-Johansen
  std::vector<double> x, logExpected;         // ln H(h) and ln H(min(T, h)), with the curve
  std::vector<std::size_t> row;               // each person's row of the input
};

// The checked rows with a risk, follow-up cut at the horizon; a fault names the first bad row.
Result ReadCohort(const Input& in, Cohort& cohort) {
  Result result;
  const auto fault = [&](Fault f, std::size_t row) {
    result.fault = f;
    result.faultRow = row;
    return result;
  };
  const double horizon = in.horizon;
  if (!(horizon > 0) || !std::isfinite(horizon)) return fault(Fault::kHorizonNotPositive, 0);
  result.hasCurve = !in.mu.empty();
  for (std::size_t i = 0; i < in.risk.size(); ++i) {
    const double risk = in.risk[i], event = in.event[i], time = in.time[i];
    if (std::isnan(risk)) {
      ++result.droppedRisk;
      continue;
    }
    if (!(risk >= 0 && risk <= 1)) return fault(Fault::kRiskOutOfRange, i);
    if (!(event == 0 || event == 1 || event == 2)) return fault(Fault::kEventNotBinary, i);
    if (std::isnan(time)) return fault(Fault::kTimeMissing, i);
    if (time < 0) return fault(Fault::kTimeNegative, i);
    if (result.hasCurve &&
        !(std::isfinite(in.mu[i]) && in.sigma[i] > 0 && std::isfinite(in.sigma[i]))) {
      return fault(Fault::kParametersMissing, i);
    }
    // No cumulative hazard before follow-up begins: such an event makes the Poisson
    // likelihood zero.
    if (result.hasCurve && time == 0 && event == 1) return fault(Fault::kEventAtTimeZero, i);
    const bool eventByHorizon = event == 1 && time <= horizon;
    cohort.cause.push_back(time <= horizon ? event : 0);
    cohort.givenTime.push_back(time);
    cohort.givenCause.push_back(event);
    cohort.competing = cohort.competing || event == 2;
    result.atRisk += time >= horizon ? 1 : 0;
    result.censoredBefore += event != 1 && time < horizon ? 1 : 0;
    cohort.risk.push_back(risk);
    cohort.event.push_back(eventByHorizon ? 1 : 0);
    cohort.time.push_back(std::min(time, horizon));
    cohort.row.push_back(i);
    if (result.hasCurve) {
      cohort.x.push_back(LogCumulativeHazard(in.mu[i], in.sigma[i], horizon));
      cohort.logExpected.push_back(LogCumulativeHazard(in.mu[i], in.sigma[i], cohort.time.back()));
    }
  }
  if (cohort.risk.empty()) return fault(Fault::kNoPeople, 0);
  if (result.atRisk == 0 && !in.extend) return fault(Fault::kHorizonBeyondFollowUp, 0);
  return result;
}

// Observed over expected, with the interval of ln(O/E) from Greenwood's error of the risk.
void SetObservedOverExpected(const Cohort& cohort, Result& result) {
  const KaplanMeierRisk& km = result.overall;
  result.oe = km.risk / result.expected;
  result.intercept = std::log(result.oe);
  if (km.events == 0) {
    // No event: the exact Poisson upper limit of zero observed against the expected count.
    const double expectedEvents = std::accumulate(cohort.risk.begin(), cohort.risk.end(), 0.0);
    result.oeLower = 0;
    result.oeUpper = -std::log(0.025) / expectedEvents;
    return;
  }
  const double seLog = km.se / km.risk;
  result.oeLower = std::exp(result.intercept - kZ95 * seLog);
  result.oeUpper = std::exp(result.intercept + kZ95 * seLog);
}

// The Cox slope of ln H(h), or without the curve of ln(-ln(1 - risk)), which a risk of 0 or 1
// does not have: those rows are left out of this slope only.
void SetCoxSlope(const Cohort& cohort, Result& result) {
  std::vector<double> x, time, event;
  for (std::size_t i = 0; i < cohort.risk.size(); ++i) {
    const double risk = cohort.risk[i];
    if (!result.hasCurve && (risk <= 0 || risk >= 1)) {
      ++result.coxSlopeLeftOut;
      continue;
    }
    x.push_back(result.hasCurve ? cohort.x[i] : std::log(-std::log1p(-risk)));
    time.push_back(cohort.time[i]);
    event.push_back(cohort.event[i]);
  }
  const CoxFit fit = CoxSlope(x, time, event);
  result.coxSlope = fit.beta;
  result.coxSlopeSe = fit.se;
  result.royston = RoystonDOf(x, fit.beta, time, event);
}

void SetPoisson(const Cohort& cohort, const std::vector<std::vector<std::size_t>>& members,
                Result& result) {
  if (!result.hasCurve) {
    result.poisson = {kNaN, kNaN, kNaN, kNaN};
    result.gof = {kNaN, kNaN, 0, 0};
    return;
  }
  result.poisson = FitPoissonCalibration(cohort.event, cohort.x, cohort.logExpected);
  std::vector<double> expected(cohort.logExpected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = std::exp(cohort.logExpected[i]);
  result.gof = PoissonGroupTest(cohort.event, expected, members);
}

KaplanMeierRisk ObservedRisk(const Cohort& cohort, std::span<const std::size_t> rows,
                             double horizon) {
  if (cohort.competing) return AalenJohansenAt(cohort.time, cohort.cause, rows, horizon);
  return KaplanMeierAt(cohort.time, cohort.event, rows, horizon);
}

void SetConcordance(const Cohort& cohort, Result& result) {
  const Concordance c = HarrellC(cohort.risk, cohort.time, cohort.event);
  result.c = c.c;
  result.cSe = c.se;
  result.cLower = c.c - kZ95 * c.se;
  result.cUpper = c.c + kZ95 * c.se;
}

Result ValidateCohort(const Cohort& cohort, double horizon, std::span<const std::size_t> groupOf,
                      std::size_t groupCount, Result result) {
  if (groupCount == 0) {
    result.fault = Fault::kGroupsTooFew;
    return result;
  }
  std::vector<std::vector<std::size_t>> members(groupCount);
  for (std::size_t i = 0; i < groupOf.size(); ++i) members[groupOf[i]].push_back(i);
  for (std::size_t g = 0; g < groupCount; ++g) {
    if (!members[g].empty()) continue;
    result.fault = Fault::kGroupEmpty;
    result.faultRow = g;
    return result;
  }
  const std::vector<std::size_t> everyone = AllRows(cohort.risk.size());
  result.competing = cohort.competing;
  const ObservedRiskOf observed = [&](std::span<const std::size_t> rows) {
    return ObservedRisk(cohort, rows, horizon);
  };
  result.overall = observed(everyone);
  result.expected = Mean(cohort.risk, everyone);
  SetObservedOverExpected(cohort, result);
  for (const auto& rows : members) {
    const KaplanMeierRisk km = observed(rows);
    result.groups.push_back(
        {rows.size(), km.events, Mean(cohort.risk, rows), km.risk, km.lower, km.upper});
  }
  SetPoisson(cohort, members, result);
  result.dn = NamDAgostino(cohort.risk, cohort.event, std::move(members), observed);
  SetCoxSlope(cohort, result);
  SetConcordance(cohort, result);
  result.scores = ScoreAtHorizon(cohort.risk, cohort.givenTime, cohort.givenCause, horizon,
                                 result.overall.risk);
  return result;
}

}  // namespace

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return "";
    case Fault::kRiskOutOfRange:
      return "risk_out_of_range";
    case Fault::kEventNotBinary:
      return "event_not_binary";
    case Fault::kTimeMissing:
      return "time_missing";
    case Fault::kTimeNegative:
      return "time_negative";
    case Fault::kHorizonNotPositive:
      return "horizon_not_positive";
    case Fault::kGroupsTooFew:
      return "groups_too_few";
    case Fault::kGroupEmpty:
      return "group_empty";
    case Fault::kNoPeople:
      return "no_people";
    case Fault::kEventAtTimeZero:
      return "event_at_time_zero";
    case Fault::kHorizonBeyondFollowUp:
      return "horizon_beyond_follow_up";
    case Fault::kParametersMissing:
      return "parameters_missing";
  }
  return "unknown";
}

Result Validate(const Input& input, std::size_t groups) {
  Cohort cohort;
  Result result = ReadCohort(input, cohort);
  if (result.fault != Fault::kNone) return result;
  if (groups == 0) {
    result.fault = Fault::kGroupsTooFew;
    return result;
  }
  return ValidateCohort(cohort, input.horizon, QuantileGroups(cohort.risk, groups), groups, result);
}

Result ValidateByGroup(const Input& input, std::span<const std::size_t> groupOf,
                       std::size_t groupCount) {
  Cohort cohort;
  Result result = ReadCohort(input, cohort);
  if (result.fault != Fault::kNone) return result;
  std::vector<std::size_t> kept;
  for (std::size_t row : cohort.row) kept.push_back(groupOf[row]);
  for (std::size_t g : kept) {
    if (g < groupCount) continue;
    result.fault = Fault::kGroupsTooFew;
    return result;
  }
  return ValidateCohort(cohort, input.horizon, kept, groupCount, result);
}

}  // namespace kvo::validation
