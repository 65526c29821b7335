#!/bin/bash
# ALT+ENTER in the level switches from full screen to a window and back, and the
# level goes on in each mode (its frame counter keeps changing the status strip).
source "$(dirname "$0")/e2e_lib.sh"
start_level

full_screen || fail "the level did not start full screen"
switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
# The new window is moved onto its monitor after it is mapped; without a window manager
# it has the keys only while under the pointer, unless given the focus as one would.
focus_window
level_goes_on
switch_mode_until full_screen || fail "ALT+ENTER did not switch back to full screen"
level_goes_on
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
