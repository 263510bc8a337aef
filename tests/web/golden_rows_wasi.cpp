// The core's golden rows check as a WebAssembly command for Node's WASI: the same million people
// through the core built for wasm32-wasi, against the same golden files as the native tests.
//   golden_rows_wasi CASES_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "tests/core/golden_rows.h"

int main(int argc, char** argv) {
  using namespace kvo::golden_rows;
  if (argc != 2) {
    std::fputs("usage: golden_rows_wasi CASES_FOLDER\n", stderr);
    return 2;
  }
  const std::vector<std::string> differences = GoldenDifferences(BlockHashes(), argv[1]);
  for (const std::string& line : differences) std::fprintf(stderr, "%s\n", line.c_str());
  if (!differences.empty()) return 1;
  std::printf("%zu rows bit-identical to the golden files\n", kPeople);
  return 0;
}
