#!/bin/sh
# 10^5 varied rows through the native core and through the .wasm under Node, compared bit for bit.
#   wasm_rows_test.sh REFERENCE_PROGRAM CORE.js CORE.wasm
set -eu
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
"$1" 100000 "$rows"
node "$(dirname "$0")/wasm_rows_test.mjs" "$2" "$3" "$rows"
