// A million varied people and the FNV-1a hashes of their rows' float bits, per block of 1000
// rows: the one generator and hash that the GoogleTest check and the WebAssembly program share.
// The people are drawn by a generator of our own: the standard library's distributions differ
// between libraries.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/report_row.h"
#include "split_mix64.h"

namespace kvo::golden_rows {

constexpr std::size_t kPeople = 1'000'000;
constexpr std::size_t kBlockRows = 1'000;

class SplitMix64 : public test_random::SplitMix64 {
 public:
  using test_random::SplitMix64::SplitMix64;
  // A whole number in low..high, by the high half of a product: no modulo bias worth a thought.
  double Whole(std::int64_t low, std::int64_t high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high - low + 1);
    return static_cast<double>(low + static_cast<std::int64_t>(((Next() >> 32) * span) >> 32));
  }
  bool OneIn(std::uint64_t n) { return (Next() >> 32) % n == 0; }
};

using Person = std::array<double, kInputFieldCount>;

// Mostly a plausible cohort; some people at the edges of the inputs, and many healthy young
// women, whose risks near 1e-10 are where one unit of the exponential moves the float.
inline Person DrawPerson(SplitMix64& random) {
  const std::uint64_t kind = random.Next() % 10;
  Person p{};
  if (kind < 5) {
    p = {random.Whole(30, 74), random.Whole(1, 2),    random.Whole(120, 360), random.Whole(25, 100),
         random.Whole(0, 1),   random.Whole(90, 200), random.Whole(0, 1),     random.Whole(0, 1)};
  } else if (kind < 8) {
    p = {random.Whole(1, 50),
         2,
         random.Whole(100, 180),
         random.Whole(60, 150),
         0,
         random.Whole(70, 120),
         0,
         0};
  } else {
    p = {random.Whole(-5, 130),  random.Whole(0, 3),  random.Whole(-10, 2000),
         random.Whole(-10, 400), random.Whole(-1, 2), random.Whole(-10, 400),
         random.Whole(-1, 2),    random.Whole(-1, 2)};
  }
  // Halves and fractions, which the rows round as the window does.
  if (random.OneIn(16)) p[2] += 0.5;
  if (random.OneIn(16)) p[5] += 0.25;
  return p;
}

class Fnv1a {
 public:
  void Add(std::uint32_t word) {
    for (int byte = 0; byte < 4; ++byte) {
      hash_ = (hash_ ^ ((word >> (8 * byte)) & 0xffu)) * 0x100000001b3u;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

inline std::vector<std::uint64_t> BlockHashes() {
  SplitMix64 random(20261212);
  std::array<std::vector<double>, kInputFieldCount> columns;
  for (auto& column : columns) column.resize(kBlockRows);
  std::vector<StatusCode> status(kBlockRows);
  std::array<std::vector<float>, kRowValueCount> values;
  RowBlock block;
  block.rows = kBlockRows;
  for (std::size_t i = 0; i < kInputFieldCount; ++i) block.inputs[i] = columns[i];
  block.status = status;
  for (std::size_t k = 0; k < kRowValueCount; ++k) {
    values[k].resize(kBlockRows);
    block.values[k] = values[k];
  }
  std::vector<std::uint64_t> hashes;
  for (std::size_t first = 0; first < kPeople; first += kBlockRows) {
    for (std::size_t r = 0; r < kBlockRows; ++r) {
      const Person person = DrawPerson(random);
      for (std::size_t i = 0; i < kInputFieldCount; ++i) columns[i][r] = person[i];
    }
    ReportRows(block, InputRules{});
    Fnv1a hash;
    for (std::size_t r = 0; r < kBlockRows; ++r) {
      hash.Add(status[r]);
      for (std::size_t k = 0; k < kRowValueCount; ++k) {
        hash.Add(std::bit_cast<std::uint32_t>(values[k][r]));
      }
    }
    hashes.push_back(hash.Value());
  }
  return hashes;
}

// C's files rather than streams: the C++ library built for wasm32-wasi has no file streams.
inline std::string ReadFile(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file))
      text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

// The hashes of a golden file, one hexadecimal number a line; none when it cannot be read.
inline std::vector<std::uint64_t> ReadHashes(const std::string& path) {
  const std::string text = ReadFile(path);
  std::vector<std::uint64_t> hashes;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] != '#') hashes.push_back(std::strtoull(line.c_str(), nullptr, 16));
    at = end + 1;
  }
  return hashes;
}

inline void WriteHashes(const std::string& path, const std::vector<std::uint64_t>& hashes) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return;
  std::fputs("# FNV-1a of the status and the ten float bits of each row, a line per 1000 rows\n",
             file);
  for (const std::uint64_t h : hashes) std::fprintf(file, "%016" PRIx64 "\n", h);
  std::fclose(file);
}

// The blocks whose hashes differ from the golden ones; every block when the counts differ.
inline std::vector<std::size_t> DifferingBlocks(const std::vector<std::uint64_t>& hashes,
                                                const std::vector<std::uint64_t>& golden) {
  std::vector<std::size_t> differing;
  for (std::size_t b = 0; b < hashes.size(); ++b) {
    if (b >= golden.size() || hashes[b] != golden[b]) differing.push_back(b);
  }
  return differing;
}

}  // namespace kvo::golden_rows
