// A million varied people, rows of the report, against the hashes of their float bits written by
// an earlier build. Any change of one bit in one row, on any platform or compiler, fails here.
// Set KVO_WRITE_GOLDEN_ROWS to a file name to write the hashes anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "golden_rows.h"

namespace kvo::golden_rows {
namespace {

TEST(GoldenRows, AMillionPeopleGiveTheRecordedBits) {
  const std::vector<std::uint64_t> hashes = BlockHashes();
  if (const char* path = std::getenv("KVO_WRITE_GOLDEN_ROWS")) {
    WriteHashes(path, hashes);
    GTEST_SKIP() << "wrote " << path;
  }
  const std::vector<std::uint64_t> golden = ReadHashes(KVO_GOLDEN_ROWS_FILE);
  ASSERT_EQ(golden.size(), hashes.size()) << KVO_GOLDEN_ROWS_FILE;
  const std::vector<std::size_t> differing = DifferingBlocks(hashes, golden);
  for (std::size_t i = 0; i < differing.size() && i < 5; ++i) {
    ADD_FAILURE() << "rows " << differing[i] * kBlockRows << ".."
                  << (differing[i] + 1) * kBlockRows - 1;
  }
  EXPECT_EQ(differing.size(), 0u) << "blocks of " << kBlockRows << " rows with other bits";
}

}  // namespace
}  // namespace kvo::golden_rows
