#!/usr/bin/env python3
"""Writes model/math_tables.h: the constants and tables of the core's correctly rounded log,
exp and power, each value split into a sum of doubles, from Python's decimal arithmetic at 70
digits. Run from anywhere; the header is committed, so builds need no Python."""
import decimal
import math
import pathlib
import struct
from decimal import Decimal as D

decimal.getcontext().prec = 70
LN2 = D(2).ln()
EXP_STEPS = 128  # exp: x = k ln2 / 128 + r
LOG_STEPS = 256  # log: m in [1, 2) by its first 8 fraction bits
BASE_TEXT = "2.718282"  # the single-precision base of the equation's power


def split(value, parts=2):
    """value as a sum of doubles, each the nearest to what the earlier ones leave."""
    out = []
    for _ in range(parts):
        head = float(value)
        out.append(head)
        value -= D(head)
    return out


def truncated(value, bits):
    """value cut to its first `bits` significant bits, so that products by small integers stay exact."""
    exponent = math.floor(math.log2(abs(float(value))))
    scale = D(2) ** (bits - 1 - exponent)
    return D(int(value * scale)) / scale


def hexes(values):
    return ", ".join(v.hex() for v in values)


def single(text):
    return struct.unpack("f", struct.pack("f", float(text)))[0]


def main():
    step = LN2 / EXP_STEPS
    c1 = truncated(step, 35)
    c2 = truncated(step - c1, 35)
    c3 = float(step - c1 - c2)
    base = single(BASE_TEXT)
    lines = [
        "// Written by scripts/make_math_tables.py; do not edit by hand.",
        "// Each value is a sum of doubles (hi, lo) within about 2^-106 of the real number.",
        "#pragma once",
        "",
        "namespace kvo::math_tables {",
        "",
        f"inline constexpr int kExpSteps = {EXP_STEPS};",
        f"// {EXP_STEPS} / ln 2, to choose k in x = k ln2 / {EXP_STEPS} + r.",
        f"inline constexpr double kExpStepsPerLn2 = {float(EXP_STEPS / LN2).hex()};",
        f"// ln 2 / {EXP_STEPS} in three parts; the first two have 35 bits, so k times them is exact.",
        f"inline constexpr double kExpStep1 = {float(c1).hex()};",
        f"inline constexpr double kExpStep2 = {float(c2).hex()};",
        f"inline constexpr double kExpStep3 = {c3.hex()};",
        f"// 2^(j/{EXP_STEPS}) for j = 0 .. {EXP_STEPS - 1}.",
        f"inline constexpr double kExp2Steps[{EXP_STEPS}][2] = {{",
    ]
    for j in range(EXP_STEPS):
        lines.append(f"    {{{hexes(split((D(j) / EXP_STEPS * LN2).exp()))}}},")
    lines += [
        "};",
        "",
        "inline constexpr double kLn2[2] = {" + hexes(split(LN2)) + "};",
        f"inline constexpr int kLogSteps = {LOG_STEPS};",
        f"// For m in [1 + j/{LOG_STEPS}, 1 + (j+1)/{LOG_STEPS}): c near 1/m (exactly 1 for the first",
        "// and exactly 1/2 for the last, so that log x near 1 cancels exactly) and -ln c.",
        f"inline constexpr double kLogTable[{LOG_STEPS}][3] = {{",
    ]
    for j in range(LOG_STEPS):
        if j == 0:
            c = 1.0
        elif j == LOG_STEPS - 1:
            c = 0.5
        else:
            c = float(truncated(1 / (1 + (D(j) + D("0.5")) / LOG_STEPS), 20))
        lines.append(f"    {{{c.hex()}, {hexes(split(-D(c).ln()))}}},")
    lines += [
        "};",
        "",
        f"// The base of the equation's power, the single nearest to {BASE_TEXT}, and its logarithm.",
        f"inline constexpr float kPowBase = {base.hex()}f;",
        "inline constexpr double kLnPowBase[2] = {" + hexes(split(D(base).ln())) + "};",
        "",
        "}  // namespace kvo::math_tables",
        "",
    ]
    out = pathlib.Path(__file__).resolve().parent.parent / "model" / "math_tables.h"
    out.write_text("\n".join(lines))


if __name__ == "__main__":
    main()
