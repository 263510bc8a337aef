#!/usr/bin/env python3
"""Writes model/math_tables.h: the constants and tables of the core's correctly rounded log,
exp and power, each value split into a sum of doubles, from Python's decimal arithmetic at 70
digits. Run from anywhere; the header is committed, so builds need no Python."""
import decimal
import math
import pathlib
import shutil
import struct
import subprocess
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


def rounded(value, bits):
    """value rounded to `bits` significant bits."""
    exponent = math.floor(math.log2(abs(float(value))))
    scale = D(2) ** (bits - 1 - exponent)
    return (value * scale).to_integral_value(rounding=decimal.ROUND_HALF_EVEN) / scale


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
    ln2_head = truncated(LN2, 42)
    ln2_mid = truncated(LN2 - ln2_head, 42)
    ln2_parts = [float(ln2_head), float(ln2_mid), float(LN2 - ln2_head - ln2_mid)]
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
        "// ln 2 in three parts; the first two have 42 bits, so exponents times them are exact.",
        f"inline constexpr double kLn2[3] = {{{hexes(ln2_parts)}}};",
        f"inline constexpr int kLogSteps = {LOG_STEPS};",
        f"// For m in [1 + j/{LOG_STEPS}, 1 + (j+1)/{LOG_STEPS}): c near 1/m, of 9 bits so that m c is",
        "// exact in two doubles, and -ln c. The first c is 1; the last 1/2, its logarithm taken by",
        "// the exponent instead, so that log x near 1 has no table value to cancel.",
        f"inline constexpr double kLogTable[{LOG_STEPS}][3] = {{",
    ]
    for j in range(LOG_STEPS):
        if j == 0:
            c = 1.0
        elif j == LOG_STEPS - 1:
            c = 0.5
        else:
            c = float(rounded(1 / (1 + (D(j) + D("0.5")) / LOG_STEPS), 9))
        low, high = (1 + D(j) / LOG_STEPS) * D(c) - 1, (1 + D(j + 1) / LOG_STEPS) * D(c) - 1
        assert max(abs(low), abs(high)) <= D(2) ** -8, j
        log_c = D(0) if j == LOG_STEPS - 1 else -D(c).ln()
        lines.append(f"    {{{c.hex()}, {hexes(split(log_c))}}},")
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
    text = "\n".join(lines)
    # In the repository's own format, where clang-format is installed.
    if shutil.which("clang-format"):
        text = subprocess.run(["clang-format", f"--assume-filename={out}"], input=text,
                              capture_output=True, text=True, check=True).stdout
    out.write_text(text)


if __name__ == "__main__":
    main()
