// Writes varied rows with the native core's answers, for the check that the web page's .wasm
// gives the same bits: per row the eight inputs (doubles), the status (one byte, padded to
// four) and the ten values (floats), little-endian.
//   web_rows_reference ROWS OUT.bin
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

#include "model/report_row.h"

namespace {

using kvo::kInputFieldCount;
using kvo::kRowValueCount;

// Typical values of each input, and the odd ones that find faults at the edges.
constexpr std::array<std::array<double, 2>, kInputFieldCount> kTypical = {
    {{20, 80}, {1, 2}, {100, 400}, {20, 100}, {0, 1}, {90, 220}, {0, 1}, {0, 1}}};
constexpr double kOdd[] = {0,
                           -0.0,
                           0.5,
                           1.5,
                           -1,
                           2.5,
                           3,
                           -3e4,
                           32767,
                           32767.5,
                           32768,
                           -32768,
                           -32768.5,
                           1e300,
                           -1e300,
                           4.94e-324,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

double Value(std::mt19937_64& random, std::size_t field) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double choice = unit(random);
  if (choice < 0.08) return kOdd[random() % std::size(kOdd)];
  const auto [low, high] = kTypical[field];
  if (choice < 0.6) return std::round(low + (high - low) * unit(random));
  return low + (high - low) * unit(random);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: web_rows_reference ROWS OUT.bin\n";
    return 2;
  }
  const std::size_t rows = std::strtoull(argv[1], nullptr, 10);
  std::vector<double> inputs(rows * kInputFieldCount);
  std::mt19937_64 random(20240917);
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i] = Value(random, i % kInputFieldCount);

  std::array<std::vector<double>, kInputFieldCount> columns;
  kvo::RowBlock block;
  block.rows = rows;
  for (std::size_t f = 0; f < kInputFieldCount; ++f) {
    for (std::size_t r = 0; r < rows; ++r) columns[f].push_back(inputs[r * kInputFieldCount + f]);
    block.inputs[f] = columns[f];
  }
  std::vector<kvo::StatusCode> status(rows);
  std::array<std::vector<float>, kRowValueCount> values;
  block.status = status;
  for (std::size_t v = 0; v < kRowValueCount; ++v) {
    values[v].resize(rows);
    block.values[v] = values[v];
  }
  kvo::ReportRows(block, kvo::InputRules{});

  std::ofstream out(argv[2], std::ios::binary);
  for (std::size_t r = 0; r < rows; ++r) {
    out.write(reinterpret_cast<const char*>(&inputs[r * kInputFieldCount]),
              sizeof(double) * kInputFieldCount);
    const std::uint32_t code = status[r];
    out.write(reinterpret_cast<const char*>(&code), sizeof code);
    for (std::size_t v = 0; v < kRowValueCount; ++v) {
      out.write(reinterpret_cast<const char*>(&values[v][r]), sizeof(float));
    }
  }
  if (!out.flush()) {
    std::cerr << "web_rows_reference: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
