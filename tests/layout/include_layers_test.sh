#!/bin/bash
# The layer check passes on the game's sources and fails on a play/, data/, guard/ or
# platform/ file that includes from a layer above it.
#   include_layers_test.sh SRC_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
check="$here/include_layers.sh"
scratch=$(mktemp -d /tmp/krv-layers-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

bash "$check" "$1" || { echo "FAIL: the game's sources reach up a layer" >&2; exit 1; }

# expect_refused FILE TEXT: a tree whose FILE holds TEXT must fail the check.
expect_refused() {
    rm -rf "$scratch/src" && mkdir -p "$scratch/src/play" "$scratch/src/data" "$scratch/src/guard" "$scratch/src/platform" "$scratch/src/main"
    printf '#include "play/object.h"\n#include <allegro.h>\n' >"$scratch/src/play/ok.cpp"
    printf '#include "data/slots.h"\n#include "play/object.h"\n' >"$scratch/src/data/ok.cpp"
    printf '#include "guard/small_file.h"\n#include "data/slots.h"\n' >"$scratch/src/guard/ok.cpp"
    printf '#include "platform/present.h"\n#include "guard/small_file.h"\n' >"$scratch/src/platform/ok.cpp"
    printf '%s\n' "$2" >"$scratch/src/$1"
    if bash "$check" "$scratch/src" 2>/dev/null; then
        echo "FAIL: $1 holding '$2' passed the check" >&2
        exit 1
    fi
}
expect_refused play/frame.cpp '#include "data/level_reader.h"'
expect_refused play/frame.h '  #  include "main/level.h"'
expect_refused data/reader.cpp '#include "main/program_exit.h"'
expect_refused play/frame.cpp '#include "level_reader.h"'
expect_refused data/reader.cpp '#include "platform/settings.h"'
expect_refused play/player.cpp '#include "platform/gamepad.h"'
expect_refused platform/present.cpp '#include "main/program_exit.h"'
expect_refused data/reader.cpp '#include "guard/object_check.h"'
expect_refused guard/object_check.cpp '#include "platform/settings.h"'
expect_refused guard/small_file.cpp '#include "main/game_data.h"'
echo "the layer check refuses includes from above"
