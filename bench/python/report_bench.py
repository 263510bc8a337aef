#!/usr/bin/env python3
"""riziko_infarktu.report() on 10^7 rows in memory: rows per second, and the memory that the
call needs beyond its input and output arrays. Numbers only; nothing is checked.

Usage: PYTHONPATH=<build>/python python3 bench/python/report_bench.py [ROWS]
"""

import os
import sys
import time

import numpy as np

import riziko_infarktu as ri

RUNS = 5


def cohort(rows):
    """Plausible people as a study's float64 columns, about 1 % of values missing."""
    rng = np.random.default_rng(7)
    columns = dict(
        age=rng.integers(30, 75, rows).astype(float), sex=rng.integers(1, 3, rows).astype(float),
        tc=rng.normal(220, 40, rows).round(), hdl=rng.normal(50, 14, rows).round(),
        smoking=rng.integers(0, 2, rows).astype(float), sbp=rng.normal(135, 22, rows).round(),
        diabetes=(rng.random(rows) < 0.1).astype(float),
        lvh=(rng.random(rows) < 0.05).astype(float))
    columns["hdl"][rng.random(rows) < 0.01] = np.nan
    return columns


def status_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise KeyError(field)


def reset_peak():
    """Sets the peak resident size (VmHWM) to the present one (Linux 4.0 and later)."""
    with open("/proc/self/clear_refs", "w") as clear_refs:
        clear_refs.write("5")


def rate(columns, rows, threads):
    """The best of RUNS: rows per second of wall time, and per second of this process's CPU
    time (the core's own speed, whatever else the machine runs)."""
    best_wall = best_cpu = float("inf")
    for _ in range(RUNS):
        wall, cpu = time.perf_counter(), time.process_time()
        result = ri.report(**columns, threads=threads)
        best_wall = min(best_wall, time.perf_counter() - wall)
        best_cpu = min(best_cpu, time.process_time() - cpu)
        del result
    return f"{rows / best_wall / 1e6:6.2f} M rows/s ({rows / best_cpu / 1e6:.2f} M per CPU second)"


def main():
    rows = int(float(sys.argv[1])) if len(sys.argv) > 1 else 10**7
    cores = len(os.sched_getaffinity(0))
    floats = cohort(rows)
    ri.report(**{n: v[:1000] for n, v in floats.items()})  # the first call's one-off costs
    print(f"rows: {rows}, cores: {cores}, best of {RUNS} runs")
    print(f"float64 columns, 1 thread:          {rate(floats, rows, 1)}")
    print(f"float64 columns, {cores} threads:         {rate(floats, rows, None)}")
    compact = {n: v.astype(np.float32 if n in ("tc", "hdl", "sbp") else np.int8)
               for n, v in floats.items()}
    print(f"int8 and float32 columns, {cores} threads: {rate(compact, rows, None)}")
    scalars = dict(floats, smoking=1, diabetes=0, lvh=0)
    print(f"three inputs scalar, {cores} threads:     {rate(scalars, rows, None)}")

    # The peak during the call above what stays resident after it with the result alive: the
    # call's own scratch memory, whichever freed pages the outputs happened to reuse.
    output_mib = rows * (1 + 4 * len(ri.VALUE_NAMES)) / 2**20
    input_mib = sum(v.nbytes for v in floats.values()) / 2**20
    reset_peak()
    before = status_kib("VmRSS")
    result = ri.report(**floats)
    peak, after = status_kib("VmHWM"), status_kib("VmRSS")
    print(f"memory: inputs {input_mib:.0f} MiB, outputs {output_mib:.0f} MiB; resident "
          f"{(after - before) / 1024:+.0f} MiB after the call, peak during it "
          f"{(peak - after) / 1024:.1f} MiB above that")
    del result


if __name__ == "__main__":
    main()
