// Sets of rows shared by the estimators: rows sorted by a value with ties in input order, the
// runs of rows that share one time, and a mean over some rows.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace kvo::validation {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sorts row indices by their values, ties by the index: a stable order without stable_sort's
// buffer, which some standard libraries mark deprecated.
void SortBy(std::vector<std::size_t>& order, std::span<const double> values);

// Row indices ordered by time, ties in input order.
std::vector<std::size_t> ByTime(std::span<const double> time, std::span<const std::size_t> rows);

// 0 .. n - 1.
std::vector<std::size_t> AllRows(std::size_t n);

// The mean of x over `rows`.
double Mean(std::span<const double> x, std::span<const std::size_t> rows);

// Calls visit with each run of `order` that shares one time, from the earliest time or, when
// `descending`, from the latest.
template <typename Visit>
void ForEachTimeGroup(const std::vector<std::size_t>& order, std::span<const double> time,
                      bool descending, Visit visit) {
  const std::size_t n = order.size();
  std::size_t first = 0;
  std::vector<std::size_t> group;
  while (first < n) {
    std::size_t last = first;
    const std::size_t at = descending ? n - 1 - first : first;
    group.clear();
    while (last < n && time[order[descending ? n - 1 - last : last]] == time[order[at]]) {
      group.push_back(order[descending ? n - 1 - last : last]);
      ++last;
    }
    visit(group);
    first = last;
  }
}

}  // namespace kvo::validation
