// A whole report against the six equation evaluations it contains, done bare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/report_row.h"
#include "model/risk_model.h"
#include "model/risk_report.h"

namespace {

const std::array<std::string, kvo::kInputFieldCount> kDefaultTexts{"55", "1",   "240", "45",
                                                                   "1",  "130", "0",   "0"};

void BM_CalcRiskReport(benchmark::State& state) {
  for (auto _ : state) {
    auto report = kvo::CalcRiskReport(kDefaultTexts, ",");
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(BM_CalcRiskReport);

void BM_SixBareEquations(benchmark::State& state) {
  kvo::RiskInputs person{55, 1, 240, 45, 1, 130, 0, 0};
  kvo::RiskInputs ideal{55, 1, 180, 50, 0, 110, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(person);
    benchmark::DoNotOptimize(ideal);
    for (const std::int16_t years : {4, 6, 8, 10, 12}) {
      benchmark::DoNotOptimize(kvo::CalcProbCHD(person, years));
    }
    benchmark::DoNotOptimize(kvo::CalcProbCHD(ideal, 10));
  }
}
BENCHMARK(BM_SixBareEquations);

void BM_CalcProbCHD(benchmark::State& state) {
  kvo::RiskInputs person{55, 1, 240, 45, 1, 130, 0, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(person);
    benchmark::DoNotOptimize(kvo::CalcProbCHD(person, 10));
  }
}
BENCHMARK(BM_CalcProbCHD);

// The bindings' path: rows of varied people as columns of doubles, to a status and ten float
// columns. The people are a cohort's: normal cholesterol and pressure around plausible means,
// so that the ideal person's memo meets as many new inputs as in real data. Items per second is
// rows per second on one core.
void BM_ReportRows(benchmark::State& state) {
  constexpr std::size_t kRows = 1 << 16;
  std::mt19937_64 random(7);
  auto normal = [&](double mean, double sd) {
    return std::round(std::normal_distribution<double>(mean, sd)(random));
  };
  auto uniform = [&](int low, int high) {
    return double(std::uniform_int_distribution<int>(low, high)(random));
  };
  std::array<std::vector<double>, kvo::kInputFieldCount> inputs;
  for (std::size_t r = 0; r < kRows; ++r) {
    const double row[] = {uniform(30, 74),     uniform(1, 2),      normal(220, 40),
                          normal(50, 14),      uniform(0, 1),      normal(135, 22),
                          double(r % 10 == 0), double(r % 20 == 0)};
    for (std::size_t i = 0; i < kvo::kInputFieldCount; ++i) inputs[i].push_back(row[i]);
  }
  std::vector<kvo::StatusCode> status(kRows);
  std::array<std::vector<float>, kvo::kRowValueCount> values;
  kvo::RowBlock block;
  block.rows = kRows;
  for (std::size_t i = 0; i < kvo::kInputFieldCount; ++i) block.inputs[i] = inputs[i];
  block.status = status;
  for (std::size_t k = 0; k < kvo::kRowValueCount; ++k) {
    values[k].resize(kRows);
    block.values[k] = values[k];
  }
  for (auto _ : state) {
    kvo::ReportRows(block, kvo::InputRules{});
    benchmark::DoNotOptimize(status.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_ReportRows);

}  // namespace

BENCHMARK_MAIN();
