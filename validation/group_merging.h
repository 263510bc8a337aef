// Merging calibration groups that hold too little for a chi-square, shared by the group tests.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kvo::validation {

// Groups with less than this (events, or expected events) join a neighbour before a test.
inline constexpr double kMinGroupCount = 5;

struct MergedGroups {
  std::vector<std::vector<std::size_t>> members;  // each merged group's rows, in order
  std::vector<std::size_t> first;  // the first of the caller's groups that each one holds
};

// Merges, while some group's sum of `count` over its rows is below kMinGroupCount, the group
// with the least into the neighbour with less (the earlier one when they hold the same), until
// one group is left.
MergedGroups MergeSmallGroups(std::vector<std::vector<std::size_t>> members,
                              std::span<const double> count);

// A test over merged groups. A NaN statistic has a NaN p-value; nanGroup is then the first
// caller's group of the first merged group whose term is NaN.
struct GroupTest {
  double chisq = 0, p = 0;
  std::size_t df = 0;
  std::size_t nanGroup = 0;
};

}  // namespace kvo::validation
