/*
 * Folds the calibration group with the smallest sum of `count` into an adjacent group, over and
 * over, until every group reaches kMinGroupCount or only one is left. Groups keep their order.
 * `first` records, for each merged group, the lowest caller's index it holds, so a test can name
 * the caller's group behind a term.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/group_merging.h"

#include <algorithm>

namespace kvo::validation {

MergedGroups MergeSmallGroups(std::vector<std::vector<std::size_t>> members,
                              std::span<const double> count) {
  MergedGroups merged{std::move(members), {}};
  for (std::size_t g = 0; g < merged.members.size(); ++g) merged.first.push_back(g);
  const auto sumOf = [&](const std::vector<std::size_t>& rows) {
    double sum = 0;
    for (std::size_t i : rows) sum += count[i];
    return sum;
  };
  auto& groups = merged.members;
  // Every sum is recomputed on each pass. Example: sums 2, 8, 6 merge the first group into the
  // second, giving 10, 6, and the loop stops there.
  while (groups.size() > 1) {
    std::vector<double> sums;
    for (const auto& rows : groups) sums.push_back(sumOf(rows));
    const auto least =
        static_cast<std::size_t>(std::min_element(sums.begin(), sums.end()) - sums.begin());
    if (sums[least] >= kMinGroupCount) break;
    // The first group can only join the second. Otherwise the earlier neighbour is used, unless
    // the later one is strictly smaller.
    std::size_t into = least == 0 ? 1 : least - 1;
    if (least > 0 && least + 1 < groups.size() && sums[least + 1] < sums[least - 1]) {
      into = least + 1;
    }
    groups[into].insert(groups[into].end(), groups[least].begin(), groups[least].end());
    // The two groups are adjacent and in order, so the minimum is the earlier group's first
    // caller's index.
    merged.first[into] = std::min(merged.first[into], merged.first[least]);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(least));
    merged.first.erase(merged.first.begin() + static_cast<std::ptrdiff_t>(least));
  }
  return merged;
}

}  // namespace kvo::validation
