#!/bin/bash
# Another client changes the keyboard map many times in a row (a tool that types text by
# remapping a spare key), the last change moving Escape onto the spare key. Once the
# storm is over, RIGHT moves the player within a fraction of a second, the game holds no
# more memory than before, and ESC, from its new key, ends it at once.
source "$(dirname "$0")/e2e_lib.sh"
: "${KRV_KEYMAP_STORM:?set by CTest}"
STORM_CHANGES=10000
# From the key down to a frame that shows it, polled by screenshots (each some tens of ms).
KEY_SEEN_MAX_MS=1000
ESC_EXIT_MAX_S=2
# What the storm may leave allocated: the pages the X thread's allocations touched (Xlib's
# event queue at its longest). A sanitized build keeps freed memory in quarantine: there
# the growth says nothing.
RSS_GROWTH_MAX_KB=2048
sanitized=no
nm -C "$KRV_BUILD_DIR/korvale" 2>/dev/null | grep -q __asan_init && sanitized=yes

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }

start_level
game_pid=$(pgrep -P "$GAME_PID" -x korvale) || fail "no game process under $GAME_PID"
# The player falls onto the ground first; the scene stands once it has landed.
sleep 1
rss_before=$(rss_kb)
storm_start_ms=$(now_ms)
escape_keycode=$("$KRV_KEYMAP_STORM" "$STORM_CHANGES") || fail "the keymap storm could not run"
storm_ms=$(( $(now_ms) - storm_start_ms ))

time_right " of the storm"
rss_after=$(rss_kb)
time_escape
echo "$STORM_CHANGES keymap changes sent in $storm_ms ms; then RIGHT seen after $SEEN_MS ms, ESC (now keycode $escape_keycode) ended the game after $EXIT_MS ms; RSS $rss_before kB before, $rss_after kB after"
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
[ "$SEEN_MS" -le "$KEY_SEEN_MAX_MS" ] || fail "RIGHT took $SEEN_MS ms to show after the storm (at most $KEY_SEEN_MAX_MS)"
[ "$EXIT_MS" -le $(( ESC_EXIT_MAX_S * 1000 )) ] || fail "ESC took $EXIT_MS ms to end the game"
[ "$sanitized" == yes ] || [ $(( rss_after - rss_before )) -le "$RSS_GROWTH_MAX_KB" ] ||
    fail "the storm left $(( rss_after - rss_before )) kB more allocated (at most $RSS_GROWTH_MAX_KB)"
expect_clean_stderr
