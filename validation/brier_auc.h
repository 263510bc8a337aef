// Accuracy and discrimination at the horizon, scored against each person's status there with
// inverse-probability-of-censoring weights, as riskRegression's Score(..., cause = 1) does.
#pragma once

#include <span>

namespace kvo::validation {

struct ScoresAtHorizon {
  // The Brier score, that of the observed (Kaplan-Meier or Aalen-Johansen) risk given to
  // everyone, and IPA = 1 - brier / nullBrier.
  double brier = 0, nullBrier = 0, ipa = 0;
  // The cumulative/dynamic AUC(h): cases had the event by h, controls had not (still
  // followed, or dead of another cause); ties in risk count one half.
  double auc = 0;
};

// time and cause as given (not cut); cause 0 censored, 1 the event, 2 another cause.
// observedRisk is the cohort's observed risk at the horizon.
ScoresAtHorizon ScoreAtHorizon(std::span<const double> risk, std::span<const double> time,
                               std::span<const double> cause, double horizon, double observedRisk);

}  // namespace kvo::validation
