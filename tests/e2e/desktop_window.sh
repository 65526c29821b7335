#!/bin/bash
# desktop_window.sh DESKTOP CHECK: the game's window as a desktop deals with it, on a
# 1920x1080 Xvfb with no window manager (DESKTOP bare) or under openbox.
#   close_splash, close_title, close_level  the close button ends the game at once, 0
#   identity      the window's icons at every installed size, process, machine, names
#   managed       (openbox) full screen is a managed window the window manager lists and
#                 keeps full screen, with the picture as before, keys reaching it, no
#                 grab (another client grabs the keyboard); the desktop's own full-screen
#                 toggle switches as ALT+ENTER does, both ways
#   managed_two   (openbox) the same on the right one of two 1080p monitors, the primary
#   resize        a size given to the window shows the whole picture at the largest scale
#                 that fits, centred, black around it
#   x_resources   200 ALT+ENTERs leave the pixmaps and windows as after the first
#   screen_growth the X screen grows while full screen: full screen covers it again
#   first_map     the window is first mapped where it then stays
desktop=${1:?usage: desktop_window.sh DESKTOP CHECK}
check=${2:?usage: desktop_window.sh DESKTOP CHECK}
export KRV_SCREEN_SIZE=${KRV_SCREEN_SIZE:-1920x1080}
[ "$check" == screen_growth ] && export KRV_SCREEN_SIZE=2560x1440
[ "$check" == managed_two ] && export KRV_SCREEN_SIZE=3840x1080
source "$(dirname "$0")/e2e_lib.sh"
: "${KRV_DESKTOP_CLIENT:?set by CTest}"

WM_PID=
trap '[ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null; cleanup' EXIT

wm_answers() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_desktop() {
    start_display_of_check
    case "$desktop" in
    bare) ;;
    openbox)
        # Its own empty home: no configuration of the machine's user.
        mkdir -p "$SCRATCH/home"
        HOME="$SCRATCH/home" openbox >"$SCRATCH/wm.log" 2>&1 &
        WM_PID=$!
        wait_until 10 wm_answers || fail "openbox did not start within 10 s" ;;
    *) fail "no desktop $desktop" ;;
    esac
}

game_window() { xdotool search --name '^Korvale X$' 2>/dev/null | head -n 1; }
has_game_window() { [ -n "$(game_window)" ]; }
# The game itself, the child of the timeout that launch_game runs it under.
game_process() { pgrep -P "$GAME_PID" -x korvale; }

close_game() { "$KRV_DESKTOP_CLIENT" close "$(game_window)" || fail "could not send the close request"; }

# ended_by_close STAGE: the close button ends the game within a second, with 0 and no message.
ended_by_close() {
    local asked
    asked=$(now_ms)
    close_game
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "closed on the $1, the game ended with $GAME_RC"
    [ $(( $(now_ms) - asked )) -le 1000 ] || fail "closed on the $1, the game took $(( $(now_ms) - asked )) ms to end"
    grep -q 'Korvale X' "$SCRATCH/err" && fail "closed on the $1, the game wrote an error"
    return 0
}

# x_resources_of KIND: how many of KIND (pixmaps, windows) the game holds, by xrestop,
# which names each client by its window's title: "N - Korvale X ( PID: 123 ):".
x_resources_of() {
    xrestop -b -m 1 2>/dev/null | awk -v kind="$1" '
        / - .*\( PID:/ { mine = $0 ~ / - Korvale X \( PID:/; next }
        mine && $1 == kind { print $3; exit }'
}

windowed_size() { window_size_is 1280x960; }
# The window's place on the screen as WxH+X+Y, inside a window manager's frame too
# (xdotool's counts the frame's offset twice).
client_geometry() {
    xwininfo -id "$(game_window)" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }'
}
client_is() { [ "$(client_geometry)" == "$1" ]; }
level_in_window() { PICTURE_GEOMETRY=$(client_geometry) && level_shown; }
full_size() { window_size_is 1920x1080; }

# resized_to W H PICTURE DX DY: the window given W x H by another client; the picture
# is then looked for at PICTURE (WxH), DX and DY pixels into the window.
resized_to() {
    xdotool windowsize "$(game_window)" "$1" "$2"
    wait_until 5 window_size_is "$1x$2" || fail "the window is $(window_geometry) after the resize to $1x$2"
    IFS='x+' read -r _ _ x y <<<"$(window_geometry)"
    PICTURE_GEOMETRY="$3+$(( x + $4 ))+$(( y + $5 ))"
}

tap_alt_enter() { xdotool keydown alt+Return && sleep 0.03 && xdotool keyup alt+Return && sleep 0.03; }

start_display_of_check() {
    start_display
    [ "$check" == managed_two ] || return 0
    # As monitors.sh lays them out: the left takes the screen's output.
    xrandr --setmonitor A 1920/508x1080/286+0+0 screen >/dev/null &&
        xrandr --setmonitor '*B' 1920/508x1080/286+1920+0 none >/dev/null || fail "xrandr --setmonitor"
}

start_desktop
case "$check" in
close_splash)
    launch_game
    wait_until 10 has_game_window || fail "no window within 10 s"
    # Within the splash's fade-in: the title comes seconds later.
    sleep 0.5
    ended_by_close splash ;;
close_title)
    launch_game
    wait_for_title
    ended_by_close title ;;
close_level)
    play_to_level
    ended_by_close level ;;
identity)
    launch_game
    wait_until 10 has_game_window || fail "no window within 10 s"
    id=$(game_window)
    icons=$(xprop -len 1000000 -id "$id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9 \n' | awk '{ print $1 "x" $2 }' | tr '\n' ' ')
    [ "$icons" == "16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 " ] || fail "_NET_WM_ICON holds: $icons"
    xprop -id "$id" _NET_WM_PID | grep -qx "_NET_WM_PID(CARDINAL) = $(game_process)" ||
        fail "_NET_WM_PID: $(xprop -id "$id" _NET_WM_PID), the game is $(game_process)"
    xprop -id "$id" WM_CLIENT_MACHINE | grep -qx "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\"" ||
        fail "WM_CLIENT_MACHINE: $(xprop -id "$id" WM_CLIENT_MACHINE)"
    xprop -id "$id" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = "Korvale X"' ||
        fail "_NET_WM_NAME: $(xprop -id "$id" _NET_WM_NAME)"
    xprop -id "$id" WM_CLASS | grep -qx 'WM_CLASS(STRING) = "korvale", "Korvale"' ||
        fail "WM_CLASS: $(xprop -id "$id" WM_CLASS)"
    ended_by_close splash ;;
managed)
    [ "$desktop" == openbox ] || fail "managed is a check under a window manager"
    launch_game
    wait_for_title
    id=$(game_window)
    wmctrl -l | grep -q 'Korvale X$' || fail "the window manager does not list the game: $(wmctrl -l)"
    xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "not full screen: $(xprop -id "$id" _NET_WM_STATE)"
    window_is "1920x1080+0+0" || fail "the full-screen window is $(window_geometry)"
    picture_on_black managed-title "$FULL_PICTURE" "$FULL_SCALE" || fail "the title in full screen"
    out=$("$KRV_DESKTOP_CLIENT" grab-keyboard) || fail "another client cannot grab the keyboard: $out"
    hold_key Return
    wait_for_level
    switch_mode_until windowed_size || fail "ALT+ENTER did not switch to the window"
    # The window manager may still be placing its frame: the picture is looked for where
    # the window stands at each look.
    wait_until 5 level_in_window || fail "no level frame in the window at $(client_geometry)"
    level_goes_on
    wmctrl -i -r "$id" -b add,fullscreen
    wait_until 5 full_size || fail "the desktop's full-screen toggle gave $(window_geometry)"
    PICTURE_GEOMETRY=$FULL_PICTURE
    level_goes_on
    picture_on_black managed-toggled "$FULL_PICTURE" "$FULL_SCALE" || fail "the level after the desktop's toggle"
    wmctrl -i -r "$id" -b remove,fullscreen
    wait_until 5 windowed_size || fail "the desktop's toggle back gave $(window_geometry)"
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "ESC ended the game with $GAME_RC"
    out=$("$KRV_DESKTOP_CLIENT" grab-keyboard) || fail "a grab is left after ESC: $out" ;;
managed_two)
    [ "$desktop" == openbox ] || fail "managed_two is a check under a window manager"
    launch_game
    PICTURE_GEOMETRY=1280x960+2240+60
    wait_for_title
    wait_until 5 client_is 1920x1080+1920+0 || fail "the full-screen window is $(client_geometry)"
    picture_on_black managed-two "$PICTURE_GEOMETRY" 4 || fail "the title in full screen on the right monitor"
    hold_key Return
    wait_for_level
    switch_mode_until windowed_size || fail "ALT+ENTER did not switch to the window"
    wait_until 5 level_in_window || fail "no level frame in the window at $(client_geometry)"
    IFS='x+' read -r _ _ x _ <<<"$(client_geometry)"
    [ "$x" -ge 1920 ] || fail "the window left the right monitor: $(client_geometry)"
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "ESC ended the game with $GAME_RC" ;;
resize)
    write_settings "windowed = yes"
    launch_game
    wait_until 10 window_size_is 1280x960 || fail "no 1280x960 window within 10 s"
    focus_window
    PICTURE_GEOMETRY=$(window_geometry)
    wait_for_title
    # On the title 3x fits 1000x800: 960x720, 20 and 40 pixels in.
    resized_to 1000 800 960x720 20 40
    wait_for_title
    picture_on_black resized-title "$PICTURE_GEOMETRY" 3 || fail "the title in the resized window"
    hold_key Return
    wait_for_level
    # In the level 4x fits 1700x1000: 1280x960, 210 and 20 pixels in.
    resized_to 1700 1000 1280x960 210 20
    level_goes_on
    picture_on_black resized-level "$PICTURE_GEOMETRY" 4 || fail "the level in the resized window"
    focus_window
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "ESC ended the game with $GAME_RC" ;;
x_resources)
    play_to_level
    switch_mode_until windowed || fail "the first ALT+ENTER did not switch"
    focus_window
    pixmaps=$(x_resources_of pixmaps)
    windows=$(x_resources_of windows)
    [ -n "$pixmaps" ] && [ -n "$windows" ] || fail "xrestop does not show the game's resources"
    for _ in $(seq 199); do tap_alt_enter; done
    # A tap may fall between two frames: the count is compared in the same mode.
    windowed || switch_mode_until windowed || fail "ALT+ENTER did not switch back to the window"
    [ "$(x_resources_of pixmaps)" == "$pixmaps" ] || fail "pixmaps: $pixmaps after one switch, $(x_resources_of pixmaps) after 200"
    [ "$(x_resources_of windows)" == "$windows" ] || fail "windows: $windows after one switch, $(x_resources_of windows) after 200"
    close_game
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC" ;;
screen_growth)
    # Xvfb's screen can shrink below the size it started with, and grow back to it.
    xrandr --newmode m1080 0 1920 0 0 0 1080 0 0 0 && xrandr --addmode screen m1080 &&
        xrandr --output screen --mode m1080 --fb 1920x1080 || fail "could not shrink the screen"
    PICTURE_GEOMETRY=1280x960+320+60
    play_to_level
    xrandr --output screen --mode 2560x1440 --fb 2560x1440 || fail "could not grow the screen"
    # 6x fits 2560x1440: 1920x1440, 320 pixels in.
    PICTURE_GEOMETRY=1920x1440+320+0
    level_goes_on
    picture_on_black grown "$PICTURE_GEOMETRY" 6 || fail "full screen after the screen grew"
    close_game
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC" ;;
first_map)
    write_settings "windowed = yes"
    "$KRV_DESKTOP_CLIENT" first-map 'Korvale X' >"$SCRATCH/first-map" &
    watcher=$!
    sleep 0.2
    launch_game
    wait_until 10 window_size_is 1280x960 || fail "no 1280x960 window within 10 s"
    wait "$watcher" || fail "the window's first map was not seen"
    read -r first later <"$SCRATCH/first-map"
    [ "$first" == "$later" ] || fail "the window was first mapped at $first, then stood at $later"
    ended_by_close splash ;;
*) fail "no check $check" ;;
esac
exit 0
