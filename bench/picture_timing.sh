#!/usr/bin/env bash
# What the player sees against what they hear, end to end: the game in its window on a private null
# sink, the window's picture and the sink's monitor captured together. The camera's zoom punches in
# on every hit, so the frames where the picture's side margins change most are the hit frames; each
# is measured against the nearest beat of the music found in the captured sound.
#
# Two ways of capturing:
#   probe (the default): bench_av_probe stamps the sound it records and each change it sees in the
#     window with one clock in one process, so the alignment is that of the two stamps: Pulse's
#     reported recording latency for the sound, the poll interval (about 1 ms) for the picture.
#   ffmpeg (CAPTURE=ffmpeg): x11grab and the pulse input muxed into one file; ffmpeg's own A/V
#     alignment moves the result by tens of ms with its fragment size, so it is kept for comparison.
#
# Usage: xvfb-run -a -s "-screen 0 540x960x24" bench/picture_timing.sh BUILD_DIR [TRACK] [SECONDS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build/release}" && pwd)
track=${2:-first_serve}
seconds=${3:-25}
runs=${4:-1}
game=$build/app/tempo-table
analyser=${ANALYSER:-$build/bench/bench_speaker_timing}
capture=${CAPTURE:-probe}
probe=$build/bench/bench_av_probe
if [ "$capture" = ffmpeg ]; then
  command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (apt-get install ffmpeg)" >&2; exit 2; }
else
  [ -x "$probe" ] || { echo "no bench_av_probe at $probe (it needs the X11 and libpulse-simple headers)" >&2; exit 2; }
fi
read -r clip bpm < <(python3 - "$root/assets/content/tracks.json" "$track" <<'PY'
import json, sys
for t in json.load(open(sys.argv[1]))["tracks"]:
    if t["id"] == sys.argv[2]:
        print(t["clip"], t["bpm"])
PY
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

probe_run() {
  "$root/scripts/with-null-sink.sh" --require env -u ALSOFT_CONF bash -c '
    "$2" --track "$3" --autoplay --seconds "$4" --log --window-size 540x960 --data-dir "$1/data" >"$1/game.log" 2>&1 &
    game=$!
    window=$(xdotool search --sync --onlyvisible --pid $game | head -1)
    xdotool windowmove "$window" 0 0
    # Recorded from a restart (R) once the output flows, as the speaker benchmark does.
    sleep 2.5
    "$5" "$TT_NULL_SINK_MONITOR" "$window" $(($4 - 5)) "$1/probe" &
    cap=$!
    sleep 1
    xdotool windowfocus --sync "$window" key r
    wait $cap || true
    wait $game || true' _ "$work" "$game" "$track" "$seconds" "$probe"
  grep -h "frames presented\|audio: output" "$work/game.log" || true
  music=$("$analyser" "$work/probe.raw" "$build/assets/$clip" "$bpm" "$build/assets/audio/pong.ogg" "$build/assets/audio/voice_left_en.ogg" | sed -n 's/music heard from \([0-9.]*\) s.*/\1/p')
  [ -n "$music" ] || { echo "the music was not found in the recording" >&2; return 1; }
  python3 - "$work/probe.sound.txt" "$work/probe.picture.txt" "$music" "$bpm" <<'PY'
import statistics, sys
sound, picture, music, bpm = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
rate = 48000.0
# When each recorded frame was played into the sink, on the probe's clock: the block's last frame
# Pulse's reported latency before it was read. One offset for the whole recording (the median), as
# the sink's clock and this one run at the same pace over a minute.
rows = [l.split() for l in open(sound) if l.strip()]
zero = statistics.median(float(t) - float(lat) - int(n) / rate for n, t, lat in rows)
spread = statistics.pstdev(float(t) - float(lat) - int(n) / rate for n, t, lat in rows)
changes = [tuple(map(float, l.split())) for l in open(picture) if l.strip()]
beat = 60.0 / bpm
first = zero + music
offsets = []
k = 0
while first + k * beat < changes[-1][0] - beat:
    at = first + k * beat
    k += 1
    window = [c for c in changes if abs(c[0] - at) <= beat / 4]
    if len(window) < 3:
        continue
    best = max(window, key=lambda c: c[1])
    rest = sorted(c[1] for c in window)
    if best[1] > 4 * max(rest[len(rest) // 2], 1):
        # Shown between the poll before, which did not see it, and the poll that did.
        offsets.append(((best[0] + best[2]) / 2 - at) * 1000)
if not offsets:
    sys.exit("no hit frames found")
polls = statistics.median(c[0] - c[2] for c in changes)
print(f"hit frames n={len(offsets)} mean {statistics.mean(offsets):+.1f} ms sd {statistics.pstdev(offsets):.1f} ms "
      f"median {statistics.median(offsets):+.1f} ms (sound stamps spread {spread * 1000:.1f} ms, picture polled every {polls * 1000:.1f} ms)")
PY
}

ffmpeg_run() {
  "$root/scripts/with-null-sink.sh" --require env -u ALSOFT_CONF bash -c '
    "$2" --track "$3" --autoplay --seconds "$4" --log --window-size 540x960 --data-dir "$1/data" >"$1/game.log" 2>&1 &
    game=$!
    window=$(xdotool search --sync --onlyvisible --pid $game | head -1)
    xdotool windowmove "$window" 0 0
    sleep 2.5
    ffmpeg -loglevel error -f x11grab -framerate 60 -video_size 540x960 -i "$DISPLAY+0,0" \
      -f pulse -i "$TT_NULL_SINK_MONITOR" -t $(($4 - 5)) -c:v libx264 -preset ultrafast -qp 0 -c:a pcm_s16le \
      "$1/capture.mkv" &
    cap=$!
    sleep 1
    xdotool windowfocus --sync "$window" key r
    wait $cap || true
    wait $game || true' _ "$work" "$game" "$track" "$seconds"
  grep -h "frames presented\|audio: output" "$work/game.log" || true
  # The sound as parec would give it, and each video frame small and grey with its time.
  ffmpeg -loglevel error -i "$work/capture.mkv" -map 0:a -f s16le -ar 48000 -ac 2 "$work/sound.raw"
  ffmpeg -loglevel error -i "$work/capture.mkv" -map 0:v -vf scale=54:96,format=gray -vsync passthrough -f rawvideo "$work/frames.gray"
  ffprobe -loglevel error -select_streams v -show_entries frame=pts_time -of csv=p=0 "$work/capture.mkv" >"$work/times.txt"
  audioStart=$(ffprobe -loglevel error -select_streams a -show_entries stream=start_time -of csv=p=0 "$work/capture.mkv")
  music=$("$analyser" "$work/sound.raw" "$build/assets/$clip" "$bpm" "$build/assets/audio/pong.ogg" "$build/assets/audio/voice_left_en.ogg" | sed -n 's/music heard from \([0-9.]*\) s.*/\1/p')
  [ -n "$music" ] || { echo "the music was not found in the capture" >&2; exit 1; }
  python3 - "$work/frames.gray" "$work/times.txt" "$audioStart" "$music" "$bpm" <<'PY'
import statistics, sys
frames, times, audio_start, music, bpm = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
size = 54 * 96
data = open(frames, "rb").read()
pts = [float(t.strip().strip(",")) for t in open(times) if t.strip().strip(",")]
n = min(len(pts), len(data) // size)
diff = [0.0] * n
# Only the picture's side margins: the stands and the floor do not move by themselves, so what
# changes there is the camera (its zoom punches in on every hit), not the characters or the ball.
cols = list(range(0, 7)) + list(range(47, 54))
for i in range(1, n):
    a, b = data[(i - 1) * size:i * size], data[i * size:(i + 1) * size]
    diff[i] = sum(abs(a[r * 54 + c] - b[r * 54 + c]) for r in range(96) for c in cols)
beat = 60.0 / bpm
first = audio_start + music  # the track's start, on the capture's clock
offsets = []
k = 0
while first + k * beat < pts[n - 1] - beat:
    at = first + k * beat
    window = [i for i in range(1, n) if abs(pts[i] - at) <= beat / 4]
    k += 1
    if not window:
        continue
    best = max(window, key=lambda i: diff[i])
    rest = sorted(diff[i] for i in window)
    if diff[best] > 4 * max(rest[len(rest) // 2], 1):
        offsets.append((pts[best] - at) * 1000)
if not offsets:
    sys.exit("no hit frames found")
print(f"hit frames n={len(offsets)} mean {statistics.mean(offsets):+.1f} ms sd {statistics.pstdev(offsets):.1f} ms "
      f"(a frame at 60 Hz: 16.7 ms; video frames {n}, over {pts[n-1]-pts[0]:.1f} s)")
PY
}

for run in $(seq 1 "$runs"); do
  echo "run $run ($capture):"
  if [ "$capture" = ffmpeg ]; then ffmpeg_run || true; else probe_run || true; fi
done
