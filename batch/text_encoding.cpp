#include "batch/text_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include "model/utf8.h"

namespace kvo::batch {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// windows-1250's upper half, bytes 0x80 to 0xFF; its five unassigned bytes read as U+FFFD.
constexpr std::array<char16_t, 128> kWindows1250 = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// windows-1252's bytes 0x80 to 0x9F; from 0xA0 on it is Latin-1, which maps each byte to the
// code point of its value.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,  //
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// ISO-8859-2's bytes 0xA0 to 0xBF; below them it is Latin-1, and from 0xC0 on it agrees with
// windows-1250.
constexpr std::array<char16_t, 32> kIso88592 = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,  //
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,  //
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,  //
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
};

char32_t Windows1250Letter(unsigned char b) {
  return b < 0x80 ? char32_t{b} : char32_t{kWindows1250[b - 0x80]};
}
char32_t Windows1252Letter(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? char32_t{kWindows1252[b - 0x80]} : char32_t{b};
}
char32_t Iso88592Letter(unsigned char b) {
  if (b < 0xA0) return char32_t{b};
  return b < 0xC0 ? char32_t{kIso88592[b - 0xA0]} : Windows1250Letter(b);
}
char32_t Latin1Letter(unsigned char b) {
  return char32_t{b};
}

// A single-byte encoding: every byte one letter.
std::size_t AppendSingleBytes(std::string_view input, char32_t (*letter)(unsigned char),
                              std::string& out) {
  for (const char byte : input) AppendUtf8(out, letter(static_cast<unsigned char>(byte)));
  return input.size();
}

std::size_t AppendUtf16(std::string_view input, bool bigEndian, bool final, std::string& out) {
  const auto unitAt = [&](std::size_t i) -> char16_t {
    const auto first = static_cast<unsigned char>(input[i]);
    const auto second = static_cast<unsigned char>(input[i + 1]);
    return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  };
  const auto isHigh = [](char16_t u) { return u >= 0xD800 && u < 0xDC00; };
  const auto isLow = [](char16_t u) { return u >= 0xDC00 && u < 0xE000; };
  std::size_t i = 0;
  while (i + 2 <= input.size()) {
    const char16_t unit = unitAt(i);
    if (isHigh(unit)) {
      if (i + 4 > input.size() && !final) break;  // its pair may come with the next block
      const char16_t next = i + 4 <= input.size() ? unitAt(i + 2) : 0;
      if (isLow(next)) {
        AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (next - 0xDC00));
        i += 4;
        continue;
      }
    }
    AppendUtf8(out, isHigh(unit) || isLow(unit) ? kReplacement : char32_t{unit});
    i += 2;
  }
  if (final && i < input.size()) {
    AppendUtf8(out, kReplacement);  // an odd last byte
    i = input.size();
  }
  return i;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "utf-8";
    case TextEncoding::kWindows1250:
      return "windows-1250";
    case TextEncoding::kIso88592:
      return "iso-8859-2";
    case TextEncoding::kLatin1:
      return "latin1";
    case TextEncoding::kWindows1252:
      return "windows-1252";
    case TextEncoding::kUtf16LE:
      return "UTF-16LE";
    case TextEncoding::kUtf16BE:
      return "UTF-16BE";
  }
  return "";
}

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "utf-8" || lower == "utf8") return TextEncoding::kUtf8;
  if (lower == "windows-1250" || lower == "cp1250") return TextEncoding::kWindows1250;
  if (lower == "iso-8859-2" || lower == "iso8859-2" || lower == "latin2" || lower == "latin-2") {
    return TextEncoding::kIso88592;
  }
  if (lower == "latin1" || lower == "latin-1" || lower == "iso-8859-1" || lower == "iso8859-1") {
    return TextEncoding::kLatin1;
  }
  if (lower == "windows-1252" || lower == "cp1252") return TextEncoding::kWindows1252;
  return std::nullopt;
}

std::size_t AppendAsUtf8(std::string_view input, TextEncoding encoding, bool final,
                         std::string& out) {
  switch (encoding) {
    case TextEncoding::kWindows1250:
      return AppendSingleBytes(input, Windows1250Letter, out);
    case TextEncoding::kIso88592:
      return AppendSingleBytes(input, Iso88592Letter, out);
    case TextEncoding::kLatin1:
      return AppendSingleBytes(input, Latin1Letter, out);
    case TextEncoding::kWindows1252:
      return AppendSingleBytes(input, Windows1252Letter, out);
    case TextEncoding::kUtf16LE:
    case TextEncoding::kUtf16BE:
      return AppendUtf16(input, encoding == TextEncoding::kUtf16BE, final, out);
    case TextEncoding::kUtf8:
      break;
  }
  out.append(input);
  return input.size();
}

std::string EscapeControls(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      ((out += "\\x") += kHex[byte >> 4]) += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string_view NonTextKind(std::string_view head) {
  struct Magic {
    std::string_view bytes, kind;
  };
  static constexpr Magic kMagics[] = {{"\x1F\x8B", "gzip"},
                                      {"PK\x03\x04", "zip"},
                                      {"PK\x05\x06", "zip"},
                                      {{"\xFD"
                                        "7zXZ\0",
                                        6},
                                       "xz"},
                                      {"\x28\xB5\x2F\xFD", "zstd"}};
  for (const Magic& magic : kMagics) {
    if (head.starts_with(magic.bytes)) return magic.kind;
  }
  const std::string_view sample = head.substr(0, 512);
  if (sample.find('\0') == std::string_view::npos) return {};
  // UTF-16 of mostly ASCII text: a NUL in every other byte, on one side only.
  std::size_t nulsEven = 0, nulsOdd = 0;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    if (sample[i] == '\0') ++(i % 2 == 0 ? nulsEven : nulsOdd);
  }
  const std::size_t pairs = sample.size() / 2;
  if (pairs > 0 && (nulsEven == 0 || nulsOdd == 0) && 4 * (nulsEven + nulsOdd) >= 3 * pairs) {
    return "UTF-16";
  }
  return "binary";
}

}  // namespace kvo::batch
