"""A refusal made while the user types, in the real program under openbox,
the keys and clicks made by xdotool as a typist makes them (no pause between
a refused name and the next field's text), the tables read back with
python3-dbfread:

  - Customer details: + then "Łabędzki", Tab, "Anna Maria", Tab,
    "Site office". "Ł" has no place in the tables: the name is refused in the
    status bar, no box comes up (the blank of "Anna Maria" answered it, and
    "aria, Site office" was stored), the name stays in Last name and the
    rest lands in First name and Contact. Ctrl+Tab and Ctrl+N straight after
    neither turn the page nor add a customer: the refused name has the keys.
    Nothing of it is stored until the name is mended; mended, the customer
    is stored whole.
    Its State, which takes capitals, typed to the field's last letter as
    "Straßenbahn-Sud", is stored as the fifteen letters "STRAßENBAHN-SUD".
    Its Contact typed as "Łask yard" and Tab (refused), clicked again and
    Escape: the saved Contact shown again. Typed so once more, Tab, Shift+Tab
    back, mended to "Lodz yard" and Ctrl+Tab at once: the page turns and
    the mended Contact is stored.
  - Add / Edit / Query: + under Jobs for one customer, "Łukasz yard",
    Return (refused, no box); a click on another customer, + under Jobs,
    "Yard lights", Return: the second customer's new job holds the name,
    the first customer's jobs are as they were, and no "… job n" stays.

The program is steered by the keys and clicks alone; the accessibility bus
only tells where the controls are. About half a minute.

  typed_refusals.py <tarnwick> <sampleschedule> <outside hook>
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import atspibus
from atspibus import children, named, press, showing, states, stop, stop_desktop, wait_for

PROGRAM, SAMPLE, HOOK = sys.argv[1:4]
WORK = tempfile.mkdtemp(prefix="tw-refusals-")
FOLDER = os.path.join(WORK, "schedule")
atspibus.DEADLINE = float(os.environ.get("TARNWICK_REFUSALS_TIMEOUT", "20"))

faults = []


def start_window_manager(display):
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(WORK, "openbox"))
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    until = time.monotonic() + 15
    while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                            capture_output=True, text=True).stdout:
        if wm.poll() is not None or time.monotonic() > until:
            raise SystemExit("typed_refusals: openbox did not manage the display within 15 s")
        time.sleep(0.1)
    return wm


# A key or a click is sent at once; one xdotool call that takes longer is
# the driver waiting on something, and the typist's rhythm the steps keep
# (no pause after a refusal) is lost.
XDO_DEADLINE = 10


def xdo(*args, capture=False):
    try:
        return subprocess.run(["xdotool", *args], env=desktop, check=True, timeout=XDO_DEADLINE,
                              capture_output=capture, text=True).stdout
    except subprocess.TimeoutExpired:
        raise TimeoutError(f"xdotool {' '.join(args)} did not end within {XDO_DEADLINE} s") from None


def pointer():
    where = dict(line.split("=", 1) for line in xdo("getmouselocation", "--shell", capture=True).split())
    return int(where["X"]), int(where["Y"])


def click(node):
    """A click on the middle of node, where the pointer is seen to be first.
    (xdotool's mousemove --sync waits for the pointer to move: on the spot
    it already is, as a user clicks again into a field clicked before, it
    waited some 16 s and then clicked.)"""
    e = node.get_extents(Atspi.CoordType.SCREEN)
    x, y = e.x + e.width // 2, e.y + e.height // 2
    xdo("mousemove", str(x), str(y))
    wait_for(f"the pointer on {atspibus.label(node)} at {x},{y}", lambda: pointer() == (x, y), timeout=10)
    xdo("click", "1")


def typed(text):
    """A key at a time, as fast as a typist: xdotool's own pace."""
    for ch in text:
        atspibus.key_name(ch)
    xdo("type", "--delay", "20", text)


def walk(node):
    yield node
    if node.get_role() in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE):
        return
    for child in children(node):
        if child is not None and showing(child):
            yield from walk(child)


def find(what, test):
    def look():
        for node in walk(program.main()):
            try:
                if showing(node) and test(node):
                    return node
            except GLib.Error:
                continue
        return None
    return wait_for(what, look)


def turn_to(caption):
    tab = find(f"the tab {caption!r}", named(Atspi.Role.PAGE_TAB, caption))
    press(tab)
    wait_for(f"the page {caption!r}", lambda: states(tab).contains(State.SELECTED))


def status_says(what, text):
    """The status bar shows text (waited for: the program answers the keys in turn)."""
    def shown():
        bar = next((n for n in walk(program.main()) if n.get_role() == Atspi.Role.STATUS_BAR), None)
        return bar is not None and any(text in (c.get_name() or "") for c in children(bar) if c is not None)
    try:
        wait_for(what, shown, timeout=10)
    except TimeoutError as e:
        faults.append(str(e))


def no_box(step):
    others = [f for f in children(program.app) if f is not None and showing(f) and f != program.main()]
    if others:
        faults.append(f"{step}: a box came up: " + ", ".join(atspibus.label(f) for f in others))
        for _ in others:
            xdo("key", "Escape")


def cell(table, text):
    def look():
        for row in range(Atspi.Table.get_n_rows(table)):
            c = Atspi.Table.get_accessible_at(table, row, 0)
            if c is not None and (c.get_name() or "").strip() == text:
                return c
        return None
    return wait_for(f"the row {text!r}", look)


def table_file(name):
    for root, _, files in os.walk(FOLDER):
        for f in files:
            if f.lower() == name and "config" not in root:
                return os.path.join(root, f)
    raise SystemExit(f"typed_refusals: no {name} in the sample schedule")


def records(name, *fields):
    """The table as python3-dbfread reads it: one tuple of trimmed texts a record."""
    import dbfread
    return sorted(tuple((str(r[f] or "")).strip() for f in fields)
                  for r in dbfread.DBF(table_file(name), char_decode_errors="strict"))


def wait_records(what, name, fields, expected):
    try:
        wait_for(what, lambda: records(name, *fields) == expected, timeout=10)
    except TimeoutError:
        faults.append(f"{what}: {name} holds {records(name, *fields)}, not {expected}")


def customer_details():
    turn_to("Customer details")
    fields = ("LAST", "FIRST", "CONTACT1")
    before = records("customers.dbf", *fields)
    click(find("+ under the customer", named(Atspi.Role.PUSH_BUTTON, "Add new customer")))
    last = find("Last name", lambda n: n.get_role() == Atspi.Role.TEXT and n.get_name() == "Last name")
    wait_for("the new customer's Last name to have the keys", lambda: states(last).contains(State.FOCUSED))
    typed("Łabędzki")
    xdo("key", "Tab")
    typed("Anna Maria")
    xdo("key", "Tab")
    typed("Site office")
    status_says("the refusal in the status bar", "Not saved: ")
    no_box("Customer details")
    shown = {name: atspibus.text_of(find(name, lambda n, name=name: n.get_role() == Atspi.Role.TEXT
                                         and n.get_name() == name))
             for name in ("Last name", "First name", "Contact")}
    if shown != {"Last name": "Łabędzki", "First name": "Anna Maria", "Contact": "Site office"}:
        faults.append(f"Customer details: the fields show {shown}")
    stored = records("customers.dbf", *fields)
    if any("Anna" in r[1] or "aria" in r[0] for r in stored):
        faults.append(f"Customer details: written while the name was refused: {stored}")
    # Straight on, another page and a new customer asked for: neither comes
    # while the name is refused (the page turn put the stored name back over
    # it without a word); the name keeps the keys.
    tab = find("the tab 'Customer details'", named(Atspi.Role.PAGE_TAB, "Customer details"))
    xdo("key", "ctrl+Tab")
    xdo("key", "ctrl+n")
    wait_for("the refused name to have the keys again", lambda: states(last).contains(State.FOCUSED))
    status_says("the refusal said again", "Not saved: ")
    no_box("Customer details, Ctrl+Tab and Ctrl+N")
    if not states(tab).contains(State.SELECTED):
        faults.append("Customer details: Ctrl+Tab turned the page away from the refused name")
    if atspibus.text_of(last) != "Łabędzki":
        faults.append(f"Customer details: after Ctrl+Tab and Ctrl+N Last name shows {atspibus.text_of(last)!r}")
    if records("customers.dbf", *fields) != stored:
        faults.append(f"Customer details: Ctrl+Tab or Ctrl+N wrote {records('customers.dbf', *fields)}")
    # Mended: the customer stored whole, on its own record.
    click(last)
    xdo("key", "ctrl+a")
    typed("Labedzki")
    xdo("key", "Tab")
    wait_records("Customer details: the mended customer", "customers.dbf", fields,
                 sorted(before + [("Labedzki", "Anna Maria", "Site office")]))
    no_box("Customer details, mended")
    # Its State typed to the field's last letter, which takes capitals: "ß"
    # has no one capital, and its "SS" pushed a letter typed out of the
    # field ("STRASENBAHN-SUS" was stored for "Straßenbahn-Sud").
    state = find("State", lambda n: n.get_role() == Atspi.Role.TEXT and n.get_name() == "State")
    click(state)
    xdo("key", "ctrl+a")
    typed("Straßenbahn-Sud")
    xdo("key", "Tab")
    wait_records("Customer details: the State typed to its end", "customers.dbf", ("LAST", "STATE"),
                 sorted([r for r in records("customers.dbf", "LAST", "STATE") if r[0] != "Labedzki"]
                        + [("Labedzki", "STRAßENBAHN-SUD")]))
    no_box("Customer details, State")
    # A Contact refused as the Tab left it, mended in its field (Shift+Tab
    # back to it) and the page turned at once, the field not left first: the
    # mended Contact is stored and the page turns (the refusal's mark held
    # the page, the old reason said of the mended text, which was never
    # written).
    contact = find("Contact", lambda n: n.get_role() == Atspi.Role.TEXT and n.get_name() == "Contact")
    query = find("the tab 'Add / Edit / Query'", named(Atspi.Role.PAGE_TAB, "Add / Edit / Query"))
    # First refused and taken back by the mouse's user: a click into the
    # Contact (the pointer still on it) and Escape show the saved Contact
    # again. (The field is then a new object on the bus: a reader hears the
    # saved text as the keys coming to it.)
    click(contact)
    xdo("key", "ctrl+a")
    typed("Łask yard")
    xdo("key", "Tab")
    click(contact)
    xdo("key", "Escape")
    contact = find("the saved Contact shown again after Escape",
                   lambda n: n.get_role() == Atspi.Role.TEXT and n.get_name() == "Contact"
                   and atspibus.text_of(n) == "Site office")
    click(contact)
    xdo("key", "ctrl+a")
    typed("Łask yard")
    xdo("key", "Tab")
    xdo("key", "shift+Tab")
    xdo("key", "ctrl+a")
    typed("Lodz yard")
    xdo("key", "ctrl+Tab")
    wait_records("Customer details: the mended Contact", "customers.dbf", ("LAST", "CONTACT1"),
                 sorted([r for r in records("customers.dbf", "LAST", "CONTACT1") if r[0] != "Labedzki"]
                        + [("Labedzki", "Lodz yard")]))
    try:
        wait_for("the page turned from the mended Contact", lambda: states(query).contains(State.SELECTED),
                 timeout=10)
    except TimeoutError as e:
        faults.append(f"Customer details: {e}")
    no_box("Customer details, Contact mended and Ctrl+Tab")
    print(f"Customer details: fields shown after the refusal {shown}; {len(before)} customers kept, "
          "the mended one stored whole, its State as typed, a Contact mended in its field stored as "
          "the page turned")


def jobs_of_two_customers():
    turn_to("Add / Edit / Query")
    customers = find("the Customers grid", named(Atspi.Role.TABLE, "Customers"))
    first, second = (Atspi.Table.get_accessible_at(customers, row, 0).get_name().strip() for row in (0, 1))
    before = records("jobs.dbf", "CUSTNAME", "DESC")
    plus = find("+ under Jobs", named(Atspi.Role.PUSH_BUTTON, "Add new job"))
    click(cell(customers, first))
    click(plus)
    typed("Łukasz yard")
    xdo("key", "Return")
    status_says("the refused job name in the status bar", "Not saved: The job's name")
    no_box("Jobs, refused")
    click(cell(customers, second))
    click(plus)
    typed("Yard lights")
    xdo("key", "Return")
    wait_records("Jobs: the second customer's new job alone", "jobs.dbf", ("CUSTNAME", "DESC"),
                 sorted(before + [(second, "Yard lights")]))
    no_box("Jobs")
    print(f"Jobs: refused under {first!r}, \"Yard lights\" stored for {second!r} alone; {len(before)} jobs kept")


def main():
    global program, desktop, Atspi, GLib, State
    started = time.monotonic()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    xvfb = wm = bus = None
    program = None
    try:
        making = subprocess.run([SAMPLE], env=atspibus.sample_env(FOLDER), stdout=subprocess.DEVNULL)
        if making.returncode != 0:
            raise SystemExit("typed_refusals: sampleschedule failed")
        shutil.copytree(FOLDER, FOLDER + ".made", symlinks=True)
        xvfb, display = atspibus.start_display("typed_refusals")
        atspibus.hold_letters(display, "typed_refusals")
        wm = start_window_manager(display)
        desktop, bus = atspibus.connect(display)
        Atspi, GLib, State = atspibus.Atspi, atspibus.GLib, atspibus.State
        Atspi.init()
        Atspi.set_timeout(5000, 15000)
        program = atspibus.Program("en_US", PROGRAM, HOOK, FOLDER, WORK, desktop, rest=300)
        for check in (customer_details, jobs_of_two_customers):
            try:
                check()
            except (TimeoutError, AssertionError, GLib.Error) as e:
                faults.append(f"{check.__name__}: {e}")
    finally:
        if program:
            program.close()
        if wm:
            stop(wm)
        if bus or xvfb:
            stop_desktop(bus, xvfb)
        if os.environ.get("TARNWICK_REFUSALS_KEEP"):
            print("kept", WORK)
        else:
            shutil.rmtree(WORK, ignore_errors=True)
    for fault in faults:
        print("FAIL", fault)
    print(f"typed_refusals: {len(faults)} faults, {time.monotonic() - started:.1f} s")
    return 1 if faults else 0


sys.exit(main())
