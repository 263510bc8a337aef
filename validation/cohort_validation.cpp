#include "validation/cohort_validation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "validation/rows.h"

namespace kvo::validation {
namespace {

struct Cohort {
  std::vector<double> risk, event, time;  // time and event cut at the horizon
  std::vector<std::size_t> row;           // each person's row of the input
};

// The checked rows with a risk, follow-up cut at the horizon; a fault names the first bad row.
Result ReadCohort(std::span<const double> risk, std::span<const double> event,
                  std::span<const double> time, double horizon, Cohort& cohort) {
  Result result;
  const auto fault = [&](Fault f, std::size_t row) {
    result.fault = f;
    result.faultRow = row;
    return result;
  };
  if (!(horizon > 0) || !std::isfinite(horizon)) return fault(Fault::kHorizonNotPositive, 0);
  for (std::size_t i = 0; i < risk.size(); ++i) {
    if (std::isnan(risk[i])) {
      ++result.droppedRisk;
      continue;
    }
    if (!(risk[i] >= 0 && risk[i] <= 1)) return fault(Fault::kRiskOutOfRange, i);
    if (!(event[i] == 0 || event[i] == 1)) return fault(Fault::kEventNotBinary, i);
    if (std::isnan(time[i])) return fault(Fault::kTimeMissing, i);
    if (time[i] < 0) return fault(Fault::kTimeNegative, i);
    const bool eventByHorizon = event[i] == 1 && time[i] <= horizon;
    cohort.risk.push_back(risk[i]);
    cohort.event.push_back(eventByHorizon ? 1 : 0);
    cohort.time.push_back(std::min(time[i], horizon));
    cohort.row.push_back(i);
  }
  if (cohort.risk.empty()) return fault(Fault::kNoPeople, 0);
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

void SetSlope(const Cohort& cohort, Result& result) {
  std::vector<double> x(cohort.risk.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (cohort.risk[i] <= 0 || cohort.risk[i] >= 1) {
      result.slopeDefined = false;
      result.slope = result.slopeSe = kNaN;
      return;
    }
    x[i] = std::log(-std::log1p(-cohort.risk[i]));
  }
  const CoxFit fit = CoxSlope(x, cohort.time, cohort.event);
  result.slope = fit.beta;
  result.slopeSe = fit.se;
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
  result.overall = KaplanMeierAt(cohort.time, cohort.event, everyone, horizon);
  result.expected = Mean(cohort.risk, everyone);
  SetObservedOverExpected(cohort, result);
  for (const auto& rows : members) {
    const KaplanMeierRisk km = KaplanMeierAt(cohort.time, cohort.event, rows, horizon);
    result.groups.push_back(
        {rows.size(), km.events, Mean(cohort.risk, rows), km.risk, km.lower, km.upper});
  }
  const GroupTest dn =
      NamDAgostino(cohort.risk, cohort.time, cohort.event, std::move(members), horizon);
  result.dnChisq = dn.chisq;
  result.dnDf = dn.df;
  result.dnP = dn.p;
  SetSlope(cohort, result);
  SetConcordance(cohort, result);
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
  }
  return "unknown";
}

Result Validate(std::span<const double> risk, std::span<const double> event,
                std::span<const double> time, double horizon, std::size_t groups) {
  Cohort cohort;
  Result result = ReadCohort(risk, event, time, horizon, cohort);
  if (result.fault != Fault::kNone) return result;
  if (groups == 0) {
    result.fault = Fault::kGroupsTooFew;
    return result;
  }
  return ValidateCohort(cohort, horizon, QuantileGroups(cohort.risk, groups), groups, result);
}

Result ValidateByGroup(std::span<const double> risk, std::span<const double> event,
                       std::span<const double> time, double horizon,
                       std::span<const std::size_t> groupOf, std::size_t groupCount) {
  Cohort cohort;
  Result result = ReadCohort(risk, event, time, horizon, cohort);
  if (result.fault != Fault::kNone) return result;
  std::vector<std::size_t> kept;
  for (std::size_t row : cohort.row) kept.push_back(groupOf[row]);
  for (std::size_t g : kept) {
    if (g < groupCount) continue;
    result.fault = Fault::kGroupsTooFew;
    return result;
  }
  return ValidateCohort(cohort, horizon, kept, groupCount, result);
}

}  // namespace kvo::validation
