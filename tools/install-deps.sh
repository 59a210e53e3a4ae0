#!/usr/bin/env bash
# Installs, by Debian package name, whatever the build, the game and the test
# suite need and this machine lacks. Packages already present are left alone,
# so a machine that has everything never touches apt.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  # libraries of the core, the tests and the benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  # the desktop program
  qt6-base-dev qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins libgl-dev
  fonts-liberation2 fonts-comic-neue
  # asset generation: SVG rasterising, sound measurement
  librsvg2-bin sox
  # end-to-end tests: a real X server, input, a real sound server, packaging checks
  xvfb xauth xdotool x11-utils imagemagick pulseaudio pulseaudio-utils
  appstream desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
