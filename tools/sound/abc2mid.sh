#!/usr/bin/env bash
# Compiles one ABC tune to a MIDI file the game can loop cleanly.
# abc2midi ends every track a few ticks after its last note; Allegro loops a
# tune when its last track ends, so those ticks would be a gap at the loop.
# Every track is therefore made to end at the last note's end.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: abc2mid.sh <tune.abc> <out.mid>" >&2; exit 2; }
in=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

abc2midi "$in" -o "$work/raw.mid" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
# abc2midi reports bars of the wrong length and other mistakes but still succeeds.
if grep -E -i 'error|warning' "$work/log" >&2; then
  echo "$in: abc2midi reported problems" >&2
  exit 1
fi

midicsv "$work/raw.mid" "$work/raw.csv"
awk -F', ' -v OFS=', ' '
  NR == FNR { if ($3 != "End_track" && $2 + 0 > last) last = $2 + 0; next }
  $3 == "End_track" { $2 = last }
  { print }
' "$work/raw.csv" "$work/raw.csv" >"$work/fixed.csv"
csvmidi "$work/fixed.csv" "$work/fixed.mid"
mv "$work/fixed.mid" "$out"
