#!/usr/bin/env python3
"""with_streams.py closed|broken-pipe COMMAND...: runs COMMAND with hostile standard streams.

closed       descriptors 0, 1 and 2 all closed (as `COMMAND <&- >&- 2>&-`)
broken-pipe  standard output a pipe whose reader has already gone, standard input closed
"""
import os
import signal
import sys

mode, command = sys.argv[1], sys.argv[2:]
# Python ignores SIGPIPE itself; the command must meet the default, which kills.
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
if mode == "closed":
    for fd in (0, 1, 2):
        os.close(fd)
elif mode == "broken-pipe":
    reader, writer = os.pipe()
    os.close(reader)
    os.dup2(writer, 1)
    os.close(writer)
    os.close(0)
else:
    sys.exit(__doc__)
os.execvp(command[0], command)
