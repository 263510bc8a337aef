/*
 * Reads rows of a typed number column, which may be strided and unaligned, into doubles.
 * ReadNumbers picks the element type from column.type and widens `count` values starting at row
 * `first`. ValueAt reads one row, answering every row from a column of size 1. IsAlignedDoubles
 * tells when the data are already contiguous, aligned doubles.
 */
#include "model/fp_guard.h"  // first: its pragmas cover the whole file

#include "parallel/number_column.h"

#include <cstring>
#include <limits>

namespace kvo {
namespace {

template <typename T>
T Load(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);  // numpy arrays may be unaligned
  return value;
}

template <typename T>
void Widen(const NumberColumn& column, std::size_t first, std::size_t count, double* out) {
  // The byte offset of row `first`: the stride is in bytes, so with stride 8 row 3 starts at byte
  // 24.
  const char* p =
      static_cast<const char*>(column.data) + static_cast<std::ptrdiff_t>(first) * column.stride;
  if (column.stride == sizeof(T)) {  // contiguous: a loop the compiler can vectorise
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<double>(Load<T>(p + i * sizeof(T)));
    return;
  }
  for (std::size_t i = 0; i < count; ++i, p += column.stride) {
    out[i] = static_cast<double>(Load<T>(p));
  }
}

void WidenMissingMin(const NumberColumn& column, std::size_t first, std::size_t count,
                     double* out) {
  const char* p =
      static_cast<const char*>(column.data) + static_cast<std::ptrdiff_t>(first) * column.stride;
  for (std::size_t i = 0; i < count; ++i, p += column.stride) {
    const std::int32_t value = Load<std::int32_t>(p);
    // INT32_MIN marks a missing cell and becomes NaN, which no other int32 value can produce.
    out[i] = value == std::numeric_limits<std::int32_t>::min()
                 ? std::numeric_limits<double>::quiet_NaN()
                 : static_cast<double>(value);
  }
}

}  // namespace

void ReadNumbers(const NumberColumn& column, std::size_t first, std::size_t count, double* out) {
  switch (column.type) {
    case NumberType::kF64:
      return Widen<double>(column, first, count, out);
    case NumberType::kF32:
      return Widen<float>(column, first, count, out);
    case NumberType::kI8:
      return Widen<std::int8_t>(column, first, count, out);
    case NumberType::kI16:
      return Widen<std::int16_t>(column, first, count, out);
    case NumberType::kI32:
      return Widen<std::int32_t>(column, first, count, out);
    case NumberType::kI64:
      return Widen<std::int64_t>(column, first, count, out);
    case NumberType::kU8:
      return Widen<std::uint8_t>(column, first, count, out);
    case NumberType::kU16:
      return Widen<std::uint16_t>(column, first, count, out);
    case NumberType::kU32:
      return Widen<std::uint32_t>(column, first, count, out);
    case NumberType::kU64:
      return Widen<std::uint64_t>(column, first, count, out);
    case NumberType::kI32MinIsMissing:
      return WidenMissingMin(column, first, count, out);
  }
}

bool IsAlignedDoubles(const NumberColumn& column) {
  // True only for f64 data that is contiguous and aligned to double, the case in which the bytes
  // already form an array of doubles.
  return column.type == NumberType::kF64 && column.stride == sizeof(double) &&
         reinterpret_cast<std::uintptr_t>(column.data) % alignof(double) == 0;
}

double ValueAt(const NumberColumn& column, std::size_t row) {
  double value = 0;
  // A column of size 1 answers every row with its single value: ValueAt(c, 500) then reads row 0.
  ReadNumbers(column, column.size == 1 ? 0 : row, 1, &value);
  return value;
}

}  // namespace kvo
