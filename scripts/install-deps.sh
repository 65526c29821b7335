#!/usr/bin/env bash
# Installs the Debian packages of one set-up: `play` (the default) what building and
# playing the game need, `package` that and what `make deb` needs, `test` all of it and
# what the test suite, the fuzzers and the benchmarks need.
# Does nothing when they are all present, so `make run` stays quick after the first time.
# Usage: install-deps.sh [play|package|test]
set -euo pipefail
set_up=${1:-play}

play=(
  # build
  g++ cmake make pkg-config
  # the game library, its datafile tool dat and its patch packer pat2dat; Xlib, for the
  # game's handler of a lost X connection
  liballegro4-dev libx11-dev
  # the monitors of the X screen: RandR 1.5, else Xinerama
  libxrandr-dev libxinerama-dev
  # instruments for the MIDI music, packed into patches.dat by the build
  freepats
  # the pictures, fonts and icons: generator scripts, the typeface they render, and
  # ImageMagick, which converts the pictures
  python3 fonts-dejavu-core imagemagick
  # the tunes: abc2midi compiles the ABC sources, midicsv/csvmidi trim the loop end;
  # sox synthesises the splash jingle
  abcmidi midicsv sox
)
package=(
  # cpack's Debian generator: dpkg-shlibdeps finds the libraries the game needs, file
  # tells it which installed files are programs
  dpkg-dev file
)
test=(
  # unit tests and benchmarks
  libgtest-dev googletest libbenchmark-dev
  # fuzzing and LeakSanitizer (clang's runtime)
  clang libclang-rt-14-dev
  # window tests: virtual display, key events, screenshots, window properties;
  # sox checks the audio; pkill/pgrep find a probe's and the game's processes;
  # xrandr lays out the monitors of the monitor tests
  xvfb xdotool x11-apps x11-utils procps x11-xserver-utils
  # the checks of the desktop entry, the AppStream data, the manual page and the package
  desktop-file-utils appstream man-db lintian
  # bench/startup.sh's peak memory (GNU time); perf, for profiling the benchmarks
  time linux-perf
  # bench/key_to_screen.c: keys sent through XTEST, the screen's drawing seen through X Damage
  libxtst-dev libxdamage-dev
)

case "$set_up" in
  play) packages=("${play[@]}") ;;
  package) packages=("${play[@]}" "${package[@]}") ;;
  test) packages=("${play[@]}" "${package[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [play|package|test]" >&2; exit 2 ;;
esac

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
