#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/horizons.h"

#include <cmath>
#include <cstddef>

#include "model/number_text.h"

namespace kvo {

bool IsHorizon(double years) {
  return std::isfinite(years) && years > 0;
}

bool HorizonOutsideFit(double years) {
  return years < kFirstFittedYears || years > kLastFittedYears;
}

std::string HorizonColumnName(double years) {
  std::string name = "p";
  name += NumberAsTyped(years);
  return name;
}

std::string HorizonsOutsideFitText(std::span<const double> years) {
  std::string outside;
  std::size_t count = 0;
  for (const double y : years) {
    if (!HorizonOutsideFit(y)) continue;
    outside += (count++ == 0 ? "" : ", ") + NumberAsTyped(y);
  }
  if (count == 0) return {};
  return (count == 1 ? "the horizon " + outside + " lies" : "the horizons " + outside + " lie") +
         " outside " + NumberAsTyped(kFirstFittedYears) + "-" + NumberAsTyped(kLastFittedYears) +
         " years, the follow-up on which the equation was fitted";
}

}  // namespace kvo
