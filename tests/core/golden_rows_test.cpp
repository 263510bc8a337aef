// A million varied people, rows of the report and the doubles inside the equation, against the
// hashes of their bits written by an earlier build. Any change of one bit in one row, or of mu,
// sigma or a risk at another horizon, on any platform or compiler, fails here. Set
// KVO_WRITE_GOLDEN_ROWS to a folder to write both files anew there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "golden_rows.h"

namespace kvo::golden_rows {
namespace {

TEST(GoldenRows, AMillionPeopleGiveTheRecordedBits) {
  const BlockHashLists computed = BlockHashes();
  if (const char* folder = std::getenv("KVO_WRITE_GOLDEN_ROWS")) {
    for (const GoldenFile& file : kGoldenFiles) {
      WriteHashes(std::string(folder) + "/" + file.name, file.heading, computed.*file.hashes);
    }
    GTEST_SKIP() << "wrote the golden files in " << folder;
  }
  for (const std::string& line : GoldenDifferences(computed, KVO_CASES_DIR)) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace kvo::golden_rows
