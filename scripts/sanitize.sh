#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/sanitize and runs the whole suite there: any memory fault, leak or undefined operation
# fails its test. Not part of ./test.sh (it takes several times as long).
#
#   scripts/sanitize.sh [ctest arguments]      # e.g. -R PrintTest; JOBS: build and test jobs
#
# One leak is known and not ours: libfontconfig keeps memory it allocates when Qt first builds its
# font database. scripts/sanitize-leaks.supp suppresses that one alone.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
JOBS=${JOBS:-$(nproc)}
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build/sanitize -j "$JOBS"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/sanitize --output-on-failure -j "$JOBS" "$@"
