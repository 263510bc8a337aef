// The batch tool's per-row path against a bare loop over the core, on the same synthetic rows:
// what reading, reporting and writing a row costs beyond the report's own arithmetic.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "batch/csv_records.h"
#include "batch/pipeline.h"
#include "model/report_values.h"

namespace {

using namespace kvo;
using namespace kvo::batch;

constexpr std::size_t kRows = 4096;  // one chunk of the tool

std::vector<RiskInputs> Cohort() {
  std::mt19937_64 random(1);
  auto draw = [&](int low, int high) {
    return static_cast<std::int16_t>(std::uniform_int_distribution<int>(low, high)(random));
  };
  std::vector<RiskInputs> rows;
  for (std::size_t i = 0; i < kRows; ++i) {
    rows.push_back({draw(30, 74), draw(1, 2), draw(150, 320), draw(25, 90), draw(0, 1),
                    draw(95, 190), draw(0, 1), draw(0, 1)});
  }
  return rows;
}

std::vector<std::string> CohortRecords() {
  std::vector<std::string> records;
  for (const RiskInputs& r : Cohort()) {
    std::string record;
    for (const int v : {r.age, r.sexCode, r.totalChol, r.hdl, r.smoking, r.sbp, r.diabetes, r.lvh})
      record += std::to_string(v) + ',';
    record.pop_back();
    records.push_back(record);
  }
  return records;
}

RowRules Rules(bool texts) {
  RowRules rules;
  rules.layout.columnCount = kInputFieldCount;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) rules.layout.sources[i].column = i;
  rules.format.texts = texts;
  return rules;
}

// The core alone: the report's numbers for each row, nothing read and nothing written.
void BM_BareCoreLoop(benchmark::State& state) {
  const std::vector<RiskInputs> cohort = Cohort();
  for (auto _ : state) {
    for (const RiskInputs& row : cohort) benchmark::DoNotOptimize(CalcReportValues(row));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_BareCoreLoop);

// What a worker does with a chunk: split, read the cells, report, write the output rows.
void RowPath(benchmark::State& state, bool texts) {
  const std::vector<std::string> owned = CohortRecords();
  const std::vector<std::string_view> records(owned.begin(), owned.end());
  const RowRules rules = Rules(texts);
  std::string out;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(ReportRecords(records, 1, rules, out));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
void BM_RowPathNumbers(benchmark::State& state) {
  RowPath(state, false);
}
void BM_RowPathWithTexts(benchmark::State& state) {
  RowPath(state, true);
}
BENCHMARK(BM_RowPathNumbers);
BENCHMARK(BM_RowPathWithTexts);

// Finding where records end, as the reader thread does.
void BM_FindRecordEnds(benchmark::State& state) {
  std::string text;
  for (const std::string& record : CohortRecords()) text += record + '\n';
  for (auto _ : state) {
    std::string_view rest = text;
    while (!rest.empty()) rest.remove_prefix(FindRecordEnd(rest, ',') + 1);
    benchmark::DoNotOptimize(rest);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_FindRecordEnds);

}  // namespace

BENCHMARK_MAIN();
