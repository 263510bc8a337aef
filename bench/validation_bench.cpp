// The validation statistics on cohorts of growing size: Harrell's C and the whole validation
// should grow as n log n, so that a national registry takes seconds, not hours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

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
    benchmark::DoNotOptimize(kvo::validation::Validate(c.risk, c.event, c.time, 10, 10));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Validate)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
