// The core's golden rows check as a WebAssembly command for Node's WASI: the same million people
// through the core built for wasm32-wasi, against the same golden file as the native tests.
//   golden_rows_wasi GOLDEN_ROWS.txt
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/core/golden_rows.h"

int main(int argc, char** argv) {
  using namespace kvo::golden_rows;
  if (argc != 2) {
    std::fputs("usage: golden_rows_wasi GOLDEN_ROWS.txt\n", stderr);
    return 2;
  }
  const std::vector<std::uint64_t> golden = ReadHashes(argv[1]);
  const std::vector<std::uint64_t> hashes = BlockHashes();
  if (golden.size() != hashes.size()) {
    std::fprintf(stderr, "%s: %zu hashes, %zu computed\n", argv[1], golden.size(), hashes.size());
    return 1;
  }
  const std::vector<std::size_t> differing = DifferingBlocks(hashes, golden);
  for (std::size_t i = 0; i < differing.size() && i < 5; ++i) {
    std::fprintf(stderr, "rows %zu..%zu have other bits\n", differing[i] * kBlockRows,
                 (differing[i] + 1) * kBlockRows - 1);
  }
  if (!differing.empty()) {
    std::fprintf(stderr, "%zu blocks of %zu rows with other bits\n", differing.size(), kBlockRows);
    return 1;
  }
  std::printf("%zu rows bit-identical to the golden file\n", kPeople);
  return 0;
}
