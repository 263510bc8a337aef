/*
 * Reads the two sex codes a user gives and turns each row's sex label into the core's sex input, 1
 * or 2. ReadSexCodes trims both texts, decides whether they are numbers or words and checks them.
 * The resulting SexCodes is what SexLabelValue matches labels against, first by folded text and
 * then, under number codes, by value; SexCodesFaultText words each fault for messages.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/sex_codes.h"

#include <cmath>
#include <limits>

#include "model/cell_text.h"
#include "model/folded_text.h"
#include "model/number_text.h"

namespace kvo {
namespace {

bool IsWholeInt16(double code) {
  return code == std::trunc(code) && code >= -32768 && code <= 32767;
}

}  // namespace

std::string_view SexCodesFaultText(SexCodesFault fault) {
  switch (fault) {
    case SexCodesFault::kNotWhole:
      return "a code is not a whole number";
    case SexCodesFault::kOutOfRange:
      return "a code lies outside -32768..32767";
    case SexCodesFault::kSame:
      return "the two codes are the same";
    case SexCodesFault::kMixedKinds:
      return "one code is a number and the other a word";
    case SexCodesFault::kBlank:
      return "a code is empty";
  }
  return "the codes are not two codes";
}

std::optional<SexCodesFault> CheckSexCodeNumbers(double male, double female) {
  for (const double code : {male, female}) {
    // Infinity and NaN report out of range; without this test, NaN would fail the whole-number
    // test below and report kNotWhole.
    if (!std::isfinite(code)) return SexCodesFault::kOutOfRange;
    // The fraction is tested before the range, so 40000.5 reports kNotWhole rather than
    // kOutOfRange.
    if (code != std::trunc(code)) return SexCodesFault::kNotWhole;
    if (!IsWholeInt16(code)) return SexCodesFault::kOutOfRange;
  }
  // Compared as numbers after both pass, so two texts that read as the same value are kSame.
  if (male == female) return SexCodesFault::kSame;
  return std::nullopt;
}

SexCodes NumberSexCodes(double male, double female) {
  SexCodes codes;
  codes.male = male;
  codes.female = female;
  // The numbers' texts stand in for folded words, so that a label typed as a code's text matches
  // in SexLabelValue's first two tests.
  codes.folded = {NumberAsTyped(male), NumberAsTyped(female)};
  return codes;
}

Expected<SexCodes, SexCodesFault> ReadSexCodes(std::string_view male, std::string_view female) {
  male = TrimBlanks(male);
  female = TrimBlanks(female);
  if (male.empty() || female.empty()) return Unexpected{SexCodesFault::kBlank};
  const std::optional<double> maleNumber = ParseWholeNumber(male, false);
  const std::optional<double> femaleNumber = ParseWholeNumber(female, false);
  // A text that is not a whole number counts as a word, so the kinds differ when only one of the
  // two parses.
  if (maleNumber.has_value() != femaleNumber.has_value()) {
    return Unexpected{SexCodesFault::kMixedKinds};
  }
  if (maleNumber) {
    if (const std::optional<SexCodesFault> fault = CheckSexCodeNumbers(*maleNumber, *femaleNumber))
      return Unexpected{*fault};
    return NumberSexCodes(*maleNumber, *femaleNumber);
  }
  SexCodes codes;
  codes.words = true;
  codes.folded = {FoldCase(male), FoldCase(female)};
  // Word codes are compared after case folding, so "M" and "m" are kSame.
  if (codes.folded[0] == codes.folded[1]) return Unexpected{SexCodesFault::kSame};
  return codes;
}

double SexLabelValue(std::string_view label, const SexCodes& codes, bool windowRules) {
  const std::string_view text = TrimBlanks(label);
  const std::string folded = FoldCase(text);
  if (folded == codes.folded[0]) return 1;
  if (folded == codes.folded[1]) return 2;
  // With the window's rules, the missing-text and number tests below are skipped, and the
  // untrimmed label goes to ParseLeadingNumber.
  if (windowRules) return ParseLeadingNumber(label);
  if (IsMissingText(text, {})) return std::numeric_limits<double>::quiet_NaN();
  if (!codes.words) {
    // Under number codes a label is read as the batch tool reads a cell: "1.0", as a float
    // column made categorical labels it, is the code 1, and a word is no number.
    const std::optional<double> number = ParseWholeNumber(text, false);
    if (!number) return NotANumberCell();
    // A label whose text matched neither code can still match by value here.
    if (*number == codes.male) return 1;
    if (*number == codes.female) return 2;
  }
  // No code: a number that no sex code can take, so that the row is out_of_range:sex.
  return std::numeric_limits<double>::infinity();
}

}  // namespace kvo
