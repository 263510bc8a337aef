#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <version>

// A library without std::from_chars for a double (libc++ 19, Apple's libc++) gets the correctly
// rounding reader that GCC's and LLVM's own are built on.
#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#endif

// A library without std::to_chars for floating point (Apple's libc++ below macOS 13.3) gets the
// shortest digits from {fmt}'s Dragonbox, header-only; the build's compile probe decides.
#if KVO_SHORTEST_FALLBACK
#define FMT_HEADER_ONLY
#include <fmt/format.h>
#endif

#include "model/single.h"

namespace kvo {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

#if KVO_SHORTEST_FALLBACK
// The exact decimal digits of a finite, whole, non-negative `value`: its binary significand
// doubled in base-10^9 limbs, 32 bits at a time.
template <typename T>
char* WriteWholeNumber(char* first, T value) {
  int exponent = 0;
  const T fraction = std::frexp(value, &exponent);
  constexpr int kBits = std::numeric_limits<T>::digits;
  if (exponent <= 64)
    return std::to_chars(first, first + 20, static_cast<std::uint64_t>(value)).ptr;
  std::array<std::uint32_t, 40> limbs{};  // least significant first; 10^360 > 2^1024
  std::size_t used = 1;
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, kBits));
  limbs[0] = static_cast<std::uint32_t>(significand % 1000000000);
  if (significand >= 1000000000)
    limbs[used++] = static_cast<std::uint32_t>(significand / 1000000000);
  for (int shift = exponent - kBits; shift > 0; shift -= 32) {
    const int step = std::min(shift, 32);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t product = (static_cast<std::uint64_t>(limbs[i]) << step) + carry;
      limbs[i] = static_cast<std::uint32_t>(product % 1000000000);
      carry = product / 1000000000;
    }
    while (carry > 0) {
      limbs[used++] = static_cast<std::uint32_t>(carry % 1000000000);
      carry /= 1000000000;
    }
  }
  first = std::to_chars(first, first + 10, limbs[used - 1]).ptr;
  for (std::size_t i = used - 1; i-- > 0;) {
    char limb[9];
    char* const end = std::to_chars(limb, limb + 9, limbs[i]).ptr;
    first = std::fill_n(first, 9 - (end - limb), '0');
    first = std::copy(limb, end, first);
  }
  return first;
}
#endif

// The shortest text of `value` in fixed notation that reads back as the same value, as
// std::to_chars(first, last, value, std::chars_format::fixed) writes it; `last` leaves room.
template <typename T>
char* ShortestFixed(char* first, char* last, T value) {
#if !KVO_SHORTEST_FALLBACK
  return std::to_chars(first, last, value, std::chars_format::fixed).ptr;
#else
  static_cast<void>(last);
  if (std::signbit(value)) *first++ = '-';
  const T magnitude = std::fabs(value);
  if (!std::isfinite(magnitude) || magnitude == 0) {
    const std::string_view word = std::isnan(magnitude) ? "nan" : (magnitude == 0 ? "0" : "inf");
    return std::copy(word.begin(), word.end(), first);
  }
  const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
  // A whole number: the fewest characters are its integer digits, and of those texts the exact
  // value is the nearest, as the standard asks.
  if (decimal.exponent >= 0) return WriteWholeNumber(first, magnitude);
  char digits[24];
  char* const digitsEnd = std::to_chars(digits, digits + sizeof digits, decimal.significand).ptr;
  const std::ptrdiff_t count = digitsEnd - digits;
  const std::ptrdiff_t integerCount = count + decimal.exponent;  // exponent < 0
  if (integerCount <= 0) {
    first = std::copy_n("0.", 2, first);
    first = std::fill_n(first, -integerCount, '0');
    return std::copy(digits, digitsEnd, first);
  }
  first = std::copy(digits, digits + integerCount, first);
  *first++ = '.';
  return std::copy(digits + integerCount, digitsEnd, first);
#endif
}

// The nearest double to the unsigned decimal intDigits.fracDigits through the general reader.
[[gnu::noinline]] double LongDecimalValue(std::string_view intDigits, std::string_view fracDigits) {
  std::string decimal(intDigits.empty() ? std::string_view("0") : intDigits);
  if (!fracDigits.empty()) {
    decimal += '.';
    decimal += fracDigits;
  }
#if defined(__cpp_lib_to_chars)
  namespace reader = std;
#else
  namespace reader = fast_float;
#endif
  double value = 0.0;
  const auto [end, ec] = reader::from_chars(decimal.data(), decimal.data() + decimal.size(), value,
                                            reader::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Without an exponent, only a long integer part can overflow; anything else underflows.
    const bool overflow = intDigits.find_first_not_of('0') != std::string_view::npos;
    return overflow ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

// The nearest double to the unsigned decimal intDigits.fracDigits (at least one digit in all).
inline double DecimalValue(std::string_view intDigits, std::string_view fracDigits) {
  // Up to 15 digits in all the digits make an exact whole number, and a power of ten up to 1e15
  // is exact too: one correctly rounded division then gives the nearest double, as the general
  // reader would, without its call.
  if (intDigits.size() + fracDigits.size() > 15) return LongDecimalValue(intDigits, fracDigits);
  double value = 0.0;
  for (const char digit : intDigits) value = value * 10 + (digit - '0');
  for (const char digit : fracDigits) value = value * 10 + (digit - '0');
  return fracDigits.empty() ? value : value / kPowersOfTen[fracDigits.size()];
}

// The digits of a number as written: [sign] digits [separator digits]; `end` is where it stops.
struct NumberText {
  bool negative = false;
  std::string_view intDigits, fracDigits;
  std::size_t end = 0;
};

// Scans a number from `pos`; `comma` accepts ',' as the separator besides '.'.
inline NumberText ScanNumber(std::string_view text, std::size_t pos, bool comma) {
  NumberText number;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    number.negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t intEnd = SkipDigits(text, pos);
  number.intDigits = text.substr(pos, intEnd - pos);
  number.end = intEnd;
  if (intEnd < text.size() && (text[intEnd] == '.' || (comma && text[intEnd] == ','))) {
    number.end = SkipDigits(text, intEnd + 1);
    number.fracDigits = text.substr(intEnd + 1, number.end - (intEnd + 1));
  }
  return number;
}

inline double ValueOf(const NumberText& number) {
  const double magnitude = DecimalValue(number.intDigits, number.fracDigits);
  return number.negative ? -magnitude : magnitude;
}

// The magnitude in tenths, rounded half away from zero, when no half lies near it: then the
// shortest text of the single and its exact value round alike. Gives no value near a half.
std::optional<std::uint64_t> RoundedTenthsAwayFromHalf(float magnitude) {
  if (!(magnitude < 1e6f)) return std::nullopt;
  const double hundredths = static_cast<double>(magnitude) * 100.0;  // exact: 24 + 7 bits
  const double whole = std::floor(hundredths);
  const auto wholeHundredths = static_cast<std::uint64_t>(whole);
  const double fromHalf =
      std::fabs(static_cast<double>(wholeHundredths % 10) + (hundredths - whole) - 5.0);
  // The shortest text lies within half an ulp, at most magnitude / 2^24, of the value; stay
  // well clear of that.
  if (fromHalf <= hundredths * 0x1p-20) return std::nullopt;
  return static_cast<std::uint64_t>((hundredths + 5.0) / 10.0);
}

// Writes `tenths` with at least two digits ("05" for 0.5) at the start of buffer.
std::pair<char*, char*> WriteTenths(std::uint64_t tenths, char* buffer) {
  buffer[0] = '0';
  const bool belowOne = tenths < 10;
  char* const end = std::to_chars(buffer + (belowOne ? 1 : 0), buffer + 32, tenths).ptr;
  return {buffer, end};
}

// Rounds the shortest decimal text that reads back as the same single: halves away from zero,
// a hundredths digit of 5 or more rounding the tenths up (the single nearest to 12.45 lies just
// below it, but its shortest text is 12.45, so it shows as 12.5).
std::pair<char*, char*> RoundShortestText(float value, char* buffer) {
  // Written one place to the right, leaving room for a carry into a new leading digit.
  buffer[0] = '0';
  char* const first = buffer + 1;
  char* const last = ShortestFixed(first, buffer + 62, std::fabs(value));
  char* const point = std::find(first, last, '.');
  if (point == last) point[1] = '0';  // a whole number: tenths 0, and no hundredths
  const bool roundUp = point + 2 < last && point[2] >= '5';
  // The tenths digit moves next to the integer digits, so that a carry runs through both.
  point[0] = point[1];
  if (roundUp) {
    char* digit = point;
    while (*digit == '9') *digit-- = '0';
    ++*digit;  // at worst the spare leading '0' becomes '1'
  }
  return {buffer, point + 1};
}

}  // namespace

double ParseLeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  const NumberText number = ScanNumber(text, pos, false);
  if (number.intDigits.empty() && number.fracDigits.empty()) return 0.0;
  return ValueOf(number);
}

std::optional<double> ParseWholeNumber(std::string_view text, bool decimalComma) {
  const NumberText number = ScanNumber(text, 0, decimalComma);
  if (number.end != text.size() || (number.intDigits.empty() && number.fracDigits.empty())) {
    return std::nullopt;
  }
  return ValueOf(number);
}

std::optional<std::int16_t> ReadIntField(std::string_view text) {
  return RoundToInt16(ParseLeadingNumber(text));
}

float ReadSingleField(std::string_view text) {
  return RoundToSingle(ParseLeadingNumber(text));
}

std::string NumberAsTyped(double value) {
  // The longest fixed text of a double: a sign, 309 integer digits, a point and, for the
  // smallest subnormal, 1074 decimals.
  std::array<char, 1400> buffer;
  char* const end = ShortestFixed(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), end);
}

std::string FormatFixed(float value, std::string_view pattern, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  const std::optional<std::uint64_t> quick = RoundedTenthsAwayFromHalf(std::fabs(value));
  // Digits of the rounded magnitude, the last one being the tenths.
  char buffer[64];
  const auto [begin, end] = quick ? WriteTenths(*quick, buffer) : RoundShortestText(value, buffer);
  const char* integer = std::find_if(begin, end - 1, [](char c) { return c != '0'; });
  const bool roundsToZero = integer == end - 1 && end[-1] == '0';
  // A "0" before the pattern's point keeps one integer digit for magnitudes below 1.
  const bool keepsZero = pattern.substr(0, pattern.find('.')).find('0') != std::string_view::npos;
  if (integer == end - 1 && keepsZero) --integer;

  std::string text;
  text.reserve(static_cast<std::size_t>(end - integer) + decimalSeparator.size() + 1);
  if (value < 0 && !roundsToZero) text += '-';
  text.append(integer, static_cast<std::size_t>(end - 1 - integer));
  text += decimalSeparator;
  text += end[-1];
  return text;
}

}  // namespace kvo
