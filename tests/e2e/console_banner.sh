#!/bin/bash
# The banner goes to the controlling terminal, the rest of the report to standard
# output: with standard output in a file the banner is on the terminal only. With no
# terminal at all the banner goes to standard output.
source "$(dirname "$0")/e2e_lib.sh"
start_display
prepare_scratch

BANNER=$'KORVALE X (version 0.01)\n\r'
REPORT_START=$'Talmont Software\n\n'

# starts_with FILE TEXT: the file's first bytes are exactly TEXT.
starts_with() { cmp -s <(printf '%s' "$2") <(head -c "${#2}" "$1"); }

# run_to_title_and_leave COMMAND...: runs the game through COMMAND, leaves on the title.
run_to_title_and_leave() {
    ( cd "$SCRATCH" && exec timeout -k 2 "$GAME_TIMEOUT_S" "$@" ) &
    GAME_PID=$!
    wait_for_title
    hold_key Escape
    wait_for_exit 5
    [ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC, expected 0"
}

# 1. Standard output is the terminal: banner first, then the report, on the terminal.
run_to_title_and_leave "$E2E_DIR/in_pty.py" "$SCRATCH/tty1" -- ./korvale
# The terminal turns each line feed into CR LF.
expected_tty_start=$'KORVALE X (version 0.01)\r\n\rTalmont Software\r\n\r\n'
starts_with "$SCRATCH/tty1" "$expected_tty_start" ||
    fail "terminal shows $(head -c 80 "$SCRATCH/tty1" | od -c | head -5)"
grep -q 'Operating System\.\{28\}' "$SCRATCH/tty1" || fail "no system report on the terminal"

# 2. Standard output in a file: the banner is on the terminal and not in the file.
run_to_title_and_leave "$E2E_DIR/in_pty.py" "$SCRATCH/tty2" -- sh -c './korvale > report.txt 2> err'
starts_with "$SCRATCH/tty2" $'KORVALE X (version 0.01)\r\n\r' ||
    fail "no banner on the terminal: $(od -c "$SCRATCH/tty2" | head -3)"
grep -q KORVALE "$SCRATCH/report.txt" && fail "the banner is in the redirected standard output"
starts_with "$SCRATCH/report.txt" "$REPORT_START" || fail "the report does not start the file"
grep -q '^Operating System\.\{28\}' "$SCRATCH/report.txt" || fail "no operating-system line in the file"
grep -q '^Processor\.\{35\}' "$SCRATCH/report.txt" || fail "no processor line in the file"

# 3. No controlling terminal: the banner opens standard output.
run_to_title_and_leave setsid -w sh -c './korvale > notty.txt 2> err'
starts_with "$SCRATCH/notty.txt" "$BANNER$REPORT_START" ||
    fail "without a terminal the banner does not open standard output"
echo "banner: terminal, redirected and terminal-less runs as expected"
