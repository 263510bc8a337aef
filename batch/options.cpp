/*
 * Turns argv into Options, or into the exit code to return once CLI11 has printed help or the
 * version, or once a usage error has been printed. Most options bind straight to Options fields.
 * The delimiter, encoding, cholesterol unit and the two decimal flags are parsed into locals first
 * and only turned into their typed fields after parse() succeeds. That way a bad value is still
 * reported as a usage error, and an absent one leaves the field at its default. Every usage error
 * prints one line on standard error, naming the tool, and yields kUsageExit.
 */
#include "batch/options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <thread>

namespace kvo::batch {
namespace {

// The "2 for an error" of the exit status in kDescription; ParseCommandLine returns it for every
// usage error it reports itself.
constexpr int kUsageExit = 2;

constexpr const char* kDescription =
    "Computes the risk report of the Riziko infarktu window for every record of a CSV file: "
    "the risk of a coronary heart disease event at 4, 6, 8, 10 and 12 years (Framingham, "
    "Anderson et al. 1991), the ideal person's and the average risk, the two relative risks "
    "and the infarct age. The header must have the columns age, sex (1 male, 2 female), tc, "
    "hdl (mg/dl), smoking (0/1), sbp (mm Hg), diabetes (0/1) and lvh (0/1); other columns are "
    "ignored. Each input record gives one output row with a status (ok, missing:NAME, "
    "not_a_number:NAME, out_of_range:NAME, below_one:NAME, no_result, malformed). Exit status: "
    "0 when every row is ok, 1 when some are not, 2 for an error. Empty cells and NA, N/A, NULL, "
    "NaN and . are missing. After the summary, standard error warns of rows aged outside 30-74, "
    "the ages the equation was fitted on, and of cholesterol that looks like the other unit.";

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

// A tab may be given as the character itself, as the two characters backslash and t (what a shell
// passes for '\t'), or as "tab". Any other text, longer ones included, gives no value, and
// ParseCommandLine then refuses it.
std::optional<char> DelimiterNamed(const std::string& text) {
  // A single space is what R's write.table writes.
  if (text == "," || text == ";" || text == " ") return text[0];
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
  // Empty delimiter and encoding mean "not given": an explicitly empty value such as --delimiter
  // "" therefore also leaves the default in place. unit starts as "mg" so that without --chol-unit
  // the mapping at the end gives kMgPerDl.
  std::string delimiter, encoding, unit = "mg";
  // The flags land in locals rather than in decimalComma so that giving neither leaves the
  // optional empty, for the run to decide from the delimiter.
  bool commaAsked = false, pointAsked = false;
  // hardware_concurrency() may return 0 when it cannot tell; max() keeps the default at one
  // thread. The Range check below applies only to a value given with -j.
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  app.add_option("INPUT", options.input,
                 "The CSV file to read; - or none: standard input, unless it is a terminal")
      ->type_name("FILE");
  app.add_option("-o,--output", options.output,
                 "Write the result here (default: standard output): a regular file appears "
                 "complete or not at all and keeps its permissions, a link's target is "
                 "replaced, a device or FIFO is written directly; the input file itself is "
                 "refused; no signal leaves a file beside it")
      ->type_name("FILE");
  app.add_option("--delimiter", delimiter,
                 "The delimiter: , or ; or tab, or ' ' (one space, as R's write.table writes) "
                 "(default: the most frequent of , ; and tab in the header)")
      ->type_name("C");
  // delimiter(',') splits "-9,999" into the two texts "-9" and "999". allow_extra_args(false)
  // keeps a following file name from being taken as one more value, so it stays INPUT.
  app.add_option("--na", options.moreMissing,
                 "More cell texts that mean a missing value, e.g. --na -9,999; always missing: "
                 "an empty cell, NA, N/A, NULL, NaN and . (trimmed, in any case)")
      ->type_name("TEXT,...")
      ->delimiter(',')
      ->allow_extra_args(false);
  auto* decimalComma = app.add_flag("--decimal-comma", commaAsked,
                                    ("Read 5,5 as 5.5 (default: whenever the delimiter is not a "
                                     "comma); the output's numbers then have decimal commas "
                                     "too, unless it is comma-separated (default: with ; only)"));
  auto* decimalPoint =
      app.add_flag("--decimal-point", pointAsked,
                   ("Read only the point as the decimal separator, whatever the delimiter"));
  // Giving both flags is a parse error and returns kUsageExit; this lets the code after parse()
  // set decimalComma from whichever one was given.
  decimalComma->excludes(decimalPoint);
  app.add_option("--encoding", encoding,
                 "The input's encoding: utf-8 or windows-1250 (default: utf-8, or windows-1250 "
                 "when the header and the 64 KiB after it are not valid UTF-8; UTF-16 with a "
                 "byte-order mark is read as such). The output is UTF-8")
      ->type_name("ENC");
  // As with --set: one NAME=HEADER per option, so that a file name after it stays the input.
  app.add_option("--column", options.columns.columns,
                 "Take column NAME from the file's column HEADER, e.g. --column tc=TOTCHOL; one "
                 "each time, repeat the option for more")
      ->type_name("NAME=HEADER")
      ->allow_extra_args(false);
  // One NAME=VALUE each time, so that a file name after the option stays the input.
  app.add_option("--set", options.columns.sets,
                 "Give every row this value for column NAME, e.g. --set lvh=0; one each time, "
                 "repeat the option for more")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false);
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
               "number reads as 0; no missing texts, no TRUE/FALSE. Without it, TRUE and FALSE "
               "(any case) read as 1 and 0 in smoking, diabetes and lvh");
  app.add_flag("--texts", options.texts,
               "Add the window's thirteen result texts, txtProbCHD_0 ... txtCHDRisk");
  app.add_option("-j,--jobs", options.jobs, "Threads (default: all hardware threads)")
      ->check(CLI::Range(1u, 1024u))
      ->type_name("N");
  auto* progress =
      app.add_flag("--progress", options.progress,
                   "Show the progress bar even when standard error is no terminal (never while "
                   "standard output is a terminal)");
  app.add_flag("-q,--quiet", options.quiet,
               "No progress bar and no summary; warnings and notices stay (see --no-warnings)")
      ->excludes(progress);
  app.add_flag("--no-warnings", options.noWarnings,
               "No warnings and notices on standard error (implausible values, the encoding "
               "read); errors stay");

  // In CLI11, CallForHelp and CallForVersion derive from ParseError, so they are caught first.
  // app.exit() prints the help or the version and returns its success code.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "riziko-infarktu-batch: " << EscapeControls(e.what()) << " (see --help)\n";
    return kUsageExit;
  }
  // A delimiter text that DelimiterNamed does not know, for example ":", is refused here, after
  // parsing, with the list of accepted ones.
  if (!delimiter.empty()) {
    options.delimiter = DelimiterNamed(delimiter);
    if (!options.delimiter) {
      std::cerr << "riziko-infarktu-batch: --delimiter " << EscapeControls(delimiter)
                << ": expected , or ; or tab, or ' ' for one space\n";
      return kUsageExit;
    }
  }
  if (!encoding.empty()) {
    // EncodingNamed gives no value for a name it does not know, which is refused the same way;
    // otherwise the name's encoding overrides the reader's guess.
    options.encoding = EncodingNamed(encoding);
    if (!options.encoding) {
      std::cerr << "riziko-infarktu-batch: --encoding " << EscapeControls(encoding)
                << ": expected utf-8 or windows-1250\n";
      return kUsageExit;
    }
  }
  // IsMember has already limited unit to "mg" or "mmol", so anything but "mmol" is mg/dl.
  options.cholUnit = unit == "mmol" ? CholUnit::kMmolPerL : CholUnit::kMgPerDl;
  // At most one of the two flags can be set because of excludes(); with neither, decimalComma
  // stays empty.
  if (commaAsked) options.decimalComma = true;
  if (pointAsked) options.decimalComma = false;
  return options;
}

}  // namespace kvo::batch
