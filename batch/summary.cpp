#include "batch/summary.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace kvo::batch {

std::string SummaryLine(const StatusCounts& counts) {
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  const std::uint64_t ok = counts[StatusIndex(RowStatus{})];
  std::string line = std::to_string(total) + (total == 1 ? " row: " : " rows: ") +
                     std::to_string(ok) + " ok, " + std::to_string(total - ok) + " not ok";
  std::vector<std::size_t> failing;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] > 0 && StatusAt(i).kind != StatusKind::Ok) failing.push_back(i);
  }
  // Most frequent first; equal counts keep the order of the statuses.
  std::sort(failing.begin(), failing.end(), [&](std::size_t a, std::size_t b) {
    return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
  });
  for (std::size_t i = 0; i < failing.size(); ++i) {
    line += i == 0 ? " (" : ", ";
    line += StatusText(StatusAt(failing[i])) + " " + std::to_string(counts[failing[i]]);
  }
  if (!failing.empty()) line += ")";
  return line;
}

bool AnyNotOk(const StatusCounts& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}) !=
         counts[StatusIndex(RowStatus{})];
}

}  // namespace kvo::batch
