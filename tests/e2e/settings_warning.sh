#!/bin/bash
# A bad value in the settings file is reported on standard error in one line naming the
# file, the key and the value, and the game runs with the default: full screen, with
# the picture at the largest scale that fits.
export KRV_SCREEN_SIZE=1920x1080
source "$(dirname "$0")/e2e_lib.sh"
start_display
write_settings "scale = huge"
launch_game
wait_for_title
full_screen || fail "the game did not start full screen"
expected="Korvale X: $XDG_CONFIG_HOME/korvale/korvale.cfg: scale = \"huge\" is not auto or a whole number from 1; using the default"
grep -Fxq "$expected" "$SCRATCH/err" || fail "no warning: expected '$expected'"
[ "$(grep -c '^Korvale X: ' "$SCRATCH/err")" -eq 1 ] || fail "more than the one warning"
hold_key Escape
wait_for_exit 10
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
