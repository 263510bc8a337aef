// The lines that end a run on standard error.
#pragma once

#include <string>
#include <vector>

#include "batch/input_reader.h"
#include "batch/pipeline.h"

namespace kvo::batch {

// E.g. "1000 rows: 990 ok, 10 not ok (missing:hdl 6, malformed 4: 9 fields against the
// header's 8)": the statuses that are not ok, most frequent first.
std::string SummaryLine(const StatusCounts& counts, std::size_t headerFields);

// One line for each plausibility warning that some rows raised, e.g. "warning: 3 rows aged
// outside 30-74, the ages the equation was fitted on".
std::vector<std::string> WarningLines(const StatusCounts& counts);

// The records read across lines, e.g. "notice: 2 records span lines, read as quoted line
// breaks: record 1 spans lines 2-5, record 7 lines 11-12"; the first ten, then how many more.
// Empty when there are none.
std::string SpanningLine(const std::vector<SpanningRecord>& named, std::uint64_t count);

// Whether any row's status is not ok.
bool AnyNotOk(const StatusCounts& counts);

}  // namespace kvo::batch
