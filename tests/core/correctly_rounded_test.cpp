// The core's log, exp and power against MPFR set to behave as binary64: every result must be
// the correctly rounded double, to the bit, over the core's own ranges, over the whole range of
// doubles and on the hard cases, where the result lies a hair from a midpoint between doubles.
// The full run of ten million arguments a range is bench/correctly_rounded_check.
#include "model/correctly_rounded.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/math_arguments.h"
#include "tests/core/math_known_answers.h"
#include "tests/core/mpfr_reference.h"

namespace kvo {
namespace {

using math_arguments::SplitMix64;
using math_known_answers::Hex;
using math_known_answers::SameBits;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();

enum class Function { kLog, kExp, kBasePow };

double Ours(Function f, double x) {
  switch (f) {
    case Function::kLog:
      return CorrectlyRoundedLog(x);
    case Function::kExp:
      return CorrectlyRoundedExp(x);
    default:
      return CorrectlyRoundedBasePow(x);
  }
}

double Theirs(reference::Binary64& mpfr, Function f, double x) {
  switch (f) {
    case Function::kLog:
      return mpfr.Log(x);
    case Function::kExp:
      return mpfr.Exp(x);
    default:
      return mpfr.BasePow(x);
  }
}

// Compares `count` drawn arguments and names the first few that differ.
void ExpectSameAsMpfr(const std::function<double(double)>& ours, Function f,
                      double (*draw)(SplitMix64&), std::uint64_t seed, int count) {
  reference::Binary64 mpfr;
  SplitMix64 random(seed);
  int differing = 0;
  for (int i = 0; i < count; ++i) {
    const double x = draw(random);
    const double got = ours(x), want = Theirs(mpfr, f, x);
    if (SameBits(got, want)) continue;
    if (++differing <= 5) ADD_FAILURE() << Hex(x) << ": " << Hex(got) << ", not " << Hex(want);
  }
  EXPECT_EQ(differing, 0) << "of " << count;
}

struct Range {
  const char* name;
  Function function;
  double (*draw)(SplitMix64&);
};

const Range kRanges[] = {
    {"log, the core's arguments", Function::kLog, math_arguments::CoreLogArgument},
    {"log, any double", Function::kLog, math_arguments::AnyLogArgument},
    {"exp, the core's arguments", Function::kExp, math_arguments::CoreExpArgument},
    {"exp, any double", Function::kExp, math_arguments::AnyExpArgument},
    {"power, the core's exponents", Function::kBasePow, math_arguments::CorePowArgument},
    {"power, any double", Function::kBasePow, math_arguments::AnyPowArgument},
};

TEST(CorrectlyRounded, SampledArgumentsGiveMpfrsBits) {
  std::uint64_t seed = 1;
  for (const Range& range : kRanges) {
    SCOPED_TRACE(range.name);
    const Function f = range.function;
    ExpectSameAsMpfr([f](double x) { return Ours(f, x); }, f, range.draw, seed++, 100'000);
  }
}

// Where the processor has fused multiply-adds, the functions above took them; the other path
// must give the same bits.
TEST(CorrectlyRounded, ThePathWithoutFmaGivesMpfrsBits) {
  std::uint64_t seed = 50;
  for (const Range& range : kRanges) {
    SCOPED_TRACE(range.name);
    const Function f = range.function;
    const auto portable = [f](double x) {
      switch (f) {
        case Function::kLog:
          return without_fma::Log(x);
        case Function::kExp:
          return without_fma::Exp(x);
        default:
          return without_fma::BasePow(x);
      }
    };
    ExpectSameAsMpfr(portable, f, range.draw, seed++, 50'000);
  }
}

// The wide path decides only the rare hard cases; here it must round ordinary arguments right
// too, within its own domain.
double InWideDomain(Function f, double x) {
  if (std::isnan(x)) return 2;
  switch (f) {
    case Function::kLog:
      return x > 0 && x != 1 && x < kInf ? x : 2;
    case Function::kExp:
      return x > -745.14 && x < 709.79 ? x : 1;
    default:
      return x > -700 && x < 700 ? x : 1;
  }
}

TEST(CorrectlyRounded, TheWidePathAloneGivesMpfrsBits) {
  std::uint64_t seed = 100;
  for (const Range& range : kRanges) {
    SCOPED_TRACE(range.name);
    const Function f = range.function;
    const auto wide = [f](double x) {
      x = InWideDomain(f, x);
      switch (f) {
        case Function::kLog:
          return wide_path::Log(x);
        case Function::kExp:
          return wide_path::Exp(x);
        default:
          return wide_path::BasePow(x);
      }
    };
    const auto theirs = [f](reference::Binary64& mpfr, double x) {
      return Theirs(mpfr, f, InWideDomain(f, x));
    };
    reference::Binary64 mpfr;
    SplitMix64 random(seed++);
    for (int i = 0; i < 2'000; ++i) {
      const double x = range.draw(random);
      const double got = wide(x), want = theirs(mpfr, x);
      if (!SameBits(got, want)) {
        ADD_FAILURE() << Hex(InWideDomain(f, x)) << ": " << Hex(got) << ", not " << Hex(want);
        break;
      }
    }
  }
}

struct Case {
  Function function;
  double x, want;
};

// Special values, exact results and the edges of overflow, underflow and subnormal results.
TEST(CorrectlyRounded, SpecialValuesAndLimits) {
  const double lnBase = CorrectlyRoundedLog(static_cast<double>(kPowBase));
  const Case cases[] = {
      {Function::kLog, kNaN, kNaN},
      {Function::kLog, -1, kNaN},
      {Function::kLog, -kInf, kNaN},
      {Function::kLog, -0.0, -kInf},
      {Function::kLog, 0.0, -kInf},
      {Function::kLog, kInf, kInf},
      {Function::kLog, 1, 0},
      {Function::kLog, kTrueMin, -0x1.74385446d71c3p+9},
      {Function::kLog, kMax, 0x1.62e42fefa39efp+9},
      {Function::kLog, 2, 0x1.62e42fefa39efp-1},
      {Function::kExp, kNaN, kNaN},
      {Function::kExp, kInf, kInf},
      {Function::kExp, -kInf, 0},
      {Function::kExp, 0, 1},
      {Function::kExp, -0.0, 1},
      {Function::kExp, kTrueMin, 1},
      {Function::kExp, -kTrueMin, 1},
      {Function::kExp, 0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023},  // the largest finite
      {Function::kExp, 0x1.62e42fefa39fp+9, kInf},
      {Function::kExp, -0x1.74910d52d3051p+9, kTrueMin},  // the last that is not zero
      {Function::kExp, -0x1.74910d52d3052p+9, 0},
      {Function::kExp, -0x1.6232bdd7abcd2p+9, 0x1.000000000007cp-1022},  // the smallest normal
      {Function::kExp, -0x1.6232bdd7abcd3p+9, 0x1.ffffffffffcf8p-1023},
      {Function::kExp, 1, 0x1.5bf0a8b145769p+1},
      {Function::kBasePow, kNaN, kNaN},
      {Function::kBasePow, kInf, kInf},
      {Function::kBasePow, -kInf, 0},
      {Function::kBasePow, 0, 1},
      {Function::kBasePow, 1, static_cast<double>(kPowBase)},             // exact
      {Function::kBasePow, 2, static_cast<double>(kPowBase) * kPowBase},  // exact: 48 bits
      {Function::kBasePow, 1e300, kInf},
      {Function::kBasePow, -1e300, 0},
      {Function::kBasePow, 709 / lnBase, std::exp(709.0)},
  };
  reference::Binary64 mpfr;
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.x));
    EXPECT_PRED2(SameBits, Ours(c.function, c.x), Theirs(mpfr, c.function, c.x));
    if (!(c.function == Function::kBasePow && c.x == 709 / lnBase)) {
      EXPECT_PRED2(SameBits, Ours(c.function, c.x), c.want);
    }
  }
}

// The tables that the fast paths start from, against MPFR at 200 bits: each sum of doubles
// within 2^-104 of its real number, relative (the constants of three parts within 2^-120).
TEST(CorrectlyRounded, TablesHoldTheirRealNumbers) {
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t exact, sum;
  mpfr_inits2(200, exact, sum, static_cast<mpfr_ptr>(nullptr));
  const auto relativeError = [&](std::initializer_list<double> parts) {
    mpfr_set_zero(sum, 1);
    for (const double part : parts) mpfr_add_d(sum, sum, part, MPFR_RNDN);
    mpfr_sub(sum, sum, exact, MPFR_RNDN);
    if (!mpfr_zero_p(exact)) mpfr_div(sum, sum, exact, MPFR_RNDN);
    return std::fabs(mpfr_get_d(sum, MPFR_RNDN));
  };
  namespace t = math_tables;
  for (int j = 0; j < t::kExpSteps; ++j) {
    mpfr_set_si(exact, j, MPFR_RNDN);
    mpfr_div_si(exact, exact, t::kExpSteps, MPFR_RNDN);
    mpfr_exp2(exact, exact, MPFR_RNDN);
    EXPECT_LT(relativeError({t::kExp2Steps[j][0], t::kExp2Steps[j][1]}), 0x1p-104) << j;
  }
  for (int j = 0; j + 1 < t::kLogSteps; ++j) {  // the last one's logarithm is in the exponent
    mpfr_set_d(exact, t::kLogTable[j][0], MPFR_RNDN);
    mpfr_log(exact, exact, MPFR_RNDN);
    mpfr_neg(exact, exact, MPFR_RNDN);
    EXPECT_LT(relativeError({t::kLogTable[j][1], t::kLogTable[j][2]}), 0x1p-104) << j;
  }
  mpfr_const_log2(exact, MPFR_RNDN);
  EXPECT_LT(relativeError({t::kLn2[0], t::kLn2[1], t::kLn2[2]}), 0x1p-120);
  mpfr_div_si(exact, exact, t::kExpSteps, MPFR_RNDN);
  EXPECT_LT(relativeError({t::kExpStep1, t::kExpStep2, t::kExpStep3}), 0x1p-120);
  mpfr_set_d(exact, static_cast<double>(kPowBase), MPFR_RNDN);
  mpfr_log(exact, exact, MPFR_RNDN);
  EXPECT_LT(relativeError({t::kLnPowBase[0], t::kLnPowBase[1]}), 0x1p-104);
  mpfr_clears(exact, sum, static_cast<mpfr_ptr>(nullptr));
}

// The distance of f's exact value from the nearest midpoint between doubles or double, in units
// of the last place, from MPFR at 300 bits.
class Midpoints {
 public:
  Midpoints() {
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    mpfr_inits2(300, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Midpoints() { mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr)); }
  Midpoints(const Midpoints&) = delete;
  Midpoints& operator=(const Midpoints&) = delete;

  // The double nearest to the x where e^x or the power is 1 + odd 2^exponent: a midpoint
  // between doubles for odd 2^-53 above 1 and odd 2^-54 below.
  double ArgumentNear(Function f, std::int64_t odd, long exponent) {
    mpfr_set_si_2exp(y_, odd, exponent, MPFR_RNDN);
    mpfr_log1p(x_, y_, MPFR_RNDN);
    if (f == Function::kBasePow) {
      mpfr_set_d(r_, static_cast<double>(kPowBase), MPFR_RNDN);
      mpfr_log(r_, r_, MPFR_RNDN);
      mpfr_div(x_, x_, r_, MPFR_RNDN);
    }
    return mpfr_get_d(x_, MPFR_RNDN);
  }

  double UlpsFromBreakpoint(Function f, double x) {
    mpfr_set_d(x_, x, MPFR_RNDN);
    switch (f) {
      case Function::kLog:
        mpfr_log(y_, x_, MPFR_RNDN);
        break;
      case Function::kExp:
        mpfr_exp(y_, x_, MPFR_RNDN);
        break;
      default:
        mpfr_set_d(r_, static_cast<double>(kPowBase), MPFR_RNDN);
        mpfr_pow(y_, r_, x_, MPFR_RNDN);
    }
    mpfr_set(r_, y_, MPFR_RNDN);
    mpfr_prec_round(r_, 53, MPFR_RNDN);
    mpfr_sub(r_, y_, r_, MPFR_RNDN);
    const long unit = mpfr_get_exp(y_) - 53;  // an ulp, with MPFR's mantissas in [1/2, 1)
    mpfr_mul_2si(r_, r_, -unit, MPFR_RNDN);
    // Near a double counts too: such cases are the hard ones of the directed roundings.
    const double off = std::fabs(mpfr_get_d(r_, MPFR_RNDN));
    return std::min(off, std::fabs(off - 0.5));
  }

 private:
  mpfr_t x_, y_, r_;
};

struct Hard {
  Function function;
  double x;
};

// Arguments whose results lie within 2^-20 units of the last place of a midpoint, far nearer
// than the double-double path can decide: e^-w for small w (the risks near 1e-10), e^x and the
// power near 1; and a published worst case of the logarithm (Lefevre and Muller), whose
// logarithm has 61 ones after its 53 bits.
std::vector<Hard> HardCases(int count) {
  // e^-2^-54 is the midpoint 1 - 2^-54 plus 2^-109, e^2^-53 the midpoint 1 + 2^-53 plus 2^-107.
  std::vector<Hard> hard = {{Function::kLog, 0x1.ac50b409c8aeep+8},
                            {Function::kExp, -0x1p-54},
                            {Function::kExp, 0x1p-53}};
  Midpoints midpoints;
  SplitMix64 random(26);
  for (int i = 0; i < count; ++i) {
    const std::int64_t below = -(2 * random.Whole(1, 1 << 24) + 1);
    const std::int64_t above = 2 * random.Whole(0, 1 << 22) + 1;
    for (const Function f : {Function::kExp, Function::kBasePow}) {
      hard.push_back({f, midpoints.ArgumentNear(f, below, -54)});
      hard.push_back({f, midpoints.ArgumentNear(f, above, -53)});
    }
  }
  for (const Hard& h : hard) {
    EXPECT_LT(midpoints.UlpsFromBreakpoint(h.function, h.x), 0x1p-20) << Hex(h.x);
  }
  return hard;
}

TEST(CorrectlyRounded, HardCasesNearMidpoints) {
  reference::Binary64 mpfr;
  for (const Hard& h : HardCases(200)) {
    EXPECT_PRED2(SameBits, Ours(h.function, h.x), Theirs(mpfr, h.function, h.x)) << Hex(h.x);
  }
}

// Arguments where a build that contracted the double-double steps of the path without fused
// multiply-adds (GCC's default off x86, or -march=x86-64-v3) was one unit off.
constexpr Hard kContractionCases[] = {
    {Function::kExp, -0x1.5042537f8afdep+3},     {Function::kExp, 0x1.1bd341971f29p+7},
    {Function::kExp, -0x1.9b295f295dd98p+7},     {Function::kExp, -0x1.24460bd75ff08p+9},
    {Function::kExp, 0x1.132e807550ce6p+9},      {Function::kExp, 0x1.280dd3ac27c88p+6},
    {Function::kExp, -0x1.9c581a935cb47p+8},     {Function::kExp, 0x1.92c841d783a8p+5},
    {Function::kExp, -0x1.2e9c3bff6dfc7p+8},     {Function::kExp, -0x1.589fdb5da2b7cp+9},
    {Function::kBasePow, -0x1.39af0fb57fb96p+3}, {Function::kBasePow, -0x1.2690616c4eaddp+5},
    {Function::kBasePow, -0x1.e2bf0b5f8e16ap+4}, {Function::kBasePow, 0x1.b31d243d29058p+2},
    {Function::kBasePow, -0x1.827cfaec0923p+1},  {Function::kBasePow, -0x1.55331ef80d6ap+2},
    {Function::kBasePow, -0x1.0097899e96331p+4}, {Function::kBasePow, -0x1.399587ca0a81ep+5},
    {Function::kBasePow, 0x1.596ff21350b4p-1},   {Function::kBasePow, -0x1.91ba1ee091d5p+4},
};

const char* NameOf(Function f) {
  return f == Function::kLog ? "log" : (f == Function::kExp ? "exp" : "pow");
}

// The text of the committed table of known answers, as MPFR gives it: the contraction cases,
// 100 hard cases of exp and of the power, 200 drawn arguments of each range, and every special
// value.
std::string KnownAnswersTable() {
  std::vector<Hard> arguments(std::begin(kContractionCases), std::end(kContractionCases));
  for (const Hard& h : HardCases(25)) arguments.push_back(h);
  std::uint64_t seed = 900;
  for (const Range& range : kRanges) {
    SplitMix64 random(seed++);
    for (int i = 0; i < 200; ++i) arguments.push_back({range.function, range.draw(random)});
  }
  for (const Function f : {Function::kLog, Function::kExp, Function::kBasePow}) {
    for (const double x : {0.0, -0.0, 1.0, -1.0, kInf, -kInf, kNaN, kTrueMin, kMax}) {
      arguments.push_back({f, x});
    }
  }
  reference::Binary64 mpfr;
  std::string text = "function,argument,result\n";
  for (const Hard& a : arguments) {
    text += std::string(NameOf(a.function)) + "," + Hex(a.x) + "," +
            Hex(Theirs(mpfr, a.function, a.x)) + "\n";
  }
  return text;
}

// The committed table is MPFR's answers to the arguments above, letter for letter; with
// KVO_WRITE_MATH_KNOWN_ANSWERS set to a file name it is written there instead.
TEST(CorrectlyRounded, KnownAnswersTableIsMpfrs) {
  const std::string table = KnownAnswersTable();
  if (const char* path = std::getenv("KVO_WRITE_MATH_KNOWN_ANSWERS")) {
    std::ofstream(path, std::ios::binary) << table;
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream file(std::string(KVO_CASES_DIR) + "/" + math_known_answers::kTable,
                     std::ios::binary);
  const std::string committed{std::istreambuf_iterator<char>(file), {}};
  EXPECT_TRUE(committed == table) << "make it again with KVO_WRITE_MATH_KNOWN_ANSWERS";
}

}  // namespace
}  // namespace kvo
