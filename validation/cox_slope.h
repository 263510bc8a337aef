// The Cox regression coefficient of one covariate, with Efron's ties.
#pragma once

#include <span>

namespace kvo::validation {

// The Cox regression coefficient of one covariate with Efron's ties, and its standard error.
struct CoxFit {
  double beta = 0, se = 0;
};
CoxFit CoxSlope(std::span<const double> x, std::span<const double> time,
                std::span<const double> event);

}  // namespace kvo::validation
