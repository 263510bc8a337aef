#!/usr/bin/env python3
"""How soon Ctrl-C ends a long riziko_infarktu.report(): SIGINT is sent to a child process one
second into a call of about a minute, and the time until the child reports KeyboardInterrupt
is printed, for 1 and 2 threads. Numbers only; nothing is checked.

Usage: PYTHONPATH=<build>/python python3 bench/python/interrupt_bench.py [ROUNDS]
"""

import signal
import subprocess
import sys
import time

CHILD = """
import numpy as np
import riziko_infarktu as ri
age = np.broadcast_to(np.float64(55), (10**8,))
print("started", flush=True)
try:
    ri.report(age, 1, 240, 45, 1, 130, 0, 0, threads=THREADS)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


def latency(threads):
    child = subprocess.Popen([sys.executable, "-c", CHILD.replace("THREADS", str(threads))],
                             stdout=subprocess.PIPE, text=True)
    try:
        child.stdout.readline()
        time.sleep(1)
        sent = time.perf_counter()
        child.send_signal(signal.SIGINT)
        line = child.stdout.readline().strip()
        return time.perf_counter() - sent if line == "interrupted" else float("nan")
    finally:
        child.kill()
        child.wait()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    for threads in (1, 2):
        times = sorted(latency(threads) for _ in range(rounds))
        print(f"threads={threads}: SIGINT to KeyboardInterrupt, median {times[len(times) // 2] * 1e3:.0f} ms, "
              f"worst {times[-1] * 1e3:.0f} ms of {rounds}")


if __name__ == "__main__":
    main()
