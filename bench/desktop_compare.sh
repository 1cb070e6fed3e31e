#!/usr/bin/env bash
# Side-by-side desktop figures on one virtual display (Xvfb 1280x1024x24), medians of RUNS runs:
# this game before and after a change, and any other installed desktop programs at their start
# screens. For each: spawn to first window mapped, spawn to the mapping of the window that is drawn
# into, spawn to the first picture drawn (and, for this game, to its first presented frame), peak
# resident memory (VmHWM) and private dirty memory at 10 s, and CPU seconds used from 5 s to 15 s.
#
# Usage: bench/desktop_compare.sh [-n RUNS] [-a "GAME ARGS"] [-b BEFORE_BUILD | -r BEFORE_REV] [-o OTHER_PROGRAM]... [AFTER_BUILD]
#   AFTER_BUILD   release build of the game to measure (default build/release; needs bench_startup)
#   -b DIR        release build of the game before the change
#   -r REV        or a revision to build as "before" in a temporary folder (default: none measured)
#   -o PROGRAM    another program, measured at its start screen (repeatable), e.g. -o supertux2
#   -a ARGS       more arguments for both games, e.g. -a "--scene main --track first_serve" to
#                 time the first main-scene frame and measure an autoplayed run from its first second
# The other programs run with a fresh HOME each time, so they start as on first use.
set -euo pipefail
runs=5
before=""
before_rev=""
others=()
game_args=""
while getopts "n:b:r:o:a:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    b) before=$OPTARG ;;
    r) before_rev=$OPTARG ;;
    o) others+=("$OPTARG") ;;
    a) game_args=$OPTARG ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
after=${1:-build/release}
repo=$(cd "$(dirname "$0")/.." && pwd)
probe="$after/bench/bench_startup"
[ -x "$after/app/tempo-table" ] || { echo "no game at $after/app/tempo-table; build it first" >&2; exit 2; }
[ -x "$probe" ] || { echo "no $probe (needs the x11 development files)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$before" ] && [ -n "$before_rev" ]; then
  echo "building $before_rev in $work/before ..." >&2
  mkdir -p "$work/before"
  git -C "$repo" archive "$before_rev" | tar -x -C "$work/before"
  # The first presented frame is reported by a hook the old host lacks; lend it the new one's if it
  # applies (the figure is left out otherwise).
  hook=$(git -C "$repo" log --format=%H -1 --grep='^Start-up benchmark: spawn to window mapped' || true)
  if [ -n "$hook" ]; then
    git -C "$repo" show "$hook" -- engine/host/DesktopHost.cpp | (cd "$work/before" && patch -p1 -s) ||
      echo "the old host does not take the first-frame report; that figure is left out" >&2
  fi
  (cd "$work/before" && cmake --preset release >/dev/null && cmake --build --preset release -j6 >/dev/null)
  before="$work/before/build/release"
fi

# One display for everyone; Xvfb writes the display number it took.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1 \([0-9.-]*\) ms.*/\1/p"; }

# Steady figures of one run: prints "hwm_kib dirty_kib cpu_seconds".
steady() {
  local pid=$1 t0 hz s5 s15 hwm dirty
  hz=$(getconf CLK_TCK)
  t0=$(date +%s%N)
  wait_until() { while (($(date +%s%N) - t0 < $1 * 1000000000)); do sleep 0.05; done; }
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo -1; }
  wait_until 5; s5=$(ticks)
  wait_until 10
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo -1)
  dirty=$(awk '/^Private_Dirty:/ { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null || echo -1)
  wait_until 15; s15=$(ticks)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$s5" -lt 0 ] || [ "$s15" -lt 0 ]; then echo "$hwm $dirty -1"; else
    echo "$hwm $dirty $(awk -v a="$s5" -v b="$s15" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz }')"; fi
}

report() {  # name, startup output, steady lines
  local name=$1 start=$2 steadies=$3
  local mapped drawnmap drawn first hwm dirty cpu
  mapped=$(echo "$start" | grep '^run' | field "first window mapped" | median)
  drawnmap=$(echo "$start" | grep '^run' | field "drawn window mapped" | median)
  drawn=$(echo "$start" | grep '^run' | field "first picture drawn" | median)
  first=$(echo "$start" | grep '^run' | field "first frame presented" | awk '$1 >= 0' | median)
  hwm=$(echo "$steadies" | awk '$1 >= 0 { printf "%.1f\n", $1 / 1024 }' | median)
  dirty=$(echo "$steadies" | awk '$2 >= 0 { printf "%.1f\n", $2 / 1024 }' | median)
  cpu=$(echo "$steadies" | awk '$3 >= 0 { print $3 }' | median)
  printf '| %s | %s ms | %s ms | %s ms | %s | %s MiB | %s MiB | %s s |\n' \
    "$name" "$mapped" "$drawnmap" "$drawn" "$([ "$first" = n/a ] && echo n/a || echo "$first ms")" "$hwm" "$dirty" "$cpu"
}

measure_game() {  # name, build
  local name=$1 build=$2 start steadies="" data pid
  echo "measuring $name ($build) ..." >&2
  # shellcheck disable=SC2086  # the arguments are meant to be split
  start=$("$probe" "$build/app/tempo-table" "$runs" ${game_args:+-- $game_args} || true)
  for _ in $(seq "$runs"); do
    data=$(mktemp -d -p "$work")
    # shellcheck disable=SC2086
    "$build/app/tempo-table" --autoplay --seconds 30 --data-dir "$data" $game_args >/dev/null 2>&1 &
    pid=$!
    steadies+="$(steady "$pid")"$'\n'
  done
  report "$name" "$start" "$steadies"
}

measure_other() {  # program
  local program=$1 start steadies="" home pid
  echo "measuring $program ..." >&2
  home=$(mktemp -d -p "$work")
  start=$(HOME="$home" "$probe" --other 2 "$program" "$runs" || true)
  for _ in $(seq "$runs"); do
    home=$(mktemp -d -p "$work")
    HOME="$home" "$program" >/dev/null 2>&1 &
    pid=$!
    steadies+="$(steady "$pid")"$'\n'
  done
  report "$program" "$start" "$steadies"
}

echo "| program | first window mapped | drawn window mapped | first picture drawn | first frame presented | VmHWM at 10 s | private dirty at 10 s | CPU 5 s..15 s |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
[ -n "$before" ] && measure_game "this game, before" "$before"
measure_game "this game, after" "$after"
for program in "${others[@]}"; do measure_other "$program"; done
