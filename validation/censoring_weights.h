// Inverse-probability-of-censoring weights at a horizon, for the measures that score each
// person against their status at the horizon (the Brier score, AUC(h)).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kvo::validation {

// The reverse Kaplan-Meier G of the censoring, in which those with an event leave the risk
// set first at a tied time, as riskRegression's Score does.
struct CensoringWeights {
  std::vector<double> beforeOwnTime;  // G(T_i-) for each person
  double atHorizon = 1;               // G(h)
};

// time is each person's follow-up (not cut at the horizon), cause 0 for censored.
CensoringWeights CensoringWeightsAt(std::span<const double> time, std::span<const double> cause,
                                    double horizon);

}  // namespace kvo::validation
