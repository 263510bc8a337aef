#!/usr/bin/env bash
# CI: the core's tests built by the other platforms' toolchains, in build/<toolchain>:
#   mingw-w64      Windows x86-64 (GCC and libstdc++, as R's Windows tools), run under wine
#   clang-libcxx   Clang with libc++ (macOS's C++ library), run here
# Each also with the shortest number texts taken from {fmt} (build/<toolchain>-fmt), as where
# the C++ library lacks std::to_chars for floating point, and so natively too (build/native-fmt).
# Each build's GoogleTest is made from Debian's sources by the same compiler.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/ensure-packages.sh" "${OTHER_TOOLCHAIN_PACKAGES[@]}"

# A wine of its own, made on first use; without the .NET and HTML engines it would offer to
# download, and without its chatter.
export WINEPREFIX="$ROOT/build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cd "$ROOT"
for preset in core-mingw core-libcxx; do
  cmake --workflow --preset "$preset"
  # The same with the shortest texts written by {fmt}, as where std::to_chars is missing.
  cmake --preset "$preset" -B "build/$preset-fmt" -DKVO_FORCE_SHORTEST_FALLBACK=ON >/dev/null
  cmake --build "build/$preset-fmt"
  ctest --test-dir "build/$preset-fmt" --output-on-failure
done

# Other processors, under qemu-user.
"$ROOT/scripts/other_processors.sh"
