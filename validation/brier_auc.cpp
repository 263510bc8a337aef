#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/brier_auc.h"

#include <algorithm>
#include <vector>

#include "validation/censoring_weights.h"
#include "validation/rows.h"

namespace kvo::validation {
namespace {

// Weighted pairs of a case above a control, ties one half, over the cases and controls'
// weights; O(n log n) by sorting on risk.
double WeightedAuc(std::span<const double> risk, const std::vector<double>& caseWeight,
                   const std::vector<double>& controlWeight) {
  std::vector<std::size_t> order = AllRows(risk.size());
  SortBy(order, risk);
  double controlsBelow = 0, pairs = 0, cases = 0, controls = 0;
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    double tiedCases = 0, tiedControls = 0;
    for (; last < order.size() && risk[order[last]] == risk[order[first]]; ++last) {
      tiedCases += caseWeight[order[last]];
      tiedControls += controlWeight[order[last]];
    }
    pairs += tiedCases * (controlsBelow + tiedControls / 2);
    controlsBelow += tiedControls;
    cases += tiedCases;
    controls += tiedControls;
    first = last;
  }
  return pairs / (cases * controls);
}

}  // namespace

ScoresAtHorizon ScoreAtHorizon(std::span<const double> risk, std::span<const double> time,
                               std::span<const double> cause, double horizon, double observedRisk) {
  const CensoringWeights g = CensoringWeightsAt(time, cause, horizon);
  const std::size_t n = risk.size();
  std::vector<double> caseWeight(n, 0), controlWeight(n, 0);
  double brier = 0, nullBrier = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double status = 0, weight = 0;
    if (time[i] <= horizon && cause[i] != 0) {
      status = cause[i] == 1 ? 1 : 0;
      weight = 1 / g.beforeOwnTime[i];
    } else if (time[i] > horizon) {
      weight = 1 / g.atHorizon;
    }
    brier += weight * (status - risk[i]) * (status - risk[i]);
    nullBrier += weight * (status - observedRisk) * (status - observedRisk);
    (status == 1 ? caseWeight : controlWeight)[i] = weight;
  }
  ScoresAtHorizon scores;
  scores.brier = brier / static_cast<double>(n);
  scores.nullBrier = nullBrier / static_cast<double>(n);
  scores.ipa = 1 - scores.brier / scores.nullBrier;
  scores.auc = WeightedAuc(risk, caseWeight, controlWeight);
  return scores;
}

}  // namespace kvo::validation
