#!/bin/bash
# Start-up time and peak memory (bench/startup.sh, one run each) on the worst files the
# start-up check accepts, each the built krv.dat with one addition (bench/worst_datafile.py).
#   bench/worst_startup.sh [BUILD_DIR]
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
work=$(mktemp -d /tmp/krv-worst-XXXXXX)
trap 'rm -rf "$work"' EXIT
for kind in obstacles picture raw raw-packed fonts properties nested frames; do
    if [ "$kind" = raw-packed ]; then
        cp "$work/raw.dat" "$work/$kind.dat"
        dat -c2 -n0 "$work/$kind.dat" >/dev/null  # the whole file packed, in the same order
    else
        python3 "$ROOT/bench/worst_datafile.py" "$BUILD/krv.dat" "$work/$kind.dat" "$kind"
    fi
    echo "== $kind ($(du -m "$work/$kind.dat" | cut -f1) MB)"
    GAME_DATA_SOURCE="$work/$kind.dat" "$ROOT/bench/startup.sh" "$BUILD" 1 | grep -v '^start-up\|^peak'
done
