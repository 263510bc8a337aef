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

// The header record, split; throws InputError when there is none to read.
std::vector<std::string> ReadHeader(InputReader& input, char delimiter) {
  const std::optional<InputRecord> header = input.Next();
  if (!header) throw InputError(input.Name() + ": empty input, no header line");
  std::vector<std::string_view> fields;
  std::string scratch;
  if (header->tooLong || !SplitRecord(header->text, delimiter, fields, scratch)) {
    throw InputError(input.Name() + ": the header line is malformed");
  }
  // The views point into the reader's buffer, which the next read reuses.
  return {fields.begin(), fields.end()};
}

RowRules MakeRules(const Options& options, InputReader& input, char delimiter) {
  RowRules rules;
  rules.cells = {options.windowRules, delimiter == ';', options.cholUnit};
  rules.format = {delimiter, delimiter == ';', options.texts};
  const std::vector<std::string> header = ReadHeader(input, delimiter);
  rules.layout =
      MapColumns({header.begin(), header.end()}, options.columns, rules.cells, input.Name());
  return rules;
}

int Run(const Options& options) {
  InputReader input(options.input);
  const char delimiter = options.delimiter.value_or(DetectDelimiter(input.PeekFirstLine()));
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
  output.Commit();
  if (!options.quiet) std::fprintf(stderr, "%s\n", SummaryLine(counts).c_str());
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
