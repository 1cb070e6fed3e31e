#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks it as a desktop would find it: the launcher
# entry, the icons and the metainfo are there and validate, and the installed game starts from another
# folder, keeping its files in the XDG data folder.
#   install-test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tt-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
id=org.tempotable.TempoTable

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
check() { if ! "$@"; then echo "FAIL: $*"; fail=1; fi; }
check test -x "$prefix/bin/tempo-table"
check test -f "$prefix/share/applications/$id.desktop"
check test -f "$prefix/share/metainfo/$id.metainfo.xml"
check test -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  check test -f "$png"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  if [ -f "$png" ]; then
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%d %d", $3*256+$4, $7*256+$8}')
    check test "$dims" = "$size $size"
  fi
done
check desktop-file-validate "$prefix/share/applications/$id.desktop"
check appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$id.metainfo.xml"
# The launcher starts what the metainfo says it provides.
check grep -q '^Exec=tempo-table' "$prefix/share/applications/$id.desktop"

# Started from elsewhere, with no --data-dir: the files go to the XDG data folder SDL names.
mkdir -p "$work/elsewhere" "$work/xdg"
report=$(cd "$work/elsewhere" && XDG_DATA_HOME="$work/xdg" "$prefix/bin/tempo-table" --headless --autoplay \
  --track test_steady_ball --seed 1 --report - 2>&1) || { echo "FAIL: the installed game did not run: $report"; fail=1; }
check grep -q '"won": true' <<<"$report"
check test -f "$work/xdg/TempoTable/TempoTable/saves/scores.json"
check test -z "$(ls -A "$work/elsewhere")"

[ $fail -eq 0 ] && echo "installed tree complete and valid"
exit $fail
