// Horizons other than the report's: the equation was fitted on 4 to 12 years of follow-up;
// researchers may ask for the risk at any positive number of years, and for each row's mu and
// sigma (WeibullOf).
#pragma once

#include <span>
#include <string>

namespace kvo {

inline constexpr double kFirstFittedYears = 4, kLastFittedYears = 12;
// A horizon is a finite number of years above 0.
bool IsHorizon(double years);
bool HorizonOutsideFit(double years);
// The column of a horizon: "p" and the number as typed, e.g. "p4", "p7.5".
std::string HorizonColumnName(double years);
// The warning for horizons outside the fitted years, or "" when all lie within: "the horizons
// 2, 15 lie outside 4-12 years, the follow-up on which the equation was fitted".
std::string HorizonsOutsideFitText(std::span<const double> years);

}  // namespace kvo
