#!/usr/bin/env bash
# Remakes the screenshots in docs/: each window after a report, at 100 % and 200 % scale, and
# at 100 % under a dark desktop theme.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/ensure-packages.sh" "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_and_build "$ROOT/build/run" -DKVO_BUILD_PYTHON=OFF -DKVO_BUILD_WEB=OFF >/dev/null
for scale in 1 2; do
  suffix=$([ "$scale" = 1 ] && echo "" || echo "@${scale}x")
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale \
    "$ROOT/build/run/bin/screenshots" "$ROOT/docs" "$suffix"
done
QT_QPA_PLATFORM=offscreen "$ROOT/build/run/bin/screenshots" "$ROOT/docs" -dark dark
ls "$ROOT"/docs/*.png
