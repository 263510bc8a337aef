// Writes varied field texts, odd ones included, with what the native core makes of them: the
// age warning, and the thirteen texts or the window's message. One JSON object a line.
//   web_texts_reference COUNT SEPARATOR
#include <array>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "model/risk_report.h"
#include "web/json_text.h"
#include "window_tables/tavfram1_table.h"

namespace {

// Pieces of field texts: plain numbers most of the time, and what people type by mistake.
constexpr std::string_view kPieces[] = {
    "0",   "1",   "2",   "3",        "4",   "5",     "6",     "7",      "8",
    "9",   ".",   ",",   "-",        "+",   "e",     "E",     " ",      "  ",
    "\t",  "x",   "&H",  "&O",       "D",   "d",     "%",     "ž",      "Č",
    "ů",   "€",   "😀",  "\xc2\xa0", "1e5", "32767", "32768", "-32769", "99999999999999999999",
    "NaN", "inf", "0x1A"};
constexpr std::array<std::string_view, kvo::kInputFieldCount> kTypical = {"55", "1",   "240", "45",
                                                                          "1",  "130", "0",   "0"};

std::string FieldText(std::mt19937& random, std::size_t field) {
  if (random() % 4 != 0) return std::string(kTypical[field]);
  std::string text;
  const unsigned pieces = random() % 6;
  for (unsigned i = 0; i < pieces; ++i) text += kPieces[random() % std::size(kPieces)];
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: web_texts_reference COUNT SEPARATOR\n";
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  const std::string separator = argv[2];
  std::mt19937 random(24);
  for (long n = 0; n < count; ++n) {
    std::array<std::string, kvo::kInputFieldCount> fields;
    for (std::size_t f = 0; f < fields.size(); ++f) fields[f] = FieldText(random, f);
    std::cout << "{\"fields\": [";
    for (std::size_t f = 0; f < fields.size(); ++f) {
      std::cout << (f ? ", " : "") << kvo::JsonText(fields[f]);
    }
    std::cout << "], \"ageWarning\": " << (kvo::AgeWarningDue(fields[0]) ? "true" : "false");
    const auto report = kvo::CalcRiskReport(fields, separator);
    if (report) {
      std::cout << ", \"texts\": [";
      for (std::size_t t = 0; t < report->texts.size(); ++t) {
        std::cout << (t ? ", " : "") << kvo::JsonText(report->texts[t].text);
      }
      std::cout << "]}\n";
    } else {
      std::cout << ", \"message\": "
                << kvo::JsonText(kvo::tables::ReportErrorMessage(report.error())) << "}\n";
    }
  }
  return std::cout.flush() ? 0 : 1;
}
