#!/usr/bin/env python3
"""The reader's walk over a tree that changes while it is read, without a
display: an object that goes and is put back at its place is read anew, a
view rebuilt under the walk is read once, and a place that stays empty is
counted and named in LOST while the rest is still read.

  atspibus_test.py     prints what failed; exits 1 if anything did
"""

import os
import sys

import gi

gi.require_version("GLib", "2.0")
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspibus  # noqa: E402


class States:
    def __init__(self, showing=True):
        self.showing = showing

    def contains(self, state):
        return state == "showing" and self.showing


class Node:
    """An object on the bus; reads from it fail as the bus fails them once
    it is gone: after `lives` reads of its role and children, if given, or
    once gone() says so."""

    def __init__(self, name, kids=(), role="panel", lives=None, gone=None):
        self.name, self.kids, self.role, self.lives, self.gone = name, list(kids), role, lives, gone

    def _alive(self):
        if self.lives == 0 or (self.gone and self.gone()):
            self.went()
            raise GLib.Error.new_literal(GLib.quark_from_string("g-dbus-error-quark"),
                                         "GDBus.Error:org.freedesktop.DBus.Error.UnknownObject: "
                                         f"No such object path '/{self.name}'", 19)
        if self.lives is not None:
            self.lives -= 1

    def went(self):
        """What its going does to the others (a view rebuilds its items)."""

    def get_role(self):
        self._alive()
        return self.role

    def get_name(self):
        return self.name

    def get_role_name(self):
        return self.role

    def get_state_set(self):
        return States()

    def get_child_count(self):
        self._alive()
        return len(self.kids)

    def get_child_at_index(self, index):
        return self.kids[index]


failures = []


def names(tree):
    return [seen.name for seen in tree]


def case(what, root, want_names, want_lost, change=None):
    """Walks root (change(root) runs as the first read of a place fails)."""
    del atspibus.LOST[:]
    try:
        got = names(atspibus.read_tree(root))
    except Exception as e:  # noqa: BLE001: any escape is the fault shown
        failures.append(f"{what}: the walk gave up: {type(e).__name__}: {e}")
        return
    if got != want_names:
        failures.append(f"{what}: read {got}, not {want_names}")
    if len(atspibus.LOST) != want_lost:
        failures.append(f"{what}: {len(atspibus.LOST)} counted gone, not {want_lost}: {atspibus.LOST}")


def rebuilt_list():
    """A view whose items are all made anew as the first of them is read:
    the old ones go, and each place holds a new item when read again."""
    view = Node("Backup files", role="list")
    state = {"rebuilt": False}

    def rebuild():
        state["rebuilt"] = True
        view.kids = [Node("a", role="list item"), Node("b", role="list item")]

    first = Node("old a", role="list item", lives=0)
    first.went = rebuild
    view.kids = [first, Node("old b", role="list item", gone=lambda: state["rebuilt"])]
    return view


def main():
    atspibus.GLib = GLib
    atspibus.State = type("State", (), {"SHOWING": "showing"})
    atspibus.VANISHED_WAIT = 0.3

    # A list rebuilt while its first item is read: the new items are read,
    # each once, and nothing is counted gone.
    view = rebuilt_list()
    case("a list rebuilt under the walk", Node("window", [Node("OK"), view, Node("Cancel")]),
         ["window", "OK", "Backup files", "a", "b", "Cancel"], 0)

    # A button of a closed pane that stays gone: counted and named, and its
    # neighbours after it still read.
    case("an object that stays gone",
         Node("window", [Node("Name"), Node("Skip", role="push button", lives=0), Node("Close")]),
         ["window", "Name", "Close"], 1)
    if atspibus.LOST and "window" not in atspibus.LOST[0]:
        failures.append(f"an object that stays gone: its report names no place: {atspibus.LOST[0]}")

    # A pane that goes while its children are read, its place taken by a new
    # pane: read whole once, the old pane's first child not twice.
    old = Node("pane", [Node("Start"), Node("End", lives=0)], lives=2)
    window = Node("window", [old, Node("Done")])

    class Swapping(Node):
        def get_child_at_index(self, index):
            if index == 0 and old.lives == 0:
                self.kids[0] = Node("pane", [Node("Start"), Node("End")])
            return self.kids[index]

    window.__class__ = Swapping
    case("a pane replaced while its children are read", window, ["window", "pane", "Start", "End", "Done"], 0)

    # The walk's root gone: said to the caller, which reads the window anew.
    try:
        atspibus.read_tree(Node("window", lives=0))
        failures.append("a window gone before its walk: the walk said nothing")
    except atspibus.Vanished:
        pass

    for line in failures:
        print("FAIL", line)
    print(f"atspibus_test: {len(failures)} faults")
    return 1 if failures else 0


sys.exit(main())
