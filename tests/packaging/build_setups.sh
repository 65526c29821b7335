#!/bin/bash
# Building beyond a Debian machine with the test packages:
#   deps      scripts/install-deps.sh, on a machine with every need but no apt-get or
#             dpkg, installs nothing and succeeds; lacking one, it names it and fails
#   no_gtest  a configure that finds no GoogleTest still configures the game and says
#             the tests are off
# Usage: build_setups.sh <source dir> <mode>
set -uo pipefail
src=$1
mode=$2
scratch=$(mktemp -d /tmp/krv-setups-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
deps)
    # A PATH of the commands the play set looks for and what the script itself runs.
    bin="$scratch/bin"
    mkdir -p "$bin"
    for c in bash grep g++ cmake make pkg-config dat pat2dat python3 convert abc2midi midicsv csvmidi sox; do
        path=$(command -v "$c") || fail "$c is not installed here"
        ln -s "$path" "$bin/$c"
    done
    out=$(PATH="$bin" bash "$src/scripts/install-deps.sh" play 2>&1) || fail "with every need present it failed: $out"
    [ -z "$out" ] || fail "with every need present it said: $out"
    rm "$bin/sox"
    out=$(PATH="$bin" bash "$src/scripts/install-deps.sh" play 2>&1) && fail "without sox it succeeded: $out"
    grep -qx '  sox (sox)' <<<"$out" || fail "without sox it did not name it: $out"
    echo "no apt-get: installs nothing when all is there; names what is missing: $(tail -n 1 <<<"$out")"
    ;;
no_gtest)
    log="$scratch/configure.log"
    cmake -S "$src" -B "$scratch/build" -DKRV_BUILD_TESTS=ON -DKRV_BUILD_DATA=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1 || { cat "$log" >&2; fail "the configure failed"; }
    grep -q 'GoogleTest not found: the tests are off' "$log" || { cat "$log" >&2; fail "the configure did not say the tests are off"; }
    grep -q 'korvale' "$scratch/build/Makefile" || fail "no build of the game was configured"
    [ ! -e "$scratch/build/CTestTestfile.cmake" ] || fail "tests were configured without GoogleTest"
    echo "without GoogleTest: the game configured, the tests off"
    ;;
*)
    echo "usage: $0 <source dir> deps|no_gtest" >&2
    exit 2
    ;;
esac
