#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/cohort_validation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace kvo::validation {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sorts row indices by their values, ties by the index: a stable order without stable_sort's
// buffer, which some standard libraries mark deprecated.
void SortBy(std::vector<std::size_t>& order, std::span<const double> values) {
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return values[a] < values[b] || (values[a] == values[b] && a < b);
  });
}

// Row indices ordered by time, ties in input order.
std::vector<std::size_t> ByTime(std::span<const double> time, std::span<const std::size_t> rows) {
  std::vector<std::size_t> order(rows.begin(), rows.end());
  SortBy(order, time);
  return order;
}

std::vector<std::size_t> AllRows(std::size_t n) {
  std::vector<std::size_t> rows(n);
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  return rows;
}

// survfit's log interval of S, turned into one of the risk 1 - S.
void SetLogInterval(KaplanMeierRisk& km, double survival, double seLogSurvival) {
  if (survival == 0) {
    km.lower = km.upper = 1;
    return;
  }
  km.lower = 1 - std::min(1.0, survival * std::exp(kZ95 * seLogSurvival));
  km.upper = 1 - survival * std::exp(-kZ95 * seLogSurvival);
}

// A Fenwick tree of counts over the ranks of the risks.
class RankCounts {
 public:
  explicit RankCounts(std::size_t ranks) : tree_(ranks + 1, 0) {}
  void Add(std::size_t rank) {
    for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    ++total_;
  }
  // How many have a rank below `rank`.
  double Below(std::size_t rank) const {
    double sum = 0;
    for (std::size_t i = rank; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  double Total() const { return total_; }

 private:
  std::vector<double> tree_;
  double total_ = 0;
};

std::vector<std::size_t> RanksOf(std::span<const double> x) {
  std::vector<double> sorted(x.begin(), x.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::size_t> ranks(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    ranks[i] = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), x[i]) -
                                        sorted.begin());
  }
  return ranks;
}

// Each person's comparable pairs: those they win (higher risk, earlier event), lose and tie.
struct PairCounts {
  std::vector<double> concordant, discordant, tied;
  explicit PairCounts(std::size_t n) : concordant(n, 0), discordant(n, 0), tied(n, 0) {}
};

// [first, last) of `order` share one time.
template <typename Visit>
void ForEachTimeGroup(const std::vector<std::size_t>& order, std::span<const double> time,
                      bool descending, Visit visit) {
  const std::size_t n = order.size();
  std::size_t first = 0;
  std::vector<std::size_t> group;
  while (first < n) {
    std::size_t last = first;
    const std::size_t at = descending ? n - 1 - first : first;
    group.clear();
    while (last < n && time[order[descending ? n - 1 - last : last]] == time[order[at]]) {
      group.push_back(order[descending ? n - 1 - last : last]);
      ++last;
    }
    visit(group);
    first = last;
  }
}

// Pairs in which the person has the earlier event: partners with a later time, or censored at
// the same time (survival counts them as having lived longer).
void CountAsEarlier(std::span<const double> time, std::span<const double> event,
                    const std::vector<std::size_t>& order, const std::vector<std::size_t>& rank,
                    std::size_t ranks, PairCounts& counts) {
  RankCounts later(ranks);
  ForEachTimeGroup(order, time, true, [&](const std::vector<std::size_t>& group) {
    for (std::size_t i : group) {
      if (event[i] == 0) later.Add(rank[i]);
    }
    for (std::size_t i : group) {
      if (event[i] == 0) continue;
      const double below = later.Below(rank[i]), upTo = later.Below(rank[i] + 1);
      counts.concordant[i] += below;
      counts.tied[i] += upTo - below;
      counts.discordant[i] += later.Total() - upTo;
    }
    for (std::size_t i : group) {
      if (event[i] != 0) later.Add(rank[i]);
    }
  });
}

// Pairs in which the person lived longer: partners with an earlier event, or an event at the
// same time when the person is censored then.
void CountAsLater(std::span<const double> time, std::span<const double> event,
                  const std::vector<std::size_t>& order, const std::vector<std::size_t>& rank,
                  std::size_t ranks, PairCounts& counts) {
  RankCounts earlier(ranks);
  const auto count = [&](std::size_t i) {
    const double below = earlier.Below(rank[i]), upTo = earlier.Below(rank[i] + 1);
    counts.discordant[i] += below;
    counts.tied[i] += upTo - below;
    counts.concordant[i] += earlier.Total() - upTo;
  };
  ForEachTimeGroup(order, time, false, [&](const std::vector<std::size_t>& group) {
    for (std::size_t i : group) {
      if (event[i] != 0) count(i);
    }
    for (std::size_t i : group) {
      if (event[i] != 0) earlier.Add(rank[i]);
    }
    for (std::size_t i : group) {
      if (event[i] == 0) count(i);
    }
  });
}

// Efron's partial likelihood of one centred covariate, with its score and information.
struct Partial {
  double logLik = 0, score = 0, information = 0;
};

Partial EfronPartial(std::span<const double> x, std::span<const double> time,
                     std::span<const double> event, const std::vector<std::size_t>& order,
                     double beta) {
  Partial p;
  double s0 = 0, s1 = 0, s2 = 0;
  ForEachTimeGroup(order, time, true, [&](const std::vector<std::size_t>& group) {
    double d0 = 0, d1 = 0, d2 = 0, sumX = 0;
    std::size_t deaths = 0;
    for (std::size_t i : group) {
      const double w = std::exp(beta * x[i]);
      s0 += w;
      s1 += w * x[i];
      s2 += w * x[i] * x[i];
      if (event[i] == 0) continue;
      ++deaths;
      d0 += w;
      d1 += w * x[i];
      d2 += w * x[i] * x[i];
      sumX += x[i];
    }
    if (deaths == 0) return;
    p.logLik += beta * sumX;
    p.score += sumX;
    for (std::size_t k = 0; k < deaths; ++k) {
      const double f = static_cast<double>(k) / static_cast<double>(deaths);
      const double a0 = s0 - f * d0, a1 = s1 - f * d1, a2 = s2 - f * d2;
      p.logLik -= std::log(a0);
      p.score -= a1 / a0;
      p.information += a2 / a0 - (a1 / a0) * (a1 / a0);
    }
  });
  return p;
}

// The regularized lower incomplete gamma P(a, x) by its series, for x < a + 1.
double GammaSeries(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < 10000 && std::abs(term) > std::abs(sum) * 1e-17; ++n) {
    term *= x / (a + n);
    sum += term;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The regularized upper incomplete gamma Q(a, x) by Lentz's continued fraction, for x >= a + 1.
double GammaFraction(double a, double x) {
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int i = 1; i < 10000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1) < 1e-17) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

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

double Mean(std::span<const double> x, std::span<const std::size_t> rows) {
  double sum = 0;
  for (std::size_t i : rows) sum += x[i];
  return sum / static_cast<double>(rows.size());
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

// Merges the group with the fewest events (below the minimum) into the neighbour with fewer.
void MergeSmallGroups(const Cohort& cohort, std::vector<std::vector<std::size_t>>& members) {
  const auto eventsOf = [&](const std::vector<std::size_t>& rows) {
    std::size_t events = 0;
    for (std::size_t i : rows) events += cohort.event[i] != 0 ? 1 : 0;
    return events;
  };
  while (members.size() > 1) {
    std::vector<std::size_t> events;
    for (const auto& rows : members) events.push_back(eventsOf(rows));
    const auto fewest =
        static_cast<std::size_t>(std::min_element(events.begin(), events.end()) - events.begin());
    if (events[fewest] >= kMinGroupEvents) return;
    std::size_t into = fewest == 0 ? 1 : fewest - 1;
    if (fewest > 0 && fewest + 1 < members.size() && events[fewest + 1] < events[fewest - 1]) {
      into = fewest + 1;
    }
    members[into].insert(members[into].end(), members[fewest].begin(), members[fewest].end());
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(fewest));
  }
}

// Nam and D'Agostino's chi-square in Greenwood's form over the merged groups.
void SetNamDAgostino(const Cohort& cohort, std::vector<std::vector<std::size_t>> members,
                     double horizon, Result& result) {
  MergeSmallGroups(cohort, members);
  result.dnDf = members.size() - 1;
  if (result.dnDf == 0) {
    result.dnChisq = result.dnP = kNaN;
    return;
  }
  double chisq = 0;
  for (const auto& rows : members) {
    const KaplanMeierRisk km = KaplanMeierAt(cohort.time, cohort.event, rows, horizon);
    const double difference = km.risk - Mean(cohort.risk, rows);
    chisq += difference * difference / (km.se * km.se);
  }
  result.dnChisq = chisq;
  result.dnP = ChiSquareUpperTail(chisq, static_cast<double>(result.dnDf));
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
  SetNamDAgostino(cohort, std::move(members), horizon, result);
  SetSlope(cohort, result);
  SetConcordance(cohort, result);
  return result;
}

}  // namespace

KaplanMeierRisk KaplanMeierAt(std::span<const double> time, std::span<const double> event,
                              std::span<const std::size_t> rows, double horizon) {
  const std::vector<std::size_t> order = ByTime(time, rows);
  KaplanMeierRisk km;
  km.n = order.size();
  double survival = 1, greenwood = 0;
  std::size_t atRisk = order.size(), first = 0;
  while (first < order.size() && time[order[first]] <= horizon) {
    std::size_t last = first, deaths = 0;
    while (last < order.size() && time[order[last]] == time[order[first]]) {
      deaths += event[order[last]] != 0 ? 1 : 0;
      ++last;
    }
    if (deaths > 0) {
      const double n = static_cast<double>(atRisk), d = static_cast<double>(deaths);
      survival *= (n - d) / n;
      greenwood += d / (n * (n - d));
      km.events += deaths;
    }
    atRisk -= last - first;
    first = last;
  }
  const double seLog = std::sqrt(greenwood);
  km.risk = 1 - survival;
  km.se = survival * seLog;
  SetLogInterval(km, survival, seLog);
  return km;
}

Concordance HarrellC(std::span<const double> risk, std::span<const double> time,
                     std::span<const double> event) {
  const std::size_t n = risk.size();
  const std::vector<std::size_t> rank = RanksOf(risk);
  const std::size_t ranks = n == 0 ? 0 : *std::max_element(rank.begin(), rank.end()) + 1;
  const std::vector<std::size_t> order = ByTime(time, AllRows(n));
  PairCounts counts(n);
  CountAsEarlier(time, event, order, rank, ranks, counts);
  PairCounts asLater(n);
  CountAsLater(time, event, order, rank, ranks, asLater);
  double concordant = 0, discordant = 0, tied = 0;
  for (std::size_t i = 0; i < n; ++i) {
    concordant += counts.concordant[i];
    discordant += counts.discordant[i];
    tied += counts.tied[i];
  }
  const double pairs = concordant + discordant + tied;
  const double somers = (concordant - discordant) / pairs;
  // The infinitesimal jackknife of Somers' d: each person's part in the pair counts.
  double variance = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double c = counts.concordant[i] + asLater.concordant[i];
    const double d = counts.discordant[i] + asLater.discordant[i];
    const double t = counts.tied[i] + asLater.tied[i];
    const double influence = ((c - d) - somers * (c + d + t)) / pairs;
    variance += influence * influence;
  }
  return {(somers + 1) / 2, std::sqrt(variance) / 2};
}

CoxFit CoxSlope(std::span<const double> x, std::span<const double> time,
                std::span<const double> event) {
  const std::vector<std::size_t> order = ByTime(time, AllRows(x.size()));
  // Centred, as coxph centres: the same coefficient, with exponentials that stay in range.
  const double mean = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
  std::vector<double> centred(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) centred[i] = x[i] - mean;
  double beta = 0;
  Partial at = EfronPartial(centred, time, event, order, beta);
  for (int iteration = 0; iteration < 100 && at.information > 0; ++iteration) {
    double step = at.score / at.information;
    Partial next = EfronPartial(centred, time, event, order, beta + step);
    // Step halving, as coxph does when the likelihood falls.
    for (int halving = 0; halving < 30 && !(next.logLik >= at.logLik); ++halving) {
      step /= 2;
      next = EfronPartial(centred, time, event, order, beta + step);
    }
    beta += step;
    at = next;
    if (std::abs(step) <= 1e-13 * (1 + std::abs(beta))) break;
  }
  return {beta, 1 / std::sqrt(at.information)};
}

double ChiSquareUpperTail(double chisq, double df) {
  if (!(chisq > 0)) return 1;
  const double a = df / 2, x = chisq / 2;
  if (x < a + 1) return 1 - GammaSeries(a, x);
  return GammaFraction(a, x);
}

std::vector<std::size_t> QuantileGroups(std::span<const double> risk, std::size_t groups) {
  const std::size_t n = risk.size();
  std::vector<std::size_t> order = AllRows(n);
  SortBy(order, risk);
  std::vector<std::size_t> groupOf(n);
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t k = g * n / groups; k < (g + 1) * n / groups; ++k) groupOf[order[k]] = g;
  }
  return groupOf;
}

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
