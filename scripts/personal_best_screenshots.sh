#!/bin/sh
# Makes the headless pictures of personal bests in docs/screenshots: the win screen of a run that
# set a new best, and the music player's rows with their best grades, portrait and landscape.
# Usage: scripts/personal_best_screenshots.sh [path/to/tempo-table]
set -eu
game=${1:-build/dev/app/tempo-table}
out=docs/screenshots
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for size in 540x960 1920x1080; do
  rm -rf "$data"/*
  # A fresh save: the won run is a new best. The last frames show the win screen once it is open.
  "$game" --headless --autoplay --track tea_gone_cold --seed 4 --data-dir "$data" --window-size "$size" \
    --frames 8220 --screenshot "$out/win-new-best-$size.png" --report /dev/null
  "$game" --headless --autoplay --track tutorial_warm_up --seed 4 --data-dir "$data" --report /dev/null
  "$game" --headless --data-dir "$data" --phone-tab music --window-size "$size" --frames 150 \
    --screenshot "$out/music-rows-best-grades-$size.png"
done
