#!/bin/bash
# Pacing of the shown frames and CPU use per thread of the game's level loop, under its own Xvfb.
#   bench/pacing.sh [BUILD_DIR] [SECONDS]
# Shown frames: bench/frame_shown_probe.c, preloaded into the game, notes when each frame
# copied to the window reaches the X server (the return of the first Xlib flush after its
# last copy), so a frame that reaches the screen late shows up however well the game's
# own sleep kept its beat. Reported for SECONDS of level play: the rate and the intervals
# between shown frames, how long a finished frame waited in Xlib's buffer before the
# flush, frames that the next one replaced before any flush, and frames that a flush
# caught half copied. CPU: user + system time of each thread over the same SECONDS, with
# its wake-ups (context switches) per second. Threads are named in the order Allegro
# starts them: the game's main thread, the background thread that allegro_init starts
# (X events, the X flush, the sound mixing), the timer thread of install_timer, then any
# the sound drivers start. Targets: 70 Hz, every interval 12-17 ms, a few % of a core.
# KRV_SCREEN_SIZE=WxH runs it on an X screen of that size (full screen, the largest scale).
# KRV_BENCH_RUNNING=yes holds RIGHT and LEFT in turn, RUN_HOLD_S each, so the player runs
# to and fro across the open ground before the first wall and the level scrolls under the
# camera while it is measured; otherwise the player stands.
source "$(dirname "$0")/bench_lib.sh" "${1:-}"
SECONDS_MEASURED=${2:-10}

gcc -O2 -shared -fPIC -o "$SCRATCH/shown.so" "$ROOT/bench/frame_shown_probe.c" -ldl || fail "cannot build the probe"
start_display
launch_game env LD_PRELOAD="$SCRATCH/shown.so" KRV_BENCH_FRAMES_OUT="$SCRATCH/frames"
wait_for_title
hold_key Return
wait_for_level
game_pid=$(pgrep -P "$GAME_PID" -x korvale) || fail "no game process under $GAME_PID"

# thread_times: one line per thread, "tid ticks switches", threads in the order they started.
thread_times() {
    local task
    for task in /proc/"$game_pid"/task/*; do
        awk -v tid="${task##*/}" '{ sub(/^.*\) /, ""); ticks = $12 + $13 }
            END { printf "%s %d", tid, ticks }' "$task/stat"
        awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { printf " %d\n", n }' "$task/status"
    done | sort -n
}
thread_times >"$SCRATCH/threads-before"
start_ns=$(date +%s%N)
RUN_HOLD_S=1.6
if [ "${KRV_BENCH_RUNNING:-no}" == yes ]; then
    for _ in $(seq "$(awk -v s="$SECONDS_MEASURED" -v h="$RUN_HOLD_S" 'BEGIN { print int(s / h / 2) }')"); do
        for key in Right Left; do
            xdotool keydown "$key" && sleep "$RUN_HOLD_S" && xdotool keyup "$key"
        done
    done
else
    sleep "$SECONDS_MEASURED"   # the span measured
fi
end_ns=$(date +%s%N)
thread_times >"$SCRATCH/threads-after"
hold_key Escape
wait_for_exit 5

span_s=$(awk -v a="$start_ns" -v b="$end_ns" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
join "$SCRATCH/threads-before" "$SCRATCH/threads-after" |
    awk -v hz="$(getconf CLK_TCK)" -v s="$span_s" -v main="$game_pid" '
        BEGIN { split("background timer", names, " ") }
        { cpu = 100 * ($4 - $2) / hz / s; rate = ($5 - $3) / s; total += cpu
          name = $1 == main ? "main" : (++n in names ? names[n] : "other " n - 2)
          printf "CPU %-12s thread %-8s %5.1f%% of one core, %6.1f wake-ups/s\n", name, $1, cpu, rate }
        END { printf "CPU total: %.1f%% of one core over %.1f s of level play\n", total, s }'

[ -s "$SCRATCH/frames" ] || fail "the probe noted no shown frame"
awk -v a="$start_ns" -v b="$end_ns" '$1 >= a && $1 <= b' "$SCRATCH/frames" >"$SCRATCH/measured"
awk '$2 > 0 { if (last) print ($2 - last) / 1e6; last = $2 }' "$SCRATCH/measured" | sort -n >"$SCRATCH/intervals"
[ -s "$SCRATCH/intervals" ] || fail "no shown frames in the span measured"
awk '{ v[NR] = $1; sum += $1 } END {
        printf "shown frames: %d intervals, %.2f Hz, median %.2f ms, min %.2f ms, max %.2f ms, p1 %.2f ms, p99 %.2f ms\n",
               NR, 1000 * NR / sum, v[int((NR + 1) / 2)], v[1], v[NR], v[int(NR * 0.01) + 1], v[int(NR * 0.99)] }' \
    "$SCRATCH/intervals"
awk '$1 < 12 || $1 > 17 { n++ } END { printf "intervals outside 12-17 ms: %d\n", n }' "$SCRATCH/intervals"
awk '$2 > 0 { print ($2 - $1) / 1e6 }' "$SCRATCH/measured" | sort -n |
    awk '{ v[NR] = $1 } END { printf "last copy to shown: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                                     v[int((NR + 1) / 2)], v[int(NR * 0.99)], v[NR] }'
awk '$2 == 0 { replaced++ } $3 > 0 { torn++ }
     END { printf "frames replaced before a flush showed them: %d; frames flushed part by part: %d (of %d)\n",
                  replaced, torn, NR }' "$SCRATCH/measured"
