#!/bin/bash
# What the game plays, captured through ALSA's file plugin: the splash jingle starts
# while the splash is up, and the level music plays in the level. With
# KRV_E2E_LAYOUT=installed it also shows that an installed game, started from another
# folder, finds krv.dat and its patch set in share/korvale.
source "$(dirname "$0")/e2e_lib.sh"
LEVEL_LISTEN_S=3
SPLASH_FADE_AND_HOLD_MS=6460   # jingle start to title wait: hold 4 s, two fades of 86 retraces
SILENCE_LEVEL=0.3%
MIN_RMS=0.01

start_level
sleep "$LEVEL_LISTEN_S"   # the length of the stretch of music to check, not a wait for an event
LEVEL_END_MS=$(now_ms)
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"

wav="$SCRATCH/audio.wav"
[ -s "$wav" ] || fail "nothing was captured"
length_s=$(soxi -D "$wav")
# The capture starts with the sound system, a moment after the game: times in it run
# at most that moment behind the game's own clock.
rms() { sox "$wav" -n trim "$1" "$2" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
ms_to_s() { awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }'; }

# The first sound of the capture is the jingle, between the splash fade-in and the title.
sox "$wav" "$SCRATCH/trimmed.wav" silence 1 0.02 "$SILENCE_LEVEL"
first_sound_s=$(awk -v all="$length_s" -v rest="$(soxi -D "$SCRATCH/trimmed.wav")" 'BEGIN { printf "%.3f", all - rest }')
expected_jingle_s=$(ms_to_s $(( TITLE_SHOWN_MS - GAME_START_MS - SPLASH_FADE_AND_HOLD_MS )))
awk -v a="$first_sound_s" -v e="$expected_jingle_s" 'BEGIN { exit !(a > e - 1.0 && a < e + 0.5) }' ||
    fail "first sound at $first_sound_s s, the jingle was due at about $expected_jingle_s s"
jingle_rms=$(rms "$first_sound_s" 0.5)

level_from_s=$(ms_to_s $(( LEVEL_SHOWN_MS - GAME_START_MS + 300 )))
level_for_s=$(ms_to_s $(( LEVEL_END_MS - LEVEL_SHOWN_MS - 400 )))
level_rms=$(rms "$level_from_s" "$level_for_s")

echo "capture ${length_s} s; jingle from ${first_sound_s} s (due ${expected_jingle_s} s), RMS ${jingle_rms}; level music ${level_from_s}+${level_for_s} s, RMS ${level_rms}"
awk -v r="$jingle_rms" -v m="$MIN_RMS" 'BEGIN { exit !(r > m) }' || fail "the jingle is silent"
awk -v r="$level_rms" -v m="$MIN_RMS" 'BEGIN { exit !(r > m) }' || fail "the level music is silent"
