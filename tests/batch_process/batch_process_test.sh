#!/usr/bin/env bash
# riziko-infarktu-batch as a whole process: exit codes and one-line messages, the output file
# that appears complete or not at all, signals, closed pipes, a full disk and bounded memory.
# Usage: batch_process_test.sh TOOL [MAKE_COHORT]
# Without MAKE_COHORT the large input repeats one plausible row.
set -uo pipefail
tool=$(realpath -- "$1")
make_cohort=${2:-}

dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "skip: $*"; }

header=age,sex,tc,hdl,smoking,sbp,diabetes,lvh
printf '%s\n50,1,200,40,0,120,0,0\n60,2,220,50,1,140,1,0\n' "$header" >"$dir/ok.csv"
{ cat "$dir/ok.csv"; echo "55,1,210,,0,130,0,0"; } >"$dir/some.csv"
printf 'age,sex,tc,hdl,smoking,sbp,diabetes\n50,1,200,40,0,120,0\n' >"$dir/no_lvh.csv"

big=$dir/big.csv
rows=3000000
if [ -x "$make_cohort" ]; then
  "$make_cohort" $rows 7 >"$big"
else
  { echo "$header"; yes 55,1,213,48,0,131,0,0 | head -n $rows; } >"$big"
fi

# expect NAME STATUS STDERR_REGEX COMMAND...: COMMAND exits with STATUS and writes one line to
# standard error that matches STDERR_REGEX, or nothing when it is empty. Standard output goes to
# $dir/out, or to $STDOUT.
expect() {
  local name=$1 want=$2 pattern=$3 got=0
  shift 3
  "$@" >"${STDOUT:-$dir/out}" 2>"$dir/err" || got=$?
  local lines
  lines=$(wc -l <"$dir/err")
  if [ "$got" != "$want" ]; then
    fail "$name: exit $got, expected $want ($(head -c 200 "$dir/err"))"
  elif [ -z "$pattern" ] && [ -s "$dir/err" ]; then
    fail "$name: expected nothing on standard error, got: $(head -c 200 "$dir/err")"
  elif [ -n "$pattern" ] && { [ "$lines" != 1 ] || ! grep -qE -- "$pattern" "$dir/err"; }; then
    fail "$name: expected one line matching '$pattern' on standard error, got: $(cat "$dir/err")"
  fi
}

# A note's quote left open in line 2 and an inch mark in line 5 merge no patients: four rows,
# the first malformed, exit 1. A true quoted line break is read, and named.
printf 'id,note,%s\n1,"refuses statins,55,1,240,45,1,130,0,0\n2,,60,2,220,50,1,140,1,0\n3,,50,1,200,40,0,120,0,0\n4,height 6'"'"'2",45,2,210,55,0,125,0,0\n' \
  "$header" >"$dir/stray_quote.csv"
expect "a stray quote" 1 '^4 rows: 3 ok, 1 not ok \(malformed 1' "$tool" --id id "$dir/stray_quote.csv"
[ "$(cut -d, -f1,2 "$dir/out" | tr '\n' ' ')" = "row,id 1, 2,2 3,3 4,4 " ] ||
  fail "a stray quote: rows $(cat "$dir/out")"
printf 'note,%s\n"two\nlines",50,1,200,40,0,120,0,0\n' "$header" >"$dir/spanning.csv"
expect "a quoted line break" 0 '^riziko-infarktu-batch: notice: 1 record spans lines, read as quoted line breaks: record 1 spans lines 2-3$' \
  "$tool" -q "$dir/spanning.csv"
expect "one column for two inputs" 2 "the column 'tc' would feed both tc and hdl" \
  "$tool" --column hdl=tc "$dir/ok.csv"

# no_output NAME FILE: neither FILE nor a temporary file beside it exists.
no_output() {
  local leftovers=("$2".tmp.*)
  [ ! -e "$2" ] || fail "$1: $2 was written"
  [ ! -e "${leftovers[0]}" ] || fail "$1: temporary file left: ${leftovers[*]}"
}

# Failures before any row: exit 2 and one line naming the column, the file or the option.
expect "missing column" 2 "no_lvh.csv: no column 'lvh'" "$tool" "$dir/no_lvh.csv" -o "$dir/a.csv"
no_output "missing column" "$dir/a.csv"
expect "unreadable input" 2 "absent.csv" "$tool" "$dir/absent.csv" -o "$dir/b.csv"
no_output "unreadable input" "$dir/b.csv"
expect "output under a missing folder" 2 "cannot create $dir/none/c.csv" \
  "$tool" "$dir/ok.csv" -o "$dir/none/c.csv"
if [ "$(id -u)" = 0 ]; then
  skip "read-only output folder: root writes into it anyway"
else
  mkdir "$dir/read_only" && chmod a-w "$dir/read_only"
  expect "read-only output folder" 2 "cannot create $dir/read_only/d.csv" \
    "$tool" "$dir/ok.csv" -o "$dir/read_only/d.csv"
  no_output "read-only output folder" "$dir/read_only/d.csv"
fi
STDOUT=/dev/full expect "full disk" 2 "cannot write standard output" "$tool" "$dir/ok.csv"
expect "unknown option" 2 "--bogus" "$tool" --bogus "$dir/ok.csv"
expect "bad option value" 2 "--chol-unit" "$tool" --chol-unit kg "$dir/ok.csv"
expect "bad delimiter" 2 "--delimiter" "$tool" --delimiter : "$dir/ok.csv"

# -o naming the input, by any name of it, is refused before anything is written.
cp "$dir/ok.csv" "$dir/input.csv"
ln -s input.csv "$dir/input_link.csv"
ln "$dir/input.csv" "$dir/input_hard.csv"
for output in "$dir/input.csv" "$dir/input_link.csv" "$dir/input_hard.csv"; do
  expect "-o $output, the input" 2 "^riziko-infarktu-batch: $output is the input file" \
    "$tool" "$dir/input.csv" -o "$output"
done
expect "-o ./input.csv, the input" 2 "\./input.csv is the input file" \
  env -C "$dir" "$tool" input.csv -o ./input.csv
expect "-o the input redirected to standard input" 2 "input.csv is the input file" \
  "$tool" - -o "$dir/input.csv" <"$dir/input.csv"
status=0
"$tool" "$dir/input.csv" >>"$dir/input.csv" 2>"$dir/err" || status=$?
[ $status = 2 ] && grep -q "standard output is the input file" "$dir/err" ||
  fail "standard output appended to the input: exit $status, $(head -c 200 "$dir/err")"
cmp -s "$dir/input.csv" "$dir/ok.csv" || fail "-o the input: the input was changed"
leftovers=("$dir"/input.csv.tmp.*)
[ ! -e "${leftovers[0]}" ] || fail "-o the input: temporary file left: ${leftovers[*]}"

expect "-o a folder" 2 "$dir is a folder" "$tool" "$dir/ok.csv" -o "$dir"
expect "-o a folder's name" 2 "$dir/new/ names a folder" "$tool" "$dir/ok.csv" -o "$dir/new/"

# Files that are not regular are written in place, never replaced.
if [ "$(id -u)" != 0 ]; then
  skip "-o a character device: mknod needs root"
elif ! mknod "$dir/null" c 1 3 2>/dev/null; then
  skip "-o a character device: mknod is not allowed here"
else
  expect "-o a character device" 0 '^2 rows' "$tool" "$dir/ok.csv" -o "$dir/null"
  [ -c "$dir/null" ] || fail "-o a character device: it was replaced"
fi
mkfifo "$dir/out_fifo"
timeout 20 cat "$dir/out_fifo" >"$dir/from_fifo" &
expect "-o a FIFO" 0 '^2 rows' timeout 20 "$tool" "$dir/ok.csv" -o "$dir/out_fifo"
wait $!
[ -p "$dir/out_fifo" ] && [ "$(wc -l <"$dir/from_fifo")" = 3 ] ||
  fail "-o a FIFO: the reader got $(wc -l <"$dir/from_fifo") lines, or the FIFO was replaced"
# A link to a descriptor, as /dev/stdout is; made in the test's folder, so that a fault replaces
# only that one.
ln -s /proc/self/fd/1 "$dir/stdout"
expect "-o a link to standard output" 0 '^2 rows' "$tool" "$dir/ok.csv" -o "$dir/stdout"
[ -L "$dir/stdout" ] && [ "$(wc -l <"$dir/out")" = 3 ] ||
  fail "-o a link to standard output: it was replaced, or standard output got $(cat "$dir/out")"

# A replaced file keeps its mode (and, replaced by root, its owner); a link keeps pointing to
# the target, which is replaced.
echo "an older report" >"$dir/private.csv"
chmod 600 "$dir/private.csv"
expected_owner=$(stat -c %U:%G "$dir/private.csv")
if [ "$(id -u)" = 0 ]; then
  chown nobody:nogroup "$dir/private.csv"
  expected_owner=nobody:nogroup
fi
expect "-o a 0600 file" 0 '^2 rows' "$tool" "$dir/ok.csv" -o "$dir/private.csv"
[ "$(stat -c %a "$dir/private.csv")" = 600 ] ||
  fail "-o a 0600 file: now $(stat -c %a "$dir/private.csv")"
[ "$(stat -c %U:%G "$dir/private.csv")" = "$expected_owner" ] ||
  fail "-o a file of $expected_owner: now of $(stat -c %U:%G "$dir/private.csv")"
echo "an older report" >"$dir/target.csv"
ln -s target.csv "$dir/link.csv"
expect "-o a symbolic link" 0 '^2 rows' "$tool" "$dir/ok.csv" -o "$dir/link.csv"
[ -L "$dir/link.csv" ] && [ "$(wc -l <"$dir/target.csv")" = 3 ] ||
  fail "-o a symbolic link: the link was replaced, or its target not"

# A file without write permission is refused as the shell refuses it, except to root.
unprivileged=()
if [ "$(id -u)" = 0 ]; then
  unprivileged=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chmod a+x "$dir"
fi
mkdir -m 1777 "$dir/shared"
cp "$dir/ok.csv" "$dir/shared/ok.csv" && chmod a+r "$dir/shared/ok.csv"
echo "an older report" >"$dir/shared/read_only.csv"
chmod 444 "$dir/shared/read_only.csv"
[ ${#unprivileged[@]} = 0 ] || chown nobody "$dir/shared/read_only.csv"
# A writable file in a read-only folder: the shell's > could write it, the tool cannot.
mkdir -m 755 "$dir/shut"
echo "an older report" >"$dir/shut/report.csv"
chmod 666 "$dir/shut/report.csv"
if [ "$(id -u)" = 0 ] && [ ${#unprivileged[@]} = 0 ]; then
  skip "a writable file in a read-only folder: root writes into any folder"
else
  [ "$(id -u)" != 0 ] || chmod a+x "$dir/shut"
  [ "$(id -u)" = 0 ] || chmod a-w "$dir/shut"
  expect "a writable file in a read-only folder" 2 \
    "cannot write $dir/shut/report.csv: the file is writable, but not its folder .*standard output" \
    "${unprivileged[@]}" "$tool" "$dir/shared/ok.csv" -o "$dir/shut/report.csv"
  [ "$(cat "$dir/shut/report.csv")" = "an older report" ] ||
    fail "a writable file in a read-only folder: it was changed"
fi
expect "-o a read-only file" 2 "cannot write $dir/shared/read_only.csv: Permission denied" \
  "${unprivileged[@]}" "$tool" "$dir/shared/ok.csv" -o "$dir/shared/read_only.csv"
[ "$(cat "$dir/shared/read_only.csv")" = "an older report" ] ||
  fail "-o a read-only file: it was replaced"

# Exit status and summary line; --quiet keeps the same output and prints nothing.
expect "every row ok" 0 '^2 rows: 2 ok, 0 not ok$' "$tool" "$dir/ok.csv"
expect "a row not ok" 1 '^3 rows: 2 ok, 1 not ok \(missing:hdl 1\)$' "$tool" "$dir/some.csv"
[ "$(wc -l <"$dir/out")" = 4 ] && [ "$(tail -1 "$dir/out")" = "3,missing:hdl,,,,,,,,,," ] ||
  fail "a row not ok: the output is not complete: $(cat "$dir/out")"
cp "$dir/out" "$dir/loud.csv"
head -c -1 "$dir/ok.csv" >"$dir/no_last_lf.csv"
expect "last record without a line break" 0 '^2 rows: 2 ok' "$tool" "$dir/no_last_lf.csv"
printf '%s' "$header" >"$dir/header_only.csv"
expect "only a header, without a line break" 0 '^0 rows' "$tool" "$dir/header_only.csv"
# Records: every line gives a row whatever the damage; a lone CR ends lines; an input that
# never ends its header is refused at the limit, not read to its end.
{ echo "$header"; echo '"50,1,200,40,0,120,0,0'; yes 55,1,213,48,0,131,0,0 | head -n 100000; } \
  >"$dir/unclosed.csv"
expect "an unclosed quote" 1 \
  '^100001 rows: 100000 ok, 1 not ok \(malformed 1: 1 with a quote left open or a line over 1 MiB\)$' \
  "$tool" "$dir/unclosed.csv"
tr '\n' '\r' <"$dir/ok.csv" >"$dir/cr.csv"
expect "lone-CR line ends" 0 '^2 rows: 2 ok' "$tool" "$dir/cr.csv"
expect "/dev/zero" 2 '^riziko-infarktu-batch: /dev/zero: the input holds NUL bytes: it is binary data' \
  timeout 10 "$tool" /dev/zero
{ head -c $((1 << 20)) /dev/zero | tr '\0' a; echo ",$header"; } >"$dir/wide_header.csv"
expect "a header over 1 MiB" 2 'wide_header.csv: the header line is longer than 1 MiB$' \
  "$tool" "$dir/wide_header.csv"

# Encodings: what spreadsheets write, made with iconv; the output is UTF-8.
tr , '\t' <"$dir/ok.csv" | iconv -f UTF-8 -t UTF-16 >"$dir/utf16.txt"
expect "UTF-16 (Excel's Unicode text)" 0 '^2 rows: 2 ok' "$tool" "$dir/utf16.txt"
{ printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE <"$dir/ok.csv"; } >"$dir/utf16be.csv"
expect "UTF-16BE" 0 '^2 rows: 2 ok' "$tool" "$dir/utf16be.csv"
printf 'jméno;%s\nŠedivý;50;1;200;40;0;120;0;0\n' "${header//,/;}" |
  iconv -f UTF-8 -t WINDOWS-1250 >"$dir/cp1250.csv"
"$tool" --id jméno "$dir/cp1250.csv" >"$dir/out" 2>"$dir/err" || fail "windows-1250: exit $?"
grep -q '^1;Šedivý;ok;' "$dir/out" || fail "windows-1250: output $(cat "$dir/out")"
[ "$(grep -c 'not UTF-8; reading the input as windows-1250' "$dir/err")" = 1 ] ||
  fail "windows-1250: no word on the encoding: $(cat "$dir/err")"
expect "--encoding windows-1250" 0 "" "$tool" -q --encoding windows-1250 --id jméno "$dir/cp1250.csv"
grep -q '^1;Šedivý;ok;' "$dir/out" || fail "--encoding windows-1250: output $(cat "$dir/out")"

# What a file that is no CSV text is, said in one line, with its control bytes escaped.
gzip -c "$dir/ok.csv" >"$dir/ok.csv.gz"
expect "gzip input" 2 "ok.csv.gz: the input is gzip-compressed; decompress it first, e.g. zcat .*ok.csv.gz \\|" \
  "$tool" "$dir/ok.csv.gz"
expect "gzip on standard input" 2 "standard input: the input is gzip-compressed; .* zcat FILE \\|" \
  "$tool" <"$dir/ok.csv.gz"
xz -c "$dir/ok.csv" >"$dir/ok.csv.xz" 2>/dev/null &&
  expect "xz input" 2 "the input is xz-compressed; decompress it first, e.g. xzcat" "$tool" "$dir/ok.csv.xz"
printf 'PK\003\004\024\000[Content_Types].xml' >"$dir/cohort.xlsx"
expect "an Excel workbook" 2 "cohort.xlsx: the input is a zip file, as an Excel .* save the sheet as CSV" \
  "$tool" "$dir/cohort.xlsx"
iconv -f UTF-8 -t UTF-16LE <"$dir/ok.csv" >"$dir/utf16_no_bom.csv"
expect "UTF-16 without a byte-order mark" 2 "looks like UTF-16 without a byte-order mark.*iconv -f UTF-16LE" \
  "$tool" "$dir/utf16_no_bom.csv"
printf 'age\001,sex\033[2J\n' >"$dir/controls.csv"
expect "control bytes in a message" 2 "has 'age\\\\x01', 'sex\\\\x1b\\[2J'" "$tool" "$dir/controls.csv"
grep -q $'\x1b' "$dir/err" && fail "control bytes in a message: a raw ESC reached standard error"
# R's write.table parts fields by one space: named in the message, read with --delimiter ' '.
printf '"age" "sex" "tc" "hdl" "smoking" "sbp" "diabetes" "lvh"\n50 1 200 40 0 120 0 0\n' >"$dir/spaces.txt"
expect "a space-separated header" 2 "it has spaces and no other delimiter: .* give --delimiter ' '" \
  "$tool" "$dir/spaces.txt"
expect "--delimiter ' '" 0 '^1 row: 1 ok' "$tool" --delimiter ' ' "$dir/spaces.txt"
# Malformed rows: the summary compares their fields with the header's.
{ echo "$header,note"; echo "50,1,200,40,0,120,0,0,x,"; echo "50,1,200,40,0,120,0,0,x"; } >"$dir/trailing.csv"
expect "malformed fields counted" 1 "\(malformed 1: 10 fields against the header's 9, as with a delimiter at the end" \
  "$tool" "$dir/trailing.csv"
{ echo "$header"; echo "50,1,200,40,0,120,0,0,x,y"; echo "50,1,200,40,0"; } >"$dir/ragged.csv"
expect "malformed fields, fewest to most" 1 "\(malformed 2: 5 to 10 fields against the header's 8\)$" \
  "$tool" "$dir/ragged.csv"
# An option that takes a value takes one: the file after it is the input, not a second value.
expect "--set before the file" 0 '^1 row: 1 ok' "$tool" --set lvh=0 "$dir/no_lvh.csv"
expect "--column before the file" 0 '^1 row: 1 ok' "$tool" --set lvh=0 --column age=age "$dir/no_lvh.csv"
# No file and a terminal on standard input: said at once, no wait for typing.
if command -v script >/dev/null; then
  status=0
  timeout 10 script -qec "$tool --quiet" /dev/null >"$dir/tty_out" 2>&1 </dev/null || status=$?
  [ $status = 2 ] && grep -q "no input file given, and standard input is a terminal" "$dir/tty_out" ||
    fail "a terminal on standard input: exit $status, $(head -c 300 "$dir/tty_out")"
  # The progress bar stays off a terminal that shows the rows, even when asked for.
  timeout 20 script -qec "$tool --progress $dir/ok.csv -o $dir/bar.csv" /dev/null >"$dir/tty_out" 2>&1
  grep -q 'rows/s' "$dir/tty_out" || fail "--progress on a terminal: no bar: $(head -c 300 "$dir/tty_out")"
  timeout 20 script -qec "$tool --progress $dir/ok.csv" /dev/null >"$dir/tty_out" 2>&1
  grep -q 'rows/s' "$dir/tty_out" && fail "--progress with the rows on the terminal: a bar among them"
else
  skip "a terminal on standard input: no script (util-linux)"
fi
# A windows-1250 file whose header is plain ASCII and whose first accented letter comes later:
# the block after the header decides, so that Czech sex codes match.
{ echo "$header" | tr , ';'; printf '50;mu\x9E;200;40;0;120;0;0\n60;\x9Eena;220;50;1;140;1;0\n'; } >"$dir/cp1250_ascii_header.csv"
expect "windows-1250 with a plain ASCII header" 0 'not UTF-8; reading the input as windows-1250' \
  "$tool" -q --sex-codes muž,žena "$dir/cp1250_ascii_header.csv"
# Past that block the encoding stays; rows that are not UTF-8 there are counted.
{ echo "$header"; yes 55,1,213,48,0,131,0,0 | head -n 5000; printf '50,\x9E,200,40,0,120,0,0\n'; } >"$dir/late_cp1250.csv"
expect "not UTF-8 after the first 64 KiB" 1 "warning: 1 row not valid UTF-8 after a start that was" \
  "$tool" -q "$dir/late_cp1250.csv"
# Implausible cholesterol warns in both directions; -q keeps warnings, --no-warnings drops them.
printf '%s\n55,1,240,45,1,130,0,0\n' "$header" >"$dir/mgdl.csv"
expect "mg/dl with --chol-unit mmol, -q" 0 "1 row with tc above 20 or hdl above 5 mmol/l" \
  "$tool" -q --chol-unit mmol "$dir/mgdl.csv"
expect "--no-warnings" 0 "^1 row: 1 ok" "$tool" --no-warnings --chol-unit mmol "$dir/mgdl.csv"

expect "--quiet" 1 "" "$tool" --quiet "$dir/some.csv"
cmp -s "$dir/out" "$dir/loud.csv" || fail "--quiet: the output differs"

expect "--help" 0 "" "$tool" --help
for option in -o --output --delimiter --encoding --column --set --id --chol-unit --window-rules --texts \
    -j --jobs --progress --quiet --no-warnings --na --decimal-comma --decimal-point --version --help; do
  grep -q -- "$option\b" "$dir/out" || fail "--help: $option is not mentioned"
done
grep -q 'Examples:' "$dir/out" || fail "--help: no example"
expect "--version" 0 "" "$tool" --version
grep -qE '^riziko-infarktu-batch [0-9]+\.[0-9]+\.[0-9]+$' "$dir/out" ||
  fail "--version: printed $(cat "$dir/out")"

# A reader that stops early ends the run quietly, also when the parent ignores SIGPIPE.
for sigpipe in default ignored; do
  (
    [ $sigpipe = default ] || trap '' PIPE
    "$tool" "$big" 2>"$dir/err" | head -1 >"$dir/head"
  )
  [ ! -s "$dir/err" ] || fail "| head -1 with SIGPIPE $sigpipe: $(head -c 200 "$dir/err")"
  [ "$(cat "$dir/head")" = "row,status,p4,p6,p8,p10,p12,p10_ideal,avg_pct,rel_ideal,rel_avg,infarct_age" ] ||
    fail "| head -1 with SIGPIPE $sigpipe: head got $(cat "$dir/head")"
done

# temp_files FILE [FIND_TEST...]: the temporary files beside FILE, also when their paths are
# too long for the shell's own tests.
temp_files() {
  find "$(dirname "$1")" -maxdepth 1 -name "$(basename "$1").tmp.*" "${@:2}"
}

# The bytes that process PID has written to an open file in FOLDER (an unnamed one too), or
# nothing while it has none.
bytes_written_into() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ -f "$fd" ] || continue  # the input FIFO is there too
    case $(readlink "$fd") in "$2"/*) stat -L -c %s "$fd" 2>/dev/null && return ;; esac
  done
}

# A signal in the middle of a large input keeps the older FILE as it was and leaves no
# temporary file, also SIGKILL, as the output has no name before its end. The input is a pipe
# held open, so the run is surely still going on.
# The words of the array launch, when set, start the tool.
interrupted() {
  local signal=$1 kept=${2:-$dir/kept.csv} status=0
  echo "an older report" >"$kept"
  cp "$kept" "$dir/kept.orig"
  rm -f "$dir/fifo" && mkfifo "$dir/fifo"
  exec 3<>"$dir/fifo"
  # A script's background job starts with SIGINT ignored, and the tool keeps an ignored signal
  # ignored; give it the default, as a terminal's Ctrl+C finds it.
  "${launch[@]}" env --default-signal=INT,QUIT "$tool" -q "$dir/fifo" -o "$kept" &
  local pid=$! written=
  timeout 60 head -n 1000000 "$big" >&3
  for _ in $(seq 500); do
    written=$(bytes_written_into $pid "$(dirname "$kept")")
    [ "${written:-0}" -gt 0 ] && break
    sleep 0.02
  done
  [ "${written:-0}" -gt 0 ] || fail "SIG$signal: no temporary file was being written"
  [ ${#launch[@]} = 0 ] || [ -n "$(temp_files "$kept")" ] ||
    fail "SIG$signal: no named temporary file beside FILE"
  kill -s "$signal" $pid
  wait $pid 2>/dev/null || status=$?
  exec 3>&-
  [ $status = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit $status"
  cmp -s "$kept" "$dir/kept.orig" || fail "SIG$signal: the older FILE was changed"
  [ -z "$(temp_files "$kept")" ] || fail "SIG$signal: temporary file left: $(temp_files "$kept")"
}
ulimit -c 0  # SIGQUIT's core dump is not wanted
launch=()
for signal in INT TERM QUIT USR1 ALRM KILL; do interrupted $signal; done
# Where the output cannot be an unnamed file (here /proc is hidden, so that it could not be
# named at the end), the named file beside FILE goes on every signal that can be caught.
# Each step execs the next, so that the pid stays the tool's.
if unshare --map-root-user --mount true 2>/dev/null; then
  launch=(unshare --map-root-user --mount sh -c 'mount -t tmpfs none /proc && exec "$@"' sh)
  for signal in INT TERM HUP QUIT PIPE USR1 USR2 ALRM; do interrupted $signal; done
  launch=()
else
  skip "signals with a named temporary file: no user namespaces here"
fi
# An output path so long that its temporary file's path is past the kernel's 4096 bytes.
long_folder=$dir
while [ ${#long_folder} -lt 4000 ]; do long_folder=$long_folder/$(printf 'f%.0s' {1..200}); done
mkdir -p "$long_folder"
long_name=$(printf 'k%.0s' $(seq $((4090 - ${#long_folder} - 1))))
interrupted TERM "$long_folder/$long_name"
expect "a path of 4090 bytes" 0 '^2 rows' "$tool" "$dir/ok.csv" -o "$long_folder/$long_name"
[ "$(wc -l <"$long_folder/$long_name")" = 3 ] || fail "a path of 4090 bytes: not written"

# A stray quote at the start makes one malformed row of its line alone, after a scan of at most
# 1 MiB; every other line gives its row, with memory bounded.
{ head -1 "$big"; printf '"'; tail -n +2 "$big"; } >"$dir/quote.csv"
status=0
measure=()
[ -x /usr/bin/time ] && measure=(/usr/bin/time -f %M -o "$dir/peak_kb")
"${measure[@]}" "$tool" -q -j 2 "$dir/quote.csv" -o "$dir/quote_out.csv" || status=$?
[ $status = 1 ] || fail "stray quote: exit $status, expected 1"
awk -F, 'NR > 1 && $1 != NR - 1 { print "row " $1 " on line " NR; exit }
         NR == 2 && $2 != "malformed" || NR > 2 && $2 != "ok" { print "row " $1 ": " $2; exit }
         END { if (NR - 1 != '$rows') print NR - 1 " rows" }' "$dir/quote_out.csv" >"$dir/bad"
[ ! -s "$dir/bad" ] || fail "stray quote: $(cat "$dir/bad")"
if [ "${KVO_SANITIZE:-0}" = 1 ]; then
  skip "stray quote memory: the sanitizers' own memory is no measure"
elif [ ${#measure[@]} = 0 ]; then
  skip "stray quote memory: no /usr/bin/time (Debian package time)"
else
  peak_kb=$(tail -1 "$dir/peak_kb")
  [ "$peak_kb" -lt $((32 * 1024)) ] || fail "stray quote: peak memory $peak_kb kB"
fi

[ $failures = 0 ] && echo "all cases pass"
exit $((failures > 0))
