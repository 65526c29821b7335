#!/usr/bin/env python3
"""The README's table of exit codes (under "## Exit codes and messages"), as the tests
read it: each row's first cell is a code, or a range written "1–6".

    exit_code_table.py README cells   each first cell as written, once, one a line
    exit_code_table.py README codes   every code the cells cover, once, ascending
"""
import re
import sys

SECTION = "## Exit codes and messages"
ROW = re.compile(r"^\| (\d+)(?:–(\d+))? \|")


def first_cells(readme_text):
    """The first cell of each row of the table, in order, as (first, last) codes."""
    cells, in_table = [], False
    for line in readme_text.splitlines():
        if line.startswith("## "):
            in_table = line == SECTION
        match = ROW.match(line) if in_table else None
        if match:
            first = int(match.group(1))
            cells.append((first, int(match.group(2) or first)))
    return cells


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("cells", "codes"):
        sys.exit("usage: exit_code_table.py README cells|codes")
    with open(sys.argv[1], encoding="utf-8") as f:
        cells = first_cells(f.read())
    if sys.argv[2] == "cells":
        shown = ["%d" % a if a == b else "%d–%d" % (a, b) for a, b in cells]
        print("\n".join(dict.fromkeys(shown)))
    else:
        print("\n".join(str(c) for c in sorted({c for a, b in cells for c in range(a, b + 1)})))


if __name__ == "__main__":
    main()
