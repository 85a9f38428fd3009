#!/bin/bash
# The window answering the accessibility bus while a fast device talks: runs the program on its
# own X server and D-Bus session with accessibility on, feeds its port from a pseudo-terminal as
# fast as the pty pair carries bytes, opens, pauses, unpauses, closes and reopens the port through
# the accessibility bus, then asks for the status bar's RX counter once a second and prints how
# long each answer took.
#
#   bench/a11y-under-load.sh PROGRAM [DISPLAY_NUMBER] [SECONDS]
# Defaults: display 81, 60 s. The probe listens to the views' text changes as a screen reader
# does (the program then sends every change over the bus); OMBRIXA_A11Y_LISTEN=0 leaves that
# out. Needs Xvfb, socat, dbus-run-session, at-spi2-core and Debian's
# python3-pyatspi (run with /usr/bin/python3).
set -euo pipefail

program=$(readlink -f "$1")
display=${2:-81}
seconds=${3:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/ombrixa-a11y-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

export DISPLAY=":$display" XDG_DATA_HOME="$work/home" OMBRIXA_PROGRAM="$program"
export OMBRIXA_WORK="$work" OMBRIXA_SECONDS="$seconds"
dbus-run-session -- bash -c '
    set -euo pipefail
    socat -d -d pty,raw,echo=0 pty,raw,echo=0 2>"$OMBRIXA_WORK/socat.log" &
    socat=$!
    for _ in $(seq 50); do [ "$(grep -c "PTY is" "$OMBRIXA_WORK/socat.log")" = 2 ] && break; sleep 0.1; done
    mapfile -t ptys < <(grep -o "/dev/pts/[0-9]*" "$OMBRIXA_WORK/socat.log")
    # The feed: random bytes as fast as the pty pair takes them.
    cat /dev/urandom >"${ptys[1]}" &
    feed=$!
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$OMBRIXA_PROGRAM" --port "${ptys[0]}" >"$OMBRIXA_WORK/program.log" 2>&1 &
    program=$!
    status=0
    /usr/bin/python3 "'"$here"'/a11y_probe.py" "${ptys[0]}" "$OMBRIXA_SECONDS" "$program" || status=$?
    kill $feed $program $socat 2>/dev/null || true
    wait 2>/dev/null || true
    exit $status
'
