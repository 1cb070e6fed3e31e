#!/usr/bin/env bash
# What the speaker heard: plays a track with --autoplay in the game's window on a private PulseAudio
# null sink, records the sink's monitor with parec, and reports when the countdown's pongs, the
# pongs during the music and the spoken hints were heard against the music's beats (mean, SD and
# worst offset, per run), with the output latency the game logged.
#
# Usage (needs a display): xvfb-run -a bench/speaker_timing.sh BUILD_DIR [RUNS] [TRACK] [SECONDS]
# ANALYSER=path overrides the analyser (to measure another build's game with this one's method).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build/release}" && pwd)
runs=${2:-5}
track=${3:-first_serve}
seconds=${4:-40}
game=$build/app/tempo-table
analyser=${ANALYSER:-$build/bench/bench_speaker_timing}
assets=$build/assets
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
[ -x "$analyser" ] || { echo "no analyser at $analyser" >&2; exit 2; }
read -r clip bpm < <(python3 - "$root/assets/content/tracks.json" "$track" <<'PY'
import json, sys
for t in json.load(open(sys.argv[1]))["tracks"]:
    if t["id"] == sys.argv[2]:
        print(t["clip"], t["bpm"])
PY
)
[ -n "${bpm:-}" ] || { echo "no track $track" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# PERIOD=FRAMESxCOUNT tries another output buffer than the game's own request.
conf=""
if [ -n "${PERIOD:-}" ]; then
  conf="$work/alsoft.conf"
  printf '[general]\nperiod_size = %s\nperiods = %s\n' "${PERIOD%x*}" "${PERIOD#*x}" >"$conf"
fi
# A new save has the spoken hints at volume 0.
"$analyser" --voice-save "$work/data" || { echo "could not write the save" >&2; exit 2; }
for run in $(seq 1 "$runs"); do
  # The game asks for its own output buffer: the script's fixed large one is for the device tests.
  "$root/scripts/with-null-sink.sh" --require env -u ALSOFT_CONF ${conf:+ALSOFT_CONF=$conf} bash -c '
    "$2" --track "$3" --autoplay --seconds "$4" --log --data-dir "$1/data" >"$1/game.log" 2>&1 &
    game=$!
    # The first seconds of a new output stream on the sink are not a fair test of anyone: record from
    # a restart of the run (R), when the device has long been playing, as a player'"'"'s second try.
    window=$(xdotool search --sync --onlyvisible --pid $game | head -1)
    sleep 2.5
    parec --device="$TT_NULL_SINK_MONITOR" --format=s16le --rate=48000 --channels=2 --latency-msec=5 --raw >"$1/rec.raw" &
    rec=$!
    sleep 1
    xdotool windowfocus --sync "$window" key r
    wait $game || true
    sleep 0.3
    kill $rec; wait $rec 2>/dev/null || true' _ "$work" "$game" "$track" "$seconds"
  echo "run $run: $(grep -h 'audio: output' "$work/game.log" | tr '\n' ' ')"
  "$analyser" "$work/rec.raw" "$assets/$clip" "$bpm" "$assets/audio/pong.ogg" \
    "$assets/audio/voice_left_en.ogg" "$assets/audio/voice_center_en.ogg" "$assets/audio/voice_right_en.ogg" \
    --beats "$work/beats-$run.txt" | tee "$work/result.txt" || true
  # Dropouts while the music plays (the restart itself cuts the music off).
  from=$(sed -n 's/music heard from \([0-9.]*\) s.*/\1/p' "$work/result.txt")
  "$analyser" --gaps "$work/rec.raw" "${from:-0}" | head -1
  [ -n "${KEEP:-}" ] && cp "$work/rec.raw" "$KEEP-$run.raw" && cp "$work/beats-$run.txt" "$KEEP-$run.txt"
done
