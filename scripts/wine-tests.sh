#!/usr/bin/env bash
# Cross-builds the engine, ombrixa-cli and their tests for Windows (mingw-w64) and runs them
# under wine: the tests (CTest), then ombrixa-cli.exe end to end on COM5. COM5 and COM6 are the
# two ends of a socat pseudo-terminal pair, mapped into the prefix as the user of a real machine
# would map a port. The wine prefix is made once per user and machine, outside the clone
# (OMBRIXA_WINE_PREFIX, by default ~/.cache/ombrixa/wine-prefix); runs that share it take turns.
# Prints the time of each stage. Called by test.sh; safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage-times.sh
source scripts/configure-once.sh
BUILD=build/windows
JOBS=${JOBS:-$(nproc)}

stage "Windows: configure" configure_once "$BUILD" --toolchain cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release
stage "Windows: build" cmake --build "$BUILD" -j "$JOBS"

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX="${OMBRIXA_WINE_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrixa/wine-prefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no offer to install Mono or Gecko
unset DISPLAY WAYLAND_DISPLAY            # headless: wine needs no window here

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9 # another run's COM5 and COM6 live in the same prefix

LINKS="$PWD/$BUILD/ports"
WORK=$(mktemp -d)
socat_pid=""
cleanup() {
  if [ -n "$socat_pid" ]; then kill "$socat_pid" 2>/dev/null || true; fi
  "$WINESERVER" -k 2>/dev/null || true # this prefix's server only
  rm -rf "$WORK"
  print_stage_times
}
trap cleanup EXIT

start_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the wine prefix $WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || return
    "$WINESERVER" -w # the server that made it ends before the lasting one below starts
  fi
  # One server for every program below, and wine's own services started now, their output
  # going nowhere: started by a test instead, they would hold CTest's output pipe open.
  "$WINESERVER" -p >/dev/null 2>&1 || return
  "$WINE" wineboot >/dev/null 2>&1
}
stage "wine: prefix and services" start_wine

mkdir -p "$LINKS"
rm -f "$LINKS/com5" "$LINKS/com6"
socat pty,raw,echo=0,link="$LINKS/com5" pty,raw,echo=0,link="$LINKS/com6" &
socat_pid=$!
for _ in $(seq 100); do
  [ -e "$LINKS/com5" ] && [ -e "$LINKS/com6" ] && break
  sleep 0.1
done
ln -sfn "$LINKS/com5" "$WINEPREFIX/dosdevices/com5"
ln -sfn "$LINKS/com6" "$WINEPREFIX/dosdevices/com6"

OMBRIXA_TEST_PORTS=COM5,COM6 stage "wine: test" ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"

# ombrixa-cli.exe end to end.
stage_begin "wine: ombrixa-cli end to end"
# The far end stays open for reading throughout: a pseudo-terminal whose slave nobody holds
# hangs up when the last holder closes it, and what arrives before the next open may be lost.
# A read on it waits for a byte: the Windows tests' opening of COM6 left the terminal set to
# return at once, which ends a reader that comes before the bytes.
exec 4<"$LINKS/com6"
stty min 1 time 0 <&4
CLI="$BUILD/cli/ombrixa-cli.exe"
fail() { echo "wine ombrixa-cli: $*" >&2; exit 1; }
expect_text() { grep -qF -- "$2" "$1" || fail "$1 lacks \"$2\": $(cat "$1")"; }
# Waits until the monitor started as $cli_pid, its errors going to $1, has the port open.
wait_for_open() {
  for _ in $(seq 300); do
    grep -q "Port open" "$1" && return
    kill -0 "$cli_pid" 2>/dev/null || fail "it ended at once: $(cat "$1")"
    sleep 0.1
  done
  fail "the port did not open: $(cat "$1")"
}

# A port that does not exist.
status=0
"$WINE" "$CLI" --port COM237 </dev/null >"$WORK/missing.out" 2>"$WORK/missing.err" || status=$?
[ "$status" -eq 1 ] || fail "a missing port exits $status"
expect_text "$WORK/missing.err" "Open port failure. Com port does not exist."

# The monitor on COM5, its input held open by a FIFO.
mkfifo "$WORK/input"
"$WINE" "$CLI" --port COM5 <"$WORK/input" >"$WORK/cli.out" 2>"$WORK/cli.err" &
cli_pid=$!
exec 3>"$WORK/input"
wait_for_open "$WORK/cli.err"
expect_text "$WORK/cli.err" "Port open: [COM5,9600,None,8,1]"

# Bytes from the far end arrive as one received line.
printf '\x01\x02\x03' >"$LINKS/com6"
for _ in $(seq 100); do
  grep -q '01 02 03' "$WORK/cli.out" && break
  sleep 0.1
done
grep -Eq '^R\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\]01 02 03$' "$WORK/cli.out" ||
  fail "no received line: $(cat "$WORK/cli.out")"

# A second copy finds the port in use.
status=0
"$WINE" "$CLI" --port COM5 </dev/null >"$WORK/busy.out" 2>"$WORK/busy.err" || status=$?
[ "$status" -eq 1 ] || fail "a second copy on the same port exits $status"
expect_text "$WORK/busy.err" "Open port failure,it may be opened by other procedures."

# An input line goes out as bytes; the end of the input ends the monitor with 0.
echo "0A 0B 0C" >&3
received=$(timeout 10 head -c 3 <&4 | od -An -tx1 | tr -d ' \n')
[ "$received" = "0a0b0c" ] || fail "the far end received \"$received\""
exec 3>&-
status=0
wait "$cli_pid" || status=$?
[ "$status" -eq 0 ] || fail "the monitor exits $status: $(cat "$WORK/cli.err")"
grep -Eq '^T\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\]0A 0B 0C$' "$WORK/cli.out" ||
  fail "no sent line: $(cat "$WORK/cli.out")"

# The far end goes away while the monitor runs: it says so and exits 1.
exec 4<&-
"$WINE" "$CLI" --port COM5 <"$WORK/input" >"$WORK/lost.out" 2>"$WORK/lost.err" &
cli_pid=$!
exec 3>"$WORK/input"
wait_for_open "$WORK/lost.err"
kill "$socat_pid"
wait "$socat_pid" 2>/dev/null || true
socat_pid=""
status=0
timeout 20 tail --pid="$cli_pid" -f /dev/null || fail "the monitor did not end when the port went away"
wait "$cli_pid" || status=$?
exec 3>&-
[ "$status" -eq 1 ] || fail "a vanished port exits $status: $(cat "$WORK/lost.err")"
expect_text "$WORK/lost.err" "The device COM5 has gone away."

stage_end
echo "wine ombrixa-cli: COM5 both ways, line format, port in use, missing port, vanished port: passed"
