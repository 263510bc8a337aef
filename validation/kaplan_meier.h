// The Kaplan-Meier risk at a horizon, with Greenwood's variance and survfit's log interval.
#pragma once

#include <cstddef>
#include <span>

namespace kvo::validation {

// The normal quantile of a two-sided 95 % interval, as survival's qnorm(0.975).
inline constexpr double kZ95 = 1.959963984540054;

// The Kaplan-Meier risk 1 - S(horizon) with Greenwood's variance and survfit's log interval.
struct KaplanMeierRisk {
  double risk = 0, se = 0, lower = 0, upper = 0;
  std::size_t n = 0, events = 0;  // people, and events up to the horizon
};

// The Kaplan-Meier risk at `horizon` of the people in `rows` (follow-up beyond it counts as
// survival to it; an event at the horizon counts).
KaplanMeierRisk KaplanMeierAt(std::span<const double> time, std::span<const double> event,
                              std::span<const std::size_t> rows, double horizon);

}  // namespace kvo::validation
