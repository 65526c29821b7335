#!/bin/bash
# ESC on the title screen ends the game with 0, and no level is ever built or shown.
source "$(dirname "$0")/e2e_lib.sh"
start_display
launch_game
wait_for_title
hold_key Escape
# Until the end, the screen must never show a level frame.
end=$(( $(now_ms) + 5000 ))
while game_running; do
    [ "$(now_ms)" -lt "$end" ] || fail "the game did not end within 5 s of ESC"
    level_shown && fail "a level frame was shown after ESC on the title"
done
wait_for_exit 1
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
echo "title ESC: exit 0 after $(( $(now_ms) - TITLE_SHOWN_MS )) ms"
