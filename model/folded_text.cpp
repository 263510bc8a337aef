#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "model/folded_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "model/utf8.h"

namespace kvo {
namespace {

// `count` code points `stride` apart from `first` on, each folding to itself plus `delta`.
struct FoldingRun {
  std::uint32_t first;
  std::uint16_t count;
  std::uint8_t stride;
  std::int32_t delta;
};

// Unicode's simple case folding, from a table rather than a C library locale, so that every
// platform folds alike. The runs are ordered and their spans do not overlap.
constexpr FoldingRun kFoldingRuns[] = {
#include "model/case_folding_table.inc"
};

// The lookup below finds a code's run by its start alone.
constexpr bool RunsAreOrderedAndApart() {
  for (std::size_t i = 1; i < std::size(kFoldingRuns); ++i) {
    const FoldingRun& before = kFoldingRuns[i - 1];
    if (before.first + (before.count - 1u) * before.stride >= kFoldingRuns[i].first) return false;
  }
  return true;
}
static_assert(RunsAreOrderedAndApart());

char32_t Fold(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
  const auto after =
      std::upper_bound(std::begin(kFoldingRuns), std::end(kFoldingRuns), code,
                       [](char32_t c, const FoldingRun& run) { return c < run.first; });
  if (after == std::begin(kFoldingRuns)) return code;
  const FoldingRun& run = *std::prev(after);
  const char32_t offset = code - run.first;
  if (offset % run.stride != 0 || offset / run.stride >= run.count) return code;
  return static_cast<char32_t>(static_cast<std::int64_t>(code) + run.delta);
}

}  // namespace

std::string HeaderKey(std::string_view name) {
  return FoldCase(TrimBlanks(name));
}

std::string FoldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const Utf8Decoded decoded = DecodeUtf8(text);
    if (decoded.kind == Utf8Sequence::kValid) {
      AppendUtf8(out, Fold(decoded.code));
    } else {
      out.append(text.substr(0, decoded.length));  // kept as it is
    }
    text.remove_prefix(decoded.length);
  }
  return out;
}

}  // namespace kvo
