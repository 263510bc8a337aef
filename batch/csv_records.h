// Records and fields of a CSV text as RFC 4180 writes them: fields separated by a delimiter,
// optionally enclosed in double quotes (a doubled quote inside stands for one), records ending
// with LF or CRLF. A quote opens a quoted field only at the start of a field, after optional
// spaces and tabs; anywhere else it is an ordinary character, so one stray quote in a cell
// cannot swallow the lines that follow it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/folded_text.h"

namespace kvo::batch {

// The longest record read; a longer one is malformed, and reading goes on after the first
// line break from this many bytes into it.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

// Whichever of ',', ';' and tab occurs most often in `headerLine` outside quotes; ',' when
// none occurs, and on a tie the first of them in that order.
char DetectDelimiter(std::string_view headerLine);

// True when `headerLine` has spaces and none of ',', ';' and tab, as R's write.table writes
// it: then --delimiter ' ' is the likely fix.
bool LooksSpaceSeparated(std::string_view headerLine);
inline constexpr const char* kSpaceHint =
    "; it has spaces and no other delimiter: for fields parted by one space, as R's write.table "
    "writes them, give --delimiter ' '";

// The delimiter that a first line such as "sep=;" names, as Excel writes it before the header;
// no value for any other line.
std::optional<char> SeparatorLine(std::string_view line);

// The offset of the line feed that ends the first record of `text`, or npos when the text ends
// first (inside a quoted field, or without a line feed).
std::size_t FindRecordEnd(std::string_view text, char delimiter);

// Splits one record (without its line feed; a trailing CR is dropped) into `fields`. Quoted
// fields are unquoted into `scratch`, which must not be used elsewhere until the fields are.
// Gives false when the record is malformed: a quoted field not closed before the record's end.
// Text after a closing quote joins the field ("a" b reads a b); spaces and tabs alone are dropped.
// Without `joinStrayText` such text makes the record malformed, for a record that would span
// lines: there it more likely means a quote left open than a note.
bool SplitRecord(std::string_view record, char delimiter, std::vector<std::string_view>& fields,
                 std::string& scratch, bool joinStrayText = true);

}  // namespace kvo::batch
