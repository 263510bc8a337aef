// Nam and D'Agostino's test of calibration by groups, with Greenwood's variance.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "validation/group_merging.h"

namespace kvo::validation {

// The chi-square of the Kaplan-Meier risk against the mean predicted risk over the groups'
// rows `members` (in the groups' order), after merging the groups with fewer than 5 events.
// A published equation estimates nothing from the cohort, so df is the number of groups left.
// Time and event are cut at the horizon.
GroupTest NamDAgostino(std::span<const double> risk, std::span<const double> time,
                       std::span<const double> event, std::vector<std::vector<std::size_t>> members,
                       double horizon);

}  // namespace kvo::validation
