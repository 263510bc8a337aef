// Texts compared without regard to case, Czech and other letters included, as people expect
// of header names and codes: "VĚK" matches "Věk", "MUŽ" matches "muž".
#pragma once

#include <string>
#include <string_view>

namespace kvo::batch {

// `text` (UTF-8) with every letter in lower case, by Unicode's simple case mapping. Bytes that
// are not valid UTF-8 are kept as they are. Example: "Věk " gives "věk ", "ŽENA" gives "žena".
std::string FoldCase(std::string_view text);

}  // namespace kvo::batch
