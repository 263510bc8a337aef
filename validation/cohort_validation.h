// How well predicted risks at a horizon agree with what happened in a cohort: observed risk by
// Kaplan-Meier, observed over expected, calibration by group and by slope, and discrimination.
// The conventions are those of R's survival package (survfit, coxph, concordance), so that a
// researcher gets the same numbers there. Each estimator has its own file; this one reads the
// cohort and calls them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "validation/chi_square.h"
#include "validation/cox_slope.h"
#include "validation/harrell_c.h"
#include "validation/kaplan_meier.h"
#include "validation/nam_dagostino.h"
#include "validation/quantile_groups.h"

namespace kvo::validation {

// Fewer events than this make every figure unreliable: the front ends warn.
inline constexpr std::size_t kFewEvents = 10;

struct GroupRow {
  std::size_t n = 0, events = 0;
  double expected = 0;  // the mean predicted risk
  double observed = 0, lowerObserved = 0, upperObserved = 0;
};

enum class Fault {
  kNone,
  kRiskOutOfRange,  // a risk outside [0, 1]
  kEventNotBinary,  // an event other than 0 or 1, or missing
  kTimeMissing,     // a follow-up time that is missing
  kTimeNegative,    // a follow-up time below 0
  kHorizonNotPositive,
  kGroupsTooFew,  // fewer than one group asked for
  kGroupEmpty,    // a group without people (more groups than people, or an unused label)
  kNoPeople,      // no row with a risk
};

// The fault's name that R and Python word in their own messages: "" for none,
// "risk_out_of_range", "event_not_binary", ...
const char* FaultName(Fault fault);

struct Result {
  Fault fault = Fault::kNone;
  std::size_t faultRow = 0;     // 0-based row of the input, for the row faults
  std::size_t droppedRisk = 0;  // rows without a risk, left out
  KaplanMeierRisk overall;
  double expected = 0;  // the mean predicted risk
  double oe = 0, oeLower = 0, oeUpper = 0;
  double c = 0, cLower = 0, cUpper = 0, cSe = 0;
  double dnChisq = 0, dnP = 0;
  std::size_t dnDf = 0;
  double slope = 0, slopeSe = 0, intercept = 0;
  bool slopeDefined = true;  // false when a risk of 0 or 1 has no ln(-ln(1 - risk))
  std::vector<GroupRow> groups;
};

// Validation with `groups` quantile groups of risk. Rows whose risk is NaN are left out.
Result Validate(std::span<const double> risk, std::span<const double> event,
                std::span<const double> time, double horizon, std::size_t groups);

// Validation with the caller's groups: groupOf[i] in 0 .. groupCount - 1, in the groups' order.
Result ValidateByGroup(std::span<const double> risk, std::span<const double> event,
                       std::span<const double> time, double horizon,
                       std::span<const std::size_t> groupOf, std::size_t groupCount);

}  // namespace kvo::validation
