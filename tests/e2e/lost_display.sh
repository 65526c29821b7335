#!/bin/bash
# The X server going away ends the game at once with 25 and its message, never by a
# signal or a hang: during the splash, and in the level after a switch to a window.
source "$(dirname "$0")/e2e_lib.sh"

# display_gone SIGNAL: stops the X server with SIGNAL and checks how the game ended.
display_gone() {
    kill -"$1" "$XVFB_PID"
    local killed_ms
    killed_ms=$(now_ms)
    wait_for_exit 5
    [ "$GAME_RC" -eq 25 ] || fail "X server stopped by SIG$1: exit code $GAME_RC, expected 25"
    [ "$(tail -n 1 "$SCRATCH/err")" = "Korvale X lost the connection to its X display" ] ||
        fail "X server stopped by SIG$1: no message"
    expect_clean_stderr
    echo "X server stopped by SIG$1: exit 25 after $(( $(now_ms) - killed_ms )) ms"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

start_display
launch_game
# The splash is up once the game's window exists; it fades and plays its jingle then.
wait_until 10 xdotool search --name '^Korvale X$' || fail "no game window within 10 s"
sleep 0.5
display_gone TERM

start_level
switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
display_gone KILL
