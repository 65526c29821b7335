#!/usr/bin/python3
"""Presses keys through mutter's remote-desktop service on the session bus, as a
keyboard plugged into the compositor would: mutter, not the X server, then decides
which window has them.

    mutter_keys.py HOLD_MS CODE...   presses the evdev key codes in order, holds them
                                     HOLD_MS ms, releases them in reverse order
"""
import sys
import time

import dbus

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = SERVICE + ".Session"
KEY_CODE_MAX = 767
HOLD_MS_MAX = 60000


def main(argv):
    try:
        hold_ms = int(argv[1])
        codes = [int(a) for a in argv[2:]]
    except (IndexError, ValueError):
        codes = []
    if not codes or not 0 <= hold_ms <= HOLD_MS_MAX or any(not 0 <= c <= KEY_CODE_MAX for c in codes):
        print("usage: mutter_keys.py HOLD_MS CODE...", file=sys.stderr)
        return 2
    bus = dbus.SessionBus()
    desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE)
    session = dbus.Interface(bus.get_object(SERVICE, desktop.CreateSession()), SESSION)
    session.Start()
    try:
        for code in codes:
            session.NotifyKeyboardKeycode(dbus.UInt32(code), True)
        time.sleep(hold_ms / 1000)
        for code in reversed(codes):
            session.NotifyKeyboardKeycode(dbus.UInt32(code), False)
    finally:
        session.Stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
