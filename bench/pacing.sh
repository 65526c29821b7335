#!/bin/bash
# Frame pacing and CPU use of the game's level loop, under its own Xvfb.
#   bench/pacing.sh [BUILD_DIR] [SECONDS]
# Rate and spread: the retrace waits of the main thread (clock_nanosleep on
# CLOCK_MONOTONIC with TIMER_ABSTIME) traced with `perf trace` (Debian package
# linux-perf; its kernel tracepoints cost far less than strace) for SECONDS; each interval
# runs from the end of one wait to the end of the next, so a frame whose drawing ran
# past its beat shows up too. CPU: user + system time of the whole game over SECONDS,
# with no tracer attached. Targets: 70 Hz, every interval 12-17 ms, a few % of a core.
source "$(dirname "$0")/bench_lib.sh" "${1:-}"
SECONDS_MEASURED=${2:-10}
command -v perf >/dev/null || fail "perf is missing: apt-get install linux-perf"

start_level
game_pid=$(pgrep -P "$GAME_PID" -x korvale) || fail "no game process under $GAME_PID"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
ticks_before=$(cpu_ticks)
sleep "$SECONDS_MEASURED"   # the span measured
ticks_after=$(cpu_ticks)
awk -v t=$(( ticks_after - ticks_before )) -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_MEASURED" \
    'BEGIN { printf "CPU: %.1f%% of one core over %d s of level play\n", 100 * t / hz / s, s }'

timeout -s INT "$SECONDS_MEASURED" perf trace -p "$game_pid" -e clock_nanosleep -o "$SCRATCH/trace" 2>/dev/null
# Lines look like "  15.583 (12.622 ms): korvale/983 clock_nanosleep(which_clock: 1, flags: 1, ...) = 0":
# clock 1 is CLOCK_MONOTONIC, flag 1 TIMER_ABSTIME; the wait ends at start + duration.
# A wait cut short by a signal is restarted: only completed waits (= 0) end a frame.
grep 'clock_nanosleep(which_clock: 1, flags: 1,' "$SCRATCH/trace" >"$SCRATCH/waits"
echo "retrace waits interrupted by a signal and restarted: $(grep -vc '= 0$' "$SCRATCH/waits")"
grep '= 0$' "$SCRATCH/waits" |
    awk '{ match($0, /\( *[0-9.]+ ms\)/); end = $1 + substr($0, RSTART + 1, RLENGTH - 5)
           if (last) print end - last; last = end }' | sort -n >"$SCRATCH/intervals"
[ -s "$SCRATCH/intervals" ] || fail "no retrace waits traced"
awk '{ v[NR] = $1; sum += $1 } END {
        printf "retrace: %d intervals, %.2f Hz, median %.2f ms, min %.2f ms, max %.2f ms, p1 %.2f ms, p99 %.2f ms\n",
               NR, 1000 * NR / sum, v[int((NR + 1) / 2)], v[1], v[NR], v[int(NR * 0.01) + 1], v[int(NR * 0.99)] }' \
    "$SCRATCH/intervals"
awk '$1 < 12 || $1 > 17 { n++ } END { printf "intervals outside 12-17 ms: %d\n", n }' "$SCRATCH/intervals"
hold_key Escape
wait_for_exit 5
