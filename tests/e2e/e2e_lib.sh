# Shared by the end-to-end scripts: each test has its own Xvfb, runs the game from a
# scratch folder holding copies of the executable and its files, drives it with real
# key events and waits for what it expects by polling, always with a deadline.
set -u

: "${KRV_BUILD_DIR:?set by CTest}"
: "${KRV_SHOT_CHECK:?set by CTest}"
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GAME_TIMEOUT_S=${GAME_TIMEOUT_S:-60}
KEY_HOLD_S=0.06
ARTIFACTS="$KRV_BUILD_DIR/e2e-artifacts"
SCRATCH=$(mktemp -d /tmp/krv-e2e-XXXXXX)
GAME_PID=
XVFB_PID=

# The game's sound goes to a WAV file instead of a sound card.
export ALSA_CONFIG_PATH="$E2E_DIR/alsa-capture.conf"
export KRV_AUDIO_WAV="$SCRATCH/audio.wav"
# The game reads the player's settings from here: none unless a test writes them.
export XDG_CONFIG_HOME="$SCRATCH/config"
# The failures the tests provoke are not shown on the desktop of whoever runs them.
unset DBUS_SESSION_BUS_ADDRESS
# Sanitized builds: report leaks (system libraries' own excepted) and errors with their own codes.
export ASAN_OPTIONS="detect_leaks=1:exitcode=86:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$E2E_DIR/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=87"

fail() {
    echo "FAIL: $*" >&2
    for f in out err; do
        [ -s "$SCRATCH/$f" ] && { echo "--- game std$f:" >&2; tail -n 300 "$SCRATCH/$f" >&2; }
    done
    exit 1
}

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$SCRATCH"
}
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS.
wait_until() {
    local end=$(( $(now_ms) + $1 * 1000 ))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.02
    done
}

# The X screen's size (KRV_SCREEN_SIZE, 320x240 unless set) and where a full-screen game
# shows its picture there: the largest whole multiple of 320x240 that fits, centred.
SCREEN_SIZE=${KRV_SCREEN_SIZE:-320x240}
SCREEN_W=${SCREEN_SIZE%x*}
SCREEN_H=${SCREEN_SIZE#*x}
FULL_SCALE=$(( SCREEN_W / 320 < SCREEN_H / 240 ? SCREEN_W / 320 : SCREEN_H / 240 ))
FULL_PICTURE="$(( 320 * FULL_SCALE ))x$(( 240 * FULL_SCALE ))+$(( (SCREEN_W - 320 * FULL_SCALE) / 2 ))+$(( (SCREEN_H - 240 * FULL_SCALE) / 2 ))"
# The part of the screen that `shot` takes, brought back to 320x240 (one pixel of each block).
PICTURE_GEOMETRY=$FULL_PICTURE

# The X screen's depth in bits (KRV_SCREEN_DEPTH, 24 unless set).
SCREEN_DEPTH=${KRV_SCREEN_DEPTH:-24}

# start_display: an X server of SCREEN_SIZE and SCREEN_DEPTH for this test alone, on a display number
# Xvfb picks itself among the free ones (other suites and people share the machine). It
# writes the number and a newline to fd 3 once it accepts clients. -noreset: by default
# Xvfb resets itself each time its last client leaves, and a client that connects during
# the reset (the game, after the polling xdotool or xwd has gone) is refused.
xvfb_alive() { [ -e "/proc/$XVFB_PID" ] && ! grep -q ') Z' "/proc/$XVFB_PID/stat" 2>/dev/null; }
display_written() { ! xvfb_alive || [ "$(wc -l <"$SCRATCH/display")" -ge 1 ]; }
start_display() {
    : >"$SCRATCH/display"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE}x${SCREEN_DEPTH}" -nolisten tcp -noreset 3>"$SCRATCH/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    wait_until 10 display_written || fail "Xvfb did not start within 10 s"
    xvfb_alive || fail "Xvfb ended before it accepted clients"
    export DISPLAY=":$(head -n 1 "$SCRATCH/display")"
}

# The executable, krv.dat (or the file GAME_DATA_SOURCE names), the patch set (or
# GAME_PATCHES_SOURCE) and a configuration that keeps time on the null device (or the
# file GAME_ALLEGRO_CFG_SOURCE names). KRV_E2E_LAYOUT=installed lays them out as an installed game (the
# data KRV_DATA_FROM_BIN from the executable's folder) and runs it from an unrelated folder.
GAME_DIR="$SCRATCH"
GAME_EXE=./korvale
GAME_DATA="$SCRATCH/krv.dat"
prepare_scratch() {
    # Allegro reads allegro.cfg beside the executable, or an installed game's beside krv.dat.
    local exe_dir="$SCRATCH" data_dir="$SCRATCH"
    if [ "${KRV_E2E_LAYOUT:-}" == installed ]; then
        exe_dir="$SCRATCH/prefix/bin"
        data_dir="$exe_dir/${KRV_DATA_FROM_BIN:?set by CTest}"
        GAME_DIR="$SCRATCH/elsewhere"
        GAME_EXE="$exe_dir/korvale"
        GAME_DATA="$data_dir/krv.dat"
        mkdir -p "$exe_dir" "$data_dir" "$GAME_DIR"
    fi
    for f in korvale krv.dat patches.dat; do
        [ -e "$KRV_BUILD_DIR/$f" ] || fail "$KRV_BUILD_DIR/$f is missing: build the game and its data first"
    done
    cp "$KRV_BUILD_DIR/korvale" "$exe_dir/"
    cp "${GAME_DATA_SOURCE:-$KRV_BUILD_DIR/krv.dat}" "$data_dir/krv.dat"
    cp "${GAME_PATCHES_SOURCE:-$KRV_BUILD_DIR/patches.dat}" "$data_dir/patches.dat"
    # The null device has no clock: fragments of rate / 100 keep the capture in real time.
    if [ -n "${GAME_ALLEGRO_CFG_SOURCE:-}" ]; then
        cp "$GAME_ALLEGRO_CFG_SOURCE" "$data_dir/allegro.cfg"
    elif [ -e "$KRV_BUILD_DIR/allegro.cfg" ]; then
        awk '{ print } /^\[sound\]/ { print "alsa_fragsize = 441"; done = 1 }
             END { if (!done) print "[sound]\nalsa_fragsize = 441" }' "$KRV_BUILD_DIR/allegro.cfg" >"$data_dir/allegro.cfg"
    else
        printf '[sound]\nalsa_fragsize = 441\n' >"$data_dir/allegro.cfg"
    fi
}

# launch_game [WRAPPER...]: starts the game in the scratch folder, standard output and
# error to files; WRAPPER, when given, runs the game's command (and may change its streams).
launch_game() {
    prepare_scratch
    ( cd "$GAME_DIR" && exec "$@" timeout -k 2 "$GAME_TIMEOUT_S" "$GAME_EXE" >"$SCRATCH/out" 2>"$SCRATCH/err" </dev/null ) &
    GAME_PID=$!
    GAME_START_MS=$(now_ms)
}

game_running() {
    [ -e "/proc/$GAME_PID" ] && ! grep -q ') Z' "/proc/$GAME_PID/stat" 2>/dev/null
}

game_ended() { ! game_running; }

# wait_for_exit SECONDS: sets GAME_RC, the game's exit code.
wait_for_exit() {
    wait_until "$1" game_ended || fail "the game did not end within $1 s"
    wait "$GAME_PID"
    GAME_RC=$?
    GAME_PID=
}

hold_key() {
    xdotool keydown "$1" && sleep "$KEY_HOLD_S" && xdotool keyup "$1"
}

# shot FILE: the whole X screen as a 24-bit BMP.
shot() {
    xwd -root -silent | convert xwd:- -crop "$PICTURE_GEOMETRY" +repage \
        -sample '320x240!' "bmp3:$1" 2>/dev/null
}

title_shown() {
    shot "$SCRATCH/poll.bmp" && "$KRV_SHOT_CHECK" title "$SCRATCH/poll.bmp" 2>/dev/null
}

level_shown() {
    shot "$SCRATCH/poll.bmp" && "$KRV_SHOT_CHECK" level "$GAME_DATA" "$SCRATCH/poll.bmp" 2>"$SCRATCH/level-check.txt"
}

# From start to the title screen's wait for ENTER or ESC: splash, jingle and both fades.
wait_for_title() {
    wait_until 20 title_shown || fail "no title screen within 20 s"
    TITLE_SHOWN_MS=$(now_ms)
}

wait_for_level() {
    wait_until 10 level_shown || fail "no level frame within 10 s: $(cat "$SCRATCH/level-check.txt")"
    LEVEL_SHOWN_MS=$(now_ms)
}

# play_to_level: the game from its start through the title to the level.
play_to_level() {
    launch_game
    wait_for_title
    hold_key Return
    wait_for_level
}

# start_level: on a display of its own, the game from its start to the level.
start_level() {
    start_display
    play_to_level
}

# Allegro's full-screen mode leaves its named window unmapped; the windowed mode maps it.
windowed() { xdotool search --onlyvisible --name '^Korvale X$' >/dev/null 2>&1; }
full_screen() { ! windowed; }

# switch_mode_until TEST: ALT+ENTER held until TEST holds (at most 5 s). The keys stay down
# until the mode has changed: on a loaded machine a short tap can fall between two frames.
# Holding them cannot switch twice, because the new mode starts with key[] cleared and ALT
# does not repeat.
switch_mode_until() {
    xdotool keydown alt+Return
    wait_until 5 "$1"
    local switched=$?
    xdotool keyup alt+Return
    return $switched
}

# level_goes_on: a level frame is shown, and its frame counter keeps changing the status strip.
strip_of() { convert "$1" -crop 320x20+0+220 +repage rgb:- | md5sum; }
strip_changes() {
    shot "$SCRATCH/now.bmp" && [ "$(strip_of "$SCRATCH/now.bmp")" != "$before" ]
}
level_goes_on() {
    wait_until 5 level_shown || fail "no level frame in the new mode: $(cat "$SCRATCH/level-check.txt")"
    before=$(strip_of "$SCRATCH/poll.bmp")
    wait_until 5 strip_changes || fail "the level stands still after the switch"
}

# The player's settings file, one line per argument.
write_settings() {
    mkdir -p "$XDG_CONFIG_HOME/korvale"
    printf '%s\n' "$@" >"$XDG_CONFIG_HOME/korvale/korvale.cfg"
}

# The game's visible window as WxH+X+Y; fails when there is none.
window_geometry() {
    local id
    id=$(xdotool search --onlyvisible --name '^Korvale X$' 2>/dev/null | head -n 1)
    [ -n "$id" ] || return 1
    # "Position: X,Y (screen: 0)" and "Geometry: WxH"
    xdotool getwindowgeometry "$id" | awk '/Position:/ { split($2, p, ",") } /Geometry:/ { g = $2 }
        END { print g "+" p[1] "+" p[2] }'
}
window_size_is() { [ "$(window_geometry | cut -d+ -f1)" == "$1" ]; }
window_is() { [ "$(window_geometry)" == "$1" ]; }

# Keys go to the window under the pointer, and without a window manager nothing gives
# a window made later the focus.
focus_window() {
    xdotool search --onlyvisible --name '^Korvale X$' windowfocus --sync >/dev/null 2>&1
}

# raw_shot FILE GEOMETRY: that part of the X screen as it is, unscaled.
raw_shot() {
    xwd -root -silent | convert xwd:- -crop "$2" +repage "bmp3:$1" 2>/dev/null
}

# picture_on_black NAME GEOMETRY K: the X screen shows the picture at GEOMETRY (WxH+X+Y),
# made of K x K blocks, and black everywhere else; kept as NAME.bmp.
picture_on_black() {
    local w h x y outside
    IFS='x+' read -r w h x y <<<"$2"
    raw_shot "$SCRATCH/screen.bmp" "${SCREEN_W}x${SCREEN_H}+0+0"
    keep_artifact "$SCRATCH/screen.bmp" "$1.bmp"
    outside=$(convert "$SCRATCH/screen.bmp" -fill black -draw "rectangle $x,$y $(( x + w - 1 )),$(( y + h - 1 ))" \
        -format '%[max]' info:)
    [ "$outside" == 0 ] || { echo "the screen around the picture at $2 is not black" >&2; return 1; }
    convert "$SCRATCH/screen.bmp" -crop "$2" +repage "bmp3:$SCRATCH/picture.bmp"
    whole_blocks "$SCRATCH/picture.bmp" "$3" || { echo "the picture at $2 is not made of $3x$3 blocks" >&2; return 1; }
}

# whole_blocks FILE K: every K x K block of the picture is of one colour.
whole_blocks() {
    local w h
    read -r w h < <(identify -format '%w %h' "$1")
    [ "$(convert "$1" -sample "$(( w / $2 ))x$(( h / $2 ))!" -sample "${w}x${h}!" rgb:- | md5sum)" == \
      "$(convert "$1" rgb:- | md5sum)" ]
}

# same_rows A B ROWS: the top ROWS rows of two 320x240 pictures are the same, pixel for pixel.
same_rows() {
    [ "$(convert "$1" -crop "320x$3+0+0" +repage rgb:- | md5sum)" == \
      "$(convert "$2" -crop "320x$3+0+0" +repage rgb:- | md5sum)" ]
}

# pixel_of FILE X Y: the 8-bit colour there, as "srgb(r,g,b)".
pixel_of() {
    convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

# Sanitizer reports mean a leak or an invalid access, whatever the exit code says.
# run_expecting_warning WHAT EXPECTED [level]: the game to the title (with "level", on
# into the level) and out with ESC; standard error must hold the line EXPECTED once, and
# no other line of the game's.
run_expecting_warning() {
    launch_game
    wait_for_title
    if [ "${3:-}" = level ]; then
        hold_key Return
        wait_for_level
    fi
    hold_key Escape
    wait_for_exit 10
    [ "$GAME_RC" -eq 0 ] || fail "$1: exit code $GAME_RC, expected 0"
    grep -Fxq "$2" "$SCRATCH/err" || fail "$1: no warning: expected '$2'"
    [ "$(grep -c '^Korvale X: ' "$SCRATCH/err")" -eq 1 ] || fail "$1: more than the one warning"
    expect_clean_stderr
    echo "$1: exit 0, $2"
}

expect_clean_stderr() {
    if grep -Eq 'AddressSanitizer|LeakSanitizer|runtime error' "$SCRATCH/err"; then
        fail "sanitizer report on standard error"
    fi
}

keep_artifact() {
    mkdir -p "$ARTIFACTS" && cp "$1" "$ARTIFACTS/$2"
}

# The level's left part, where the camera's scroll shows first when the player runs.
scene_of() { convert "$1" -crop 120x200+0+0 +repage rgb:- | md5sum; }
mark_scene() { shot "$SCRATCH/before.bmp"; scene_before=$(scene_of "$SCRATCH/before.bmp"); }
scene_moved() { shot "$SCRATCH/now.bmp" && [ "$(scene_of "$SCRATCH/now.bmp")" != "$scene_before" ]; }

# time_right WHILE: holds RIGHT until the scene moves; SEEN_MS after the key. WHILE
# names the condition in a failure.
time_right() {
    local key_ms
    mark_scene
    xdotool keydown Right
    key_ms=$(now_ms)
    wait_until 10 scene_moved || { xdotool keyup Right; fail "RIGHT moved nothing within 10 s$1"; }
    SEEN_MS=$(( $(now_ms) - key_ms ))
    xdotool keyup Right
}

# time_escape: ESC until the game ends; EXIT_MS after the key.
time_escape() {
    local esc_ms
    esc_ms=$(now_ms)
    hold_key Escape
    wait_for_exit 10
    EXIT_MS=$(( $(now_ms) - esc_ms ))
}
