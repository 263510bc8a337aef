#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/poisson_calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "validation/chi_square.h"
#include "validation/rows.h"

namespace kvo::validation {
namespace {

// The Poisson log-likelihood's score and information in (a, b) for ln mu = a + b x + offset,
// with x centred.
struct PoissonStep {
  double logLik = 0;
  double score[2] = {0, 0};
  double info[3] = {0, 0, 0};  // aa, ab, bb
};

PoissonStep PoissonAt(std::span<const double> d, std::span<const double> x,
                      std::span<const double> offset, double a, double b) {
  PoissonStep s;
  for (std::size_t i = 0; i < d.size(); ++i) {
    const double eta = a + b * x[i] + offset[i];
    const double mu = std::exp(eta);
    s.logLik += d[i] * eta - mu;
    s.score[0] += d[i] - mu;
    s.score[1] += (d[i] - mu) * x[i];
    s.info[0] += mu;
    s.info[1] += mu * x[i];
    s.info[2] += mu * x[i] * x[i];
  }
  return s;
}

}  // namespace

double LnBase() {
  return std::log(static_cast<double>(2.718282f));
}

double LogCumulativeHazard(double mu, double sigma, double t) {
  if (t == 0) return -std::numeric_limits<double>::infinity();
  return LnBase() * (std::log(t) - mu) / sigma;
}

PoissonCalibration FitPoissonCalibration(std::span<const double> event, std::span<const double> x,
                                         std::span<const double> logExpected) {
  std::vector<double> d, xc, offset;
  double events = 0, expected = 0, xSum = 0;
  for (std::size_t i = 0; i < event.size(); ++i) {
    if (!std::isfinite(logExpected[i])) continue;
    d.push_back(event[i]);
    xc.push_back(x[i]);
    events += event[i];
    expected += std::exp(logExpected[i]);
    xSum += x[i];
  }
  PoissonCalibration fit;
  fit.citl = std::log(events / expected);
  fit.citlSe = 1 / std::sqrt(events);
  fit.slope = fit.slopeSe = kNaN;
  if (events == 0 || d.empty()) return fit;
  // Centred, as the slope does not change and the exponentials stay in range.
  const double xMean = xSum / static_cast<double>(d.size());
  for (std::size_t k = 0, i = 0; i < event.size(); ++i) {
    if (!std::isfinite(logExpected[i])) continue;
    xc[k] -= xMean;
    offset.push_back(logExpected[i] - x[i]);
    ++k;
  }
  // Newton's method from the equation's own slope, 1, with its intercept fitted. The
  // likelihood is concave, so full steps converge; the iteration ends when a step no longer
  // shrinks, which is where rounding takes over, not at a fixed tolerance.
  double a = fit.citl + xMean, b = 1;
  PoissonStep at = PoissonAt(d, xc, offset, a, b);
  double previous = std::numeric_limits<double>::infinity();
  for (int iteration = 0; iteration < 100; ++iteration) {
    const double det = at.info[0] * at.info[2] - at.info[1] * at.info[1];
    if (!(det > 0)) return fit;
    const double da = (at.info[2] * at.score[0] - at.info[1] * at.score[1]) / det;
    const double db = (at.info[0] * at.score[1] - at.info[1] * at.score[0]) / det;
    a += da;
    b += db;
    at = PoissonAt(d, xc, offset, a, b);
    const double size = std::abs(da) + std::abs(db);
    if (size <= 1e-15 * (1 + std::abs(a) + std::abs(b)) || (size >= previous && size < 1e-8)) {
      break;
    }
    previous = size;
  }
  const double det = at.info[0] * at.info[2] - at.info[1] * at.info[1];
  fit.slope = b;
  fit.slopeSe = std::sqrt(at.info[0] / det);
  return fit;
}

GroupTest PoissonGroupTest(std::span<const double> event, std::span<const double> expected,
                           std::vector<std::vector<std::size_t>> members) {
  const MergedGroups merged = MergeSmallGroups(std::move(members), expected);
  GroupTest test;
  test.df = merged.members.size();
  for (std::size_t g = 0; g < merged.members.size(); ++g) {
    double observed = 0, expectedEvents = 0;
    for (std::size_t i : merged.members[g]) {
      observed += event[i];
      expectedEvents += expected[i];
    }
    const double term = expectedEvents > 0 ? (observed - expectedEvents) *
                                                 (observed - expectedEvents) / expectedEvents
                                           : kNaN;
    if (std::isnan(term) && !std::isnan(test.chisq)) test.nanGroup = merged.first[g];
    test.chisq += term;
  }
  test.p = ChiSquareUpperTail(test.chisq, static_cast<double>(test.df));
  return test;
}

}  // namespace kvo::validation
