/*
 * Puts a report's numbers in the order of kValueNames, with prob[0] to prob[4] filling p4 to p12,
 * and tells whether a caller's column name would clash with a report column.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/row_columns.h"

#include <algorithm>

namespace kvo {

RowValues ValuesInColumnOrder(const ReportValues& v) {
  return {v.prob[0],   v.prob[1], v.prob[2],  v.prob[3], v.prob[4],
          v.probIdeal, v.avgPct,  v.relIdeal, v.relAvg,  v.infarctAge};
}

bool NamesAReportColumn(std::string_view name, bool texts) {
  const auto among = [name](const auto& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // Names are compared exactly; "status" and the ten value names always clash, and the thirteen
  // box names clash only when `texts` is set.
  return name == "status" || among(kValueNames) || (texts && among(kReportTextNames));
}

}  // namespace kvo
