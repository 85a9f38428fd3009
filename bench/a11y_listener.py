"""Follows the text changes of every application on the accessibility bus, as a screen reader
does, until interrupted; then prints how many change events and characters it took.

    /usr/bin/python3 a11y_listener.py

Started by window-bench.sh inside its D-Bus session; prints "listening" once registered."""

import signal
import sys

import pyatspi
from gi.repository import GLib

changes = {"events": 0, "chars": 0}


def on_text_changed(event):
    changes["events"] += 1
    changes["chars"] += len(event.any_data or "")


def stop(*_):
    pyatspi.Registry.stop()


def main():
    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    # Python runs its signal handlers only when the main loop hands it control.
    GLib.timeout_add(200, lambda: True)
    print("listening", flush=True)
    pyatspi.Registry.start()
    print(f"a11y listener   {changes['events']} text-changed events, "
          f"{changes['chars'] / 1e6:.2f} M characters")
    return 0


if __name__ == "__main__":
    sys.exit(main())
