#!/usr/bin/python3
"""Reads one program's accessibility tree over AT-SPI.

  atspi_tree.py dump PID         the tree, one object a line, tab-separated:
                                 depth, role, name, states (focused, focusable,
                                 showing), actions, place on screen (x,y,w,h)
  atspi_tree.py press PID NAME   does the press action of the push button NAME
  atspi_tree.py focus PID READY SECONDS
                                 for SECONDS, each object of the program that
                                 takes the focus, as dump prints it after
                                 "focus\t"; in a menu, the menu ("menu\t") and
                                 its items ("item\t") too. The file READY is
                                 made once it listens.
  atspi_tree.py check            prints "ok" where AT-SPI can be read

Exit 0 done; 1 no such program or button; 2 wrong arguments.
"""
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The action calls used are deprecated in favour of ones Debian 12 lacks.
warnings.simplefilter("ignore", DeprecationWarning)

# A page of the web engine holds thousands of objects at most; a tree larger
# than this is cut rather than walked for good.
MAX_OBJECTS = 20000


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def walk(node, depth=0, seen=None):
    seen = seen if seen is not None else [0]
    if node is None or seen[0] >= MAX_OBJECTS:
        return
    seen[0] += 1
    yield depth, node
    try:
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except gi.repository.GLib.Error:
            continue
        yield from walk(child, depth + 1, seen)


def actions(node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_action_name(i) for i in range(action.get_n_actions())]


def describe(depth, node):
    states = node.get_state_set()
    marks = [name for name, state in (("focused", Atspi.StateType.FOCUSED),
                                      ("focusable", Atspi.StateType.FOCUSABLE),
                                      ("showing", Atspi.StateType.SHOWING))
             if states.contains(state)]
    name = (node.get_name() or "").replace("\n", " ")
    place = ""
    component = node.get_component_iface()
    if component is not None:
        r = component.get_extents(Atspi.CoordType.SCREEN)
        place = "%d,%d,%d,%d" % (r.x, r.y, r.width, r.height)
    return "%d\t%s\t%s\t%s\t%s\t%s" % (depth, node.get_role_name(), name, ",".join(marks),
                                       ",".join(actions(node)), place)


def watch_focus(pid, ready, seconds):
    # A popup menu is no child of the application in Qt's tree: a screen
    # reader meets it, as this does, by the focus moving into it.
    def on_event(event):
        try:
            source = event.source
            if event.detail1 != 1 or source is None or source.get_process_id() != pid:
                return
            print("focus\t" + describe(0, source), flush=True)
            parent = source.get_parent()
            if parent is not None and parent.get_role() in (Atspi.Role.POPUP_MENU, Atspi.Role.MENU):
                print("menu\t" + describe(0, parent), flush=True)
                for depth, node in walk(parent):
                    if depth > 0:
                        print("item\t" + describe(depth, node), flush=True)
        except gi.repository.GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:focused")
    open(ready, "w").close()
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit() or False)
    Atspi.event_main()
    return 0


def main(argv):
    if argv[1:] == ["check"]:
        print("ok")
        return 0
    if len(argv) == 5 and argv[1] == "focus":
        return watch_focus(int(argv[2]), argv[3], float(argv[4]))
    if len(argv) < 3 or argv[1] not in ("dump", "press") or (argv[1] == "press") != (len(argv) == 4):
        print(__doc__, file=sys.stderr)
        return 2
    app = application(int(argv[2]))
    if app is None:
        return 1
    if argv[1] == "dump":
        for depth, node in walk(app):
            try:
                print(describe(depth, node))
            except gi.repository.GLib.Error:
                continue
        return 0
    for _, node in walk(app):
        try:
            if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == argv[3]:
                action = node.get_action_iface()
                names = actions(node)
                if action is not None and "Press" in names:
                    return 0 if action.do_action(names.index("Press")) else 1
        except gi.repository.GLib.Error:
            continue
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
