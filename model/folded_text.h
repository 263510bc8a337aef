// Texts compared without regard to case, Czech and other letters included, as people expect
// of column names and codes: "VĚK" matches "Věk", "MUŽ" matches "muž". Every front end matches
// a data file's column names by HeaderKey.
#pragma once

#include <string>
#include <string_view>

namespace kvo {

// `text` (UTF-8) case folded by Unicode's simple case folding, the same on every platform and
// in every locale. Bytes that are not valid UTF-8 are kept as they are. Example: "Věk " gives
// "věk ", "ŽENA" gives "žena".
std::string FoldCase(std::string_view text);

// `text` without the spaces and tabs around it, as cells and column names are read. Inline: it
// runs for every cell of a cohort.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A column name as it is compared: without the spaces and tabs around it, case folded.
// Example: " Věk\t" and "VĚK" both give "věk".
std::string HeaderKey(std::string_view name);

}  // namespace kvo
