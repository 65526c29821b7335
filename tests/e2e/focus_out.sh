#!/bin/bash
# Focus taken from the game by another window while RIGHT is held releases the key: the
# player stops, though the X server still has RIGHT down, and it runs again once the
# game has the focus back and RIGHT is pressed anew.
# In a window: full screen grabs the keyboard, and no other window takes the focus then.
export KRV_SCREEN_SIZE=640x480
source "$(dirname "$0")/e2e_lib.sh"
# After the focus goes: the player comes to a stop and the camera settles on it.
SETTLE_S=1


write_settings "windowed = yes" "scale = 1"
start_display
launch_game
wait_until 10 window_size_is 320x240 || fail "no 320x240 window, but $(window_geometry || echo none)"
PICTURE_GEOMETRY=$(window_geometry)
focus_window
wait_for_title
hold_key Return
wait_for_level
sleep 1   # the player lands
mark_scene
xdotool keydown Right
wait_until 10 scene_moved || { xdotool keyup Right; fail "RIGHT moved nothing"; }
# Another client's window takes the focus, as a window manager gives it on a click.
xlogo -geometry 32x32+0+0 -name krv-focus-thief &
THIEF_PID=$!
trap 'kill "$THIEF_PID" 2>/dev/null; cleanup' EXIT
thief_shown() { xdotool search --onlyvisible --name '^krv-focus-thief$' >/dev/null 2>&1; }
wait_until 10 thief_shown || { xdotool keyup Right; fail "the other window did not appear"; }
xdotool search --onlyvisible --name '^krv-focus-thief$' windowfocus --sync ||
    { xdotool keyup Right; fail "the focus could not be moved to the other window"; }
sleep "$SETTLE_S"
mark_scene
sleep 0.5
scene_moved && { xdotool keyup Right; fail "the player still runs with the focus elsewhere"; }
xdotool keyup Right
focus_window
mark_scene
xdotool keydown Right
wait_until 10 scene_moved || { xdotool keyup Right; fail "RIGHT moved nothing once the focus was back"; }
xdotool keyup Right
hold_key Escape
wait_for_exit 5
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
expect_clean_stderr
echo "RIGHT released when the focus went, taken again when it came back"
