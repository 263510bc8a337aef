// The R and Python columns that the row driver reads where they lie: numpy's number types and
// R's, strided and possibly unaligned, widened to doubles block by block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvo {

// How a column holds its numbers: numpy's numeric dtypes, and R's integers and logicals, whose
// smallest value is their NA.
enum class NumberType : std::uint8_t {
  kF64,
  kF32,
  kI8,
  kI16,
  kI32,
  kI64,
  kU8,
  kU16,
  kU32,
  kU64,
  kI32MinIsMissing
};

// One input column: `size` values `stride` bytes apart (0 repeats one value), or a single value
// (size 1) that serves every row. The data may be unaligned.
struct NumberColumn {
  const void* data = nullptr;
  std::ptrdiff_t stride = 0;
  std::size_t size = 0;
  NumberType type = NumberType::kF64;
};

// The value of `row` as a double, NaN for a missing one; the single value of a column of size 1.
double ValueAt(const NumberColumn& column, std::size_t row);

// Rows `first` to `first + count - 1` of `column` (not of size 1) as doubles, NaN for a missing
// one, into `out`.
void ReadNumbers(const NumberColumn& column, std::size_t first, std::size_t count, double* out);

// True where the column's own memory can serve as the doubles, without a copy.
bool IsAlignedDoubles(const NumberColumn& column);

}  // namespace kvo
