#!/bin/bash
# Full screen where no window manager keeps windows full screen, on two 1920x1080
# monitors of a rootless Xwayland (under weston, itself in windows of an Xvfb), whose
# video mode names the first monitor alone: the game's own full-screen window covers the
# whole X screen from its corner and its drawing window sits at that corner, not centred
# by the video mode's size (960 pixels to the left, half of the picture off the screen).
# The close button then ends the game with 0.
export KRV_SCREEN_SIZE=3840x1080
source "$(dirname "$0")/e2e_lib.sh"
: "${KRV_DESKTOP_CLIENT:?set by CTest}"
for tool in weston Xwayland; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

COMPOSITOR_PID=
XWAYLAND_PID=
trap 'for p in $XWAYLAND_PID $COMPOSITOR_PID; do kill "$p" 2>/dev/null; done; cleanup' EXIT

start_display
export XDG_RUNTIME_DIR="$SCRATCH/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --output-count=2 --width=1920 --height=1080 --socket=krv-wayland \
    --no-config --use-pixman >"$SCRATCH/weston.log" 2>&1 &
COMPOSITOR_PID=$!
compositor_up() { [ -S "$XDG_RUNTIME_DIR/krv-wayland" ]; }
wait_until 10 compositor_up || fail "weston did not start within 10 s: $(tail -n 3 "$SCRATCH/weston.log")"

: >"$SCRATCH/xwayland-display"
WAYLAND_DISPLAY=krv-wayland Xwayland -rootless -displayfd 3 -nolisten tcp -noreset \
    3>"$SCRATCH/xwayland-display" >"$SCRATCH/xwayland.log" 2>&1 &
XWAYLAND_PID=$!
xwayland_up() { [ -s "$SCRATCH/xwayland-display" ]; }
wait_until 10 xwayland_up || fail "Xwayland did not start within 10 s: $(tail -n 3 "$SCRATCH/xwayland.log")"
export DISPLAY=":$(head -n 1 "$SCRATCH/xwayland-display")"
[ "$(xrandr --listmonitors | head -n 1)" == "Monitors: 2" ] || fail "Xwayland has not two monitors: $(xrandr --listmonitors)"

launch_game
# The library's full-screen window: unnamed, over the whole screen, holding the drawing window.
full_screen_window() { xwininfo -root -children | awk '/has no name/ && / 3840x1080\+0\+0 / { print $1; exit }'; }
drawing_window() {
    local fs
    fs=$(full_screen_window)
    [ -n "$fs" ] && xwininfo -id "$fs" -children | awk '/ child(ren)?:$/ { getline; print $1 }'
}
has_drawing_window() { [ -n "$(drawing_window)" ]; }
wait_until 10 has_drawing_window || fail "no full-screen window within 10 s: $(xwininfo -root -children)"
place=$(xwininfo -id "$(drawing_window)" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }')
[ "$place" == "3840x1080+0+0" ] || fail "the drawing window stands at $place, not 3840x1080+0+0"

"$KRV_DESKTOP_CLIENT" close "$(xdotool search --name '^Korvale X$' | head -n 1)" || fail "could not send the close request"
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "closed, the game ended with $GAME_RC"
exit 0
