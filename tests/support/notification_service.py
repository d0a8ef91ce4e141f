#!/usr/bin/python3
# A stand-in for the desktop's notification service (org.freedesktop.Notifications) on the
# session bus named by DBUS_SESSION_BUS_ADDRESS, for tests. Each Notify call is appended to the
# record file (first argument) as one JSON line. With --click the notice is clicked ("default"
# action) at once; otherwise it closes as expired, as a notice does when nobody looks.
import json
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = 'org.freedesktop.Notifications'


class Service(dbus.service.Object):
    def __init__(self, bus, record, click):
        super().__init__(bus, '/org/freedesktop/Notifications')
        self.record = record
        self.click = click
        self.last = 0

    @dbus.service.method(INTERFACE, in_signature='susssasa{sv}i', out_signature='u')
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last += 1
        notice = self.last
        with open(self.record, 'a', encoding='utf-8') as out:
            out.write(json.dumps({'app': str(app), 'summary': str(summary), 'body': str(body),
                                  'actions': [str(a) for a in actions],
                                  'desktop-entry': str(hints.get('desktop-entry', ''))}) + '\n')
        if self.click:
            GLib.timeout_add(200, self.clicked, notice)
        else:
            GLib.timeout_add(200, self.expired, notice)
        return notice

    @dbus.service.method(INTERFACE, out_signature='ssss')
    def GetServerInformation(self):
        return ('stand-in', 'tarvex tests', '1', '1.2')

    @dbus.service.signal(INTERFACE, signature='us')
    def ActionInvoked(self, notice, action):
        pass

    @dbus.service.signal(INTERFACE, signature='uu')
    def NotificationClosed(self, notice, reason):
        pass

    def clicked(self, notice):
        self.ActionInvoked(notice, 'default')
        self.NotificationClosed(notice, 2)
        return False

    def expired(self, notice):
        self.NotificationClosed(notice, 1)
        return False


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(INTERFACE, bus)  # kept while the loop runs
    Service(bus, sys.argv[1], '--click' in sys.argv[2:])
    print('ready', flush=True)
    GLib.MainLoop().run()
    del name


if __name__ == '__main__':
    main()
