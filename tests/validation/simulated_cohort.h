// Cohorts drawn from the equation itself, for the validation's tests and benchmark: each
// person's event time from their own Weibull survival, so that the equation is exactly right
// (or its hazards a known multiple off).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "validation/cohort_validation.h"

namespace kvo::validation {

// Risk factors drawn uniformly over the equation's range, the event time from
// S(t) = exp(-k B^((ln t - mu) / sigma)) for a hazard multiplied by k, censored uniformly over 0
// to 15 years; the risk is the one at `horizon`.
struct Simulated {
  std::vector<double> risk, event, time, mu, sigma;
  Input At(double horizon) const {
    return {
        .risk = risk, .event = event, .time = time, .mu = mu, .sigma = sigma, .horizon = horizon};
  }
};

Simulated SimulateCohort(std::uint64_t seed, double hazardFactor, std::size_t n,
                         double horizon = 10);

}  // namespace kvo::validation
