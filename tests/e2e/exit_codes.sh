#!/bin/bash
# The real game's own failures, each with its message on standard error and its code,
# after the console report: no krv.dat anywhere (21), a krv.dat that is no datafile (21),
# a krv.dat whose slots are out of place (22).
source "$(dirname "$0")/e2e_lib.sh"
start_display
prepare_scratch
cd "$SCRATCH" || fail "no scratch folder"

# expect_failure CODE MESSAGE: runs the game here, with no terminal, and checks the end.
expect_failure() {
    timeout -k 2 20 setsid -w ./korvale >out 2>err </dev/null
    local rc=$?
    [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"
    # Sound set-up may have had ALSA say something first; the game's message ends it.
    cmp -s <(tail -n 1 err) <(printf '%s\n' "$2") || fail "standard error: $(cat err)"
    grep -q '^Processor\.\{35\}' out || fail "no console report before the failure"
}

mv krv.dat real.dat
expect_failure 21 "Cannot find krv.dat in the current folder, in $SCRATCH or in $SCRATCH/../share/korvale"

printf 'not a datafile' >krv.dat
expect_failure 21 "Cannot read ./krv.dat: it is not a readable Allegro datafile"

# Without its jingle every later object moves up a slot: slot 12 then holds the title picture.
cp real.dat krv.dat
jingle=$(dat -l krv.dat | awk '/^- / { n++ } n == 13 { print $4; exit }')
[ -n "$jingle" ] || fail "cannot name slot 12 of krv.dat"
dat -n0 krv.dat -d "$jingle" >/dev/null || fail "dat could not delete $jingle"
expect_failure 22 "./krv.dat is not the game's data: slot 12 holds BMP, not SAMP"
echo "exit codes 21, 21, 22 with their messages"
