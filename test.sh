#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then runs the engine tests again
# under ThreadSanitizer, then cross-builds the engine and ombrixa-cli for Windows and runs their
# tests and the CLI on a mapped COM port under wine. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
JOBS=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$JOBS"
ctest --test-dir build/test --output-on-failure -j "$JOBS"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIXA_TSAN=ON >/dev/null
cmake --build build/tsan -j "$JOBS"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -j "$JOBS"

JOBS="$JOBS" ./scripts/wine-tests.sh
