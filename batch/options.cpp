#include "batch/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <thread>

namespace kvo::batch {
namespace {

constexpr int kUsageExit = 2;

constexpr const char* kDescription =
    "Computes the risk report of the Riziko infarktu window for every record of a CSV file: "
    "the risk of a coronary heart disease event at 4, 6, 8, 10 and 12 years (Framingham, "
    "Anderson et al. 1991), the ideal person's and the average risk, the two relative risks "
    "and the infarct age. The header must have the columns age, sex (1 male, 2 female), tc, "
    "hdl (mg/dl), smoking (0/1), sbp (mm Hg), diabetes (0/1) and lvh (0/1); other columns are "
    "ignored. Each input record gives one output row with a status (ok, missing:NAME, "
    "not_a_number:NAME, out_of_range:NAME, below_one:NAME, no_result, malformed). Exit status: "
    "0 when every row is ok, 1 when some are not, 2 for an error. The summary on standard error "
    "warns of rows aged outside 30-74, the ages the equation was fitted on, and of cholesterol "
    "that looks like mmol/l.";

constexpr const char* kExamples =
    "Examples:\n"
    "  A cohort file, report into report.csv:\n"
    "    riziko-infarktu-batch cohort.csv -o report.csv\n"
    "\n"
    "  A study's own column names, no lvh column, cholesterol in mmol/l, its ids kept:\n"
    "    riziko-infarktu-batch --column tc=TOTCHOL --set lvh=0 --chol-unit mmol --id RANDID "
    "studie.csv > report.csv\n"
    "\n"
    "  A Czech spreadsheet export, with the window's texts:\n"
    "    riziko-infarktu-batch --texts pacienti.csv -o zprava.csv";

std::optional<char> DelimiterNamed(const std::string& text) {
  if (text == "," || text == ";") return text[0];
  if (text == "\t" || text == "\\t" || text == "tab") return '\t';
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
  CLI::App app(kDescription, "riziko-infarktu-batch");
  app.footer(kExamples);
  app.set_version_flag("--version", "riziko-infarktu-batch " KVO_VERSION);
  app.get_formatter()->column_width(26);

  Options options;
  std::string delimiter, encoding, unit = "mg";
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("INPUT", options.input, "The CSV file to read; - or none: standard input")
      ->type_name("FILE");
  app.add_option("-o,--output", options.output,
                 "Write the result here (default: standard output): a regular file appears "
                 "complete or not at all and keeps its permissions, a link's target is "
                 "replaced, a device or FIFO is written directly; the input file itself is "
                 "refused")
      ->type_name("FILE");
  app.add_option("--delimiter", delimiter,
                 "The delimiter: , or ; or tab (default: the most frequent in the header)")
      ->type_name("C");
  app.add_option("--encoding", encoding,
                 "The input's encoding: utf-8 or windows-1250 (default: utf-8, or windows-1250 "
                 "when the header is not valid UTF-8; UTF-16 with a byte-order mark is read as "
                 "such). The output is UTF-8")
      ->type_name("ENC");
  app.add_option("--column", options.columns.columns,
                 "Take column NAME from the file's column HEADER, e.g. --column tc=TOTCHOL")
      ->type_name("NAME=HEADER");
  app.add_option("--set", options.columns.sets,
                 "Give every row this value for column NAME, e.g. --set lvh=0")
      ->type_name("NAME=VALUE");
  app.add_option("--id", options.columns.id,
                 "Copy this column into the output after row, e.g. --id RANDID")
      ->type_name("HEADER");
  app.add_option("--sex-codes", options.sexCodes,
                 "The codes of male and female in the sex column (default 1,2): two different "
                 "whole numbers, e.g. --sex-codes 1,0, or two words, e.g. --sex-codes M,F or "
                 "--sex-codes muž,žena, matched without regard to case; any other cell is out of "
                 "range")
      ->type_name("MALE,FEMALE");
  app.add_option("--chol-unit", unit, "tc and hdl in mg (mg/dl) or mmol (mmol/l, times 38.67)")
      ->check(CLI::IsMember({"mg", "mmol"}))
      ->type_name("UNIT");
  app.add_flag("--window-rules", options.windowRules,
               "Read cells as the window reads its fields: the leading number counts, no "
               "number reads as 0");
  app.add_flag("--texts", options.texts,
               "Add the window's thirteen result texts, txtProbCHD_0 ... txtCHDRisk");
  app.add_option("-j,--jobs", options.jobs, "Threads (default: all hardware threads)")
      ->check(CLI::Range(1u, 1024u))
      ->type_name("N");
  auto* progress = app.add_flag("--progress", options.progress,
                                "Show the progress bar even when standard error is no terminal");
  app.add_flag("-q,--quiet", options.quiet, "No progress bar and no summary line")
      ->excludes(progress);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "riziko-infarktu-batch: " << e.what() << " (see --help)\n";
    return kUsageExit;
  }
  if (!delimiter.empty()) {
    options.delimiter = DelimiterNamed(delimiter);
    if (!options.delimiter) {
      std::cerr << "riziko-infarktu-batch: --delimiter " << delimiter
                << ": expected , or ; or tab\n";
      return kUsageExit;
    }
  }
  if (!encoding.empty()) {
    options.encoding = EncodingNamed(encoding);
    if (!options.encoding) {
      std::cerr << "riziko-infarktu-batch: --encoding " << encoding
                << ": expected utf-8 or windows-1250\n";
      return kUsageExit;
    }
  }
  options.cholUnit = unit == "mmol" ? CholUnit::MmolPerL : CholUnit::MgPerDl;
  return options;
}

}  // namespace kvo::batch
