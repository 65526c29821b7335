#!/bin/bash
# A sound output that stops taking data, or never opens, never holds up the game: ALSA
# writes into a FIFO (the way sound is fed to network audio).
#   sound_stall.sh paused_reader: the FIFO's reader stops mid-level; RIGHT still moves
#     the player at once and ESC ends the game at once, the reader still stopped.
#   sound_stall.sh no_reader: no program opens the FIFO; the game starts silent with one
#     warning, plays and ends on ESC.
source "$(dirname "$0")/e2e_lib.sh"
case=${1:?usage: sound_stall.sh paused_reader|no_reader}
# From the key down to a frame that shows it, polled by screenshots (each some tens of ms).
KEY_SEEN_MAX_MS=1000
ESC_EXIT_MAX_MS=1000
READER_PID=

stop_reader() {
    [ -n "$READER_PID" ] && { kill -CONT "$READER_PID"; kill "$READER_PID"; } 2>/dev/null
    READER_PID=
}
trap 'stop_reader; cleanup' EXIT

# A thread of the game waits in write(): the FIFO is full and the sound output stalled.
sound_blocked() { grep -qxE '(anon_)?pipe_write' /proc/"$game_pid"/task/*/wchan 2>/dev/null; }

rm -f "$KRV_AUDIO_WAV"
mkfifo "$KRV_AUDIO_WAV"
start_display
case $case in
paused_reader)
    # Opened for reading and writing, the FIFO never reads as ended, whoever closes it.
    cat <>"$KRV_AUDIO_WAV" >/dev/null &
    READER_PID=$!
    play_to_level
    game_pid=$(pgrep -P "$GAME_PID" -x korvale) || fail "no game process under $GAME_PID"
    sleep 1   # the player lands; the scene stands once it has
    kill -STOP "$READER_PID"
    wait_until 10 sound_blocked || fail "the sound output did not stall within 10 s of its reader stopping"
    time_right " while the sound stalled"
    time_escape
    sound_note="the reader stopped"
    ;;
no_reader)
    launch_game
    wait_for_title
    hold_key Return
    wait_for_level
    # Run a little: the player lands and falls into its standing animation.
    sleep 1
    time_right ""
    time_escape
    sound_note="title after $(( TITLE_SHOWN_MS - GAME_START_MS )) ms"
    expected="Korvale X: sound output: it did not open within 300 ms; the game plays without sound"
    grep -Fxq "$expected" "$SCRATCH/err" || fail "no warning: expected '$expected'"
    [ "$(grep -c '^Korvale X: ' "$SCRATCH/err")" -eq 1 ] || fail "more than the one warning"
    ;;
*) fail "unknown case $case" ;;
esac
echo "$case: $sound_note; RIGHT seen after $SEEN_MS ms, ESC ended the game after $EXIT_MS ms"
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
[ "$SEEN_MS" -le "$KEY_SEEN_MAX_MS" ] || fail "RIGHT took $SEEN_MS ms to show (at most $KEY_SEEN_MAX_MS)"
[ "$EXIT_MS" -le "$ESC_EXIT_MAX_MS" ] || fail "ESC took $EXIT_MS ms to end the game (at most $ESC_EXIT_MAX_MS)"
expect_clean_stderr
