"""Drives the running program through the accessibility bus the way a screen reader user would,
then asks for the RX counter once a second and prints each answer time.

    /usr/bin/python3 a11y_probe.py PORT SECONDS PID

Called by a11y-under-load.sh inside its D-Bus session, with the program already started."""

import os
import statistics
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

APP = "Kestrova Ombrixa"


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_dispatching(seconds):
    """Sleeps while handing arriving accessibility events to the listener, as a screen reader does."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def find_app(timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == APP:
                return app
        time.sleep(0.2)
    sys.exit("the program did not appear on the accessibility bus")


def find(root, predicate, what):
    found = pyatspi.findDescendant(root, predicate, True)
    if found is None:
        sys.exit(f"not found: {what}")
    return found


def named(name, roles=None):
    return lambda a: a is not None and a.name == name and (roles is None or a.getRole() in roles)


def act(accessible, label):
    """Runs the accessible's first action (press, or toggle for a check button); returns seconds."""
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    start = time.monotonic()
    action.doAction(0)
    took = time.monotonic() - start
    print(f"  {label}: action {names[0]!r} answered in {took:.3f} s")
    return took


def main():
    port, seconds, pid = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    # Measure the real answer time: the library's default gives up after 0.8 s.
    Atspi.set_timeout(300000, 300000)
    app = find_app(30)
    # A screen reader follows the text of the views; the program then reports every change.
    changes = {"events": 0, "chars": 0}

    def on_text_changed(event):
        changes["events"] += 1
        changes["chars"] += len(event.any_data or "")

    if os.environ.get("OMBRIXA_A11Y_LISTEN", "1") == "1":
        pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")

    buttons = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)
    start = find(app, named("Start", buttons), "Start")
    pause = find(app, named("Pause", buttons), "Pause")
    # On Linux a drop-down list's accessible name is its current item.
    ports = find(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_COMBO_BOX,
                 "port list")
    rx = find(app, lambda a: a is not None and (a.name or "").startswith("RX:"), "RX panel")
    print(f"port given: {port}; port selected: {ports.name}")

    def rx_now():
        rx.clearCache()
        return rx.name

    print("open, pause, unpause, close, reopen:")
    act(start, "Start (open)")
    wait_dispatching(3)
    act(pause, "Pause (pause)")
    wait_dispatching(1)
    before = rx_now()
    wait_dispatching(1)
    after = rx_now()
    print(f"  while paused: {before} then {after}: "
          f"{'monitoring paused' if before == after else 'DATA KEEPS ARRIVING'}")
    for button, label, wait in ((pause, "Pause (unpause)", 2), (start, "Start (close)", 2),
                                (start, "Start (reopen)", 1)):
        act(button, label)
        wait_dispatching(wait)

    times = []
    print(f"RX counter queried once a second for {seconds} s:")
    began_all = time.monotonic()
    cpu_before, at_before = cpu_seconds(pid), time.monotonic()
    while time.monotonic() - began_all < seconds:
        began = time.monotonic()
        text = rx_now()
        took = time.monotonic() - began
        times.append(took)
        cpu_now, at_now = cpu_seconds(pid), time.monotonic()
        cpu = 100 * (cpu_now - cpu_before) / max(at_now - at_before, 1e-6)
        cpu_before, at_before = cpu_now, at_now
        print(f"  t={began - began_all:5.1f} s  {text:<16} answered in {took:7.3f} s   "
              f"CPU {cpu:5.0f} %   RSS {rss_mb(pid):7.1f} MB   text events {changes['events']} "
              f"({changes['chars'] / 1e6:.1f} M chars)")
        wait_dispatching(max(0.0, 1.0 - took))
    late = [t for t in times if t > 1.0]
    print(f"answers: {len(times)}, median {statistics.median(times):.3f} s, "
          f"max {max(times):.3f} s, over 1 s: {len(late)}")
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main())
