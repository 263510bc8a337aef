// Writes both windows' tables, their message texts and the report's box names as JSON, for the
// web page's build. A host program: the page's own build is a cross build and cannot run it.
//   write_window_tables OUT.json
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "model/form_report.h"
#include "model/report_row.h"
#include "model/risk_report.h"
#include "web/json_text.h"
#include "window_tables/form_texts.h"
#include "window_tables/tavfram1_table.h"
#include "window_tables/vorlek_table.h"
#include "window_tables/window_table.h"

namespace {

using namespace kvo;
using namespace kvo::tables;

// Every string value in the JSON passes through here, so quotes, backslashes and control
// characters are escaped by JsonText.
std::string Quoted(std::string_view text) {
  return JsonText(text);
}

// A CSS hex colour from the three channels: red, green and blue all 192 give "#c0c0c0". Eight
// bytes hold the seven characters and the terminator.
std::string Colour(Rgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return Quoted(text);
}

std::string Font(const FontSpec& font) {
  std::ostringstream out;
  out << "{\"families\": [";
  const char* separator = "";
  // Null family slots are skipped. The separator is empty before the first name written, so the
  // list never opens with a comma.
  for (const char* family : font.families) {
    if (family == nullptr) continue;
    out << separator << Quoted(family);
    separator = ", ";
  }
  // Weight in CSS numbers: black takes precedence over bold and gives 900, bold gives 700, and
  // anything else gives 400.
  out << "], \"points\": " << font.points << ", \"weight\": "
      << (font.black  ? 900
          : font.bold ? 700
                      : 400)
      << ", \"italic\": " << (font.italic ? "true" : "false") << "}";
  return out.str();
}

constexpr std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::kLabel:
      return "label";
    case Kind::kTextBox:
      return "textbox";
    case Kind::kButton:
      return "button";
    case Kind::kOption:
      return "option";
    case Kind::kPicture:
      return "picture";
  }
  // Reached only for a kind value outside the listed cases, which is then written as an empty
  // string.
  return "";
}

const char* Bool(bool value) {
  return value ? "true" : "false";
}

void WriteLook(std::ostream& out, Look look) {
  const LookStyle& style = StyleOf(look);
  // Font, background and colour are each written as JSON null when the style has no font or no
  // fixed colour for them.
  out << ", \"font\": " << (style.font != nullptr ? Font(*style.font) : "null");
  out << ", \"background\": " << (style.fixedBackground ? Colour(style.background) : "null");
  out << ", \"color\": " << (style.fixedText ? Colour(style.text) : "null");
}

// Places in CSS pixels: the page shows twips as the Qt windows do.
void WriteControl(std::ostream& out, const ControlSpec& control) {
  // All four geometry values go through TwipsToPixels. tabStop is written as the negation of
  // kNoTabStop; the other three flags are written as they are.
  out << "{\"name\": " << Quoted(control.name) << ", \"kind\": " << Quoted(KindName(control.kind))
      << ", \"text\": " << Quoted(control.text) << ", \"left\": " << TwipsToPixels(control.left)
      << ", \"top\": " << TwipsToPixels(control.top)
      << ", \"width\": " << TwipsToPixels(control.width)
      << ", \"height\": " << TwipsToPixels(control.height)
      << ", \"locked\": " << Bool(control.flags & kLocked)
      << ", \"centred\": " << Bool(control.flags & kCentred)
      << ", \"tabStop\": " << Bool(!(control.flags & kNoTabStop))
      << ", \"hidden\": " << Bool(control.flags & kHidden);
  WriteLook(out, control.look);
  out << "}";
}

void WriteWindow(std::ostream& out, const WindowTable& table) {
  // Only a window with a grey background gets fixed colours, kWindowGrey behind black text;
  // otherwise both are null.
  out << "{\"name\": " << Quoted(table.name) << ", \"title\": " << Quoted(table.title)
      << ", \"width\": " << TwipsToPixels(table.width)
      << ", \"height\": " << TwipsToPixels(table.height)
      << ", \"background\": " << (table.greyBackground ? Colour(kWindowGrey) : "null")
      << ", \"color\": " << (table.greyBackground ? Colour(kBlack) : "null")
      << ", \"wrapCaptions\": " << Bool(table.wrapCaptions) << ",\n  \"controls\": [";
  // Controls and names each go on their own indented line. The first separator has no comma, and
  // later ones prefix one.
  const char* separator = "\n   ";
  for (const ControlSpec& control : table.controls) {
    out << separator;
    WriteControl(out, control);
    separator = ",\n   ";
  }
  out << "],\n  \"names\": [";
  separator = "\n   ";
  for (const AccessibleName& entry : table.names) {
    out << separator << "{\"control\": " << Quoted(entry.control) << ", \"labels\": [";
    const char* labelSeparator = "";
    for (const char* label : entry.labels) {
      // Null label slots are skipped. The spoken name is computed from the table and the entry,
      // and an entry with no description is written as null.
      if (label == nullptr) continue;
      out << labelSeparator << Quoted(label);
      labelSeparator = ", ";
    }
    out << "], \"name\": " << Quoted(AccessibleNameText(table, entry)) << ", \"description\": "
        << (entry.description != nullptr ? Quoted(entry.description) : "null") << "}";
    separator = ",\n   ";
  }
  out << "],\n  \"tabOrder\": [";
  separator = "";
  for (const char* name : table.tabOrder) {
    out << separator << Quoted(name);
    separator = ", ";
  }
  out << "],\n  \"menus\": [";
  separator = "";
  // Each menu is an object with its name and caption and an array of its items as name-caption
  // pairs.
  for (const Menu& menu : table.menus) {
    out << separator << "{\"name\": " << Quoted(menu.name)
        << ", \"caption\": " << Quoted(menu.caption) << ", \"items\": [";
    const char* itemSeparator = "";
    for (const MenuItem& item : menu.items) {
      out << itemSeparator << "{\"name\": " << Quoted(item.name)
          << ", \"caption\": " << Quoted(item.caption) << "}";
      itemSeparator = ", ";
    }
    out << "]}";
    separator = ", ";
  }
  out << "]}";
}

void WriteTables(std::ostream& out) {
  // The top-level object holds the default font and both windows keyed by name. It then lists the
  // report's box names, the input boxes with their names, units and choices, and the message
  // texts.
  out << "{\"defaultFont\": " << Font(kDefaultFont) << ",\n \"windows\": {\n \"Tavfram1\": ";
  WriteWindow(out, kTavfram1Table);
  out << ",\n \"Vorlek\": ";
  WriteWindow(out, kVorlekTable);
  out << "},\n \"reportBoxes\": [";
  const char* separator = "";
  for (const std::string_view box : kReportTextNames) {
    out << separator << Quoted(box);
    separator = ", ";
  }
  out << "],\n \"inputBoxes\": [";
  separator = "";
  // Fields are enumerated by casting 0 .. kInputFieldCount - 1 to InputField. inputBoxes,
  // fieldNames and fieldUnits therefore all follow the enum's order.
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    out << separator << Quoted(InputFieldBox(InputField(i)));
    separator = ", ";
  }
  out << "],\n \"cholUnits\": [";
  separator = "";
  for (const std::string_view unit : kCholUnitNames) {
    out << separator << Quoted(unit);
    separator = ", ";
  }
  out << "],\n \"fieldNames\": {";
  separator = "";
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    out << separator << Quoted(InputFieldBox(InputField(i))) << ": "
        << Quoted(FieldName(InputField(i)));
    separator = ", ";
  }
  out << "},\n \"fieldUnits\": {";
  separator = "";
  // One object per cholesterol unit, pairing kCholUnitNames[u] with CholUnit(u) and mapping every
  // input box to its unit text under that unit.
  for (std::size_t u = 0; u < kCholUnitNames.size(); ++u) {
    out << separator << Quoted(kCholUnitNames[u]) << ": {";
    const char* fieldSeparator = "";
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      out << fieldSeparator << Quoted(InputFieldBox(InputField(i))) << ": "
          << Quoted(FieldUnit(InputField(i), CholUnit(u)));
      fieldSeparator = ", ";
    }
    out << "}";
    separator = ", ";
  }
  out << "},\n \"choices\": {";
  separator = "";
  // Only the fields CodedFields returns appear here, keyed by their box, each with its list of
  // value-caption choices.
  for (const CodedField& coded : CodedFields()) {
    out << separator << Quoted(InputFieldBox(coded.field)) << ": [";
    const char* choiceSeparator = "";
    for (const Choice& choice : coded.choices) {
      out << choiceSeparator << "{\"value\": " << Quoted(choice.value)
          << ", \"caption\": " << Quoted(choice.caption) << "}";
      choiceSeparator = ", ";
    }
    out << "]";
    separator = ", ";
  }
  // The message texts close both the messages object and the top-level object; the trailing
  // newline ends the file.
  out << "},\n \"messages\": {"
      << "\"inputTitle\": " << Quoted(kInputTitle) << ", \"ageWarning\": " << Quoted(kAgeWarning)
      << ", \"aboutTitle\": " << Quoted(kAboutTitle) << ", \"aboutText\": " << Quoted(kAboutText)
      << ", \"printTitle\": " << Quoted(kPrintTitle) << ", \"ageTitle\": " << Quoted(kAgeTitle)
      << ", \"ageMessage\": " << Quoted(kAgeMessage)
      << ", \"percentMessage\": " << Quoted(kPercentMessage) << "}}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_window_tables OUT.json\n";
    return 2;
  }
  // The whole text is built in memory and then written at once. Binary mode keeps the "\n" line
  // ends unchanged on every platform.
  std::ostringstream json;
  WriteTables(json);
  std::ofstream file(argv[1], std::ios::binary);
  file << json.str();
  // A failed open leaves failbit set, so flush reports it as well as a failed write. Either case
  // exits with 1, and a wrong argument count exits with 2.
  if (!file.flush()) {
    std::cerr << "write_window_tables: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
