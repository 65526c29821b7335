#!/bin/bash
# CPU and wake-ups of the whole game process at full screen on a 1920x1080 X screen (4x),
# standing and running, for two builds side by side: rounds alternate A B A B ..., so
# that a change of the machine's load falls on both alike.
#   bench/background_cpu.sh BUILD_A BUILD_B [ROUNDS] [SECONDS]
# Each measurement is bench/pacing.sh's: user + system time of every thread over SECONDS
# of level play, and its context switches (wake-ups). Prints every round, then the
# median of each build and mode, with the load average at the start and the end.
# pacing.sh names the threads in the order they start: "main"; "background", the thread
# allegro_init starts (Allegro's own manager: X events and sound mixing, waking every
# millisecond; the game's: the X input thread); "timer", Allegro's timer thread (the
# MIDI player's); then "other 1", the game's sound mixer thread.
set -u
BENCH_DIR=$(cd "$(dirname "$0")" && pwd)
BUILD_A=${1:?usage: background_cpu.sh BUILD_A BUILD_B [ROUNDS] [SECONDS]}
BUILD_B=${2:?usage: background_cpu.sh BUILD_A BUILD_B [ROUNDS] [SECONDS]}
ROUNDS=${3:-3}
SECONDS_MEASURED=${4:-10}
RESULTS=$(mktemp /tmp/krv-bg-cpu-XXXXXX)
trap 'rm -f "$RESULTS"' EXIT

echo "load at start: $(cat /proc/loadavg)"
for round in $(seq "$ROUNDS"); do
    for mode in standing running; do
        running=no
        [ "$mode" == running ] && running=yes
        for build in A B; do
            dir=$BUILD_A
            [ "$build" == B ] && dir=$BUILD_B
            out=$(KRV_SCREEN_SIZE=1920x1080 KRV_BENCH_RUNNING=$running bash "$BENCH_DIR/pacing.sh" "$dir" "$SECONDS_MEASURED" 2>&1)
            cpu=$(awk '/^CPU total:/ { sub(/%/, "", $3); print $3 }' <<<"$out")
            wakeups=$(awk '/^CPU .* wake-ups/ { n += $(NF - 1) } END { printf "%.0f", n }' <<<"$out")
            threads=$(grep -c '^CPU .* wake-ups' <<<"$out")
            if [ -z "$cpu" ]; then
                echo "round $round $mode $build: no measurement" >&2
                echo "$out" | tail -n 5 >&2
                continue
            fi
            echo "round $round $mode $build: $cpu% of one core, $wakeups wake-ups/s, $threads threads; load $(cut -d' ' -f1-3 /proc/loadavg)"
            grep '^CPU .* wake-ups' <<<"$out" | sed 's/^/    /'
            echo "$mode $build $cpu $wakeups" >>"$RESULTS"
        done
    done
done
echo "load at end: $(cat /proc/loadavg)"
# median_of FIELD MODE BUILD: the median of that field over the rounds, with its range.
median_of() {
    awk -v f="$1" -v m="$2" -v b="$3" '$1 == m && $2 == b { print $f }' "$RESULTS" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR) printf "%s (%s-%s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
for mode in standing running; do
    for build in A B; do
        rounds=$(awk -v m="$mode" -v b="$build" '$1 == m && $2 == b' "$RESULTS" | wc -l)
        [ "$rounds" -gt 0 ] || continue
        echo "$mode $build: median $(median_of 3 "$mode" "$build") % of one core, median $(median_of 4 "$mode" "$build") wake-ups/s, $rounds rounds"
    done
done
