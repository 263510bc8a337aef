// Plausibility of a row's inputs, reported beside the status and never changing it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/chol_unit.h"
#include "model/risk_model.h"

namespace kvo {

// The ages on which the equation was fitted.
inline constexpr std::int16_t kFirstFittedAge = 30, kLastFittedAge = 74;

enum RowWarning : std::uint8_t {
  kAgeOutsideFit = 1,     // outside 30..74, the ages the equation was fitted on
  kCholLooksMmol = 2,     // tc below 20 or hdl below 5 in mg/dl: probably mmol/l
  kCholLooksMgPerDl = 4,  // given as mmol/l, but tc above 20 or hdl above 5: probably mg/dl
};
inline constexpr std::size_t kRowWarningCount = 3;
inline constexpr std::array<RowWarning, kRowWarningCount> kRowWarnings = {
    kAgeOutsideFit, kCholLooksMmol, kCholLooksMgPerDl};
// Their names, by which the front ends attach their own advice.
inline constexpr std::array<std::string_view, kRowWarningCount> kRowWarningNames = {
    "age_outside_fit", "chol_looks_mmol", "chol_looks_mg_dl"};
// What the rows that raise a warning have, after their count, for every front end's message:
// RowWarningLine(kAgeOutsideFit, 3) is "3 rows aged outside 30-74, the ages the equation was
// fitted on". Each front end adds its own advice on the cholesterol unit.
std::string RowWarningLine(RowWarning warning, std::uint64_t rows);

// The RowWarning bits of inputs that have been read, `unit` being the unit the data gave.
std::uint8_t RowWarningsOf(const RiskInputs& inputs, CholUnit unit);

}  // namespace kvo
