#!/bin/bash
# bench/window-bench.sh on a display another X server holds: it stops with a message instead of
# running the bench there (and playing window manager on somebody else's display).
#
#   check-window-bench-display.sh WINDOW_BENCH_SCRIPT
# Skips (77) without Xvfb.
set -euo pipefail

script=$1
command -v Xvfb >/dev/null || exit 77
work=$(mktemp -d /tmp/ombrixa-display-check-XXXXXX)
other=
cleanup() {
    [ -n "$other" ] && kill "$other" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The other server takes a free display and says which.
exec {numbers}<> <(:)
Xvfb -displayfd "$numbers" -screen 0 640x480x24 -nolisten tcp >"$work/other.log" 2>&1 &
other=$!
read -r -t 10 display <&"$numbers" || { echo "the other Xvfb did not start" >&2; exit 1; }

# The "bench" only marks that it ran.
printf '#!/bin/sh\ntouch "%s/ran"\n' "$work" >"$work/bench"
chmod +x "$work/bench"

status=0
bash "$script" --display "$display" "$work/bench" >"$work/out.log" 2>&1 || status=$?
fail=0
if [ "$status" = 0 ]; then
    echo "window-bench.sh ended with status 0 on display :$display, which it did not start" >&2
    fail=1
fi
if [ -e "$work/ran" ]; then
    echo "the bench ran on display :$display, which another server holds" >&2
    fail=1
fi
if ! grep -q ":$display" "$work/out.log"; then
    echo "the message does not name the display :$display:" >&2
    fail=1
fi
if ! kill -0 "$other" 2>/dev/null; then
    echo "the other server is gone" >&2
    fail=1
fi
cat "$work/out.log"
exit $fail
