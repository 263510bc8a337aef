"""Reads both windows of the real program through AT-SPI, as a screen reader such as Orca does.

Run by at_spi_test.sh inside a private session bus (dbus-run-session). It starts its own Xvfb and
accessibility bus, starts PROGRAM, and checks that every visible text box, button, option and
picture has a name and every text box its label; it presses the buttons through the AT-SPI
action interface and reads the results back through the text interface. It prints what a
screen reader reads, or one line that says why the test failed.

Usage: /usr/bin/python3 at_spi_test.py PROGRAM
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Výpočet možnosti infarktu Framinghovou metodou"
AGE_TITLE = "Věk-infarkt"

# The default report in a Czech locale, by the name a screen reader gives each result box.
DEFAULT_REPORT = {
    "Pravděpodobnost po 4letech": "7,4 %",
    "Pravděpodobnost po 6letech": "11,3 %",
    "Pravděpodobnost po 8letech": "15,3 %",
    "Pravděpodobnost po 10letech": "19,2 %",
    "Pravděpodobnost po 12letech": "23,0 %",
    "Ideálni osoba bez rizikových faktorů": "5,6 %",
    "Průměrné riziko vašeho věku a pohlaví": "16,0 %",
    "Riziko dle 10leté pravděpodobnosti": "19,2 %",
    "Vztah rizika KVO ke skutečnosti": "3,4 krát ",
    "Výpočet rizika vztažený k průměru": "1,2 krát ",
    "Věk možnosti KVO": "59,2 let  ",
    "Počet let": "55 let      ",
    "Riziko KVO": "Pravděpodobnost infarktu behem prístích 10 let je 19,2%",
}

# The roles of the controls that a user meets: each one that is visible must have a name.
CONTROL_ROLES = ("text", "push button", "radio button", "check box", "image")

# Generous, so that a build under the sanitizers passes too; they only matter when it fails.
START_SECONDS = 90
ACTION_SECONDS = 30


class Failure(Exception):
    pass


def die_with_parent():
    """Runs in each child before exec: it is killed when this script ends, however it ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, int(signal.SIGKILL))  # PR_SET_PDEATHSIG


class Processes:
    """The processes that this test starts, ended in reverse order."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, preexec_fn=die_with_parent, **kwargs)
        self.started.append(process)
        return process

    def end_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def wait_for(what, condition, seconds, program=None):
    """Polls `condition` until it returns a true value, which it returns."""
    deadline = time.monotonic() + seconds
    last_error = None
    while time.monotonic() < deadline:
        if program is not None and program.poll() is not None:
            raise Failure(f"the program ended with status {program.returncode} before {what}")
        try:
            result = condition()
            if result:
                return result
        except Exception as error:  # a call that timed out, or a window being rebuilt
            last_error = error
        time.sleep(0.1)
    reason = f" (last error: {last_error})" if last_error else ""
    raise Failure(f"no {what} within {seconds} s{reason}")


def start_xvfb(processes):
    """Starts Xvfb on a free display and returns the display once the server is ready."""
    read_end, write_end = os.pipe()
    # No reset when the last client leaves: at-spi-bus-launcher connects and leaves just before
    # the program connects, and a connection made during a reset is dropped.
    processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb writes the number and then a newline, and ends if the pipe is closed in between.
    written = b""
    deadline = time.monotonic() + START_SECONDS
    while not written.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 1)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            written += chunk
    os.close(read_end)
    if not written.endswith(b"\n"):
        raise Failure("Xvfb did not start")
    return ":" + written.decode().strip()


def session_bus_has(name):
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                          None, Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


def start_accessibility_bus(processes):
    processes.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("accessibility bus", lambda: session_bus_has("org.a11y.Bus"), START_SECONDS)


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from descendants(child)


def showing(accessible):
    import pyatspi
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def labels_of(accessible):
    import pyatspi
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for index in range(relation.getNTargets()):
                target = relation.getTarget(index)
                if target.getRoleName() == "label":
                    names.append(target.name)
    return names


def where(accessible):
    import pyatspi
    x, y, _, _ = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return f"{accessible.getRoleName()} at {x},{y}"


def read_window(window, title):
    """The window's visible controls by name; fails on a control without a name or label."""
    controls = {}
    for accessible in descendants(window):
        role = accessible.getRoleName()
        if role not in CONTROL_ROLES or not showing(accessible):
            continue
        name = accessible.name.strip()
        if not name:
            raise Failure(f"{title}: the {where(accessible)} has no name")
        if role == "text" and not labels_of(accessible):
            raise Failure(f"{title}: the text box \"{name}\" is labelled by no label")
        if name in controls:
            raise Failure(f"{title}: two controls are named \"{name}\"")
        controls[name] = accessible
    return controls


def control(controls, title, name, role):
    accessible = controls.get(name)
    if accessible is None or accessible.getRoleName() != role:
        raise Failure(f"{title}: no visible {role} named \"{name}\"")
    return accessible


def do_action(accessible, action):
    interface = accessible.queryAction()
    names = [interface.getName(index) for index in range(interface.nActions)]
    if action not in names:
        raise Failure(f"\"{accessible.name}\" has no action {action} (only {names})")
    interface.doAction(names.index(action))


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def wait_for_texts(title, controls, expected, program):
    def matches():
        return all(text_of(controls[name]) == text for name, text in expected.items())
    try:
        wait_for("texts", matches, ACTION_SECONDS, program)
    except Failure:
        for name, text in expected.items():
            actual = text_of(controls[name])
            if actual != text:
                raise Failure(f"{title}: \"{name}\" reads {actual!r} instead of {text!r}")
        raise


def find_frame(application, title, program):
    def frame():
        for index in range(application.childCount):
            child = application.getChildAtIndex(index)
            if child is not None and child.getRoleName() == "frame" and child.name == title:
                return child
        return None
    return wait_for(f"window \"{title}\"", frame, START_SECONDS, program)


def print_reading(title, controls):
    print(f"{title}:")
    for name, accessible in controls.items():
        line = f"  {accessible.getRoleName()}: {name}"
        if accessible.description:
            line += f" — {accessible.description}"
        labels = labels_of(accessible)
        if labels:
            line += "  [labelled by " + ", ".join(repr(label) for label in labels) + "]"
        print(line)


def check_main_window(frame, program):
    title = "main window"
    controls = read_window(frame, title)
    control(controls, title, "Srdce", "image")
    for name in DEFAULT_REPORT:
        control(controls, title, name, "text")
    if any(text_of(controls[name]) for name in DEFAULT_REPORT):
        raise Failure(f"{title}: a result box is not empty at start")
    do_action(control(controls, title, "Výpočet možnosti KVO", "push button"), "Press")
    wait_for_texts(title, controls, DEFAULT_REPORT, program)
    return controls


def open_infarct_age_window(main_frame, application, program):
    # The button is laid out but hidden: no mouse reaches it, assistive technology does.
    buttons = [accessible for accessible in descendants(main_frame)
               if accessible.getRoleName() == "push button" and not showing(accessible)]
    if len(buttons) != 1:
        raise Failure(f"main window: {len(buttons)} hidden buttons instead of one")
    do_action(buttons[0], "Press")
    return find_frame(application, AGE_TITLE, program)


def check_infarct_age_window(frame, program):
    import pyatspi
    title = "infarct-age window"
    controls = read_window(frame, title)
    percentage = control(controls, title, "Pravděpodobnost KVO (v %)", "text")
    age = control(controls, title, "Věk", "text")
    male = control(controls, title, "Muž", "radio button")
    control(controls, title, "Žena", "radio button")
    infarct_age = control(controls, title, "Výpočet věku infarktu", "push button")
    average = control(controls, title, "Vypočítaný průměr", "push button")
    results = ("Věk KVO (v letech)", "Průměrné riziko")
    for name in results:
        control(controls, title, name, "text")

    # Female as loaded: an empty percentage, then the age 55 typed in.
    if text_of(percentage):
        raise Failure(f"{title}: the percentage is not empty at start")
    age.queryEditableText().setTextContents("55")
    do_action(infarct_age, "Press")
    do_action(average, "Press")
    wait_for_texts(title, controls, dict(zip(results, ("24,5", "9,5 %"))), program)

    do_action(male, "Toggle")
    wait_for("\"Muž\" selected",
             lambda: male.getState().contains(pyatspi.STATE_CHECKED), ACTION_SECONDS, program)
    do_action(infarct_age, "Press")
    do_action(average, "Press")
    wait_for_texts(title, controls, dict(zip(results, ("22,0", "16,0 %"))), program)
    return controls


def exit_through_menu(main_frame, program):
    items = [accessible for accessible in descendants(main_frame)
             if accessible.getRoleName() == "menu item" and accessible.name.strip() == "Exit"]
    if not items:
        raise Failure("main window: no menu item Exit")
    do_action(items[0], "Press")
    try:
        status = program.wait(timeout=START_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Exit") from None
    if status != 0:
        raise Failure(f"the program ended with status {status} after Exit")


def run(program_path, processes, home):
    for name in ("AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        os.environ.pop(name, None)
    os.environ.update(HOME=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home + "/.config",
                      XDG_CACHE_HOME=home + "/.cache")
    os.environ["DISPLAY"] = start_xvfb(processes)
    start_accessibility_bus(processes)

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       LC_ALL="cs_CZ.UTF-8", LANG="cs_CZ.UTF-8")
    program = processes.start([program_path], env=environment)

    import pyatspi
    pyatspi.setTimeout(20000, 60000)

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            child = desktop.getChildAtIndex(index)
            if child is not None and child.get_process_id() == program.pid:
                return child
        return None

    app = wait_for("application on the accessibility bus", application, START_SECONDS, program)
    main_frame = find_frame(app, MAIN_TITLE, program)
    main_controls = check_main_window(main_frame, program)
    age_frame = open_infarct_age_window(main_frame, app, program)
    age_controls = check_infarct_age_window(age_frame, program)
    print_reading("Main window", main_controls)
    print_reading("Infarct-age window", age_controls)
    exit_through_menu(main_frame, program)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: at_spi_test.py PROGRAM")
    # A timeout's SIGTERM ends the test through the same clean-up as a failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("at_spi_test: FAILED: terminated"))
    processes = Processes()
    home = tempfile.mkdtemp(prefix="kvo-at-spi.")
    try:
        run(sys.argv[1], processes, home)
    except Failure as failure:
        print(f"at_spi_test: FAILED: {failure}", flush=True)
        return 1
    except Exception as error:  # an AT-SPI call that failed outside the checks
        print(f"at_spi_test: FAILED: {type(error).__name__}: {error}", flush=True)
        return 1
    finally:
        processes.end_all()
        shutil.rmtree(home, ignore_errors=True)
    print("at_spi_test: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
