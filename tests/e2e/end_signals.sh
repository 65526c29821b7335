#!/bin/bash
# SIGINT (CTRL+C on the terminal), SIGTERM and SIGHUP end the game as ESC does, from
# the splash, the title and the level: at once, with 128 + the signal's number as a shell
# reports it, and without the library's own shutdown in the handler, which crashed.
source "$(dirname "$0")/e2e_lib.sh"
END_WITHIN_S=2

signal_on() {  # signal, screen
    local sig=$1 screen=$2 game
    launch_game
    case "$screen" in
        splash) wait_until 10 splash_shown || fail "no splash within 10 s" ;;
        title) wait_for_title ;;
        level) wait_for_title; hold_key Return; wait_for_level ;;
    esac
    game=$(pgrep -P "$GAME_PID" -x korvale) || fail "$sig on the $screen: no game process"
    kill -"$sig" "$game"
    wait_for_exit "$END_WITHIN_S"
    local want=$((128 + $(kill -l "$sig")))
    [ "$GAME_RC" -eq "$want" ] || fail "$sig on the $screen: exit code $GAME_RC, expected $want"
    grep -q 'Shutting down Allegro' "$SCRATCH/out" "$SCRATCH/err" && fail "$sig on the $screen: the library's handler ran"
    expect_clean_stderr
    echo "$sig on the $screen: exit $GAME_RC"
}

# The splash is fading in once the screen shows anything but black.
splash_shown() {
    shot "$SCRATCH/poll.bmp" && [ "$(convert "$SCRATCH/poll.bmp" -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ]
}

start_display
signal_on INT splash
signal_on TERM title
signal_on HUP level
signal_on INT level
