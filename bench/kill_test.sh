#!/usr/bin/env bash
# The kill test: SIGKILLs at random moments across writes of the save, the settings, the scores,
# the song library and a recording (kill_test_writer drives the game's own writers), and across real headless runs
# of the game that record; after each kill the next start must find every file whole, holding what
# was last written (or what was being written), nothing set aside and no temporary left.
# Usage: bench/kill_test.sh [BUILD_DIR] [KILLS] (default build/dev, 500)
set -uo pipefail
build=${1:-build/dev}
kills=${2:-500}
writer="$build/bench/kill_test_writer"
game="$build/app/tempo-table"
[ -x "$writer" ] && [ -x "$game" ] || { echo "build kill_test_writer and tempo-table in $build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/log"
: > "$log"
faults=0 next=1 gameKills=0
for k in $(seq 1 "$kills"); do
  if (( k % 10 == 0 )); then
    # A real run of the game, killed while it plays, saves and records: the next start cleans up
    # and every file still loads.
    "$game" --headless --autoplay --track test_steady_ball --data-dir "$work/game" \
      --record "$work/game/run.json" >/dev/null 2>&1 &
    pid=$!
    sleep "0.$(( RANDOM % 900 + 50 ))"
    kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    gameKills=$(( gameKills + 1 ))
    if ! "$game" --headless --frames 1 --data-dir "$work/game" >/dev/null 2>&1; then
      echo "kill $k: the game does not start after the kill"; faults=$(( faults + 1 ))
    fi
    if ls "$work/game/saves" "$work/game" 2>/dev/null | grep -E '\.tmp\.|\.unreadable' ; then
      echo "kill $k: the game left a temporary or set a file aside"; faults=$(( faults + 1 ))
    fi
    if [ -e "$work/game/run.json" ] && ! "$game" --headless --data-dir "$work/game-replay" \
         --replay "$work/game/run.json" >/dev/null 2>&1; then
      echo "kill $k: the recording does not replay"; faults=$(( faults + 1 ))
    fi
    continue
  fi
  "$writer" write "$work/data" "$work/data/run.json" "$next" >> "$log" 2>/dev/null &
  pid=$!
  # Anywhere from before the first write to some dozens of writes in.
  sleep "0.$(printf '%03d' $(( RANDOM % 400 )))"
  kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  if ! "$writer" check "$work/data" "$work/data/run.json" "$log"; then
    echo "kill $k: fault (see above); the log's end:"; tail -n 6 "$log"; faults=$(( faults + 1 ))
  fi
  last=$(tail -n 1 "$log" | awk '{ print $2 }')
  next=$(( ${last:-0} + 1 ))
done
writes=$(grep -c ' done$' "$log")
echo "kills: $kills ($gameKills of the game itself), writes completed: $writes, faults: $faults"
[ "$faults" -eq 0 ]
