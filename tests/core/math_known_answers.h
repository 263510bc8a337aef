// The committed table tests/cases/math_known_answers.csv: the core's log, exp and power at
// arguments in C's hexadecimal (%a), with the correctly rounded results that MPFR gave. The
// MPFR test writes it and keeps it true; the core's tests read it without MPFR, so that the
// same answers are checked under wine, qemu and WebAssembly.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kvo::math_known_answers {

inline constexpr const char* kTable = "math_known_answers.csv";

// The same double, any NaN being the same as any other.
inline bool SameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// C's %a text of x.
inline std::string Hex(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// The text of %a as glibc writes it ("-0x1.8p+3", "0x0.0000000000001p-1022", "inf", "-nan")
// read back exactly, without the C library, whose hexadecimal reading some platforms lack.
inline std::optional<double> ParseHex(std::string_view text) {
  double sign = 1;
  if (!text.empty() && text[0] == '-') {
    sign = -1;
    text.remove_prefix(1);
  }
  if (text == "inf") return sign * std::numeric_limits<double>::infinity();
  if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (text.size() < 4 || text.substr(0, 2) != "0x" || (text[2] != '0' && text[2] != '1')) {
    return std::nullopt;
  }
  std::uint64_t mantissa = static_cast<std::uint64_t>(text[2] - '0');
  int fractionDigits = 0;
  std::size_t at = 3;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] != 'p'; ++at, ++fractionDigits) {
      const char c = text[at];
      const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
      if (digit < 0 || fractionDigits == 13) return std::nullopt;
      mantissa = mantissa * 16 + static_cast<std::uint64_t>(digit);
    }
  }
  if (at + 2 > text.size() || text[at] != 'p') return std::nullopt;
  const bool negative = text[at + 1] == '-';
  if (!negative && text[at + 1] != '+') return std::nullopt;
  int exponent = 0;
  for (at += 2; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9' || exponent > 10000) return std::nullopt;
    exponent = exponent * 10 + (text[at] - '0');
  }
  // Exact: the mantissa has at most 53 bits and the result is the double that was written.
  return sign * std::ldexp(static_cast<double>(mantissa),
                           (negative ? -exponent : exponent) - 4 * fractionDigits);
}

}  // namespace kvo::math_known_answers
