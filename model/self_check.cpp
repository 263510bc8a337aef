#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/self_check.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "model/correctly_rounded.h"
#include "model/number_text.h"
#include "model/risk_model.h"

namespace kvo {
namespace {

struct KnownAnswer {
  const char* what;
  double (*compute)();
  double expected;
};

double MuOf(const RiskInputs& inputs) {
  const std::optional<Weibull> w = WeibullOf(inputs);
  return w ? w->mu : 0.0;
}
double SigmaOf(const RiskInputs& inputs) {
  const std::optional<Weibull> w = WeibullOf(inputs);
  return w ? w->sigma : 0.0;
}

constexpr RiskInputs kExampleMan{55, 1, 240, 45, 1, 130, 0, 0};
constexpr RiskInputs kOlderMan{63, 1, 241, 55, 0, 176, 0, 0};
constexpr RiskInputs kDiabeticWoman{48, 2, 260, 38, 1, 150, 1, 1};

// The arguments of log, exp and the power are ones where a fused multiply-add inside the
// exact double-double steps (the path of processors without one, and of x86 without it)
// moved the result by one unit; the rows' mu and sigma are ones that contraction of the
// equation itself moves.
constexpr KnownAnswer kKnownAnswers[] = {
    {"exp(-0x1.5042537f8afdep+3)", [] { return CorrectlyRoundedExp(-0x1.5042537f8afdep+3); },
     0x1.ca4276682bcb5p-16},
    {"exp(-0x1.5042537f8afdep+3) without FMA",
     [] { return without_fma::Exp(-0x1.5042537f8afdep+3); }, 0x1.ca4276682bcb5p-16},
    {"exp(0x1.1bd341971f29p+7) without FMA", [] { return without_fma::Exp(0x1.1bd341971f29p+7); },
     0x1.aa9061e536f93p+204},
    {"exp(-0x1.9b295f295dd98p+7) without FMA",
     [] { return without_fma::Exp(-0x1.9b295f295dd98p+7); }, 0x1.540c367b493cbp-297},
    {"power(-0x1.39af0fb57fb96p+3)", [] { return CorrectlyRoundedBasePow(-0x1.39af0fb57fb96p+3); },
     0x1.cff1c691fddap-15},
    {"power(-0x1.39af0fb57fb96p+3) without FMA",
     [] { return without_fma::BasePow(-0x1.39af0fb57fb96p+3); }, 0x1.cff1c691fddap-15},
    {"power(-0x1.2690616c4eaddp+5) without FMA",
     [] { return without_fma::BasePow(-0x1.2690616c4eaddp+5); }, 0x1.d6e3de862719bp-54},
    {"power(-0x1.e2bf0b5f8e16ap+4) without FMA",
     [] { return without_fma::BasePow(-0x1.e2bf0b5f8e16ap+4); }, 0x1.62f6334bb56eep-44},
    // A subnormal result, which flushing to zero (crtfastmath.o, or a library that set the
    // processor's FTZ or DAZ mode) turns into 0.
    {"exp(-720)", [] { return CorrectlyRoundedExp(-720.0); }, 0x0.0000993b4dc95p-1022},
    {"log(240/45)", [] { return CorrectlyRoundedLog(240.0 / 45); }, 0x1.ac89b834770d4p+0},
    {"mu of 55,1,240,45,1,130,0,0", [] { return MuOf(kExampleMan); }, 0x1.d7b381b7d4d2cp+1},
    {"sigma of 55,1,240,45,1,130,0,0", [] { return SigmaOf(kExampleMan); }, 0x1.ca00835203d57p-1},
    {"mu of 63,1,241,55,0,176,0,0", [] { return MuOf(kOlderMan); }, 0x1.d01ba8522555p+1},
    {"sigma of 63,1,241,55,0,176,0,0", [] { return SigmaOf(kOlderMan); }, 0x1.d1a0f706cae8p-1},
    {"mu of 48,2,260,38,1,150,1,1", [] { return MuOf(kDiabeticWoman); }, 0x1.6aa47d2cab679p+1},
    {"10-year risk of 55,1,240,45,1,130,0,0",
     [] { return static_cast<double>(CalcProbCHD(kExampleMan, 10).value_or(0.0f)); },
     static_cast<double>(0.19199498f)},
    // The rounding of a cell to a whole number adds and subtracts 1.5 * 2^52, which x87's wider
    // steps undo.
    {"RoundToInt16(2.7)", [] { return static_cast<double>(RoundToInt16(2.7).value_or(0)); }, 3.0},
};

std::string Mismatch(const KnownAnswer& answer, double got) {
  char text[512];
  std::snprintf(text, sizeof text,
                "the core's self-check failed: %s gave %a instead of %a. It was most likely "
                "compiled with flags that change floating-point results (-ffp-contract=fast, "
                "-ffast-math, -Ofast, -funsafe-math-optimizations, -fassociative-math, "
                "-mfpmath=387, for instance in CXXFLAGS or ~/.R/Makevars): build it again with "
                "-ffp-contract=off -fno-fast-math",
                answer.what, got, answer.expected);
  return text;
}

std::string FirstMismatch() {
  for (const KnownAnswer& answer : kKnownAnswers) {
    const double got = answer.compute();
    if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(answer.expected)) {
      return Mismatch(answer, got);
    }
  }
  return {};
}

}  // namespace

const std::string& SelfCheck() {
  static const std::string result = FirstMismatch();
  return result;
}

}  // namespace kvo
