#!/usr/bin/env bash
# Assembles the R source package rizikoinfarktu from r/ and the core's own sources, builds it
# with R CMD build and checks it as CRAN does (R CMD check --as-cran, offline). Leaves
# OUT/rizikoinfarktu_<version>.tar.gz and OUT/rizikoinfarktu.Rcheck (the check's log and an
# installed copy). Fails on any ERROR or WARNING of the check.
#   scripts/r_package.sh [OUT]     OUT defaults to build/r
# KVO_BATCH=path/to/riziko-infarktu-batch lets the tests cross-check the package with the tool;
# KVO_FORCE_SHORTEST_FALLBACK=1 has the package write the shortest texts with {fmt}.
# KVO_CORE_SOURCES=<build>/kvo_core_sources.txt takes the core's sources from that build tree.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$ROOT/scripts/ensure-packages.sh" g++ cmake ninja-build "${R_PACKAGES[@]}"

out=$(mkdir -p "${1:-$ROOT/build/r}" && cd "${1:-$ROOT/build/r}" && pwd)
stage=$out/stage/rizikoinfarktu
rm -rf "$out/stage" "$out"/rizikoinfarktu_*.tar.gz "$out/rizikoinfarktu.Rcheck"
mkdir -p "$out/stage"
cp -R "$ROOT/r" "$stage"
# The package's version is the project's one (VERSION), its date that release's in CHANGELOG.md;
# r/DESCRIPTION names neither.
version=$(<"$ROOT/VERSION")
date=$(sed -nE "s/^## \[${version//./\\.}\] - ([0-9]{4}-[0-9]{2}-[0-9]{2}).*/\1/p" "$ROOT/CHANGELOG.md")
[ -n "$date" ] || { echo "r_package: CHANGELOG.md has no release $version" >&2; exit 1; }
sed -i '/^\(Version\|Date\):/d' "$stage/DESCRIPTION"
printf 'Version: %s\nDate: %s\n' "$version" "$date" >>"$stage/DESCRIPTION"
# The tables of cases that the C++ and Python tests read too.
cp -R "$ROOT/tests/cases" "$stage/tests/testthat/cases"

# The core's sources (kvo_core, with the validation statistics of kvo_validation and the
# threads' driver kvo_parallel) as CMake lists them in a build tree: the ctest test names its
# build's list; run alone, a core-only configure writes one. Each source is copied flat into
# src/, where R compiles every .cpp, and each header it includes keeps its folder.
list_file=${KVO_CORE_SOURCES:-}
if [ -z "$list_file" ]; then
  cmake -S "$ROOT" -B "$out/sources" -G Ninja -DKVO_CORE_ONLY=ON -DKVO_BUILD_TESTS=OFF >/dev/null
  list_file=$out/sources/kvo_core_sources.txt
fi
mapfile -t sources < <(grep -E '\.cpp$' "$list_file")
[ ${#sources[@]} -gt 0 ] || { echo "r_package: no core sources in $list_file" >&2; exit 1; }
for source in "${sources[@]}"; do cp "$ROOT/$source" "$stage/src/${source//\//_}"; done
mapfile -t headers < <(cd "$ROOT" && for source in "${sources[@]}" r/src/*.cpp; do
  g++ -std=c++20 -MM -MG -I. "$source"; done | tr ' \\' '\n\n' | grep -E '^[a-z0-9_]+/[a-z0-9_]+\.(h|inc)$' |
  sort -u)
for header in "${headers[@]}"; do
  mkdir -p "$stage/src/$(dirname "$header")"
  cp "$ROOT/$header" "$stage/src/$header"
done

# Where the C++ library lacks std::from_chars for a double (libc++, Apple's), the core reads long
# numbers with fast_float: its headers go along, with their licence.
mkdir -p "$stage/src/fast_float"
cp /usr/include/fast_float/*.h "$stage/src/fast_float/"
cp /usr/share/doc/libfast-float-dev/copyright "$stage/src/fast_float/LICENSE"
# Where it lacks std::to_chars for floating point (Apple's below macOS 13.3), the core writes the
# shortest texts with {fmt}, header-only: its headers go along with their licence, and configure
# decides by the project's own compile probe. {fmt}'s one pragma is for GCC before 4.9 only,
# which cannot build C++20; it goes, so that the check sees no silenced warning.
mkdir -p "$stage/src/fmt" "$stage/tools"
cp /usr/include/fmt/{core,format,format-inl}.h "$stage/src/fmt/"
sed -i '/pragma GCC diagnostic/d' "$stage/src/fmt/format.h"
cp /usr/share/doc/libfmt-dev/copyright "$stage/src/fmt/LICENSE"
cp "$ROOT/cmake/probes/float_to_chars.cpp" "$stage/tools/"

cd "$out"
R CMD build stage/rizikoinfarktu
tarball=$(ls rizikoinfarktu_*.tar.gz)

# Offline: no check needs the network. The -W flags of this machine's R are R's own, not the
# package's, and the PDF manual would need LaTeX; the Rd pages are checked all the same.
r_flags=$(R CMD config CXXFLAGS; R CMD config CXX20FLAGS; R CMD config CPPFLAGS)
r_warning_flags=$(tr ' ' '\n' <<<"$r_flags" | grep '^-W' | sort -u | xargs)
export _R_CHECK_CRAN_INCOMING_=false _R_CHECK_CRAN_INCOMING_REMOTE_=false
export _R_CHECK_FUTURE_FILE_TIMESTAMPS_=false _R_CHECK_SYSTEM_CLOCK_=false
export _R_CHECK_COMPILATION_FLAGS_KNOWN_="$r_warning_flags"
status=0
R CMD check --as-cran --no-manual "$tarball" || status=$?
summary=$(grep -E '^Status: ' rizikoinfarktu.Rcheck/00check.log || true)
if [ "$status" -ne 0 ] || grep -qE 'WARNING|ERROR' <<<"$summary"; then
  echo "r_package: R CMD check: ${summary:-failed}" >&2
  exit 1
fi
echo "r_package: $out/$tarball (${summary#Status: })"
