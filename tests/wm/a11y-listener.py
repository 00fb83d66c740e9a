#!/usr/bin/python3
"""Stands in for what listens on a desktop's accessibility bus (a screen reader, the desktop's
own shell): registers for the events they register for and keeps them until it is stopped.
While anything listens, Qt hands every key to the bus before the window gets it.

usage: a11y-listener.py BUS-ADDRESS    (prints "listening" once registered)"""
import signal
import sys

import dbus

bus = dbus.bus.BusConnection(sys.argv[1])
registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/registry")
for event in ("object:state-changed:focused", "object:text-changed", "window:activate"):
    registry.RegisterEvent(event, dbus.Array([], signature="s"), "", dbus_interface="org.a11y.atspi.Registry")
print("listening", flush=True)
signal.pause()
