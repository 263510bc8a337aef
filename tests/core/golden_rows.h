// A million varied people and the FNV-1a hashes of their rows' float bits, per block of 1000
// rows, and beside them the hashes of the doubles inside the equation (mu, sigma) with the risks
// at horizons that the rows do not show: the one generator and hash that the GoogleTest check
// and the WebAssembly program share. The doubles catch a bit that moves without moving a float.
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
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "model/report_row.h"
#include "model/risk_model.h"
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
  void Add64(std::uint64_t word) {
    Add(static_cast<std::uint32_t>(word));
    Add(static_cast<std::uint32_t>(word >> 32));
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// Horizons that no row of the report shows, a fraction among them.
constexpr double kOtherHorizons[] = {1, 7.5, 30};

// The person's mu and sigma and the risks at kOtherHorizons; a marker where the equation has no
// value, so that a value lost is a change too.
inline void AddDoubles(Fnv1a& hash, const Person& person) {
  constexpr std::uint32_t kNoValue = 0xffffffffu;
  RiskInputs in{};
  std::int16_t* const fields[] = {&in.age,     &in.sexCode, &in.totalChol, &in.hdl,
                                  &in.smoking, &in.sbp,     &in.diabetes,  &in.lvh};
  for (std::size_t i = 0; i < kInputFieldCount; ++i) {
    const std::optional<std::int16_t> whole = RoundToInt16(person[i]);
    if (!whole) return hash.Add(kNoValue);
    *fields[i] = *whole;
  }
  const std::optional<Weibull> weibull = WeibullOf(in);
  if (!weibull) return hash.Add(kNoValue);
  hash.Add64(std::bit_cast<std::uint64_t>(weibull->mu));
  hash.Add64(std::bit_cast<std::uint64_t>(weibull->sigma));
  std::array<Horizon, std::size(kOtherHorizons)> horizons;
  for (std::size_t h = 0; h < horizons.size(); ++h) horizons[h] = MakeHorizon(kOtherHorizons[h]);
  std::array<float, horizons.size()> risks;
  if (!CalcProbCHDs(in, horizons, risks)) return hash.Add(kNoValue);
  for (const float risk : risks) hash.Add(std::bit_cast<std::uint32_t>(risk));
}

// Per block of rows, the hash of the rows' statuses and floats, and the hash of the doubles.
struct BlockHashLists {
  std::vector<std::uint64_t> rows, doubles;
};

// The golden files, in the folder of the tables of cases.
struct GoldenFile {
  const char* name;
  const char* heading;
  std::vector<std::uint64_t> BlockHashLists::* hashes;
};
inline constexpr GoldenFile kGoldenFiles[] = {
    {"golden_rows.txt",
     "FNV-1a of the status and the ten float bits of each row, a line per 1000 rows",
     &BlockHashLists::rows},
    {"golden_doubles.txt",
     "FNV-1a of mu, sigma and the risks at 1, 7.5 and 30 years of each person, a line per 1000",
     &BlockHashLists::doubles},
};

inline BlockHashLists BlockHashes() {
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
  BlockHashLists hashes;
  std::vector<Person> people(kBlockRows);
  for (std::size_t first = 0; first < kPeople; first += kBlockRows) {
    for (std::size_t r = 0; r < kBlockRows; ++r) {
      people[r] = DrawPerson(random);
      for (std::size_t i = 0; i < kInputFieldCount; ++i) columns[i][r] = people[r][i];
    }
    ReportRows(block, InputRules{});
    Fnv1a hash;
    for (std::size_t r = 0; r < kBlockRows; ++r) {
      hash.Add(status[r]);
      for (std::size_t k = 0; k < kRowValueCount; ++k) {
        hash.Add(std::bit_cast<std::uint32_t>(values[k][r]));
      }
    }
    hashes.rows.push_back(hash.Value());
    Fnv1a doubles;
    for (const Person& person : people) AddDoubles(doubles, person);
    hashes.doubles.push_back(doubles.Value());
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

inline void WriteHashes(const std::string& path, const char* heading,
                        const std::vector<std::uint64_t>& hashes) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return;
  std::fprintf(file, "# %s\n", heading);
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

// What differs from the golden files in `folder`, a line each (at most five blocks a file);
// nothing when every bit is the recorded one.
inline std::vector<std::string> GoldenDifferences(const BlockHashLists& computed,
                                                  const std::string& folder) {
  std::vector<std::string> lines;
  for (const GoldenFile& file : kGoldenFiles) {
    const std::string path = folder + "/" + file.name;
    const std::vector<std::uint64_t>& hashes = computed.*file.hashes;
    const std::vector<std::uint64_t> golden = ReadHashes(path);
    if (golden.size() != hashes.size()) {
      lines.push_back(path + ": " + std::to_string(golden.size()) + " hashes, " +
                      std::to_string(hashes.size()) + " computed");
      continue;
    }
    const std::vector<std::size_t> differing = DifferingBlocks(hashes, golden);
    for (std::size_t i = 0; i < differing.size() && i < 5; ++i) {
      lines.push_back(std::string(file.name) + ": rows " +
                      std::to_string(differing[i] * kBlockRows) + ".." +
                      std::to_string((differing[i] + 1) * kBlockRows - 1) + " have other bits");
    }
    if (!differing.empty()) {
      lines.push_back(std::string(file.name) + ": " + std::to_string(differing.size()) +
                      " blocks of " + std::to_string(kBlockRows) + " rows with other bits");
    }
  }
  return lines;
}

}  // namespace kvo::golden_rows
