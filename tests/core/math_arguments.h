// Arguments for checking the core's log, exp and power against MPFR: the core's own ranges and
// the whole range of doubles, drawn by our own generator so that every platform draws the same.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "split_mix64.h"

namespace kvo::math_arguments {

class SplitMix64 : public test_random::SplitMix64 {
 public:
  using test_random::SplitMix64::SplitMix64;
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1p-53; }  // [0, 1)
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  std::int64_t Whole(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Any double at all: NaNs, infinities, subnormals and zeros included.
  double AnyBits() { return std::bit_cast<double>(Next()); }
  // A subnormal or one near the ends of the normal range, either sign.
  double Extreme() {
    const std::uint64_t r = Next();
    const std::uint64_t exponent = (r & 4) != 0 ? 0 : ((r & 8) != 0 ? 1 : 2046);
    return std::bit_cast<double>((r & 0x800fffffffffffffu) | (exponent << 52));
  }
};

// A log-uniform magnitude in [2^low, 2^high).
inline double Magnitude(SplitMix64& g, int low, int high) {
  double scale = 1;
  const std::int64_t e = g.Whole(low, high - 1);
  for (std::int64_t i = 0; i < (e < 0 ? -e : e); ++i) scale = e < 0 ? scale * 0.5 : scale * 2;
  return scale * (1 + g.Unit());
}

// The logarithm's arguments in the equation: pressures and ages, cholesterol ratios, age / 74,
// horizons.
inline double CoreLogArgument(SplitMix64& g) {
  switch (g.Next() % 4) {
    case 0:
      return static_cast<double>(g.Whole(1, 32767));
    case 1:
      return static_cast<double>(g.Whole(1, 32767)) / static_cast<double>(g.Whole(1, 32767));
    case 2:
      return static_cast<double>(g.Whole(1, 32767)) / 74.0;
    default:
      return Magnitude(g, -20, 20);
  }
}

inline double AnyLogArgument(SplitMix64& g) {
  switch (g.Next() % 4) {
    case 0:
      return g.Extreme();
    case 1:
      return 1 + g.Between(-0x1p-8, 0x1p-8);  // near 1, where the result is smallest
    default:
      return g.AnyBits();
  }
}

// The exponential's: the scale's exp(-0.3155 - 0.2784 m), and exp(-w) of the risk, including
// -w in (-1e-9, 0), where a unit of the last place moves the risk by about 16 units of a float.
inline double CoreExpArgument(SplitMix64& g) {
  switch (g.Next() % 4) {
    case 0:
      return g.Between(-20, 20);
    case 1:
      return -g.Between(0, 1e-9);
    case 2:
      return -Magnitude(g, -70, -29);
    default:
      return -g.Between(0, 50);
  }
}

inline double AnyExpArgument(SplitMix64& g) {
  switch (g.Next() % 4) {
    case 0:
      return g.Between(-746, 710);  // through the subnormal results and to overflow
    case 1:
      return g.Extreme();
    default:
      return (g.Next() & 1) != 0 ? g.AnyBits() : g.Between(-1, 1) * Magnitude(g, -60, 10);
  }
}

// The power's exponent u = (ln t - mu) / sigma.
inline double CorePowArgument(SplitMix64& g) {
  switch (g.Next() % 3) {
    case 0:
      return g.Between(-60, 10);
    case 1:
      return g.Between(-25, -18);  // risks near 1e-10
    default:
      return g.Between(-1, 1) * Magnitude(g, -60, 0);
  }
}

inline double AnyPowArgument(SplitMix64& g) {
  switch (g.Next() % 3) {
    case 0:
      return g.Between(-760, 720);
    case 1:
      return g.Extreme();
    default:
      return g.AnyBits();
  }
}

}  // namespace kvo::math_arguments
