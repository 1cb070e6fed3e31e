#!/usr/bin/env bash
# Runs a command with a real audio output device on a machine without a sound card: a private
# PulseAudio server (its own XDG_RUNTIME_DIR and home, nothing shared with a desktop session) whose
# only sink is a null sink. OpenAL opens it like any device; `parec` on its monitor records what
# was really played. The command sees TT_NULL_SINK (the sink's name) and TT_NULL_SINK_MONITOR.
#
# Usage: scripts/with-null-sink.sh [--require] COMMAND [ARGS...]
# Without PulseAudio the command still runs, without the variables, so tests that need the sink
# skip; with --require (CI) a missing PulseAudio is an error and the tests must not skip.
set -euo pipefail
require=0
if [ "${1:-}" = "--require" ]; then
  require=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--require] COMMAND [ARGS...]" >&2; exit 2; }

if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null || ! command -v parec >/dev/null; then
  if [ $require -eq 1 ]; then
    echo "with-null-sink: pulseaudio, pactl and parec are needed (scripts/setup.sh installs them)" >&2
    exit 1
  fi
  echo "with-null-sink: no PulseAudio here; running without a sink" >&2
  exec "$@"
fi

work=$(mktemp -d)
pa_pid=""
cleanup() {
  # TT_PULSE_LOG=FILE keeps the server's log (at debug level: it names each underrun of a stream).
  if [ -n "${TT_PULSE_LOG:-}" ] && [ -f "$work/pulse.log" ]; then cp "$work/pulse.log" "$TT_PULSE_LOG"; fi
  if [ -n "$pa_pid" ] && kill -0 "$pa_pid" 2>/dev/null; then
    kill "$pa_pid" 2>/dev/null || true
    wait "$pa_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/run" "$work/home"
outer_runtime_dir=${XDG_RUNTIME_DIR-}
export XDG_RUNTIME_DIR="$work/run"
# Clients never start a server of their own (OpenAL would, on a failed connection).
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf"
# A fixed, generous output buffer, so the device's latency is large enough to see in a recording.
printf '[general]\nfrequency = 48000\nperiod_size = 2048\nperiods = 4\n' >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf"

sink=tt_null
HOME="$work/home" pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --log-target=file:"$work/pulse.log" ${TT_PULSE_LOG:+--log-level=debug} \
  -L "module-native-protocol-unix auth-anonymous=1" \
  -L "module-null-sink sink_name=$sink rate=48000 channels=2" &
pa_pid=$!
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && break
  kill -0 "$pa_pid" 2>/dev/null || break
  sleep 0.1
done
if ! pactl list short sinks 2>/dev/null | grep -q "$sink"; then
  echo "with-null-sink: PulseAudio did not start:" >&2
  cat "$work/pulse.log" >&2 || true
  [ $require -eq 1 ] && exit 1
  kill "$pa_pid" 2>/dev/null || true
  wait "$pa_pid" 2>/dev/null || true
  pa_pid=""
  if [ -n "$outer_runtime_dir" ]; then export XDG_RUNTIME_DIR="$outer_runtime_dir"; else unset XDG_RUNTIME_DIR; fi
  "$@"
  exit $?
fi
export TT_NULL_SINK="$sink" TT_NULL_SINK_MONITOR="$sink.monitor"
[ $require -eq 1 ] && export TT_NULL_SINK_REQUIRED=1
set +e
"$@"
status=$?
set -e
exit $status
