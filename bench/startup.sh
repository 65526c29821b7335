#!/bin/bash
# Start-up time and peak memory of the game, under its own Xvfb.
#   bench/startup.sh [BUILD_DIR] [RUNS]
# Start-up: from just before exec to the first picture that is not all black reaching the
# X server (the splash fading in), and to the first picture of any colour (the fade's
# first, black, step), noted by bench/first_frame_probe.c preloaded into the game.
# Peak memory: the maximum resident set size of a whole run (splash, title, ENTER,
# two seconds of the level, ESC) from GNU time (Debian package `time`). ENTER to the level:
# from the key press to the first level frame seen by polling screenshots (the title's fade
# and the level's set-up).
# Targets: start-up < 150 ms, peak memory < 40 MB.
source "$(dirname "$0")/bench_lib.sh" "${1:-}"
RUNS=${2:-5}
[ -x /usr/bin/time ] || fail "GNU time is missing: apt-get install time"

gcc -O2 -shared -fPIC -o "$SCRATCH/probe.so" "$ROOT/bench/first_frame_probe.c" -ldl || fail "cannot build the probe"
start_display
prepare_scratch

startups=()
firsts=()
peaks=()
for run in $(seq "$RUNS"); do
    rm -f "$SCRATCH/first-frame" "$SCRATCH/time"
    ( cd "$SCRATCH" && export KRV_BENCH_OUT="$SCRATCH/first-frame" KRV_BENCH_T0_NS=$(date +%s%N) &&
      exec timeout -k 2 "$GAME_TIMEOUT_S" /usr/bin/time -v -o "$SCRATCH/time" \
          env LD_PRELOAD="$SCRATCH/probe.so" ./korvale >"$SCRATCH/out" 2>"$SCRATCH/err" ) &
    GAME_PID=$!
    GAME_START_MS=$(now_ms)
    wait_for_title
    ENTER_MS=$(now_ms)
    hold_key Return
    wait_for_level
    sleep 2   # a stretch of level play, so that its memory counts
    hold_key Escape
    wait_for_exit 10
    [ "$GAME_RC" -eq 0 ] || fail "run $run: exit code $GAME_RC"
    read -r first shown <"$SCRATCH/first-frame" || fail "run $run: no picture that is not black"
    firsts+=("$first")
    startups+=("$shown")
    peaks+=("$(awk '/Maximum resident set size/ { printf "%.1f", $6 / 1024 }' "$SCRATCH/time")")
    echo "run $run: first picture not black ${startups[-1]} ms (first, black, ${firsts[-1]} ms), ENTER to the level $((LEVEL_SHOWN_MS - ENTER_MS)) ms, peak RSS ${peaks[-1]} MB"
done
printf '%s\n' "${startups[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "start-up, to the first picture not black: median %.1f ms, worst %.1f ms (target < 150 ms)\n", v[int((NR + 1) / 2)], v[NR] }'
printf '%s\n' "${firsts[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "to the first, black, picture: median %.1f ms, worst %.1f ms\n", v[int((NR + 1) / 2)], v[NR] }'
printf '%s\n' "${peaks[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "peak memory: worst %.1f MB (target < 40 MB)\n", v[NR] }'
