#!/usr/bin/env bash
# The batch tool as a whole process, file to file, on synthetic cohorts of plausible integers
# (make_cohort): rows per second over 10^6 rows at -j 1 and -j 2, and the peak resident memory
# over 10^7 rows; and the peak memory at -j 1 and -j 64 over 1 GB of wide records (900 KB and
# 450,000 fields each), which must not grow with -j. It prints figures only and judges none: the
# machine's load moves them.
#
# usage: bench/batch/batch_throughput.sh [BUILD_DIR]    (default build/test, already built)
#   RUNS=N   timed runs for each figure, after one untimed warm-up (default 5); the median counts
#
# Each timed run is the whole process from start to exit (start-up, header, threads, the output
# written to a file and renamed into place), read from the shell's clock. The memory is GNU
# time's maximum resident set size.
set -euo pipefail

build=${1:-build/test}
tool=$build/bin/riziko-infarktu-batch
cohort=$build/bin/make_cohort
runs=${RUNS:-5}
for program in "$tool" "$cohort"; do
  [[ -x $program ]] || { echo "no $program: build $build first" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "no /usr/bin/time (GNU time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cohort" 1000000 >"$work/1e6.csv"
"$cohort" 10000000 >"$work/1e7.csv"
# 1150 records of the eight columns and 450,000 more fields: malformed rows, but each one split
# whole before it is found so, which is what costs memory.
awk -v rows=1150 -v fields=450000 'BEGIN {
  pad = ",0"; tail = ""
  for (n = fields; n > 0; n = int(n / 2)) { if (n % 2) tail = tail pad; pad = pad pad }
  print "age,sex,tc,hdl,smoking,sbp,diabetes,lvh"
  for (i = 0; i < rows; i++) print "50,1,200,40,0,120,0,0" tail
}' >"$work/wide.csv"

# seconds_of INPUT JOBS: the wall seconds of one run, to the microsecond.
seconds_of() {
  local start=$EPOCHREALTIME
  "$tool" --quiet -j "$2" -o "$work/out.csv" "$1" || [[ $? -eq 1 ]]
  local end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# median_seconds INPUT JOBS: the median wall seconds of the timed runs, after a warm-up.
median_seconds() {
  seconds_of "$1" "$2" >/dev/null
  for ((i = 0; i < runs; i++)); do seconds_of "$1" "$2"; done | sort -g | awk '
    { t[NR] = $1 }
    END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

echo "file to file, 10^6 rows, median of $runs runs:"
for jobs in 1 2; do
  seconds=$(median_seconds "$work/1e6.csv" "$jobs")
  awk -v j="$jobs" -v s="$seconds" \
    'BEGIN { printf "  -j %s  %.3f s  %.2f million rows/s\n", j, s, 1 / s }'
done

echo "peak resident memory, 10^7 rows (default -j):"
/usr/bin/time -o "$work/time.txt" -f '  %M KiB  (%e s wall)' \
  "$tool" --quiet -o "$work/out.csv" "$work/1e7.csv" || [[ $? -eq 1 ]]
cat "$work/time.txt"

echo "peak resident memory, 1 GB of wide records:"
for jobs in 1 64; do
  /usr/bin/time -o "$work/time.txt" -f "  -j $jobs  %M KiB  (%e s wall)" \
    "$tool" --quiet -j "$jobs" -o "$work/out.csv" "$work/wide.csv" || [[ $? -eq 1 ]]
  tail -1 "$work/time.txt"  # after GNU time's line on the exit status 1
done
