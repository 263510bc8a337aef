// Signed fixed-point numbers of a few hundred bits, for the rare arguments whose logarithm or
// exponential the double-double path cannot round with certainty. Two's complement in 32-bit
// limbs, least significant first; the value is the integer over 2^kFrac, so 15 bits and a sign
// stay before the point. Portable integer arithmetic only: no compiler's 128-bit type.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kvo::wide {

template <int Limbs>
struct Fixed {
  static constexpr int kBits = 32 * Limbs;
  static constexpr int kFrac = kBits - 16;
  std::array<std::uint32_t, Limbs> limb{};

  bool Negative() const { return (limb[Limbs - 1] >> 31) != 0; }
  bool Bit(int i) const { return ((limb[i / 32] >> (i % 32)) & 1u) != 0; }
  void SetBit(int i) { limb[i / 32] |= 1u << (i % 32); }
};

// 2^-n, for 0 <= n; zero once it falls below the last bit.
template <int L>
Fixed<L> PowerOfHalf(int n) {
  Fixed<L> f;
  if (n <= Fixed<L>::kFrac) f.SetBit(Fixed<L>::kFrac - n);
  return f;
}

template <int L>
Fixed<L> operator+(const Fixed<L>& a, const Fixed<L>& b) {
  Fixed<L> s;
  std::uint64_t carry = 0;
  for (int i = 0; i < L; ++i) {
    carry += std::uint64_t{a.limb[i]} + b.limb[i];
    s.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return s;
}

template <int L>
Fixed<L> operator-(const Fixed<L>& a) {
  Fixed<L> n;
  std::uint64_t carry = 1;
  for (int i = 0; i < L; ++i) {
    carry += std::uint64_t{~a.limb[i]};
    n.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return n;
}

template <int L>
Fixed<L> operator-(const Fixed<L>& a, const Fixed<L>& b) {
  return a + (-b);
}

template <int L>
bool operator<(const Fixed<L>& a, const Fixed<L>& b) {
  if (a.Negative() != b.Negative()) return a.Negative();
  for (int i = L - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

template <int L>
Fixed<L> Abs(const Fixed<L>& a) {
  return a.Negative() ? -a : a;
}

// A non-negative number divided by 2^n, rounded down.
template <int L>
Fixed<L> ShiftRight(const Fixed<L>& a, int n) {
  Fixed<L> s;
  const int whole = n / 32, part = n % 32;
  for (int i = 0; i + whole < L; ++i) {
    std::uint64_t pair = a.limb[i + whole];
    if (i + whole + 1 < L) pair |= std::uint64_t{a.limb[i + whole + 1]} << 32;
    s.limb[i] = static_cast<std::uint32_t>(pair >> part);
  }
  return s;
}

// A non-negative number times a small one.
template <int L>
Fixed<L> MulSmall(const Fixed<L>& a, std::uint32_t m) {
  Fixed<L> p;
  std::uint64_t carry = 0;
  for (int i = 0; i < L; ++i) {
    carry += std::uint64_t{a.limb[i]} * m;
    p.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  return p;
}

// A non-negative number divided by a small one, rounded down.
template <int L>
Fixed<L> DivSmall(const Fixed<L>& a, std::uint32_t d) {
  Fixed<L> q;
  std::uint64_t rest = 0;
  for (int i = L - 1; i >= 0; --i) {
    rest = (rest << 32) | a.limb[i];
    q.limb[i] = static_cast<std::uint32_t>(rest / d);
    rest %= d;
  }
  return q;
}

// The product of two non-negative numbers, rounded down.
template <int L>
Fixed<L> Mul(const Fixed<L>& a, const Fixed<L>& b) {
  std::array<std::uint32_t, static_cast<std::size_t>(2 * L)> full{};
  for (int i = 0; i < L; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < L; ++j) {
      carry += std::uint64_t{a.limb[i]} * b.limb[j] + full[i + j];
      full[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    full[i + L] = static_cast<std::uint32_t>(carry);
  }
  // Drop kFrac = 32 (L - 1) + 16 bits.
  Fixed<L> p;
  for (int i = 0; i < L; ++i) {
    const std::uint64_t pair = full[i + L - 1] | (std::uint64_t{full[i + L]} << 32);
    p.limb[i] = static_cast<std::uint32_t>(pair >> 16);
  }
  return p;
}

// A finite double whose magnitude is below 2^15, its bits below the last limb dropped.
template <int L>
Fixed<L> FromDouble(double d) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  // d = mantissa * 2^(exponent), so bit i of the mantissa lands on bit i + exponent + kFrac.
  const int shift = (biased == 0 ? 1 : biased) - 1075 + Fixed<L>::kFrac;
  Fixed<L> f;
  for (int i = 0; i < 53; ++i) {
    const int at = i + shift;
    if (((mantissa >> i) & 1u) != 0 && at >= 0 && at < Fixed<L>::kBits) f.SetBit(at);
  }
  return (bits >> 63) != 0 ? -f : f;
}

// A rough double of the value, good to a few units of the last place of a double.
template <int L>
double ToDoubleRoughly(const Fixed<L>& a) {
  const Fixed<L> m = Abs(a);
  double v = 0;
  for (int i = L - 1; i >= L - 3 && i >= 0; --i) {
    double scale = 1;
    for (int k = 0; k < 32 * i - Fixed<L>::kFrac; ++k) scale *= 2;
    for (int k = 0; k < Fixed<L>::kFrac - 32 * i; ++k) scale *= 0.5;
    v += m.limb[i] * scale;
  }
  return a.Negative() ? -v : v;
}

}  // namespace kvo::wide
