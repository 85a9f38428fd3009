#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then runs the tests of threaded code again
# under ThreadSanitizer, then cross-builds the engine and ombrixa-cli for Windows and runs their
# tests and the CLI on a mapped COM port under wine. Fails when any test fails. Prints the time
# of each stage at the end, whether it passed or not.
#
# A second run rebuilds only what changed: the build folders are configured again only when
# the options below change, and the compiler cache (ccache, outside the clone) serves files
# another clone or an earlier build has compiled.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/stage-times.sh
source scripts/configure-once.sh
trap print_stage_times EXIT

stage "install missing packages" ./scripts/deps.sh
JOBS=$(nproc)
# Most tests wait on timers, pseudo-terminals and child processes rather than on the processor:
# twice as many at once as there are cores takes half the time and keeps every margin.
TEST_JOBS=$((2 * JOBS))

# Line tables are enough for the stack traces of a failing test; full debug information costs
# a third of the compile time.
FLAGS="-O2 -g1 -DNDEBUG"

stage "native: configure" configure_once build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$FLAGS"
stage "native: build" cmake --build build/test -j "$JOBS"
stage "native: test" ctest --test-dir build/test --output-on-failure -j "$TEST_JOBS"

stage "ThreadSanitizer: configure" configure_once build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$FLAGS" -DOMBRIXA_TSAN=ON
stage "ThreadSanitizer: build" cmake --build build/tsan -j "$JOBS"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  stage "ThreadSanitizer: test" ctest --test-dir build/tsan --output-on-failure -j "$TEST_JOBS"

JOBS="$JOBS" ./scripts/wine-tests.sh
