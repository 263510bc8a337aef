/*
 * Computes Royston and Sauerbrei's D. The predictor is first oriented by the sign of the Cox
 * slope. It is then replaced by normal scores of its ranks, with tied values averaged. A Cox fit
 * on those scores is rescaled into D and its error, and R^2_D comes from the unscaled coefficient.
 * NormalQuantile supplies the scores from rational approximations whose numerators and
 * denominators Polynomial evaluates.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/royston_d.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "validation/cox_slope.h"
#include "validation/rows.h"

namespace kvo::validation {
namespace {

// Horner evaluation of c[0] + c[1] x + ... + c[7] x^7, working down from the highest coefficient.
double Polynomial(const double (&c)[8], double x) {
  double sum = c[7];
  for (int i = 6; i >= 0; --i) sum = sum * x + c[i];
  return sum;
}

}  // namespace

double NormalQuantile(double p) {
  // Wichura MJ. Algorithm AS 241. Applied Statistics 1988;37:477-484, the coefficients of
  // PPND16.
  constexpr double a[8] = {3.3871328727963666080e0,  1.3314166789178437745e+2,
                           1.9715909503065514427e+3, 1.3731693765509461125e+4,
                           4.5921953931549871457e+4, 6.7265770927008700853e+4,
                           3.3430575583588128105e+4, 2.5090809287301226727e+3};
  constexpr double b[8] = {1.0,
                           4.2313330701600911252e+1,
                           6.8718700749205790830e+2,
                           5.3941960214247511077e+3,
                           2.1213794301586595867e+4,
                           3.9307895800092710610e+4,
                           2.8729085735721942674e+4,
                           5.2264952788528545610e+3};
  constexpr double c[8] = {1.42343711074968357734e0,  4.63033784615654529590e0,
                           5.76949722146069140550e0,  3.64784832476320460504e0,
                           1.27045825245236838258e0,  2.41780725177450611770e-1,
                           2.27238449892691845833e-2, 7.74545014278341407640e-4};
  constexpr double d[8] = {1.0,
                           2.05319162663775882187e0,
                           1.67638483018380384940e0,
                           6.89767334985100004550e-1,
                           1.48103976427480074590e-1,
                           1.51986665636164571966e-2,
                           5.47593808499534494600e-4,
                           1.05075007164441684324e-9};
  constexpr double e[8] = {6.65790464350110377720e0,  5.46378491116411436990e0,
                           1.78482653991729133580e0,  2.96560571828504891230e-1,
                           2.65321895265761230930e-2, 1.24266094738807843860e-3,
                           2.71155556874348757815e-5, 2.01033439929228813265e-7};
  constexpr double f[8] = {1.0,
                           5.99832206555887937690e-1,
                           1.36929880922735805310e-1,
                           1.48753612908506148525e-2,
                           7.86869131145613259100e-4,
                           1.84631831751005468180e-5,
                           1.42151175831644588870e-7,
                           2.04426310338993978564e-15};
  const double q = p - 0.5;
  // The central region |p - 0.5| <= 0.425 uses a rational function in r = 0.180625 - q^2, where
  // 0.180625 is 0.425 squared.
  if (std::abs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * Polynomial(a, r) / Polynomial(b, r);
  }
  // Tails use r = sqrt(-ln) of the smaller tail probability. For p = 0.975, q = 0.475, so r =
  // sqrt(-ln 0.025) ≈ 1.92, which takes the r <= 5 branch; the sign comes back from q.
  double r = std::sqrt(-std::log(q < 0 ? p : 1 - p));
  const double value = r <= 5 ? Polynomial(c, r - 1.6) / Polynomial(d, r - 1.6)
                              : Polynomial(e, r - 5) / Polynomial(f, r - 5);
  return q < 0 ? -value : value;
}

RoystonD RoystonDOf(std::span<const double> x, double coxSlope, std::span<const double> time,
                    std::span<const double> event) {
  const std::size_t n = x.size();
  std::vector<double> oriented(x.begin(), x.end());
  // Negating x for a negative slope makes larger scores go with the larger hazard that slope
  // implies.
  if (coxSlope < 0) {
    for (double& value : oriented) value = -value;
  }
  std::vector<std::size_t> order = AllRows(n);
  SortBy(order, oriented);
  std::vector<double> score(n);
  const double size = static_cast<double>(n);
  // Walks the sorted order in runs of equal oriented values. Every member of a run gets the mean
  // of the Blom scores Phi^-1((k - 0.375) / (n + 0.25)) for its 1-based positions k. With n = 4
  // and positions 2 and 3 tied, the scores are about -0.30 and 0.30, so both rows get 0.
  for (std::size_t first = 0; first < n;) {
    std::size_t last = first;
    double sum = 0;
    for (; last < n && oriented[order[last]] == oriented[order[first]]; ++last) {
      sum += NormalQuantile((static_cast<double>(last + 1) - 0.375) / (size + 0.25));
    }
    for (std::size_t k = first; k < last; ++k) {
      score[order[k]] = sum / static_cast<double>(last - first);
    }
    first = last;
  }
  const CoxFit fit = CoxSlope(score, time, event);
  // kappa = sqrt(8 / pi) ≈ 1.596 scales both the coefficient and its error. R^2_D uses the
  // unscaled beta: beta = 1 gives 1 / (1.645 + 1) ≈ 0.378.
  const double kappa = std::sqrt(8 / std::numbers::pi);
  const double beta2 = fit.beta * fit.beta;
  return {fit.beta * kappa, fit.se * kappa,
          beta2 / (std::numbers::pi * std::numbers::pi / 6 + beta2)};
}

}  // namespace kvo::validation
