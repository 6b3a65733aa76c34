#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --test, the test suite)
# needs, where they are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev
          libfontconfig-dev fontconfig fonts-dejavu-core libx11-dev libxrandr-dev
          libdecor-0-plugin-1-cairo)
if [[ "${1:-}" == "--test" ]]; then
  # The gates of the test command: the format check and the bitmap fuzzer.
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
             clang-format-14 clang-14 libclang-rt-14-dev)
  # The display servers the end-to-end tests start: Xorg with the dummy
  # driver (it changes modes as a monitor's driver does), a window manager,
  # Weston with XWayland; xrandr reads the mode back.
  packages+=(xserver-xorg-core xserver-xorg-video-dummy openbox weston xwayland
             x11-xserver-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
