#!/usr/bin/env bash
# Builds the Debian package: configures a build folder for Debian's layout of a game
# (/usr/games, data in /usr/share/games/korvale) with Debian's build flags, builds the
# game without the tests, and packs it with cpack. Prints the path of the .deb.
# Usage: make-deb.sh <build dir> [jobs]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1
jobs=${2:-4}

# Debian's flags with all its hardening: fortified functions, stack protector, PIE,
# read-only relocations bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=None -DKRV_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DKRV_INSTALL_DATADIR=share/games/korvale >&2
cmake --build "$build" -j"$jobs" >&2
rm -f "$build"/korvale_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/korvale_*.deb
