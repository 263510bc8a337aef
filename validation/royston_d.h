// Royston and Sauerbrei's D, the separation of the survival curves by the risk, and R^2_D.
#pragma once

#include <span>

namespace kvo::validation {

struct RoystonD {
  double d = 0, se = 0, r2 = 0;
};

// As survival::royston(coxph(Surv(time, event) ~ x), ties = TRUE, adjust = FALSE): Blom's
// normal scores of the ranks of x (oriented by the sign of the Cox slope `coxSlope`), tied
// values taking the mean score of their positions; D = sqrt(8 / pi) times their Cox
// coefficient (Efron's ties), R^2_D = beta^2 / (pi^2 / 6 + beta^2).
RoystonD RoystonDOf(std::span<const double> x, double coxSlope, std::span<const double> time,
                    std::span<const double> event);

// The standard normal quantile (Wichura's AS 241, about 1e-16 relative), as R's qnorm.
double NormalQuantile(double p);

}  // namespace kvo::validation
