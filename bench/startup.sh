#!/usr/bin/env bash
# Start-up of the desktop game on a virtual display (Xvfb 1280x1024x24): spawn to window mapped, to
# the first frame presented (the logo) and to the main scene's first frame presented after the logo
# sequence and the loading screen, medians of RUNS runs (see StartupBench.cpp for what is timed).
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [-- game arguments]   (default build/release, 5)
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
shift $(($# > 2 ? 2 : $#))
[ "${1:-}" = "--" ] && shift
probe="$build/bench/bench_startup"
[ -x "$build/app/tempo-table" ] || { echo "no game binary at $build/app/tempo-table; build it first" >&2; exit 2; }
[ -x "$probe" ] || { echo "no $probe (needs the x11 development files)" >&2; exit 2; }
# Frames enough for the 4 s logo sequence and the loading after it.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$probe" --game-frames 330 "$build/app/tempo-table" "$runs" -- "$@"
