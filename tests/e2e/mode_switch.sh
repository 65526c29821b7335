#!/bin/bash
# ALT+ENTER in the level switches from full screen to a window and back, and the
# level goes on in each mode (its frame counter keeps changing the status strip).
source "$(dirname "$0")/e2e_lib.sh"
start_level

# Allegro's full-screen mode leaves its named window unmapped; the windowed mode maps it.
windowed() { xdotool search --onlyvisible --name '^Korvale X$' >/dev/null 2>&1; }
full_screen() { ! windowed; }

strip_of() { convert "$1" -crop 320x20+0+220 +repage rgb:- | md5sum; }
strip_changes() {
    shot "$SCRATCH/now.bmp" && [ "$(strip_of "$SCRATCH/now.bmp")" != "$before" ]
}
level_goes_on() {
    wait_until 5 level_shown || fail "no level frame in the new mode: $(cat "$SCRATCH/level-check.txt")"
    before=$(strip_of "$SCRATCH/poll.bmp")
    wait_until 5 strip_changes || fail "the level stands still after the switch"
}

# The keys stay down until the mode has changed: on a loaded machine a short tap can
# fall between two frames. Holding them cannot switch twice, because the new mode
# starts with key[] cleared and ALT does not repeat.
switch_mode_until() {
    xdotool keydown alt+Return
    wait_until 5 "$1"
    local switched=$?
    xdotool keyup alt+Return
    return $switched
}

full_screen || fail "the level did not start full screen"
switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
level_goes_on
switch_mode_until full_screen || fail "ALT+ENTER did not switch back to full screen"
level_goes_on
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
