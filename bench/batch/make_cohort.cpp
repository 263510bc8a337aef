// Writes a synthetic cohort of plausible integer risk factors as CSV, the same for the same
// arguments: make_cohort ROWS [SEED] > cohort.csv
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace {

struct Range {
  int low, high;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t rows = 0, seed = 1;
  if (argc < 2 || std::from_chars(argv[1], argv[1] + std::string_view(argv[1]).size(), rows).ec !=
                      std::errc{}) {
    std::fputs("usage: make_cohort ROWS [SEED]\n", stderr);
    return 2;
  }
  if (argc > 2) std::from_chars(argv[2], argv[2] + std::string_view(argv[2]).size(), seed);
  std::mt19937_64 random(seed);
  auto draw = [&](Range r) { return std::uniform_int_distribution<int>(r.low, r.high)(random); };
  std::string out = "age,sex,tc,hdl,smoking,sbp,diabetes,lvh\n";
  for (std::uint64_t i = 0; i < rows; ++i) {
    const int values[] = {draw({30, 74}), draw({1, 2}),    draw({150, 320}), draw({25, 90}),
                          draw({0, 1}),   draw({95, 190}), draw({0, 1}),     draw({0, 1})};
    for (int v = 0; v < 8; ++v) {
      out += std::to_string(values[v]);
      out += v == 7 ? '\n' : ',';
    }
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
