// The encodings that spreadsheets write CSV files in, and their conversion to UTF-8, the text
// the rest of the tool reads and writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kvo::batch {

enum class TextEncoding {
  kUtf8,
  kWindows1250,
  kIso88592,
  kLatin1,
  kWindows1252,
  kUtf16LE,
  kUtf16BE
};

// "utf-8", "windows-1250", "iso-8859-2", "latin1", "windows-1252", "UTF-16LE", "UTF-16BE", as
// messages name them.
std::string_view EncodingName(TextEncoding encoding);

// The encoding an option value names (those names in any case; also "utf8", "cp1250",
// "latin2", "iso-8859-1", "cp1252"), or no value.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// Converts `input` from `encoding` (not UTF-8) to UTF-8, appended to `out`. Gives the number of
// bytes of `input` consumed: all but a trailing incomplete UTF-16 unit or surrogate pair, which
// the next call gets again with what follows; at the end (`final`) everything is consumed, and
// what cannot be read becomes U+FFFD.
std::size_t AppendAsUtf8(std::string_view input, TextEncoding encoding, bool final,
                         std::string& out);

// `text` with its control bytes escaped (\t, \n, \r, otherwise \xNN), so that a message
// quoting a binary input is one line and sends nothing raw to a terminal.
std::string EscapeControls(std::string_view text);

// What kind of data `head`, the first bytes of an input, holds when it is surely no CSV text:
// "gzip", "zip", "xz", "zstd", "UTF-16" (without a byte-order mark) or "binary"; empty
// for text. `head` starts after any byte-order mark.
std::string_view NonTextKind(std::string_view head);

}  // namespace kvo::batch
