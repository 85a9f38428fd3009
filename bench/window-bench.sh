#!/bin/bash
# Runs bench_window on an X display of its own (Xvfb), so that it also measures how long the
# window takes to answer a window manager's ping through the X server. With --a11y the bench runs
# under a D-Bus session with the accessibility bus on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) and
# bench/a11y_listener.py following the views' text changes as a screen reader does (the program
# then sends every change over the bus); the listener prints how many events it took. With
# --socat the port is one end of a pty pair socat relays, and the bench feeds the other end.
#
#   bench/window-bench.sh [--a11y] [--socat] [--display N] BENCH_WINDOW [bench_window arguments]
# Default display 82. Needs Xvfb; --a11y also dbus-run-session, at-spi2-core and Debian's
# python3-pyatspi (run with /usr/bin/python3); --socat socat.
set -euo pipefail

a11y=0
socat=0
display=82
while [ $# -gt 0 ]; do
    case "$1" in
    --a11y) a11y=1; shift ;;
    --socat) socat=1; shift ;;
    --display) display=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || { echo "usage: $0 [--a11y] [--display N] BENCH_WINDOW [arguments]" >&2; exit 2; }
bench=$(readlink -f "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/ombrixa-window-bench-XXXXXX)
xvfb=
relay=
cleanup() {
    [ -n "$relay" ] && kill "$relay" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
# The display is ours once its lock names our server: the socket of a display another server
# holds is there at once, and the bench would run (and play window manager) on that display.
ready=0
for _ in $(seq 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    if [ -e "/tmp/.X11-unix/X$display" ] &&
        [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$display-lock")" = "$xvfb" ]; then
        ready=1
        break
    fi
    sleep 0.1
done
if [ "$ready" = 0 ]; then
    echo "$0: no X server of its own on display :$display (in use? --display N picks another)" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

if [ "$socat" = 1 ]; then
    socat -d -d pty,raw,echo=0 pty,raw,echo=0 2>"$work/socat.log" &
    relay=$!
    for _ in $(seq 50); do [ "$(grep -c "PTY is" "$work/socat.log")" = 2 ] && break; sleep 0.1; done
    mapfile -t ptys < <(grep -o "/dev/pts/[0-9]*" "$work/socat.log")
    export OMBRIXA_BENCH_PORT=${ptys[0]} OMBRIXA_BENCH_FEED=${ptys[1]}
fi

if [ "$a11y" = 0 ]; then
    "$bench" "$@"
    exit
fi

export OMBRIXA_BENCH="$bench" OMBRIXA_WORK="$work" OMBRIXA_LISTENER="$here/a11y_listener.py"
dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/bin/python3 "$OMBRIXA_LISTENER" >"$OMBRIXA_WORK/listener.log" 2>&1 &
    listener=$!
    # The listener registers before the program starts, so its first text change is reported.
    for _ in $(seq 100); do grep -q listening "$OMBRIXA_WORK/listener.log" && break; sleep 0.1; done
    status=0
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$OMBRIXA_BENCH" "$@" || status=$?
    kill -INT $listener 2>/dev/null || true
    wait $listener 2>/dev/null || true
    cat "$OMBRIXA_WORK/listener.log"
    exit $status
' bench "$@"
