#!/usr/bin/python3
"""A desktop's notification service, for tests.

usage: notification_stub.py RECORD DELAY_S
Owns org.freedesktop.Notifications on the bus DBUS_SESSION_BUS_ADDRESS names and
appends each Notify call to RECORD as one JSON line (app name, icon, summary, body)
as it arrives; it answers only after DELAY_S seconds, as a slow desktop would.
Prints "ready" once it owns the name.
"""
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, record, delay_s):
        super().__init__(bus, PATH)
        self.record = record
        self.delay_ms = int(delay_s * 1000)
        self.last_id = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u",
                         async_callbacks=("reply", "error"))
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout,
               reply, error):
        with open(self.record, "a") as out:
            out.write(json.dumps({"app": app_name, "icon": icon, "summary": summary,
                                  "body": body}) + "\n")
        self.last_id += 1
        answer = self.last_id
        GLib.timeout_add(self.delay_ms, lambda: reply(dbus.UInt32(answer)) and False)

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("notification_stub", "korvale", "1", "1.2")

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        pass


def main():
    record, delay_s = sys.argv[1], float(sys.argv[2])
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    service = Notifications(bus, record, delay_s)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, service


main()
