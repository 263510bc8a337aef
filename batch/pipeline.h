// The whole run after the header: a reader thread cuts the input into chunks of records,
// worker threads turn each chunk into its output rows, and the calling thread writes the
// chunks in input order. The chunks in flight are bounded in number and in bytes (their text,
// output and splitting), so memory stays bounded whatever the input's size, its width and -j.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "batch/input_reader.h"
#include "batch/row_report.h"

namespace kvo::batch {

struct RowRules {
  RowLayout layout;
  CellRules cells;
  OutputFormat format;
};

using StatusCounts = std::array<std::uint64_t, kStatusCount>;

// Called on the writing thread after each chunk: rows done and input bytes consumed so far.
using ProgressCallback = std::function<void(std::uint64_t rows, std::uint64_t bytes)>;

// Reads every remaining record of `input`, and gives each output row to `write` in input
// order. Throws what `input` or `write` throw, after stopping every thread.
StatusCounts RunPipeline(InputReader& input, const RowRules& rules, unsigned threads,
                         const std::function<void(std::string_view)>& write,
                         const ProgressCallback& progress);

// The output rows of records given as text, numbered from `firstRow`: the same work as a
// worker does on one chunk, for tests and benchmarks. `tooLong` marks no record.
StatusCounts ReportRecords(const std::vector<std::string_view>& records, std::uint64_t firstRow,
                           const RowRules& rules, std::string& out);

}  // namespace kvo::batch
