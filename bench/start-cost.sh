#!/bin/bash
# What a start costs with a given settings record: runs the program on its own X server with the
# record as its "data", and prints the time until its window is on screen, the window's size and
# place, the peak memory, and the bounds the record holds after a close.
#
#   bench/start-cost.sh PROGRAM DATA_FILE [DISPLAY_NUMBER]
# Default display 82; the screen is 1600 x 1000. Needs Xvfb and xdotool.
set -euo pipefail

program=$(readlink -f "$1")
record=$(readlink -f "$2")
display=${3:-82}
work=$(mktemp -d /tmp/ombrixa-start-XXXXXX)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

folder="$work/home/Kestrova/Ombrixa"
mkdir -p "$folder"
cp "$record" "$folder/data"
bounds() { od -An -t d4 -j 1596 -N 16 "$folder/data" | xargs; }
echo "record bounds (width height left top): $(bounds)"

export DISPLAY=":$display"
began=$(date +%s.%N)
XDG_DATA_HOME="$work/home" QT_QPA_PLATFORM=xcb "$program" >"$work/log" 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "Kestrova Ombrixa" | head -1)
shown=$(date +%s.%N)
sleep 1
geometry=$(xdotool getwindowgeometry "$window" | tr -s ' \n' ' ')
peak=$(awk '/VmHWM/ {print $2 / 1024 " MB"}' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid" || true
printf 'window on screen after %.2f s; %s; peak memory %s\n' "$(echo "$shown - $began" | bc)" \
    "$geometry" "$peak"
echo "record bounds after the close: $(bounds)"
