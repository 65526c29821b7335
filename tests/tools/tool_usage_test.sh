#!/bin/bash
# The asset tools refuse what they do not understand: a wrong argument gives the usage
# line and exit code 2 and rewrites nothing; make_sheet.py --check fails on a sheet or
# frame table that differs from what it draws.
#   tool_usage_test.sh SOURCE_DIR
set -u
src=${1:?usage: tool_usage_test.sh SOURCE_DIR}
scratch=$(mktemp -d /tmp/krv-tool-usage-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# expect_usage NAME COMMAND...: exit code 2 and a usage line naming the tool, nothing else.
expect_usage() {
    local name=$1
    shift
    "$@" >"$scratch/out" 2>"$scratch/err"
    local rc=$?
    [ "$rc" -eq 2 ] || fail "$* ended with $rc, expected 2"
    [ "$(cat "$scratch/err")" == "$(head -n 1 "$scratch/err")" ] || fail "$* said more than a usage line: $(cat "$scratch/err")"
    grep -q "^usage: $name " "$scratch/err" || fail "$* gave no usage line: $(cat "$scratch/err")"
}

for tool in abc2mid jingle pack-patches; do
    expect_usage "$tool.sh" bash "$src/tools/sound/$tool.sh"
done
expect_usage pack-patches.sh bash "$src/tools/sound/pack-patches.sh" index.cfg freepats out.dat

# make_sheet.py writes beside itself, so it runs from a copy of the tree's folders.
tree="$scratch/tree"
mkdir -p "$tree/tools/character" "$tree/assets/character"
cp "$src/tools/character/make_sheet.py" "$tree/tools/character/"
cp "$src/assets/character/sheet.xpm" "$tree/assets/character/"
cp "$src/assets/player.txt" "$tree/assets/"
sheet() { PYTHONDONTWRITEBYTECODE=1 python3 "$tree/tools/character/make_sheet.py" "$@"; }
printf 'kept\n' >"$scratch/kept"
for args in "--bogus" "--preview" "--check --preview x.ppm" "x.ppm" "--preview a.ppm b.ppm"; do
    cp "$scratch/kept" "$tree/assets/character/sheet.xpm"
    cp "$scratch/kept" "$tree/assets/player.txt"
    # shellcheck disable=SC2086 # the words of one case
    expect_usage make_sheet.py sheet $args
    cmp -s "$scratch/kept" "$tree/assets/character/sheet.xpm" || fail "make_sheet.py $args rewrote the sheet"
    cmp -s "$scratch/kept" "$tree/assets/player.txt" || fail "make_sheet.py $args rewrote player.txt"
done

cp "$src/assets/character/sheet.xpm" "$tree/assets/character/"
cp "$src/assets/player.txt" "$tree/assets/"
sheet --check || fail "make_sheet.py --check refused the committed sheet and player.txt"
for f in assets/character/sheet.xpm assets/player.txt; do
    cp "$tree/$f" "$scratch/good"
    sed -i '$ s/.$/~/' "$tree/$f"
    sheet --check 2>"$scratch/err"
    rc=$?
    [ "$rc" -eq 1 ] || fail "make_sheet.py --check took an edited $f (exit $rc)"
    grep -q "^$f is out of date" "$scratch/err" || fail "make_sheet.py --check did not name $f: $(cat "$scratch/err")"
    cp "$scratch/good" "$tree/$f"
done
echo "the asset tools refuse wrong arguments and make_sheet.py --check a hand-edited sheet"
