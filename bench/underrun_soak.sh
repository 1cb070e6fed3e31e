#!/usr/bin/env bash
# Underruns over a long windowed run: the story played through with --autoplay in the game's window
# on a private PulseAudio null sink for MINUTES, the sink's monitor recorded the whole time. Counts
# them twice, independently: dropouts in the recording (digital silence inside sound, as the speaker
# benchmark finds them) and the underruns Pulse itself logs for the game's stream. Samples the
# output latency Pulse gives the stream (buffer + sink) once a second and prints its median and 95th
# percentile, with the latency the game logged.
#
# Usage (needs a display): xvfb-run -a bench/underrun_soak.sh BUILD_DIR [MINUTES] [RUNS]
# PERIOD=FRAMESxCOUNT and RTPRIO=N try another output buffer or mixer priority than the game's own
# request (through a configuration file of their own, as a user's would be); GAME=path plays another
# build's game on this build's assets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build/release}" && pwd)
minutes=${2:-10}
runs=${3:-1}
game=${GAME:-$build/app/tempo-table}
analyser=${ANALYSER:-$build/bench/bench_speaker_timing}
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
[ -x "$analyser" ] || { echo "no analyser at $analyser" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
conf=""
if [ -n "${PERIOD:-}${RTPRIO:-}" ]; then
  conf="$work/alsoft.conf"
  {
    printf '[general]\n'
    [ -n "${PERIOD:-}" ] && printf 'period_size = %s\nperiods = %s\n' "${PERIOD%x*}" "${PERIOD#*x}"
    [ -n "${RTPRIO:-}" ] && printf 'rt-prio = %s\n' "$RTPRIO"
  } >"$conf"
fi
for run in $(seq 1 "$runs"); do
  rm -rf "$work/data"
  TT_PULSE_LOG="$work/pulse.log" "$root/scripts/with-null-sink.sh" --require \
    env -u ALSOFT_CONF ${conf:+ALSOFT_CONF=$conf} bash -c '
    "$2" --autoplay --story --seconds "$3" --log --assets "$4" --data-dir "$1/data" >"$1/game.log" 2>&1 &
    game=$!
    parec --device="$TT_NULL_SINK_MONITOR" --format=s16le --rate=48000 --channels=2 --latency-msec=5 --raw >"$1/rec.raw" &
    rec=$!
    : >"$1/latency.txt"
    while kill -0 $game 2>/dev/null; do
      # Buffer and sink latency of the game'"'"'s stream (the recorder is a source output, not listed).
      pactl list sink-inputs 2>/dev/null | awk "/Buffer Latency/ {b=\$3} /Sink Latency/ {print b + \$3}" >>"$1/latency.txt"
      sleep 1
    done
    sleep 0.3
    kill $rec; wait $rec 2>/dev/null || true' _ "$work" "$game" "$(awk -v m="$minutes" 'BEGIN { print m * 60 }')" "$build/assets"
  gaps=$("$analyser" --gaps "$work/rec.raw" 3 | head -1 || true)
  # Each time the game's stream runs dry Pulse says so; the last comes as the game closes its output.
  pulse=$(awk '/Implicit underrun/ {n++} END {print (n > 0 ? n - 1 : 0)}' "$work/pulse.log")
  lat=$(python3 - "$work/latency.txt" <<'PY'
import statistics, sys
v = sorted(float(x) / 1000 for x in open(sys.argv[1]) if x.strip() and float(x) > 0)
print(f"median {statistics.median(v):.1f} ms, 95th {v[int(len(v) * 0.95)]:.1f} ms over {len(v)} s" if v else "no samples")
PY
)
  echo "run $run: recording: $gaps; pulse underruns: $pulse; stream latency (pulse): $lat"
  grep -h "audio: output" "$work/game.log" | sed 's/^/  game: /' || true
  [ -n "${KEEP:-}" ] && cp "$work/rec.raw" "$KEEP-$run.raw" && cp "$work/pulse.log" "$KEEP-$run.pulse.log"
done
