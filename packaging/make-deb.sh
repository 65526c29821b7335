#!/usr/bin/env bash
# Builds the Debian packages korvale and korvale-data with dpkg-buildpackage from a copy
# of the source in <out dir>/source, so that the build leaves the working tree as it was;
# prints the paths of the two packages. A clean clone builds the same way in place:
# dpkg-buildpackage -us -uc -b
# Usage: make-deb.sh <out dir> [jobs]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${2:-4}

copy="$out/source"
rm -rf "$copy" "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
mkdir -p "$copy"
# The files a clone would hold: tracked and new ones, never build folders.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z -co --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh \
        | tar -c --null -T - -f -) | tar -x -C "$copy"
else
    tar -C "$src" -c --exclude='./build*' --exclude='./obj-*' -f - . | tar -x -C "$copy"
fi
(cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b >&2)
# dpkg-buildpackage writes beside the source folder, that is into <out dir>.
ls "$out"/korvale_*.deb "$out"/korvale-data_*.deb
