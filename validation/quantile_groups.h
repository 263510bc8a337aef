// Groups of people by quantiles of their predicted risk.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kvo::validation {

// Quantile groups by risk: ordered by risk, ties by input order, sizes differing by at most one.
// Gives each row's group, 0 to groups - 1.
std::vector<std::size_t> QuantileGroups(std::span<const double> risk, std::size_t groups);

}  // namespace kvo::validation
