// The data's codes of a man and a woman, and how a sex label becomes the core's sex input.
// The codes are either two numbers (1,2; 1,0) or two words (M,F; muž,žena), never one of each.
// Words match a cell trimmed and case folded (HeaderKey).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/expected.h"

namespace kvo {

enum class SexCodesFault : std::uint8_t {
  kNotWhole,    // a number code with a fraction: 1.5 would take the cells that round to it
  kOutOfRange,  // a number code outside -32768..32767
  kSame,        // both codes are the same number, or the same word
  kMixedKinds,  // one number and one word
  kBlank,       // an empty code
};
// The fault in a few words, for the front ends' messages: "the two codes are the same".
std::string_view SexCodesFaultText(SexCodesFault fault);

std::optional<SexCodesFault> CheckSexCodeNumbers(double male, double female);

struct SexCodes {
  bool words = false;
  double male = 1, female = 2;        // number codes
  std::array<std::string, 2> folded;  // word codes, case folded; for number codes their text
};
// Codes given as texts, as the batch tool's --sex-codes and R's and Python's character codes
// give them: two whole-number texts are number codes, anything else word codes.
// Example: "1","2" are numbers; "M","f" words; "1","F" is MixedKinds; "1","1.0" is Same.
Expected<SexCodes, SexCodesFault> ReadSexCodes(std::string_view male, std::string_view female);
// Number codes as SexCodes, their texts folded for matching labels ("1", "2").
SexCodes NumberSexCodes(double male, double female);

// The sex input of a label (a word cell, a factor level, a string): 1 for the man's code, 2 for
// the woman's (under number codes also a label that reads as that number: "1.0" is 1); NaN
// (missing) for a blank label or a missing code ("NA"); under number codes NotANumberCell() for
// a label that is no number; otherwise out of range, or with the window's rules the label's
// leading number, as the window reads a field.
double SexLabelValue(std::string_view label, const SexCodes& codes, bool windowRules);

}  // namespace kvo
