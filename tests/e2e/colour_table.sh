#!/bin/bash
# Every one of the 32768 colours that the present step writes to a 32-bit screen is the
# colour that X shows for it on a 15-bit screen, as the game drew before it scaled.
source "$(dirname "$0")/e2e_lib.sh"
: "${KRV_COLOUR_PROBE:?set by CTest}"
start_display
timeout -k 2 30 "$KRV_COLOUR_PROBE" show >"$SCRATCH/out" 2>"$SCRATCH/err" &
GAME_PID=$!
PICTURE_GEOMETRY=256x128+0+0
probe_shown() {
    raw_shot "$SCRATCH/colours.bmp" "$PICTURE_GEOMETRY" &&
        [ "$(pixel_of "$SCRATCH/colours.bmp" 255 127)" == "srgb(255,255,255)" ]
}
wait_until 10 probe_shown || fail "no colour window"
"$KRV_COLOUR_PROBE" check "$SCRATCH/colours.bmp" || fail "colours differ from a 15-bit screen's"
# Allegro's signal handler may not let the probe end on SIGTERM.
pkill -KILL -P "$GAME_PID" 2>/dev/null
wait "$GAME_PID" 2>/dev/null
GAME_PID=
