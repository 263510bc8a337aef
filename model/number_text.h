// How field texts become numbers and numbers become result texts.
//
// Reading: the point is the only decimal separator, in every locale, and a text without a
// leading number reads as 0. Showing: one decimal, halves away from zero, and the decimal
// separator that the caller passes (the user's locale's, chosen at the window's edge).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvo {

// The number at the start of `text`: leading spaces, tabs and line feeds are skipped, then an
// optional sign, digits and an optional point with more digits. Anything else ends the number,
// a space between digits too; there is no exponent and no radix prefix ("1e3" reads 1, "0x10"
// reads 0, "inf" reads 0). Gives the nearest double; beyond the double range, an infinity.
// Example: "  12.5 mg" reads 12.5, "5,5" reads 5, "abc" reads 0.
double ParseLeadingNumber(std::string_view text);

// The whole of `text` as a number: an optional sign, digits, and optionally a point (or, when
// `decimalComma`, a comma) with more digits, at least one digit in all, and nothing else, not
// even a space. Read as ParseLeadingNumber reads it; no value for any other text.
// Example: "-12.5" reads -12.5, "5,5" reads 5.5 with `decimalComma`, " 5" and "1e3" read nothing.
std::optional<double> ParseWholeNumber(std::string_view text, bool decimalComma);

// The leading number rounded to the nearest integer, halves to even (2.5 gives 2, -2.5
// gives -2). Gives no value when the result would leave -32768..32767, that is for
// any number below -32768.5 or from 32767.5 up.
std::optional<std::int16_t> ReadIntField(std::string_view text);

// `value` rounded to the nearest integer, halves to even, as ReadIntField rounds; no value
// outside -32768..32767 (and for a NaN).
// Inline: it runs for every cell of a cohort file.
inline std::optional<std::int16_t> RoundToInt16(double value) {
  // -32768.5 rounds (to even) to -32768, while 32767.5 would round to 32768.
  if (!(value >= -32768.5 && value < 32767.5)) return std::nullopt;
  // Round half to even, as nearbyint does in the default rounding mode, without its call: below
  // 2^51 in magnitude, adding and subtracting 1.5 * 2^52 leaves the nearest integer, ties to even.
  constexpr double kRoundingShift = 0x1.8p52;
  return static_cast<std::int16_t>((value + kRoundingShift) - kRoundingShift);
}

// A number as a person types it: the shortest text that reads back as the same double, with a
// point and without an exponent, as the window's age echo shows a typed age when the age
// comes as a number (R, Python). Example: 55.5 gives "55.5", 55 gives "55", 1e-3 "0.001".
std::string NumberAsTyped(double value);

// The leading number rounded to the nearest single; beyond the single range, an infinity.
float ReadSingleField(std::string_view text);

// `value` with one decimal. `pattern` is "#0.0", "##0.0" or "##.0"; they differ only when the
// rounded magnitude is below 1, where "##.0" writes no integer digit. Halves go away from zero
// and are judged on the shortest decimal text that reads back as the same single, so the single
// nearest to 12.45 (stored just below it) shows as 12,5. All integer digits are shown, with no
// grouping. A negative value that rounds to zero shows without a minus.
// Example: FormatFixed(0.5f, "##.0", ",") gives ",5"; FormatFixed(-3.25f, "#0.0", ".") "-3.3".
// A non-finite value, which no caller passes, shows as "inf", "-inf" or "nan".
std::string FormatFixed(float value, std::string_view pattern, std::string_view decimalSeparator);

}  // namespace kvo
