/*
 * Splits rows into risk-quantile groups by sorting row indices on risk and cutting the sorted
 * order into contiguous slices.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/quantile_groups.h"

#include "validation/rows.h"

namespace kvo::validation {

std::vector<std::size_t> QuantileGroups(std::span<const double> risk, std::size_t groups) {
  const std::size_t n = risk.size();
  std::vector<std::size_t> order = AllRows(n);
  SortBy(order, risk);
  std::vector<std::size_t> groupOf(n);
  for (std::size_t g = 0; g < groups; ++g) {
    // Slice g spans sorted positions g*n/groups up to (g+1)*n/groups; n = 10, groups = 3 gives
    // 0-2, 3-5, 6-9.
    for (std::size_t k = g * n / groups; k < (g + 1) * n / groups; ++k) groupOf[order[k]] = g;
  }
  return groupOf;
}

}  // namespace kvo::validation
