#!/bin/bash
# Runs a command on an X server of its own, started as every window test starts its own,
# and ends with the command's code.
#   on_display.sh COMMAND [ARGS...]
source "$(dirname "$0")/e2e_lib.sh"
start_display
"$@"
exit $?
