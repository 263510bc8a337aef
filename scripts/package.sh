#!/usr/bin/env bash
# Builds the Debian packages: a Release build, then CPack. Leaves the .deb files in
# build/package/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/ensure-packages.sh" "${RUNTIME_PACKAGES[@]}" dpkg-dev file
dir="$ROOT/build/package"
configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release -DKVO_BUILD_TESTS=OFF -DKVO_BUILD_BENCH=OFF \
  >/dev/null
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/*.deb
