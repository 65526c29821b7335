#!/bin/bash
# desktop_check.sh DESKTOP MONITORS CHECK: the game as a player meets it under a real
# desktop (see desktop_lib.sh), on 1 or 2 monitors; keys come through the desktop's own
# input path. CHECK:
#   keys          in full screen ENTER on the title starts the level, the arrows move
#                 the player and CTRL jumps, ALT+ENTER gives a window and back, ESC ends with 0
#   picture       full screen covers the game's monitor: the picture at the largest
#                 scale that fits, in its middle, black around it
#   listed        in full screen the window manager lists the window (_NET_CLIENT_LIST)
#   grab          in full screen another client can grab the keyboard
#   close_title   the desktop's close action on the window ends the game with 0 from the title
#   close_level   ... and from the level
#   wm_full_screen  the desktop's own full-screen toggle shows the whole picture over the
#                 monitor, and toggled off gives the window back, the level going on
#   imposed_size  maximised (tiled under sway) by the desktop, the window shows the
#                 whole picture at the largest scale that fits, centred
#   icon          the window carries _NET_WM_ICON
#   first_map     the window first appears where it stays, whole on one monitor
#   esc_clean     ESC from full screen ends with 0, and leaves no grab and the same RandR state
#   frame_rate    70 frames a second in full screen under the desktop
CHECK=${3:?usage: desktop_check.sh DESKTOP MONITORS CHECK}
source "$(dirname "$0")/desktop_lib.sh" "$@"

WINDOW_MATCH='[title="^Korvale X$"]'
# The desktop's own actions on the game's window, as its close button, full-screen
# toggle and maximise do them.
desktop_close() {
    if [ "$DESKTOP" == sway ]; then swaymsg "$WINDOW_MATCH kill" >/dev/null; else wmctrl -F -c "Korvale X"; fi
}
desktop_full_screen() {
    if [ "$DESKTOP" == sway ]; then
        swaymsg "$WINDOW_MATCH fullscreen $([ "$1" == add ] && echo enable || echo disable)" >/dev/null
    else
        wmctrl -F -r "Korvale X" -b "$1,fullscreen"
    fi
}
desktop_maximise() {
    # sway tiles a window that floats no more: it imposes the tile's size.
    if [ "$DESKTOP" == sway ]; then swaymsg "$WINDOW_MATCH floating disable" >/dev/null
    else wmctrl -F -r "Korvale X" -b add,maximized_vert,maximized_horz; fi
}

start_windowed() { write_settings "windowed = yes"; }

expect_exit_0() {
    wait_for_exit "$1"
    [ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
    expect_clean_stderr
}

# The play area (above the status strip) of the shown picture.
play_area() { shot "$SCRATCH/area-now.bmp" && convert "$SCRATCH/area-now.bmp" -crop 320x220+0+0 +repage rgb:- | md5sum; }
area_changed() { [ "$(play_area)" != "$area_before" ]; }
area_still() { area_before=$(play_area) && sleep 0.2 && ! area_changed; }
# key_moves KEY MS: once the player stands still, the key held MS ms moves the player or the view.
key_moves() {
    wait_until 5 area_still || fail "the level keeps moving with no key held"
    press_keys "$2" "$1"
    wait_until 2 area_changed || fail "$1 did not move the player (the level stands still)"
}

in_full_screen_level() {
    start_desktop
    play_to_level
    full_screen || fail "the level is not full screen on $GAME_MONITOR: the window is $(game_geometry)"
}

check_keys() {
    start_desktop
    launch_game
    wait_for_title
    full_screen || fail "the title is not full screen on $GAME_MONITOR: the window is $(game_geometry)"
    hold_key Return
    wait_for_level
    # Left for less than Right, so that the player stays away from the level's start,
    # where the view stops following.
    key_moves Right 600
    key_moves Control_L 300
    key_moves Left 250
    switch_mode_until windowed || fail "ALT+ENTER did not switch to a window"
    level_goes_on
    switch_mode_until full_screen || fail "ALT+ENTER did not switch back to full screen"
    level_goes_on
    hold_key Escape
    expect_exit_0 5
}

check_picture() {
    in_full_screen_level
    whole_picture full-screen || fail "full screen on $GAME_MONITOR"
}

check_listed() {
    in_full_screen_level
    "$KRV_DESKTOP_PROBE" listed || fail "the window manager does not list the full-screen window"
}

check_grab() {
    in_full_screen_level
    "$KRV_DESKTOP_PROBE" grab keyboard || fail "another client cannot grab the keyboard in full screen"
}

check_close() {
    start_windowed
    start_desktop
    launch_game
    wait_for_title
    [ "$1" == level ] && { hold_key Return; wait_for_level; }
    desktop_close || fail "the desktop found no window to close"
    expect_exit_0 5
}

check_wm_full_screen() {
    start_windowed
    start_desktop
    play_to_level
    desktop_full_screen add || fail "the desktop found no window to make full screen"
    wait_until 5 full_screen || fail "the desktop's full screen gave $(game_geometry)"
    sleep 0.5
    whole_picture desktop-full-screen || fail "the desktop's full screen"
    level_goes_on
    desktop_full_screen remove
    wait_until 5 windowed || fail "the desktop's full screen toggled off gave $(game_geometry)"
    level_goes_on
}

check_imposed_size() {
    start_windowed
    start_desktop
    play_to_level
    local before
    before=$(game_geometry)
    desktop_maximise || fail "the desktop found no window to maximise"
    sleep 1
    echo "the window was $before; maximised it is $(game_geometry)"
    whole_picture imposed-size || fail "the window at the size the desktop gave it"
    level_goes_on
}

check_icon() {
    start_desktop
    launch_game
    wait_for_title
    "$KRV_DESKTOP_PROBE" icon || fail "no _NET_WM_ICON on the window"
}

check_first_map() {
    start_windowed
    start_desktop
    "$KRV_DESKTOP_PROBE" first-map 2000 >"$SCRATCH/first-map" &
    local watcher=$!
    launch_game
    wait "$watcher"
    local stayed=$?
    cat "$SCRATCH/first-map"
    [ "$stayed" -eq 0 ] || fail "the window moved after it was first shown"
    # Desktops that place windows themselves (sway: on its focused output) may choose
    # another monitor than the game's; the window must still be whole on one.
    local first m on=
    first=$(awk '/^first/ { print $2 }' "$SCRATCH/first-map")
    for m in $(all_monitors); do covers "$m" "$first" && on=$m; done
    [ -n "$on" ] || fail "the window is first shown across monitors, at $first"
    echo "first shown on the monitor $on (the game's: $GAME_MONITOR)"
}

randr_state() { xrandr --verbose --listmonitors 2>&1; xrandr --verbose 2>&1; }
check_esc_clean() {
    start_desktop
    randr_state >"$SCRATCH/randr-before"
    play_to_level
    hold_key Escape
    expect_exit_0 5
    "$KRV_DESKTOP_PROBE" grab keyboard || fail "the keyboard stays grabbed after the game"
    "$KRV_DESKTOP_PROBE" grab pointer || fail "the pointer stays grabbed after the game"
    randr_state >"$SCRATCH/randr-after"
    diff "$SCRATCH/randr-before" "$SCRATCH/randr-after" >&2 || fail "the RandR state differs after the game"
}

# Frames shown (reaching the X server) over a span of level play, by the pacing probe.
FRAME_RATE_SPAN_S=5
check_frame_rate() {
    gcc -O2 -shared -fPIC -o "$SCRATCH/shown.so" "$DESKTOP_DIR/../../bench/frame_shown_probe.c" -ldl ||
        fail "cannot build the frame probe"
    start_desktop
    launch_game env LD_PRELOAD="$SCRATCH/shown.so" KRV_BENCH_FRAMES_OUT="$SCRATCH/frames"
    wait_for_title
    hold_key Return
    wait_for_level
    local start_ns end_ns rate
    start_ns=$(date +%s%N)
    sleep "$FRAME_RATE_SPAN_S"
    end_ns=$(date +%s%N)
    hold_key Escape
    expect_exit_0 5
    rate=$(awk -v a="$start_ns" -v b="$end_ns" '$2 >= a && $2 <= b { n++ } END { printf "%.1f", n * 1e9 / (b - a) }' \
        "$SCRATCH/frames")
    echo "$DESKTOP, $MONITORS monitor(s): $rate frames shown a second; load $(cut -d' ' -f1-3 /proc/loadavg)"
    awk -v r="$rate" 'BEGIN { exit !(r >= 68 && r <= 72) }' || fail "$rate frames a second, not 70"
}

case "$CHECK" in
keys | picture | listed | grab | wm_full_screen | imposed_size | icon | first_map | esc_clean | frame_rate)
    "check_$CHECK" ;;
close_title) check_close title ;;
close_level) check_close level ;;
*) echo "desktop_check.sh: no check $CHECK" >&2; exit 2 ;;
esac
echo "$DESKTOP, $MONITORS monitor(s), $CHECK: passed"
