"""Ctrl-C during a long report(): KeyboardInterrupt within a fraction of a second, and the
interpreter goes on. The call runs in a child process, which is sent SIGINT."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

# About a minute's work each, on inputs that take no memory (a stride of 0); the outputs are
# only touched as far as the work gets. report() runs without the lock on its own thread;
# texts() makes Python objects with the lock held.
CHILD = textwrap.dedent("""
    import sys
    import numpy as np
    import riziko_infarktu as ri

    age = np.broadcast_to(np.float64(55), (ROWS,))
    print("started", flush=True)
    try:
        CALL
        print("finished", flush=True)
    except KeyboardInterrupt:
        print("interrupted", flush=True)
    print(ri.report(55, 1, 240, 45, 1, 130, 0, 0).status_text(), flush=True)
""")
CALLS = {
    "report": (10**8, "ri.report(age, 1, 240, 45, 1, 130, 0, 0, threads=1)"),
    "texts": (10**6, "ri.texts(age, 1, 240, 45, 1, 130, 0, 0)"),
}

# Generous, so that a loaded machine does not fail the test; the latency itself is printed by
# bench/python/interrupt_bench.py.
GUARD_SECONDS = 10


@pytest.mark.skipif(os.name != "posix", reason="sends SIGINT")
@pytest.mark.parametrize("call", CALLS)
def test_ctrl_c_interrupts_a_long_call_and_the_interpreter_goes_on(call):
    rows, code = CALLS[call]
    child = subprocess.Popen([sys.executable, "-c", CHILD.replace("ROWS", str(rows))
                              .replace("CALL", code)], stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline().strip() == "started"
        time.sleep(1)  # well inside the call
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=GUARD_SECONDS)
    finally:
        child.kill()
        child.wait()
    assert out.split() == ["interrupted", "ok"]
    assert child.returncode == 0
