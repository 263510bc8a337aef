// How well predicted risks at a horizon agree with what happened in a cohort: observed risk by
// Kaplan-Meier, observed over expected, calibration by group and by slope, and discrimination.
// With each person's mu and sigma, the measures that need the whole predicted curve too: the
// Poisson group test, calibration in the large and the Poisson slope.
// The conventions are those of R's survival package (survfit, coxph, concordance), so that a
// researcher gets the same numbers there. Each estimator has its own file; this one reads the
// cohort and calls them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "validation/aalen_johansen.h"
#include "validation/brier_auc.h"
#include "validation/chi_square.h"
#include "validation/cox_slope.h"
#include "validation/harrell_c.h"
#include "validation/kaplan_meier.h"
#include "validation/nam_dagostino.h"
#include "validation/poisson_calibration.h"
#include "validation/quantile_groups.h"
#include "validation/royston_d.h"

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
  kEventNotBinary,  // an event other than 0, 1 or 2 (death from another cause), or missing
  kTimeMissing,     // a follow-up time that is missing
  kTimeNegative,    // a follow-up time below 0
  kHorizonNotPositive,
  kGroupsTooFew,           // fewer than one group asked for
  kGroupEmpty,             // a group without people (more groups than people, or an unused label)
  kNoPeople,               // no row with a risk
  kEventAtTimeZero,        // with mu and sigma: an event at follow-up 0, which has no hazard
  kHorizonBeyondFollowUp,  // nobody at risk at the horizon, and no extension asked for
  kParametersMissing,      // mu or sigma missing or not usable where the risk is given
};

// The fault's name that R and Python word in their own messages: "" for none,
// "risk_out_of_range", "event_not_binary", ...
const char* FaultName(Fault fault);

// The cohort. The spans hold one value per person; mu and sigma are empty for risks from
// another model, whose measures that need the whole curve are then NaN.
struct Input {
  std::span<const double> risk{}, event{}, time{};
  std::span<const double> mu{}, sigma{};
  double horizon = 0;
  // A horizon beyond every follow-up is refused unless extended, as survfit refuses it: the
  // Kaplan-Meier risk would be the one at the last follow-up.
  bool extend = false;
};

struct Result {
  Fault fault = Fault::kNone;
  std::size_t faultRow = 0;        // 0-based row of the input, for the row faults
  std::size_t droppedRisk = 0;     // rows without a risk, left out
  std::size_t atRisk = 0;          // followed up to the horizon or beyond
  std::size_t censoredBefore = 0;  // censored before the horizon
  KaplanMeierRisk overall;         // Kaplan-Meier, or Aalen-Johansen with competing deaths
  double expected = 0;             // the mean predicted risk
  double oe = 0, oeLower = 0, oeUpper = 0;
  double c = 0, cLower = 0, cUpper = 0, cSe = 0;
  ScoresAtHorizon scores;  // the Brier score, IPA and AUC(h)
  // Nam-D'Agostino over Kaplan-Meier risks, and the Poisson group test (NaN without the curve).
  GroupTest dn, gof;
  double intercept = 0;  // ln(O/E)
  // Calibration in the large and the Poisson slope (NaN without the curve).
  PoissonCalibration poisson;
  // The Cox coefficient of x = ln H(h) (ln(-ln(1 - risk)) without the curve), which has no
  // exact null value under this model; risks of exactly 0 or 1 left out of it, counted.
  double coxSlope = 0, coxSlopeSe = 0;
  std::size_t coxSlopeLeftOut = 0;
  // Royston's D and R^2_D over the same rows and x as the Cox slope.
  RoystonD royston;
  bool hasCurve = false;
  // Some died of another cause (event 2): the observed risks are Aalen-Johansen's, the Poisson
  // measures and the slopes treat those deaths as censoring (the net hazard).
  bool competing = false;
  std::vector<GroupRow> groups;
};

// Validation with `groups` quantile groups of risk. Rows whose risk is NaN are left out.
Result Validate(const Input& input, std::size_t groups);

// Validation with the caller's groups: groupOf[i] in 0 .. groupCount - 1, in the groups' order.
Result ValidateByGroup(const Input& input, std::span<const std::size_t> groupOf,
                       std::size_t groupCount);

}  // namespace kvo::validation
