#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/censoring_weights.h"

#include "validation/rows.h"

namespace kvo::validation {

CensoringWeights CensoringWeightsAt(std::span<const double> time, std::span<const double> cause,
                                    double horizon) {
  const std::vector<std::size_t> order = ByTime(time, AllRows(time.size()));
  CensoringWeights weights;
  weights.beforeOwnTime.resize(time.size());
  double g = 1;
  std::size_t atRisk = order.size();
  ForEachTimeGroup(order, time, false, [&](const std::vector<std::size_t>& group) {
    double events = 0, censored = 0;
    for (std::size_t i : group) {
      weights.beforeOwnTime[i] = g;
      (cause[i] == 0 ? censored : events) += 1;
    }
    const double left = static_cast<double>(atRisk) - events;
    if (censored > 0 && left > 0) g *= 1 - censored / left;
    if (time[group.front()] <= horizon) weights.atHorizon = g;
    atRisk -= group.size();
  });
  return weights;
}

}  // namespace kvo::validation
