// A row's status: "ok", or why the row has no numbers. Every status has a small dense code, so
// that front ends keep one byte per row and count statuses in a fixed array: 0 ok, 1 no_result,
// 2 malformed, then for each of the kinds that name an input the eight inputs in their order
// ("missing:age" ... "below_one:lvh").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/report_values.h"

namespace kvo {

enum class StatusKind : std::uint8_t {
  kOk,
  kNoResult,
  kMalformed,
  kMissing,
  kNotANumber,
  kOutOfRange,
  kBelowOne
};
using StatusCode = std::uint8_t;
inline constexpr std::size_t kStatusCount = 3 + 4 * kInputFieldCount;
inline constexpr StatusCode kStatusOk = 0, kStatusNoResult = 1, kStatusMalformed = 2;

constexpr StatusCode FieldStatus(StatusKind kind, InputField field) {
  return static_cast<StatusCode>(
      3 +
      (static_cast<std::size_t>(kind) - static_cast<std::size_t>(StatusKind::kMissing)) *
          kInputFieldCount +
      static_cast<std::size_t>(field));
}
constexpr StatusKind KindOf(StatusCode code) {
  if (code < 3) return static_cast<StatusKind>(code);
  return static_cast<StatusKind>(static_cast<std::size_t>(StatusKind::kMissing) +
                                 (code - 3u) / kInputFieldCount);
}

// "ok", "no_result", "malformed", "missing:age", ... "below_one:lvh"; "" for no status.
std::string_view StatusName(StatusCode code);
std::optional<StatusCode> StatusNamed(std::string_view name);

}  // namespace kvo
