// The core's log, exp and power, on the path that this processor takes and on the path of
// processors without fused multiply-adds, against the committed table of MPFR's answers: hard
// cases near midpoints, arguments where contraction moved a result, and drawn arguments.
#include "tests/core/math_known_answers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/correctly_rounded.h"
#include "model/self_check.h"
#include "tests/core/case_table.h"

namespace kvo {
namespace {

using math_known_answers::Hex;
using math_known_answers::ParseHex;
using math_known_answers::SameBits;

struct Functions {
  double (*ours)(double);
  double (*withoutFma)(double);
};

Functions FunctionsNamed(const std::string& name) {
  if (name == "log") return {CorrectlyRoundedLog, without_fma::Log};
  if (name == "exp") return {CorrectlyRoundedExp, without_fma::Exp};
  if (name == "pow") return {CorrectlyRoundedBasePow, without_fma::BasePow};
  return {nullptr, nullptr};
}

TEST(MathKnownAnswers, BothPathsGiveTheTablesBits) {
  const std::vector<test::CaseRow> rows = test::ReadCaseTable(math_known_answers::kTable);
  ASSERT_GT(rows.size(), 1000u);
  int differing = 0;
  for (const test::CaseRow& row : rows) {
    const Functions f = FunctionsNamed(row.at("function"));
    const std::optional<double> x = ParseHex(row.at("argument"));
    const std::optional<double> want = ParseHex(row.at("result"));
    ASSERT_TRUE(f.ours && x && want) << row.at("function") << " " << row.at("argument");
    for (const double got : {f.ours(*x), f.withoutFma(*x)}) {
      if (!SameBits(got, *want) && ++differing <= 5) {
        ADD_FAILURE() << row.at("function") << "(" << row.at("argument") << ") gave " << Hex(got)
                      << ", not " << row.at("result");
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(MathKnownAnswers, HexTextReadsBackExactly) {
  const double values[] = {0x1.ca4276682bcb5p-16,
                           -0x1.5042537f8afdep+3,
                           0x1p-1074,
                           0x0.fffffffffffffp-1022,
                           0x1.fffffffffffffp+1023,
                           0.0,
                           -0.0,
                           1.0};
  for (const double v : values) EXPECT_PRED2(SameBits, *ParseHex(Hex(v)), v) << Hex(v);
  EXPECT_FALSE(ParseHex("0x1.8"));
  EXPECT_FALSE(ParseHex("1.5"));
}

// The known answers that every front end checks when it loads.
TEST(SelfCheck, KnownAnswersHold) {
  EXPECT_EQ(SelfCheck(), "");
}

}  // namespace
}  // namespace kvo
