#!/usr/bin/env bash
# Reads both windows of the real program through AT-SPI (at_spi_test.py), inside a private
# session bus, so that nothing reaches the user's session. Exits 77 (skipped), with a line that
# says why, where the tools are missing.
# Usage: at_spi_test.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() { echo "SKIPPED: $*"; exit 77; }
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian package dbus)"
command -v Xvfb >/dev/null || skip "no Xvfb (Debian package xvfb)"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher (Debian package at-spi2-core)"
# Debian's own python3: pyatspi is a Debian package, unknown to other Pythons on the PATH.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "no pyatspi (Debian package python3-pyatspi)"

unset DBUS_SESSION_BUS_ADDRESS
exec timeout --kill-after=10 240 \
  dbus-run-session -- /usr/bin/python3 "$here/at_spi_test.py" "$1"
