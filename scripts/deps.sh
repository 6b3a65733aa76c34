#!/usr/bin/env bash
# Installs the Debian packages the build (and, with --test, the test suite)
# needs, where they are missing: directly as root, else with sudo. Where it
# is neither root nor has sudo, it names the missing packages and the command
# to run as root, and exits with 2.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-ttf-dev
          libfontconfig-dev libfreetype-dev fontconfig fonts-dejavu-core libx11-dev libxrandr-dev
          libdecor-0-plugin-1-cairo)
# The browser build (scripts/web.sh) and its tests, which the test command
# runs too: emscripten, GoogleTest's source for its em++ build, node and its
# npm (where node came without one), chromium for the page's tests.
web_packages=(emscripten googletest nodejs chromium)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
if [[ "${1:-}" == "--web" ]]; then
  packages+=("${web_packages[@]}")
fi
if [[ "${1:-}" == "--test" ]]; then
  packages+=("${web_packages[@]}")
  # The gates of the test command: the format check and the bitmap fuzzer.
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
             clang-format-14 clang-14 libclang-rt-14-dev)
  # The display servers the end-to-end tests start: Xorg with the dummy
  # driver (it changes modes as a monitor's driver does), a window manager,
  # Weston with XWayland; xrandr reads the mode back.
  packages+=(xserver-xorg-core xserver-xorg-video-dummy openbox weston xwayland
             x11-xserver-utils)
  # The suite also builds the Debian package (dpkg-dev and file find its
  # library dependencies) and checks it with lintian, and validates the
  # desktop entry and the metainfo. The text's tests take URW's dingbat face
  # (D050000L) for a machine whose fonts have no digits.
  packages+=(dpkg-dev file lintian desktop-file-utils appstream fonts-urw-base35)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "These Debian packages are missing: ${missing[*]}"
      echo "Installing them needs root, and this user is not root and has no sudo."
      echo "As root, run:"
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
      echo "Then start the script again."
    } >&2
    exit 2
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
