#!/usr/bin/python3
"""Presses keys through mutter's remote-desktop service on the session bus, as a
keyboard plugged into the compositor would: mutter, not the X server, then decides
which window has them.

    mutter_keys.py   reads requests "HOLD_MS CODE..." one a line from standard input:
                     presses the evdev key codes in order, holds them HOLD_MS ms,
                     releases them in reverse order, then answers "done" (or "error")
                     on standard output

One session serves every request: each new session is a new keyboard, and Xwayland
drops the first key of a keyboard whose keymap it has just been given.
"""
import sys
import time

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"
KEY_CODE_MAX = 767
HOLD_MS_MAX = 60000
# A key the game ignores, pressed once so that Xwayland has taken the new keyboard's
# keymap before the first request.
KEY_LEFTSHIFT = 42
KEYMAP_SETTLE_S = 0.3


def parse(line):
    try:
        numbers = [int(word) for word in line.split()]
    except ValueError:
        return None
    if len(numbers) < 2 or not 0 <= numbers[0] <= HOLD_MS_MAX:
        return None
    if any(not 0 <= code <= KEY_CODE_MAX for code in numbers[1:]):
        return None
    return numbers[0], numbers[1:]


def press(session, hold_ms, codes):
    for code in codes:
        session.NotifyKeyboardKeycode(dbus.UInt32(code), True)
    time.sleep(hold_ms / 1000)
    for code in reversed(codes):
        session.NotifyKeyboardKeycode(dbus.UInt32(code), False)


def main():
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE)
    session = dbus.Interface(bus.get_object(SERVICE, desktop.CreateSession()), SESSION)
    session.Start()
    press(session, 0, [KEY_LEFTSHIFT])
    time.sleep(KEYMAP_SETTLE_S)
    print("ready", flush=True)
    try:
        for line in sys.stdin:
            request = parse(line)
            if request is None:
                print("error", flush=True)
                continue
            press(session, *request)
            print("done", flush=True)
    finally:
        session.Stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
