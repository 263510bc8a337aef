#include "batch/batch_run.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "batch/columns.h"
#include "batch/csv_records.h"
#include "batch/input_reader.h"
#include "batch/output_sink.h"
#include "batch/pipeline.h"
#include "batch/progress.h"
#include "batch/summary.h"

namespace kvo::batch {
namespace {

void PrintLine(const std::string& line) {
  std::fputs(("riziko-infarktu-batch: " + line + "\n").c_str(), stderr);
}

RowRules MakeRules(const Options& options, InputReader& input, char delimiter) {
  RowRules rules;
  rules.cells.row.windowRules = options.windowRules;
  rules.cells.row.cholUnit = options.cholUnit;
  rules.cells.decimalComma = delimiter == ';';
  if (options.sexCodes) ApplySexCodes(*options.sexCodes, rules.cells);
  rules.format = {delimiter, delimiter == ';', options.texts};
  const std::vector<std::string> header = input.ReadHeader();
  ColumnOptions columns = options.columns;
  columns.texts = options.texts;
  rules.layout =
      MapColumns({header.begin(), header.end()}, columns, rules.cells, input.Name(), delimiter);
  return rules;
}

// A header whose open quote took the whole rest of the input along would give no row, and
// "0 rows" would pass for success.
void CheckSomethingWasRead(const InputReader& input, const StatusCounts& counts) {
  std::uint64_t rows = 0;
  for (const std::uint64_t count : counts.status) rows += count;
  if (rows == 0 && input.HeaderLines() > 1) {
    throw InputError(input.Name() + ": the header spans " + std::to_string(input.HeaderLines()) +
                     " lines and no record follows it: is a quote in it left open?");
  }
}

int Run(const Options& options) {
  InputReader input(options.input, options.encoding);
  const std::string_view firstLine = input.PeekFirstLine();
  if (input.EncodingGuessed() && !options.quiet) {
    PrintLine(input.Name() +
              ": the header line is not UTF-8; reading the input as windows-1250 "
              "(--encoding sets the encoding)");
  }
  const char delimiter = options.delimiter.value_or(DetectDelimiter(firstLine));
  input.SetDelimiter(delimiter);
  const RowRules rules = MakeRules(options, input, delimiter);

  // The run's signal handling, set here and restored when the run ends, however it ends.
  SignalGuard signals;
  OutputSink output(options.output, input.Identity(), signals);
  Progress progress(!options.quiet && ::isatty(STDERR_FILENO), options.progress, input.Size());
  output.Write(OutputHeader(rules.layout, rules.format));
  const StatusCounts counts = RunPipeline(
      input, rules, options.jobs, [&](std::string_view rows) { output.Write(rows); },
      [&](std::uint64_t rows, std::uint64_t bytes) { progress.Update(rows, bytes); });
  progress.Erase();
  CheckSomethingWasRead(input, counts);
  output.Commit();
  if (!options.quiet) {
    std::fprintf(stderr, "%s\n", SummaryLine(counts).c_str());
    for (const std::string& line : WarningLines(counts)) PrintLine(line);
  }
  return AnyNotOk(counts) ? kSomeNotOk : kAllOk;
}

}  // namespace

int RunBatch(const Options& options) {
  try {
    return Run(options);
  } catch (const std::exception& error) {
    PrintLine(error.what());
    return kFailed;
  }
}

}  // namespace kvo::batch
