#!/bin/bash
# The Debian packages korvale and korvale-data, made as `make deb` makes them, in
# <build dir>/deb-check.
#   build     makes them (the fixture of the others)
#   contents  each holds what it must and nothing outside the game's folders; together
#             they hold what `cmake --install` lays out under another prefix or DESTDIR
#   lintian   lintian --pedantic finds nothing but the tags allowed below
#   install   installed by dpkg into a root of their own, the game started from another
#             folder reaches the title with sound in a window of the class its desktop
#             entry names; removed, then purged, they leave nothing behind
# Usage: deb_package.sh <source dir> <mode>
set -uo pipefail
src=$1
mode=$2
: "${KRV_BUILD_DIR:?set by CTest}"
deb_build="$KRV_BUILD_DIR/deb-check"
game_deb() { ls "$deb_build"/korvale_*.deb 2>/dev/null | head -n 1; }
data_deb() { ls "$deb_build"/korvale-data_*.deb 2>/dev/null | head -n 1; }
files_of() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$'; }
need_debs() {
    [ -n "$(game_deb)" ] && [ -n "$(data_deb)" ] || { echo "FAIL: no packages in $deb_build" >&2; exit 1; }
}

game_files=(
    ./usr/games/korvale
    ./usr/share/applications/korvale.desktop
    ./usr/share/metainfo/org.korvale.KorvaleX.metainfo.xml
    ./usr/share/man/man6/korvale.6.gz
    ./usr/share/doc/korvale/copyright
    ./usr/share/doc/korvale/changelog.gz
    ./usr/share/doc/korvale/README.md.gz
    ./usr/share/doc/korvale/examples/korvale.cfg
)
for px in 16 22 24 32 48 64 128 256; do
    game_files+=("./usr/share/icons/hicolor/${px}x${px}/apps/korvale.png")
done
data_files=(
    ./usr/share/games/korvale/krv.dat
    ./usr/share/games/korvale/patches.dat
    ./usr/share/games/korvale/allegro.cfg
    ./usr/share/doc/korvale-data/copyright
    ./usr/share/doc/korvale-data/changelog.gz
)
# Every file of each package must lie in one of its folders.
game_allowed='^\./usr/(games/korvale|share/(applications|metainfo|man/man6|doc/korvale|doc/korvale/examples|icons/hicolor/[0-9]+x[0-9]+/apps)/[^/]+)$'
data_allowed='^\./usr/share/(games/korvale|doc/korvale-data)/[^/]+$'
# Tags lintian may give, each with its reason:
#  spelling-error-in-binary: byte runs of the compiled code that read as a misspelt
#  word ("wtH"); no text of the game is misspelt.
allowed_tags='spelling-error-in-binary'

# check_package <deb> <architecture> <allowed regex> <file>...: prints FAIL lines.
check_package() {
    local pkg=$1 arch=$2 allowed=$3 files f stray
    shift 3
    files=$(files_of "$pkg")
    for f in "$@"; do
        grep -qxF "$f" <<<"$files" || echo "FAIL: $(basename "$pkg"): $f is missing"
    done
    stray=$(grep -Ev "$allowed" <<<"$files")
    [ -z "$stray" ] || echo "FAIL: $(basename "$pkg"): files outside its folders: $stray"
    [ "$(dpkg-deb -f "$pkg" Architecture)" == "$arch" ] || echo "FAIL: $(basename "$pkg") is not Architecture: $arch"
    [ "$(dpkg-deb -f "$pkg" Section)" == games ] || echo "FAIL: $(basename "$pkg"): section is not games"
}

case "$mode" in
build)
    bash "$src/packaging/make-deb.sh" "$deb_build" 4 >"$KRV_BUILD_DIR/deb-check.log" 2>&1 \
        || { tail -n 50 "$KRV_BUILD_DIR/deb-check.log" >&2; echo "FAIL: make-deb.sh" >&2; exit 1; }
    echo "made $(game_deb) and $(data_deb)"
    ;;
contents)
    need_debs
    report=$(check_package "$(game_deb)" "$(dpkg-architecture -qDEB_HOST_ARCH)" "$game_allowed" "${game_files[@]}"
             check_package "$(data_deb)" all "$data_allowed" "${data_files[@]}")
    depends=$(dpkg-deb -f "$(game_deb)" Depends)
    version=$(dpkg-deb -f "$(data_deb)" Version)
    grep -q 'liballegro4\.4' <<<"$depends" || report+=$'\n'"FAIL: Depends lacks the Allegro library: $depends"
    grep -qF "korvale-data (= $version)" <<<"$depends" || report+=$'\n'"FAIL: Depends lacks korvale-data (= $version): $depends"
    # cmake --install of the packages' own build, into another prefix and with DESTDIR,
    # lays out what the two packages hold (less the data package's own documents).
    packaged=$( (files_of "$(game_deb)"; files_of "$(data_deb)") | grep -v '^\./usr/share/doc/korvale-data/' | sort)
    obj=$(ls -d "$deb_build"/source/obj-* | head -n 1)
    scratch=$(mktemp -d /tmp/krv-install-XXXXXX)
    trap 'rm -rf "$scratch"' EXIT
    cmake --install "$obj" --prefix "$scratch/prefix/usr" >/dev/null || report+=$'\n'"FAIL: cmake --install --prefix"
    DESTDIR="$scratch/destdir" cmake --install "$obj" >/dev/null || report+=$'\n'"FAIL: cmake --install with DESTDIR"
    for root in "$scratch/prefix" "$scratch/destdir"; do
        installed=$(cd "$root" && find . -type f | sort)
        [ "$installed" == "$packaged" ] || report+=$'\n'"FAIL: $root holds other files than the packages: $(diff <(echo "$packaged") <(echo "$installed"))"
    done
    if grep -q FAIL <<<"$report"; then
        grep FAIL <<<"$report" >&2
        exit 1
    fi
    echo "$(wc -l <<<"$packaged") files in place, as cmake --install lays them out under another prefix and DESTDIR; Depends: $depends"
    ;;
lintian)
    need_debs
    report=$(lintian --pedantic -I -E --tag-display-limit 0 "$(game_deb)" "$(data_deb)" 2>/dev/null)
    echo "${report:-lintian: no tags}"
    unexpected=$(grep -E '^[EWIPX]: ' <<<"$report" | grep -Ev "^[IP]: [^ ]+: ($allowed_tags)( |$)")
    [ -z "$unexpected" ] || { echo "FAIL: lintian tags not allowed:" >&2; echo "$unexpected" >&2; exit 1; }
    ;;
install)
    : "${KRV_SHOT_CHECK:?set by CTest}"
    source "$src/tests/e2e/e2e_lib.sh"
    need_debs
    # A root with a dpkg database of its own, so that the machine's packages are untouched;
    # the libraries the game depends on are the machine's, hence --force-depends.
    root="$SCRATCH/root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
    dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless "$@" >>"$SCRATCH/dpkg.log" 2>&1; }
    dpkg_root -i "$(data_deb)" "$(game_deb)" || fail "dpkg -i: $(tail -n 5 "$SCRATCH/dpkg.log")"
    for p in korvale korvale-data; do
        dpkg --root="$root" -s "$p" 2>/dev/null | grep -qx 'Status: install ok installed' || fail "$p is not installed"
    done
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
    dpkg_root -r korvale korvale-data || fail "dpkg -r: $(tail -n 5 "$SCRATCH/dpkg.log")"
    dpkg_root -P korvale korvale-data || fail "dpkg -P: $(tail -n 5 "$SCRATCH/dpkg.log")"
    left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -not -type d)
    [ -z "$left" ] || fail "purged, the packages left: $left"
    dpkg --root="$root" -l korvale korvale-data 2>/dev/null | grep -q '^[a-z][a-z] *korvale' \
        && fail "dpkg still lists the packages after purge"
    echo "installed, started from another folder: title after $(( TITLE_SHOWN_MS - GAME_START_MS )) ms, window class $wm_class, sound RMS $rms; removed and purged clean"
    ;;
*)
    echo "usage: $0 <source dir> build|contents|lintian|install" >&2
    exit 2
    ;;
esac
