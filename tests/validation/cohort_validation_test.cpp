#include "validation/cohort_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/validation/simulated_cohort.h"

namespace kvo::validation {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Six people worked by hand, horizon 10. The last one's event at 12 lies beyond the horizon and
// counts as follow-up to 10 without an event; person 2 is censored at the time of person 3's
// event, and persons 4 and 5 share a risk.
// The cohort at a horizon, without the equation's curve.
Input Cohort(const std::vector<double>& risk, const std::vector<double>& event,
             const std::vector<double>& time, double horizon = 10) {
  return {.risk = risk, .event = event, .time = time, .horizon = horizon};
}

struct SixPeople {
  std::vector<double> risk{0.30, 0.20, 0.25, 0.10, 0.10, 0.15};
  std::vector<double> time{2, 5, 5, 7, 9, 12};
  std::vector<double> event{1, 0, 1, 1, 0, 1};
};

TEST(KaplanMeierAt, GivesTheHandWorkedRiskOfSixPeople) {
  // S = 5/6 * 4/5 * 2/3 = 4/9 after the events at 2, 5 and 7; Greenwood's sum
  // 1/(6*5) + 1/(5*4) + 1/(3*2) = 1/4, so the error of ln S is 1/2 and that of S is 2/9.
  const SixPeople six;
  const std::vector<std::size_t> rows{0, 1, 2, 3, 4, 5};
  const KaplanMeierRisk km = KaplanMeierAt(six.time, six.event, rows, 10);
  EXPECT_DOUBLE_EQ(km.risk, 5.0 / 9);
  EXPECT_DOUBLE_EQ(km.se, 2.0 / 9);
  EXPECT_EQ(km.events, 3u);
  EXPECT_EQ(km.n, 6u);
  // The upper limit of S, 4/9 * exp(1.96 / 2), is above 1 and capped, so the risk's is 0.
  EXPECT_DOUBLE_EQ(km.lower, 0);
  EXPECT_DOUBLE_EQ(km.upper, 1 - 4.0 / 9 * std::exp(-kZ95 / 2));
}

TEST(KaplanMeierAt, CountsAnEventAtTheHorizonAndNoneAfterIt) {
  const SixPeople six;
  const std::vector<std::size_t> rows{0, 1, 2, 3, 4, 5};
  EXPECT_EQ(KaplanMeierAt(six.time, six.event, rows, 6.9).events, 2u);
  EXPECT_EQ(KaplanMeierAt(six.time, six.event, rows, 7).events, 3u);
  // At 12 the last one at risk has the event: S is 0, the risk 1 with a closed interval.
  const KaplanMeierRisk all = KaplanMeierAt(six.time, six.event, rows, 12);
  EXPECT_EQ(all.risk, 1);
  EXPECT_EQ(all.lower, 1);
  EXPECT_EQ(all.upper, 1);
}

struct CompetingCase {
  const char* name;
  std::vector<double> time, cause;
  double horizon, risk, se;
};

TEST(AalenJohansenAt, GivesSurvfitsRiskAndErrorWithAFactorStatus) {
  // summary(survfit(Surv(time, factor(cause, 0:2)) ~ 1), times = horizon) in R 4.2. In the
  // first, S = 3/4 after the event at 1 and 1/2 after the other death at 2, so the event at 3
  // adds 1/2 * 1/2: 1/2, where Kaplan-Meier (other deaths censored) would give 5/8.
  const CompetingCase cases[] = {
      {"four people", {1, 2, 3, 4}, {1, 2, 1, 0}, 4, 0.5, 0.25},
      {"ties of both causes",
       {1, 2, 2, 3, 4, 5, 5, 6},
       {1, 2, 1, 1, 0, 2, 1, 0},
       5.5,
       0.54166666666666663,
       0.18884548112343258},
  };
  for (const CompetingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::size_t> rows(c.time.size());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    const KaplanMeierRisk aj = AalenJohansenAt(c.time, c.cause, rows, c.horizon);
    EXPECT_NEAR(aj.risk, c.risk, 1e-15);
    EXPECT_NEAR(aj.se, c.se, 1e-15);
  }
  const std::vector<double> time{1, 2, 3, 4}, cause{1, 2, 1, 0};
  const KaplanMeierRisk aj = AalenJohansenAt(time, cause, std::vector<std::size_t>{0, 1, 2, 3}, 4);
  EXPECT_NEAR(aj.lower, 0.18765892870658832, 1e-15);
  EXPECT_EQ(aj.upper, 1);
}

TEST(HarrellC, GivesTheHandWorkedConcordanceOfSixPeople) {
  // Comparable pairs (earlier event first): person 1 with the five others, all of lower risk;
  // person 3 with 2 (censored at the same time), 4, 5 and 6, all lower; person 4 with 5 (a tie
  // of risk) and 6 (higher risk: discordant). 9 concordant, 1 discordant, 1 tied: 9.5 / 11.
  const SixPeople six;
  std::vector<double> time = six.time, event = six.event;
  time[5] = 10;  // follow-up cut at the horizon
  event[5] = 0;
  EXPECT_DOUBLE_EQ(HarrellC(six.risk, time, event).c, 9.5 / 11);
}

TEST(HarrellC, IsOneHalfForEqualRisksAndOneForAPerfectOrder) {
  const std::vector<double> time{1, 2, 3, 4}, event{1, 1, 0, 1};
  EXPECT_DOUBLE_EQ(HarrellC(std::vector<double>{0.2, 0.2, 0.2, 0.2}, time, event).c, 0.5);
  EXPECT_DOUBLE_EQ(HarrellC(std::vector<double>{0.4, 0.3, 0.2, 0.1}, time, event).c, 1);
  EXPECT_DOUBLE_EQ(HarrellC(std::vector<double>{0.1, 0.2, 0.3, 0.4}, time, event).c, 0);
}

TEST(NormalQuantile, AgreesWithRsQnorm) {
  // qnorm(p) in R 4.2, in each of the algorithm's three ranges.
  const double cases[][2] = {{1e-10, -6.3613409024040557}, {0.01, -2.3263478740408408},
                             {0.3, -0.52440051270804067},  {0.5, 0},
                             {0.975, 1.9599639845400536},  {1 - 1e-12, 7.0344869100478356}};
  for (const auto& c : cases) EXPECT_NEAR(NormalQuantile(c[0]), c[1], 1e-15 * (1 + std::abs(c[1])));
}

struct TailCase {
  double chisq, df, tail;
};

TEST(ChiSquareUpperTail, AgreesWithRsPchisq) {
  // pchisq(chisq, df, lower.tail = FALSE) in R 4.2.
  const TailCase cases[] = {
      {3.841458820694124, 1, 0.05},
      {10, 9, 0.3504852123233},
      {0.5, 2, 0.7788007830714049},
      {30, 8, 0.000211378503466762},
      {0, 3, 1},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chisq << " on " << c.df);
    EXPECT_NEAR(ChiSquareUpperTail(c.chisq, c.df), c.tail, 1e-12);
  }
}

TEST(QuantileGroups, OrdersByRiskWithTiesInInputOrderAndSizesDifferingByOne) {
  EXPECT_EQ(QuantileGroups(std::vector<double>{0.2, 0.1, 0.2, 0.1, 0.3}, 2),
            (std::vector<std::size_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(QuantileGroups(std::vector<double>{0.5, 0.5, 0.5, 0.5}, 2),
            (std::vector<std::size_t>{0, 0, 1, 1}));
  const std::vector<std::size_t> groups = QuantileGroups(std::vector<double>(23, 0.1), 10);
  std::vector<std::size_t> sizes(10, 0);
  for (std::size_t g : groups) ++sizes[g];
  for (std::size_t size : sizes) EXPECT_TRUE(size == 2 || size == 3) << size;
}

struct FaultCase {
  const char* name;
  std::vector<double> risk, event, time;
  double horizon;
  std::size_t groups;
  Fault fault;
  std::size_t row;
};

TEST(Validate, NamesTheFirstBadRow) {
  const std::vector<double> ok{0.1, 0.2, 0.3}, events{0, 1, 0}, times{5, 6, 7};
  const FaultCase cases[] = {
      {"risk above 1", {0.1, 1.2, 0.3}, events, times, 10, 1, Fault::kRiskOutOfRange, 1},
      {"negative risk", {-0.1, 0.2, 0.3}, events, times, 10, 1, Fault::kRiskOutOfRange, 0},
      {"event 3", ok, {0, 1, 3}, times, 10, 1, Fault::kEventNotBinary, 2},
      {"missing event", ok, {kNaN, 1, 0}, times, 10, 1, Fault::kEventNotBinary, 0},
      {"missing time", ok, events, {5, kNaN, 7}, 10, 1, Fault::kTimeMissing, 1},
      {"negative time", ok, events, {5, 6, -1}, 10, 1, Fault::kTimeNegative, 2},
      {"horizon 0", ok, events, times, 0, 1, Fault::kHorizonNotPositive, 0},
      {"no groups", ok, events, times, 7, 0, Fault::kGroupsTooFew, 0},
      {"more groups than people", ok, events, times, 7, 4, Fault::kGroupEmpty, 0},
      {"horizon beyond follow-up", ok, events, times, 10, 1, Fault::kHorizonBeyondFollowUp, 0},
      {"no risk at all", {kNaN, kNaN, kNaN}, events, times, 10, 1, Fault::kNoPeople, 0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = Validate(
        {.risk = c.risk, .event = c.event, .time = c.time, .horizon = c.horizon}, c.groups);
    EXPECT_EQ(result.fault, c.fault);
    EXPECT_EQ(result.faultRow, c.row);
  }
}

TEST(Validate, LeavesOutRowsWithoutARiskWhateverTheirFollowUp) {
  const SixPeople six;
  std::vector<double> risk = six.risk, event = six.event, time = six.time;
  risk.push_back(kNaN);
  event.push_back(1);
  time.push_back(kNaN);
  const Result result = Validate(Cohort(risk, event, time), 1);
  EXPECT_EQ(result.fault, Fault::kNone);
  EXPECT_EQ(result.droppedRisk, 1u);
  EXPECT_DOUBLE_EQ(result.overall.risk, 5.0 / 9);
}

TEST(Validate, GivesObservedOverExpectedWithGreenwoodsInterval) {
  const SixPeople six;
  const Result result = Validate(Cohort(six.risk, six.event, six.time), 1);
  const double expected = (0.30 + 0.20 + 0.25 + 0.10 + 0.10 + 0.15) / 6;
  EXPECT_DOUBLE_EQ(result.oe, (5.0 / 9) / expected);
  EXPECT_DOUBLE_EQ(result.intercept, std::log(result.oe));
  const double seLog = (2.0 / 9) / (5.0 / 9);
  EXPECT_NEAR(result.oeLower, result.oe * std::exp(-kZ95 * seLog), 1e-14);
  EXPECT_NEAR(result.oeUpper, result.oe * std::exp(kZ95 * seLog), 1e-14);
  EXPECT_DOUBLE_EQ(result.c, 9.5 / 11);
  ASSERT_EQ(result.groups.size(), 1u);
  EXPECT_EQ(result.groups[0].events, 3u);
  // One group on one degree of freedom: the equation estimates nothing from the cohort.
  EXPECT_EQ(result.dn.df, 1u);
  EXPECT_NEAR(result.dn.chisq, std::pow((5.0 / 9 - expected) / (2.0 / 9), 2), 1e-14);
  // Without each person's curve, the measures that need it are NaN.
  EXPECT_TRUE(std::isnan(result.gof.p));
  EXPECT_TRUE(std::isnan(result.poisson.slope));
  EXPECT_TRUE(std::isnan(result.poisson.citl));
}

TEST(Validate, WithoutEventsGivesNoObservedRiskAndAnIntervalFromZero) {
  const std::vector<double> risk{0.1, 0.2, 0.3, 0.4}, event{0, 0, 0, 0}, time{1, 2, 3, 4};
  const Result result = Validate(Cohort(risk, event, time, 4), 2);
  EXPECT_EQ(result.fault, Fault::kNone);
  EXPECT_EQ(result.oe, 0);
  EXPECT_EQ(result.oeLower, 0);
  EXPECT_GT(result.oeUpper, 0);
  EXPECT_EQ(result.groups[0].observed, 0);
  EXPECT_EQ(result.groups[0].upperObserved, 0);
}

TEST(Validate, TakesTheCallersGroupsInTheirOrder) {
  const SixPeople six;
  const std::vector<std::size_t> groupOf{1, 0, 1, 0, 0, 1};
  const Result result = ValidateByGroup(Cohort(six.risk, six.event, six.time), groupOf, 2);
  ASSERT_EQ(result.fault, Fault::kNone);
  ASSERT_EQ(result.groups.size(), 2u);
  EXPECT_EQ(result.groups[0].n, 3u);
  EXPECT_DOUBLE_EQ(result.groups[0].expected, (0.20 + 0.10 + 0.10) / 3);
  EXPECT_EQ(result.groups[1].events, 2u);  // the event at 12 lies beyond the horizon
  const std::vector<std::size_t> unused{0, 0, 0, 2, 2, 2};
  EXPECT_EQ(ValidateByGroup(Cohort(six.risk, six.event, six.time), unused, 3).fault,
            Fault::kGroupEmpty);
}

TEST(Validate, MergesAGroupWithFewEventsIntoTheNeighbourWithFewer) {
  // Three groups of ten with 6, 2 and 7 events: the middle one joins the first (6 < 7), which
  // leaves two groups and one degree of freedom.
  std::vector<double> risk, event, time;
  std::vector<std::size_t> groupOf;
  const std::size_t eventsOf[] = {6, 2, 7};
  for (std::size_t g = 0; g < 3; ++g) {
    for (std::size_t k = 0; k < 10; ++k) {
      risk.push_back(0.2 + 0.1 * static_cast<double>(g) + 0.01 * static_cast<double>(k));
      event.push_back(k < eventsOf[g] ? 1 : 0);
      time.push_back(1 + static_cast<double>(k));
      groupOf.push_back(g);
    }
  }
  const Result result = ValidateByGroup(Cohort(risk, event, time), groupOf, 3);
  ASSERT_EQ(result.fault, Fault::kNone);
  EXPECT_EQ(result.groups.size(), 3u);  // the table keeps every group
  EXPECT_EQ(result.dn.df, 2u);
  double chisq = 0;
  for (const std::vector<std::size_t>& rows :
       {std::vector<std::size_t>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        std::vector<std::size_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}}) {
    const KaplanMeierRisk km = KaplanMeierAt(time, event, rows, 10);
    double mean = 0;
    for (std::size_t i : rows) mean += risk[i] / static_cast<double>(rows.size());
    chisq += (km.risk - mean) * (km.risk - mean) / (km.se * km.se);
  }
  EXPECT_NEAR(result.dn.chisq, chisq, 1e-12 * chisq);
  EXPECT_NEAR(result.dn.p, ChiSquareUpperTail(chisq, 2), 1e-15);
}

TEST(Validate, WithTheCurveNamesMissingParametersAndAnEventAtTimeZero) {
  const std::vector<double> risk{0.1, 0.2, 0.3}, event{0, 1, 0}, time{5, 6, 12};
  const std::vector<double> mu{5, 5, 5}, sigma{0.5, kNaN, 0.5};
  const Result result = Validate(
      {.risk = risk, .event = event, .time = time, .mu = mu, .sigma = sigma, .horizon = 10}, 1);
  EXPECT_EQ(result.fault, Fault::kParametersMissing);
  EXPECT_EQ(result.faultRow, 1u);
  // Without the curve an event at time 0 is the Kaplan-Meier risk's first step; with it, the
  // event has no hazard to be expected from.
  const std::vector<double> atZero{5, 0, 12}, sigmas{0.5, 0.5, 0.5};
  EXPECT_EQ(Validate(Cohort(risk, event, atZero), 1).fault, Fault::kNone);
  const Result withCurve = Validate(
      {.risk = risk, .event = event, .time = atZero, .mu = mu, .sigma = sigmas, .horizon = 10}, 1);
  EXPECT_EQ(withCurve.fault, Fault::kEventAtTimeZero);
  EXPECT_EQ(withCurve.faultRow, 1u);
}

TEST(Validate, RefusesAHorizonBeyondEveryFollowUpUnlessExtended) {
  const std::vector<double> risk{0.1, 0.2, 0.3}, event{0, 1, 0}, time{5, 6, 8};
  Input input = Cohort(risk, event, time, 8);
  const Result atLast = Validate(input, 1);
  EXPECT_EQ(atLast.fault, Fault::kNone);
  EXPECT_EQ(atLast.atRisk, 1u);
  EXPECT_EQ(atLast.censoredBefore, 1u);
  input.horizon = 10;
  EXPECT_EQ(Validate(input, 1).fault, Fault::kHorizonBeyondFollowUp);
  input.extend = true;
  const Result extended = Validate(input, 1);
  EXPECT_EQ(extended.fault, Fault::kNone);
  EXPECT_EQ(extended.atRisk, 0u);
  EXPECT_EQ(extended.overall.risk, atLast.overall.risk);
}

TEST(Validate, GivesANaNPValueForAGroupWhoseRiskReachesOne) {
  // The second group's Kaplan-Meier risk reaches 1: Greenwood's variance is NaN there.
  std::vector<double> risk, event, time;
  std::vector<std::size_t> groupOf;
  for (std::size_t k = 0; k < 12; ++k) {
    const bool second = k >= 6;
    risk.push_back(second ? 0.5 : 0.1);
    event.push_back(second || k < 5 ? 1 : 0);
    time.push_back(1 + static_cast<double>(k));
    groupOf.push_back(second ? 1 : 0);
  }
  const Result result = ValidateByGroup(Cohort(risk, event, time, 12), groupOf, 2);
  ASSERT_EQ(result.fault, Fault::kNone);
  EXPECT_TRUE(std::isnan(result.dn.chisq));
  EXPECT_TRUE(std::isnan(result.dn.p));
  EXPECT_EQ(result.dn.nanGroup, 1u);
  EXPECT_TRUE(std::isnan(ChiSquareUpperTail(kNaN, 3)));
}

TEST(Validate, LeavesRisksOfZeroAndOneOutOfTheCoxSlopeOnly) {
  const SixPeople six;
  std::vector<double> risk = six.risk;
  risk[0] = 1;
  risk[3] = 0;
  const Result result = Validate(Cohort(risk, six.event, six.time), 1);
  EXPECT_EQ(result.coxSlopeLeftOut, 2u);
  EXPECT_TRUE(std::isfinite(result.coxSlope));
  EXPECT_TRUE(std::isfinite(result.c));
}

TEST(PoissonCalibration, GivesCalibrationInTheLargeAndTheGroupTestByHand) {
  // Four people whose cumulative hazards up to their follow-up are 0.5, 1, 2 and 0.5 (the
  // last one followed up for 0, left out): 2 events against 3.5 expected.
  const double lnB = LnBase();
  const std::vector<double> event{1, 0, 1, 0}, x{0.1, 0.2, 0.3, 0.4};
  const std::vector<double> logExpected{std::log(0.5), std::log(1.0), std::log(2.0),
                                        -std::numeric_limits<double>::infinity()};
  const PoissonCalibration fit = FitPoissonCalibration(event, x, logExpected);
  EXPECT_DOUBLE_EQ(fit.citl, std::log(2 / 3.5));
  EXPECT_DOUBLE_EQ(fit.citlSe, 1 / std::sqrt(2.0));
  EXPECT_TRUE(std::isfinite(fit.slope));
  EXPECT_NEAR(LogCumulativeHazard(2, 0.5, 10), lnB * (std::log(10.0) - 2) / 0.5, 1e-15);
  // Groups of expected 1.5 and 2 merge into one: (2 - 3.5)^2 / 3.5 on 1 df.
  const std::vector<double> expected{0.5, 1, 2, 0};
  const GroupTest test = PoissonGroupTest(event, expected, {{0, 1}, {2, 3}});
  EXPECT_EQ(test.df, 1u);
  EXPECT_DOUBLE_EQ(test.chisq, 1.5 * 1.5 / 3.5);
  EXPECT_DOUBLE_EQ(test.p, ChiSquareUpperTail(1.5 * 1.5 / 3.5, 1));
}

TEST(GroupMerging, JoinsTheSmallestGroupToTheNeighbourWithLessAndKeepsTheFirstLabel) {
  const std::vector<double> count{3, 3, 1, 9, 2, 4};
  const MergedGroups merged = MergeSmallGroups({{0, 1}, {2}, {3}, {4, 5}}, count);
  // Group 1 (1) joins group 0 (6) rather than group 2 (9); then all hold 5 or more.
  ASSERT_EQ(merged.members.size(), 3u);
  EXPECT_EQ(merged.first, (std::vector<std::size_t>{0, 2, 3}));
  EXPECT_EQ(merged.members[0], (std::vector<std::size_t>{0, 1, 2}));
}

TEST(Validate, FindsACohortDrawnFromTheEquationCalibrated) {
  // Fixed seeds: with 4000 people the interval of O/E misses 1 by chance in 1 seed of 20.
  for (std::uint64_t seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    const Simulated cohort = SimulateCohort(seed, 1, 4000);
    const Result result = Validate(cohort.At(10), 10);
    ASSERT_EQ(result.fault, Fault::kNone);
    EXPECT_LT(result.oeLower, 1);
    EXPECT_GT(result.oeUpper, 1);
    EXPECT_GT(result.gof.p, 0.01);
    // The Poisson slope and calibration in the large have exact nulls, 1 and 0.
    EXPECT_NEAR(result.poisson.slope, 1, 3 * result.poisson.slopeSe);
    EXPECT_NEAR(result.poisson.citl, 0, 3 * result.poisson.citlSe);
    EXPECT_GT(result.c, 0.6);
  }
}

TEST(Validate, FindsHalvedHazardsOverpredicted) {
  const Simulated cohort = SimulateCohort(1, 0.5, 4000);
  const Result result = Validate(cohort.At(10), 10);
  EXPECT_LT(result.oeUpper, 0.75);
  EXPECT_LT(result.gof.p, 0.01);
  EXPECT_LT(result.dn.p, 0.01);
  EXPECT_LT(result.intercept, -0.3);
  EXPECT_NEAR(result.poisson.citl, std::log(0.5), 3 * result.poisson.citlSe);
}

// The size of the Poisson group test: cohorts in which the equation is exactly right, drawn
// with many seeds, are rejected at 5 % in close to 5 % of them. The band is the binomial
// 99.9 % band around 5 %; the benchmark runs the longer count and prints the rates.
TEST(Validate, PoissonGroupTestHoldsItsSizeOnCalibratedCohorts) {
  constexpr std::size_t kCohorts = 400;
  for (double horizon : {10.0, 4.0}) {
    std::size_t rejected = 0;
    for (std::size_t seed = 0; seed < kCohorts; ++seed) {
      const Simulated cohort = SimulateCohort(1000 + seed, 1, 1500, horizon);
      const Result result = Validate(cohort.At(horizon), 10);
      rejected += result.gof.p < 0.05 ? 1 : 0;
    }
    const double rate = static_cast<double>(rejected) / kCohorts;
    const double band = 3.29 * std::sqrt(0.05 * 0.95 / kCohorts);
    RecordProperty(horizon == 10 ? "size_at_10_years" : "size_at_4_years", std::to_string(rate));
    EXPECT_NEAR(rate, 0.05, band) << "at " << horizon << " years";
  }
}

}  // namespace
}  // namespace kvo::validation
