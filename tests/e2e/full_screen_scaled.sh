#!/bin/bash
# On a 1920x1080 desktop full screen covers the whole screen with the picture at 4x in
# its middle (1280x960 at 320,60) and black around it; ALT+ENTER gives the 1280x960
# window and switches back, the level going on in each mode.
export KRV_SCREEN_SIZE=1920x1080
source "$(dirname "$0")/e2e_lib.sh"
[ "$FULL_PICTURE" == 1280x960+320+60 ] || fail "the full-screen picture is expected at $FULL_PICTURE"
start_level
full_screen || fail "the level did not start full screen"

picture_on_black full-screen-1080 "$FULL_PICTURE" 4 || fail "full screen does not show the 4x picture alone"

switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
wait_until 5 window_size_is 1280x960 || fail "the window is $(window_geometry), not 1280x960"
PICTURE_GEOMETRY=$(window_geometry)
level_goes_on
focus_window
switch_mode_until full_screen || fail "ALT+ENTER did not switch back to full screen"
PICTURE_GEOMETRY=$FULL_PICTURE
level_goes_on
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
