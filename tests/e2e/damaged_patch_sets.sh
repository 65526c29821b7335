#!/bin/bash
# Patch sets (patches.dat beside krv.dat) that DIGMID once read or mixed out of bounds,
# each of which ended the game unchecked: a loop far past its samples (SIGSEGV at the
# title), a name longer than DIGMID's buffer (SIGABRT, stack smashing), a drum block
# outside its patch table (SIGSEGV); and a patch cut short. Each run must end on ESC with
# 0 and the one warning line naming the file, the music left out.
source "$(dirname "$0")/e2e_lib.sh"
SEEDS="$E2E_DIR/../../fuzz/corpus"
start_display

# damaged_patches NAME: writes $SCRATCH/NAME.dat, a copy of the built patches.dat with one damage.
damaged_patches() {
    python3 - "$KRV_BUILD_DIR/patches.dat" "$SCRATCH/$1.dat" "$1" "$E2E_DIR/../support" <<'PY'
import struct, sys
source, target, name, support_dir = sys.argv[1:]
sys.path.insert(0, support_dir)
from allegro_datafile import object_spans
data = bytearray(open(source, "rb").read())
# Where each patch's layers lie: the header of each, and its data after it.
layers = []
for span in object_spans(data):
    if data[span["type"]:span["type"] + 4] == b"PAT ":
        p = span["payload"] + 239
        for _ in range(data[span["payload"] + 22 + 65 + 2 + 109]):
            layers.append(p)
            p += 96 + struct.unpack("<i", data[p + 8:p + 12])[0]
if name == "loops-past-samples":
    # Every layer loops backwards over a loop that ends far past the layer's end: the
    # mixer jumps there at the first wrap (a SIGSEGV at the title, unchecked).
    for p in layers:
        data[p + 12:p + 20] = struct.pack("<ii", 0, 0x7FFFFF00)
        data[p + 8 + 4 * 3 + 2 + 4 * 3 + 2 + 1 + 18] |= 4 | 16
elif name == "cut-in-a-patch":
    data = data[:layers[len(layers) // 2] + 40]
open(target, "wb").write(data)
PY
}

MUSIC_WARNING="the game plays without music"
damaged_patches loops-past-samples || fail "cannot make the damaged patch set"
GAME_PATCHES_SOURCE="$SCRATCH/loops-past-samples.dat"
run_expecting_warning "patches.dat looping past its samples" \
    "Korvale X: $SCRATCH/patches.dat: patch \"Drum_000/036_Kick_2.pat\" layer 0 loops to sample 1073741696, past its 6075 samples; $MUSIC_WARNING" level
damaged_patches cut-in-a-patch || fail "cannot make the damaged patch set"
GAME_PATCHES_SOURCE="$SCRATCH/cut-in-a-patch.dat"
run_expecting_warning "patches.dat cut inside a patch" \
    "Korvale X: $SCRATCH/patches.dat: the file ends inside object \"Tone_000/000_Acoustic_Grand_Piano.pat\"; $MUSIC_WARNING"
for seed in long_name:"a property of 8000 bytes" drums_out_of_range:"index line 2 starts drums at patch 1000, outside 1 to 129"; do
    GAME_PATCHES_SOURCE="$SEEDS/patch_set/${seed%%:*}"
    run_expecting_warning "patches.dat ${seed%%:*}" "Korvale X: $SCRATCH/patches.dat: ${seed#*:}; $MUSIC_WARNING" level
done
