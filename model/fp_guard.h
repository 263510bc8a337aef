// The floating-point rules that the core's last bits depend on, held by the source itself rather
// than by a build's command line: every source of the core (model/, validation/, parallel/)
// includes this header first, before any other, so that its pragmas cover the whole file.
//
// No contraction into fused multiply-adds: it changes a rounded product inside the equation and
// breaks the exact double-double steps of the core's log, exp and power. GCC's pragma and
// clang's beat -ffp-contract=fast and -march with FMA, except clang's -ffp-contract=fast, which
// ignores pragmas: kvo::SelfCheck (model/self_check.h) catches that one at run time.
#pragma once

#if defined(__clang__)
#pragma clang fp contract(off)
// -fassociative-math defines no macro in clang, but this pragma overrides it.
#pragma clang fp reassociate(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include <cfloat>

#if defined(__FAST_MATH__)
#error "the core's results are fixed to the last bit: compile it without -ffast-math or -Ofast"
#endif
#if defined(__ASSOCIATIVE_MATH__)
#error \
    "the core's results are fixed to the last bit: compile it without -fassociative-math or -funsafe-math-optimizations"
#endif
#if defined(__RECIPROCAL_MATH__)
#error \
    "the core's results are fixed to the last bit: compile it without -freciprocal-math or -funsafe-math-optimizations"
#endif
#if defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error \
    "the core's results are fixed to the last bit: compile it without -ffinite-math-only (it tells infinities and NaNs apart)"
#endif
// x87 arithmetic keeps 80 bits between steps, so the rounding tricks and the exact products
// fail; 32-bit x86 builds need -msse2 -mfpmath=sse.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "the core needs each double operation rounded to double (FLT_EVAL_METHOD 0): on 32-bit x86 compile with -msse2 -mfpmath=sse, not -mfpmath=387"
#endif
