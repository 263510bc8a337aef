#!/usr/bin/env bash
# Builds the web page into build/web/, installing what is missing.
#   scripts/web.sh           builds the page
#   scripts/web.sh --serve   builds it and serves it on http://127.0.0.1:8080
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/ensure-packages.sh" "${WEB_PACKAGES[@]}"

# The windows' tables come from a small program built for this machine; the core from a cross
# build for wasm32-wasi, which cannot run here (beside it the golden rows check that the tests
# run under Node).
host="$ROOT/build/web-host"
cmake -S "$ROOT" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVO_WERROR=ON \
  -DKVO_BUILD_GUI=OFF -DKVO_BUILD_TESTS=OFF -DKVO_BUILD_BENCH=OFF -DKVO_BUILD_PYTHON=OFF >/dev/null
cmake --build "$host" --target write_window_tables >/dev/null
core="$ROOT/build/web-core"
cmake -S "$ROOT" -B "$core" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVO_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/web/wasm/wasm32-wasi.cmake" >/dev/null
cmake --build "$core" >/dev/null

"$host/bin/write_window_tables" "$host/window-tables.json"
# Debian's python3, whose fontTools subsets the fonts, even where another comes first on PATH.
/usr/bin/python3 "$ROOT/web/build_page.py" "$host/window-tables.json" \
  "$core/bin/riziko-infarktu-core.wasm" "$ROOT/build/web"
echo "The page is in $ROOT/build/web"

if [ "${1:-}" = --serve ]; then
  echo "Serving it on http://127.0.0.1:8080 (Ctrl+C ends)"
  exec /usr/bin/python3 -m http.server 8080 --bind 127.0.0.1 --directory "$ROOT/build/web"
fi
