#!/bin/bash
# play_group.sh NAME...: play_variant.sh for each corpus variant named, all side by side
# (each on its own Xvfb), then each one's report in turn; fails when any of them fails.
set -u
HERE=$(dirname "$0")
LOGS=$(mktemp -d /tmp/krv-compat-XXXXXX)
trap 'rm -rf "$LOGS"' EXIT
pids=()
for name in "$@"; do
    bash "$HERE/play_variant.sh" "$name" >"$LOGS/$name" 2>&1 &
    pids+=($!)
done
failed=0
i=0
for name in "$@"; do
    wait "${pids[i]}" || { failed=1; echo "--- $name FAILED:"; }
    cat "$LOGS/$name"
    i=$((i + 1))
done
exit $failed
