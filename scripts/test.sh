#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
#   scripts/test.sh              the normal build, in build/test
#   scripts/test.sh --sanitize   the same tests under AddressSanitizer and UBSan, in build/asan
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/ensure-packages.sh" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

dir="$ROOT/build/test"
args=(-DKVO_WERROR=ON -DKVO_MAN_PAGES=ON -DKVO_BUILD_PYTHON=ON)
if [ "${1:-}" = --sanitize ]; then
  dir="$ROOT/build/asan"
  # python3 is not built with the sanitizers, so it cannot load a module that is.
  args+=(-DKVO_SANITIZE=ON -DKVO_BUILD_BENCH=OFF -DKVO_BUILD_PYTHON=OFF)
  export LSAN_OPTIONS=suppressions=$ROOT/tests/sanitizer/lsan.supp:print_suppressions=0
fi
[ "${1:-}" = --sanitize ] || "$ROOT/scripts/web.sh" >/dev/null
configure_and_build "$dir" "${args[@]}"
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
