#!/bin/bash
# The source layers stand on one another: play/ includes only play/, data/ only data/
# and play/; platform/ (what talks to the system) stands beside main/ on data/ and play/
# and is used by main/ alone; main/ includes anything. A quoted include that reaches up
# a layer, or across from platform/ to main/, fails.
#   include_layers.sh SRC_DIR
set -u
src=${1:?usage: include_layers.sh SRC_DIR}
[ -d "$src/play" ] && [ -d "$src/data" ] && [ -d "$src/platform" ] ||
    { echo "usage: include_layers.sh SRC_DIR (holding play/, data/ and platform/)" >&2; exit 2; }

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
check platform 'platform|data|play'
[ "$bad" -eq 0 ] && echo "play/, data/ and platform/ include nothing above them"
exit "$bad"
