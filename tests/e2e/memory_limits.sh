#!/bin/bash
# Too little memory anywhere at start-up (the library, the check, the load, the pictures,
# the fades, the level) ends the game with 24 and its message, never by a signal or a
# hang: the real game under address-space limits (prlimit --as, as ulimit -v) from what
# the dynamic loader needs upwards in steps of LIMIT_STEP_KB (1024 unless set), each run
# driven through the title into the level and out with ESC, until two limits in a row
# let it play to its end.
# A sanitized build cannot run under such a limit (its shadow memory alone takes
# terabytes of address space): there the test is skipped.
source "$(dirname "$0")/e2e_lib.sh"
if nm -C "$KRV_BUILD_DIR/korvale" 2>/dev/null | grep -q __asan_init; then
    echo "skipped: the build is sanitized"
    exit 77
fi
FIRST_LIMIT_KB=$(( 16 * 1024 ))  # below this the dynamic loader cannot map the game's libraries (exit 127)
LAST_LIMIT_KB=$(( 160 * 1024 ))
LIMIT_STEP_KB=${LIMIT_STEP_KB:-1024}
GAME_TIMEOUT_S=30

ended_or() { game_ended || "$1"; }

# ended_out_of_memory LIMIT_KB: false while the game runs; once it has ended, checks that
# it ended with 24 and its message, notes the message and starts the count of full runs again.
ended_out_of_memory() {
    game_ended || return 1
    wait_for_exit 5
    [ "$GAME_RC" -eq 24 ] || fail "limit $1 KB: exit code $GAME_RC, expected 24 or 0"
    grep -qx 'Korvale X ran out of memory .*' <(tail -n 1 "$SCRATCH/err") || fail "limit $1 KB: no message"
    ends["$(tail -n 1 "$SCRATCH/err")"]+=" $1"
    full_runs=0
}

start_display
full_runs=0
declare -A ends
for (( limit = FIRST_LIMIT_KB; limit <= LAST_LIMIT_KB && full_runs < 2; limit += LIMIT_STEP_KB )); do
    launch_game prlimit --as=$(( limit * 1024 ))
    wait_until 20 ended_or title_shown || fail "limit $limit KB: neither an end nor the title within 20 s"
    ended_out_of_memory "$limit" && continue
    hold_key Return
    wait_until 10 ended_or level_shown || fail "limit $limit KB: neither an end nor the level within 10 s"
    ended_out_of_memory "$limit" && continue
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "limit $limit KB: exit code $GAME_RC after ESC in the level"
    ends["played, exit 0"]+=" $limit"
    full_runs=$(( full_runs + 1 ))
done
[ "$full_runs" -eq 2 ] || fail "the game did not play to its end under $LAST_LIMIT_KB KB"
for end in "${!ends[@]}"; do
    echo "$end: $(wc -w <<<"${ends[$end]}") limits, lowest $(cut -d' ' -f2 <<<"${ends[$end]}") KB, highest $(awk '{ print $NF }' <<<"${ends[$end]}") KB"
done
