#include "validation/nam_dagostino.h"

#include <algorithm>

#include "validation/chi_square.h"
#include "validation/kaplan_meier.h"
#include "validation/rows.h"

namespace kvo::validation {
namespace {

// Merges the group with the fewest events (below the minimum) into the neighbour with fewer.
void MergeSmallGroups(std::span<const double> event,
                      std::vector<std::vector<std::size_t>>& members) {
  const auto eventsOf = [&](const std::vector<std::size_t>& rows) {
    std::size_t events = 0;
    for (std::size_t i : rows) events += event[i] != 0 ? 1 : 0;
    return events;
  };
  while (members.size() > 1) {
    std::vector<std::size_t> events;
    for (const auto& rows : members) events.push_back(eventsOf(rows));
    const auto fewest =
        static_cast<std::size_t>(std::min_element(events.begin(), events.end()) - events.begin());
    if (events[fewest] >= kMinGroupEvents) return;
    std::size_t into = fewest == 0 ? 1 : fewest - 1;
    if (fewest > 0 && fewest + 1 < members.size() && events[fewest + 1] < events[fewest - 1]) {
      into = fewest + 1;
    }
    members[into].insert(members[into].end(), members[fewest].begin(), members[fewest].end());
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(fewest));
  }
}

}  // namespace

// Nam and D'Agostino's chi-square in Greenwood's form over the merged groups.
GroupTest NamDAgostino(std::span<const double> risk, std::span<const double> time,
                       std::span<const double> event, std::vector<std::vector<std::size_t>> members,
                       double horizon) {
  MergeSmallGroups(event, members);
  GroupTest test;
  test.df = members.size() - 1;
  if (test.df == 0) {
    test.chisq = test.p = kNaN;
    return test;
  }
  double chisq = 0;
  for (const auto& rows : members) {
    const KaplanMeierRisk km = KaplanMeierAt(time, event, rows, horizon);
    const double difference = km.risk - Mean(risk, rows);
    chisq += difference * difference / (km.se * km.se);
  }
  test.chisq = chisq;
  test.p = ChiSquareUpperTail(chisq, static_cast<double>(test.df));
  return test;
}

}  // namespace kvo::validation
