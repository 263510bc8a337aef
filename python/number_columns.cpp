#include "number_columns.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

namespace kvo::python {
namespace {

// Rows that one thread takes at a time: large enough that taking them costs nothing, small
// enough that the threads finish together.
constexpr std::size_t kRowsPerTask = std::size_t{1} << 14;
// Rows converted at a time: the eight input blocks stay in the first-level cache.
constexpr std::size_t kBlockRows = 256;

template <typename T>
T Load(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);  // numpy arrays may be unaligned
  return value;
}

template <typename T>
void Widen(const NumberColumn& column, std::size_t first, std::size_t count, double* out) {
  const char* p = column.data + static_cast<std::ptrdiff_t>(first) * column.stride;
  if (column.stride == sizeof(T)) {  // contiguous: a loop the compiler can vectorise
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<double>(Load<T>(p + i * sizeof(T)));
    return;
  }
  for (std::size_t i = 0; i < count; ++i, p += column.stride) {
    out[i] = static_cast<double>(Load<T>(p));
  }
}

void WidenAny(const NumberColumn& column, std::size_t first, std::size_t count, double* out) {
  switch (column.type) {
    case NumberType::F64:
      return Widen<double>(column, first, count, out);
    case NumberType::F32:
      return Widen<float>(column, first, count, out);
    case NumberType::I8:
      return Widen<std::int8_t>(column, first, count, out);
    case NumberType::I16:
      return Widen<std::int16_t>(column, first, count, out);
    case NumberType::I32:
      return Widen<std::int32_t>(column, first, count, out);
    case NumberType::I64:
      return Widen<std::int64_t>(column, first, count, out);
    case NumberType::U8:
      return Widen<std::uint8_t>(column, first, count, out);
    case NumberType::U16:
      return Widen<std::uint16_t>(column, first, count, out);
    case NumberType::U32:
      return Widen<std::uint32_t>(column, first, count, out);
    case NumberType::U64:
      return Widen<std::uint64_t>(column, first, count, out);
  }
}

bool IsAlignedDoubles(const NumberColumn& column) {
  return column.type == NumberType::F64 && column.stride == sizeof(double) &&
         reinterpret_cast<std::uintptr_t>(column.data) % alignof(double) == 0;
}

// One thread's share: the rows first..first+count, converted a block at a time. Contiguous
// doubles are passed to the core as they are, single values once.
void ReportRange(const ReportColumns& columns, const InputRules& rules, std::size_t first,
                 std::size_t count) {
  std::array<std::array<double, kBlockRows>, kInputFieldCount> buffers;
  std::array<double, kInputFieldCount> singles{};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    if (columns.inputs[i].size == 1) singles[i] = ValueAt(columns.inputs[i], 0);
  }
  RowBlock block;
  for (std::size_t start = first; start < first + count; start += kBlockRows) {
    const std::size_t rows = std::min(kBlockRows, first + count - start);
    block.rows = rows;
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
      const NumberColumn& column = columns.inputs[i];
      if (column.size == 1) {
        block.inputs[i] = {&singles[i], 1};
      } else if (IsAlignedDoubles(column)) {
        block.inputs[i] = {reinterpret_cast<const double*>(column.data) + start, rows};
      } else {
        WidenAny(column, start, rows, buffers[i].data());
        block.inputs[i] = {buffers[i].data(), rows};
      }
    }
    block.status = {columns.status + start, rows};
    for (std::size_t k = 0; k < kRowValueCount; ++k)
      block.values[k] = {columns.values[k] + start, rows};
    ReportRows(block, rules);
  }
}

}  // namespace

double ValueAt(const NumberColumn& column, std::size_t row) {
  double value = 0;
  WidenAny(column, column.size == 1 ? 0 : row, 1, &value);
  return value;
}

void ReportColumnsOnThreads(const ReportColumns& columns, const InputRules& rules,
                            unsigned threads) noexcept {
  const std::size_t tasks = (columns.rows + kRowsPerTask - 1) / kRowsPerTask;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t task; (task = next.fetch_add(1, std::memory_order_relaxed)) < tasks;) {
      const std::size_t first = task * kRowsPerTask;
      ReportRange(columns, rules, first, std::min(kRowsPerTask, columns.rows - first));
    }
  };
  std::vector<std::jthread> helpers;
  const std::size_t wanted = std::min<std::size_t>(std::max(threads, 1u), tasks);
  try {
    helpers.reserve(wanted);
    while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked for: those that started, and this one, do all the work.
  } catch (const std::bad_alloc&) {
  }
  work();
}

}  // namespace kvo::python
