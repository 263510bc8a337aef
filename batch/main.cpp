// riziko-infarktu-batch: the main window's risk report for every record of a CSV file.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <variant>

#include "batch/columns.h"
#include "batch/csv_records.h"
#include "batch/input_reader.h"
#include "batch/options.h"
#include "batch/output_sink.h"
#include "batch/pipeline.h"
#include "batch/progress.h"
#include "batch/summary.h"

namespace {

using namespace kvo::batch;

constexpr int kAllOk = 0, kSomeNotOk = 1, kFailed = 2;

void PrintLine(const std::string& line) {
  std::fputs(("riziko-infarktu-batch: " + line + "\n").c_str(), stderr);
}

// The header record, split; throws InputError when there is none to read.
std::vector<std::string_view> ReadHeader(InputReader& input, char delimiter, std::string& scratch) {
  const std::optional<InputRecord> header = input.Next();
  if (!header) throw InputError(input.Name() + ": empty input, no header line");
  std::vector<std::string_view> fields;
  if (header->tooLong || !SplitRecord(header->text, delimiter, fields, scratch)) {
    throw InputError(input.Name() + ": the header line is malformed");
  }
  return fields;
}

RowRules MakeRules(const Options& options, InputReader& input, char delimiter,
                   std::string& headerScratch) {
  RowRules rules;
  rules.cells = {options.windowRules, delimiter == ';', options.cholUnit};
  rules.format = {delimiter, delimiter == ';', options.texts};
  // The header's views point into the reader's buffer: map them before reading on.
  const std::vector<std::string_view> header = ReadHeader(input, delimiter, headerScratch);
  std::vector<std::string> owned(header.begin(), header.end());
  rules.layout =
      MapColumns({owned.begin(), owned.end()}, options.columns, rules.cells, input.Name());
  return rules;
}

int Run(const Options& options) {
  InputReader input(options.input);
  const char delimiter = options.delimiter.value_or(DetectDelimiter(input.PeekFirstLine()));
  input.SetDelimiter(delimiter);
  std::string headerScratch;
  const RowRules rules = MakeRules(options, input, delimiter, headerScratch);

  OutputSink output(options.output);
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

int main(int argc, char** argv) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
  try {
    return Run(std::get<Options>(parsed));
  } catch (const std::exception& error) {
    PrintLine(error.what());
    return kFailed;
  }
}
