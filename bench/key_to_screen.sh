#!/bin/bash
# Key to screen in the level, under its own Xvfb: from a key reaching the X server to
# the first picture of the frame that saw it reaching the server.
#   bench/key_to_screen.sh [BUILD_DIR] [KEYS]
# bench/key_to_screen.c turns the standing player left and right KEYS times (default 200),
# each key sent through XTEST at a random moment of the game's period, and times the
# turn's arrival in the screen with the X Damage extension. Reports the median, the 99th
# percentile and the worst. KRV_SCREEN_SIZE=WxH runs it on an X screen of that size
# (full screen, the largest scale). Targets: median <= 12 ms, 99th percentile <= 20 ms.
KEYS=${2:-200}
# The game's own time limit: the keys take about a fifth of a second each.
GAME_TIMEOUT_S=$((60 + KEYS / 2))
source "$(dirname "$0")/bench_lib.sh" "${1:-}"
# Time for the player to fall onto the ground from its start and stand.
SETTLE_S=2

gcc -O2 -o "$SCRATCH/key_to_screen" "$ROOT/bench/key_to_screen.c" -lX11 -lXtst -lXdamage ||
    fail "cannot build the probe (libxtst-dev, libxdamage-dev)"
start_display
play_to_level
sleep "$SETTLE_S"
"$SCRATCH/key_to_screen" "$FULL_PICTURE" "$FULL_SCALE" "$KEYS" "$SCRATCH/latencies" ||
    fail "the probe could not time the keys"
hold_key Escape
wait_for_exit 5
sort -n "$SCRATCH/latencies" | awk '{ v[NR] = $1 } END {
    printf "key to screen: %d keys, median %.1f ms, p99 %.1f ms, worst %.1f ms\n",
           NR, v[int((NR + 1) / 2)], v[int(NR * 0.99 + 0.5)], v[NR] }'
