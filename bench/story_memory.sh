#!/usr/bin/env bash
# Resident memory of the windowed game over the whole story, from a new save to the ending and
# back (autoplay presses the phone's buttons), on a virtual display with the software GL driver.
# Samples VmRSS every STEP seconds and prints them, then the figure the budget is about: the peak
# over the story less what the first level needed (the peak of its first 3 minutes).
# Usage: bench/story_memory.sh [BUILD_DIR] [STEP] (default build/release, 10 s)
set -euo pipefail
build=${1:-build/release}
step=${2:-10}
game="$build/app/tempo-table"
[ -x "$game" ] || { echo "no game binary at $game; build it first" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a --server-args="-screen 0 1280x1024x24" bash -c '
  "$1" --autoplay --story --data-dir "$2" >/dev/null 2>&1 &
  pid=$!
  t=0
  while kill -0 $pid 2>/dev/null; do
    rss=$(awk "\$1 == \"VmRSS:\" { print \$2 }" /proc/$pid/status 2>/dev/null || true)
    [ -n "$rss" ] && echo "$t $rss"
    sleep "$3"; t=$(( t + $3 ))
  done
  wait $pid' _ "$game" "$data" "$step" | tee "$data/samples" | awk '{ printf "%6d s %8.1f MB\n", $1, $2 / 1024 }'
awk -v first=180 '
  { if ($1 <= first && $2 > f) f = $2; if ($2 > p) { p = $2; at = $1 }; last = $2 }
  END { printf "first level (to %d s): %.1f MB, peak: %.1f MB at %d s, last: %.1f MB, peak over first: %.1f MB\n",
               first, f / 1024, p / 1024, at, last / 1024, (p - f) / 1024 }' "$data/samples"
