#!/usr/bin/env bash
# CPU time the desktop host uses per second of play, in a real window on a virtual display
# (Xvfb 1280x1024x24), start-up included.
# Usage: bench/desktop_cpu.sh [BUILD_DIR] [SECONDS] [TRACK]   (default build/release, 20 s)
# Without a track the game waits in the phone on its home screen (the idle menu); with one, an
# autoplayed run of that track.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-20}
track=${3:-}
game="$build/app/tempo-table"
[ -x "$game" ] || { echo "no game binary at $game; build it first" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" /usr/bin/time -f '%U %S %e' "$game" --autoplay ${track:+--track "$track"} --seconds "$seconds" --data-dir "$data" 2>&1 | tail -n 1)
read -r user sys wall <<<"$out"
awk -v u="$user" -v s="$sys" -v w="$wall" \
  'BEGIN { printf "desktop host under Xvfb: %.2f s user + %.2f s system over %.2f s wall = %.2f CPU seconds per second\n", u, s, w, (u + s) / w }'
