#!/usr/bin/env bash
# CI: the core's tests on other processors, built by Debian's cross GCC and run under qemu-user,
# each in build/<toolchain>, the golden rows and doubles and the table of log, exp and power
# among them:
#   aarch64-linux-gnu   64-bit ARM, built without the command-line pin (-ffp-contract=off):
#                       GCC contracts there by default, so this shows that the sources hold it
#   s390x-linux-gnu     IBM Z, big-endian
#   i686-linux-gnu      32-bit x86 with SSE2 arithmetic
#   x86-64-v3           this processor with FMA, -ffp-contract=fast and no command-line pin
# and a compile-only check that 32-bit x86 with x87 arithmetic is refused.
#   scripts/other_processors.sh [TOOLCHAIN...]     all of them by default
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/ensure-packages.sh" "${OTHER_TOOLCHAIN_PACKAGES[@]}"

build_and_test() {
  local name=$1 dir=$ROOT/build/$1
  shift
  local start=$SECONDS
  configure_and_build "$dir" -DKVO_CORE_ONLY=ON -DKVO_WERROR=ON "$@"
  ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
  echo "other_processors: $name built and tested in $((SECONDS - start)) s"
}

# 32-bit x86 with its default x87 arithmetic: the core must not compile.
x87_is_refused() {
  local log
  log=$(mktemp)
  if i686-linux-gnu-g++ -std=c++20 -I"$ROOT" -fsyntax-only "$ROOT/model/risk_model.cpp" 2>"$log"; then
    echo "other_processors: the core compiled for x87 arithmetic" >&2
    return 1
  fi
  grep -q -- '-mfpmath=sse' "$log" || { cat "$log" >&2; return 1; }
  rm -f "$log"
  echo "other_processors: x87 arithmetic refused"
}

run() {
  case $1 in
    aarch64-linux-gnu)
      build_and_test "$1" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/$1.cmake" -DKVO_FP_PIN=OFF ;;
    s390x-linux-gnu | i686-linux-gnu)
      build_and_test "$1" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchains/$1.cmake" ;;
    x86-64-v3)
      if grep -qw fma /proc/cpuinfo; then
        build_and_test "$1" -DKVO_FP_PIN=OFF "-DCMAKE_CXX_FLAGS=-march=x86-64-v3 -ffp-contract=fast"
      else
        echo "other_processors: x86-64-v3 skipped, this processor has no FMA"
      fi ;;
    x87) x87_is_refused ;;
    *) echo "other_processors: no toolchain $1" >&2; return 2 ;;
  esac
}

if [ $# -eq 0 ]; then
  set -- x87 x86-64-v3 aarch64-linux-gnu s390x-linux-gnu i686-linux-gnu
fi
for toolchain in "$@"; do run "$toolchain"; done
