# Sourced by test.sh and the scripts it calls: `stage NAME COMMAND...` runs the command and
# notes how long it took; `print_stage_times` prints the table, with the total of the run.
# Scripts called from a stage add to the same table through OMBRIXA_STAGE_LOG.

now_ms() { echo $(($(date +%s%N) / 1000000)); }

if [ -z "${OMBRIXA_STAGE_LOG:-}" ]; then
  OMBRIXA_STAGE_LOG=$(mktemp)
  OMBRIXA_STAGE_START=$(now_ms)
  OMBRIXA_STAGE_OWNER=$$
  export OMBRIXA_STAGE_LOG OMBRIXA_STAGE_START OMBRIXA_STAGE_OWNER
fi

# For a stage that is a stretch of the script rather than one command: stage_begin NAME ...
# stage_end [RESULT]. A stage still open when the script ends is noted as failed.
open_stage=""
stage_begin() {
  open_stage=$1
  open_stage_start=$(now_ms)
}
stage_end() {
  printf '%s\t%s\t%s\n' "$open_stage" "$(($(now_ms) - open_stage_start))" "${1:-ok}" \
    >>"$OMBRIXA_STAGE_LOG"
  open_stage=""
}

# The command runs where errexit does not reach (a function's failing steps must return their
# status themselves); a failing stage makes `stage` fail.
stage() {
  stage_begin "$1"
  shift
  local status=0
  "$@" || status=$?
  stage_end "$([ "$status" -eq 0 ] && echo ok || echo "FAILED (exit $status)")"
  return "$status"
}

# Prints only in the script that began the table.
print_stage_times() {
  if [ -n "$open_stage" ]; then stage_end "FAILED"; fi
  [ "$OMBRIXA_STAGE_OWNER" = "$$" ] || return 0
  echo
  echo "Stage times (s):"
  awk -F'\t' '{ printf "  %-36s %7.1f  %s\n", $1, $2 / 1000, $3 }' "$OMBRIXA_STAGE_LOG"
  awk -v t=$(($(now_ms) - OMBRIXA_STAGE_START)) 'BEGIN { printf "  %-36s %7.1f\n", "total", t / 1000 }'
  rm -f "$OMBRIXA_STAGE_LOG"
}
