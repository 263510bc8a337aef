#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "validation/nam_dagostino.h"

#include <cmath>

#include "validation/chi_square.h"
#include "validation/rows.h"

namespace kvo::validation {

GroupTest NamDAgostino(std::span<const double> risk, std::span<const double> event,
                       std::vector<std::vector<std::size_t>> members,
                       const ObservedRiskOf& observed) {
  const MergedGroups merged = MergeSmallGroups(std::move(members), event);
  GroupTest test;
  test.df = merged.members.size();
  for (std::size_t g = 0; g < merged.members.size(); ++g) {
    const std::vector<std::size_t>& rows = merged.members[g];
    const KaplanMeierRisk km = observed(rows);
    const double difference = km.risk - Mean(risk, rows);
    // A risk that reaches 1, or a group without events, has no Greenwood variance.
    const double term = km.se > 0 ? difference * difference / (km.se * km.se) : kNaN;
    if (std::isnan(term) && !std::isnan(test.chisq)) test.nanGroup = merged.first[g];
    test.chisq += term;
  }
  test.p = ChiSquareUpperTail(test.chisq, static_cast<double>(test.df));
  return test;
}

}  // namespace kvo::validation
