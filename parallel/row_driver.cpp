#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "parallel/row_driver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "model/risk_model.h"

namespace kvo {
namespace {

// Rows converted and reported at a time: the block's inputs and results stay in the cache.
constexpr std::size_t kBlockRows = 256;
// Rows that a thread takes at a time, fewer with many horizons, so that the calling thread
// asks its stop callback every few hundredths of a second and the threads finish together.
constexpr std::size_t kTaskCost = std::size_t{1} << 14;

void Put(const ValueOutput& out, std::size_t row, double value) {
  if (out.doubles) {
    static_cast<double*>(out.data)[row] = std::isnan(value) ? out.missing : value;
  } else {
    static_cast<float*>(out.data)[row] = static_cast<float>(value);
  }
}

template <typename T>
void PutAll(const ValueOutput& out, std::size_t first, std::span<const T> values) {
  if (out.data == nullptr) return;
  for (std::size_t r = 0; r < values.size(); ++r) Put(out, first + r, values[r]);
}

// Where each horizon's values come from: one of the report's own columns, or the core's
// horizons of the block.
struct HorizonPlan {
  std::vector<Horizon> computed;           // the horizons that the core computes
  std::vector<std::size_t> reportColumn;   // per horizon: the report's column, or none
  std::vector<std::size_t> computedIndex;  // per horizon: its index into `computed`
};

HorizonPlan PlanHorizons(std::span<const double> horizons) {
  HorizonPlan plan;
  for (const double years : horizons) {
    // "p4" ... "p12": whole years of the report, whose values are the same bits.
    const std::size_t column = ValueIndex(HorizonColumnName(years));
    plan.reportColumn.push_back(column);
    plan.computedIndex.push_back(plan.computed.size());
    if (column == kRowValueCount) plan.computed.push_back(MakeHorizon(years));
  }
  return plan;
}

// One thread's buffers for a block, and the code that reports a range of rows through them.
class BlockWorker {
 public:
  BlockWorker(const ReportJob& job, const InputRules& rules, const HorizonPlan& plan)
      : job_(job), rules_(rules), plan_(plan) {
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      if (job.inputs[i].size == 1) singles_[i] = ValueAt(job.inputs[i], 0);
    }
    horizonBuffers_.assign(plan.computed.size(), std::vector<float>(kBlockRows));
    for (std::vector<float>& buffer : horizonBuffers_) horizonSpans_.emplace_back(buffer);
    const bool weibull = job.mu.data != nullptr || job.sigma.data != nullptr;
    if (weibull) {
      mu_.resize(kBlockRows);
      sigma_.resize(kBlockRows);
    }
  }

  void Report(std::size_t first, std::size_t count) {
    for (std::size_t start = first; start < first + count; start += kBlockRows) {
      ReportBlock(start, std::min(kBlockRows, first + count - start));
    }
  }

  const WarningCounts& Warnings() const { return warnings_; }

 private:
  void ReportBlock(std::size_t start, std::size_t rows) {
    RowBlock block;
    block.rows = rows;
    for (std::size_t i = 0; i < kInputFieldCount; ++i) block.inputs[i] = InputBlock(i, start, rows);
    block.status = std::span(status_).first(rows);
    for (std::size_t k = 0; k < kRowValueCount; ++k)
      block.values[k] = std::span(values_[k]).first(rows);
    block.warnings = std::span(warningBits_).first(rows);
    block.horizons = plan_.computed;
    block.horizonValues = horizonSpans_;
    if (!mu_.empty()) {
      block.mu = std::span(mu_).first(rows);
      block.sigma = std::span(sigma_).first(rows);
    }
    ReportRows(block, rules_);
    WriteBlock(start, rows);
  }

  std::span<const double> InputBlock(std::size_t i, std::size_t start, std::size_t rows) {
    const NumberColumn& column = job_.inputs[i];
    if (column.size == 1) return {&singles_[i], 1};
    if (IsAlignedDoubles(column)) return {static_cast<const double*>(column.data) + start, rows};
    ReadNumbers(column, start, rows, buffers_[i].data());
    return {buffers_[i].data(), rows};
  }

  void WriteBlock(std::size_t start, std::size_t rows) {
    for (std::size_t r = 0; r < rows; ++r) {
      if (job_.status.codes != nullptr) job_.status.codes[start + r] = status_[r];
      if (job_.status.fromOne != nullptr) job_.status.fromOne[start + r] = status_[r] + 1;
      if (job_.warningBits != nullptr) job_.warningBits[start + r] = warningBits_[r];
      for (std::size_t w = 0; w < kRowWarningCount; ++w) {
        warnings_[w] += (warningBits_[r] & kRowWarnings[w]) != 0 ? 1 : 0;
      }
    }
    for (std::size_t k = 0; k < kRowValueCount; ++k) {
      PutAll<float>(job_.values[k], start, std::span(values_[k]).first(rows));
    }
    for (std::size_t h = 0; h < job_.horizons.size(); ++h) {
      const std::size_t own = plan_.reportColumn[h];
      const std::vector<float>& source =
          own < kRowValueCount ? values_[own] : horizonBuffers_[plan_.computedIndex[h]];
      PutAll<float>(job_.horizonValues[h], start, std::span(source).first(rows));
    }
    if (!mu_.empty()) {
      PutAll<double>(job_.mu, start, std::span(mu_).first(rows));
      PutAll<double>(job_.sigma, start, std::span(sigma_).first(rows));
    }
  }

  const ReportJob& job_;
  const InputRules& rules_;
  const HorizonPlan& plan_;
  std::array<double, kInputFieldCount> singles_{};
  std::array<std::array<double, kBlockRows>, kInputFieldCount> buffers_;
  std::array<StatusCode, kBlockRows> status_;
  std::array<std::uint8_t, kBlockRows> warningBits_;
  std::array<std::vector<float>, kRowValueCount> values_ = MakeValueBuffers();
  std::vector<std::vector<float>> horizonBuffers_;
  std::vector<std::span<float>> horizonSpans_;
  std::vector<double> mu_, sigma_;
  WarningCounts warnings_{};

  static std::array<std::vector<float>, kRowValueCount> MakeValueBuffers() {
    std::array<std::vector<float>, kRowValueCount> buffers;
    for (std::vector<float>& buffer : buffers) buffer.resize(kBlockRows);
    return buffers;
  }
};

std::size_t RowsPerTask(const ReportJob& job) {
  return std::max(kBlockRows, kTaskCost / (1 + job.horizons.size() / 4) / kBlockRows * kBlockRows);
}

// The threads' shared state: the next task, whether to stop, and the warnings of those done.
class TaskQueue {
 public:
  TaskQueue(const ReportJob& job, const InputRules& rules)
      : job_(job),
        rules_(rules),
        plan_(PlanHorizons(job.horizons)),
        rowsPerTask_(RowsPerTask(job)),
        tasks_((job.rows + rowsPerTask_ - 1) / rowsPerTask_) {}

  std::size_t Tasks() const { return tasks_; }

  // Takes tasks until none are left or a stop is asked for; `between` runs before each task.
  template <typename Between>
  void Work(Between between) {
    BlockWorker worker(job_, rules_, plan_);
    for (;;) {
      if (!between() || stopping_.load(std::memory_order_relaxed)) break;
      const std::size_t task = next_.fetch_add(1, std::memory_order_relaxed);
      if (task >= tasks_) break;
      const std::size_t first = task * rowsPerTask_;
      worker.Report(first, std::min(rowsPerTask_, job_.rows - first));
    }
    const std::lock_guard lock(mutex_);
    for (std::size_t w = 0; w < kRowWarningCount; ++w) warnings_[w] += worker.Warnings()[w];
  }

  void Stop() { stopping_.store(true, std::memory_order_relaxed); }
  const WarningCounts& Warnings() const { return warnings_; }

 private:
  const ReportJob& job_;
  const InputRules& rules_;
  const HorizonPlan plan_;
  const std::size_t rowsPerTask_;
  const std::size_t tasks_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  WarningCounts warnings_{};
};

std::thread StartThread(std::function<void()> work) {
  return std::thread(std::move(work));
}

}  // namespace

JobOutcome RunReport(const ReportJob& job, const InputRules& rules, unsigned threads,
                     const StopCheck& stop) {
  return RunReport(job, rules, threads, stop, StartThread);
}

JobOutcome RunReport(const ReportJob& job, const InputRules& rules, unsigned threads,
                     const StopCheck& stop, const ThreadStarter& start) {
  TaskQueue queue(job, rules);
  const std::size_t wanted = std::min<std::size_t>(std::clamp(threads, 1u, kMaxThreads),
                                                   std::max<std::size_t>(queue.Tasks(), 1));
  std::vector<std::thread> helpers;
  std::exception_ptr failure;
  try {
    helpers.reserve(wanted - 1);
    while (helpers.size() + 1 < wanted) {
      helpers.push_back(start([&queue] {
        try {
          queue.Work([] { return true; });
        } catch (const std::bad_alloc&) {
          // No buffers for this thread: it takes no task, and the others take them all.
        }
      }));
    }
  } catch (const std::system_error&) {
    // Fewer threads than asked for: those that started, and this one, do all the work.
  } catch (const std::bad_alloc&) {
  } catch (...) {
    failure = std::current_exception();  // not the starter's to throw: join, then pass it on
  }
  JobOutcome outcome;
  try {
    if (!failure) {
      queue.Work([&] {
        if (!stop || !stop()) return true;
        outcome.stopped = true;
        return false;
      });
    }
  } catch (...) {
    failure = std::current_exception();  // from the stop callback: join the others first
  }
  if (outcome.stopped || failure) queue.Stop();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
  outcome.warnings = queue.Warnings();
  outcome.threads = static_cast<unsigned>(helpers.size() + 1);
  return outcome;
}

}  // namespace kvo
