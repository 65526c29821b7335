#!/bin/bash
# The files a desktop reads are valid for the tools that read them, the manual page
# formats without warnings and names every exit code of the README's table, and the
# AppStream data and the changelog name the game's version as their newest release.
# Usage: desktop_files.sh <source dir> <build dir> <version>
set -uo pipefail
src=$1
build=$2
version=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

desktop-file-validate "$src/packaging/korvale.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$src/packaging/org.korvale.KorvaleX.metainfo.xml" || fail "appstreamcli validate"

newest_release=$(grep -o -m 1 '<release version="[^"]*"' "$src/packaging/org.korvale.KorvaleX.metainfo.xml" | cut -d'"' -f2)
[ "$newest_release" == "$version" ] || fail "the AppStream data's newest release is $newest_release, not $version"
changelog_version=$(sed -n '1s/^korvale (\([^)]*\)).*/\1/p' "$src/debian/changelog")
[ "$changelog_version" == "$version" ] || fail "the changelog's newest entry is $changelog_version, not $version"

page="$build/packaging/korvale.6"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings on $page: $warnings"

# Each first cell of the exit code table: a code, or a range written "1–6".
codes=$(python3 "$src/tests/support/exit_code_table.py" "$src/README.md" cells)
[ -n "$codes" ] || fail "no exit codes found in the README's table"
for code in $codes; do
    if [[ $code == *–* ]]; then
        entry=".BR ${code%%–*} \" to \" ${code##*–}"
    else
        entry=".B $code"
    fi
    grep -qxF "$entry" "$page" || fail "the manual page has no entry for exit code $code (\"$entry\")"
done
[ $status -eq 0 ] && echo "desktop entry, AppStream data and manual page are valid; version $version; exit codes: $(echo $codes)"
exit $status
