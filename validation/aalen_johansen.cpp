#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/aalen_johansen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "validation/rows.h"

namespace kvo::validation {
namespace {

// One time with events: those at risk, the events of each cause, the survival just before.
struct EventTime {
  double time = 0, atRisk = 0, event = 0, other = 0, survivalBefore = 0, incidence = 0;
};

std::vector<EventTime> EventTimes(std::span<const double> time, std::span<const double> cause,
                                  const std::vector<std::size_t>& order, double horizon) {
  std::vector<EventTime> times;
  double survival = 1, incidence = 0;
  std::size_t atRisk = order.size(), first = 0;
  while (first < order.size() && time[order[first]] <= horizon) {
    std::size_t last = first;
    EventTime at{time[order[first]], static_cast<double>(atRisk), 0, 0, survival, 0};
    for (; last < order.size() && time[order[last]] == at.time; ++last) {
      at.event += cause[order[last]] == 1 ? 1 : 0;
      at.other += cause[order[last]] == 2 ? 1 : 0;
    }
    atRisk -= last - first;
    first = last;
    if (at.event + at.other == 0) continue;
    incidence += survival * at.event / at.atRisk;
    survival *= 1 - (at.event + at.other) / at.atRisk;
    at.incidence = incidence;
    times.push_back(at);
  }
  return times;
}

// survfit's log interval for a multi-state probability: on the risk itself, capped at 1.
void SetLogRiskInterval(KaplanMeierRisk& aj) {
  if (aj.risk == 0) {
    aj.lower = aj.upper = 0;
    return;
  }
  aj.lower = aj.risk * std::exp(-kZ95 * aj.se / aj.risk);
  aj.upper = std::min(1.0, aj.risk * std::exp(kZ95 * aj.se / aj.risk));
}

}  // namespace

KaplanMeierRisk AalenJohansenAt(std::span<const double> time, std::span<const double> cause,
                                std::span<const std::size_t> rows, double horizon) {
  const std::vector<std::size_t> order = ByTime(time, rows);
  const std::vector<EventTime> times = EventTimes(time, cause, order, horizon);
  KaplanMeierRisk aj;
  aj.n = order.size();
  const double risk = times.empty() ? 0 : times.back().incidence;
  // Each person's influence on the risk, the derivative by their weight: a part for every
  // event time they are at risk at (a running sum), and one for their own event.
  std::vector<double> atRiskPart(times.size()), eventPart(times.size()), otherPart(times.size());
  double running = 0;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const EventTime& t = times[k];
    const double hazard = t.event / t.atRisk, allHazard = (t.event + t.other) / t.atRisk;
    // Where everyone at risk has an event nothing follows, and the later incidence is 0.
    const double later = allHazard < 1 ? (risk - t.incidence) / ((1 - allHazard) * t.atRisk) : 0;
    running += t.survivalBefore * hazard / t.atRisk - later * allHazard;
    atRiskPart[k] = running;
    eventPart[k] = t.survivalBefore / t.atRisk - later;
    otherPart[k] = -later;
  }
  double variance = 0;
  std::size_t k = 0;
  for (std::size_t i : order) {
    const double t = std::min(time[i], horizon);
    while (k < times.size() && times[k].time < t) ++k;
    // The last event time at or before the person's follow-up.
    const bool atOwnTime = k < times.size() && times[k].time == t;
    const std::size_t last = atOwnTime ? k + 1 : k;
    double influence = last == 0 ? 0 : -atRiskPart[last - 1];
    if (atOwnTime && cause[i] == 1) influence += eventPart[k];
    if (atOwnTime && cause[i] == 2) influence += otherPart[k];
    variance += influence * influence;
    aj.events += cause[i] == 1 && time[i] <= horizon ? 1 : 0;
  }
  aj.risk = risk;
  aj.se = std::sqrt(variance);
  SetLogRiskInterval(aj);
  return aj;
}

}  // namespace kvo::validation
