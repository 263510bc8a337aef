#!/usr/bin/env bash
# Builds the Debian packages with scripts/package.sh into OUTPUT_DIR and checks every .deb it
# makes as a Debian maintainer would: lintian with no error or warning; hardening-check on every
# ELF file; stripped binaries; the copyright file (machine-readable), the changelog and a man
# page for each program; no path of the build machine in any file. Then what the window
# program's package must hold and depend on.
# Usage: package_test.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
src=$1
out=$2

skip() { echo "SKIPPED: $*"; exit 77; }
for tool in dpkg-buildflags:dpkg-dev dpkg-shlibdeps:dpkg-dev file:file lintian:lintian \
    hardening-check:devscripts; do
  command -v "${tool%%:*}" >/dev/null || skip "no ${tool%%:*} (Debian package ${tool#*:})"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mapfile -t debs < <("$src/scripts/package.sh" "$out")
[ ${#debs[@]} -gt 0 ] || { echo "scripts/package.sh built no package"; exit 1; }
tree=$out/build

# Every installed file belongs to a package: nothing goes into CMake's component Unspecified.
DESTDIR=$work/unspecified cmake --install "$tree" --component Unspecified >/dev/null
[ -z "$(find "$work/unspecified" -type f 2>/dev/null)" ] ||
  fail "installed into no package: $(cd "$work/unspecified" && find . -type f)"

# hardening-check cannot show fortification where no call has a destination of known size (its
# own documented false alarm), so the compile commands show that every file had it.
if grep '"command"' "$tree/compile_commands.json" | grep -v -- '-D_FORTIFY_SOURCE=2' | grep -q .; then
  fail "a file of the package build was compiled without -D_FORTIFY_SOURCE=2"
fi

# check_hardening ELF: hardening-check says yes to PIE (not asked of a library), stack
# protector, read-only relocations and immediate binding. Fortify passes where nothing could be
# fortified. Control-flow protection is not checked: Debian 12's C start files carry no CET
# marking, so no program built on it can have one.
check_hardening() {
  local report
  report=$(hardening-check --nocfprotection "$1" || true)
  echo "$report"
  local wanted=("Position Independent Executable: (yes|no, regular shared library \(ignored\))"
    "Stack protected: yes" "Read-only relocations: yes" "Immediate binding: yes"
    "Fortify Source functions: (yes.*|unknown, no protectable libc functions used|no, only unprotected functions found!)"
    "Stack clash protection: (yes.*|unknown, no -fstack-clash-protection instructions found)")
  for line in "${wanted[@]}"; do
    grep -Eq "^ $line\$" <<<"$report" || fail "hardening-check on $1: not '$line'"
  done
}

for deb in "${debs[@]}"; do
  package=$(dpkg-deb -f "$deb" Package)
  echo "== $(basename "$deb")"
  root=$work/$package
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -e "$deb" "$root/DEBIAN"

  lintian_status=0
  lintian -I --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
  grep -v "running with root privileges" "$work/lintian" || true
  [ $lintian_status -eq 0 ] || fail "lintian found errors or warnings (above)"

  doc=$root/usr/share/doc/$package
  head -1 "$doc/copyright" 2>/dev/null |
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "no machine-readable copyright file"
  gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no changelog.gz"
  for program in "$root"/usr/bin/*; do
    [ -e "$program" ] || continue
    [ -s "$root/usr/share/man/man1/$(basename "$program").1.gz" ] ||
      fail "no man page for $(basename "$program")"
  done

  needs_qt=no
  while IFS= read -r elf; do
    file -b "$elf" | grep -q ", stripped" || fail "not stripped: ${elf#"$root"}"
    check_hardening "$elf"
    readelf -d "$elf" | grep -q 'NEEDED.*libQt6' && needs_qt=yes
  done < <(find "$root" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' _ {} \; -print)

  # The build machine's folders: the source tree and the build tree of the package.
  for path in "$src" "$(cd "$tree" && pwd -P)"; do
    grep -rlF -- "$path" "$root" && fail "the files above hold the build path $path"
  done

  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  if [ $needs_qt = no ] && [[ $depends == *qt6* ]]; then
    fail "$package links no Qt library but depends on Qt"
  fi
done

# The window program's package.
deb=$(printf '%s\n' "${debs[@]}" | grep '/riziko-infarktu_[^/]*_[^/_]*\.deb$' || true)
[ -n "$deb" ] || { echo "no package riziko-infarktu among: ${debs[*]}"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6svg6 libqt6printsupport6 qt6-qpa-plugins fonts-wine \
    fonts-lato fonts-dejavu-core; do
  [[ $depends == *"$needed"* ]] || fail "riziko-infarktu does not depend on $needed"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for pattern in ./usr/bin/riziko-infarktu \
    './usr/lib/[^/]*/riziko-infarktu/riziko-infarktu-printing.so' \
    ./usr/share/applications/cz.rizikoinfarktu.RizikoInfarktu.desktop \
    ./usr/share/metainfo/cz.rizikoinfarktu.RizikoInfarktu.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/riziko-infarktu.svg \
    ./usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/riziko-infarktu.png \
    ./usr/share/doc/riziko-infarktu/README.md; do
  grep -qx -- "$pattern" <<<"$contents" || fail "riziko-infarktu does not hold $pattern"
done

# The Python module's package: the extension where Debian's python3 finds it, under the name
# that Debian's python3 loads, and importable as the package build made it.
deb=$(printf '%s\n' "${debs[@]}" | grep '/python3-riziko-infarktu_[^/]*\.deb$' || true)
if [ -z "$deb" ]; then
  fail "no package python3-riziko-infarktu among: ${debs[*]}"
else
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in python3 python3-numpy; do
    [[ $depends == *"$needed"* ]] || fail "python3-riziko-infarktu does not depend on $needed"
  done
  packages=$work/python3-riziko-infarktu/usr/lib/python3/dist-packages
  suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
  for file in __init__.py __init__.pyi _validate.py py.typed "_core$suffix" "_validation$suffix"; do
    [ -f "$packages/riziko_infarktu/$file" ] || fail "python3-riziko-infarktu does not hold $file"
  done
  PYTHONPATH=$packages /usr/bin/python3 -c 'import riziko_infarktu as ri
assert str(ri.report(55, 1, 240, 45, 1, 130, 0, 0).status_text()) == "ok"
assert ri.validate([0.1, 0.2] * 20, [1, 0] * 20, [12.0] * 40, 10, groups=2).n == 40' ||
    fail "the packaged module riziko_infarktu does not import and report"
fi

[ $failures -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "checked: $(printf '%s ' "${debs[@]##*/}")"
