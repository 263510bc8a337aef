// A million varied people, rows of the report, against the hashes of their float bits written by
// an earlier build. Any change of one bit in one row, on any platform or compiler, fails here.
// The people are drawn by a generator of our own: the standard library's distributions differ
// between libraries. Set KVO_WRITE_GOLDEN_ROWS to a file name to write the hashes anew.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/report_row.h"

namespace kvo {
namespace {

constexpr std::size_t kPeople = 1'000'000;
constexpr std::size_t kBlockRows = 1'000;

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // A whole number in low..high, by the high half of a product: no modulo bias worth a thought.
  double Whole(std::int64_t low, std::int64_t high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high - low + 1);
    return static_cast<double>(low + static_cast<std::int64_t>(((Next() >> 32) * span) >> 32));
  }
  bool OneIn(std::uint64_t n) { return (Next() >> 32) % n == 0; }

 private:
  std::uint64_t state_;
};

using Person = std::array<double, kInputFieldCount>;

// Mostly a plausible cohort; some people at the edges of the inputs, and many healthy young
// women, whose risks near 1e-10 are where one unit of the exponential moves the float.
Person DrawPerson(SplitMix64& random) {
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

std::vector<std::uint64_t> BlockHashes() {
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

std::vector<std::uint64_t> ReadHashes(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::uint64_t> hashes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    hashes.push_back(std::stoull(line, nullptr, 16));
  }
  return hashes;
}

void WriteHashes(const std::string& path, const std::vector<std::uint64_t>& hashes) {
  std::ofstream out(path);
  out << "# FNV-1a of the status and the ten float bits of each row, a line per 1000 rows\n";
  for (const std::uint64_t h : hashes) {
    std::ostringstream line;
    line << std::hex << h;
    out << std::string(16 - line.str().size(), '0') << line.str() << '\n';
  }
}

TEST(GoldenRows, AMillionPeopleGiveTheRecordedBits) {
  const std::vector<std::uint64_t> hashes = BlockHashes();
  if (const char* path = std::getenv("KVO_WRITE_GOLDEN_ROWS")) {
    WriteHashes(path, hashes);
    GTEST_SKIP() << "wrote " << path;
  }
  const std::vector<std::uint64_t> golden = ReadHashes(KVO_GOLDEN_ROWS_FILE);
  ASSERT_EQ(golden.size(), hashes.size()) << KVO_GOLDEN_ROWS_FILE;
  std::size_t differing = 0;
  for (std::size_t b = 0; b < hashes.size(); ++b) {
    if (hashes[b] == golden[b]) continue;
    if (++differing <= 5)
      ADD_FAILURE() << "rows " << b * kBlockRows << ".." << (b + 1) * kBlockRows - 1;
  }
  EXPECT_EQ(differing, 0u) << "blocks of " << kBlockRows << " rows with other bits";
}

}  // namespace
}  // namespace kvo
