#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/correctly_rounded.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/wide_fixed.h"

namespace kvo {
namespace {

namespace t = math_tables;

// --- Double-double arithmetic: a value as an unevaluated sum hi + lo -------------------------
struct Pair {
  double hi, lo;
};

// Exact: s + e = a + b.
[[gnu::always_inline]] inline Pair TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// Exact when |a| >= |b| or a is zero.
[[gnu::always_inline]] inline Pair FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's split into two halves of 26 bits: exact, with or without a fused multiply-add, for
// the magnitudes used here (far from overflow).
[[gnu::always_inline]] inline Pair Split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// The exact product p + e = a * b: by a fused multiply-add where the processor has one, else by
// Dekker's method. Both give the same two doubles.
template <bool kFma>
[[gnu::always_inline]] inline Pair TwoProduct(double a, double b) {
  const double p = a * b;
  if constexpr (kFma) {
    return {p, std::fma(a, b, -p)};
  } else {
    const Pair x = Split(a), y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
  }
}

// a * b + c, in one rounding or two: the error bounds below hold for either.
template <bool kFma>
[[gnu::always_inline]] inline double MulAdd(double a, double b, double c) {
  if constexpr (kFma) {
    return std::fma(a, b, c);
  } else {
    return a * b + c;
  }
}

[[gnu::always_inline]] inline double PowerOfTwo(int n) {  // -1074 <= n <= 1023
  if (n < -1022) return std::bit_cast<double>(std::uint64_t{1} << (n + 1074));
  return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// True when every real number within `error` of hi + lo rounds to hi: none of them is beyond
// the midpoint between hi and a neighbour. hi is the double nearest to hi + lo, positive, and
// above 2^-969. The comparisons are safe under rounding, as the midpoints are doubles.
[[gnu::always_inline]] inline bool RoundsToHi(double hi, double lo, double error) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(hi);
  // Half a unit in the last place of hi: its exponent less 53 (hi is far above 2^-969 here).
  constexpr std::uint64_t kExponentBits = std::uint64_t{0x7ff} << 52;
  const double halfUp = std::bit_cast<double>((bits & kExponentBits) - (std::uint64_t{53} << 52));
  // Below a power of two the neighbour is twice as near.
  const bool powerOfTwo = (bits << 12) == 0;
  const double halfDown = powerOfTwo ? halfUp * 0.5 : halfUp;
  return lo + error < halfUp && error - lo < halfDown;
}

// --- Fast paths --------------------------------------------------------------------------------
// The fast exponential covers arguments whose result and its scaling stay normal and finite.
constexpr double kFastExpLow = -707.0, kFastExpHigh = 709.0;
// Bounds of the fast paths' errors, relative to the result (and for the logarithm's polynomial,
// to its argument r), with a wide margin over the largest error seen against exact values.
constexpr double kExpError = 0x1p-69;
// The plain-double estimate: roundings of r, of e^r - 1 and of its product by 2^(j/128), each
// below 2^-60.5 of the result.
constexpr double kQuickExpError = 0x1p-58;
constexpr double kLogPolyError = 0x1p-66, kLogSquareError = 0x1p-51, kLogTableError = 0x1p-91;

struct Scaled {
  Pair value;  // near [0.7, 1.5]
  int exponent;
};

// e^(xh + xl) as value * 2^exponent, for |xh| <= 710 and |xl| <= ulp(xh).
template <bool kFma>
[[gnu::always_inline]] inline Scaled FastExp(double xh, double xl) {
  constexpr double kRoundingShift = 0x1.8p52;
  const double kd = (xh * t::kExpStepsPerLn2 + kRoundingShift) - kRoundingShift;
  const auto k = static_cast<std::int32_t>(kd);
  // r = x - k ln2/128: the first difference is exact (Sterbenz), the second kept in full.
  const double head = xh - kd * t::kExpStep1;
  Pair r = TwoSum(head, -kd * t::kExpStep2);
  r = FastTwoSum(r.hi, r.lo + (xl - kd * t::kExpStep3));
  // e^r - 1 = r + r^2/2 + r^3/6 + ...; |r| <= 2^-8.4: beyond r itself, doubles suffice.
  const double rh = r.hi;
  const double square = rh * rh;
  double tail = MulAdd<kFma>(rh, 1.0 / 5040, 1.0 / 720);
  tail = MulAdd<kFma>(rh, tail, 1.0 / 120);
  tail = MulAdd<kFma>(rh, tail, 1.0 / 24);
  tail = square * rh * MulAdd<kFma>(rh, tail, 1.0 / 6);
  Pair s = FastTwoSum(rh, square * 0.5);
  s.lo = s.lo + (r.lo + (rh * r.lo + tail));
  // 2^(j/128) (1 + s).
  const double* step = t::kExp2Steps[k & (t::kExpSteps - 1)];
  const Pair a = TwoProduct<kFma>(step[0], s.hi);
  Pair b = FastTwoSum(step[0], a.hi);
  b.lo = b.lo + (a.lo + (step[1] + (step[0] * s.lo + step[1] * s.hi)));
  return {FastTwoSum(b.hi, b.lo), k >> 7};
}

// A first estimate of e^(xh + xl) in plain doubles, as value * 2^exponent within kQuickExpError
// of the result: most arguments are decided here, the others go on to FastExp.
template <bool kFma>
[[gnu::always_inline]] inline Scaled QuickExp(double xh, double xl) {
  constexpr double kRoundingShift = 0x1.8p52;
  const double kd = (xh * t::kExpStepsPerLn2 + kRoundingShift) - kRoundingShift;
  const auto k = static_cast<std::int32_t>(kd);
  // The power's low part shifts r by up to 2^-44: it belongs in r before the polynomial.
  const double r = ((xh - kd * t::kExpStep1) - kd * t::kExpStep2) + (xl - kd * t::kExpStep3);
  // r^2 (1/2 + r/6 + r^2/24 + r^3/120 + r^4/720), by Estrin's scheme for a shorter chain.
  const double r2 = r * r;
  const double low = MulAdd<kFma>(r, 1.0 / 6, 0.5);
  const double high = MulAdd<kFma>(r2, 1.0 / 720, MulAdd<kFma>(r, 1.0 / 120, 1.0 / 24));
  const double poly = r2 * MulAdd<kFma>(r2, high, low);
  const double p = r + poly;
  const double* step = t::kExp2Steps[k & (t::kExpSteps - 1)];
  return {FastTwoSum(step[0], MulAdd<kFma>(step[0], p, step[1])), k >> 7};
}

// ln(1 + r) for |r| <= 2^-8: r - r^2/2 + r^3 q(r), r in two doubles and the rest in doubles,
// within about 2^-70 of r. The square is exact only where the result is about r itself;
// elsewhere its rounding, 2^-54 r^2, is small beside the result.
template <bool kFma>
[[gnu::always_inline]] inline Pair Log1pSmall(Pair r, bool exactSquare) {
  const double rh = r.hi;
  const Pair square = exactSquare ? TwoProduct<kFma>(rh, rh) : Pair{rh * rh, 0};
  // q = 1/3 - r/4 + r^2/5 - ... + r^8/11, by Estrin's scheme for a shorter chain.
  const double r2 = rh * rh, r4 = r2 * r2;
  const double a0 = MulAdd<kFma>(rh, -1.0 / 4, 1.0 / 3), a1 = MulAdd<kFma>(rh, -1.0 / 6, 1.0 / 5);
  const double a2 = MulAdd<kFma>(rh, -1.0 / 8, 1.0 / 7), a3 = MulAdd<kFma>(rh, -1.0 / 10, 1.0 / 9);
  const double b0 = MulAdd<kFma>(r2, a1, a0), b1 = MulAdd<kFma>(r2, a3, a2);
  const double q = MulAdd<kFma>(r4, MulAdd<kFma>(r4, 1.0 / 11, b1), b0);
  Pair s = FastTwoSum(rh, -square.hi * 0.5);
  s.lo = s.lo + (r.lo - (square.lo * 0.5 + rh * r.lo) + square.hi * rh * q);
  return s;
}

struct LogParts {
  double m;  // x = m * 2^exponent, 1 <= m < 2
  int exponent;
};

[[gnu::always_inline]] inline LogParts Decompose(double x) {  // positive, finite
  int bias = 0;
  if (x < 0x1p-1022) {  // subnormal: make it normal first, exactly
    x *= 0x1p54;
    bias = 54;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int exponent = static_cast<int>(bits >> 52) - 1023 - bias;
  const double m =
      std::bit_cast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
  return {m, exponent};
}

struct Estimate {
  Pair value;
  double error;
};

template <bool kFma>
[[gnu::always_inline]] inline Estimate FastLog(const LogParts& parts) {
  const auto bits = std::bit_cast<std::uint64_t>(parts.m);
  const auto j = static_cast<int>((bits >> 44) & (t::kLogSteps - 1));
  const double* row = t::kLogTable[j];
  // r = m c - 1, exactly, from m's first 9 bits and its other 44: both products are exact.
  const double mHead = std::bit_cast<double>(bits & ~((std::uint64_t{1} << 44) - 1));
  const Pair r = TwoSum(mHead * row[0] - 1.0, (parts.m - mHead) * row[0]);
  // exponent ln2 - ln c, where the last step's c of 1/2 counts in the exponent.
  const int exponent = parts.exponent + (j == t::kLogSteps - 1 ? 1 : 0);
  const bool nearOne = exponent == 0 || exponent == -1;  // |ln x| may be as small as r
  const Pair series = Log1pSmall<kFma>(r, nearOne);
  const double e = exponent;
  Pair head = TwoSum(e * t::kLn2[0], row[1]);
  head.lo = head.lo + (e * t::kLn2[1] + (e * t::kLn2[2] + row[2]));
  Pair sum = TwoSum(head.hi, series.hi);
  sum.lo = sum.lo + (head.lo + series.lo);
  sum = FastTwoSum(sum.hi, sum.lo);
  const double magnitude = sum.hi < 0 ? -sum.hi : sum.hi;
  const double rSize = r.hi < 0 ? -r.hi : r.hi;
  const double squareError = nearOne ? 0 : rSize * rSize * kLogSquareError;
  return {sum, squareError + rSize * kLogPolyError + magnitude * kLogTableError};
}

[[gnu::always_inline]] inline std::optional<double> Rounded(const Estimate& estimate) {
  const Pair v = estimate.value;
  if (v.hi > 0 && RoundsToHi(v.hi, v.lo, estimate.error)) return v.hi;
  if (v.hi < 0 && RoundsToHi(-v.hi, -v.lo, estimate.error)) return v.hi;
  return std::nullopt;
}

// --- Slow paths in wide fixed point ---------------------------------------------------------
// ln 2 and ln(1 + 2^-k) for k = 1 .. kFrac, from their series, once per width.
template <int L>
struct LogTable {
  using F = wide::Fixed<L>;
  F ln2;
  std::array<F, F::kFrac + 1> onePlus;

  LogTable() {
    // ln 2 = sum 1 / (n 2^n).
    for (int n = 1; n <= F::kFrac; ++n) ln2 = ln2 + wide::DivSmall(wide::PowerOfHalf<L>(n), n);
    // ln(1 + y) = y - y^2/2 + y^3/3 - ..., y = 2^-k: the two signs summed apart.
    for (int k = 1; k <= F::kFrac; ++k) {
      F plus, minus;
      for (int n = 1; n * k <= F::kFrac; ++n) {
        const F term = wide::DivSmall(wide::PowerOfHalf<L>(n * k), n);
        if (n % 2 == 1) {
          plus = plus + term;
        } else {
          minus = minus + term;
        }
      }
      onePlus[k] = plus - minus;
    }
  }
};

template <int L>
const LogTable<L>& Tables() {
  static const LogTable<L> tables;
  return tables;
}

// A bound, in units of the last bit, of the slow paths' errors: the tables' and each step's
// rounding, and ln 2's times exponents up to 1100, with a wide margin.
constexpr std::uint32_t kSlowError = 1u << 24;
// The power's argument u ln B adds ln B's error times |u| < 2^10.
constexpr std::uint32_t kSlowPowError = 1u << 30;

// value * 2^scale rounded to the nearest double, or nothing when `error` units of the last
// bit could change that rounding.
template <int L>
std::optional<double> RoundFixed(const wide::Fixed<L>& value, int scale, std::uint32_t error) {
  using F = wide::Fixed<L>;
  const F magnitude = wide::Abs(value);
  int top = F::kBits - 1;
  while (top >= 0 && !magnitude.Bit(top)) --top;
  if (top < 0) return std::nullopt;
  // Bit i weighs 2^(i - kFrac + scale); the last bit kept weighs at least 2^-1074.
  int low = top - 52;
  if (low < -1074 + F::kFrac - scale) low = -1074 + F::kFrac - scale;
  if (low < 1 || low > F::kBits - 2) return std::nullopt;
  F rest;
  for (int i = 0; i < low; ++i) {
    if (magnitude.Bit(i)) rest.SetBit(i);
  }
  F half;
  half.SetBit(low - 1);
  const F distance = wide::Abs(rest - half);
  F bound;
  bound.limb[0] = error;
  if (distance < bound) return std::nullopt;
  std::uint64_t kept = 0;
  for (int i = top; i >= low; --i) kept = (kept << 1) | (magnitude.Bit(i) ? 1u : 0u);
  if (half < rest) ++kept;
  const int exponent = low - F::kFrac + scale;
  double result = kept == 0 ? 0.0 : (exponent > 1023 ? kInfinity : kept * PowerOfTwo(exponent));
  return value.Negative() ? -result : result;
}

template <int L>
wide::Fixed<L> SlowLogFixed(const LogParts& parts) {
  using F = wide::Fixed<L>;
  const LogTable<L>& tables = Tables<L>();
  const F m = wide::FromDouble<L>(parts.m);
  // Multiply 1 up towards m by factors 1 + 2^-k, adding their logarithms.
  F product = wide::PowerOfHalf<L>(0), sum;
  for (int k = 1; k <= F::kFrac; ++k) {
    for (;;) {
      const F next = product + wide::ShiftRight(product, k);
      if (m < next) break;
      product = next;
      sum = sum + tables.onePlus[k];
    }
  }
  const auto e = static_cast<std::uint32_t>(parts.exponent < 0 ? -parts.exponent : parts.exponent);
  const F scaled = wide::MulSmall(tables.ln2, e);
  return parts.exponent < 0 ? sum - scaled : sum + scaled;
}

template <int L>
std::optional<double> SlowLog(const LogParts& parts, std::uint32_t error) {
  return RoundFixed(SlowLogFixed<L>(parts), 0, error);
}

// e^x for |x| < 2^15, rounded, or nothing when `error` units could change the rounding.
template <int L>
std::optional<double> SlowExp(const wide::Fixed<L>& x, std::uint32_t error) {
  using F = wide::Fixed<L>;
  const LogTable<L>& tables = Tables<L>();
  // x = k ln2 + r with 0 <= r < ln 2.
  auto k = static_cast<std::int32_t>(wide::ToDoubleRoughly(x) * 1.4426950408889634);
  const auto kTimesLn2 = [&] {
    const F m = wide::MulSmall(tables.ln2, static_cast<std::uint32_t>(k < 0 ? -k : k));
    return k < 0 ? -m : m;
  };
  F r = x - kTimesLn2();
  while (r.Negative()) {
    --k;
    r = x - kTimesLn2();
  }
  while (!(r < tables.ln2)) {
    ++k;
    r = x - kTimesLn2();
  }
  // Take r apart into logarithms of 1 + 2^-i, multiplying 1 by those factors.
  F y = wide::PowerOfHalf<L>(0);
  for (int i = 1; i <= F::kFrac; ++i) {
    while (!(r < tables.onePlus[i])) {
      r = r - tables.onePlus[i];
      y = y + wide::ShiftRight(y, i);
    }
  }
  return RoundFixed(y, k, error);
}

// Exponents whose results overflow to infinity or vanish to +0 for certain.
constexpr double kExpOverflow = 709.79, kExpVanishes = -745.14;

constexpr int kNarrow = 8, kWide = 16;  // limbs of the first and the second slow try

template <int L>
std::optional<double> SlowBasePow(double u, std::uint32_t error) {
  static const wide::Fixed<L> lnBase = SlowLogFixed<L>(Decompose(t::kPowBase));
  const wide::Fixed<L> product = wide::Mul(wide::Abs(wide::FromDouble<L>(u)), lnBase);
  return SlowExp<L>(u < 0 ? -product : product, error);
}

}  // namespace

namespace wide_path {

// The wider try rounds what it finds: its error, about 2^-470, is far below the distance from a
// midpoint of any double's result (the hardest known need about 120 bits), so it decides.
constexpr std::uint32_t kDecides = 0;

double Log(double x) {
  const LogParts parts = Decompose(x);
  if (auto y = SlowLog<kNarrow>(parts, kSlowError)) return *y;
  return SlowLog<kWide>(parts, kDecides).value_or(kNaN);
}

double Exp(double x) {
  if (auto y = SlowExp<kNarrow>(wide::FromDouble<kNarrow>(x), kSlowError)) return *y;
  return SlowExp<kWide>(wide::FromDouble<kWide>(x), kDecides).value_or(kNaN);
}

double BasePow(double u) {
  if (auto y = SlowBasePow<kNarrow>(u, kSlowPowError)) return *y;
  return SlowBasePow<kWide>(u, kDecides).value_or(kNaN);
}

}  // namespace wide_path

namespace {

template <bool kFma>
double LogOf(double x) {
  if (!(x > 0)) return x == 0 ? -kInfinity : kNaN;
  if (x == kInfinity) return x;
  if (x == 1) return 0;
  const LogParts parts = Decompose(x);
  if (auto fast = Rounded(FastLog<kFma>(parts))) return *fast;
  return wide_path::Log(x);
}

template <bool kFma>
double ExpOf(double x) {
  if (x != x) return x;
  if (x > kExpOverflow) return kInfinity;
  if (x < kExpVanishes) return 0;
  if (x < kFastExpLow || x > kFastExpHigh) return wide_path::Exp(x);
  const Scaled quick = QuickExp<kFma>(x, 0);
  if (RoundsToHi(quick.value.hi, quick.value.lo, quick.value.hi * kQuickExpError)) {
    return quick.value.hi * PowerOfTwo(quick.exponent);
  }
  const Scaled e = FastExp<kFma>(x, 0);
  if (RoundsToHi(e.value.hi, e.value.lo, e.value.hi * kExpError)) {
    return e.value.hi * PowerOfTwo(e.exponent);
  }
  return wide_path::Exp(x);
}

template <bool kFma>
double BasePowOf(double u) {
  if (u != u) return u;
  // ln B is about 1: beyond 1000 the power overflows or vanishes; the products below stay finite.
  if (u > 1000) return kInfinity;
  if (u < -1000) return 0;
  Pair x = TwoProduct<kFma>(u, t::kLnPowBase[0]);
  x = FastTwoSum(x.hi, x.lo + u * t::kLnPowBase[1]);
  if (x.hi > kExpOverflow) return kInfinity;
  if (x.hi < kExpVanishes) return 0;
  if (x.hi >= kFastExpLow && x.hi <= kFastExpHigh) {
    const Scaled quick = QuickExp<kFma>(x.hi, x.lo);
    if (RoundsToHi(quick.value.hi, quick.value.lo, quick.value.hi * kQuickExpError)) {
      return quick.value.hi * PowerOfTwo(quick.exponent);
    }
    const Scaled e = FastExp<kFma>(x.hi, x.lo);
    if (RoundsToHi(e.value.hi, e.value.lo, e.value.hi * kExpError)) {
      return e.value.hi * PowerOfTwo(e.exponent);
    }
  }
  return wide_path::BasePow(u);
}

// Processors with fused multiply-adds take them, chosen once at start-up; correct rounding makes
// the results the same bits either way.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("fma")]] double LogWithFma(double x) {
  return LogOf<true>(x);
}
[[gnu::target("fma")]] double ExpWithFma(double x) {
  return ExpOf<true>(x);
}
[[gnu::target("fma")]] double BasePowWithFma(double u) {
  return BasePowOf<true>(u);
}
bool ProcessorHasFma() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma");
}
const bool kHasFma = ProcessorHasFma();
#else
constexpr bool kHasFma = false;
double LogWithFma(double x) {
  return LogOf<false>(x);
}
double ExpWithFma(double x) {
  return ExpOf<false>(x);
}
double BasePowWithFma(double u) {
  return BasePowOf<false>(u);
}
#endif

}  // namespace

namespace without_fma {
double Log(double x) {
  return LogOf<false>(x);
}
double Exp(double x) {
  return ExpOf<false>(x);
}
double BasePow(double u) {
  return BasePowOf<false>(u);
}
}  // namespace without_fma

double CorrectlyRoundedLog(double x) {
  return kHasFma ? LogWithFma(x) : LogOf<false>(x);
}
double CorrectlyRoundedExp(double x) {
  return kHasFma ? ExpWithFma(x) : ExpOf<false>(x);
}
double CorrectlyRoundedBasePow(double u) {
  return kHasFma ? BasePowWithFma(u) : BasePowOf<false>(u);
}

}  // namespace kvo
