#!/bin/bash
# Two revisions measured side by side in one run, so a change can show it is no slower:
#
#   scripts/bench-compare.sh BEFORE_REV AFTER_REV [ROUNDS]
#
# Each revision is checked out in a worktree of its own, build/compare/<commit>, reused on the
# next run, and built there in Release (ccache makes a second tree cheap); the tree the script
# is called from is left as it is. Each round runs `bench_window hex` and `bench_window terminal`
# (20 s at 1200000 B/s) of each revision, then `bench_cli drain` and `bench_cli latency` once
# with both revisions' ombrixa-cli. The order of BEFORE and AFTER turns every other round, so a
# drift of the machine over the run falls on both alike. Every benchmark runs on the same cores
# (0 and 1 when there are more than two). At the end one table per benchmark: the median of the
# rounds and their range. Default 3 rounds; every benchmark's own output stays in
# build/compare/run-<time>/.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: scripts/bench-compare.sh BEFORE_REV AFTER_REV [ROUNDS]" >&2
    exit 2
fi
rounds=${3:-3}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
    echo "ROUNDS must be a positive number, not \"$rounds\"" >&2
    exit 2
fi

root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
compare="$root/build/compare"
mkdir -p "$compare"

declare -A commit tree
for side in before after; do
    if [ "$side" = before ]; then rev=$1; else rev=$2; fi
    if ! commit[$side]=$(git -C "$root" rev-parse --verify --quiet "$rev^{commit}"); then
        echo "\"$rev\" is no revision of this repository" >&2
        exit 2
    fi
done

# The worktree of a commit, created on first use, and its Release build of what is measured.
prepare() {
    local sha=$1
    local dir="$compare/${sha:0:12}"
    if [ -d "$dir" ]; then
        # A folder that is no worktree of its own would answer for the tree around it.
        if [ "$(git -C "$dir" rev-parse --show-toplevel 2>/dev/null)" != "$dir" ] ||
            [ "$(git -C "$dir" rev-parse HEAD)" != "$sha" ]; then
            echo "$dir exists but is not a worktree at $sha; remove it (git worktree remove)" >&2
            return 1
        fi
    else
        git -C "$root" worktree add --quiet --detach "$dir" "$sha" >&2
    fi
    local log="$dir/build/compare-build.log"
    mkdir -p "$dir/build"
    if ! { cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
        cmake --build "$dir/build" -j 6 --target bench_window bench_cli ombrixa-cli; } \
        >"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "the build of ${sha:0:12} failed; its log: $log" >&2
        return 1
    fi
    echo "$dir"
}

for side in before after; do
    sha=${commit[$side]}
    echo "building ${sha:0:12} ($side) ..."
    tree[$side]=$(prepare "$sha")
done
for side in before after; do
    for program in bench/bench_window bench/bench_cli cli/ombrixa-cli; do
        if [ ! -x "${tree[$side]}/build/$program" ]; then
            echo "${tree[$side]}/build/$program was not built" >&2
            exit 1
        fi
    done
done

# OMBRIXA_BENCH_CORES picks other cores (two of them, "6,7"), for a machine whose first two are busy.
bench_cores=${OMBRIXA_BENCH_CORES:-0,1}
if [ "$(nproc)" -gt 2 ]; then
    pin=(taskset -c "$bench_cores")
    cores="cores $bench_cores (taskset -c $bench_cores) of $(nproc)"
else
    pin=()
    cores="all $(nproc) cores (not pinned: the machine has no more than 2)"
fi
# One bench_cli measures both programs, so the tool is the same for both sides.
bench_cli="${tree[after]}/build/bench/bench_cli"
run_dir="$compare/run-$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$run_dir"

echo
for side in before after; do
    sha=${commit[$side]}
    printf '%-6s %s  %s\n' "${side^^}" "${sha:0:12}" "$(git -C "$root" log -1 --format=%s "$sha")"
done
echo "rounds $rounds, each benchmark on $cores"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "outputs in $run_dir"
echo

# Values per benchmark, metric and side: values[hex.cpu.before]="45.1 44.8 ...".
declare -A values
failures=0
add() { values[$1]="${values[$1]:-} $2"; }

# The figures of one bench_window output, added for the side.
parse_window() {
    local mode=$1 side=$2 file=$3
    local cpu feederless rss p95 longest fed rx
    cpu=$(awk '/^CPU /{sub("%", "", $2); print $2}' "$file")
    feederless=$(awk '/^  without feeder /{sub("%", "", $3); print $3}' "$file")
    rss=$(awk '/^peak RSS /{print $3}' "$file")
    p95=$(sed -n 's/^event loop gap  p95 \([0-9.]*\) ms, longest \([0-9.]*\) ms.*/\1/p' "$file")
    longest=$(sed -n 's/^event loop gap  p95 \([0-9.]*\) ms, longest \([0-9.]*\) ms.*/\2/p' "$file")
    fed=$(awk '/^bytes fed /{print $3}' "$file")
    rx=$(awk '/^bytes in RX /{print $4}' "$file")
    if [ -z "$cpu" ] || [ -z "$rss" ] || [ -z "$p95" ] || [ -z "$fed" ] || [ -z "$rx" ]; then
        echo "    figures missing in $file" >&2
        failures=$((failures + 1))
        return
    fi
    add "$mode.cpu.$side" "$cpu"
    add "$mode.feederless.$side" "$feederless"
    add "$mode.p95.$side" "$p95"
    add "$mode.longest.$side" "$longest"
    add "$mode.rss.$side" "$rss"
    add "$mode.fed.$side" "$(awk -v f="$fed" 'BEGIN{printf "%.3f", f / 1e6}')"
    add "$mode.rxequal.$side" "$([ "$rx" = "$fed" ] && echo 1 || echo 0)"
    add "$mode.rxshort.$side" "$((fed - rx))"
}

# Runs a benchmark pinned, its output into a file; a failure is counted and shown, not fatal.
run() {
    local file=$1
    shift
    if ! "${pin[@]}" "$@" >"$file" 2>&1; then
        echo "    failed: $* (output in $file)" >&2
        failures=$((failures + 1))
        return 1
    fi
}

for ((round = 1; round <= rounds; ++round)); do
    if ((round % 2)); then order=(before after); else order=(after before); fi
    echo "round $round of $rounds: ${order[0]^^} first"
    for mode in hex terminal; do
        for side in "${order[@]}"; do
            file="$run_dir/window-$mode-$side-$round.txt"
            echo "  bench_window $mode 20 1200000 ($side)"
            if run "$file" "${tree[$side]}/build/bench/bench_window" "$mode" 20 1200000; then
                parse_window "$mode" "$side" "$file"
            fi
        done
    done
    programs=()
    for side in "${order[@]}"; do programs+=("${tree[$side]}/build/cli/ombrixa-cli"); done

    # Lines in the order cat, then the programs as given; read by place, as both programs'
    # paths are the same when the two revisions are.
    file="$run_dir/drain-$round.txt"
    echo "  bench_cli drain 10 (${order[0]}, ${order[1]})"
    if run "$file" "$bench_cli" drain 10 "${programs[@]}"; then
        mapfile -t lines < <(grep -E ' MB/s \(.*\)  x[0-9.]+ of cat$' "$file")
        if [ "${#lines[@]}" -eq 3 ]; then
            add "drain.cat.all" "$(awk '{print $(NF-7)}' <<<"${lines[0]}")"
            for i in 0 1; do
                read -r rate ratio < <(awk '{sub("x", "", $(NF-2)); print $(NF-7), $(NF-2)}' \
                    <<<"${lines[$((i + 1))]}")
                add "drain.rate.${order[$i]}" "$rate"
                add "drain.ratio.${order[$i]}" "$ratio"
            done
        else
            echo "    figures missing in $file" >&2
            failures=$((failures + 1))
        fi
    fi

    file="$run_dir/latency-$round.txt"
    echo "  bench_cli latency 50 (${order[0]}, ${order[1]})"
    if run "$file" "$bench_cli" latency 50 "${programs[@]}"; then
        mapfile -t lines < <(grep -E '^  .* (median .* lines\)|no lines)$' "$file")
        if [ "${#lines[@]}" -eq 2 ]; then
            for i in 0 1; do
                pattern='.* median \([0-9.]*\) ms, p95 \([0-9.]*\) ms, longest \([0-9.]*\) ms (\([0-9]*\) lines)$'
                figures=$(sed -n "s/$pattern/\1 \2 \3 \4/p" <<<"${lines[$i]}")
                if [ -z "$figures" ]; then
                    add "latency.lines.${order[$i]}" 0
                    continue
                fi
                read -r median p95 longest count <<<"$figures"
                add "latency.median.${order[$i]}" "$median"
                add "latency.p95.${order[$i]}" "$p95"
                add "latency.longest.${order[$i]}" "$longest"
                add "latency.lines.${order[$i]}" "$count"
            done
        else
            echo "    figures missing in $file" >&2
            failures=$((failures + 1))
        fi
    fi
done

# "median (min-max)" of a list of numbers in the given printf format; "-" for none.
summary() {
    local format=$1
    shift
    printf '%s\n' "$@" | sort -g | awk -v f="$format" '
        NF { v[++n] = $1 }
        END {
            if (!n) { print "-"; exit }
            m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            printf f " (" f "-" f ")\n", m, v[1], v[n]
        }'
}

# Table rows: the metric's caption, its key and format, BEFORE's and AFTER's summary.
row() {
    local caption=$1 key=$2 format=$3 before after
    # shellcheck disable=SC2086 # the lists are numbers separated by spaces
    before=$(summary "$format" ${values[$key.before]:-})
    # shellcheck disable=SC2086
    after=$(summary "$format" ${values[$key.after]:-})
    printf '  %-28s %-26s %-26s\n' "$caption" "$before" "$after"
}

# "n of m rounds" where the values are 1.
count_row() {
    local caption=$1 key=$2 side cells=()
    for side in before after; do
        local list=${values[$key.$side]:-} yes=0 all=0 value
        for value in $list; do
            all=$((all + 1))
            yes=$((yes + value))
        done
        cells+=("$yes of $all rounds")
    done
    printf '  %-28s %-26s %-26s\n' "$caption" "${cells[0]}" "${cells[1]}"
}

header() {
    echo
    echo "$1"
    printf '  %-28s %-26s %-26s\n' metric "BEFORE ${commit[before]:0:12}" \
        "AFTER ${commit[after]:0:12}"
}

echo
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median (min-max) over $rounds round(s), on $cores"
for mode in hex terminal; do
    header "bench_window $mode 20 1200000"
    row "CPU % of one core" "$mode.cpu" "%.1f"
    row "  without the feeder %" "$mode.feederless" "%.1f"
    row "stall p95 (ms)" "$mode.p95" "%.0f"
    row "stall max (ms)" "$mode.longest" "%.0f"
    row "peak RSS (MB)" "$mode.rss" "%.1f"
    row "fed (MB)" "$mode.fed" "%.2f"
    count_row "RX == fed" "$mode.rxequal"
    row "fed - RX (bytes)" "$mode.rxshort" "%.0f"
done
header "bench_cli drain 10 (each round the median of its 3; cat on the same pty)"
row "ombrixa-cli MB/s" "drain.rate" "%.2f"
row "ratio to cat" "drain.ratio" "%.2f"
# shellcheck disable=SC2086
printf '  %-28s %s\n' "cat MB/s (same run)" "$(summary "%.2f" ${values[drain.cat.all]:-})"
header "bench_cli latency 50 (byte to line, read interval 20 ms)"
row "median (ms)" "latency.median" "%.1f"
row "p95 (ms)" "latency.p95" "%.1f"
row "longest (ms)" "latency.longest" "%.1f"
row "lines (of 50)" "latency.lines" "%.0f"

if ((failures)); then
    echo
    echo "$failures benchmark run(s) failed or printed no figures; see $run_dir" >&2
    exit 1
fi
