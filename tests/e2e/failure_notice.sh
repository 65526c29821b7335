#!/bin/bash
# A message that ends the game reaches the desktop as a notification when standard error
# is not a terminal and the environment names a session bus. Through a private bus and a
# notification service that answers only after 3 s, the game still ends at once, with its
# code and exactly its message on standard error. On a terminal, without a session bus,
# or with an address that is not one, nothing is sent and nothing else changes.
source "$(dirname "$0")/e2e_lib.sh"
SLOW_ANSWER_S=3
# Far below the service's answer: the game does not wait for it.
EXIT_WITHIN_MS=1500
RECORD="$SCRATCH/notices"
NO_DISPLAY_MESSAGE="Korvale X needs an X display, and none could be opened (is DISPLAY set?)"
BUS_PID=
STUB_PID=
trap 'for p in $STUB_PID $BUS_PID; do kill "$p" 2>/dev/null; done; cleanup' EXIT

start_bus() {
    dbus-daemon --session --nofork --address="unix:path=$SCRATCH/bus" --print-address=1 \
        >"$SCRATCH/bus-address" 2>"$SCRATCH/bus-err" &
    BUS_PID=$!
    wait_until 10 test -s "$SCRATCH/bus-address" || fail "no private bus: $(cat "$SCRATCH/bus-err")"
    BUS=$(head -n 1 "$SCRATCH/bus-address")
    : >"$RECORD"
    DBUS_SESSION_BUS_ADDRESS=$BUS /usr/bin/python3 "$E2E_DIR/notification_stub.py" "$RECORD" "$SLOW_ANSWER_S" \
        >"$SCRATCH/stub-out" 2>"$SCRATCH/stub-err" &
    STUB_PID=$!
    wait_until 10 grep -q ready "$SCRATCH/stub-out" || fail "the notification service did not start: $(cat "$SCRATCH/stub-err")"
}

# run_game CODE MESSAGE ENV_ARGS...: the game with no terminal, through env with ENV_ARGS;
# it must end within EXIT_WITHIN_MS with CODE and MESSAGE closing standard error.
run_game() {
    local start rc took
    start=$(now_ms)
    timeout -k 2 20 setsid -w env "${@:3}" ./korvale >out 2>err </dev/null
    rc=$?
    took=$(( $(now_ms) - start ))
    [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"
    [ "$took" -lt "$EXIT_WITHIN_MS" ] || fail "the game took $took ms to end"
    cmp -s <(tail -n "$(printf '%s\n' "$2" | wc -l)" err) <(printf '%s\n' "$2") || fail "standard error: $(cat err)"
    grep -q notify err && fail "notify-send wrote to the game's standard error: $(cat err)"
    echo "exit $rc after $took ms"
}

notices() { wc -l <"$RECORD"; }

# expect_notice BODY: the service was asked once more, by the game, with BODY.
expect_notice() {
    wait_until 5 test "$(notices)" -eq 1 || fail "no notification reached the service"
    /usr/bin/python3 - "$RECORD" "$1" <<'PY' || fail "the notification: $(cat "$RECORD")"
import json, sys
notice = json.loads(open(sys.argv[1]).readline())
assert notice == {"app": "Korvale X", "icon": "korvale", "summary": "Korvale X", "body": sys.argv[2]}, notice
PY
    : >"$RECORD"
}

expect_no_notice() {
    sleep 1
    [ "$(notices)" -eq 0 ] || fail "a notification was sent: $(cat "$RECORD")"
}

start_display
prepare_scratch
cd "$SCRATCH" || fail "no scratch folder"
start_bus

# No display, standard error a file: the message also goes to the desktop.
run_game 20 "$NO_DISPLAY_MESSAGE" -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$BUS"
expect_notice "$NO_DISPLAY_MESSAGE"

# No krv.dat anywhere: the whole message, every place looked, markup characters escaped.
away="$SCRATCH/a&b<c>"
mkdir -p "$away"
cp korvale "$away/"
cd "$away" || fail "no folder $away"
places="  ./krv.dat: missing
  $away/krv.dat: missing
  $away/${KRV_DATA_FROM_BIN:?set by CTest}/krv.dat: missing"
run_game 21 "Cannot find a readable krv.dat; looked at:
$places" DBUS_SESSION_BUS_ADDRESS="$BUS"
expect_notice "Cannot find a readable krv.dat; looked at:
$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g' <<<"$places")"
cd "$SCRATCH" || fail "no scratch folder"

# On a terminal the player sees standard error: nothing is sent.
python3 "$E2E_DIR/in_pty.py" "$SCRATCH/tty" -- env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$BUS" ./korvale
rc=$?
[ "$rc" -eq 20 ] || fail "on a terminal: exit code $rc, expected 20"
grep -qF "$NO_DISPLAY_MESSAGE" "$SCRATCH/tty" || fail "on a terminal: no message"
expect_no_notice

# No session bus, an address with control characters or of no sane length, or one no
# bus answers at: the same end, and nothing reaches the service or standard error.
for address in "" "$BUS"$'\e[2J' "$BUS,$(printf 'x%.0s' $(seq 2000))" "unix:path=$SCRATCH/no-bus"; do
    if [ -z "$address" ]; then
        run_game 20 "$NO_DISPLAY_MESSAGE" -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS
    else
        run_game 20 "$NO_DISPLAY_MESSAGE" -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$address"
    fi
    expect_no_notice
done

# A record reader's message, on standard output, at the level's set-up: the character's
# animations cut short after their first bytes (code 10).
/usr/bin/python3 - "$KRV_BUILD_DIR/krv.dat" "$SCRATCH/cut.dat" "$E2E_DIR/../support" <<'PY' || fail "no cut krv.dat"
import sys
source, target, support_dir = sys.argv[1:]
sys.path.insert(0, support_dir)
import allegro_datafile
objects = allegro_datafile.read_objects(open(source, "rb").read())
props, kind, payload = allegro_datafile.object_parts(objects[10])
objects[10] = allegro_datafile.join_parts(props, kind, payload[:8])
open(target, "wb").write(allegro_datafile.write_objects(objects))
PY
export DBUS_SESSION_BUS_ADDRESS=$BUS
GAME_DATA_SOURCE="$SCRATCH/cut.dat" launch_game
wait_for_title
hold_key Return
wait_for_exit 10
[ "$GAME_RC" -eq 10 ] || fail "the cut animations: exit code $GAME_RC, expected 10"
[ "$(tail -n 1 "$SCRATCH/out")" == "Invalid datafile! 4" ] || fail "the cut animations: no reader's message"
expect_notice "Invalid datafile! 4"
