// A window as data: its controls in twips, their looks, accessible names, Tab order and texts.
// Free of Qt, so that the Qt windows build from it and a small host program writes it out for
// the web page: every place, caption, colour and message of the two windows lives here once
// (with each window's own table); the page's notes about the browser itself live in the page.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvo::tables {

// 15 twips make one logical pixel (1440 twips to an inch at 96 dpi), one CSS pixel on the page.
inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) {
  return twips / kTwipsPerPixel;
}

enum class Kind : std::uint8_t { kLabel, kTextBox, kButton, kOption, kPicture };

// A control's colours and font where they are not the window's.
enum class Look : std::uint8_t {
  kPlain,
  kDarkCaption,  // bold white text on dark grey
  kTitle,        // the large dark red title
  kBlackText,    // black text on the window's grey
  kLargeBold,    // the default face, 9.75 pt bold
  kGreyButton,   // a button on the window's grey
};
inline constexpr std::size_t kLookCount = 6;

enum Flag : unsigned {
  kLocked = 1,     // the user cannot change the text, but can select and copy it
  kCentred = 2,    // text centred across the box
  kNoTabStop = 4,  // the Tab key passes over it
  kHidden = 8,
};

struct ControlSpec {
  Kind kind;
  const char* name;              // the object name; group members carry _N
  const char* text;              // caption or initial text; a picture's file
  int left, top, width, height;  // twips
  unsigned flags = 0;
  Look look = Look::kPlain;
};

struct Rgb {
  std::uint8_t red, green, blue;
};

// The light grey of the main window, behind it and its coloured controls.
inline constexpr Rgb kWindowGrey{224, 224, 224};
inline constexpr Rgb kBlack{0, 0, 0};

// A face as a list of families, the first installed one taken.
struct FontSpec {
  std::array<const char*, 4> families;
  double points;
  bool bold = false;
  bool black = false;  // the heaviest weight
  bool italic = false;
};

// "MS Sans Serif", 8.25 pt: the windows' default font. Debian's fonts-wine has it only as
// bitmaps; its scalable Tahoma is the same design and covers Czech.
inline constexpr FontSpec kDefaultFont{{"MS Sans Serif", "Tahoma", "DejaVu Sans", "Sans Serif"},
                                       8.25};

// What a look sets. A background that is not fixed is the window's; on a fixed background
// without a fixed text colour the text is the theme's where it reads there, else black.
struct LookStyle {
  Look look;
  const FontSpec* font = nullptr;  // the window's font when null
  bool fixedBackground = false;
  Rgb background{};
  bool fixedText = false;
  Rgb text{};
};
const LookStyle& StyleOf(Look look);

// The name of one control for assistive technology: the words of the labels that explain it,
// read in this order, unless the control has a name of its own (where the labels have no
// Czech words for it). A description says what a result means where its name does not.
struct AccessibleName {
  const char* control;
  std::array<const char*, 2> labels{};
  const char* name = nullptr;
  const char* description = nullptr;
};

// A caption as words of a name, without its spacing and closing colon:
// "Ideálni osoba bez rizikových faktorů:  " gives "Ideálni osoba bez rizikových faktorů".
std::string CaptionWords(std::string_view caption);

// One item of a drop-down menu: its object name and its caption, "&" before the access key.
struct MenuItem {
  const char* name;
  const char* caption;
};

struct Menu {
  const char* name;
  const char* caption;
  std::span<const MenuItem> items;
};

struct WindowTable {
  const char* name;     // the window's object name, e.g. "Tavfram1"
  const char* title;    // its caption bar
  int width, height;    // the client area in twips
  bool greyBackground;  // kWindowGrey; else the toolkit's dialog colour
  // Labels wrap at word boundaries with their text at the top; else they keep to one line,
  // centred in height.
  bool wrapCaptions;
  std::span<const ControlSpec> controls;  // in the order of stacking
  std::span<const AccessibleName> names;
  std::span<const char* const> tabOrder;
  std::span<const Menu> menus;
};

// The control of this name, or null.
const ControlSpec* FindControl(const WindowTable& table, std::string_view name);

// What a screen reader says for `entry`: its own name, or its labels' words.
std::string AccessibleNameText(const WindowTable& table, const AccessibleName& entry);

}  // namespace kvo::tables
