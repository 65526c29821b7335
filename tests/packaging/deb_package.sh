#!/bin/bash
# The Debian package, made as packaging/make-deb.sh makes it, in <build dir>/deb-check.
#   build     makes it (the fixture of the others)
#   contents  holds what an installed game needs, nothing outside its folders, and the
#             same files as cmake --install lays out under another prefix or DESTDIR
#   lintian   lintian finds no error in it, nor the tags a bare cpack package gets
#   title     unpacked into a scratch root, started from another folder, reaches the title
#             with sound, in a window of the class its desktop entry names
# Usage: deb_package.sh <source dir> <mode>
set -uo pipefail
src=$1
mode=$2
: "${KRV_BUILD_DIR:?set by CTest}"
deb_build="$KRV_BUILD_DIR/deb-check"
deb() { ls "$deb_build"/korvale_*.deb 2>/dev/null | head -n 1; }

required=(
    ./usr/games/korvale
    ./usr/share/games/korvale/krv.dat
    ./usr/share/games/korvale/patches.dat
    ./usr/share/games/korvale/allegro.cfg
    ./usr/share/applications/korvale.desktop
    ./usr/share/metainfo/org.korvale.KorvaleX.metainfo.xml
    ./usr/share/man/man6/korvale.6.gz
    ./usr/share/doc/korvale/copyright
    ./usr/share/doc/korvale/changelog.gz
    ./usr/share/doc/korvale/README.md.gz
    ./usr/share/doc/korvale/examples/korvale.cfg
)
for px in 16 22 24 32 48 64 128 256; do
    required+=("./usr/share/icons/hicolor/${px}x${px}/apps/korvale.png")
done
# Every file must lie in one of these folders.
allowed='^\./usr/(games/korvale|share/(games/korvale|applications|metainfo|man/man6|doc/korvale|doc/korvale/examples|icons/hicolor/[0-9]+x[0-9]+/apps)/[^/]+)$'

case "$mode" in
build)
    bash "$src/packaging/make-deb.sh" "$deb_build" 4 >"$KRV_BUILD_DIR/deb-check.log" 2>&1 \
        || { tail -n 50 "$KRV_BUILD_DIR/deb-check.log" >&2; echo "FAIL: make-deb.sh" >&2; exit 1; }
    echo "made $(deb)"
    ;;
contents)
    pkg=$(deb)
    [ -n "$pkg" ] || { echo "FAIL: no package in $deb_build" >&2; exit 1; }
    files=$(dpkg-deb --fsys-tarfile "$pkg" | tar -t | grep -v '/$')
    status=0
    for f in "${required[@]}"; do
        grep -qxF "$f" <<<"$files" || { echo "FAIL: $f is missing" >&2; status=1; }
    done
    stray=$(grep -Ev "$allowed" <<<"$files")
    [ -z "$stray" ] || { echo "FAIL: files outside the game's folders:" >&2; echo "$stray" >&2; status=1; }
    depends=$(dpkg-deb -f "$pkg" Depends)
    grep -q 'liballegro4\.4' <<<"$depends" || { echo "FAIL: Depends lacks the Allegro library: $depends" >&2; status=1; }
    [ "$(dpkg-deb -f "$pkg" Section)" == games ] || { echo "FAIL: section is not games" >&2; status=1; }
    # cmake --install into another prefix, and with DESTDIR, lays out the same files.
    scratch=$(mktemp -d /tmp/krv-install-XXXXXX)
    trap 'rm -rf "$scratch"' EXIT
    cmake --install "$deb_build" --prefix "$scratch/prefix/usr" >/dev/null || { echo "FAIL: cmake --install --prefix" >&2; status=1; }
    DESTDIR="$scratch/destdir" cmake --install "$deb_build" >/dev/null || { echo "FAIL: cmake --install with DESTDIR" >&2; status=1; }
    for root in "$scratch/prefix" "$scratch/destdir"; do
        installed=$(cd "$root" && find . -type f | sort)
        [ "$installed" == "$(sort <<<"$files")" ] || { echo "FAIL: $root holds other files than the package:" >&2
            diff <(sort <<<"$files") <(echo "$installed") >&2; status=1; }
    done
    [ $status -eq 0 ] && echo "$(wc -l <<<"$files") files, all in place, as cmake --install lays them out under another prefix and DESTDIR; Depends: $depends"
    exit $status
    ;;
lintian)
    pkg=$(deb)
    [ -n "$pkg" ] || { echo "FAIL: no package in $deb_build" >&2; exit 1; }
    report=$(lintian --tag-display-limit 0 -I -E "$pkg" 2>/dev/null)
    echo "${report:-lintian: no tags}"
    status=0
    grep -q '^E:' <<<"$report" && { echo "FAIL: lintian reports errors" >&2; status=1; }
    for tag in no-changelog copyright-without-copyright-notice no-manual-page; do
        grep -q " $tag" <<<"$report" && { echo "FAIL: lintian: $tag" >&2; status=1; }
    done
    exit $status
    ;;
title)
    : "${KRV_SHOT_CHECK:?set by CTest}"
    source "$src/tests/e2e/e2e_lib.sh"
    pkg=$(deb)
    [ -n "$pkg" ] || fail "no package in $deb_build"
    root="$SCRATCH/root"
    dpkg-deb -x "$pkg" "$root" || fail "dpkg-deb -x"
    GAME_DATA="$root/usr/share/games/korvale/krv.dat"
    mkdir -p "$SCRATCH/elsewhere"
    start_display
    ( cd "$SCRATCH/elsewhere" && exec timeout -k 2 "$GAME_TIMEOUT_S" "$root/usr/games/korvale" \
        >"$SCRATCH/out" 2>"$SCRATCH/err" </dev/null ) &
    GAME_PID=$!
    GAME_START_MS=$(now_ms)
    wait_for_title
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/korvale.desktop")
    # xdotool matches names without regard to case; xprop gives the class as it is.
    window=$(xdotool search --class "^$wm_class\$" | head -n 1)
    [ -n "$window" ] || fail "no window of class $wm_class"
    xprop -id "$window" WM_CLASS | grep -qF ", \"$wm_class\"" \
        || fail "the window's class is not $wm_class: $(xprop -id "$window" WM_CLASS)"
    sleep 1   # a second of the title music, so that the capture holds it
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
    rms=$(sox "$KRV_AUDIO_WAV" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
    awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.01) }' || fail "the game was silent (RMS ${rms:-none})"
    echo "installed game started from another folder: title after $(( TITLE_SHOWN_MS - GAME_START_MS )) ms, window class $wm_class, sound RMS $rms"
    ;;
*)
    echo "usage: $0 <source dir> build|contents|lintian|title" >&2
    exit 2
    ;;
esac
