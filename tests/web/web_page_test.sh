#!/bin/sh
# The web page in a headless Chromium. axe-core and Lighthouse come from npm by the lock file,
# into WORK_DIR.
#   web_page_test.sh TEXTS_PROGRAM WEB_DIR WORK_DIR [PYTEST_ARGS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
texts=$1 web=$2 work=$3
shift 3
mkdir -p "$work"
if [ ! -f "$work/node_modules/axe-core/axe.min.js" ] || [ ! -f "$work/node_modules/lighthouse/cli/index.js" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$here/.npmrc" "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
"$texts" 2000 , >"$work/texts.jsonl"
cd "$here"
KVO_WEB_DIR=$web KVO_WEB_TEXTS=$work/texts.jsonl KVO_AXE=$work/node_modules/axe-core/axe.min.js \
  KVO_LIGHTHOUSE=$work/node_modules/lighthouse/cli/index.js \
  KVO_CASES=$here/../cases /usr/bin/python3 -m pytest -q -p no:cacheprovider web_page_test.py "$@"
