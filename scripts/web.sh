#!/usr/bin/env bash
# Builds the web page into build/web/, installing what is missing: the target web_page of a
# build without the windows and the tests, in build/web-host.
#   scripts/web.sh           builds the page
#   scripts/web.sh --serve   builds it and serves it on http://127.0.0.1:8080
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/ensure-packages.sh" "${WEB_PACKAGES[@]}"

host="$ROOT/build/web-host"
cmake -S "$ROOT" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVO_WERROR=ON \
  -DKVO_BUILD_GUI=OFF -DKVO_BUILD_TESTS=OFF -DKVO_BUILD_BENCH=OFF -DKVO_BUILD_PYTHON=OFF \
  -DKVO_BUILD_WEB=ON -DKVO_WEB_PAGE_DIR="$ROOT/build/web" >/dev/null
cmake --build "$host" --target web_page >/dev/null
echo "The page is in $ROOT/build/web"

if [ "${1:-}" = --serve ]; then
  echo "Serving it on http://127.0.0.1:8080 (Ctrl+C ends)"
  exec /usr/bin/python3 -m http.server 8080 --bind 127.0.0.1 --directory "$ROOT/build/web"
fi
