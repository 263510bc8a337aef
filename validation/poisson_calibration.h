// Calibration measured against each person's whole predicted curve: the observed events up to
// the horizon against the cumulative hazard up to each one's follow-up, as Poisson counts.
// H_i(t) = B^((ln t - mu_i) / sigma_i) is the equation's cumulative hazard, B = 2.718282f as a
// double; T~ = min(T, h) and d~ = d 1(T <= h).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "validation/group_merging.h"

namespace kvo::validation {

// ln B: the equation's base is the single 2.718282f, not e.
double LnBase();

// ln H(t) for one person, -infinity at t = 0.
double LogCumulativeHazard(double mu, double sigma, double t);

struct PoissonCalibration {
  // Calibration in the large: ln(sum d~ / sum E), with its error 1 / sqrt(sum d~).
  double citl = 0, citlSe = 0;
  // The coefficient b of x in the Poisson model d~ ~ x + offset(ln E - x): exactly 1 for an
  // equation whose hazards are right, as glm(family = poisson) fits it.
  double slope = 0, slopeSe = 0;
};

// x_i = ln H_i(h) and logExpected_i = ln H_i(T~_i); rows whose follow-up is 0 (logExpected
// -infinity) count in no sum. NaN slope when there are no events or x does not vary.
PoissonCalibration FitPoissonCalibration(std::span<const double> event, std::span<const double> x,
                                         std::span<const double> logExpected);

// The Poisson group test: sum over groups of (O_g - E_g)^2 / E_g on G df, O_g the events and
// E_g the sum of H_i(T~_i) in the group, after merging groups with E_g below 5.
GroupTest PoissonGroupTest(std::span<const double> event, std::span<const double> expected,
                           std::vector<std::vector<std::size_t>> members);

}  // namespace kvo::validation
