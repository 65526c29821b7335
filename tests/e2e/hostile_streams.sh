#!/bin/bash
# Hostile standard streams and a FIFO named krv.dat do not stop the game: with all three
# standard descriptors closed, and with standard output a pipe whose reader has gone (run
# from a folder holding a FIFO krv.dat, passed over for the one beside the executable),
# the game reaches its title and ends with 0 on ESC.
source "$(dirname "$0")/e2e_lib.sh"
start_display

# title_then_esc MODE: one run with the streams of with_streams.py MODE.
title_then_esc() {
    launch_game python3 "$E2E_DIR/with_streams.py" "$1"
    wait_until 20 title_shown || fail "$1: no title screen within 20 s"
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "$1: exit code $GAME_RC, expected 0"
    echo "$1: title, then exit 0"
}

title_then_esc closed
mkdir "$SCRATCH/elsewhere" && mkfifo "$SCRATCH/elsewhere/krv.dat" || fail "cannot make the FIFO"
GAME_DIR="$SCRATCH/elsewhere"
GAME_EXE="$SCRATCH/korvale"
title_then_esc broken-pipe
expect_clean_stderr
