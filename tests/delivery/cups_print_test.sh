#!/usr/bin/env bash
# Starts a private CUPS server with a cups-pdf printer as its default queue, prints the main
# window through its menu (PRINT_TEST, a QtTest binary), and checks the page that cups-pdf
# writes: one page, not blank, with the window's aspect ratio. Exits 77 (skipped) where it
# cannot run: not root, or no cupsd or cups-pdf.
# Usage: cups_print_test.sh PRINT_TEST
set -euo pipefail
print_test=$1

# Whatever step fails, say which in one line.
step="setting up"
trap 'echo "print_through_cups failed while $step (line $LINENO: $BASH_COMMAND)"' ERR

skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "the CUPS print test needs root, to start cupsd"
command -v cupsd >/dev/null || skip "no cupsd (Debian package cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "no cups-pdf (Debian package printer-driver-cups-pdf)"
command -v pdftoppm >/dev/null || skip "no pdftoppm (Debian package poppler-utils)"

dir=$(mktemp -d /tmp/kvo-cups.XXXXXX)
chmod 755 "$dir"
mkdir -p "$dir"/{spool,cache,state,log,run}
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
CONF
cat >"$dir/cupsd.conf" <<CONF
Listen $dir/run/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
CONF

step="starting cupsd"
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
cupsd_pid=$!
cleanup() {
  kill "$cupsd_pid" 2>/dev/null || true
  wait "$cupsd_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
export CUPS_SERVER=$dir/run/cups.sock
# lpstat -r exits 0 even when no scheduler answers; only its words tell.
scheduler_answers() { LC_ALL=C lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }
for _ in $(seq 100); do scheduler_answers && break; sleep 0.1; done
scheduler_answers || {
  tail -5 "$dir/log/error_log" 2>/dev/null
  echo "print_through_cups failed: cupsd did not answer within 10 s"
  exit 1
}

step="adding the cups-pdf printer"
printer=KvoPdf$$
lpadmin -p "$printer" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
lpadmin -d "$printer"

# cups-pdf writes to the PDF folder of the job's user, root here, naming the file after the
# job's title and number. A fresh cupsd numbers jobs from 1, so an earlier run may have left a
# file of the same name: the job's own PDF is the one written after it was submitted.
out=$(getent passwd root | cut -d: -f6)/PDF
touch "$dir/submitted"
step="printing through the menu"
KVO_EXPECTED_PRINTER=$printer QT_QPA_PLATFORM=offscreen "$print_test"

step="waiting for the PDF"
# cups-pdf makes the folder with the first PDF: until then there is nothing, and no failure.
newest_pdf() {
  [ -d "$out" ] || return 0
  find "$out" -maxdepth 1 -name '*.pdf' -newer "$dir/submitted" -size +0 | head -1
}
pdf=""
for _ in $(seq 300); do
  pdf=$(newest_pdf)
  [ -n "$pdf" ] && break
  sleep 0.1
done
[ -n "$pdf" ] || {
  tail -5 "$dir/log/error_log"
  echo "print_through_cups failed: cups-pdf wrote no PDF into $out within 30 s"
  exit 1
}
# The backend may still be writing: wait until the size holds still.
size=-1
while [ "$(stat -c %s "$pdf")" != "$size" ]; do size=$(stat -c %s "$pdf"); sleep 0.3; done
trap 'cp "$pdf" /tmp/kvo-last-print.pdf 2>/dev/null; rm -f "$pdf"; cleanup' EXIT
echo "printed: $pdf"

step="checking the page"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || { echo "expected one page, got $pages"; exit 1; }
pdftoppm -r 40 -gray "$pdf" "$dir/page"
python3 - "$dir"/page*.pgm <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# Binary PGM: P5, width, height, maxval, then one byte a pixel.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pixels = data[pos + 1:]
width, height = int(fields[1]), int(fields[2])
rows = [r for r in range(height) if min(pixels[r * width:(r + 1) * width]) < 245]
cols = [c for c in range(width) if min(pixels[c::width][:height]) < 245]
if not rows:
    sys.exit("the page is blank")
ratio = (cols[-1] - cols[0] + 1) / (rows[-1] - rows[0] + 1)
expected = 9645 / 6600
print(f"printed area {cols[-1] - cols[0] + 1} x {rows[-1] - rows[0] + 1} px, ratio {ratio:.3f}, window {expected:.3f}")
if abs(ratio - expected) > 0.02 * expected:
    sys.exit("the printed area does not have the window's shape")
PY
