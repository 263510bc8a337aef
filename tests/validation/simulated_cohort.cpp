#include "tests/validation/simulated_cohort.h"

#include <cmath>
#include <random>

#include "model/risk_model.h"

namespace kvo::validation {

Simulated SimulateCohort(std::uint64_t seed, double hazardFactor, std::size_t n, double horizon) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const double lnBase = LnBase();
  Simulated cohort;
  for (std::size_t i = 0; i < n; ++i) {
    const auto pick = [&](int low, int high) {
      return static_cast<std::int16_t>(low + static_cast<int>(uniform(random) * (high - low + 1)));
    };
    const RiskInputs person{pick(35, 74),
                            pick(1, 2),
                            pick(160, 300),
                            pick(30, 80),
                            pick(0, 1),
                            pick(100, 180),
                            uniform(random) < 0.1 ? std::int16_t{1} : std::int16_t{0},
                            std::int16_t{0}};
    const Weibull w = *WeibullOf(person);
    // Solving S(T) = U; a hazard multiplied by k is S(t)^k, so -ln U is divided by k.
    const double u = std::log(-std::log(uniform(random)) / hazardFactor) / lnBase;
    const double eventTime = std::exp(w.mu + w.sigma * u);
    const double censorTime = 15 * uniform(random);
    cohort.risk.push_back(-std::expm1(-std::exp(LogCumulativeHazard(w.mu, w.sigma, horizon))));
    cohort.event.push_back(eventTime <= censorTime ? 1 : 0);
    cohort.time.push_back(std::min(eventTime, censorTime));
    cohort.mu.push_back(w.mu);
    cohort.sigma.push_back(w.sigma);
  }
  return cohort;
}

}  // namespace kvo::validation
