#!/bin/bash
# Two builds of the same sources, in folders of different depth and with different build
# types, must give byte-identical krv.dat and patches.dat. Only the data targets are built.
# Usage: data_reproducible.sh <source dir>
set -euo pipefail
src=$1
work=$(mktemp -d /tmp/krv-repro-XXXXXX)
trap 'rm -rf "$work"' EXIT

build_data() {
    cmake -S "$src" -B "$1" -DCMAKE_BUILD_TYPE="$2" -DKRV_BUILD_TESTS=OFF >"$work/configure.log" 2>&1 \
        || { cat "$work/configure.log" >&2; exit 1; }
    cmake --build "$1" -j4 --target krv_data >"$work/build.log" 2>&1 \
        || { cat "$work/build.log" >&2; exit 1; }
}
first="$work/a"
second="$work/a/much/deeper/build-folder"
build_data "$first" RelWithDebInfo
build_data "$second" Debug

status=0
for f in krv.dat patches.dat; do
    if cmp "$first/$f" "$second/$f"; then
        echo "$f: $(stat -c %s "$first/$f") bytes, identical"
    else
        echo "FAIL: $f differs between two builds:" >&2
        cmp -l "$first/$f" "$second/$f" | head -n 20 >&2
        status=1
    fi
done
exit $status
