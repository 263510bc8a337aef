#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/row_warnings.h"

#include "model/number_text.h"

namespace kvo {
namespace {

// Below these, a value in mg/dl is implausible, while the same number in mmol/l is common; and
// above these in mmol/l, the other way round.
constexpr std::int16_t kLowestTcMgPerDl = 20, kLowestHdlMgPerDl = 5;
constexpr double kHighestTcMmol = 20, kHighestHdlMmol = 5;

}  // namespace

std::uint8_t RowWarningsOf(const RiskInputs& in, CholUnit unit) {
  std::uint8_t warnings = 0;
  if (in.age < kFirstFittedAge || in.age > kLastFittedAge) warnings |= kAgeOutsideFit;
  if (unit == CholUnit::kMgPerDl &&
      (in.totalChol < kLowestTcMgPerDl || in.hdl < kLowestHdlMgPerDl)) {
    warnings |= kCholLooksMmol;
  }
  if (unit == CholUnit::kMmolPerL && (in.totalChol > kHighestTcMmol * kMgPerDlPerMmol ||
                                      in.hdl > kHighestHdlMmol * kMgPerDlPerMmol)) {
    warnings |= kCholLooksMgPerDl;
  }
  return warnings;
}

std::string RowWarningLine(RowWarning warning, std::uint64_t rows) {
  std::string line = std::to_string(rows) + (rows == 1 ? " row " : " rows ");
  switch (warning) {
    case kAgeOutsideFit:
      return line + "aged outside " + std::to_string(kFirstFittedAge) + "-" +
             std::to_string(kLastFittedAge) + ", the ages the equation was fitted on";
    case kCholLooksMmol:
      return line + "with tc below " + std::to_string(kLowestTcMgPerDl) + " or hdl below " +
             std::to_string(kLowestHdlMgPerDl) + " mg/dl, values that look like mmol/l";
    case kCholLooksMgPerDl:
      return line + "with tc above " + NumberAsTyped(kHighestTcMmol) + " or hdl above " +
             NumberAsTyped(kHighestHdlMmol) + " mmol/l, values that look like mg/dl";
  }
  return line;
}

}  // namespace kvo
