// The Aalen-Johansen risk of the event at a horizon when deaths from other causes compete:
// the cumulative incidence, with the infinitesimal-jackknife variance and the interval of
// survfit for a multi-state (factor) status.
#pragma once

#include <cstddef>
#include <span>

#include "validation/kaplan_meier.h"

namespace kvo::validation {

// `cause` is 0 (censored), 1 (the event) or 2 (death from another cause), time and cause cut
// at the horizon. The risk is that of cause 1 by the horizon; events counts cause 1.
KaplanMeierRisk AalenJohansenAt(std::span<const double> time, std::span<const double> cause,
                                std::span<const std::size_t> rows, double horizon);

}  // namespace kvo::validation
