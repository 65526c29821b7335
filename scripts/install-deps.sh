#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Does nothing when they are all present, so `make run` stays quick after the first time.
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config
  # the game library, its datafile tool dat and its patch packer pat2dat; Xlib, for the
  # game's handler of a lost X connection
  liballegro4-dev libx11-dev
  # instruments for the MIDI music, packed into patches.dat by the build
  freepats
  # the pictures and fonts of krv.dat: generator scripts and the typeface they render
  python3 fonts-dejavu-core
  # the tunes: abc2midi compiles the ABC sources, midicsv/csvmidi trim the loop end
  abcmidi midicsv
  # unit tests and benchmarks
  libgtest-dev googletest libbenchmark-dev
  # fuzzing and LeakSanitizer (clang's runtime)
  clang libclang-rt-14-dev
  # window tests: virtual display, key events, screenshots, audio checks;
  # sox also synthesises the splash jingle
  xvfb xdotool x11-apps imagemagick sox
  # the start-up and pacing measurements under bench/
  time linux-perf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
