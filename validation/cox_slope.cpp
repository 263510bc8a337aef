#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/cox_slope.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <vector>

#include "validation/rows.h"

namespace kvo::validation {
namespace {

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

}  // namespace

CoxFit CoxSlope(std::span<const double> x, std::span<const double> time,
                std::span<const double> event) {
  const std::vector<std::size_t> order = ByTime(time, AllRows(x.size()));
  // Centred, as coxph centres: the same coefficient, with exponentials that stay in range.
  const double mean = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
  std::vector<double> centred(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) centred[i] = x[i] - mean;
  double beta = 0, previous = std::numeric_limits<double>::infinity();
  Partial at = EfronPartial(centred, time, event, order, beta);
  for (int iteration = 0; iteration < 100 && at.information > 0; ++iteration) {
    double step = at.score / at.information;
    Partial next = EfronPartial(centred, time, event, order, beta + step);
    // Step halving, as coxph does when the likelihood falls; a fall within the rounding of the
    // log-likelihood is no fall, or the iteration would stall short of the optimum.
    const double noise = 1e-12 * (1 + std::abs(at.logLik));
    for (int halving = 0; halving < 30 && !(next.logLik >= at.logLik - noise); ++halving) {
      step /= 2;
      next = EfronPartial(centred, time, event, order, beta + step);
    }
    beta += step;
    at = next;
    // Newton's steps shrink quadratically until rounding takes over: stop there.
    const double size = std::abs(step);
    if (size <= 1e-15 * (1 + std::abs(beta)) || (size >= previous && size < 1e-8)) break;
    previous = size;
  }
  return {beta, 1 / std::sqrt(at.information)};
}

}  // namespace kvo::validation
