#!/bin/bash
# Another X client destroying the game's windows makes its next request fail with an X
# protocol error while the connection stays up: the game ends at once with 26 and its
# message, never by a signal or a hang (Xlib's own handler would call exit(), which
# waits for a lock of Allegro's X input thread): on the title in full screen, and in
# the level after a switch to a window.
source "$(dirname "$0")/e2e_lib.sh"
: "${KRV_DESTROY_WINDOWS:?set by CTest}"

# windows_destroyed WHERE: destroys every window of the display and checks how the game ended.
windows_destroyed() {
    local destroyed destroyed_ms
    destroyed=$("$KRV_DESTROY_WINDOWS") || fail "$1: could not destroy the windows"
    [ "$destroyed" -ge 1 ] || fail "$1: no window to destroy"
    destroyed_ms=$(now_ms)
    wait_for_exit 5
    [ "$GAME_RC" -eq 26 ] || fail "$1: exit code $GAME_RC, expected 26"
    grep -qx 'Korvale X ended on an X protocol error (error [0-9]*, request [0-9]*)' <(tail -n 1 "$SCRATCH/err") ||
        fail "$1: no message"
    expect_clean_stderr
    echo "$1: $destroyed windows destroyed, exit 26 after $(( $(now_ms) - destroyed_ms )) ms: $(tail -n 1 "$SCRATCH/err")"
    kill "$XVFB_PID" && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}

start_display
launch_game
wait_for_title
full_screen || fail "the game did not start in full screen"
windows_destroyed "full screen, title"

start_level
switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
windows_destroyed "window, level"
