#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/chi_square.h"

#include <cmath>
#include <limits>

namespace kvo::validation {
namespace {

// The regularized lower incomplete gamma P(a, x) by its series, for x < a + 1.
double GammaSeries(double a, double x) {
  double term = 1 / a, sum = term;
  for (int n = 1; n < 10000 && std::abs(term) > std::abs(sum) * 1e-17; ++n) {
    term *= x / (a + n);
    sum += term;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The regularized upper incomplete gamma Q(a, x) by Lentz's continued fraction, for x >= a + 1.
double GammaFraction(double a, double x) {
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int i = 1; i < 10000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1) < 1e-17) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double ChiSquareUpperTail(double chisq, double df) {
  if (std::isnan(chisq) || std::isnan(df)) return std::numeric_limits<double>::quiet_NaN();
  if (!(chisq > 0)) return 1;
  const double a = df / 2, x = chisq / 2;
  if (x < a + 1) return 1 - GammaSeries(a, x);
  return GammaFraction(a, x);
}

}  // namespace kvo::validation
