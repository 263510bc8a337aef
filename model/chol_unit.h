// The units of total cholesterol and HDL, and their names in every front end. Laboratories
// report cholesterol in mmol/l; the equation takes mg/dl.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvo {

enum class CholUnit : std::uint8_t { kMgPerDl, kMmolPerL };

inline constexpr double kMgPerDlPerMmol = 38.67;

// The units' names, indexed by CholUnit: what the front ends show and take.
inline constexpr std::array<std::string_view, 2> kCholUnitNames = {"mg/dl", "mmol/l"};

// Every spelling taken for a unit: its name, then the short alias that the batch tool took
// first ("mg", "mmol").
struct CholUnitSpelling {
  std::string_view text;
  CholUnit unit;
};
inline constexpr std::array<CholUnitSpelling, 4> kCholUnitSpellings = {{
    {"mg/dl", CholUnit::kMgPerDl},
    {"mmol/l", CholUnit::kMmolPerL},
    {"mg", CholUnit::kMgPerDl},
    {"mmol", CholUnit::kMmolPerL},
}};

constexpr std::string_view CholUnitName(CholUnit unit) {
  return kCholUnitNames[static_cast<std::size_t>(unit)];
}

// The unit of a spelling, exactly as written; none for any other text.
constexpr std::optional<CholUnit> CholUnitNamed(std::string_view text) {
  for (const CholUnitSpelling& spelling : kCholUnitSpellings) {
    if (spelling.text == text) return spelling.unit;
  }
  return std::nullopt;
}

}  // namespace kvo
