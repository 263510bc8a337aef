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

core_tests() {
  local dir=$1
  shift
  configure_and_build "$dir" -DKVO_CORE_ONLY=ON -DKVO_WERROR=ON "$@"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
}
for toolchain in mingw-w64 clang-libcxx; do
  toolchain_file="$ROOT/cmake/toolchains/$toolchain.cmake"
  core_tests "$ROOT/build/$toolchain" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file"
  core_tests "$ROOT/build/$toolchain-fmt" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DKVO_FORCE_SHORTEST_FALLBACK=ON
done
core_tests "$ROOT/build/native-fmt" -DKVO_FORCE_SHORTEST_FALLBACK=ON
