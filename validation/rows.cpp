/*
 * Row-index helpers for the estimators: an index sort whose ties fall back to the index, the list
 * of all rows, and a mean over a subset.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/rows.h"

#include <algorithm>
#include <numeric>

namespace kvo::validation {

void SortBy(std::vector<std::size_t>& order, std::span<const double> values) {
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Breaking ties on the index gives std::sort a single deterministic result, equal to input
    // order among equal values.
    return values[a] < values[b] || (values[a] == values[b] && a < b);
  });
}

std::vector<std::size_t> ByTime(std::span<const double> time, std::span<const std::size_t> rows) {
  // Sorts a copy of the given rows, so the caller's span is left as it was.
  std::vector<std::size_t> order(rows.begin(), rows.end());
  SortBy(order, time);
  return order;
}

std::vector<std::size_t> AllRows(std::size_t n) {
  std::vector<std::size_t> rows(n);
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  return rows;
}

double Mean(std::span<const double> x, std::span<const std::size_t> rows) {
  double sum = 0;
  for (std::size_t i : rows) sum += x[i];
  return sum / static_cast<double>(rows.size());
}

}  // namespace kvo::validation
