// One whole run of the batch tool, from the parsed command line to the exit code.
#pragma once

#include "batch/options.h"

namespace kvo::batch {

inline constexpr int kAllOk = 0, kSomeNotOk = 1, kFailed = 2;

// Reads options.input, writes the report, prints the summary (unless quiet) and any failure as
// one line on standard error, and gives the exit code: kAllOk, kSomeNotOk or kFailed.
int RunBatch(const Options& options);

}  // namespace kvo::batch
