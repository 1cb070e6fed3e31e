#!/usr/bin/env bash
# Plays the whole story in the real window, by keyboard alone, as a new player would: from a fresh
# data folder, the tutorial first (started from the Messages app, paused on its first panel and
# abandoned for a new run from the home screen's Play, which teaches first; that one paused too and
# continued from the Messages app to its win), the fifteen stages from the Messages app with a pause
# in one of them, the ending, and back to the main scene. After every win it reads the save and stops unless the stage
# just played was counted once, in order. The balls are returned by --autoplay; every screen of the
# phone is worked with the arrow keys, Return and Escape sent to the window with xdotool, under a
# private Xvfb. The game runs in real time: the whole drive takes about as long as the story's music.
#
#   scripts/drive-story-window.sh [BINARY [ASSETS]]   (default: build/dev/app/tempo-table and its assets)
#
# Pictures of the screens on the way are left in $SHOTS (default: a temporary folder) when xwd is
# there. Needs xdotool and Xvfb (scripts/setup.sh installs them).
set -euo pipefail

binary=${1:-build/dev/app/tempo-table}
assets=${2:-$(dirname "$binary")/../assets}
assets=$(cd "$assets" && pwd)
data=$(mktemp -d /tmp/tt-drive-data.XXXXXX)
shots=${SHOTS:-$(mktemp -d /tmp/tt-drive-shots.XXXXXX)}
mkdir -p "$shots"

for tool in xdotool Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "drive: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

# Seconds of music of each story stage (0 the tutorial, then 1..15) and of the ending, from the
# content and the clips' own headers.
lengths=$(python3 - "$assets" <<'EOF'
import json, struct, sys
assets = sys.argv[1]
tracks = json.load(open(f"{assets}/content/tracks.json"))
clips = {t["id"]: t["clip"] for t in tracks["tracks"]}
def seconds(rel):
    d = open(f"{assets}/{rel}", "rb").read()
    rate = struct.unpack("<I", d[d.find(b"\x01vorbis") + 12:][:4])[0]
    last = d.rfind(b"OggS")
    return struct.unpack("<q", d[last + 6:last + 14])[0] / rate
stages = json.load(open(f"{assets}/content/stages.json"))["stages"]
print(" ".join(f"{seconds(clips[s['track']]):.1f}" for s in stages), f"{seconds('audio/ending_theme.ogg'):.1f}")
EOF
)
read -r -a length <<<"$lengths"
ending=${length[16]}

Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$data/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$data/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$data/display")"
game=
finish() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap finish EXIT

"$binary" --assets "$assets" --autoplay --seed 1 --data-dir "$data" --window-size 540x960 >"$shots/game.log" 2>&1 &
game=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name "Tempo Table" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "drive: the game's window never opened" >&2; exit 1; }

say() { echo "drive: $*"; }
shot() {
  command -v xwd >/dev/null || return 0
  xwd -id "$window" -silent >"$data/shot.xwd" 2>/dev/null || return 0
  python3 - "$data/shot.xwd" "$shots/$1.png" <<'EOF'
import struct, sys, zlib
d = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", d[:100])
size, w, hgt, order, bpl, ncolors = h[0], h[4], h[5], h[7], h[12], h[19]
off = size + ncolors * 12
rows = []
for y in range(hgt):
    line = d[off + y * bpl: off + (y + 1) * bpl]
    row = bytearray(b"\0")
    for x in range(w):
        p = line[x * 4: x * 4 + 4]
        row += bytes((p[2], p[1], p[0]) if order == 0 else (p[1], p[2], p[3]))
    rows.append(bytes(row))
def chunk(t, b): return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b) & 0xffffffff)
open(sys.argv[2], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, hgt, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
EOF
}
# Keys one after another, as a hand presses them, then a look at where the phone has gone.
keys() {
  xdotool key --window "$window" --delay 200 "$@"
  sleep 1.5
}
field() { "$binary" save show --data-dir "$data" | python3 -c "import json,sys; print(json.load(sys.stdin)['fields']['$1'])"; }
expect_save() {  # stage openedStages tutorialPassed
  local s o t
  s=$(field stage) o=$(field openedStages) t=$(field tutorialPassed)
  if [ "$s $o $t" != "$1 $2 $3" ]; then
    echo "drive: the save says stage $s, $o opened, tutorial $t; expected $1, $2, $3" >&2
    exit 1
  fi
  say "save: stage $s, $o opened, tutorial passed $t"
}
# From the countdown to the win screen: three beats, the music, the fly-out and the phone turning.
play_through() { sleep "$(python3 -c "print($1 + 8)")"; }

# The drive itself, read whole before it starts: the file may change while it runs.
drive() {
  # The logo, then the home screen with Play in focus.
  sleep 8
  shot 00-home

  # The tutorial from the Messages app, paused on its first panel and abandoned.
  keys Up Left Return          # Messages app
  keys Down Return             # the tutorial's conversation
  keys Return                  # its Play
  sleep 0.3
  shot 01-tutorial-first-panel
  keys Escape                  # pause: the chat, with Continue
  shot 02-tutorial-paused
  keys Down Return             # the chat's Home
  keys Up Return               # the home screen's Play (it teaches first): a new tutorial run
  sleep 0.3
  shot 03-tutorial-from-home
  keys Escape                  # paused too: the chat
  keys Down Return             # its Home
  # Back to the tutorial's conversation: Continue, and the tutorial is played to its win.
  keys Up Up Left Return
  keys Down Return
  keys Return
  sleep 0.3
  shot 04-tutorial-continued
  play_through "${length[0]}"
  shot 05-tutorial-won
  expect_save 1 1 1
  keys Return                  # the win screen's Home

  # The fifteen stages: Messages, the story's conversation, Play, the win, Next.
  keys Up Left Return
  for stage in $(seq 1 15); do
    keys Return                # the story's conversation
    keys Return                # the chat's Play
    if [ "$stage" -eq 3 ]; then
      # A pause in the middle of a stage, resumed from the chat's Continue through a countdown.
      sleep 20
      keys Escape
      shot 06-stage-3-paused
      keys Return
      play_through "$(python3 -c "print(${length[$stage]} - 20 + 3)")"
    else
      play_through "${length[$stage]}"
    fi
    shot "$(printf 'stage-%02d-won' "$stage")"
    if [ "$stage" -lt 15 ]; then
      expect_save $((stage + 1)) $((stage + 1)) 1
      keys Return              # Next: back to the Messages app
    fi
  done

  # The last win plays the ending and brings the main scene back.
  expect_save 1 15 1
  sleep "$(python3 -c "print($ending + 6)")"
  shot 20-after-the-ending
  keys Up Left Return          # the Messages app of the finished story
  shot 21-messages-finished
  kill -0 "$game" || { echo "drive: the game ended on its own" >&2; exit 1; }
  say "the whole story was played once, stage by stage, in order; pictures in $shots"
}

drive
