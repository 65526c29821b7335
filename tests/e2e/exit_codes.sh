#!/bin/bash
# The real game's own failures, each with its message on standard error and its code,
# after the console report: no X display (20), no readable krv.dat anywhere (21; a FIFO of
# that name is passed over, not read), a krv.dat that is no datafile (21), a krv.dat whose
# slots are out of place (22); and a refused processor (1, the report's own text), with or
# without a display.
source "$(dirname "$0")/e2e_lib.sh"
start_display
prepare_scratch
cd "$SCRATCH" || fail "no scratch folder"

# expect_failure CODE MESSAGE [ENV_ARGS...]: runs the game here through env with ENV_ARGS,
# with no terminal, and checks the end.
expect_failure() {
    timeout -k 2 20 setsid -w env "${@:3}" ./korvale >out 2>err </dev/null
    local rc=$?
    [ "$rc" -eq "$1" ] || fail "exit code $rc, expected $1"
    # Sound set-up may have had ALSA say something first; the game's message ends it.
    cmp -s <(tail -n "$(printf '%s\n' "$2" | wc -l)" err) <(printf '%s\n' "$2") || fail "standard error: $(cat err)"
    grep -q '^Processor\.\{35\}' out || fail "no console report before the failure"
}

# The report needs no display, so it comes before the end for want of one.
expect_failure 20 "Korvale X needs an X display, and none could be opened (is DISPLAY set?)" -u DISPLAY

# The preloaded check finds a 386 (AddressSanitizer builds want their runtime first among
# the libraries; the preloaded one comes before it).
refused_386=$(printf '386\n\nAnd I thought my 486DX/25 was slow... there'"'"'s *no way* this game will run\nacceptably.\n\n')
for without_display in no yes; do
    display_args=()
    [ "$without_display" = yes ] && display_args=(-u DISPLAY)
    timeout -k 2 20 setsid -w env "${display_args[@]}" LD_PRELOAD="$KRV_BUILD_DIR/tests/krv_cpu386_preload.so" \
        ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" ./korvale >out 2>err </dev/null
    rc=$?
    [ "$rc" -eq 1 ] || fail "refused processor (no display: $without_display): exit code $rc, expected 1"
    [ ! -s err ] || fail "refused processor (no display: $without_display): standard error: $(cat err)"
    [ "$(tail -c $(( ${#refused_386} + 2 )) out)" = "$refused_386" ] || fail "the report does not end with the 386 text"
    grep -q '^Operating System\.\{28\}???$' out || fail "no operating-system line before the refusal"
done

mv krv.dat real.dat
mkfifo krv.dat
expect_failure 21 "Cannot find a readable krv.dat; looked at:
  ./krv.dat: a FIFO, not a file
  $SCRATCH/krv.dat: a FIFO, not a file
  $SCRATCH/${KRV_DATA_FROM_BIN:?set by CTest}/krv.dat: missing"
rm krv.dat

printf 'not a datafile' >krv.dat
expect_failure 21 "Cannot read ./krv.dat: it is not a readable Allegro datafile"

# Without its jingle every later object moves up a slot: slot 12 then holds the title picture.
cp real.dat krv.dat
jingle=$(dat -l krv.dat | awk '/^- / { n++ } n == 13 { print $4; exit }')
[ -n "$jingle" ] || fail "cannot name slot 12 of krv.dat"
dat -n0 krv.dat -d "$jingle" >/dev/null || fail "dat could not delete $jingle"
expect_failure 22 "./krv.dat is not the game's data: slot 12 holds BMP, not SAMP"
echo "exit codes 20, 1 (with and without a display), 21, 21, 22 with their messages and the report first"
