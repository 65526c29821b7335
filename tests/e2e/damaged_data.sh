#!/bin/bash
# A sample of damaged copies of krv.dat on the real game: each run is driven through the
# title into the level and out with ESC as far as it gets, and must end with 0 or with a
# code of the README's table and a message, in time and never by a signal. (The whole set
# of damages goes through the start-up path in-process, in damaged_datafile_test.)
source "$(dirname "$0")/e2e_lib.sh"
README="$E2E_DIR/../../README.md"
start_display

# The codes of the README's table of exit codes, one per line.
CODES=$(python3 "$E2E_DIR/../support/exit_code_table.py" "$README" codes)
[ -n "$CODES" ] || fail "no exit codes found in $README"

# damage NAME: writes $SCRATCH/NAME.dat, a copy of the built krv.dat with one damage.
damage() {
    python3 - "$KRV_BUILD_DIR/krv.dat" "$SCRATCH/$1.dat" "$1" "$E2E_DIR/../support" <<'PY'
import struct, sys
source, target, name, support_dir = sys.argv[1:]
sys.path.insert(0, support_dir)
from allegro_datafile import object_spans
data = bytearray(open(source, "rb").read())
# Where each object's properties, type field and payload lie.
objects = object_spans(data)
if name == "count-17":
    data[8:12] = struct.pack(">i", 17)
elif name == "title-tune-cut":
    tune = objects[14]
    data = data[:(tune["payload"] + tune["end"]) // 2]
elif name == "spare-as-sample":
    data[objects[1]["type"]:objects[1]["type"] + 4] = b"SAMP"
elif name == "spare-name-changed":
    # The name property of a slot the game never reads: the game plays on.
    name_at = objects[1]["props"][0] + 12
    data[name_at] ^= 0x5A
elif name == "spare-rgba16-picture":
    # Allegro finds no conversion from RGBA 16 bits and fails, freeing the datafile twice.
    spare = objects[1]
    picture = struct.pack(">hHH", -16, 2, 2) + bytes(8)
    data[spare["type"]:spare["end"]] = b"BMP " + struct.pack(">ii", len(picture), len(picture)) + picture
elif name == "old-format-16-colour-splash":
    # The older format's 16-colour pictures stay at 8 bits; the game shows 15-bit ones.
    planes = bytes(320 * 240 // 16 * 8)
    data = bytearray(b"slh.all." + struct.pack(">HHHH", 1, 2, 320, 240) + planes)
elif name == "level-tune-note":
    # The first note-on of the level tune's first track turned into note 255.
    tune = objects[5]
    on = data.index(b"\x90", tune["payload"] + 22, tune["end"])
    data[on + 1] = 0xFF
open(target, "wb").write(data)
PY
}

# run_damaged NAME [MESSAGE]: the game on NAME.dat, through the title into the level and
# out; its last line of standard error must end with MESSAGE when one is given.
run_damaged() {
    damage "$1" || fail "$1: cannot make the damaged copy"
    GAME_DATA_SOURCE="$SCRATCH/$1.dat"
    launch_game
    local reached=start
    if wait_until 20 eval 'game_ended || title_shown'; then
        if game_running; then
            reached=title
            hold_key Return
            wait_until 10 eval 'game_ended || level_shown' && game_running && reached=level
            hold_key Escape
        fi
    fi
    wait_for_exit 5
    printf '%s\n' "$CODES" | grep -qx "$GAME_RC" || fail "$1: exit code $GAME_RC is not in the README's table"
    if [ "$GAME_RC" -eq 0 ]; then
        [ "$reached" = level ] || fail "$1: exit 0 without reaching the level (got to the $reached)"
    else
        [ -s "$SCRATCH/err" ] || [ -s "$SCRATCH/out" ] || fail "$1: exit code $GAME_RC without a message"
        LC_ALL=C grep -q '[^[:print:]]' "$SCRATCH/err" && fail "$1: unprintable message"
    fi
    if [ -n "${2:-}" ]; then
        tail -n 1 "$SCRATCH/err" | grep -qF -- "$2" || fail "$1: the message is not \"...$2\": $(tail -n 1 "$SCRATCH/err")"
    fi
    expect_clean_stderr
    echo "$1: reached the $reached, exit $GAME_RC $( [ "$GAME_RC" -ne 0 ] && tail -n 1 "$SCRATCH/err")"
}

for name in count-17 title-tune-cut spare-as-sample spare-name-changed level-tune-note; do
    run_damaged "$name"
done
run_damaged spare-rgba16-picture "slot 1 (BMP): a bitmap of colour depth -16, which this loader cannot make"
run_damaged old-format-16-colour-splash "slot 0 (BMP): a 16-colour picture, which the loader keeps at 8 bits, not 15"
