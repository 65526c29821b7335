#!/bin/bash
# CTRL+ALT+END, the library's emergency exit, ends nothing: on the title and in the level
# the game plays on, and ESC still ends it with 0.
source "$(dirname "$0")/e2e_lib.sh"
CHORD_HOLD_S=0.1

chord() {
    xdotool keydown Control_L keydown Alt_L keydown End && sleep "$CHORD_HOLD_S" &&
        xdotool keyup End keyup Alt_L keyup Control_L
    sleep 0.5
    game_running || fail "CTRL+ALT+END on the $1 ended the game"
}

start_display
launch_game
wait_for_title
chord title
title_shown || fail "the title is gone after CTRL+ALT+END"
hold_key Return
wait_for_level
chord level
level_goes_on
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
grep -q 'signal' "$SCRATCH/err" && fail "the library reported a signal"
expect_clean_stderr
