#!/usr/bin/env python3
"""What Debian's screen reader (Orca) says of the real program, against what
the windows show.

The program runs on an X display of its own with a session bus and the
accessibility bus, once per locale (en_US, de_DE) on a fresh copy of the
sample schedule, and Orca runs beside it with its speech written to its debug
log (no speech server: nothing is played). Keys are typed on the display with
xdotool, as a user types them; the bus is read only to learn what the window
shows (the text of a field, the status bar) and to put the keyboard on a
field to start from. For each step the script prints what Orca said after
the key and what it should have said, and fails when the window's text is not
in the speech:

  - a text field is heard whole (the customer's name, the task editor's
    fields);
  - a date or time stepped with Up is heard with its new text (Insert time's
    Start, the task editor's start date and time, the work calendar's start
    of the working day);
  - the holiday calendar says the day Right moved to;
  - Escape from the task editor ends on the bar it was opened from;
  - a nudge (Move right) is heard with the bar's new time.

  orca_speech.py <tarnwick> <sampleschedule> <outside hook>

Slow (Orca answers each event in its own time): not part of scripts/test.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import atspibus  # noqa: E402
from atspibus import (children, named, press, pump, showing, states, stop, stop_desktop,  # noqa: E402
                      text_of, wait_for)

PROGRAM, SAMPLE, HOOK = sys.argv[1:4]
WORK = tempfile.mkdtemp(prefix="tw-orca-")
FOLDER = os.path.join(WORK, "schedule")
DEADLINE = float(os.environ.get("TARNWICK_ORCA_TIMEOUT", "40"))
atspibus.DEADLINE = DEADLINE
# Orca's answer to a key: what it said until it was quiet this long.
QUIET = float(os.environ.get("TARNWICK_ORCA_QUIET", "1.2"))
SETTLE = float(os.environ.get("TARNWICK_ORCA_SETTLE", "5"))

results = []  # (locale, step, said, expected, ok)


def start_display():
    """An X display of the range given (TARNWICK_ORCA_DISPLAYS, "210-219"):
    the first one free."""
    first, last = (int(n) for n in os.environ.get("TARNWICK_ORCA_DISPLAYS", "210-219").split("-"))
    for number in range(first, last + 1):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                 "-noreset"], stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and xvfb.poll() is None:
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return xvfb, f":{number}"
            time.sleep(0.05)
        stop(xvfb)
    raise SystemExit(f"no X display free from :{first} to :{last}")


def make_schedule():
    made = subprocess.run([SAMPLE], env=atspibus.sample_env(FOLDER), stdout=subprocess.DEVNULL)
    if made.returncode != 0:
        raise SystemExit("sampleschedule failed")
    shutil.copytree(FOLDER, FOLDER + ".made", symlinks=True)


make_schedule()
xvfb, display = start_display()
desktop, bus = atspibus.connect(display)
Atspi, GLib, State = atspibus.Atspi, atspibus.GLib, atspibus.State

warnings.filterwarnings("ignore", category=DeprecationWarning)
Atspi.init()
# A call the program does not answer (it waits on the reader's key handling)
# gives up rather than hanging the run.
Atspi.set_timeout(5000, 15000)


def walk(node):
    yield node
    if node.get_role() in (Atspi.Role.TABLE, Atspi.Role.TREE_TABLE, Atspi.Role.TREE, Atspi.Role.LIST):
        return
    for child in children(node):
        if child is not None and showing(child):
            yield from walk(child)


def find(root, test):
    for node in walk(root):
        try:
            if showing(node) and test(node):
                return node
        except GLib.Error:
            continue
    return None


# --- Orca ----------------------------------------------------------------------------

def orca_settings(folder):
    """Speech on but sent to no server (the log keeps it), no braille, no key
    echo (the keys are ours), no tutorial hints."""
    general = {"enableSpeech": True, "speechServerFactory": "none",
               "enableBraille": False, "enableBrailleMonitor": False, "enableSound": False,
               "enableKeyEcho": False, "enableEchoByCharacter": False, "enableEchoByWord": False,
               "enableTutorialMessages": False, "enableMnemonicSpeaking": False,
               "enablePositionSpeaking": False, "onlySpeakDisplayedText": False,
               "speechVerbosityLevel": 1, "firstStart": False, "enableSpeechIndentation": False,
               "startingProfile": ["Default", "default"], "activeProfile": ["Default", "default"]}
    profile = dict(general, profile=["Default", "default"])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user-settings.conf"), "w") as conf:
        json.dump({"general": general, "profiles": {"default": profile}, "pronunciations": {},
                   "keybindings": {}}, conf)


def spoken(log):
    return [m.group(1) for m in re.finditer(r"SPEECH OUTPUT: '(.*?)'", log)]


# Orca as installed, its debug log written line by line: it holds the
# speech in a buffer otherwise, and what it said after one key would be read
# after the next.
ORCA_LINE_BUFFERED = """
import builtins, sys
_open = builtins.open
def _lines(file, mode="r", *args, **kwargs):
    if "w" in mode and "b" not in mode and file == sys.argv[-1]:
        kwargs.setdefault("buffering", 1)
    return _open(file, mode, *args, **kwargs)
builtins.open = _lines
sys.argv[0] = "/usr/bin/orca"
exec(compile(_open("/usr/bin/orca").read(), "/usr/bin/orca", "exec"))
"""


class Orca:
    def __init__(self):
        prefs = os.path.join(WORK, "orca-prefs")
        orca_settings(prefs)
        self.log = os.path.join(WORK, "orca.log")
        home = os.path.join(WORK, "home")
        os.makedirs(home)
        env = dict(desktop, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        # Orca finds the desktop only once the accessibility bus and its
        # registry run: asking for the desktop starts them.
        Atspi.get_desktop(0).get_child_count()
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", ORCA_LINE_BUFFERED, "-u", prefs,
                                         "--debug-file", self.log],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.read = 0
        wait_for("Orca to start (it will not beside another Orca of the same user)",
                 lambda: os.path.exists(self.log) and "SPEECH: Initialized" in self.said_all(),
                 timeout=60)

    def said_all(self):
        try:
            with open(self.log, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def mark(self):
        self.read = len(self.said_all())

    def heard(self, expected=()):
        """What Orca said since the mark, once it has been quiet QUIET
        seconds (and has said what was expected, or SETTLE seconds passed:
        its log reaches the file in pieces)."""
        last, since = None, time.monotonic()
        started = time.monotonic()
        deadline = started + DEADLINE
        while time.monotonic() < deadline:
            pump(0.1)
            now = self.said_all()[self.read:]
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                said = " | ".join(spoken(last))
                if all(e.lower() in said.lower() for e in expected) or time.monotonic() - started >= SETTLE:
                    break
        return spoken(last or "")

    def close(self):
        stop(self.process)


def xkey(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80", *keys], env=desktop, check=True)


class Program(atspibus.Program):
    def __init__(self, locale):
        super().__init__(locale, PROGRAM, HOOK, FOLDER, WORK, desktop, rest=900)

    def dialog(self):
        main = self.main()
        others = [f for f in self.frames() if f != main]
        return others[0] if others else None


def turn_to(program, caption):
    tab = wait_for(f"the tab \"{caption}\"", lambda: find(program.main(), named(Atspi.Role.PAGE_TAB, caption)))
    press(tab)
    wait_for(f"the page \"{caption}\"", lambda: states(tab).contains(State.SELECTED))
    pump(0.3)


def has_focus(node):
    """The node, or the part of it that says it has the focus for it."""
    s = states(node)
    if s is not None and s.contains(State.FOCUSED):
        return True
    return any(child is not None and has_focus(child) for child in children(node)[:64])


def tab_to(orca, node, presses=30):
    """Tab until the keyboard is on node (a button that takes no focus from
    the reader's grab)."""
    for _ in range(presses):
        if has_focus(node):
            orca.heard()
            return
        xkey("Tab")
        pump(0.2)
    raise TimeoutError(f"{presses} Tab presses did not reach {node.get_name()}")


def focus(orca, node):
    Atspi.Component.grab_focus(node)
    wait_for(f"the focus on {node.get_name()}", lambda: has_focus(node))
    orca.heard()


# --- the checks ------------------------------------------------------------------------

def current_bar(chart):
    """The bar the chart's keys are on: the one that says it is selected."""
    for row in children(chart):
        for bar in children(row) if row is not None else []:
            if bar is not None and states(bar).contains(State.SELECTED):
                return bar.get_name()
    return ""


def check(locale, step, said, expected):
    joined = " | ".join(said)
    ok = all(e.lower() in joined.lower() for e in expected) if expected else False
    results.append((locale, step, joined, " + ".join(expected), ok))


def after_keys(orca, *keys, expect=None):
    """What Orca said after the keys; expect gives what it should say (read
    from the window once the keys are taken) for the wait."""
    orca.mark()
    xkey(*keys)
    pump(0.3)
    return orca.heard(expect() if expect else ())


def whole_text(orca, program, where, field):
    """A field is heard with its whole text when the keyboard comes to it."""
    shown = text_of(field)
    orca.heard()
    orca.mark()
    Atspi.Component.grab_focus(field)
    said = orca.heard([shown])
    # The text is one utterance of its own; a piece of it is not the text.
    whole = any(u.rstrip(".") == shown.rstrip(".") for u in said)
    results.append((program.locale, f"{where}: \"{field.get_name()}\" heard whole", " | ".join(said),
                    shown, whole))


def run(orca, locale):
    program = Program(locale)
    try:
        # 1: the customer's name, heard whole.
        turn_to(program, "Customer details")
        name = find(program.main(), lambda n: n.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY)
                    and (text_of(n) or "").strip() != "")
        whole_text(orca, program, "Customer details", name)

        # 2: dates and times stepped by Up.
        turn_to(program, "Work calendar")
        start = find(program.main(), named(Atspi.Role.SPIN_BUTTON, "Start working day at"))
        focus(orca, start)
        said = after_keys(orca, "Up", expect=lambda: [text_of(start)])
        check(locale, "Work calendar: Up on \"Start working day at\"", said, [text_of(start)])

        # 3: the holiday calendar says the day it moved to.
        calendar = find(program.main(), lambda n: n.get_name() == "Holidays for all"
                        and n.get_role() != Atspi.Role.PANEL)
        if calendar is None:
            check(locale, "Work calendar: the holiday calendar", [], ["a calendar named Holidays for all"])
        else:
            focus(orca, calendar)
            table = find(calendar, lambda n: n.get_role() == Atspi.Role.TABLE)

            def day():
                return next((c.get_name() for c in children(table) if c and states(c).contains(State.SELECTED)),
                            "") if table else ""
            said = after_keys(orca, "Right", expect=lambda: [day()])
            shown = day()
            check(locale, "Work calendar: Right on \"Holidays for all\"", said, [shown or "the day selected"])

        # 2: Insert time's Start.
        turn_to(program, "Visualize")
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Insert time")))
        dialog = wait_for("the Insert time dialog", program.dialog)
        pump(0.5)
        start = find(dialog, named(Atspi.Role.SPIN_BUTTON, "Start"))
        focus(orca, start)
        # The year: the first part (December in en_US) goes no higher.
        said = after_keys(orca, "End", "Up", expect=lambda: [text_of(start)])
        check(locale, "Insert time: End, Up on \"Start\"", said, [text_of(start)])
        xkey("Escape")
        wait_for("the Insert time dialog to close", lambda: program.dialog() is None)

        # 6 and 1 and 2: the task editor from a bar of the chart.
        chart = find(program.main(), named(Atspi.Role.TREE, "Resource allocation chart"))
        focus(orca, chart)
        said = after_keys(orca, "Home")
        bar = next((c for c in said if c), "")
        orca.mark()
        xkey("Return")
        dialog = wait_for("the task editor", program.dialog)
        opened = orca.heard()
        # The field the keyboard is on as the editor opens is heard whole.
        first = find(dialog, lambda n: n.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY) and has_focus(n))
        if first is None:
            check(locale, "task editor: the field the keyboard starts on", opened, ["a focused text field"])
        else:
            shown = text_of(first)
            results.append((locale, f"task editor opens: \"{first.get_name()}\" heard whole", " | ".join(opened),
                            shown, any(u.rstrip(".") == shown.rstrip(".") for u in opened)))
        for caption in ("Description:", "Start date:", "Start time:"):
            field = find(dialog, lambda n: n.get_name() == caption and n.get_role() != Atspi.Role.LABEL)
            if field is None:
                check(locale, f"task editor: \"{caption}\"", [], ["a field named " + caption])
                continue
            if field.get_role() == Atspi.Role.SPIN_BUTTON:
                focus(orca, field)
                said = after_keys(orca, "Up", expect=lambda: [text_of(field)])
                check(locale, f"task editor: Up on \"{caption}\"", said, [text_of(field)])
                after_keys(orca, "Down")
            else:
                whole_text(orca, program, "task editor", field)
        said = after_keys(orca, "Escape")
        wait_for("the task editor to close", lambda: program.dialog() is None)
        pump(0.5)
        last = said[-1] if said else ""
        results.append((locale, "Escape from the task editor: the bar heard last",
                        " | ".join(said), bar, bool(bar) and bar in last))

        # 7: a nudge says the bar's new time.
        move = find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Move right"))
        focus(orca, chart)
        after_keys(orca, "Home")
        tab_to(orca, move)

        def times():
            return re.findall(r"\d+[/.]\d+[/.]\d+ \d+:\d\d(?: [AP]M)?", current_bar(chart))[:1]
        said = after_keys(orca, "space", expect=times)
        bar = current_bar(chart)
        times = times()
        check(locale, "Visualize: Space on \"Move right\"", said, times or [f"the new time of {bar!r}"])
    finally:
        program.close()


def main():
    started = time.monotonic()
    # Stopped from outside, it still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    orca = None
    try:
        orca = Orca()
        for locale in ("en_US", "de_DE"):
            try:
                run(orca, locale)
            except (TimeoutError, AssertionError, GLib.Error, StopIteration) as e:
                results.append((locale, "run", "", str(e), False))
    finally:
        if orca:
            orca.close()
        stop_desktop(bus, xvfb)
        if os.environ.get("TARNWICK_ORCA_KEEP"):
            print("kept", WORK)
        else:
            shutil.rmtree(WORK, ignore_errors=True)
    failed = 0
    for locale, step, said, expected, ok in results:
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {locale} {step}\n       said:     {said}\n       expected: {expected}")
    print(f"orca_speech: {len(results) - failed} passed, {failed} failed, {time.monotonic() - started:.1f} s")
    return 1 if failed else 0


sys.exit(main())
