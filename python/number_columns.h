// Numpy columns of any numeric type and stride, read block by block as the doubles that the
// core's row function takes, on several threads: no column is ever copied whole, and the
// outputs are written in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/report_row.h"

namespace kvo::python {

enum class NumberType : std::uint8_t { F64, F32, I8, I16, I32, I64, U8, U16, U32, U64 };

// One input column: `size` values `stride` bytes apart, or a single value (size 1) that serves
// every row.
struct NumberColumn {
  const char* data = nullptr;
  std::ptrdiff_t stride = 0;
  std::size_t size = 0;
  NumberType type = NumberType::F64;
};

// The value of `row`, or the single value of a column of size 1.
double ValueAt(const NumberColumn& column, std::size_t row);

// The eight input columns and the output arrays of `rows` entries each, contiguous.
struct ReportColumns {
  std::size_t rows = 0;
  std::array<NumberColumn, kInputFieldCount> inputs;
  StatusCode* status = nullptr;
  std::array<float*, kRowValueCount> values{};
};

// The core's ReportRows over all rows, split into blocks that `threads` threads take in turn.
// Touches no Python object, so the caller may release the GIL around it.
void ReportColumnsOnThreads(const ReportColumns& columns, const InputRules& rules,
                            unsigned threads) noexcept;

}  // namespace kvo::python
