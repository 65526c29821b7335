#!/bin/bash
# What the game plays, captured through ALSA's file plugin: the splash jingle starts
# while the splash is up, and the level music plays in the level. With
# KRV_E2E_LAYOUT=installed it also shows that an installed game, started from another
# folder, finds krv.dat and its patch set in its installed data folder.
source "$(dirname "$0")/e2e_lib.sh"
LEVEL_LISTEN_S=3
SILENCE_LEVEL=0.3%
MIN_RMS=0.01
# From play_sample to the first of its samples in the file: Allegro's and ALSA's buffers
# and the onset that sox's silence effect needs.
SOUND_LATENCY_MAX_S=0.5

# The capture's own clock is the audio it holds: Allegro writes a fragment each time its
# background thread wakes, so on a loaded machine it falls behind the wall clock. Events
# seen on the screen are placed in it by the capture's size at that moment.
capture_bytes() { stat -c %s "$KRV_AUDIO_WAV" 2>/dev/null || echo 0; }

# The splash is whole only between the end of its fade-in, where the jingle starts, and
# the first step of its fade-out. It became whole after the poll before the one that saw
# it whole began (SPLASH_FROM_BYTES), and before that one ended (SPLASH_WHOLE_BYTES).
splash_whole() {
    shot "$SCRATCH/poll.bmp" && "$KRV_SHOT_CHECK" splash "$GAME_DATA" "$SCRATCH/poll.bmp" 2>/dev/null
}
poll_for_splash() { SPLASH_FROM_BYTES=$POLL_BYTES; POLL_BYTES=$(capture_bytes); splash_whole; }
splash_gone() { ! splash_whole; }

start_display
launch_game
POLL_BYTES=0
wait_until 20 poll_for_splash || fail "no whole splash picture within 20 s"
SPLASH_WHOLE_BYTES=$(capture_bytes)
wait_until 10 splash_gone || fail "the splash stayed whole for 10 s"
wait_for_title
hold_key Return
wait_for_level
LEVEL_SHOWN_BYTES=$(capture_bytes)
sleep "$LEVEL_LISTEN_S"   # the length of the stretch of music to check, not a wait for an event
LEVEL_END_BYTES=$(capture_bytes)
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"

wav="$SCRATCH/audio.wav"
[ -s "$wav" ] || fail "nothing was captured"
length_s=$(soxi -D "$wav")
rms() { sox "$wav" -n trim "$1" "$2" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'; }
# bytes_to_s BYTES [PLUS_S]: that place in the capture (16-bit samples after a 44-byte header), in seconds.
bytes_to_s() {
    awk -v b="$1" -v plus="${2:-0}" -v rate="$(soxi -r "$wav")" -v ch="$(soxi -c "$wav")" \
        'BEGIN { s = (b - 44) / (rate * ch * 2); printf "%.3f", (s > 0 ? s : 0) + plus }'
}

# The first sound of the capture is the jingle, as the splash becomes whole.
sox "$wav" "$SCRATCH/trimmed.wav" silence 1 0.02 "$SILENCE_LEVEL"
first_sound_s=$(awk -v all="$length_s" -v rest="$(soxi -D "$SCRATCH/trimmed.wav")" 'BEGIN { printf "%.3f", all - rest }')
due_from_s=$(bytes_to_s "$SPLASH_FROM_BYTES")
due_by_s=$(bytes_to_s "$SPLASH_WHOLE_BYTES" "$SOUND_LATENCY_MAX_S")
awk -v a="$first_sound_s" -v from="$due_from_s" -v by="$due_by_s" 'BEGIN { exit !(a >= from && a < by) }' ||
    fail "first sound at $first_sound_s s of the capture, the jingle was due from $due_from_s s to $due_by_s s"
jingle_rms=$(rms "$first_sound_s" 0.5)

level_from_s=$(bytes_to_s "$LEVEL_SHOWN_BYTES" 0.3)
level_for_s=$(awk -v from="$level_from_s" -v to="$(bytes_to_s "$LEVEL_END_BYTES")" 'BEGIN { printf "%.3f", to - from }')
awk -v f="$level_for_s" 'BEGIN { exit !(f > 1) }' || fail "only ${level_for_s} s of the level music were captured"
level_rms=$(rms "$level_from_s" "$level_for_s")

echo "capture ${length_s} s of $(( $(now_ms) - GAME_START_MS )) ms; jingle from ${first_sound_s} s (due ${due_from_s}-${due_by_s} s), RMS ${jingle_rms}; level music ${level_from_s}+${level_for_s} s, RMS ${level_rms}"
awk -v r="$jingle_rms" -v m="$MIN_RMS" 'BEGIN { exit !(r > m) }' || fail "the jingle is silent"
awk -v r="$level_rms" -v m="$MIN_RMS" 'BEGIN { exit !(r > m) }' || fail "the level music is silent"
