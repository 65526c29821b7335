#!/bin/bash
# colour_depth.sh DEPTH: on an X screen of DEPTH bits the game shows each of the 32768
# colours as a 15-bit screen shows it (on 16 bits the nearest 5-6-5 colour), read back
# from the server as raw pixels; on 8 bits it ends with code 23 and says the depth.
export KRV_SCREEN_DEPTH=${1:?usage: colour_depth.sh DEPTH}
source "$(dirname "$0")/e2e_lib.sh"
: "${KRV_COLOUR_PROBE:?set by CTest}"
start_display
if [ "$SCREEN_DEPTH" -ge 15 ]; then
    timeout -k 2 30 "$KRV_COLOUR_PROBE" desktop >"$SCRATCH/out" 2>"$SCRATCH/err" ||
        fail "colours on a $SCREEN_DEPTH-bit screen differ from a 15-bit screen's"
    cat "$SCRATCH/out"
    exit 0
fi
launch_game
wait_for_exit 20
[ "$GAME_RC" -eq 23 ] || fail "exit code $GAME_RC on a $SCREEN_DEPTH-bit screen, expected 23"
grep -q "the desktop has $SCREEN_DEPTH-bit colour" "$SCRATCH/err" ||
    fail "the message does not name the desktop's $SCREEN_DEPTH bits"
expect_clean_stderr
