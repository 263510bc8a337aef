/*
 * Builds every status name once at compile time into fixed buffers, and maps codes to names and
 * back. MakeStatusTexts writes the three fixed names, then joins each kind's prefix to each input
 * name in the slot that FieldStatus computes; StatusName views that slot, and StatusNamed searches
 * all codes in order.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/row_status.h"

#include <array>
#include <utility>

#include "model/row_columns.h"

namespace kvo {
namespace {

// The status names, made at compile time from the input names: no text is built per row.
struct StatusText {
  // The longest name, e.g. "not_a_number:diabetes", has 21 chars, within these 24.
  std::array<char, 24> chars{};
  std::size_t size = 0;
  constexpr void Append(std::string_view text) {
    for (const char c : text) chars[size++] = c;
  }
};

constexpr std::array<StatusText, kStatusCount> MakeStatusTexts() {
  std::array<StatusText, kStatusCount> texts{};
  texts[kStatusOk].Append("ok");
  texts[kStatusNoResult].Append("no_result");
  texts[kStatusMalformed].Append("malformed");
  constexpr std::array<std::pair<StatusKind, std::string_view>, 4> kPrefixes = {
      {{StatusKind::kMissing, "missing:"},
       {StatusKind::kNotANumber, "not_a_number:"},
       {StatusKind::kOutOfRange, "out_of_range:"},
       {StatusKind::kBelowOne, "below_one:"}}};
  for (const auto& [kind, prefix] : kPrefixes) {
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      // E.g. kOutOfRange and sex (field 1) land at 3 + (5 - 3) * 8 + 1 = 20.
      StatusText& text = texts[FieldStatus(kind, static_cast<InputField>(i))];
      text.Append(prefix);
      text.Append(kInputNames[i]);
    }
  }
  return texts;
}
constexpr std::array<StatusText, kStatusCount> kStatusTexts = MakeStatusTexts();

}  // namespace

std::string_view StatusName(StatusCode code) {
  // Codes past the table give the empty view, which StatusNamed never matches for a real name.
  if (code >= kStatusCount) return {};
  const StatusText& text = kStatusTexts[code];
  return {text.chars.data(), text.size};
}

std::optional<StatusCode> StatusNamed(std::string_view name) {
  for (std::size_t code = 0; code < kStatusCount; ++code) {
    if (StatusName(static_cast<StatusCode>(code)) == name) return static_cast<StatusCode>(code);
  }
  return std::nullopt;
}

}  // namespace kvo
