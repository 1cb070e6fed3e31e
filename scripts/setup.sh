#!/usr/bin/env bash
# Installs every Debian package the build, the game, the tests and the asset tools need.
# Idempotent: prints nothing and changes nothing when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libopenal-dev libsndfile1-dev
  nlohmann-json3-dev libicu-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfluidsynth-dev musescore-general-soundfont avldrums.lv2-soundfont espeak-ng libebur128-dev
  libaubio-dev libtag1-dev libssl-dev librubberband-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps
  appstream desktop-file-utils
  pulseaudio pulseaudio-utils
  fonts-dejavu-core fonts-opendyslexic fonts-dotgothic16 fonts-unifont fonts-wqy-zenhei fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
