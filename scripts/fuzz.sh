#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/) under libFuzzer, built by Clang with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, each for the time given, and prints how many inputs
# each one ran. Not part of ./test.sh: the inputs kept in tests/fuzz/corpus/ are replayed there.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     # default: 60 s, every target (rtf telnet rfc2217
#                                             # codec checksum settings)
#   JOBS=4 scripts/fuzz.sh 600                # how many targets run at once (default 4);
#                                             # BUILD_JOBS: build jobs (default: every core)
#
# The inputs a run finds new go to build/fuzz/corpus/<target>/ (kept for the next run). An input
# that breaks a property or trips a sanitizer is written to build/fuzz/crashes/<target>/ and the
# script fails; once the fault is mended, copy that input into tests/fuzz/corpus/<target>/ so
# every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(rtf telnet rfc2217 codec checksum settings)
fi
JOBS=${JOBS:-4}

# Clang and its sanitizer and libFuzzer run-times.
./scripts/deps.sh clang libclang-rt-14-dev

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DOMBRIXA_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "${BUILD_JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
run() {
  local target=$1
  mkdir -p "build/fuzz/corpus/$target" "build/fuzz/crashes/$target"
  # New inputs go to the first folder; the kept ones are read as seeds.
  "build/fuzz/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=30 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$target/" \
    "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1
}

failed=()
pids=()
names=()
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n || true
  done
  run "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed+=("${names[$i]}")
  fi
done

for target in "${TARGETS[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz/$target.log" | awk '{print $2}')
  echo "$target: ${runs:-?} inputs in ${SECONDS_EACH} s (log: build/fuzz/$target.log)"
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "Faults found by: ${failed[*]} (inputs in build/fuzz/crashes/, details in the logs)" >&2
  exit 1
fi
