#include "validation/cohort_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "model/risk_model.h"

namespace kvo::validation {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Six people worked by hand, horizon 10. The last one's event at 12 lies beyond the horizon and
// counts as follow-up to 10 without an event; person 2 is censored at the time of person 3's
// event, and persons 4 and 5 share a risk.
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
      {"event 2", ok, {0, 1, 2}, times, 10, 1, Fault::kEventNotBinary, 2},
      {"missing event", ok, {kNaN, 1, 0}, times, 10, 1, Fault::kEventNotBinary, 0},
      {"missing time", ok, events, {5, kNaN, 7}, 10, 1, Fault::kTimeMissing, 1},
      {"negative time", ok, events, {5, 6, -1}, 10, 1, Fault::kTimeNegative, 2},
      {"horizon 0", ok, events, times, 0, 1, Fault::kHorizonNotPositive, 0},
      {"no groups", ok, events, times, 10, 0, Fault::kGroupsTooFew, 0},
      {"more groups than people", ok, events, times, 10, 4, Fault::kGroupEmpty, 0},
      {"no risk at all", {kNaN, kNaN, kNaN}, events, times, 10, 1, Fault::kNoPeople, 0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = Validate(c.risk, c.event, c.time, c.horizon, c.groups);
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
  const Result result = Validate(risk, event, time, 10, 1);
  EXPECT_EQ(result.fault, Fault::kNone);
  EXPECT_EQ(result.droppedRisk, 1u);
  EXPECT_DOUBLE_EQ(result.overall.risk, 5.0 / 9);
}

TEST(Validate, GivesObservedOverExpectedWithGreenwoodsInterval) {
  const SixPeople six;
  const Result result = Validate(six.risk, six.event, six.time, 10, 1);
  const double expected = (0.30 + 0.20 + 0.25 + 0.10 + 0.10 + 0.15) / 6;
  EXPECT_DOUBLE_EQ(result.oe, (5.0 / 9) / expected);
  EXPECT_DOUBLE_EQ(result.intercept, std::log(result.oe));
  const double seLog = (2.0 / 9) / (5.0 / 9);
  EXPECT_NEAR(result.oeLower, result.oe * std::exp(-kZ95 * seLog), 1e-14);
  EXPECT_NEAR(result.oeUpper, result.oe * std::exp(kZ95 * seLog), 1e-14);
  EXPECT_DOUBLE_EQ(result.c, 9.5 / 11);
  ASSERT_EQ(result.groups.size(), 1u);
  EXPECT_EQ(result.groups[0].events, 3u);
  // Three events are fewer than a group needs: one group is left, and no chi-square.
  EXPECT_EQ(result.dnDf, 0u);
  EXPECT_TRUE(std::isnan(result.dnChisq));
}

TEST(Validate, WithoutEventsGivesNoObservedRiskAndAnIntervalFromZero) {
  const std::vector<double> risk{0.1, 0.2, 0.3, 0.4}, event{0, 0, 0, 0}, time{1, 2, 3, 4};
  const Result result = Validate(risk, event, time, 10, 2);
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
  const Result result = ValidateByGroup(six.risk, six.event, six.time, 10, groupOf, 2);
  ASSERT_EQ(result.fault, Fault::kNone);
  ASSERT_EQ(result.groups.size(), 2u);
  EXPECT_EQ(result.groups[0].n, 3u);
  EXPECT_DOUBLE_EQ(result.groups[0].expected, (0.20 + 0.10 + 0.10) / 3);
  EXPECT_EQ(result.groups[1].events, 2u);  // the event at 12 lies beyond the horizon
  const std::vector<std::size_t> unused{0, 0, 0, 2, 2, 2};
  EXPECT_EQ(ValidateByGroup(six.risk, six.event, six.time, 10, unused, 3).fault,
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
  const Result result = ValidateByGroup(risk, event, time, 20, groupOf, 3);
  ASSERT_EQ(result.fault, Fault::kNone);
  EXPECT_EQ(result.groups.size(), 3u);  // the table keeps every group
  EXPECT_EQ(result.dnDf, 1u);
  double chisq = 0;
  for (const std::vector<std::size_t>& rows :
       {std::vector<std::size_t>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
        std::vector<std::size_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}}) {
    const KaplanMeierRisk km = KaplanMeierAt(time, event, rows, 20);
    double mean = 0;
    for (std::size_t i : rows) mean += risk[i] / static_cast<double>(rows.size());
    chisq += (km.risk - mean) * (km.risk - mean) / (km.se * km.se);
  }
  EXPECT_NEAR(result.dnChisq, chisq, 1e-12 * chisq);
  EXPECT_NEAR(result.dnP, ChiSquareUpperTail(chisq, 1), 1e-15);
}

// A cohort drawn from the equation itself: each person's event time from their own Weibull
// survival S(t) = exp(-B^((ln t - mu) / sigma)), censored uniformly over 0 to 15 years.
struct Simulated {
  std::vector<double> risk, event, time;
};

Simulated SimulateCohort(std::uint64_t seed, double hazardFactor, std::size_t n) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const double lnBase = std::log(static_cast<double>(2.718282f));
  Simulated cohort;
  for (std::size_t i = 0; i < n; ++i) {
    const auto pick = [&](int low, int high) {
      return static_cast<std::int16_t>(low + static_cast<int>(uniform(random) * (high - low + 1)));
    };
    const RiskInputs person{pick(35, 74),
                            pick(1, 2),
                            pick(160, 300),
                            pick(30, 80),
                            pick(0, 1),
                            pick(100, 180),
                            uniform(random) < 0.1 ? std::int16_t{1} : std::int16_t{0},
                            std::int16_t{0}};
    const Weibull w = *WeibullOf(person);
    // Solving S(T) = U; a hazard multiplied by k is S(t)^k, so -ln U is divided by k.
    const double u = std::log(-std::log(uniform(random)) / hazardFactor) / lnBase;
    const double eventTime = std::exp(w.mu + w.sigma * u);
    const double censorTime = 15 * uniform(random);
    const double risk10 =
        1 - std::exp(-std::pow(static_cast<double>(2.718282f), (std::log(10.0) - w.mu) / w.sigma));
    cohort.risk.push_back(risk10);
    cohort.event.push_back(eventTime <= censorTime ? 1 : 0);
    cohort.time.push_back(std::min(eventTime, censorTime));
  }
  return cohort;
}

TEST(Validate, FindsACohortDrawnFromTheEquationCalibrated) {
  // Fixed seeds: with 4000 people the interval of O/E misses 1 by chance in 1 seed of 20.
  for (std::uint64_t seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    const Simulated cohort = SimulateCohort(seed, 1, 4000);
    const Result result = Validate(cohort.risk, cohort.event, cohort.time, 10, 10);
    ASSERT_EQ(result.fault, Fault::kNone);
    EXPECT_LT(result.oeLower, 1);
    EXPECT_GT(result.oeUpper, 1);
    EXPECT_GT(result.dnP, 0.01);
    // Sigma differs from person to person, so a calibrated cohort gives a slope a little
    // above 1.
    EXPECT_NEAR(result.slope, 1.1, 0.2);
    EXPECT_GT(result.c, 0.6);
  }
}

TEST(Validate, FindsHalvedHazardsOverpredicted) {
  const Simulated cohort = SimulateCohort(1, 0.5, 4000);
  const Result result = Validate(cohort.risk, cohort.event, cohort.time, 10, 10);
  EXPECT_LT(result.oeUpper, 0.75);
  EXPECT_LT(result.dnP, 0.01);
  EXPECT_LT(result.intercept, -0.3);
}

}  // namespace
}  // namespace kvo::validation
