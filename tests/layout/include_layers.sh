#!/bin/bash
# The source layers stand on one another, lowest first: play/ includes only play/,
# data/ only data/ and play/, guard/ (the defences) those and itself, platform/ (what
# talks to the system) those and itself, and is used by main/ alone; main/ includes
# anything. A quoted include that reaches up a layer fails.
#   include_layers.sh SRC_DIR
set -u
src=${1:?usage: include_layers.sh SRC_DIR}
[ -d "$src/play" ] && [ -d "$src/data" ] && [ -d "$src/guard" ] && [ -d "$src/platform" ] ||
    { echo "usage: include_layers.sh SRC_DIR (holding play/, data/, guard/ and platform/)" >&2; exit 2; }

bad=0
# check LAYER ALLOWED_REGEX: every quoted include of LAYER's files names an allowed folder.
check() {
    local hits
    hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$1" |
           grep -vE "#[[:space:]]*include[[:space:]]*\"($2)/")
    if [ -n "$hits" ]; then
        echo "$1/ may include only $2:" >&2
        echo "$hits" >&2
        bad=1
    fi
}
check play 'play'
check data 'data|play'
check guard 'guard|data|play'
check platform 'platform|guard|data|play'
[ "$bad" -eq 0 ] && echo "play/, data/, guard/ and platform/ include nothing above them"
exit "$bad"
