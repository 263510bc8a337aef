#!/usr/bin/env bash
# The full check of the core's log, exp and power against MPFR: COUNT arguments (10^7 by
# default) over each of the core's ranges and over all doubles, with the time a call.
# Usage: bench/correctly_rounded_check.sh [COUNT]    (builds build/bench first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/common.sh"

"$root/scripts/ensure-packages.sh" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVO_BUILD_GUI=OFF \
  -DKVO_BUILD_TESTS=OFF -DKVO_BUILD_PYTHON=OFF >/dev/null
cmake --build "$root/build/bench" --target correctly_rounded_check >/dev/null
"$root/build/bench/bin/correctly_rounded_check" "${1:-10000000}"
