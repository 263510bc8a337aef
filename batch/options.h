// The command line of riziko-infarktu-batch.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/columns.h"
#include "batch/row_report.h"
#include "batch/text_encoding.h"

namespace kvo::batch {

struct Options {
  std::string input = "-";
  std::string output;  // empty: standard output
  std::optional<char> delimiter;
  std::optional<TextEncoding> encoding;  // none: guessed from the header line
  ColumnOptions columns;
  CholUnit cholUnit = CholUnit::kMgPerDl;
  std::optional<std::string> sexCodes;  // "MALE,FEMALE"
  bool windowRules = false;
  bool texts = false;
  unsigned jobs = 1;
  bool progress = false;
  bool quiet = false;                    // no progress bar and no summary
  bool noWarnings = false;               // no warnings and notices
  std::vector<std::string> moreMissing;  // --na, as given
  std::optional<bool> decimalComma;      // none: a comma unless the delimiter is one
};

// What the command line asks for: a run, or an exit with this code once --help, --version or
// an error has been printed.
using ParsedCommandLine = std::variant<Options, int>;

ParsedCommandLine ParseCommandLine(int argc, char** argv);

}  // namespace kvo::batch
