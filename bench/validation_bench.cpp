// The validation statistics on cohorts of growing size: Harrell's C and the whole validation
// should grow as n log n, so that a national registry takes seconds, not hours. And the size of
// the group tests: the share of cohorts drawn from the equation itself that each test rejects
// at 5 %, printed as counters (a test that holds its size shows about 0.05).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/validation/simulated_cohort.h"
#include "validation/cohort_validation.h"

namespace {

struct Cohort {
  std::vector<double> risk, event, time;
};

Cohort MakeCohort(std::size_t n) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Cohort c;
  for (std::size_t i = 0; i < n; ++i) {
    const double risk = 0.01 + 0.5 * uniform(random);
    const double eventTime = -std::log(uniform(random)) * 10 / -std::log1p(-risk);
    const double censorTime = 15 * uniform(random);
    c.risk.push_back(std::round(risk * 1000) / 1000);  // ties, as in real scores
    c.event.push_back(eventTime <= censorTime ? 1 : 0);
    c.time.push_back(std::round(std::min(eventTime, censorTime) * 365) / 365);
  }
  return c;
}

void BM_HarrellC(benchmark::State& state) {
  const Cohort c = MakeCohort(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kvo::validation::HarrellC(c.risk, c.time, c.event));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HarrellC)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oNLogN);

void BM_Validate(benchmark::State& state) {
  const Cohort c = MakeCohort(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(kvo::validation::Validate(
        {.risk = c.risk, .event = c.event, .time = c.time, .horizon = 10}, 10));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Validate)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oNLogN);

// The validation with each person's curve (the Poisson measures too), on cohorts drawn from the
// equation.
void BM_ValidateWithCurve(benchmark::State& state) {
  const auto c = kvo::validation::SimulateCohort(42, 1, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kvo::validation::Validate(c.At(10), 10));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ValidateWithCurve)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Rejection rates at 5 % over 2000 calibrated cohorts of 1500 people at horizon h (years).
void BM_GroupTestSize(benchmark::State& state) {
  const double horizon = static_cast<double>(state.range(0));
  constexpr std::size_t kCohorts = 2000;
  double poisson = 0, namDAgostino = 0;
  for (auto _ : state) {
    poisson = namDAgostino = 0;
    for (std::size_t seed = 0; seed < kCohorts; ++seed) {
      const auto cohort = kvo::validation::SimulateCohort(100000 + seed, 1, 1500, horizon);
      const auto result = kvo::validation::Validate(cohort.At(horizon), 10);
      poisson += result.gof.p < 0.05 ? 1 : 0;
      namDAgostino += result.dn.p < 0.05 ? 1 : 0;
    }
  }
  state.counters["poisson_size"] = poisson / kCohorts;
  state.counters["nam_dagostino_size"] = namDAgostino / kCohorts;
}
BENCHMARK(BM_GroupTestSize)->Arg(4)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
