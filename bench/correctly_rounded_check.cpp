// The full check of the core's log, exp and power against MPFR as binary64: ten million
// arguments (or the count given) over each of the core's ranges and the whole range of doubles.
// Prints, for each range, the differences (there must be none) and the time a call, ours and
// MPFR's. Exit status 1 when any result differs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/correctly_rounded.h"
#include "tests/core/math_arguments.h"
#include "tests/core/mpfr_reference.h"

namespace {

using kvo::math_arguments::SplitMix64;
using Clock = std::chrono::steady_clock;

struct Range {
  const char* name;
  double (*ours)(double);
  double (kvo::reference::Binary64::*theirs)(double);
  double (*draw)(SplitMix64&);
};

bool SameBits(double a, double b) {
  return (a != a && b != b) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

double NanosecondsSince(Clock::time_point start, std::size_t calls) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
         static_cast<double>(calls);
}

// Checks `count` arguments in chunks: ours timed over a chunk, then MPFR's over the same.
std::uint64_t CheckRange(const Range& range, std::uint64_t count, std::uint64_t seed) {
  constexpr std::size_t kChunk = 1 << 20;
  kvo::reference::Binary64 mpfr;
  SplitMix64 random(seed);
  std::vector<double> arguments, ours(kChunk), theirs(kChunk);
  double oursNs = 0, theirsNs = 0;
  std::uint64_t differing = 0, done = 0;
  while (done < count) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, count - done));
    arguments.resize(n);
    for (double& x : arguments) x = range.draw(random);
    auto start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) ours[i] = range.ours(arguments[i]);
    oursNs += NanosecondsSince(start, n) * static_cast<double>(n);
    start = Clock::now();
    for (std::size_t i = 0; i < n; ++i) theirs[i] = (mpfr.*range.theirs)(arguments[i]);
    theirsNs += NanosecondsSince(start, n) * static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (SameBits(ours[i], theirs[i])) continue;
      if (++differing <= 5) {
        std::printf("  differs: %a gives %a, MPFR %a\n", arguments[i], ours[i], theirs[i]);
      }
    }
    done += n;
  }
  std::printf("%-30s %10llu arguments %6llu differ   %6.1f ns a call, MPFR %7.1f ns\n", range.name,
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(differing),
              oursNs / static_cast<double>(count), theirsNs / static_cast<double>(count));
  std::fflush(stdout);
  return differing;
}

}  // namespace

int main(int argc, char** argv) {
  namespace a = kvo::math_arguments;
  using B = kvo::reference::Binary64;
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10'000'000;
  const Range ranges[] = {
      {"log, the core's arguments", kvo::CorrectlyRoundedLog, &B::Log, a::CoreLogArgument},
      {"log, any double", kvo::CorrectlyRoundedLog, &B::Log, a::AnyLogArgument},
      {"exp, the core's arguments", kvo::CorrectlyRoundedExp, &B::Exp, a::CoreExpArgument},
      {"exp, any double", kvo::CorrectlyRoundedExp, &B::Exp, a::AnyExpArgument},
      {"power, the core's exponents", kvo::CorrectlyRoundedBasePow, &B::BasePow,
       a::CorePowArgument},
      {"power, any double", kvo::CorrectlyRoundedBasePow, &B::BasePow, a::AnyPowArgument},
  };
  std::uint64_t differing = 0, seed = 2026;
  for (const Range& range : ranges) differing += CheckRange(range, count, seed++);
  std::printf("%s\n", differing == 0 ? "all correctly rounded" : "DIFFERENCES FOUND");
  return differing == 0 ? 0 : 1;
}
