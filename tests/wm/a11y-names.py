#!/usr/bin/python3
"""Reads over the accessibility bus what a screen reader reads of a window: each control in
it that takes the focus and is shown, as "role<TAB>name<TAB>label" (label: the text of what
labels it, by the labelled-by relation), one a line. The program is found by its process id;
the window by its name. Lists, tables, trees and drop-downs are read as one control, their
items left out.

usage: a11y-names.py BUS-ADDRESS PID WINDOW-NAME"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
FOCUSABLE, SHOWING = 11, 25
RELATION_LABELLED_BY = 2
WHOLE = {"table", "tree table", "list", "list box", "tree", "combo box"}

bus = dbus.bus.BusConnection(sys.argv[1])
pid, window = int(sys.argv[2]), sys.argv[3]
driver = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")


def obj(ref):
    return bus.get_object(str(ref[0]), str(ref[1]), introspect=False)


def prop(o, name):
    return o.Get(ACCESSIBLE, name, dbus_interface="org.freedesktop.DBus.Properties")


def children(o):
    return o.GetChildren(dbus_interface=ACCESSIBLE)


def has(states, bit):
    return bool(int(states[bit // 32]) & (1 << (bit % 32)))


registry = bus.get_object("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", introspect=False)
app = None
for ref in children(registry):
    try:
        if int(driver.GetConnectionUnixProcessID(str(ref[0]), dbus_interface="org.freedesktop.DBus")) == pid:
            app = ref
    except dbus.DBusException:
        pass
if app is None:
    sys.exit(f"no program of process {pid} on the bus")

found = False
seen = 0


def walk(ref, inside):
    global found, seen
    seen += 1
    if seen > 5000:
        return
    o = obj(ref)
    name = str(prop(o, "Name"))
    role = str(o.GetRoleName(dbus_interface=ACCESSIBLE))
    if not inside and name == window:
        inside = found = True
    elif inside:
        states = o.GetState(dbus_interface=ACCESSIBLE)
        if has(states, FOCUSABLE) and has(states, SHOWING):
            labels = []
            for kind, targets in o.GetRelationSet(dbus_interface=ACCESSIBLE):
                if int(kind) == RELATION_LABELLED_BY:
                    labels += [str(prop(obj(t), "Name")) for t in targets]
            print(f"{role}\t{name}\t{'/'.join(labels)}", flush=True)
    if role in WHOLE and inside:
        return
    for child in children(o):
        walk(child, inside)


walk(app, False)
if not found:
    sys.exit(f"no window named {window}")
