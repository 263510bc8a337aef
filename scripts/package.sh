#!/usr/bin/env bash
# Builds the Debian packages as a Debian user would: a Release build with Debian's own compiler
# and linker flags, every hardening feature on (dpkg-buildflags), then CPack. Leaves the .deb
# files, and nothing else, in OUTPUT_DIR and prints the path of each, one a line; prints
# nothing else but errors. The build tree is OUTPUT_DIR/build.
# Usage: scripts/package.sh [OUTPUT_DIR]     (default: build/package)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
out=$(mkdir -p "${1:-$ROOT/build/package}" && cd "${1:-$ROOT/build/package}" && pwd)
tree=$out/build

"$ROOT/scripts/ensure-packages.sh" "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" >&2

# Run from the source folder, whose path the flags map to "." in debug data and __FILE__.
flags() { (cd "$ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
# Stack clash and control-flow protection: the two hardening features that dpkg-buildflags
# gained after Debian 12, as newer releases set them.
case $(dpkg-architecture -qDEB_HOST_ARCH) in
  amd64 | i386) newer="-fstack-clash-protection -fcf-protection" ;;
  arm64) newer="-fstack-clash-protection -mbranch-protection=standard" ;;
  *) newer="" ;;
esac
linker=$(flags LDFLAGS)
log=$tree/package.log
mkdir -p "$tree"
# Runs a step with its output in the log, and shows the log only when the step fails.
quietly() { "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }; }

quietly cmake -S "$ROOT" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKVO_BUILD_TESTS=OFF -DKVO_BUILD_BENCH=OFF -DKVO_MAN_PAGES=ON -DKVO_BUILD_PYTHON=ON -DKVO_BUILD_WEB=OFF -DCMAKE_STRIP="$ROOT/scripts/debian_strip.sh" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS) $newer" \
  -DCMAKE_EXE_LINKER_FLAGS="$linker" -DCMAKE_SHARED_LINKER_FLAGS="$linker" \
  -DCMAKE_MODULE_LINKER_FLAGS="$linker"
quietly cmake --build "$tree" --parallel "$(nproc)"
rm -f "$out"/*.deb
quietly cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$tree/cpack"
mv "$tree"/cpack/*.deb "$out/"
ls "$out"/*.deb
