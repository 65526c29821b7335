# Shared by the desktop checks: the game under a real window manager or Wayland
# compositor, started headless by name with one or two 1920x1080 monitors, keys sent
# through that desktop's own input path, the game's window captured and the window
# manager's state read as another client sees them.
#   source desktop_lib.sh DESKTOP MONITORS [ARG...]   (the script's own arguments: it runs again in its namespaces)
# DESKTOP: openbox, xfwm4, mutter-x11 (window managers on an Xvfb), mutter-wayland,
# kwin-wayland, sway (Xwayland under a headless compositor).
# Each check runs in namespaces of its own (PID, mount with its own /tmp, network), so
# the X and Wayland display numbers a compositor picks for itself never meet another
# test's, and nothing it started outlives it. A desktop that cannot start here ends the
# check with 77 (CTest's skip) and the reason.
set -u
DESKTOP=${1:?usage: source desktop_lib.sh DESKTOP MONITORS}
MONITORS=${2:?usage: source desktop_lib.sh DESKTOP MONITORS}
SKIP=77
DESKTOP_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
    echo "SKIP: $*" >&2
    exit "$SKIP"
}

if [ -z "${KRV_DESKTOP_NAMESPACED:-}" ]; then
    [ "$(id -u)" -eq 0 ] || skip "the desktop checks need root for their namespaces"
    unshare --pid --fork --kill-child --mount --net --propagation private true 2>/dev/null ||
        skip "cannot make PID, mount and network namespaces here"
    : "${KRV_BUILD_DIR:?set by CTest}"
    KRV_DESKTOP_NAMESPACED=1 exec unshare --pid --fork --kill-child --mount-proc --mount --net --propagation private \
        bash "$0" "$@"
fi
# This shell is the namespace's first process: when it ends, everything started here ends.
# A source or build folder under /tmp is carried over into the new /tmp: the old /tmp is
# bound to a mount point outside it first (an empty folder, never written into).
OLD_TMP=/var/tmp/krv-desktop-old-tmp
keep_under_tmp=()
for dir in "$(cd "$DESKTOP_DIR/../.." && pwd)" "$(cd "$KRV_BUILD_DIR" && pwd)"; do
    case "$dir/" in /tmp/*) keep_under_tmp+=("$dir") ;; esac
done
if [ ${#keep_under_tmp[@]} -gt 0 ]; then
    mkdir -p "$OLD_TMP" && mount --bind /tmp "$OLD_TMP" || skip "cannot keep the folders under /tmp"
fi
mount -t tmpfs -o mode=1777 tmpfs /tmp || skip "cannot mount a /tmp of its own"
for dir in "${keep_under_tmp[@]}"; do
    mountpoint -q "$dir" 2>/dev/null && continue
    mkdir -p "$dir" && mount --bind "$OLD_TMP/${dir#/tmp/}" "$dir" || skip "cannot bring $dir into the new /tmp"
done
mkdir -m 1777 /tmp/.X11-unix
# X servers keep their compiled keymap there under their display number, which is the
# same in every namespace.
[ -d /var/lib/xkb ] && mount -t tmpfs tmpfs /var/lib/xkb

# shellcheck source=../e2e/e2e_lib.sh
source "$DESKTOP_DIR/../e2e/e2e_lib.sh"
# The desktop's own processes go before the scratch folder does.
end_desktop() {
    kill -KILL -1 2>/dev/null
    cleanup
}
trap end_desktop EXIT
: "${KRV_DESKTOP_PROBE:?set by CTest}" "${KRV_WAYLAND_KEYS:?set by CTest}"
MONITOR_W=1920
MONITOR_H=1080
DESKTOP_START_S=30
DESKTOP_LOG="$SCRATCH/desktop.log"
# sway's user goes through it to its runtime folder.
chmod 711 "$SCRATCH"
export XDG_RUNTIME_DIR="$SCRATCH/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME="$SCRATCH/home"
mkdir -p "$HOME"

desktop_failed() {
    echo "--- $DESKTOP's log:" >&2
    tail -n 40 "$DESKTOP_LOG" >&2
    skip "$DESKTOP did not start: $*"
}

start_session_bus() {
    dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --nofork --nopidfile >>"$DESKTOP_LOG" 2>&1 &
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    wait_until 10 test -S "$XDG_RUNTIME_DIR/bus" || desktop_failed "no session bus"
}

# The window manager's EWMH check window is up: it manages the screen.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The first X display served in this namespace, once it accepts clients.
xwayland_display() {
    local socket
    socket=$(find /tmp/.X11-unix -name 'X*' -type s 2>/dev/null | sort -V | head -n 1)
    [ -n "$socket" ] || return 1
    export DISPLAY=":${socket##*/X}"
    xdpyinfo >/dev/null 2>&1
}

# Two monitors on an Xvfb, side by side: the screen's own output as the left one, primary.
xvfb_monitors() {
    SCREEN_SIZE="$(( MONITOR_W * MONITORS ))x$MONITOR_H"
    start_display
    if [ "$MONITORS" -eq 2 ]; then
        xrandr --setmonitor '*A' 1920/508x1080/286+0+0 screen >/dev/null &&
            xrandr --setmonitor B 1920/508x1080/286+1920+0 none >/dev/null || fail "xrandr --setmonitor"
    fi
}

start_x11_wm() {
    xvfb_monitors
    "$@" >>"$DESKTOP_LOG" 2>&1 &
    wait_until "$DESKTOP_START_S" wm_running || desktop_failed "no window manager on the X screen"
}

start_mutter_wayland() {
    local outputs=() i
    for i in $(seq "$MONITORS"); do outputs+=(--virtual-monitor "${MONITOR_W}x${MONITOR_H}"); done
    mutter --headless --wayland --wayland-display krv-wayland --sm-disable "${outputs[@]}" >>"$DESKTOP_LOG" 2>&1 &
    export WAYLAND_DISPLAY=krv-wayland
    # mutter keeps its Xwayland's authority in the runtime folder.
    mutter_x_ready() {
        XAUTHORITY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
        export XAUTHORITY
        [ -n "$XAUTHORITY" ] && xwayland_display && wm_running
    }
    wait_until "$DESKTOP_START_S" mutter_x_ready || desktop_failed "no Xwayland display"
    start_keyboard /usr/bin/python3 "$DESKTOP_DIR/mutter_keys.py"
}

# start_keyboard COMMAND...: one keyboard of the compositor for the whole check, its
# requests on fd 5 and its answers on fd 6 (see wayland_keys.cpp).
start_keyboard() {
    mkfifo "$SCRATCH/key-requests" "$SCRATCH/key-answers"
    "$@" <"$SCRATCH/key-requests" >"$SCRATCH/key-answers" 2>>"$DESKTOP_LOG" &
    exec 5>"$SCRATCH/key-requests" 6<"$SCRATCH/key-answers"
    local answer
    read -r -t "$DESKTOP_START_S" answer <&6 && [ "$answer" == ready ] || desktop_failed "no keyboard of its own for the tests"
}

start_kwin_wayland() {
    # The packaged binary carries file capabilities, which some sandboxes refuse to run.
    cp /usr/bin/kwin_wayland "$SCRATCH/kwin_wayland"
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$SCRATCH/kwin_wayland" --virtual --xwayland --socket krv-wayland \
        --width "$MONITOR_W" --height "$MONITOR_H" --output-count "$MONITORS" --no-lockscreen >>"$DESKTOP_LOG" 2>&1 &
    export WAYLAND_DISPLAY=krv-wayland
    kwin_x_ready() { xwayland_display && wm_running; }
    wait_until "$DESKTOP_START_S" kwin_x_ready || desktop_failed "no Xwayland display"
    start_keyboard "$KRV_WAYLAND_KEYS"
}

# sway refuses root: it runs as nobody, and lets root's clients onto its Xwayland.
SWAY_USER=65534
start_sway() {
    local config="$SCRATCH/sway.cfg" i
    chown "$SWAY_USER:$SWAY_USER" "$XDG_RUNTIME_DIR"
    {
        echo "xwayland force"
        for i in $(seq "$MONITORS"); do
            echo "output HEADLESS-$i mode ${MONITOR_W}x${MONITOR_H} position $(( (i - 1) * MONITOR_W )) 0"
        done
        echo "exec sh -c 'xhost +si:localuser:root && echo \$DISPLAY >$XDG_RUNTIME_DIR/sway-x'"
    } >"$config"
    chmod 644 "$config"
    env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS="$MONITORS" \
        setpriv --reuid="$SWAY_USER" --regid="$SWAY_USER" --clear-groups sway -c "$config" >>"$DESKTOP_LOG" 2>&1 &
    sway_ready() {
        [ -s "$XDG_RUNTIME_DIR/sway-x" ] || return 1
        SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' | head -n 1)
        WAYLAND_DISPLAY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' -type s | head -n 1)
        export SWAYSOCK WAYLAND_DISPLAY="${WAYLAND_DISPLAY##*/}" DISPLAY
        DISPLAY=$(cat "$XDG_RUNTIME_DIR/sway-x")
        xdpyinfo >/dev/null 2>&1
    }
    wait_until "$DESKTOP_START_S" sway_ready || desktop_failed "no Xwayland display"
    # Headless, sway's pointer starts in the middle of all its outputs, on the seam of two:
    # it rests on the first, the output sway has focused, as a player's would.
    xdotool mousemove $(( MONITOR_W / 2 )) $(( MONITOR_H / 2 ))
    start_keyboard "$KRV_WAYLAND_KEYS"
}

# need PROGRAM...: skips the check when one is not installed.
need() {
    local p
    for p in "$@"; do command -v "$p" >/dev/null || skip "$p is not installed"; done
}

start_desktop() {
    case "$DESKTOP" in
    openbox | xfwm4) need "$DESKTOP" wmctrl ;;
    mutter-x11) need mutter wmctrl ;;
    mutter-wayland) need mutter Xwayland wmctrl ;;
    kwin-wayland) need kwin_wayland Xwayland wmctrl ;;
    sway) need sway swaymsg Xwayland xhost ;;
    esac
    need dbus-daemon
    start_session_bus
    case "$DESKTOP" in
    openbox) start_x11_wm openbox --sm-disable ;;
    xfwm4) start_x11_wm xfwm4 --compositor=off --sm-client-disable ;;
    mutter-x11) start_x11_wm mutter --x11 --replace --sm-disable ;;
    mutter-wayland) start_mutter_wayland ;;
    kwin-wayland) start_kwin_wayland ;;
    sway) start_sway ;;
    *) echo "desktop_lib.sh: no desktop $DESKTOP" >&2; exit 2 ;;
    esac
    GAME_MONITOR=$("$KRV_DESKTOP_PROBE" monitor) || fail "$DESKTOP shows no monitor"
    local count
    count=$(xrandr --listmonitors | awk 'NR == 1 { print $2 }')
    [ "$count" -eq "$MONITORS" ] || fail "$DESKTOP shows $count monitors, not $MONITORS"
    echo "$DESKTOP on $MONITORS monitor(s), DISPLAY=$DISPLAY, the game's monitor $GAME_MONITOR"
}

# Keys by their X names; evdev codes for the compositors that take those.
evdev_code() {
    case "$1" in
    Escape) echo 1 ;; Return) echo 28 ;; Control_L) echo 29 ;; Alt_L) echo 56 ;; Up) echo 103 ;;
    Left) echo 105 ;; Right) echo 106 ;; Down) echo 108 ;;
    *) echo "desktop_lib.sh: no code for key $1" >&2; return 1 ;;
    esac
}

# press_keys MS KEY...: the keys pressed in order as the desktop's keyboard sends them,
# held MS ms, released in reverse order.
press_keys() {
    local ms=$1 k codes=() reversed=()
    shift
    for k in "$@"; do codes+=("$(evdev_code "$k")") || return 1; reversed=("$k" "${reversed[@]}"); done
    case "$DESKTOP" in
    mutter-wayland | kwin-wayland | sway)
        local answer
        echo "$ms ${codes[*]}" >&5 && read -r -t 10 answer <&6 && [ "$answer" == done ] ;;
    # On X11 the keyboard's events enter the X server as XTEST's do.
    *) xdotool keydown "$@" && sleep "$(awk -v ms="$ms" 'BEGIN { print ms / 1000 }')" && xdotool keyup "${reversed[@]}" ;;
    esac
}

KEY_HOLD_MS=60
hold_key() { press_keys "$KEY_HOLD_MS" "$1"; }

# The game's window as "ID WxH+X+Y"; fails when it shows none.
game_window() { "$KRV_DESKTOP_PROBE" window; }
game_geometry() { game_window | cut -d' ' -f2; }

# rect WxH+X+Y: "W H X Y" (X and Y may be negative).
rect() { sed -E 's/^([0-9]+)x([0-9]+)([+-][0-9]+)([+-][0-9]+)$/\1 \2 \3 \4/' <<<"$1"; }

# covers OUTER INNER: the rectangle OUTER (WxH+X+Y) holds INNER.
covers() {
    local ow oh ox oy iw ih ix iy
    read -r ow oh ox oy < <(rect "$1")
    read -r iw ih ix iy < <(rect "$2")
    [ "$ix" -ge "$ox" ] && [ "$iy" -ge "$oy" ] && [ $(( ix + iw )) -le $(( ox + ow )) ] && [ $(( iy + ih )) -le $(( oy + oh )) ]
}

# The monitors as RandR lists them, WxH+X+Y one a line.
all_monitors() { xrandr --listmonitors | awk 'NR > 1 { g = $3; gsub(/\/[0-9]+/, "", g); print g }'; }

# The monitor the game's full screen covers: the game's own, or, under a desktop that
# places full-screen windows itself (no _NET_WM_FULLSCREEN_MONITORS), the one it chose.
full_screen_monitor() {
    local g m
    g=$(game_geometry) || return 1
    covers "$g" "$GAME_MONITOR" && { echo "$GAME_MONITOR"; return 0; }
    xprop -root _NET_SUPPORTED | grep -q _NET_WM_FULLSCREEN_MONITORS && return 1
    for m in $(all_monitors); do covers "$g" "$m" && { echo "$m"; return 0; }; done
    return 1
}

# Full screen: the game's window covers its monitor; a window: one named "Korvale X" that does not.
full_screen() { full_screen_monitor >/dev/null; }
windowed() {
    local id
    id=$(xdotool search --onlyvisible --name '^Korvale X$' 2>/dev/null | head -n 1)
    [ -n "$id" ] && ! full_screen
}

# centred_picture AREA: where the picture is shown in AREA (WxH+X+Y): the largest whole
# multiple of 320x240 that fits, in its middle.
centred_picture() {
    local w h x y k
    read -r w h x y < <(rect "$1")
    k=$(( w / 320 < h / 240 ? w / 320 : h / 240 ))
    [ "$k" -ge 1 ] || return 1
    echo "$(( 320 * k ))x$(( 240 * k ))+$(( x + (w - 320 * k) / 2 ))+$(( y + (h - 240 * k) / 2 ))"
}

# The part of the screen that shows the game: its window, within its monitor.
shown_area() {
    full_screen_monitor || game_geometry
}

# window_shot FILE: the game's window as it is, whatever lies over it on the screen
# (a Wayland compositor offers no picture of its own), with its place on the screen in
# SHOT_AT (WxH+X+Y).
window_shot() {
    local id
    read -r id SHOT_AT < <(game_window) || return 1
    xwd -id "$id" -silent 2>/dev/null | convert xwd:- "bmp3:$1" 2>/dev/null
}

# area_shot FILE AREA: the part AREA (root coordinates) of the game's window.
area_shot() {
    local w h x y ww wh wx wy
    window_shot "$SCRATCH/window.bmp" || return 1
    read -r w h x y < <(rect "$2")
    read -r ww wh wx wy < <(rect "$SHOT_AT")
    covers "$SHOT_AT" "$2" || return 1
    convert "$SCRATCH/window.bmp" -crop "${w}x${h}+$(( x - wx ))+$(( y - wy ))" +repage "bmp3:$1" 2>/dev/null
}

# shot FILE: the picture as the game's window shows it, brought back to 320x240.
shot() {
    local picture
    picture=$(centred_picture "$(shown_area)") || return 1
    area_shot "$SCRATCH/picture-raw.bmp" "$picture" &&
        convert "$SCRATCH/picture-raw.bmp" -sample '320x240!' "bmp3:$1" 2>/dev/null
}

# whole_picture NAME: the game's window shows the picture in the middle of what it
# covers of its monitor, at the largest scale that fits, black around it; kept as NAME.bmp.
whole_picture() {
    local area picture w h x y ax ay outside
    area=$(shown_area) || { echo "no game window" >&2; return 1; }
    picture=$(centred_picture "$area") || { echo "no room for the picture in $area" >&2; return 1; }
    area_shot "$SCRATCH/area.bmp" "$area" || { echo "the window does not cover $area" >&2; return 1; }
    keep_artifact "$SCRATCH/area.bmp" "$NAME_PREFIX-$1.bmp"
    read -r w h x y < <(rect "$picture")
    read -r _ _ ax ay < <(rect "$area")
    outside=$(convert "$SCRATCH/area.bmp" -fill black \
        -draw "rectangle $(( x - ax )),$(( y - ay )) $(( x - ax + w - 1 )),$(( y - ay + h - 1 ))" -format '%[max]' info:)
    [ "$outside" == 0 ] || { echo "around the picture at $picture the window is not black" >&2; return 1; }
    convert "$SCRATCH/area.bmp" -crop "${w}x${h}+$(( x - ax ))+$(( y - ay ))" +repage "bmp3:$SCRATCH/picture.bmp"
    whole_blocks "$SCRATCH/picture.bmp" $(( w / 320 )) ||
        { echo "the picture at $picture is not made of $(( w / 320 ))-pixel blocks" >&2; return 1; }
    shot "$SCRATCH/poll.bmp" && "$KRV_SHOT_CHECK" level "$GAME_DATA" "$SCRATCH/poll.bmp" 2>/dev/null ||
        "$KRV_SHOT_CHECK" title "$SCRATCH/poll.bmp" 2>/dev/null ||
        { echo "the picture at $picture is neither the title nor a level frame" >&2; return 1; }
}

# switch_mode_until TEST: ALT+ENTER as the desktop's keyboard sends it, until TEST holds.
switch_mode_until() {
    press_keys 300 Alt_L Return
    wait_until 5 "$1"
}

NAME_PREFIX="$DESKTOP-$MONITORS"
