#!/usr/bin/env python3
"""What a screen reader reads of the real program over the desktop's
accessibility bus.

The program runs as users run it, on an X display of its own with a session
bus and the accessibility bus beside it, once per locale (en_US, de_DE) on a
fresh copy of the sample schedule. This script is the reader: it turns the
pages and opens the windows through the bus (a tab's or button's own
action, keys sent through the bus's device controller) and reads every
control on them as AT-SPI gives them out.

What must hold on every page and window:
  - each date, time, number and combo box gives the text it shows through
    the Text interface, and each number its number through Value; dates and
    times in the locale's short form; a combo box has a selected item saying
    the same;
  - only what is shown says it is showing, and an item that is shown lies
    inside its view (an assistive tool clicks where it says it is);
  - at most one object says it has the focus;
  - a text's run of attributes covers it whole (a reader reads a line as
    far as the run reaches), and a date or time has a value that moves with
    it (a reader speaks a spin box's change only when its value moves);
  - Right on the holiday calendar moves the focus to the next day, named
    with its date;
  - the task editor, opened from a bar of the chart by Return and closed
    by Escape, gives the focus back to that bar: the reader hears it first
    and ends on it, and Return opens the editor again;
  - Move right shows the status bar's notification with the bar's new
    time;
  - Space on a backup file is heard as the file selected, also when it
    was selected already;
  - a check box pressed is heard checked, and pressed again unchecked, and
    says so in its state; Right on a chosen radio button (Insert time's
    units) is heard as the next one checked, the keys on it; a backup
    folder folded by Left and unfolded by Right is heard again, with its
    new state; Down and Up in that tree are heard on the folder the keys
    come to, and a refresh as a folder is made keeps the object of the
    folder with the keys;
  - a reader's "move focus here" (grabFocus) on a button, check box,
    radio button, combo box and spin box puts the focus on it;
  - the backup at exit, as the user closes the main window after the backup
    folder went: its window and the box saying the backup failed, read
    while both are up;
  - on each page of the main window, and in a window opened from a page
    (Insert time, Remove time, the task editor, the task list, Custom
    fields, the e-mail window from the customer tab, the photo dialog, the
    setup dialog and both database windows on each of their pages, the
    QuickBooks and Quillmark windows, "Reuse a task", the two dialogs a
    custom repeat asks, the print dialog with its page format, preview and
    the e-mail window it opens, the backup at exit and its box) every
    control the keys can reach has a name, and no two share one: a reader
    that says "Close" twice, or "Start date" for a field and a sort order,
    leaves the user to guess; a control the keys stop on says a role a
    reader can tell (not a bare "filler" or "panel"); a table there names
    each of its columns;
  - the password box the start-up shows before the main window, for a
    schedule that asks for one, names its field and buttons.

  screenreader_bus.py <tarnwick> <sampleschedule> <outside hook>

Prints what failed, per locale, and exits 1 if anything did.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

import atspibus
from atspibus import Vanished, children, gone, label, named, press, pump, showing, states, stop_desktop, text_of, wait_for

PROGRAM, SAMPLE, HOOK = sys.argv[1:4]
WORK = tempfile.mkdtemp(prefix="tw-bus-")
FOLDER = os.path.join(WORK, "schedule")  # the database keeps its folder's full name
DEADLINE = float(os.environ.get("TARNWICK_BUS_TIMEOUT", "30"))
atspibus.DEADLINE = DEADLINE

failures = []


T0 = time.monotonic()


def trace(what):
    if os.environ.get("TW_BUS_TRACE"):
        print(f"{time.monotonic() - T0:6.2f} {what}", file=sys.stderr)


def fail(where, what):
    failures.append(f"{where}: {what}")


# --- the desktop: X display, session bus ----------------------------------------

def make_schedule():
    """The sample schedule, made offscreen while the display and the buses
    start; await_schedule keeps a copy of it as made."""
    return subprocess.Popen([SAMPLE], env=atspibus.sample_env(FOLDER), stdout=subprocess.DEVNULL)


def await_schedule(making):
    if making.wait() != 0:
        raise SystemExit("sampleschedule failed")
    # A folder in the backup folder, for the tree of backup folders to fold.
    os.makedirs(os.path.join(FOLDER, "data", "tarnwick", "Backups", "Older"))
    shutil.copytree(FOLDER, FOLDER + ".made", symlinks=True)


making = make_schedule()
xvfb, display = atspibus.start_display("screenreader_bus")
desktop, bus = atspibus.connect(display)
Atspi, GLib, State = atspibus.Atspi, atspibus.GLib, atspibus.State

# Action names are read by their old name, the one Debian's library has had longest.
warnings.filterwarnings("ignore", category=DeprecationWarning)
Atspi.init()


# --- reading the tree ----------------------------------------------------------

def extents(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return (e.x, e.y, e.width, e.height)


# Views with many items: the first ones stand for the rest.
MANY = {Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.LIST, Atspi.Role.TREE, Atspi.Role.LIST_BOX}
ITEMS_READ = 12


def walk(node):
    """Every object under node as a reader walks the tree (atspibus.Seen,
    parents first): children of a view only as far as ITEMS_READ. An object
    that goes meanwhile is read again from its parent; one that stays gone
    is in atspibus.LOST. Raises Vanished when node itself goes."""
    return atspibus.read_tree(node, MANY, ITEMS_READ)


def each_read(where, seen, check):
    """check(node) on a walked object; one that went since the walk is read
    again from its parent and checked once more, and one that stays gone is
    put in atspibus.LOST with where."""
    try:
        return check(seen.node)
    except GLib.Error as e:
        if not gone(e):
            raise
        why = str(e)
    try:
        parent = seen.path[-1]
        now = atspibus.again(parent, seen.index, seen.path, seen.parent_showing, why,
                             time.monotonic() + atspibus.VANISHED_WAIT)
    except Vanished:
        now = None
    if now is not None and now.role == seen.role:
        try:
            return check(now.node)
        except GLib.Error as e:
            if not gone(e):
                raise
    atspibus.LOST.append(f"{where}: {seen.label()} went while it was read")
    return None


def inside(inner, outer, slack=1):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return (x >= ox - slack and y >= oy - slack and x + w <= ox + ow + slack
            and y + h <= oy + oh + slack)


# --- the program --------------------------------------------------------------

class Program(atspibus.Program):
    """The real program on a fresh copy of the sample schedule, in a locale;
    the outside hook gives the keyboard to its windows as a window manager
    does and says when the start-up is over."""

    def __init__(self, locale, prepare=None, started=True):
        super().__init__(locale, PROGRAM, HOOK, FOLDER, WORK, desktop, rest=int(DEADLINE * 4), prepare=prepare,
                         started=started)

    def frame(self, role, name=None):
        for f in self.frames():
            if f.get_role() == role and (name is None or f.get_name() == name):
                return f
        return None


# --- acting as the reader's user -------------------------------------------------

def find(root, test, hidden=False):
    """The first object under root that test accepts; shown ones only unless
    hidden."""
    try:
        tree = walk(root)
    except Vanished:
        return None
    for seen in tree:
        if hidden or (seen.parent_showing and seen.showing):
            try:
                if test(seen.node):
                    return seen.node
            except GLib.Error as e:
                if not gone(e):
                    raise
    return None


KEYS = {"Return": 0xff0d, "Escape": 0xff1b, "Tab": 0xff09, "Left": 0xff51, "Right": 0xff53, "Down": 0xff54, "Up": 0xff52, "Home": 0xff50, "space": 0x20}


def key(name):
    Atspi.generate_keyboard_event(KEYS[name], None, Atspi.KeySynthType.SYM)
    pump(0.05)


def selected(node):
    """Whether node says it is selected; not when it is gone."""
    s = states(node) if node is not None else None
    return bool(s) and s.contains(State.SELECTED)


FOCUS_FAMILIES = [Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON, Atspi.Role.COMBO_BOX,
                  Atspi.Role.SPIN_BUTTON]


def takes_focus(where, root, roles):
    """Asks, as a reader's "move focus here" does, for the focus on the first
    shown, enabled and focusable control of each role under root that has it
    not, and sees it take it. Gives the roles it tried."""
    tried = set()
    for role in roles:
        node = find(root, lambda n: n.get_role() == role and all(
            states(n).contains(s) for s in (State.ENABLED, State.FOCUSABLE, State.SHOWING))
            and not states(n).contains(State.FOCUSED))
        if node is None:
            continue
        tried.add(role)
        name = label(node)
        try:
            Atspi.Component.grab_focus(node)
            wait_for(f"the focus on {name} after grabFocus", lambda: states(node).contains(State.FOCUSED),
                     timeout=5)
        except (TimeoutError, GLib.Error) as e:
            fail(where, f"grabFocus on {name} left the focus where it was ({e})")
    return tried


def turn_to(program, caption):
    tab = wait_for(f"the tab \"{caption}\"", lambda: find(program.main(), named(Atspi.Role.PAGE_TAB, caption)))
    press(tab)
    # The page itself is a named page (its tab in the tab list holds nothing).
    page_roles = {Atspi.Role.FILLER, Atspi.Role.PAGE_TAB}
    wait_for(f"the page \"{caption}\"",
             lambda: selected(tab)
             and find(program.main(), lambda n: n.get_role() in page_roles and n.get_name() == caption
                      and n.get_child_count() > 0))
    pump(0.05)


# --- what must hold -------------------------------------------------------------

FIELDS = {Atspi.Role.SPIN_BUTTON, Atspi.Role.COMBO_BOX, Atspi.Role.DATE_EDITOR}
CELLS = {Atspi.Role.TABLE_CELL, Atspi.Role.LIST_ITEM, Atspi.Role.TREE_ITEM}
# The locale's short date and time, as the program shows them.
DATE = {"en_US": r"\d{1,2}/\d{1,2}/\d{4}", "de_DE": r"\d{2}\.\d{2}\.\d{4}"}
TIME = {"en_US": r"\d{1,2}:\d{2} (AM|PM)", "de_DE": r"\d{2}:\d{2}"}
LONG_DATE = {"en_US": r"\w+, \w+ \d{1,2}, \d{4}", "de_DE": r"\w+, \d{1,2}\. \w+ \d{4}"}
NUMBER = {"en_US": r"-?[\d,]*\.?\d+", "de_DE": r"-?[\d.]*,?\d+"}


def number(text, locale):
    if locale == "de_DE":
        text = text.replace(".", "").replace(",", ".")
    return float(text.replace(",", ""))


def read_field(where, node, locale):
    """What a reader says of a field: its text, and its number or selected
    item; returns the text."""
    name = node.get_name()
    text = text_of(node)
    if text is None:
        fail(where, f"{label(node)} offers no text: the reader says its label and nothing else")
        return None
    if node.get_role() == Atspi.Role.COMBO_BOX:
        items = [c for c in children(node) if c is not None]
        chosen = [i.get_name() for view in items for i in children(view)
                  if i is not None and states(i).contains(State.SELECTED)]
        if text and chosen != [text]:
            fail(where, f"{label(node)} shows \"{text}\" but its selected item is {chosen}")
        return text
    if re.fullmatch(DATE[locale], text) or re.fullmatch(TIME[locale], text):
        # The reader speaks a date's or time's change only when its number moves.
        if "Value" not in node.get_interfaces():
            fail(where, f"{label(node)} shows {text} but offers no value that moves with it")
        return text
    if re.fullmatch(NUMBER[locale], text):
        if "Value" not in node.get_interfaces():
            fail(where, f"{label(node)} shows {text} but offers no value")
        elif Atspi.Value.get_current_value(node) != number(text, locale):
            fail(where, f"{label(node)} shows {text} but its value is {Atspi.Value.get_current_value(node)}")
        return text
    fail(where, f"{label(node)} shows \"{text}\": no date, time or number in {locale}'s form")
    return text


TEXTS = {Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT} | FIELDS


def read_runs(where, node):
    """A reader reads a line as far as the run of text attributes around an
    offset reaches: a run short of the text's end cuts the words off."""
    text = text_of(node)
    if not text:
        return
    for offset in (0, len(text) - 1):
        _, start, end = Atspi.Text.get_attribute_run(node, offset, False)
        if (start, end) != (0, len(text)):
            fail(where, f"{label(node)} shows \"{text}\" but the run at {offset} is {start}..{end}: "
                        f"the reader says \"{text[:end]}\"")
            return


def read_scene(where, program, expected=()):
    """Reads every shown window as a reader walks it; expected names the
    fields that must be there, each with the form of its text (DATE, TIME,
    None for any)."""
    focused, fields, trees = [], {}, []
    for frame in program.frames():
        try:
            tree = walk(frame)
        except Vanished:
            atspibus.LOST.append(f"{where}: {label(frame)} went while it was read")
            continue
        trees.append((frame, tree))
        for seen in tree:
            if seen.states.contains(State.FOCUSED):
                focused.append(seen.label())
            if not seen.showing:
                continue
            role, path = seen.role, seen.path
            if not seen.parent_showing:
                hidden = next(p for p in path if not p.showing)
                fail(where, f"{seen.label()} says it is showing inside the hidden {hidden.label()}")
            elif role in CELLS and path and path[-1].role in MANY:
                view = path[-1]
                box = each_read(where, seen, extents)
                vx, vy, vw, vh = each_read(where, view, extents) or box or (0, 0, 0, 0)
                if box:
                    x, y, w, h = box
                    if not (x < vx + vw and vx < x + w and y < vy + vh and vy < y + h):
                        fail(where, f"{seen.label()} says it is shown at {(x, y, w, h)}, "
                                    f"outside its {view.label()} at {(vx, vy, vw, vh)}")
            if role in FIELDS and seen.parent_showing:
                fields[seen.name] = each_read(where, seen, lambda n: read_field(where, n, program.locale))
            if role in TEXTS and seen.parent_showing:
                each_read(where, seen, lambda n: read_runs(where, n))
    if len(focused) > 1:
        fail(where, f"{len(focused)} objects say they have the focus: {', '.join(focused)}")
    for frame, tree in trees:
        read_names(where, frame, tree)
    for name, form in expected:
        if name not in fields:
            fail(where, f"no field \"{name}\" is shown")
        elif form and fields[name] is not None and not re.fullmatch(form[program.locale], fields[name]):
            fail(where, f"\"{name}\" gives {fields[name]!r}, not in {program.locale}'s form")


# Parts of a control that the reader names by their place in it.
PARTS = CELLS | {Atspi.Role.PAGE_TAB, Atspi.Role.MENU_ITEM}


# Roles that tell the reader's user nothing of what a control does.
VAGUE = {Atspi.Role.UNKNOWN, Atspi.Role.INVALID, Atspi.Role.FILLER, Atspi.Role.PANEL, Atspi.Role.REDUNDANT_OBJECT,
         Atspi.Role.CANVAS, Atspi.Role.WINDOW}


def read_names(where, window, tree=None):
    """Every control of window the keys reach has a name of its own; tree is
    the window as walked already, if it was."""
    said_by = {}
    try:
        tree = tree if tree is not None else walk(window)
    except Vanished:
        atspibus.LOST.append(f"{where}: {label(window)} went while its names were read")
        return
    for seen in tree:
        if (not seen.parent_showing or not seen.showing or not seen.states.contains(State.FOCUSABLE)
                or seen.role in PARTS):
            continue
        name = seen.name
        if name is None:
            atspibus.LOST.append(f"{where}: {seen.label()} went while its name was read")
            continue
        # "Start date:" and "Start date" are said alike.
        said = name.removesuffix(":").casefold()
        if seen.role in VAGUE:
            fail(where, f"{seen.label()} takes the keys but says no role a reader can tell")
        if not name:
            fail(where, f"a {seen.role_name} has no name")
        elif said in said_by:
            fail(where, f"{said_by[said].label()} and {seen.label()} are named alike")
        else:
            said_by[said] = seen
        each_read(where, seen, lambda n: read_columns(where, n))


def read_columns(where, node):
    """A table names each column: the reader says a cell's column with it."""
    if node.get_role() == Atspi.Role.TABLE and "Table" in node.get_interfaces():
        columns = Atspi.Table.get_n_columns(node)
        trace(f"{where}: {label(node)} with {columns} columns")
        for column in range(columns if columns > 1 else 0):
            header = Atspi.Table.get_column_header(node, column)
            if not Atspi.Table.get_column_description(node, column) and not (header and header.get_name()):
                fail(where, f"column {column + 1} of {label(node)} has no header name")


def other_windows(program):
    main = program.main()
    return [f for f in program.frames() if f.get_role() != Atspi.Role.FRAME or f != main]


def recorded(event_name, take):
    """A list that gets what take(event) gives for each event of the name
    (None is passed over), and its registered listener."""
    found = []

    def on_event(event):
        value = take(event)
        if value is not None:
            found.append(value)

    listener = Atspi.EventListener.new(on_event)
    listener.register(event_name)
    return found, listener


def read_window(where, program, opened, root=None, closed=None):
    """A window opened by pressing the button named opened (under root, the
    main window unless given), read on each of its pages, and closed by its
    button named closed (a window that stays beside the main one), by Escape
    unless given."""
    root = root or program.main()
    before = other_windows(program)
    button = wait_for(f"the button \"{opened}\"", lambda: find(root, named(Atspi.Role.PUSH_BUTTON, opened)))
    press(button)
    window = wait_for(f"the window opened by \"{opened}\"",
                      lambda: next((f for f in other_windows(program) if f not in before), None))
    trace(f"{where}: {label(window)}")
    read_scene(where, program)
    # The pages are read by their tabs' names: a tab turned makes the others anew.
    captions = [t.name for t in walk(window) if t.parent_showing and t.role == Atspi.Role.PAGE_TAB]
    for caption in captions[1:]:
        tab = wait_for(f"the tab \"{caption}\" of {label(window)}",
                       lambda: find(window, named(Atspi.Role.PAGE_TAB, caption)))
        press(tab)
        wait_for(f"the page \"{caption}\" of {label(window)}",
                 lambda: selected(find(window, named(Atspi.Role.PAGE_TAB, caption))))
        pump(0.1)
        read_scene(f"{where}, page \"{caption}\"", program)
    if closed:
        press(find(window, named(Atspi.Role.PUSH_BUTTON, closed)))
    else:
        key("Escape")
    wait_for(f"{label(window)} to close", lambda: window not in other_windows(program))


def read_dialogs(program, locale):
    """The dialogs the pages' buttons open, each read as it opens."""
    for page, buttons in [
            ("Utilities", ["Setup", "Find Tarnwick database", "Find Quillmark database"]),
            ("Add / Edit / Query", [("Import from QuickBooks", "Done"), ("Import from Quillmark", "Done"),
                                    ("Export to QuickBooks", "Done")]),
            ("Visualize", [("Task list", "Done"), "Remove time"])]:
        turn_to(program, page)
        for button in buttons:
            button, closed = button if isinstance(button, tuple) else (button, None)
            read_window(f"{locale}, {button}", program, button, closed=closed)


def typed(text):
    Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)
    pump(0.1)


def new_task(program):
    """The task editor for a new task, from the task navigator, with the
    description typed in."""
    press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Add new task")))
    editor = wait_for("the task editor for a new task", lambda: other_windows(program))[0]
    Atspi.Component.grab_focus(find(editor, named(Atspi.Role.TEXT, "Description:")))
    pump(0.2)
    typed("Gutters")
    return editor


def read_task_dialogs(program, locale):
    """The dialogs of a new task: "Reuse a task" (which offers the tasks
    added before it) and the two a custom repeat asks as the task is saved."""
    turn_to(program, "Add / Edit / Query")
    editor = new_task(program)
    press(find(editor, named(Atspi.Role.PUSH_BUTTON, "Done")))
    wait_for("the new task saved", lambda: not other_windows(program))
    editor = new_task(program)
    read_window(f"{locale}, reuse", program, "Find a previous task", root=editor, closed="Cancel")
    press(find(editor, named(Atspi.Role.RADIO_BUTTON, "Custom")))
    press(wait_for("the repeat count", lambda: find(editor, lambda n: n.get_name() == "More repeats"
                                                      and states(n).contains(State.ENABLED))))
    press(find(editor, named(Atspi.Role.PUSH_BUTTON, "Done")))
    for dialog in ("the custom repeat", "the repeat's working"):
        shown = wait_for(f"{dialog} dialog", lambda: [f for f in other_windows(program) if f != editor])[0]
        read_scene(f"{locale}, {dialog}", program)
        key("Escape")
        wait_for(f"{dialog} dialog to close", lambda: shown not in other_windows(program))
    wait_for("the task series saved", lambda: not other_windows(program))


def read_photo_import(program, locale):
    """The photo dialog, opened by a double click on the customer's photo
    through the display."""
    turn_to(program, "Customer details")
    photo = wait_for("the customer's photo", lambda: find(program.main(), named(Atspi.Role.IMAGE, "Photo")))
    x, y, w, h = extents(photo)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "2",
                    "--delay", "80", "1"], check=True, timeout=20)
    window = wait_for("the photo dialog", lambda: other_windows(program))[0]
    read_scene(f"{locale}, photo import", program)
    key("Escape")
    wait_for("the photo dialog to close", lambda: window not in other_windows(program))


def reader_run(locale):
    trace("start")
    program = Program(locale)
    trace("started")
    heard, listener = recorded("object:state-changed:focused", lambda e: label(e.source) if e.detail1 else None)
    notices, notifier = recorded(
        "object:state-changed:showing",
        lambda e: e.source.get_name() if e.detail1 and e.source.get_role() == Atspi.Role.NOTIFICATION else None)
    chosen, chooser = recorded("object:state-changed:selected", lambda e: label(e.source) if e.detail1 else None)
    ticks, ticker = recorded("object:state-changed:checked", lambda e: (label(e.source), bool(e.detail1)))
    try:
        for page, expected in [
                ("Customer details", []),
                ("Add / Edit / Query", [("Start", DATE), ("End", DATE)]),
                ("Work calendar", [("Start working day at", TIME), ("End working day at", TIME),
                                   ("Start daily down time 1", TIME), ("Select resource", None)]),
                ("My company", []),
                ("Utilities", [("Backup drive", None)]),
                ("Visualize", [])]:
            turn_to(program, page)
            trace(page)
            read_scene(f"{locale}, {page}", program, expected)
            trace("read")

        # "Move focus here": the reader's grabFocus puts the keys on a control
        # of each family the pages show (buttons, check boxes and radio
        # buttons, combo boxes, spin boxes), and the control says so.
        # Radio buttons: in the Insert time dialog below.
        families = [r for r in FOCUS_FAMILIES if r != Atspi.Role.RADIO_BUTTON]
        found = set()
        for page in ("Customer details", "Work calendar", "Utilities"):
            turn_to(program, page)
            found |= takes_focus(f"{locale}, {page}", program.main(), families)
        for role in families:
            if role not in found:
                fail(f"{locale}, move focus here", f"no focusable {role.value_nick} found on the pages")

        # The holiday calendar: Right moves the day, and the reader hears it.
        where = f"{locale}, holiday calendar"
        turn_to(program, "Work calendar")
        calendar = find(program.main(), lambda n: n.get_name() == "Holidays for all"
                        and n.get_role() != Atspi.Role.PANEL and "Component" in n.get_interfaces())
        Atspi.Component.grab_focus(calendar)
        pump(0.2)
        mark = len(heard)
        key("Right")
        wait_for("a day of the holiday calendar heard after Right",
                 lambda: any("table cell" in h for h in heard[mark:]))
        days = find(calendar, lambda n: n.get_role() == Atspi.Role.TABLE)
        day = next((c for c in children(days) if c is not None and states(c).contains(State.SELECTED)), None)
        said = [h for h in heard[mark:] if "table cell" in h]
        if day is None or said[-1] != label(day) or not re.search(LONG_DATE[locale], day.get_name()):
            fail(where, f"after Right the reader heard {said}, the day shown is {label(day) if day else None}")
        where = f"{locale}, Custom fields"
        turn_to(program, "Customer details")
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Custom fields")))
        wait_for("the Custom fields window", lambda: other_windows(program))
        read_scene(where, program)
        key("Escape")
        wait_for("the Custom fields window to close", lambda: not other_windows(program))

        # The e-mail window, for a message to the customer: its two
        # recipient rows show no caption, the reader still tells them apart.
        where = f"{locale}, e-mail to the customer"
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Send E-Mail to customer")))
        wait_for("the e-mail window", lambda: other_windows(program))
        read_scene(where, program)
        key("Escape")
        wait_for("the e-mail window to close", lambda: not other_windows(program))

        turn_to(program, "Visualize")

        where = f"{locale}, Insert time"
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Insert time")))
        dialog = wait_for("the Insert time dialog", lambda: other_windows(program))[0]
        read_scene(where, program, [("Start", DATE), ("Start time", TIME), ("Length steps", None)])
        # Tab stops only at the chosen unit: Right chooses the next one, and
        # the reader is told it checked with the keys on it.
        days = find(dialog, named(Atspi.Role.RADIO_BUTTON, "Days"))
        weeks = find(dialog, named(Atspi.Role.RADIO_BUTTON, "Weeks"))
        for _ in range(8):
            if states(days).contains(State.FOCUSED):
                break
            key("Tab")
            pump(0.2)
        mark = len(ticks)
        try:
            wait_for("Tab to the chosen unit Days", lambda: states(days).contains(State.FOCUSED), timeout=5)
            key("Right")
            wait_for("Weeks heard checked after Right on Days", lambda: (label(weeks), True) in ticks[mark:],
                     timeout=5)
            if not (states(weeks).contains(State.CHECKED) and states(weeks).contains(State.FOCUSED)):
                fail(where, f"after Right on Days, {label(weeks)} is not the checked unit with the keys")
        except TimeoutError as e:
            fail(where, f"{e}: the reader heard {ticks[mark:]}")
        if Atspi.Role.RADIO_BUTTON not in takes_focus(where, dialog, [Atspi.Role.RADIO_BUTTON]):
            fail(where, "no radio button to move the focus to")
        press(find(dialog, named(Atspi.Role.PUSH_BUTTON, "Cancel")))
        wait_for("the Insert time dialog to close", lambda: not other_windows(program))

        # The task editor, opened from its bar on the chart by keys.
        where = f"{locale}, task editor"
        chart = find(program.main(), named(Atspi.Role.TREE, "Resource allocation chart"))
        Atspi.Component.grab_focus(chart)
        pump(0.2)
        key("Home")
        wait_for("a current bar on the chart", lambda: heard and heard[-1] != label(chart))
        # Closed, it gives the focus back to the bar it was opened from: the
        # reader hears that bar first, and Return opens it again.
        bar = heard[-1]
        key("Return")
        wait_for("the task editor", lambda: other_windows(program))
        trace("editor open")
        read_scene(where, program, [("Start date:", DATE), ("Start time:", TIME),
                                    ("Calculated end date:", DATE), ("Calculated end time:", TIME)])
        trace("editor read")
        mark = len(heard)
        key("Escape")
        wait_for("the task editor to close", lambda: not other_windows(program))
        wait_for("the focus back on the chart", lambda: len(heard) > mark)
        trace("editor closed")
        pump(0.3)
        after = [h for h in heard[mark:] if h != label(chart)]
        if not after or after[0] != bar:
            fail(where, f"after the editor closed the reader heard {after[:3]} before the bar {bar!r}")
        if heard[-1] != bar:
            fail(where, f"after the editor closed the reader ended on {heard[-1]}, not on the bar {bar!r}")
        key("Return")
        wait_for("the task editor opened again by Return", lambda: other_windows(program))
        key("Escape")
        wait_for("the task editor to close", lambda: not other_windows(program))
        trace("editor again")

        # A nudge: the reader hears the bar's new time from the status bar.
        where = f"{locale}, Move right"
        mark = len(notices)
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Move right")))
        wait_for("the status bar's notice after Move right", lambda: len(notices) > mark)

        def selected_bar():
            moved = [b for row in children(chart) for b in children(row)
                     if b is not None and states(b).contains(State.SELECTED)]
            return moved[0].get_name() if moved else None

        def new_time_heard():
            # On a loaded machine the notice of the step before may come in
            # after the key: the one that counts is the one with the bar's
            # new time.
            bar = selected_bar()
            starts = (re.search(DATE[locale] + " " + TIME[locale], n) for n in notices[mark:])
            return bar is not None and any(s is not None and s.group(0) in bar for s in starts)

        try:
            wait_for("the bar's new time heard after Move right", new_time_heard)
        except TimeoutError:
            fail(where, f"the reader heard {notices[mark:]}, the bar says {selected_bar()}")

        # A backup folder folded by Left and unfolded by Right: the reader is
        # told the folder again each time, with its new state.
        where = f"{locale}, backup folders"
        turn_to(program, "Utilities")
        folders = find(program.main(), named(Atspi.Role.TREE, "Backup folders"))
        Atspi.Component.grab_focus(folders)
        backups = 'table cell "Backups"'
        wait_for("the backup folder heard as the keys come to the tree", lambda: heard and heard[-1] == backups)
        for press_key, unfolded in (("Left", False), ("Right", True)):
            mark = len(heard)
            key(press_key)
            try:
                wait_for(f"the folder heard again after {press_key}", lambda: backups in heard[mark:], timeout=5)
            except TimeoutError:
                fail(where, f"{press_key} on the folder Backups: the reader heard {heard[mark:]}")
            folder = find(folders, named(Atspi.Role.TABLE_CELL, "Backups"))
            if folder is None or states(folder).contains(State.EXPANDED) != unfolded:
                fail(where, f"after {press_key} the folder Backups says it is "
                            f"{'' if folder and states(folder).contains(State.EXPANDED) else 'not '}expanded")

        # A backup file is chosen by Space on it: the reader hears it
        # selected, the first time and again when it was selected already.
        where = f"{locale}, backup files"
        files = find(program.main(), named(Atspi.Role.LIST, "Backup files"))
        Atspi.Component.grab_focus(files)
        item = wait_for("a backup file heard as the keys come to the list",
                        lambda: heard and heard[-1].startswith("list item") and heard[-1])
        for press_no in ("first", "second"):
            mark = len(chosen)
            key("space")
            try:
                wait_for(f"Space ({press_no}) on {item} heard", lambda: item in chosen[mark:], timeout=5)
            except TimeoutError:
                fail(where, f"Space ({press_no}) on {item}: the reader heard nothing selected ({chosen[mark:]})")

        where = f"{locale}, backup folders"
        Atspi.Component.grab_focus(folders)
        wait_for("the backup folder heard as the keys come back to the tree",
                 lambda: heard and heard[-1] == backups)
        # Down and Up are heard on the folder the keys come to, not on the
        # one below it or on the tree as a whole (the tree shows no header).
        for press_key, name in (("Down", "Older"), ("Up", "Backups")):
            mark = len(heard)
            key(press_key)
            said = f'table cell "{name}"'
            try:
                wait_for(f"{name} heard after {press_key}", lambda: said in heard[mark:], timeout=5)
            except TimeoutError:
                pass
            if heard[mark:] != [said]:
                fail(where, f"{press_key} to {name}: the reader heard {heard[mark:]}")
        # A folder made beside the current one (sorted above it) is read in
        # by the tree's refresh: the folder with the keys keeps its object,
        # which still answers, and the reader is told of no other.
        key("Down")
        wait_for("Older heard after Down", lambda: heard and heard[-1] == 'table cell "Older"', timeout=5)
        older = find(folders, named(Atspi.Role.TABLE_CELL, "Older"))
        mark = len(heard)
        os.makedirs(os.path.join(FOLDER, "data", "tarnwick", "Backups", "Added"))
        try:
            wait_for("the tree's refresh showing the folder Added",
                     lambda: find(folders, named(Atspi.Role.TABLE_CELL, "Added")) is not None, timeout=10)
            pump(0.5)
            if older is None or older.get_name() != "Older" or not states(older).contains(State.FOCUSED):
                fail(where, "after the refresh the folder with the keys lost the object the reader had")
        except (TimeoutError, GLib.Error) as e:
            fail(where, f"the refresh after a folder was made: {e}")
        if any(h != 'table cell "Older"' for h in heard[mark:]):
            fail(where, f"the refresh told the reader of {heard[mark:]}, the keys are on Older")

        read_dialogs(program, locale)
        read_task_dialogs(program, locale)
        read_photo_import(program, locale)

        # The print dialog, and the e-mail window it opens for the schedule;
        # both stay open as the program ends.
        turn_to(program, "Visualize")
        where = f"{locale}, print dialog"
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Print")))
        dialog = wait_for("the print dialog", lambda: other_windows(program))[0]
        read_scene(where, program)
        # A check box pressed twice: the reader hears it checked, then not,
        # and its state says the same each time.
        where = f"{locale}, print dialog's check box"
        box = find(dialog, lambda n: n.get_role() == Atspi.Role.CHECK_BOX and states(n).contains(State.ENABLED))
        for turn in ("first", "second"):
            was = states(box).contains(State.CHECKED)
            mark = len(ticks)
            press(box)
            try:
                wait_for(f"{label(box)} heard {'un' if was else ''}checked after its {turn} press",
                         lambda: (label(box), not was) in ticks[mark:], timeout=5)
            except TimeoutError:
                fail(where, f"{label(box)} pressed ({turn}) when {'' if was else 'un'}checked, "
                            f"the reader heard {ticks[mark:]}")
            if states(box).contains(State.CHECKED) == was:
                fail(where, f"{label(box)} pressed ({turn}) still says it is {'' if was else 'un'}checked")
        for button in ("Page setup", "Preview"):
            read_window(f"{locale}, {button}", program, button, root=dialog)
        where = f"{locale}, e-mail of the schedule"
        press(find(dialog, named(Atspi.Role.PUSH_BUTTON, "E-Mail")))
        wait_for("the e-mail window beside the print dialog", lambda: len(other_windows(program)) > 1)
        read_scene(where, program)
    finally:
        listener.deregister("object:state-changed:focused")
        notifier.deregister("object:state-changed:showing")
        chooser.deregister("object:state-changed:selected")
        ticker.deregister("object:state-changed:checked")
        program.close()


def require_password(folder):
    """The schedule's settings ask for the password at start-up (USEPASSWD
    set in params.dbf's record)."""
    path = os.path.join(folder, "data", "tarnwick", "params.dbf")
    if os.path.islink(path):
        shutil.copyfile(os.path.realpath(path), path + ".copy")
        os.replace(path + ".copy", path)
    with open(path, "r+b") as table:
        head = table.read(32)
        header_size = int.from_bytes(head[8:10], "little")
        record_size = int.from_bytes(head[10:12], "little")
        records = int.from_bytes(head[4:8], "little")
        offset, field = 1, None
        while table.tell() < header_size - 1:
            descriptor = table.read(32)
            if descriptor[0] == 0x0D:
                break
            if descriptor[:11].rstrip(b"\0") == b"USEPASSWD":
                field = offset
            offset += descriptor[16]
        if field is None:
            raise SystemExit("params.dbf has no USEPASSWD")
        for record in range(records):
            table.seek(header_size + record * record_size + field)
            table.write(b"T")


def password_run():
    """The password box the start-up shows before the main window: read,
    then left by Escape, which ends the program."""
    where = "en_US, password"
    program = Program("en_US", prepare=require_password, started=False)
    try:
        box = wait_for("the password box", lambda: next(
            (f for f in program.frames() if f.get_role() == Atspi.Role.DIALOG), None))
        trace(f"{where}: {label(box)}")
        entry = find(box, lambda n: n.get_role() == Atspi.Role.PASSWORD_TEXT)
        if entry is None:
            fail(where, f"{label(box)} shows no password field")
        else:
            trace(f"{where}: {label(entry)}")
        read_names(where, box)
        for seen in walk(box):
            if seen.parent_showing and seen.showing and seen.role in TEXTS:
                each_read(where, seen, lambda n: read_runs(where, n))
        key("Escape")
        wait_for("the program to end after Escape on the password box", lambda: program.process.poll() is not None)
    finally:
        program.close()


def exit_backup_run(locale):
    """The backup at exit, as the user closes the main window after the
    backup folder went (its drive unplugged since the start): its window and
    the box that says the backup failed, read while both are up; the box is
    answered by Return, and the program ends."""
    where = f"{locale}, backup at exit"
    program = Program(locale)
    try:
        backups = os.path.join(FOLDER, "data", "tarnwick", "Backups")
        shutil.rmtree(backups, ignore_errors=True)
        with open(backups, "w"):
            pass  # the folder's name now names a file: no archive goes there
        atspibus.close_window(display, program.main().get_name(), program.process.pid)
        window = wait_for("the backup window at exit", lambda: next(
            (f for f in other_windows(program) if find(f, named(Atspi.Role.PUSH_BUTTON, "Skip"))), None))
        trace(f"{where}: {label(window)}")
        box = wait_for("the box saying the backup at exit failed", lambda: next(
            (f for f in other_windows(program) if f != window and f.get_name() == "Backup failed"), None))
        trace(f"{where}: {label(box)}")
        read_scene(where, program)
        key("Return")
        wait_for("the program to end once the box was answered", lambda: program.process.poll() is not None)
    finally:
        program.close()


# --- main ---

def main():
    started = time.monotonic()
    try:
        await_schedule(making)
        trace("made")
        for locale in ("en_US", "de_DE"):
            try:
                reader_run(locale)
            except (TimeoutError, AssertionError, GLib.Error, Vanished) as e:
                fail(locale, str(e))
        for run, name in ((password_run, "password"), (lambda: exit_backup_run("de_DE"), "backup at exit")):
            try:
                run()
            except (TimeoutError, AssertionError, GLib.Error, Vanished) as e:
                fail(name, str(e))
    finally:
        stop_desktop(bus, xvfb)
        shutil.rmtree(WORK, ignore_errors=True)
    for line in failures:
        print("FAIL", line)
    # Not faults of the program, but what the reader could not read.
    for line in atspibus.LOST:
        print("GONE", line)
    print(f"screenreader_bus: {len(failures)} faults, {len(atspibus.LOST)} objects gone while read, "
          f"{time.monotonic() - started:.1f} s")
    return 1 if failures else 0


sys.exit(main())
