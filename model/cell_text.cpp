#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/cell_text.h"

#include <algorithm>
#include <limits>

#include "model/folded_text.h"
#include "model/number_text.h"

namespace kvo {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Stata's and SAS's extended missing values: a dot and one letter or an underscore.
bool IsExtendedMissing(std::string_view text) {
  if (text.size() != 2 || text[0] != '.') return false;
  const char c = text[1];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

bool IsMissingText(std::string_view cell, std::span<const std::string> moreMissing) {
  const std::string_view text = TrimBlanks(cell);
  if (text.empty() || IsExtendedMissing(text)) return true;
  for (const std::string_view missing : kMissingTexts) {
    if (EqualsIgnoringAsciiCase(text, missing)) return true;
  }
  if (moreMissing.empty()) return false;
  const std::string folded = FoldCase(text);
  return std::find(moreMissing.begin(), moreMissing.end(), folded) != moreMissing.end();
}

std::optional<double> CellTextNumber(std::string_view cell, InputField field,
                                     const CellTextRules& rules) {
  const std::string_view text = TrimBlanks(cell);
  constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
  // A study's own code may be a number (-9, 999): it is looked for before the number is read.
  if (!rules.moreMissing.empty() && IsMissingText(text, rules.moreMissing)) return kMissing;
  if (const std::optional<double> number = ParseWholeNumber(text, rules.decimalComma)) {
    return number;
  }
  if (IsMissingText(text, {})) return kMissing;
  if (IsYesNo(field)) {
    if (EqualsIgnoringAsciiCase(text, kTrueText)) return 1.0;
    if (EqualsIgnoringAsciiCase(text, kFalseText)) return 0.0;
  }
  return std::nullopt;
}

double CellTextValue(std::string_view cell, InputField field, const CellTextRules& rules) {
  return CellTextNumber(cell, field, rules).value_or(NotANumberCell());
}

}  // namespace kvo
