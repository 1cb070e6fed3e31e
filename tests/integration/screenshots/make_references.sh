#!/usr/bin/env bash
# Writes the reference pictures that ScreenshotTest compares the drawing with: a few moments of an
# autoplayed run on every level. Make them with a build whose picture is known good, and only when
# the picture is meant to change (new art, a new layer), never to make a failing comparison pass.
# Usage: tests/integration/screenshots/make_references.sh GAME_BINARY [OUT_DIR]
set -euo pipefail
game=${1:?usage: make_references.sh GAME_BINARY [OUT_DIR]}
out=${2:-$(dirname "$0")}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# Keep this list in step with kShots in ScreenshotTest.cpp.
shot() {  # name level mode frames
  "$game" --headless --autoplay --track test_steady_ball --level "$2" --mode "$3" --frames "$4" --seed 7 \
    --data-dir "$data" --screenshot "$out/$1.png"
}
for level in Stadium Yard Gym Playground Factory Beach Attic; do
  lower=$(echo "$level" | tr '[:upper:]' '[:lower:]')
  shot "$lower-countdown" "$level" Normal 60
  shot "$lower-flight" "$level" Normal 250
done
shot stadium-double-flight Stadium Double 330
