// Nam and D'Agostino's test of calibration by groups, with Greenwood's variance.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "validation/group_merging.h"
#include "validation/kaplan_meier.h"

namespace kvo::validation {

// The observed risk of some rows at the horizon with its standard error: Kaplan-Meier, or
// Aalen-Johansen when other causes compete.
using ObservedRiskOf = std::function<KaplanMeierRisk(std::span<const std::size_t> rows)>;

// The chi-square of the observed risk against the mean predicted risk over the groups' rows
// `members` (in the groups' order), after merging the groups with fewer than 5 events (event
// 1 or 0, cut at the horizon). A published equation estimates nothing from the cohort, so df
// is the number of groups left.
GroupTest NamDAgostino(std::span<const double> risk, std::span<const double> event,
                       std::vector<std::vector<std::size_t>> members,
                       const ObservedRiskOf& observed);

}  // namespace kvo::validation
