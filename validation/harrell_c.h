// Harrell's C of a risk against follow-up, in O(n log n).
#pragma once

#include <span>

namespace kvo::validation {

// Harrell's C of a risk (higher risk, earlier event), as survival::concordance(reverse = TRUE)
// with its infinitesimal-jackknife standard error; O(n log n).
struct Concordance {
  double c = 0, se = 0;
};
Concordance HarrellC(std::span<const double> risk, std::span<const double> time,
                     std::span<const double> event);

}  // namespace kvo::validation
