#!/bin/bash
# play_variant.sh NAME: the real game on the corpus variant NAME.dat (make_compat_corpus.py)
# must play like krv.dat: the title, ENTER, level frames that go on while the player runs,
# then ESC and exit 0. Its exit code and last message are kept for each variant in
# $KRV_BUILD_DIR/e2e-artifacts/compat/NAME.txt.
source "$(dirname "$0")/../e2e/e2e_lib.sh"
: "${KRV_COMPAT_DIR:?set by CTest}"
NAME=${1:?usage: play_variant.sh NAME}
PLAY_FRAMES_S=0.3
GAME_DATA_SOURCE="$KRV_COMPAT_DIR/$NAME.dat"
[ -s "$GAME_DATA_SOURCE" ] || fail "$GAME_DATA_SOURCE is missing: build the corpus first"

# The title comes some 8 s after the start: a screenshot every 0.1 s (not every 20 ms)
# leaves the processor to the games played side by side.
title_or_end() { sleep 0.1; game_ended || title_shown; }

start_display
launch_game
reached=start
if wait_until 20 title_or_end && game_running; then
    reached=title
    hold_key Return
    if wait_until 10 eval 'game_ended || level_shown' && game_running; then
        reached=level
        before=$(strip_of "$SCRATCH/poll.bmp")  # what strip_changes compares against
        xdotool keydown Right && sleep "$PLAY_FRAMES_S" && xdotool keyup Right
        wait_until 5 strip_changes && game_running && reached=play
    fi
    hold_key Escape
fi
wait_for_exit 5

# The game's own last message; ALSA's complaint about the capture device's controls is not one.
message=$(grep -v '^ALSA lib ' "$SCRATCH/err" | tail -n 1)
mkdir -p "$ARTIFACTS/compat"
printf '%s: reached %s, exit %s%s\n' "$NAME" "$reached" "$GAME_RC" "${message:+: $message}" |
    tee "$ARTIFACTS/compat/$NAME.txt"
[ "$reached" = title ] && keep_artifact "$SCRATCH/poll.bmp" "compat/$NAME.bmp" &&
    echo "the last shot, kept as compat/$NAME.bmp: $(cat "$SCRATCH/level-check.txt")"
expect_clean_stderr

[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC after reaching the $reached, expected 0"
[ "$reached" = play ] || fail "exit 0, but the game got only to the $reached"
