#include "parallel/row_driver.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kvo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr StatusCode kUnwritten = 0xFF;

// A varied cohort as doubles, one vector per input: plausible people, with missing values,
// codes out of range, ages and cholesterol that raise warnings, and rows without a result.
std::array<std::vector<double>, kInputFieldCount> Cohort(std::size_t rows) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> age(20, 90), sex(0, 3), tc(3, 320), hdl(0, 90), yes(0, 1),
      sbp(80, 200), odd(0, 99);
  std::array<std::vector<double>, kInputFieldCount> columns;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::array<double, kInputFieldCount> row = {
        static_cast<double>(age(random)), static_cast<double>(sex(random) % 2 + 1),
        static_cast<double>(tc(random)),  static_cast<double>(hdl(random)),
        static_cast<double>(yes(random)), static_cast<double>(sbp(random)),
        static_cast<double>(yes(random)), static_cast<double>(yes(random))};
    for (std::size_t i = 0; i < kInputFieldCount; ++i) columns[i].push_back(row[i]);
    if (odd(random) == 0) columns[odd(random) % kInputFieldCount][r] = kNaN;
    if (odd(random) == 1) columns[1][r] = 3;
  }
  return columns;
}

struct Outputs {
  std::vector<StatusCode> status;
  std::array<std::vector<float>, kRowValueCount> values;
  explicit Outputs(std::size_t rows) : status(rows, kUnwritten) {
    for (auto& v : values) v.assign(rows, -1.0f);
  }
};

ReportJob JobOf(const std::array<NumberColumn, kInputFieldCount>& inputs, std::size_t rows,
                Outputs& out) {
  ReportJob job;
  job.rows = rows;
  job.inputs = inputs;
  job.status.codes = out.status.data();
  for (std::size_t k = 0; k < kRowValueCount; ++k) job.values[k].data = out.values[k].data();
  return job;
}

std::array<NumberColumn, kInputFieldCount> DoubleColumns(
    const std::array<std::vector<double>, kInputFieldCount>& columns) {
  std::array<NumberColumn, kInputFieldCount> inputs;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    inputs[i] = {columns[i].data(), sizeof(double), columns[i].size(), NumberType::kF64};
  }
  return inputs;
}

// Every row as the core's own ReportRow gives it, bit for bit, and the warnings counted.
void ExpectCoreRows(const std::array<std::vector<double>, kInputFieldCount>& columns,
                    const Outputs& out, const JobOutcome& outcome) {
  WarningCounts warnings{};
  for (std::size_t r = 0; r < out.status.size(); ++r) {
    std::array<double, kInputFieldCount> row;
    for (std::size_t i = 0; i < kInputFieldCount; ++i) row[i] = columns[i][r];
    const RowReport expected = ReportRow(row, InputRules{});
    ASSERT_EQ(out.status[r], expected.status) << "row " << r;
    const RowValues values = ValuesInColumnOrder(expected.values);
    for (std::size_t k = 0; k < kRowValueCount; ++k) {
      const float want = expected.status == kStatusOk ? values[k] : NAN;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(out.values[k][r]), std::bit_cast<std::uint32_t>(want))
          << "row " << r << " " << kValueNames[k];
    }
    for (std::size_t w = 0; w < kRowWarningCount; ++w) {
      warnings[w] += (expected.warnings & kRowWarnings[w]) != 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(outcome.warnings, warnings);
  EXPECT_FALSE(outcome.stopped);
}

constexpr std::size_t kRows = 70001;  // several tasks, and a last block that is not full

TEST(RunReport, EveryThreadCountGivesTheCoresRows) {
  const auto columns = Cohort(kRows);
  for (const unsigned threads : {1u, 2u, 3u, 8u, kMaxThreads}) {
    SCOPED_TRACE(threads);
    Outputs out(kRows);
    const JobOutcome outcome =
        RunReport(JobOf(DoubleColumns(columns), kRows, out), InputRules{}, threads, nullptr);
    ExpectCoreRows(columns, out, outcome);
    EXPECT_LE(outcome.threads, threads);
  }
  EXPECT_GT(RunReport({}, InputRules{}, 4, nullptr).threads, 0u);  // no rows, no fault
}

// Each number type read as the holder keeps it: integers narrower and wider, unsigned, floats,
// R's integers with their NA, a stride of 0 (numpy's broadcast), and one value for every row.
TEST(RunReport, ReadsEveryNumberType) {
  const std::size_t rows = 3000;
  auto columns = Cohort(rows);
  for (auto& column : columns) {
    for (double& v : column) v = std::isnan(v) ? 55 : v;  // the types below hold no NaN
  }
  std::vector<std::int16_t> age(columns[0].begin(), columns[0].end());
  std::vector<std::uint8_t> sex(columns[1].begin(), columns[1].end());
  std::vector<float> tc(columns[2].begin(), columns[2].end());
  std::vector<std::int32_t> hdl(columns[3].begin(), columns[3].end());
  hdl[7] = std::numeric_limits<std::int32_t>::min();
  columns[3][7] = kNaN;
  std::vector<std::int64_t> sbpWide(2 * rows);  // every other value: a stride of two
  for (std::size_t r = 0; r < rows; ++r) sbpWide[2 * r] = static_cast<std::int64_t>(columns[5][r]);
  const double one = 1, zero = 0;
  for (std::size_t r = 0; r < rows; ++r) columns[4][r] = 1, columns[7][r] = 0;
  std::vector<std::uint16_t> dm(columns[6].begin(), columns[6].end());

  std::array<NumberColumn, kInputFieldCount> inputs = {
      NumberColumn{age.data(), 2, rows, NumberType::kI16},
      NumberColumn{sex.data(), 1, rows, NumberType::kU8},
      NumberColumn{tc.data(), 4, rows, NumberType::kF32},
      NumberColumn{hdl.data(), 4, rows, NumberType::kI32MinIsMissing},
      NumberColumn{&one, 0, rows, NumberType::kF64},
      NumberColumn{sbpWide.data(), 16, rows, NumberType::kI64},
      NumberColumn{dm.data(), 2, rows, NumberType::kU16},
      NumberColumn{&zero, 8, 1, NumberType::kF64}};
  Outputs out(rows);
  ExpectCoreRows(columns, out, RunReport(JobOf(inputs, rows, out), InputRules{}, 2, nullptr));
}

// A thread that cannot start leaves its share to the others: the same rows, fewer threads.
TEST(RunReport, FallsBackToTheThreadsThatStart) {
  const auto columns = Cohort(kRows);
  for (const unsigned starting : {0u, 1u, 2u}) {
    SCOPED_TRACE(starting);
    unsigned started = 0;
    const ThreadStarter refuseLater = [&](std::function<void()> work) {
      if (started == starting) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      ++started;
      return std::thread(std::move(work));
    };
    Outputs out(kRows);
    const JobOutcome outcome =
        RunReport(JobOf(DoubleColumns(columns), kRows, out), InputRules{}, 4, nullptr, refuseLater);
    ExpectCoreRows(columns, out, outcome);
    EXPECT_EQ(outcome.threads, starting + 1);
  }
}

// A stop ends the work early, with every thread joined when RunReport returns.
TEST(RunReport, StopsWhenAsked) {
  const auto columns = Cohort(kRows);
  for (const unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    Outputs out(kRows);
    int asked = 0;
    const JobOutcome outcome = RunReport(JobOf(DoubleColumns(columns), kRows, out), InputRules{},
                                         threads, [&] { return ++asked == 2; });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(asked, 2);
    // Alone, the calling thread never reaches the last rows; other threads may have.
    if (threads == 1) {
      EXPECT_EQ(out.status.back(), kUnwritten);
    }
  }
  Outputs out(kRows);
  EXPECT_THROW(RunReport(JobOf(DoubleColumns(columns), kRows, out), InputRules{}, 3,
                         []() -> bool { throw std::runtime_error("interrupted"); }),
               std::runtime_error);
}

// The report's own horizons give its bits; another lies between its neighbours; mu and sigma
// give back p10. Doubles take the caller's value for "none" (R's NA), statuses may count from 1.
TEST(RunReport, HorizonsParametersAndROutputs) {
  const std::size_t rows = 5000;
  const auto columns = Cohort(rows);
  Outputs out(rows);
  ReportJob job = JobOf(DoubleColumns(columns), rows, out);
  const double na = std::bit_cast<double>(std::uint64_t{0x7FF00000000007A2});  // R's NA_real_
  std::vector<std::int32_t> fromOne(rows);
  job.status = {nullptr, fromOne.data()};
  std::vector<double> p10(rows);
  job.values[3] = {p10.data(), true, na};
  const std::vector<double> horizons = {4, 7.5, 10};
  std::vector<float> p4(rows), p75(rows);
  std::vector<double> p10h(rows), mu(rows), sigma(rows);
  const std::vector<ValueOutput> horizonOut = {
      {p4.data(), false, kNaN}, {p75.data(), false, kNaN}, {p10h.data(), true, na}};
  job.horizons = horizons;
  job.horizonValues = horizonOut;
  job.mu = {mu.data(), true, na};
  job.sigma = {sigma.data(), true, na};
  RunReport(job, InputRules{}, 2, nullptr);

  std::size_t ok = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    SCOPED_TRACE(r);
    std::array<double, kInputFieldCount> row;
    for (std::size_t i = 0; i < kInputFieldCount; ++i) row[i] = columns[i][r];
    const RowReport expected = ReportRow(row, InputRules{});
    ASSERT_EQ(fromOne[r], expected.status + 1);
    if (expected.status != kStatusOk) {
      for (const double v : {p10[r], p10h[r], mu[r], sigma[r]}) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(na));
      }
      ASSERT_TRUE(std::isnan(p4[r]) && std::isnan(p75[r]));
      continue;
    }
    ++ok;
    ASSERT_EQ(p4[r], expected.values.prob[0]);
    ASSERT_EQ(p10h[r], static_cast<double>(expected.values.prob[3]));
    ASSERT_EQ(p10[r], p10h[r]);
    ASSERT_GT(p75[r], expected.values.prob[1]);
    ASSERT_LT(p75[r], expected.values.prob[2]);
    const double u = (std::log(10.0) - mu[r]) / sigma[r];
    ASSERT_NEAR(1.0 - std::exp(-std::pow(static_cast<double>(2.718282f), u)), p10[r], 1e-7);
  }
  EXPECT_GT(ok, rows / 2);
}

}  // namespace
}  // namespace kvo
