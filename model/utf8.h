// UTF-8, the text of every front end: the one reader of its byte sequences, so that the batch
// tool's check of a file and the matching of column names agree on what is valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvo {

enum class Utf8Sequence {
  kValid,    // a well-formed sequence: `code` and `length` tell what it is
  kInvalid,  // the first byte starts no well-formed sequence; `length` is 1
  kCut,      // the text ends inside a sequence that was well-formed so far; `length` is the rest
};

struct Utf8Decoded {
  Utf8Sequence kind;
  char32_t code;  // the code point of a valid sequence, else 0
  std::size_t length;
};

// The sequence at the start of `text` (not empty). Overlong forms (C0, C1, E0 80, F0 80),
// surrogates (ED A0 to ED BF), code points beyond U+10FFFF (F4 90 and up) and the bytes F5 to FF
// are invalid, as is a sequence whose continuation bytes stop early before the text's end.
Utf8Decoded DecodeUtf8(std::string_view text);

// True when `text` is well-formed UTF-8. A sequence cut off by the text's end counts as
// well-formed when `mayBeCut`, for a text that stops at a size limit.
bool IsValidUtf8(std::string_view text, bool mayBeCut = false);

// Appends the UTF-8 bytes of one code point (below 0x110000) to `out`.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace kvo
