#!/usr/bin/env bash
# CPU time per 10 s and proportional memory (Pss) of the desktop game waiting on its phone's home
# screen and in an autoplayed run, and of any other programs given as commands, side by side under
# one virtual display (Xvfb 1280x1024x24). Each program is started, left to settle, then measured
# over a window of wall time: CPU seconds (user + system, its threads and child processes included)
# scaled to 10 s, and Pss (summed over the same processes) at the window's end. The programs take
# turns round by round, so a busy machine weighs on all of them alike; medians over the rounds.
#
# Usage: bench/idle_compare.sh [options] [COMMAND ...]
#   --build DIR    the game's build folder (default build/release); --game BINARY names a binary instead
#   --runs N       rounds (default 5)
#   --settle S     seconds before measuring (default 8: the logo is over by then)
#   --window S     seconds measured (default 10)
#   --track ID     the run's track (default tea_gone_cold)
#   COMMAND        a whole command line, quoted as one argument, e.g. 'some-game --fullscreen=0'
# Commands are also read from TT_PEER_COMMANDS, one per line. A command whose program is not
# installed is reported as such and skipped.
set -euo pipefail
build=build/release
game=
runs=5
settle=8
window=10
track=tea_gone_cold
peers=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --track) track=$2; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) peers+=("$1"); shift ;;
  esac
done
if [ -n "${TT_PEER_COMMANDS:-}" ]; then
  while IFS= read -r line; do [ -n "$line" ] && peers+=("$line"); done <<<"$TT_PEER_COMMANDS"
fi
game=${game:-$build/app/tempo-table}
[ -x "$game" ] || { echo "no game binary at $game; build it first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, so nothing else draws on it meanwhile.
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display

# The subjects: a label and a command line each.
labels=("game, home screen" "game, in a run")
commands=("$game --data-dir $work/home" "$game --autoplay --track $track --data-dir $work/run")
for p in "${peers[@]}"; do
  program=${p%% *}
  if command -v "$program" >/dev/null 2>&1; then
    labels+=("$p")
    commands+=("$p")
  else
    echo "not installed, skipped: $p" >&2
  fi
done

ticks=$(getconf CLK_TCK)
# The process and every descendant of it.
tree() {
  local pid=$1
  echo "$pid"
  for child in $(pgrep -P "$pid" 2>/dev/null); do tree "$child"; done
}
cpu_ticks() {  # user + system ticks of the processes given, threads included
  local sum=0 pid fields
  for pid in "$@"; do
    fields=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat" 2>/dev/null) || continue
    sum=$((sum + fields))
  done
  echo "$sum"
}
pss_kib() {
  local sum=0 pid v
  for pid in "$@"; do
    v=$(awk '$1 == "Pss:" { print $2 }' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
    sum=$((sum + ${v:-0}))
  done
  echo "$sum"
}

measure() {  # command -> "cpu_per_10s pss_mib"
  local pids before after start end
  setsid bash -c "exec $1" >/dev/null 2>&1 &
  local leader=$!
  sleep "$settle"
  # Pids are read again at the end: a launcher may have handed over to another process meanwhile.
  mapfile -t pids < <(tree "$leader")
  before=$(cpu_ticks "${pids[@]}")
  start=$(date +%s.%N)
  sleep "$window"
  mapfile -t pids < <(tree "$leader")
  after=$(cpu_ticks "${pids[@]}")
  end=$(date +%s.%N)
  local pss
  pss=$(pss_kib "${pids[@]}")
  kill -TERM -- "-$leader" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$leader" 2>/dev/null || break; sleep 0.1; done
  kill -KILL -- "-$leader" 2>/dev/null || true
  wait "$leader" 2>/dev/null || true
  awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$start" -v e="$end" -v p="$pss" \
    'BEGIN { printf "%.3f %.1f\n", (b - a) / t / (e - s) * 10, p / 1024 }'
}

declare -A cpu mem
for round in $(seq 1 "$runs"); do
  for i in "${!commands[@]}"; do
    read -r c m < <(measure "${commands[$i]}")
    cpu[$i]+="$c "
    mem[$i]+="$m "
    echo "round $round: ${labels[$i]}: $c CPU-s per 10 s, Pss $m MiB" >&2
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-40s %16s %10s\n' "medians of $runs (settle ${settle} s, ${window} s measured)" "CPU-s per 10 s" "Pss MiB"
for i in "${!commands[@]}"; do
  printf '%-40s %16s %10s\n' "${labels[$i]}" "$(echo "${cpu[$i]}" | median)" "$(echo "${mem[$i]}" | median)"
done
