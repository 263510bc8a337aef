// The chi-square distribution's upper tail, for the group tests.
#pragma once

namespace kvo::validation {

// The upper tail of the chi-square distribution; NaN for a NaN statistic.
double ChiSquareUpperTail(double chisq, double df);

}  // namespace kvo::validation
