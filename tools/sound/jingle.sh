#!/usr/bin/env bash
# Synthesises the splash jingle: a rising D major arpeggio of soft bell tones
# that rings out into a chord, about three seconds, mono 16-bit 22050 Hz.
# sox runs in its repeatable mode (-R): its dither and noise come from a fixed seed, so
# two builds give the same samples.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: jingle.sh <out.wav>" >&2; exit 2; }
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE_HZ=22050
NOTE_LENGTH_S=2.4
NOTE_STEP_S=0.16
TOTAL_LENGTH_S=3.0
PEAK_DBFS=-1

notes=(D5 F#5 A5 D6 F#6)
parts=()
for i in "${!notes[@]}"; do
  note=${notes[$i]}
  part="$work/note$i.wav"
  # A pluck for the strike, a sine an octave up for the shimmer; both die away.
  sox -R -n -r $RATE_HZ -c 1 -b 16 "$part" \
    synth $NOTE_LENGTH_S pluck "$note" synth $NOTE_LENGTH_S sine mix "$note" \
    fade q 0.005 $NOTE_LENGTH_S 2.0 \
    pad "$(awk -v i="$i" -v s=$NOTE_STEP_S 'BEGIN { print i * s }')"
  parts+=("$part")
done

sox -R -m "${parts[@]}" -r $RATE_HZ -c 1 -b 16 "$work/mix.wav"
sox -R "$work/mix.wav" -r $RATE_HZ -c 1 -b 16 "$out" \
  trim 0 $TOTAL_LENGTH_S reverb 40 50 60 fade t 0 $TOTAL_LENGTH_S 0.6 gain -n $PEAK_DBFS
