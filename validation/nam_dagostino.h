// Nam and D'Agostino's test of calibration by groups, with Greenwood's variance.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kvo::validation {

// Calibration groups with fewer events are merged with a neighbour before the chi-square.
inline constexpr std::size_t kMinGroupEvents = 5;

struct GroupTest {
  double chisq = 0, p = 0;
  std::size_t df = 0;
};

// The chi-square over the groups' rows `members` (in the groups' order), after merging the
// groups with too few events; df is the number of groups left less one, and with one group
// left the chi-square and p are NaN. Time and event are cut at the horizon.
GroupTest NamDAgostino(std::span<const double> risk, std::span<const double> time,
                       std::span<const double> event, std::vector<std::vector<std::size_t>> members,
                       double horizon);

}  // namespace kvo::validation
