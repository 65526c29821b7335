#!/usr/bin/env python3
"""Runs a command with a new pseudo-terminal as its controlling terminal.

usage: in_pty.py TERMINAL_LOG -- COMMAND...
Everything the command writes to the terminal goes to TERMINAL_LOG, byte for byte.
The command's own redirections (through `sh -c`) still apply. Exits with its code.
"""
import fcntl
import os
import subprocess
import sys
import termios


def main():
    log_path, command = sys.argv[1], sys.argv[sys.argv.index("--") + 1:]
    master, slave = os.openpty()

    def take_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    child = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave,
                             preexec_fn=take_terminal, close_fds=True)
    os.close(slave)
    with open(log_path, "wb") as log:
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # EIO: every holder of the terminal has closed it
                break
            if not chunk:
                break
            log.write(chunk)
    sys.exit(child.wait())


main()
