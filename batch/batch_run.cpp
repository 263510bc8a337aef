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
#include "batch/text_encoding.h"
#include "model/folded_text.h"

namespace kvo::batch {
namespace {

void PrintLine(const std::string& line) {
  const std::string text = "riziko-infarktu-batch: " + EscapeControls(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

RowRules MakeRules(const Options& options, InputReader& input, char delimiter) {
  RowRules rules;
  rules.cells.row.windowRules = options.windowRules;
  rules.cells.row.cholUnit = options.cholUnit;
  // Where the comma does not part the fields it is the decimal comma of Czech spreadsheets.
  const bool decimalComma = options.decimalComma.value_or(delimiter != ',');
  rules.cells.decimalComma = decimalComma;
  for (const std::string& text : options.moreMissing) {
    rules.cells.moreMissing.push_back(HeaderKey(text));
  }
  if (options.sexCodes) ApplySexCodes(*options.sexCodes, rules.cells);
  // The output's numbers: decimal commas in a ';' file, as before, or when asked for; never in
  // a comma-separated output, where they would need quotes everywhere.
  const bool outputComma =
      delimiter == ';' ? options.decimalComma.value_or(true) : options.decimalComma.value_or(false);
  rules.format = {delimiter, outputComma && delimiter != ',', options.texts};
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
  std::string_view firstLine = input.PeekFirstLine();
  if (input.EncodingGuessed() && !options.noWarnings) {
    PrintLine(input.Name() + ": the start of the input is not UTF-8; reading the input as " +
              std::string(EncodingName(input.Encoding())) +
              "; if its letters come out wrong, give --encoding iso-8859-2, latin1 or "
              "windows-1252");
  }
  // Excel's "sep=;" line names the delimiter; an explicit --delimiter still wins.
  const std::optional<char> named = SeparatorLine(firstLine);
  if (named) {
    input.SkipFirstLine();
    firstLine = input.PeekFirstLine();
  }
  const char delimiter = options.delimiter.value_or(named.value_or(DetectDelimiter(firstLine)));
  input.SetDelimiter(delimiter);
  RowRules rules = MakeRules(options, input, delimiter);
  rules.countNotUtf8 = input.Encoding() == TextEncoding::kUtf8;

  // The run's signal handling, set here and restored when the run ends, however it ends.
  SignalGuard signals;
  OutputSink output(options.output, input.Identity(), signals);
  // A bar on a terminal that shows the rows too would land amid them.
  const bool toStandardOutput = options.output.empty() || options.output == "-";
  const bool rowsOnTerminal = toStandardOutput && ::isatty(STDOUT_FILENO);
  Progress progress(!options.quiet && !rowsOnTerminal && ::isatty(STDERR_FILENO),
                    options.progress && !rowsOnTerminal, input.Size());
  output.Write(OutputHeader(rules.layout, rules.format));
  const StatusCounts counts = RunPipeline(
      input, rules, options.jobs, [&](std::string_view rows) { output.Write(rows); },
      [&](std::uint64_t rows, std::uint64_t bytes) { progress.Update(rows, bytes); });
  progress.Erase();
  CheckSomethingWasRead(input, counts);
  output.Commit();
  if (!options.quiet)
    std::fprintf(stderr, "%s\n", SummaryLine(counts, rules.layout.columnCount).c_str());
  if (!options.noWarnings) {
    for (const std::string& line : WarningLines(counts)) PrintLine(line);
    const std::string spanning = SpanningLine(input.SpanningRecords(), input.SpanningCount());
    if (!spanning.empty()) PrintLine(spanning);
  }
  return AnyNotOk(counts) ? kSomeNotOk : kAllOk;
}

}  // namespace

int RunBatch(const Options& options) {
  if (options.input == "-" && ::isatty(STDIN_FILENO)) {
    // Waiting for a terminal to type a CSV file in would look like a hang.
    PrintLine(
        "no input file given, and standard input is a terminal: name a FILE or pipe the "
        "CSV in (see --help)");
    return kFailed;
  }
  try {
    return Run(options);
  } catch (const std::exception& error) {
    PrintLine(error.what());
    return kFailed;
  }
}

}  // namespace kvo::batch
