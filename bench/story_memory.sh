#!/usr/bin/env bash
# Resident memory of the windowed game over the whole story, from a new save to the ending and
# back (autoplay presses the phone's buttons), on a virtual display with the software GL driver.
# Samples VmRSS every STEP seconds and notes each win the game logs, on one clock, then prints:
# the samples; each stage's level with its load peak (the phone up after the stage before, the
# level's pictures made, the first seconds of its run: up to LOAD seconds after that win) and its
# steady state (the median of the rest of its run); and the figure the budget is about, the peak
# over the story less what the first level needed (the peak of its first 3 minutes).
# Usage: bench/story_memory.sh [BUILD_DIR] [STEP] [LOAD] (default build/release, 10 s, 30 s)
set -euo pipefail
build=${1:-build/release}
step=${2:-10}
load=${3:-30}
game="$build/app/tempo-table"
stages="$build/assets/content/stages.json"
[ -x "$game" ] || { echo "no game binary at $game; build it first" >&2; exit 2; }
[ -f "$stages" ] || { echo "no story at $stages; build the assets first" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The log is read only for its wins; everything else it says is dropped as it comes.
xvfb-run -a --server-args="-screen 0 1280x1024x24" bash -c '
  start=$(date +%s)
  "$1" --autoplay --story --log --data-dir "$2" \
    > >(while IFS= read -r line; do [ "$line" = win ] && echo "$(( $(date +%s) - start ))" >> "$2/wins"; done) 2>&1 &
  pid=$!
  while kill -0 $pid 2>/dev/null; do
    rss=$(awk "\$1 == \"VmRSS:\" { print \$2 }" /proc/$pid/status 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss"
    sleep "$3"
  done
  wait $pid' _ "$game" "$data" "$step" | tee "$data/samples" | awk '{ printf "%6d s %8.1f MB\n", $1, $2 / 1024 }'
touch "$data/wins"
# The stages in the order the story plays them (the tutorial first), each with its level.
grep -o '"level": *"[A-Za-z]*"' "$stages" | sed 's/.*"\([A-Za-z]*\)"$/\1/' > "$data/levels"
awk -v first=180 -v load="$load" '
  FILENAME == ARGV[1] { level[n++] = $1; next }
  FILENAME == ARGV[2] { win[w++] = $1; next }
  { t[s] = $1; m[s] = $2 / 1024; s++ }
  END {
    for (k = 0; k <= w; k++) {
      from = k == 0 ? 0 : win[k - 1]; to = k < w ? win[k] : 1e18
      peak = 0; c = 0; delete run
      for (i = 0; i < s; i++) {
        if (t[i] < from || t[i] > to) continue
        if (t[i] <= from + load) { if (m[i] > peak) peak = m[i] }
        else run[c++] = m[i]
      }
      # The median of the run past its load (insertion sort: a few hundred samples at most).
      for (i = 1; i < c; i++) { v = run[i]; for (j = i - 1; j >= 0 && run[j] > v; j--) run[j + 1] = run[j]; run[j + 1] = v }
      steady = c ? (c % 2 ? run[int(c / 2)] : (run[c / 2 - 1] + run[c / 2]) / 2) : 0
      if (k < w)
        printf "stage %2d %-10s from %5d s: load peak %6.1f MB, steady %6.1f MB\n", k, level[k], from, peak, steady
      else
        printf "the ending and after, from %5d s: peak %6.1f MB, last %6.1f MB\n", from, (c && run[c - 1] > peak ? run[c - 1] : peak), m[s - 1]
    }
    f = 0; p = 0
    for (i = 0; i < s; i++) { if (t[i] <= first && m[i] > f) f = m[i]; if (m[i] > p) { p = m[i]; at = t[i] } }
    printf "first level (to %d s): %.1f MB, peak: %.1f MB at %d s, last: %.1f MB, peak over first: %.1f MB\n",
           first, f, p, at, m[s - 1], p - f
  }' "$data/levels" "$data/wins" "$data/samples"
