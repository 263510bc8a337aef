// The units of total cholesterol and HDL. Laboratories report cholesterol in mmol/l; the
// equation takes mg/dl.
#pragma once

#include <cstdint>

namespace kvo {

enum class CholUnit : std::uint8_t { MgPerDl, MmolPerL };

inline constexpr double kMgPerDlPerMmol = 38.67;

}  // namespace kvo
