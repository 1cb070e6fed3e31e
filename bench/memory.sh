#!/usr/bin/env bash
# Resident memory of the desktop host during an autoplay run, in a real window on a virtual display
# (Xvfb, the software GL driver), read from /proc at a fixed moment of the run. Prints the median of
# several runs of VmHWM, VmRSS, Pss and private dirty memory (smaps_rollup).
# Usage: bench/memory.sh [BUILD_DIR] [AT_SECONDS] [RUNS] [EXTRA GAME ARGS...]
#        (default build/release, 10 s, 5 runs)
set -euo pipefail
build=${1:-build/release}
at=${2:-10}
runs=${3:-5}
shift $(( $# < 3 ? $# : 3 ))
game="$build/app/tempo-table"
[ -x "$game" ] || { echo "no game binary at $game; build it first" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT


results=()
for _ in $(seq 1 "$runs"); do
  out=$(xvfb-run -a --server-args="-screen 0 1280x1024x24" bash -c '
    "$1" --autoplay --seconds "$(( $2 + 5 ))" --data-dir "$3" "${@:5}" >/dev/null 2>&1 &
    pid=$!
    sleep "$2"
    status=/proc/$pid/status rollup=/proc/$pid/smaps_rollup
    hwm=$(awk "\$1 == \"VmHWM:\" { print \$2 }" $status)
    rss=$(awk "\$1 == \"VmRSS:\" { print \$2 }" $status)
    pss=$(awk "\$1 == \"Pss:\" { print \$2 }" $rollup)
    dirty=$(awk "\$1 == \"Private_Dirty:\" { print \$2 }" $rollup)
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    echo "$hwm $rss $pss $dirty"' _ "$game" "$at" "$data" x "$@")
  results+=("$out")
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { for r in "${results[@]}"; do echo "$r" | awk -v c="$1" '{ print $c }'; done | median; }
awk -v at="$at" -v runs="$runs" -v a="$(col 1)" -v b="$(col 2)" -v c="$(col 3)" -v d="$(col 4)" 'BEGIN {
  printf "desktop host at %s s, median of %s runs: VmHWM %.1f MiB, VmRSS %.1f MiB, Pss %.1f MiB, private dirty %.1f MiB\n",
    at, runs, a / 1024, b / 1024, c / 1024, d / 1024 }'
