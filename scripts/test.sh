#!/usr/bin/env bash
# Installs what is missing, then builds with warnings as errors and runs every test: the
# workflow of a CMake preset (CMakePresets.json).
#   scripts/test.sh              preset dev, in build/test
#   scripts/test.sh --sanitize   preset asan: the same tests under AddressSanitizer and UBSan,
#                                in build/asan
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/ensure-packages.sh" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

preset=dev
[ "${1:-}" = --sanitize ] && preset=asan
# Every core, for the build and for the tests.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cd "$ROOT"
cmake --workflow --preset "$preset"
# The code's habits too (layout, shell scripts, static analysis), once, beside the normal build.
[ "$preset" = asan ] || "$ROOT/scripts/lint.sh"
