/*
 * Holds each look's colours and font, and the helpers that read window tables by control name.
 * StyleOf indexes a fixed array by the Look's value, and a compile-time check keeps that array in
 * enum order. AccessibleNameText returns an entry's own name where it has one. Otherwise it finds
 * each listed label with FindControl and joins the captions' words, which CaptionWords strips of
 * spacing and a closing colon.
 */
#include "window_tables/window_table.h"

namespace kvo::tables {
namespace {

constexpr Rgb kDarkGrey{64, 64, 64};
constexpr Rgb kDarkRed{192, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

constexpr FontSpec kBoldFont{kDefaultFont.families, kDefaultFont.points, true};
constexpr FontSpec kLargeBoldFont{kDefaultFont.families, 9.75, true};
// Arial Black where installed, else the heaviest sans that Debian's fonts offer.
constexpr FontSpec kTitleFont{
    {"Arial Black", "Lato Black", "Lato", "DejaVu Sans"}, 24, true, true, true};

constexpr std::array<LookStyle, kLookCount> kLookTable = {{
    {.look = Look::kPlain},
    {.look = Look::kDarkCaption,
     .font = &kBoldFont,
     .fixedBackground = true,
     .background = kDarkGrey,
     .fixedText = true,
     .text = kWhite},
    {.look = Look::kTitle,
     .font = &kTitleFont,
     .fixedBackground = true,
     .background = kWindowGrey,
     .fixedText = true,
     .text = kDarkRed},
    {.look = Look::kBlackText,
     .fixedBackground = true,
     .background = kWindowGrey,
     .fixedText = true,
     .text = kBlack},
    {.look = Look::kLargeBold, .font = &kLargeBoldFont},
    {.look = Look::kGreyButton, .fixedBackground = true, .background = kWindowGrey},
}};

// StyleOf finds a look by its position.
constexpr bool InLookOrder() {
  for (std::size_t i = 0; i < kLookCount; ++i) {
    if (static_cast<std::size_t>(kLookTable[i].look) != i) return false;
  }
  return true;
}
// A row left out or placed out of order fails the build here instead of giving StyleOf the wrong
// style. A missing row would default to kPlain at a position other than 0.
static_assert(InLookOrder());

}  // namespace

const LookStyle& StyleOf(Look look) {
  return kLookTable[static_cast<std::size_t>(look)];
}

std::string CaptionWords(std::string_view caption) {
  std::string words;
  bool space = false;
  for (const char c : caption) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A run of whitespace becomes one pending space, and leading whitespace becomes none,
      // because `space` is set only once a word has begun.
      space = !words.empty();
      continue;
    }
    if (space) words += ' ';
    space = false;
    words += c;
  }
  // Trailing whitespace was never appended, so a closing colon is the last character. Only one
  // colon is removed, followed by the space it leaves: "Riziko KVO : " gives "Riziko KVO".
  if (!words.empty() && words.back() == ':') words.pop_back();
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

const ControlSpec* FindControl(const WindowTable& table, std::string_view name) {
  for (const ControlSpec& control : table.controls) {
    if (name == control.name) return &control;
  }
  return nullptr;
}

std::string AccessibleNameText(const WindowTable& table, const AccessibleName& entry) {
  if (entry.name != nullptr) return entry.name;
  std::string words;
  for (const char* label : entry.labels) {
    // An empty label slot, or a label name that no control has, is skipped. An entry with neither
    // usable labels nor its own name therefore reads as "".
    const ControlSpec* control = label != nullptr ? FindControl(table, label) : nullptr;
    if (control == nullptr) continue;
    if (!words.empty()) words += ' ';
    words += CaptionWords(control->text);
  }
  return words;
}

}  // namespace kvo::tables
