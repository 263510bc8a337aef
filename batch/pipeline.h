// The whole run after the header: a reader thread cuts the input into chunks of records,
// worker threads turn each chunk into its output rows, and the calling thread writes the
// chunks in input order. The chunks in flight are bounded in number and in bytes (their text,
// output and splitting), so memory stays bounded whatever the input's size, its width and -j.
#pragma once

#include <algorithm>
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
  bool countNotUtf8 = false;  // count the records that are not valid UTF-8
};

// How many rows had each status, and how many raised each plausibility warning.
struct StatusCounts {
  std::array<std::uint64_t, kStatusCount> status{};
  std::uint64_t ageOutsideFit = 0;
  std::uint64_t cholLooksMmol = 0;
  std::uint64_t cholLooksMgPerDl = 0;
  // The malformed records that could be split: their fewest and most fields.
  std::size_t malformedFewest = SIZE_MAX, malformedMost = 0;
  std::uint64_t malformedUnsplit = 0;  // an open quote, or over kMaxRecordBytes
  std::uint64_t notUtf8 = 0;           // records of a UTF-8 input that are not UTF-8

  void Add(RowOutcome row) {
    ++status[row.status];
    ageOutsideFit += (row.warnings & kAgeOutsideFit) != 0;
    cholLooksMmol += (row.warnings & kCholLooksMmol) != 0;
    cholLooksMgPerDl += (row.warnings & kCholLooksMgPerDl) != 0;
    if (row.status == kStatusMalformed) {
      if (row.fields == 0) {
        ++malformedUnsplit;
      } else {
        malformedFewest = std::min(malformedFewest, row.fields);
        malformedMost = std::max(malformedMost, row.fields);
      }
    }
  }
  StatusCounts& operator+=(const StatusCounts& other) {
    for (std::size_t i = 0; i < status.size(); ++i) status[i] += other.status[i];
    ageOutsideFit += other.ageOutsideFit;
    cholLooksMmol += other.cholLooksMmol;
    cholLooksMgPerDl += other.cholLooksMgPerDl;
    malformedFewest = std::min(malformedFewest, other.malformedFewest);
    malformedMost = std::max(malformedMost, other.malformedMost);
    malformedUnsplit += other.malformedUnsplit;
    notUtf8 += other.notUtf8;
    return *this;
  }
};

// Called on the writing thread after each chunk: rows done and input bytes consumed so far.
using ProgressCallback = std::function<void(std::uint64_t rows, std::uint64_t bytes)>;

// Reads every remaining record of `input`, and gives each output row to `write` in input
// order. Throws what `input` or `write` throw, after stopping every thread.
StatusCounts RunPipeline(InputReader& input, const RowRules& rules, unsigned threads,
                         const std::function<void(std::string_view)>& write,
                         const ProgressCallback& progress);

// What RunPipeline writes, made on the calling thread without chunks or threads: the
// reference that tests and fuzzing hold the pipeline to.
StatusCounts ReportInput(InputReader& input, const RowRules& rules, std::string& out);

// The output rows of records given as text, numbered from `firstRow`: the same work as a
// worker does on one chunk, for tests and benchmarks. None is marked malformed.
StatusCounts ReportRecords(const std::vector<std::string_view>& records, std::uint64_t firstRow,
                           const RowRules& rules, std::string& out);

}  // namespace kvo::batch
