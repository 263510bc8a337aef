/*
 * Decodes one UTF-8 sequence at a time, checks whole texts by stepping through those sequences,
 * and encodes code points back to bytes. LeadOf gives each lead byte its length and the range
 * allowed for its second byte; DecodeUtf8 applies them, and IsValidUtf8 advances by each decoded
 * length until a sequence is invalid or cut.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/utf8.h"

namespace kvo {
namespace {

struct LeadByte {
  std::size_t length;  // 0 for a byte that starts no sequence
  unsigned char secondLow, secondHigh;
};

// The length of the sequence a byte starts and the range of its second byte, which excludes
// overlong forms, surrogates and code points beyond U+10FFFF.
LeadByte LeadOf(unsigned char lead) {
  // C0 and C1 are absent: they could only encode code points below 0x80, an overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  // After E0 the second byte starts at A0, since E0 80 to 9F would encode code points below
  // U+0800.
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // ED A0 to BF would encode the surrogates D800 to DFFF, so after ED the second byte stops at 9F.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  // F0 80 to 8F would be overlong, encoding code points below U+10000.
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  // F4 90 and above would exceed U+10FFFF.
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

}  // namespace

Utf8Decoded DecodeUtf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {Utf8Sequence::kValid, lead, 1};
  const LeadByte form = LeadOf(lead);
  if (form.length == 0) return {Utf8Sequence::kInvalid, 0, 1};
  // The lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and 0x07 for four.
  char32_t code = lead & (0x7F >> form.length);
  for (std::size_t i = 1; i < form.length; ++i) {
    // A cut reports the i bytes that remain, and is reached only when every byte so far was in
    // range.
    if (i == text.size()) return {Utf8Sequence::kCut, 0, i};
    const auto next = static_cast<unsigned char>(text[i]);
    const unsigned char low = i == 1 ? form.secondLow : 0x80;
    const unsigned char high = i == 1 ? form.secondHigh : 0xBF;
    // Only the second byte has a narrowed range; every later byte needs 80 to BF.
    if (next < low || next > high) return {Utf8Sequence::kInvalid, 0, 1};
    code = (code << 6) | (next & 0x3F);
  }
  // E.g. E2 82 AC: 2, then (2 << 6) | 0x02 = 130, then (130 << 6) | 0x2C = 0x20AC.
  return {Utf8Sequence::kValid, code, form.length};
}

bool IsValidUtf8(std::string_view text, bool mayBeCut) {
  while (!text.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(text);
    if (decoded.kind == Utf8Sequence::kInvalid) return false;
    if (decoded.kind == Utf8Sequence::kCut) return mayBeCut;
    text.remove_prefix(decoded.length);
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace kvo
