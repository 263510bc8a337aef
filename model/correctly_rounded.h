// The logarithm, the exponential and the equation's power, correctly rounded: each result is the
// double nearest to the real value, on every platform, compiler and processor, and so the same
// bits everywhere. They depend on no mathematics library.
//
// Each takes a fast path in double-double arithmetic, accurate to about 2^-70, and keeps its
// result when that error cannot move the rounding; in the rare other cases it computes again in
// wide fixed-point integer arithmetic, wider still if needed (Ziv's strategy).
#pragma once

#include "model/math_tables.h"

namespace kvo {

// The natural logarithm: NaN for a NaN or a negative x, -infinity for 0, +infinity for +infinity.
double CorrectlyRoundedLog(double x);

// e^x: +infinity above about 709.78, +0 below about -745.13, subnormal between.
double CorrectlyRoundedExp(double x);

// The base of the equation's power: the single nearest to 2.718282, slightly above e; e itself
// would change the last digits of the results.
inline constexpr float kPowBase = math_tables::kPowBase;

// kPowBase (as a double) to the power u.
double CorrectlyRoundedBasePow(double u);

// The wide fixed-point paths alone, for the tests that check them on ordinary arguments as well:
// a positive finite x other than 1; x between -745.14 and 709.79; |u| at most 1000 with the
// power within the same limits.
namespace wide_path {
double Log(double x);
double Exp(double x);
double BasePow(double u);
}  // namespace wide_path

// The path of processors without fused multiply-adds, which the tests check on any processor.
namespace without_fma {
double Log(double x);
double Exp(double x);
double BasePow(double u);
}  // namespace without_fma

}  // namespace kvo
