"""What the scripts that read the real program over the accessibility bus
share: the desktop's processes (session bus, their stop), the reader's event
loop, reading the tree, and the program started on a copy of the sample
schedule.

The reader's library is loaded by connect(), once the display and the
session bus are in the environment: it finds the accessibility bus through
them.
"""

import os
import re
import signal
import shutil
import subprocess
import time

# How long wait_for waits unless told: each script sets its own.
DEADLINE = 30.0

Atspi = GLib = State = None


def start_display(who):
    """An Xvfb of its own on the first free display (never a fixed number:
    other checks may run one at the same time); who names the script in a
    failure."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                            stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise SystemExit(f"{who}: Xvfb named no display")
            number += chunk
    return xvfb, ":" + number.decode().strip()


# The letters beyond ASCII that the checks type, by xdotool's key names.
# A key name the keyboard lacks, xdotool lends a spare key for the one press
# and takes back straight after; a program that reads the keymap again in
# between sees a key with no letter and drops it (an "ę" never arrived, one
# run in three). A Polish keyboard holds them all (on AltGr), so they are
# typed as ordinary keys and the keymap never changes during a run.
LETTERS = {"ą": "aogonek", "ć": "cacute", "ę": "eogonek", "ł": "lstroke", "ń": "nacute", "ó": "oacute",
           "ś": "sacute", "ź": "zacute", "ż": "zabovedot", "Ł": "Lstroke", "Ę": "Eogonek", "ß": "ssharp"}


def hold_letters(display, who):
    """Gives the display a keyboard holding LETTERS, before any program or
    reader connects to it (each reads the keymap once, at its start)."""
    subprocess.run(["setxkbmap", "-display", display, "-layout", "pl"], check=True, timeout=20)
    keymap = subprocess.run(["xkbcomp", "-xkb", display, "-"], check=True, timeout=20, capture_output=True,
                            text=True).stdout
    missing = [name for name in LETTERS.values() if not re.search(rf"\b{name}\b", keymap)]
    if missing:
        raise SystemExit(f"{who}: the display's keyboard has no key for {', '.join(missing)}")


def key_name(ch):
    """xdotool's key for a letter the keyboard holds; a letter beyond ASCII
    that it does not hold is refused (xdotool would lend it a key)."""
    if ch.isascii() or ch in LETTERS:
        return LETTERS.get(ch, ch)
    raise AssertionError(f"no key of the display types {ch!r}: add it to atspibus.LETTERS")


def start_session_bus(env):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise SystemExit("dbus-daemon gave no address")
    return bus, address


def descendants(pid):
    """The processes started under pid (the bus starts the accessibility bus
    and its registry on demand)."""
    found, todo = [], [pid]
    while todo:
        parent = todo.pop()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    ppid = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            if ppid == parent:
                found.append(int(entry))
                todo.append(int(entry))
    return found


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def stop_desktop(bus, xvfb):
    """The session bus with what it started, and the display."""
    leftovers = descendants(bus.pid)
    stop(bus)
    for pid in leftovers:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    stop(xvfb)


def sample_env(folder):
    """Where sampleschedule makes the sample schedule: offscreen, in folder."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TZ="UTC", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8",
               XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"))
    env.pop("DISPLAY", None)
    return env


def connect(display):
    """The session bus on the display, put in this process's environment,
    and the reader's library on it; returns the desktop's environment and the
    bus."""
    global Atspi, GLib, State
    desktop = dict(os.environ, DISPLAY=display)
    bus, bus_address = start_session_bus(desktop)
    desktop["DBUS_SESSION_BUS_ADDRESS"] = bus_address
    desktop.pop("AT_SPI_BUS_ADDRESS", None)
    os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus_address)
    # The reader's library finds the accessibility bus through the session bus.
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi as atspi, GLib as glib

    Atspi, GLib, State = atspi, glib, atspi.StateType
    return desktop, bus


def pump(seconds=0.0):
    """Runs the reader's event loop: events from the bus arrive through it."""
    context = GLib.MainContext.default()
    until = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= until:
            return
        time.sleep(0.01)


def wait_for(what, test, timeout=None):
    timeout = DEADLINE if timeout is None else timeout
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        pump()
        found = test()
        if found:
            return found
        time.sleep(0.05)
    raise TimeoutError(f"waited {timeout:.0f} s for {what}")


# --- reading the tree ----------------------------------------------------------

def states(node):
    try:
        return node.get_state_set()
    except GLib.Error:
        return None


def showing(node):
    s = states(node)
    return bool(s) and s.contains(State.SHOWING)


def children(node):
    try:
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return []


def label(node):
    try:
        return f"{node.get_role_name()} \"{node.get_name()}\""
    except GLib.Error:
        return "(gone)"


# --- reading a tree that changes under the reader ---------------------------------
#
# A window closed or a view that rebuilds its items while the reader walks it
# takes objects off the bus between two calls: the next call on one says "No
# such object path". A reader then reads the parent again and goes on with
# what stands at that place now; what stays gone past VANISHED_WAIT is put in
# LOST (the reader could not read it, and says so), never passed over.

VANISHED_WAIT = 3.0
LOST = []


class Vanished(Exception):
    """An object went off the bus while it was read."""


def gone(error):
    """Whether an error from the bus says its object is no longer there."""
    text = str(getattr(error, "message", "") or error)
    return isinstance(error, GLib.Error) and ("No such object" in text or "UnknownObject" in text)


class Seen:
    """An object as the reader found it: its role, name and states, read
    together; index is its place in its parent."""

    def __init__(self, node, index, path, parent_showing):
        self.node, self.index, self.path, self.parent_showing = node, index, path, parent_showing
        self._name = self._role_name = None
        try:
            self.role = node.get_role()
            self.states = node.get_state_set()
        except GLib.Error as e:
            if gone(e):
                raise Vanished(str(e)) from e
            raise

    @property
    def showing(self):
        return self.states.contains(State.SHOWING)

    def _read(self, what):
        # Read when first asked for (most objects are passed by role and
        # state alone); None once the object has gone.
        try:
            return what()
        except GLib.Error as e:
            if gone(e):
                return None
            raise

    @property
    def name(self):
        if self._name is None:
            self._name = self._read(self.node.get_name)
        return self._name

    @property
    def role_name(self):
        if self._role_name is None:
            self._role_name = self._read(self.node.get_role_name)
        return self._role_name

    def label(self):
        return f"{self.role_name or '(gone)'} \"{self.name}\""


def _kids(seen):
    try:
        return [seen.node.get_child_at_index(i) for i in range(seen.node.get_child_count())]
    except GLib.Error as e:
        if gone(e):
            raise Vanished(str(e)) from e
        raise


def place(path, index):
    """Where an object stands, for a report: its parents' labels and its place."""
    return " > ".join(p.label() for p in path) + f" > [{index}]"


def again(parent, index, path, parent_showing, why, until):
    """The object at index of parent, read anew after the one there went:
    a view that rebuilt its items holds the new one there. Waits until the
    monotonic time until for one; None when the place stays empty (put in
    LOST). Raises Vanished when parent went too: its own parent reads it
    anew."""
    while True:
        pump()
        try:
            count = parent.node.get_child_count()
            node = parent.node.get_child_at_index(index) if index < count else None
        except GLib.Error as e:
            if gone(e):
                raise Vanished(str(e)) from e
            raise
        if node is not None:
            try:
                return Seen(node, index, path, parent_showing)
            except Vanished:
                pass
        if time.monotonic() >= until:
            LOST.append(f"{place(path, index)} stayed gone {VANISHED_WAIT:.0f} s after \"{why}\"")
            return None
        time.sleep(0.05)


def read_tree(root, many=(), items=None):
    """Every object under root as the reader walks it, parents first, each
    a Seen with the path to it; children of a role in many only as far as
    items. Raises Vanished when root itself goes."""
    return _read(Seen(root, 0, (), True), many, items)


def _read(seen, many, items):
    shown = seen.parent_showing and seen.showing
    path = seen.path + (seen,)
    kids = _kids(seen)
    if seen.role in many and items is not None:
        kids = kids[:items]
    found = [seen]
    for index, node in enumerate(kids):
        if node is None:
            continue
        try:
            found += _read(Seen(node, index, path, shown), many, items)
            continue
        except Vanished as e:
            why = str(e)
        # The child, or the place below it being read, went: what stands at
        # its place now is read whole, until the place keeps still.
        until = time.monotonic() + VANISHED_WAIT
        while True:
            child = again(seen, index, path, shown, why, until)
            if child is None:
                break
            try:
                found += _read(child, many, items)
                break
            except Vanished as e:
                why = str(e)
    return found


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, -1)


def named(role, name):
    return lambda node: node.get_role() == role and node.get_name() == name


def press(node):
    """The object's own action, as a reader's user presses it (moving the
    focus to it only when it has none of its own)."""
    names = [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
    for wanted in ("press", "Press", "click", "activate", "Toggle", "SetFocus"):
        if wanted in names:
            Atspi.Action.do_action(node, names.index(wanted))
            return
    raise AssertionError(f"{label(node)} has no press action: {names}")


# --- the window manager's part --------------------------------------------------

def close_window(display, title, pid):
    """What a window manager sends as the user clicks a window's close
    button (WM_DELETE_WINDOW), to the window of process pid titled title;
    the scripts' displays run no window manager."""
    import ctypes

    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", f"^{re.escape(title)}$"],
                           env=dict(os.environ, DISPLAY=display), capture_output=True, text=True, timeout=20)
    windows = found.stdout.split()
    if len(windows) != 1:
        raise AssertionError(f"{len(windows)} windows titled {title!r} of process {pid}: {found.stderr.strip()}")
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError(f"could not open the display {display}")
    try:
        window = int(windows[0])
        message = ClientMessage(type=33, window=window, format=32,
                                message_type=x11.XInternAtom(connection, b"WM_PROTOCOLS", 0))
        message.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(message))
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


# --- the program --------------------------------------------------------------

class Program:
    """The real program on a fresh copy of the sample schedule made in folder
    (kept as folder + ".made", the copy changed by prepare(folder) if
    given), in a locale; the outside hook gives the keyboard to its windows
    as a window manager does, says when the start-up is over (waited for
    unless started is false: a box in the start-up holds it), and ends the
    program after rest seconds."""

    def __init__(self, locale, program, hook, folder, work, desktop, rest, prepare=None, started=True):
        self.locale = locale
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(folder + ".made", folder, symlinks=True)
        if prepare:
            prepare(folder)
        self.log = os.path.join(work, f"steps-{locale}")
        env = dict(desktop, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", TZ="UTC",
                   LANG=f"{locale}.UTF-8", LC_ALL=f"{locale}.UTF-8", LANGUAGE="",
                   XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
                   LD_PRELOAD=hook, TARNWICK_OUTSIDE_STEPS=f"rest:{rest}|quit")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=log)
        if started:
            wait_for(f"the program's start-up in {locale}", self.resting)
        self.app = wait_for(f"the program on the accessibility bus in {locale}", self.on_bus)

    def resting(self):
        if self.process.poll() is not None:
            raise SystemExit(f"tarnwick ended at its start in {self.locale}:\n" + open(self.log).read())
        return "resting" in open(self.log).read()

    def on_bus(self):
        top = Atspi.get_desktop(0)
        for i in range(top.get_child_count()):
            app = top.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def close(self):
        stop(self.process)

    def frames(self):
        return [f for f in children(self.app) if f is not None and showing(f)]

    def main(self):
        return next(f for f in children(self.app) if f is not None and f.get_role() == Atspi.Role.FRAME)
