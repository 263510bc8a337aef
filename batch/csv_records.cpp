#include "batch/csv_records.h"

#include <array>
#include <cstring>

namespace kvo::batch {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Spaces and tabs around a quoted field, but never the delimiter: with tab as the delimiter,
// skipping it would merge an empty field, or the field after a quoted one, into its neighbour.
bool IsPadding(char c, char delimiter) {
  return IsBlank(c) && c != delimiter;
}

// Where a scan stands inside a record.
enum class Scan { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

Scan Step(Scan state, char c, char delimiter) {
  switch (state) {
    case Scan::kFieldStart:
      if (c == '"') return Scan::kQuoted;
      if (c == delimiter || IsBlank(c)) return Scan::kFieldStart;
      return Scan::kUnquoted;
    case Scan::kUnquoted:
      return c == delimiter ? Scan::kFieldStart : Scan::kUnquoted;
    case Scan::kQuoted:
      return c == '"' ? Scan::kQuoteInQuoted : Scan::kQuoted;
    case Scan::kQuoteInQuoted:
      if (c == '"') return Scan::kQuoted;  // a doubled quote
      return c == delimiter ? Scan::kFieldStart : Scan::kUnquoted;
  }
  return state;
}

// The text of one field from `pos` up to its delimiter or the record's end; advances `pos`
// past the delimiter. Gives false for a malformed quoted field.
bool TakeField(std::string_view record, char delimiter, std::size_t& pos, std::string_view& field,
               std::string& scratch, bool joinStrayText) {
  std::size_t start = pos;
  while (start < record.size() && IsPadding(record[start], delimiter)) ++start;
  if (start == record.size() || record[start] != '"') {
    // Cells are short: a plain loop beats a call to memchr.
    std::size_t stop = start;
    while (stop < record.size() && record[stop] != delimiter) ++stop;
    field = record.substr(pos, stop - pos);
    pos = stop + 1;
    return true;
  }
  const std::size_t first = scratch.size();
  std::size_t i = start + 1;
  for (;;) {
    const std::size_t quote = record.find('"', i);
    if (quote == std::string_view::npos) return false;  // not closed before the record's end
    scratch.append(record.data() + i, quote - i);
    if (quote + 1 < record.size() && record[quote + 1] == '"') {
      scratch += '"';
      i = quote + 2;
      continue;
    }
    i = quote + 1;
    break;
  }
  std::size_t after = i;
  while (after < record.size() && IsPadding(record[after], delimiter)) ++after;
  if (after < record.size() && record[after] != delimiter) {
    if (!joinStrayText) return false;
    // Text after the closing quote joins the field, as the common CSV readers take it: a note
    // such as "urgent" per Dr. X keeps its row, and a used cell of that kind is no number.
    after = record.find(delimiter, i);
    if (after == std::string_view::npos) after = record.size();
    scratch.append(record.data() + i, after - i);
  }
  field = std::string_view(scratch).substr(first);
  pos = after + 1;
  return true;
}

}  // namespace

char DetectDelimiter(std::string_view headerLine) {
  constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (const char c : headerLine) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t i = 0; i < kCandidates.size(); ++i) counts[i] += c == kCandidates[i];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return kCandidates[best];
}

bool LooksSpaceSeparated(std::string_view headerLine) {
  return headerLine.find(' ') != std::string_view::npos &&
         headerLine.find_first_of(",;\t") == std::string_view::npos;
}

std::optional<char> SeparatorLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() != 5 || (line.substr(0, 4) != "sep=" && line.substr(0, 4) != "SEP=")) {
    return std::nullopt;
  }
  const char named = line[4];
  if (named == ',' || named == ';' || named == '\t' || named == '|') return named;
  return std::nullopt;
}

std::size_t FindRecordEnd(std::string_view text, char delimiter) {
  Scan state = Scan::kFieldStart;
  std::size_t pos = 0;
  for (;;) {
    const void* found = std::memchr(text.data() + pos, '\n', text.size() - pos);
    if (found == nullptr) return std::string_view::npos;
    const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    const std::string_view line = text.substr(pos, lineEnd - pos);
    // Most lines hold no quote at all: then only a line inside a quoted field continues.
    if (state != Scan::kQuoted && line.find('"') == std::string_view::npos) return lineEnd;
    for (const char c : line) state = Step(state, c, delimiter);
    if (state != Scan::kQuoted) return lineEnd;
    state = Step(state, '\n', delimiter);
    pos = lineEnd + 1;
  }
}

bool SplitRecord(std::string_view record, char delimiter, std::vector<std::string_view>& fields,
                 std::string& scratch, bool joinStrayText) {
  if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
  fields.clear();
  scratch.clear();
  scratch.reserve(record.size());  // unquoted text is never longer: views stay valid
  std::size_t pos = 0;
  do {
    std::string_view field;
    if (!TakeField(record, delimiter, pos, field, scratch, joinStrayText)) return false;
    fields.push_back(field);
  } while (pos <= record.size());
  return true;
}

}  // namespace kvo::batch
