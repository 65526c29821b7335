#!/bin/bash
# ENTER on the title starts the level, whose frames show the backdrop, the player and
# the status strip; ESC in the level ends the game with 0.
source "$(dirname "$0")/e2e_lib.sh"
start_level
keep_artifact "$SCRATCH/poll.bmp" level.bmp
cat "$SCRATCH/level-check.txt"
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
