// Many rows through the core's ReportRows on several threads, for the R package and the Python
// module: their columns are read where they lie (number_column.h), block by block, and the
// results are written in place. The core itself has no threads (its WebAssembly build has none);
// this library adds them.
//
// Example: eight numpy or R columns, the outputs allocated by the caller, 4 threads and a stop
// callback that checks for Ctrl-C; the outcome counts the rows of each warning.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <thread>

#include "model/report_row.h"
#include "parallel/number_column.h"

namespace kvo {

// Where a column of results goes, one contiguous entry per row: floats, or doubles with
// `missing` written for "no value" (R's NA). No data: the column is not wanted.
struct ValueOutput {
  void* data = nullptr;
  bool doubles = false;
  double missing = std::numeric_limits<double>::quiet_NaN();
};

// The statuses: the core's one-byte codes, or 32-bit codes counted from 1 as R numbers a
// factor's levels. Exactly one is given.
struct StatusOutput {
  StatusCode* codes = nullptr;
  std::int32_t* fromOne = nullptr;
};

// The caller chooses how many threads, from 1 to this; each front end keeps its own default.
inline constexpr unsigned kMaxThreads = 1024;

struct ReportJob {
  std::size_t rows = 0;
  std::array<NumberColumn, kInputFieldCount> inputs;
  StatusOutput status;
  std::array<ValueOutput, kRowValueCount> values;
  // Optional: the probability at each horizon (positive years, IsHorizon), and mu and sigma
  // (doubles). A whole-year horizon of the report (4 ... 12) takes the report's own value.
  std::span<const double> horizons;
  std::span<const ValueOutput> horizonValues;
  ValueOutput mu, sigma;
  // Optional: each row's RowWarning bits, so that a front end can count them for any subset.
  std::uint8_t* warningBits = nullptr;
};

// How many rows raised each warning, in the order of kRowWarnings.
using WarningCounts = std::array<std::uint64_t, kRowWarningCount>;

struct JobOutcome {
  bool stopped = false;  // the stop callback asked to stop; the outputs are then incomplete
  WarningCounts warnings{};
  unsigned threads = 1;  // the threads that did the work, the caller's among them
};

// Asked on the calling thread between its blocks, a fraction of a second apart at most: true
// stops the work. The other threads have stopped and been joined when RunReport returns.
using StopCheck = std::function<bool()>;
// Starts a thread, or throws std::system_error when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// The report of every row on up to `threads` threads (1 to kMaxThreads), the calling thread
// among them; fewer where a thread cannot start or there are few rows. Touches no object of
// R or Python itself, so the caller may release the interpreter's lock around it.
JobOutcome RunReport(const ReportJob& job, const InputRules& rules, unsigned threads,
                     const StopCheck& stop);
// The same with threads started by `start`, so that a test can refuse some.
JobOutcome RunReport(const ReportJob& job, const InputRules& rules, unsigned threads,
                     const StopCheck& stop, const ThreadStarter& start);

}  // namespace kvo
