#!/bin/bash
# monitors.sh LAYOUT: on an X screen of several monitors (made with xrandr --setmonitor,
# the first taking the screen's output so that RandR reports no whole-screen monitor),
# full screen shows the picture on the game's monitor alone, at the largest scale that
# fits that monitor, centred on it, black elsewhere; ALT+ENTER gives the window sized
# by 90 % of that monitor in its middle, and back; ESC then ends with 0. The monitor is
# the primary one, else the one holding the pointer, asked again at each ALT+ENTER.
#   side_left / side_right  two 1080p side by side, the left / right one primary
#   stacked                 two 1080p one above the other, the lower primary
#   beside_1440             a 1440p beside a 1080p primary
#   primary_1440            the 1440p primary beside the 1080p: 6x full screen, a 5x window
#   pointer                 two 1080p side by side, neither primary: the pointer's
#   one                     one 1080p, RandR's own monitor for the whole screen
layout=${1:?usage: monitors.sh LAYOUT}
# One 1080p monitor, as xrandr --setmonitor takes it: pixels/mm, + its place.
at1080() { echo "1920/508x1080/286+$1+$2"; }
case "$layout" in
side_left)   size=3840x1080 monitors=("*A $(at1080 0 0) screen" "B $(at1080 1920 0) none")
             full=1280x960+320+60   window=1280x960+320+60 ;;
side_right)  size=3840x1080 monitors=("A $(at1080 0 0) screen" "*B $(at1080 1920 0) none")
             full=1280x960+2240+60  window=1280x960+2240+60 ;;
stacked)     size=1920x2160 monitors=("A $(at1080 0 0) screen" "*B $(at1080 0 1080) none")
             full=1280x960+320+1140 window=1280x960+320+1140 ;;
beside_1440) size=4480x1440 monitors=("A 2560/677x1440/381+0+0 screen" "*B $(at1080 2560 0) none")
             full=1280x960+2880+60  window=1280x960+2880+60 ;;
primary_1440) size=4480x1440 monitors=("*A 2560/677x1440/381+0+0 screen" "B $(at1080 2560 0) none")
             full=1920x1440+320+0   window=1600x1200+480+120 full_k=6 ;;
pointer)     size=3840x1080 monitors=("A $(at1080 0 0) screen" "B $(at1080 1920 0) none")
             full=1280x960+320+60   window=1280x960+320+60 ;;
one)         size=1920x1080 monitors=()
             full=1280x960+320+60   window=1280x960+320+60 ;;
*) echo "monitors.sh: no layout $layout" >&2; exit 2 ;;
esac
full_k=${full_k:-4}
export KRV_SCREEN_SIZE=$size
source "$(dirname "$0")/e2e_lib.sh"
start_display
for m in "${monitors[@]}"; do
    # shellcheck disable=SC2086  # name, geometry and output are three words
    xrandr --setmonitor $m >/dev/null || fail "xrandr --setmonitor $m"
done
# The pointer starts on the left monitor, away from the middle of the screen.
[ "$layout" == pointer ] && xdotool mousemove 500 500

PICTURE_GEOMETRY=$full
play_to_level
full_screen || fail "the level did not start full screen"
picture_on_black "monitors-$layout" "$full" "$full_k" || fail "full screen on $layout"

switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
wait_until 5 window_is "$window" ||
    fail "the window is $(window_geometry), not $window"
PICTURE_GEOMETRY=$window
level_goes_on
focus_window
if [ "$layout" == pointer ]; then
    # The pointer moves to the right monitor: the next ALT+ENTER finds it there.
    xdotool mousemove 3000 500
    full=1280x960+2240+60
fi
switch_mode_until full_screen || fail "ALT+ENTER did not switch back to full screen"
PICTURE_GEOMETRY=$full
level_goes_on
picture_on_black "monitors-$layout-again" "$full" "$full_k" || fail "full screen again on $layout"
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
