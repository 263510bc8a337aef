#!/bin/sh
# The R package under a user's ~/.R/Makevars with a flag that would change its results: the
# install is refused before anything compiles, with a message naming the flag and the file.
#   unsafe_makevars_test.sh PACKAGE.tar.gz
set -u
tarball=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.R" "$work/lib"
failures=0
while IFS='|' read -r makevars flag; do
  printf '%s\n' "$makevars" > "$work/home/.R/Makevars"
  if HOME="$work/home" R CMD INSTALL --no-test-load -l "$work/lib" "$tarball" > "$work/log" 2>&1; then
    echo "FAIL: installed under: $makevars"
    failures=$((failures + 1))
  elif ! grep -qF -- "$flag" "$work/log" || ! grep -qF "$work/home/.R/Makevars" "$work/log"; then
    echo "FAIL: refused without naming $flag and the Makevars under: $makevars"
    cat "$work/log"
    failures=$((failures + 1))
  fi
done <<'CASES'
CXX20FLAGS = -O2 -march=x86-64-v3 -ffp-contract=fast|-ffp-contract=fast
CXX20FLAGS = -Ofast|-Ofast
CXX20FLAGS = -O2 -ffast-math|-ffast-math
CXX20FLAGS = -O2 -funsafe-math-optimizations|-funsafe-math-optimizations
CXX20FLAGS = -O2 -fassociative-math -fno-signed-zeros -fno-trapping-math|-fassociative-math
CXX20FLAGS = -O2 -m32 -mfpmath=387|-mfpmath=387
CXX20FLAGS = -O2 -ffinite-math-only|-ffinite-math-only
CASES
echo "$((7 - failures)) passed, $failures failed"
test "$failures" -eq 0
