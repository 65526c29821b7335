#!/bin/bash
# One bench script on two builds in the same minutes, in alternating rounds (A B, B A, ...),
# each run's lines marked with its build and the load average at its start.
#   bench/side_by_side.sh ROUNDS BUILD_A BUILD_B SCRIPT [ARGS...]
# SCRIPT is run as `SCRIPT BUILD ARGS...`, e.g.
#   KRV_SCREEN_SIZE=1920x1080 bench/side_by_side.sh 3 build /tmp/old/build bench/key_to_screen.sh 200
set -u
[ $# -ge 4 ] || { echo "usage: $0 ROUNDS BUILD_A BUILD_B SCRIPT [ARGS...]" >&2; exit 2; }
rounds=$1 a=$2 b=$3 script=$4
shift 4
run() {
    local label=$1 build=$2
    shift 2
    local load
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    "$script" "$build" "$@" 2>&1 | sed "s|^|$label (round $round, load $load): |"
}
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
        run A "$a" "$@"; run B "$b" "$@"
    else
        run B "$b" "$@"; run A "$a" "$@"
    fi
done
