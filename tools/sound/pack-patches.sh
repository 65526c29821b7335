#!/usr/bin/env bash
# Packs the instruments the tunes play into a patches.dat for Allegro's DIGMID.
# pat2dat takes patch paths relative to its index and refuses absolute ones,
# so the index is copied into a scratch folder beside links to the patch set.
# A tune that plays an instrument missing from the index fails the build
# rather than leaving a silent part.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: pack-patches.sh <index.cfg> <freepats dir> <out.dat> <tune.mid>..." >&2; exit 2; }
index=$(realpath "$1")
freepats=$2
out=$(realpath -m "$3")
shift 3
tunes=()
for t in "$@"; do tunes+=("$(realpath "$t")"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$index" "$work/default.cfg"
ln -s "$freepats/Tone_000" "$work/Tone_000"
ln -s "$freepats/Drum_000" "$work/Drum_000"

(cd "$work" && pat2dat -o patches.dat default.cfg "${tunes[@]}") >"$work/log" 2>&1 \
  || { cat "$work/log" >&2; exit 1; }
if grep -i "can't find" "$work/log" >&2; then
  echo "$index: add the instruments above" >&2
  exit 1
fi
mv "$work/patches.dat" "$out"
