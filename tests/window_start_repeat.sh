#!/usr/bin/env bash
# Starts the game in a window on a virtual display RUNS times over, each for a few frames, and
# counts the starts that hang. The sanitizer build hung one start in four when video's start forked
# (libdbus looking for a session bus) while another thread held the allocator's lock; this is the
# case that shows it. Exit 1 on any hang or failed start.
# Usage: tests/window_start_repeat.sh [BUILD_DIR] [RUNS] (default build/asan, 50)
set -uo pipefail
build=${1:-build/asan}
runs=${2:-50}
game="$build/app/tempo-table"
[ -x "$game" ] || { echo "no game binary at $game; build it first" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
hangs=0 failures=0
for i in $(seq 1 "$runs"); do
  # Both ways in: through the logo (content read behind it) and straight to a track (content read
  # on workers while the window opens). No session bus, as on CI.
  if (( i % 2 )); then args=(--frames 20); else args=(--frames 20 --track test_steady_ball); fi
  env -u DBUS_SESSION_BUS_ADDRESS ASAN_OPTIONS=detect_leaks=0 \
    timeout 120 xvfb-run -a --server-args="-screen 0 1280x1024x24" \
    "$game" "${args[@]}" --data-dir "$data" >"$data/out" 2>&1
  code=$?
  if [ "$code" -eq 124 ]; then
    hangs=$(( hangs + 1 )); echo "start $i hung"
  elif [ "$code" -ne 0 ]; then
    failures=$(( failures + 1 )); echo "start $i failed ($code):"; tail -5 "$data/out"
  fi
done
echo "window starts: $runs, hangs: $hangs, failures: $failures"
[ "$hangs" -eq 0 ] && [ "$failures" -eq 0 ]
