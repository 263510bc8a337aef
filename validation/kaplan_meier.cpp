/*
 * Sorts the rows by time and walks blocks of equal times up to and including the horizon. Each
 * block with deaths multiplies the survival by (n - d) / n and adds Greenwood's d / (n (n - d)).
 * The risk is 1 - S. Its standard error is S times the standard error of ln S.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/kaplan_meier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "validation/rows.h"

namespace kvo::validation {
namespace {

// survfit's log interval of S, turned into one of the risk 1 - S.
void SetLogInterval(KaplanMeierRisk& km, double survival, double seLogSurvival) {
  // A survival of 0 has no log interval, so both bounds are a risk of 1.
  if (survival == 0) {
    km.lower = km.upper = 1;
    return;
  }
  // The upper bound of S is capped at 1, so the lower risk never drops below 0. Example: with S =
  // 0.8 and a standard error of ln S of 0.1, the interval is about 0.027 to 0.342.
  km.lower = 1 - std::min(1.0, survival * std::exp(kZ95 * seLogSurvival));
  km.upper = 1 - survival * std::exp(-kZ95 * seLogSurvival);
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
      // Example: 10 at risk and 2 deaths multiply S by 0.8 and add 2 / 80 = 0.025.
      survival *= (n - d) / n;
      greenwood += d / (n * (n - d));
      km.events += deaths;
    }
    // The block leaves the risk set only after its deaths are counted, so people censored at a
    // death's time count as at risk then.
    atRisk -= last - first;
    first = last;
  }
  const double seLog = std::sqrt(greenwood);
  km.risk = 1 - survival;
  km.se = survival * seLog;
  SetLogInterval(km, survival, seLog);
  return km;
}

}  // namespace kvo::validation
