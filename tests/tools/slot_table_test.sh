#!/bin/bash
# The build takes krv.dat's slot order and types from slots.h (tools/slot_table.cmake):
# named slots get their files in slot order, the others spares, and a table that does
# not match the build's files stops it.
#   slot_table_test.sh SOURCE_DIR
set -u
src=${1:?usage: slot_table_test.sh SOURCE_DIR}
scratch=$(mktemp -d /tmp/krv-slot-table-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$scratch/probe.cmake" <<'PROBE'
cmake_minimum_required(VERSION 3.20)
include(${MODULE})
krv_slot_table(${SLOTS_H} "${FILES}" spare<n> objects spares)
message("table: ${objects} spares: ${spares}")
PROBE

# table SLOTS_H_BODY FILES: runs the module on a slots.h of that body; output in $out, code in $rc.
table() {
    printf '%s\n' "$1" >"$scratch/slots.h"
    out=$(cmake -DMODULE="$src/tools/slot_table.cmake" -DSLOTS_H="$scratch/slots.h" "-DFILES=$2" \
                -P "$scratch/probe.cmake" 2>&1)
    rc=$?
}

GOOD='enum DataSlot {
    SLOT_PICTURE = 0,   // DAT_BITMAP, a picture
    SLOT_RECORD = 2,    // DAT_DATA "REC"
    SLOT_TUNE = 3,      // DAT_MIDI
    SLOT_PALETTE = 5,   // DAT_PALETTE
};
constexpr int DATA_SLOT_COUNT = 7;'
FILES="PICTURE=p.bmp;RECORD=r.bin;TUNE=t.mid;PALETTE=l.bmp"
table "$GOOD" "$FILES"
[ "$rc" -eq 0 ] || fail "a good table was refused: $out"
[ "$out" == "table: BMP=p.bmp;DATA=spare1;DATA=r.bin;MIDI=t.mid;DATA=spare4;PAL=l.bmp;DATA=spare6 spares: 1;4;6" ] ||
    fail "wrong slot order: $out"

# expect_refused WHY BODY FILES TEXT: the module stops with a message holding TEXT.
expect_refused() {
    table "$2" "$3"
    [ "$rc" -ne 0 ] || fail "$1 was taken: $out"
    # CMake wraps its messages: compare with the line breaks taken out.
    grep -qF -- "$4" <<<"$(tr -s ' \n' ' ' <<<"$out")" || fail "$1: no '$4' in: $out"
}
expect_refused "a slot with no file" "$GOOD" "PICTURE=p.bmp;RECORD=r.bin;TUNE=t.mid" "SLOT_PALETTE, but the build gives it no file"
expect_refused "a file for no slot" "$GOOD" "$FILES;SPARE=x.txt" "a file for SLOT_SPARE, which"
expect_refused "a slot named twice" "${GOOD/SLOT_TUNE = 3/SLOT_TUNE = 2}" "$FILES" "slot 2 is named twice"
expect_refused "a slot past the count" "${GOOD/SLOT_TUNE = 3/SLOT_TUNE = 7}" "$FILES" "not below DATA_SLOT_COUNT"
expect_refused "an unknown type" "${GOOD/DAT_MIDI/DAT_TUNE}" "$FILES" "DAT_TUNE"
expect_refused "a slot without its type" "${GOOD/\/\/ DAT_MIDI/}" "$FILES" "is not SLOT_<NAME>"
expect_refused "no slot count" "${GOOD/DATA_SLOT_COUNT = 7/SLOT_COUNT = 7}" "$FILES" "no DATA_SLOT_COUNT"

# The game's own table reads with the build's files: every named slot has one.
files=$(sed -n '/^set(KRV_SLOT_FILES$/,/)$/ s/^ *"\([A-Z0-9_]*\)=.*/\1=f/p' "$src/tools/CMakeLists.txt" | paste -sd ';')
[ -n "$files" ] || fail "no KRV_SLOT_FILES list in tools/CMakeLists.txt"
out=$(cmake -DMODULE="$src/tools/slot_table.cmake" -DSLOTS_H="$src/src/data/slots.h" "-DFILES=$files" \
            -P "$scratch/probe.cmake" 2>&1) || fail "the game's slots.h and tools/CMakeLists.txt disagree: $out"
echo "slots.h gives the slot order; mismatches stop the build"
