#!/usr/bin/env bash
# The habits that CI enforces, each over the whole tree:
#   clang-format-19   every C++ file as .clang-format lays it out
#   fp_guard.h        included first by every source of model/, validation/ and parallel/
#   ShellCheck        every shell script, warnings and worse
#   clang-tidy-19     .clang-tidy's checks on the code without Qt (model/, batch/, parallel/,
#                     validation/), with the compile commands of a configure in build/lint
# Installs what is missing. Reports every finding, and fails if there is one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$ROOT/scripts/ensure-packages.sh" "${LINT_PACKAGES[@]}"
cd "$ROOT"
status=0

# The generated tables (.inc) keep their generator's layout.
mapfile -t cxx < <(git ls-files '*.cpp' '*.h')
clang-format-19 --dry-run -Werror "${cxx[@]}" || {
  echo "lint: clang-format-19 would change the files above (clang-format-19 -i FILE...)"
  status=1
}

# Every source of the exact code includes the floating-point guard first, so that its pragmas
# cover the whole file whatever the command line says.
for file in $(git ls-files 'model/*.cpp' 'validation/*.cpp' 'parallel/*.cpp'); do
  head -1 "$file" | grep -q '^#include "model/fp_guard.h"' || {
    echo "lint: $file does not include model/fp_guard.h first"
    status=1
  }
done

# Shell scripts by name or by their first line; common.sh, only sourced, says its shell inside.
mapfile -t scripts < <(git ls-files | while IFS= read -r file; do
  case ${file##*/} in
    *.sh) echo "$file" ;;
    *.*) ;;
    *) head -1 "$file" 2>/dev/null | grep -qE '^#!.*\b(ba)?sh\b' && echo "$file" ;;
  esac
done)
shellcheck -x -S warning "${scripts[@]}" || {
  echo "lint: shellcheck's findings above"
  status=1
}

# Only a configure: clang-tidy needs the compile commands, not the objects.
cmake -S "$ROOT" -B build/lint -G Ninja -DKVO_BUILD_GUI=OFF -DKVO_BUILD_TESTS=OFF \
  -DKVO_BUILD_BENCH=OFF -DKVO_BUILD_PYTHON=OFF -DKVO_BUILD_WEB=OFF >/dev/null
mapfile -t tidy < <(git ls-files 'model/*.cpp' 'batch/*.cpp' 'parallel/*.cpp' 'validation/*.cpp')
printf '%s\n' "${tidy[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy-19 -p build/lint --quiet \
  2>/dev/null || {
  echo "lint: clang-tidy-19's findings above"
  status=1
}

[ $status -ne 0 ] || echo "lint: clang-format, shellcheck and clang-tidy find nothing"
exit $status
