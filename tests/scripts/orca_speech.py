#!/usr/bin/env python3
"""What Debian's screen reader (Orca) says of the real program, key by key.

The program runs on an X display of its own with a session bus and the
accessibility bus, once per locale (en_US, de_DE) on a fresh copy of the
sample schedule. Orca runs beside it in the same locale and speaks through a
speech-dispatcher of this script's own, whose one output module writes each
utterance to a file (nothing is played). Keys are typed on the display with
xdotool one at a time, as a user types them: pages are turned by Ctrl+Tab,
buttons reached by Tab and pressed by Space, the chart's hint shown by the
mouse resting on a bar; the bus is read only to learn what the window shows.
The display's keyboard is a Polish one, so that the letters beyond ASCII a
step types are keys of it (atspibus.LETTERS) and the keymap never changes
while Orca and the program listen.
When the user's own Orca runs for the session, the check is skipped with a
word: Orca would only start beside it by replacing it.

Orca starts once the program is at rest (as a user starts it beside a
program already open), under openbox, so that windows are activated as on a
desktop, and speaks tool tips (as a user who wants hints heard sets it).
A key answered on the status bar (a nudge, a refusal) is waited for until
its notice shows on the bus, then until Orca falls quiet: Orca's quiet
alone came before the answer on a loaded machine. Each step is judged on
the whole of what was said after its key alone: the
utterances, in order, must be the ones the step expects and nothing else
(nothing said twice, nothing of another grid or of a page not shown). Orca
must be alive after every step and its speech must reach the file. The
steps (de_DE takes those whose dates and times it types and hears in its own
forms):

  - Customer details: F1 on the page tab, its message whole, and the page
    tab heard again once it closes; Tab to the first field and on;
  - Visualize: the chart's arrows (a bar's task and times; at a row's end
    that there is none, also when the key comes again); a bar's hint as a
    tool tip; Move right and Lengthen, the new times heard; after a page
    turn the chart still holds the end that was said;
  - Insert time: opened, its title, status and length heard once; a
    length that is none, typed in the desk's form, and Return: the field's
    text and the refusal heard once, the keys typed after it in the length
    and shown in the desk's form; Tab from one section of Start to the next;
    F1; a day typed and Tab; Right and Left on the chosen unit, the unit
    they choose heard chosen;
  - the task editor from a bar: Up on the start date, a digit typed over it,
    a typed date, Up on the start time and on the date's year (the value
    alone), Ctrl+A (the whole date selected), a date that is none refused in
    words; Escape, the bar once; the task moved by it to the day before the
    last date a task can take and nudged by Move right past that date:
    refused in words, once at each press, the keys on Move right, and Up
    on the chart going on from the task;
  - Work calendar: a check box heard with its state as Tab comes to it,
    and checked and not checked at each Space; a refused time said in
    words, without a box;
  - Add / Edit / Query: the Customers grid and Down, Down again at the last
    customer (the customer heard again), Ctrl+N in the Jobs grid
    and on its navigator's Add button, the Resources grid and a cell's
    editor named by its column, Return that saves a name with "&"; a name
    the table cannot hold and Return: the editor heard once with the
    refusal's words, nothing of its text put back; Escape, the saved name;
  - Customer details: Ctrl+N adds a customer, heard; a name the table cannot
    hold typed on and Tab: refused without a box, marked "Not saved";
    Escape: the field heard with its saved name;
  - Utilities: the backup folders and files, a folder folded and unfolded
    by Left and Right, Down and Up heard on the folder they come to,
    Space on a file chosen already,
    Smart restore
    of the one backup by its name and its result, Empty database's result;
  - Setup: Ctrl+Tab from a field says the page; Escape from a field bound to
    the settings table (E-Mail) closes it; a status name the table cannot
    hold, saved: the keys back in it, heard once with the refusal's words.

A step whose name ends in "(known fault)" hears a fault not mended yet: it
is judged and printed like any other, but a failure of it alone does not
fail the check (it is listed as KNOWN); once it passes, drop the mark.

orca_speech.sh runs the check as two shards side by side
(TARNWICK_ORCA_SHARD=1 and 2, each with its parts, FIRST_SHARD below);
unset, one run takes every part.
TARNWICK_ORCA_TRACE=1 prints what was said after every key as it runs;
TARNWICK_ORCA_KEEP=1 keeps the work folder (Orca's debug log, the speech
file, the program's output).

  orca_speech.py <tarnwick> <sampleschedule> <outside hook>

Prints each step with what was said and what was expected; exits 1 if any
step failed.
"""

import datetime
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

import atspibus
from atspibus import children, named, pump, showing, states, stop, stop_desktop, text_of, wait_for

PROGRAM, SAMPLE, HOOK = sys.argv[1:4]
WORK = tempfile.mkdtemp(prefix="tw-orca-")
FOLDER = os.path.join(WORK, "schedule")
DEADLINE = float(os.environ.get("TARNWICK_ORCA_TIMEOUT", "30"))
atspibus.DEADLINE = DEADLINE
# Orca's answer to a key is what it said until it was quiet this long.
QUIET = float(os.environ.get("TARNWICK_ORCA_QUIET", "0.5"))
# An utterance ends with this in the speech file.
END = "\x1e"
LOCALES = tuple(os.environ.get("TARNWICK_ORCA_LOCALES", "en_US de_DE").split())

results = []  # (locale, step, said, expected, ok)
timings = []  # (locale, part, seconds): what the shards are balanced by


def start_window_manager():
    """openbox, with its own settings (no desktop's panels): windows are
    activated as on a desktop, and Orca follows the active one."""
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(WORK, "openbox"))
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)

    def running():
        if wm.poll() is not None:
            raise SystemExit("orca_speech: openbox ended at its start")
        return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                             capture_output=True, text=True).stdout
    until = time.monotonic() + 15
    while not running():
        if time.monotonic() > until:
            raise SystemExit("orca_speech: openbox did not manage the display within 15 s")
        time.sleep(0.1)
    return wm


def other_screen_reader():
    """The user's own Orca, running for this session: Orca refuses to start
    beside it ("Another screen reader process is already running for this
    session") and offers to replace it, which would take the user's screen
    reader away. The check is then skipped, with a word."""
    found = []
    ours = os.readlink("/proc/self/ns/pid")
    # As Orca looks for itself: a process named orca of this user. The
    # shards' own Orcas run in process namespaces of their own and are
    # passed over.
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.stat(f"/proc/{entry}").st_uid == os.getuid():
                with open(f"/proc/{entry}/comm") as comm:
                    if comm.read().strip() == "orca" and os.readlink(f"/proc/{entry}/ns/pid") == ours:
                        found.append(entry)
        except OSError:
            continue
    return found


def skip_for_other_screen_reader(pids):
    print(f"orca_speech: skipped: another screen reader runs for this session (orca, pid {', '.join(pids)}); "
          "it is left running as it is")
    shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(0)


if other_screen_reader():
    skip_for_other_screen_reader(other_screen_reader())

making = subprocess.Popen([SAMPLE], env=atspibus.sample_env(FOLDER), stdout=subprocess.DEVNULL)
xvfb, display = atspibus.start_display("orca_speech")
atspibus.hold_letters(display, "orca_speech")
wm = start_window_manager()
desktop, bus = atspibus.connect(display)
Atspi, GLib, State = atspibus.Atspi, atspibus.GLib, atspibus.State

warnings.filterwarnings("ignore", category=DeprecationWarning)
Atspi.init()
# A call the program does not answer (it waits on the reader's key
# handling) gives up rather than hanging the run.
Atspi.set_timeout(5000, 15000)


# --- speech ---------------------------------------------------------------------------

class SpeechServer:
    """A speech-dispatcher of this run only: its socket and settings in a
    folder of their own, one output module (the generic one) whose command
    appends each utterance to a file, audio to ALSA's null device."""

    def __init__(self):
        root = os.path.join(WORK, "speechd")
        conf = os.path.join(root, "conf")
        os.makedirs(os.path.join(conf, "modules"))
        os.makedirs(os.path.join(root, "log"))
        self.socket = os.path.join(root, "speechd.sock")
        self.file = os.path.join(root, "said")
        open(self.file, "w").close()
        with open(os.path.join(conf, "speechd.conf"), "w") as out:
            out.write(f'CommunicationMethod "unix_socket"\nSocketPath "{self.socket}"\n'
                      'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                      'AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\n'
                      'DefaultLanguage "en"\nLogLevel 2\n')
        with open(os.path.join(conf, "modules", "file.conf"), "w") as out:
            # The module puts the utterance in single quotes, its own quotes
            # escaped; one utterance whole, never cut into sentences.
            out.write(f'GenericExecuteSynth "printf \'%s\\\\036\' \\\'$DATA\\\' >> {self.file}"\n'
                      'GenericMaxChunkLength 100000\nGenericDelimiters "\x1d"\n'
                      'AddVoice "en" "MALE1" "file"\nAddVoice "de" "MALE1" "file"\n'
                      'GenericLanguage "en" "en" "utf-8"\nGenericLanguage "de" "de" "utf-8"\n')
        env = dict(desktop, XDG_RUNTIME_DIR=root, HOME=root)
        self.log = open(os.path.join(root, "log", "server"), "w")
        self.process = subprocess.Popen(["speech-dispatcher", "-C", conf, "-s", "-t", "0", "-c", "unix_socket",
                                         "-S", self.socket, "-L", os.path.join(root, "log")],
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT)
        wait_for("speech-dispatcher's socket", self.ready, timeout=15)
        self.read = 0

    def ready(self):
        if self.process.poll() is not None:
            raise SystemExit("orca_speech: speech-dispatcher ended at its start:\n"
                             + open(os.path.join(WORK, "speechd", "log", "server")).read())
        return os.path.exists(self.socket)

    def all(self):
        with open(self.file, encoding="utf-8", errors="replace") as said:
            return said.read()

    def mark(self):
        self.read = len(self.all())

    def since(self):
        return [u.strip() for u in self.all()[self.read:].split(END) if u.strip()]

    def close(self):
        stop(self.process)
        self.log.close()


# --- Orca ----------------------------------------------------------------------------

def orca_settings(folder):
    """Speech through speech-dispatcher, no braille, no sounds, no key echo
    (the keys are ours), no tutorial hints."""
    general = {"enableSpeech": True, "speechServerFactory": "orca.speechdispatcherfactory",
               "enableBraille": False, "enableBrailleMonitor": False, "enableSound": False,
               "enableKeyEcho": False, "enableEchoByCharacter": False, "enableEchoByWord": False,
               "enableEchoBySentence": False, "enableTutorialMessages": False,
               "enableMnemonicSpeaking": False, "enablePositionSpeaking": False,
               "onlySpeakDisplayedText": False, "speechVerbosityLevel": 1, "firstStart": False,
               # A user who wants hints heard turns this on.
               "presentToolTips": True,
               "enableSpeechIndentation": False, "enablePauseBreaks": False,
               "startingProfile": ["Default", "default"], "activeProfile": ["Default", "default"]}
    profile = dict(general, profile=["Default", "default"])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user-settings.conf"), "w") as conf:
        json.dump({"general": general, "profiles": {"default": profile}, "pronunciations": {},
                   "keybindings": {}}, conf)


# Orca as installed, its debug log written line by line (it holds it in a
# buffer otherwise): a quiet log is an Orca that has answered.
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


class OtherScreenReader(Exception):
    pass


class Orca:
    """Orca in a locale, speaking to the speech server."""

    def __init__(self, speech, locale):
        self.speech, self.locale = speech, locale
        prefs = os.path.join(WORK, f"orca-{locale}")
        orca_settings(prefs)
        home = os.path.join(WORK, f"home-{locale}")
        os.makedirs(home)
        env = dict(desktop, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(WORK, "speechd"),
                   SPEECHD_ADDRESS=f"unix_socket:{speech.socket}", LANG=f"{locale}.UTF-8",
                   LC_ALL=f"{locale}.UTF-8", LANGUAGE="")
        # Orca finds the desktop only once the accessibility bus and its
        # registry run: asking for the desktop starts them.
        Atspi.get_desktop(0).get_child_count()
        self.log = os.path.join(WORK, f"orca-{locale}.log")
        speech.mark()
        self.said_out = os.path.join(WORK, f"orca-{locale}.out")
        # A shard's Orca runs in a process namespace of its own: Orca will
        # not start while another process of this user named orca runs, and
        # the other shard's is one. Nothing else changes for it: the display
        # and the buses are reached by their sockets.
        own_pids = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"] if SHARD else []
        with open(self.said_out, "w") as out:
            self.process = subprocess.Popen(own_pids + ["/usr/bin/python3", "-c", ORCA_LINE_BUFFERED, "-u", prefs,
                                                        "--debug-file", self.log], env=env,
                                            stdout=out, stderr=subprocess.STDOUT)
        # Its greeting in the file: Orca runs and its speech comes through.
        wait_for(f"Orca ({locale}) to start and be heard through speech-dispatcher",
                 lambda: self.alive() and speech.since(), timeout=60)
        self.quiet()

    def alive(self):
        if self.process.poll() is not None:
            # The user's Orca came up meanwhile: it is theirs, not replaced.
            if "Another screen reader process" in open(self.said_out, errors="replace").read():
                raise OtherScreenReader(other_screen_reader() or ["?"])
            raise AssertionError(f"Orca ended (exit {self.process.returncode}); its log is {self.log}")
        return True

    def quiet(self):
        """Waits until Orca has said nothing for QUIET seconds; what it said."""
        last, since = None, time.monotonic()
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            pump(0.05)
            now = (self.speech.all(), os.path.getsize(self.log) if os.path.exists(self.log) else 0)
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                self.alive()
                return self.speech.since()
        raise TimeoutError(f"Orca did not fall quiet within {DEADLINE:.0f} s")

    def close(self):
        if SHARD and self.process.poll() is None:
            # unshare lets a TERM pass it by and waits on Orca: Orca takes it.
            for pid in atspibus.descendants(self.process.pid)[:1]:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        stop(self.process)


def xkey(*keys):
    for k in keys:
        subprocess.run(["xdotool", "key", k], env=desktop, check=True, timeout=10)
        time.sleep(0.05)


# --- the program and its tree ------------------------------------------------------------

class Program(atspibus.Program):
    def __init__(self, locale):
        super().__init__(locale, PROGRAM, HOOK, FOLDER, WORK, desktop, rest=900)

    def dialog(self):
        main = self.main()
        others = [f for f in self.frames() if f != main]
        return others[0] if others else None


class Notices:
    """The notices the program's status bars show a reader (a notification
    coming to show), counted as they come: the end of the work of a key
    that answers on the status bar, however long that work takes."""

    def __init__(self):
        self.count = 0
        self.listener = Atspi.EventListener.new(self.seen)
        self.listener.register("object:state-changed:showing")

    def seen(self, event):
        try:
            if event.detail1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
                self.count += 1
        except GLib.Error:
            pass

    def next(self):
        """A test, made before the key, that a notice came since."""
        before = self.count
        return lambda: self.count > before


notices = Notices()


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


def extents(node):
    """Where the object lies on the screen: x, y, width, height."""
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


# --- steps -----------------------------------------------------------------------------

# Orca in de_DE now and then reads a hint's or an alert's text a second time
# after a lone ".", once with a stale piece of another text: not yet mended.
def german_repeat(locale):
    return " (known fault)" if locale == "de_DE" else ""


def judge(locale, step, said, expected, hidden=None):
    """said must be expected, one pattern per utterance in order (a pattern
    ending in "?" may be missing); nothing else. hidden is what belongs to
    pages not shown (HIDDEN unless the step is on the Utilities page)."""
    hidden = hidden or HIDDEN
    ok, i = True, 0
    for pattern in expected:
        optional = pattern.endswith(")?")
        if i < len(said) and re.fullmatch(pattern, said[i], re.IGNORECASE | re.DOTALL):
            i += 1
        elif not optional:
            ok = False
            break
    ok = ok and i == len(said)
    # Nothing said twice, nothing of a page not shown.
    ok = ok and len(set(said)) == len(said) and not any(re.search(hidden, u) for u in said)
    results.append((locale, step, " | ".join(said) or "(nothing)", " | ".join(expected), ok))
    return ok


def say_after(orca, *keys, until=None):
    """What Orca said after the keys, once it fell quiet (and, when until is
    given, once until is true)."""
    orca.speech.mark()
    xkey(*keys)
    if until:
        wait_for(f"the end of the work of {' '.join(keys)}", until)
    said = orca.quiet()
    trace(*keys, said)
    return said


def tab_until(orca, locale, what, test, presses=30, back=False, said=None):
    """Tab (Shift+Tab with back), as a user does, until what Orca says
    passes test; each Tab's speech is kept for the step that follows. said,
    when given, is what the last key said: when it passes, no Tab."""
    if said is not None and test(said):
        return said
    for _ in range(presses):
        said = say_after(orca, "shift+Tab" if back else "Tab")
        if test(said):
            return said
    raise TimeoutError(f"{presses} Tab presses did not reach {what}")


# What belongs to pages the steps never show (the Utilities page's backup
# controls): never heard.
HIDDEN = r"Backup|backup"
# On the Utilities page: the other pages' grids and fields.
NOT_ON_UTILITIES = r"\b(Tasks|Jobs|Customers) (table|Tabelle)|Last name"

# The locale's words of Orca's that the steps expect.
WORDS = {
    "en_US": {"table": "table", "text": "text", "read only": "read only", "selected": "selected",
              "panel": "panel", "deleted": "Selection deleted\\.", "frame": "frame", "page tab": "page tab",
              "button": "push button", "tool tip": "tool tip", "dialog": "dialog", "alert": "alert",
              "tree": "tree", "spin button": "spin button", "list": "List with", "all": "entire document selected",
              "radio button": "radio button", "check box": "check box", "checked": "checked",
              "not checked": "not checked"},
    "de_DE": {"table": "Tabelle", "text": "Text", "read only": "nur lesbar", "selected": "ausgewählt",
              "panel": "Panel", "deleted": "Auswahl gelöscht\\.", "frame": "Rahmen", "page tab": "Seitenreiter",
              "button": "Druckknopf", "tool tip": "Minihilfe", "dialog": "Dialog", "alert": "Alarm",
              "tree": "Baum", "spin button": "Einstellknopf", "list": "Liste mit",
              "all": "das gesamte Dokument ist ausgewählt", "radio button": "Radioknopf"},
}


T0 = time.monotonic()


def trace(*what):
    if os.environ.get("TARNWICK_ORCA_TRACE"):
        print(f"{time.monotonic() - T0:6.1f}", *what, file=sys.stderr, flush=True)


def current_cell(table):
    """The cell the grid's keys are on, as the bus gives it."""
    for cell in children(table):
        if cell is not None and cell.get_role() == Atspi.Role.TABLE_CELL and states(cell).contains(State.FOCUSED):
            return cell.get_name()
    return None


def field_heard(program, w):
    """What Tab to a text field says: its name, that it is a text, its text
    (selected as Tab selects it), once."""
    field = find(program.main(), lambda n: n.get_role() == Atspi.Role.TEXT and states(n).contains(State.FOCUSED))
    if field is None:
        return "a text field with the keys"
    value = text_of(field) or ""
    return (rf"{re.escape(field.get_name())} {w['text']}" + (rf" {re.escape(value)}( {w['selected']})?" if value
                                                           else ""))


def shown_on_status(program, text):
    """A test that the main window's status bar shows text (the end of a
    long piece of work)."""
    return lambda: find(program.main(), lambda n: n.get_role() == Atspi.Role.STATUS_BAR
                        and any(c is not None and c.get_name() == text for c in children(n)))


def step(orca, locale, what, keys, expected, hidden=None, until=None):
    """One key and what Orca said after it alone, judged; expected may be a
    function, called once the key is taken, giving the patterns. until, when
    given, is what the key's work shows once it is over: waited for before
    Orca's quiet."""
    said = say_after(orca, *keys, until=until)
    judge(locale, what, said, expected() if callable(expected) else expected, hidden)
    return said


PAGES = ("Customer details", "Add / Edit / Query", "Visualize", "Work calendar", "My company", "Utilities")


def turn_to(program, orca, w, caption):
    """Ctrl+Tab (or Ctrl+Shift+Tab, the shorter way round), as a user turns
    the main window's pages, until the page tab heard is caption's: the keys
    are then on the page tab when they were there, else in the page's first
    field, heard after its page. What the last key said. The bus tells only
    which page is shown."""
    shown = find(program.main(), lambda n: n.get_role() == Atspi.Role.PAGE_TAB and states(n).contains(State.SELECTED))
    at = PAGES.index(shown.get_name()) if shown is not None and shown.get_name() in PAGES else 0
    ahead = (PAGES.index(caption) - at) % len(PAGES)
    if ahead == 0:
        return []
    key, presses = ("ctrl+Tab", ahead) if ahead <= len(PAGES) // 2 else ("ctrl+shift+Tab", len(PAGES) - ahead)
    for _ in range(presses):
        said = say_after(orca, key)
    if not any(re.match(rf"{re.escape(caption)} {w['page tab']}\b", u) for u in said):
        raise TimeoutError(f"{key} did not reach the page \"{caption}\": {said}")
    return said


def tab_to(orca, w, name, role="button", presses=30, back=False, said=None):
    """Tab (Shift+Tab with back) until the control name of the role is
    heard; the keys are on it then. What Tab said there (or said, what the
    last key said, when it was heard there already)."""
    heard = rf"{re.escape(name)} {w[role]}\b"
    if said is not None and any(re.match(heard, u) for u in said):
        return said
    for _ in range(presses):
        said = say_after(orca, "shift+Tab" if back else "Tab")
        if any(re.match(heard, u) for u in said):
            return said
    raise TimeoutError(f"{presses} Tab presses did not reach {name} {w[role]}")


def typed(orca, text):
    """Types text a key at a time (each heard or not); what was said after
    the last key."""
    said = []
    for ch in text:
        said = say_after(orca, KEYSYMS.get(ch) or atspibus.key_name(ch))
    return said


# Keys of xdotool for characters that are no key's name (the letters beyond
# ASCII are atspibus.LETTERS).
KEYSYMS = {" ": "space", "&": "ampersand", "'": "apostrophe", ":": "colon", "/": "slash", ".": "period",
           ",": "comma", "-": "minus"}


SECTIONS = []
# The chart's steps come before the customer and the job that other steps
# change (the chart shows the current customer's tasks), the emptying last.
ORDER = ("customer_details", "visualize", "insert_time", "task_editor", "work_calendar", "add_edit_query",
         "new_customer", "utilities", "setup")


def section(fn):
    """A part of the run, from a page of the main window turned to by keys;
    TARNWICK_ORCA_ONLY=name,... runs only those (they still run in order)."""
    SECTIONS.append(fn)
    return fn


# The second locale visits what it types and hears in its own forms
# (dates, times): the rest says the same words in any locale.
IN_EVERY_LOCALE = ("visualize", "insert_time", "task_editor")


# The check runs as two shards side by side (orca_speech.sh), each on a
# display, buses, speech server and Orca of its own, on its own copy of the
# schedule: the first takes these parts, the second every other part, so a
# part added later runs in the second. Each shard runs its parts in ORDER,
# a locale's on one start of the program, as the whole run does. The parts'
# seconds, printed at the end, keep the two about even.
FIRST_SHARD = {"en_US": ("customer_details", "visualize", "insert_time", "task_editor", "work_calendar",
                         "add_edit_query", "new_customer")}
SHARD = os.environ.get("TARNWICK_ORCA_SHARD", "")
if SHARD not in ("", "1", "2"):
    raise SystemExit(f"orca_speech: TARNWICK_ORCA_SHARD is 1 or 2 (or unset for the whole check), not {SHARD!r}")


def in_shard(fn, locale):
    if not SHARD:
        return True
    return (fn.__name__ in FIRST_SHARD.get(locale, ())) == (SHARD == "1")


def wanted(fn, locale):
    only = os.environ.get("TARNWICK_ORCA_ONLY")
    if only:
        return fn.__name__ in only.split(",") and in_shard(fn, locale)
    return (locale == LOCALES[0] or fn.__name__ in IN_EVERY_LOCALE) and in_shard(fn, locale)


@section
def customer_details(program, orca, locale, w):
    # F1 on the page tab (the keys are there at the start): the help (no
    # browser here, so its message), and once that closes, the page tab
    # heard again where it was.
    turn_to(program, orca, w, "Customer details")
    step(orca, locale, "Customer details: F1 on the page tab", ["F1"], help_heard(w, "Customer_details_tab.htm"))
    step(orca, locale, "Customer details: the help's message closed", ["Return"],
         lambda: [rf"({re.escape(program.main().get_name())} {w['frame']})?", rf"Customer details {w['page tab']}"])
    said = tab_until(orca, locale, "a text field of Customer details",
                     lambda said: any(re.search(rf" {w['text']}\b", u) for u in said))
    field = focused_text(program)
    value = re.escape(text_of(field)) if field else "the field's text"
    # Coming into the page, the page and the panel the field lies in.
    judge(locale, "Customer details: Tab to the first field", said,
          [rf"(Customer details {w['page tab']})?", rf"(Customer {w['panel']})?",
           rf"Last name {w['text']} {value} {w['selected']}"])
    # Tab on to the next field: that field heard once, its text once,
    # nothing of the field left.
    step(orca, locale, "Customer details: Tab on to the next field", ["Tab"], lambda: [field_heard(program, w)])
    say_after(orca, "shift+Tab")


@section
def add_edit_query(program, orca, locale, w):
    # The grid the keys are in is the grid heard.
    said = turn_to(program, orca, w, "Add / Edit / Query")
    said = tab_until(orca, locale, "the Customers grid",
                     lambda said: any(u.startswith(f"Customers {w['table']}") for u in said), said=said)
    customers = find(program.main(), named(Atspi.Role.TABLE, "Customers"))
    # The grid the keys come to says where in it they are.
    judge(locale, "Add / Edit / Query: Tab to Customers, its current customer heard", said,
          [rf"(Add / Edit / Query {w['page tab']})?", rf"Customers {w['table']} with 9 rows 1 column",
           re.escape(current_cell(customers) or "the current customer")])
    step(orca, locale, "Add / Edit / Query: Down in Customers", ["Down"],
         lambda: [re.escape(current_cell(customers) or "the customer moved to")])
    # Down at the last customer moves nothing: the customer the keys stay
    # on is heard again, never nothing as if the key was lost.
    last = current_cell(customers)
    step(orca, locale, "Add / Edit / Query: Down again at the last customer", ["Down"],
         lambda: [re.escape(last) if last and current_cell(customers) == last
                  else "the last customer, the keys still on it"])
    # Ctrl+N in the Jobs grid adds a job, and the new job is heard, and the
    # window's caption that asks for its name.
    tab_until(orca, locale, "the Jobs grid", lambda said: any(u.startswith(f"Jobs {w['table']}") for u in said))
    jobs = find(program.main(), named(Atspi.Role.TABLE, "Jobs"))
    before = current_cell(jobs)
    step(orca, locale, "Add / Edit / Query: Ctrl+N in Jobs adds a job", ["ctrl+n"],
         lambda: [re.escape(current_cell(jobs)) if current_cell(jobs) not in (None, before)
                  else "a new job, current in the grid", "Enter new job description"])
    say_after(orca, "Escape")
    # Ctrl+N on the navigator's own Add button, reached by Tab: a job added
    # as from the grid, and the keys on it there.
    tab_to(orca, w, "Add new job")
    step(orca, locale, "Add / Edit / Query: Ctrl+N on the Add new job button", ["ctrl+n"],
         lambda: [rf"(Jobs {w['table']}[^|]*)?", re.escape(current_cell(jobs) or "a new job")
                  if current_cell(jobs) not in (None, before) else "a new job, current in the grid",
                  "Enter new job description"])
    say_after(orca, "Escape")
    # The Resources grid: its current resource heard; the cell's editor
    # (F2) by the cell's column, its text selected.
    said = tab_until(orca, locale, "the Resources grid",
                     lambda said: any(u.startswith(f"Resources {w['table']}") for u in said))
    resources = find(program.main(), named(Atspi.Role.TABLE, "Resources"))
    judge(locale, "Add / Edit / Query: Tab to Resources, its current resource heard", said,
          [rf"Resources {w['table']} [^|]+", re.escape(current_cell(resources) or "the current resource") + r"( [\d.,]+)?"])
    crew = (current_cell(resources) or "the crew").split(" 0")[0]
    step(orca, locale, "Add / Edit / Query: F2 on a resource, its editor named", ["F2"],
         [rf"Resource {w['text']} {re.escape(crew)} {w['selected']}"])
    say_after(orca, "ctrl+a")
    typed(orca, "O'Brien & Sons Crew")
    said = say_after(orca, "Return")
    trace("resource renamed", said)
    # The row the keys come back to, then the save said.
    judge(locale, "Add / Edit / Query: Return saves the resource's new name", said,
          [r"O'Brien & Sons Crew( [\d.,]+)?", r"O'Brien & Sons Crew saved"])
    # A name the table cannot hold, typed into the cell and Return: refused
    # in words as it happens, the editor open again over the typed text and
    # marked "Not saved"; Escape shows the saved name.
    say_after(orca, "F2")
    say_after(orca, "ctrl+a")
    typed(orca, "łę")
    refused = (r'Not saved: The resource\'s name "łę" cannot be kept: Tarnwick\'s tables have no place for '
               r'"łę"\. Esc shows the saved text\.')
    # The editor heard once with its words, the refusal not again after it.
    step(orca, locale, "Add / Edit / Query: a refused resource name, Return", ["Return"],
         [rf"Resource {w['text']} łę {w['selected']} {refused}"])
    step(orca, locale, "Add / Edit / Query: Escape on the refused name", ["Escape"],
         [r"O'Brien & Sons Crew( [\d.,]+)?"])
    if os.environ.get("TARNWICK_ORCA_EXPLORE"):
        for key in ["Down", "Up", "Tab", "shift+Tab"]:
            say_after(orca, key)


def find_tool_tip(program):
    """The text of the hint up now: a tool tip of the program's, never a
    window of its own."""
    for node in children(program.app):
        if node is not None and node.get_role() == Atspi.Role.TOOL_TIP and showing(node):
            return node.get_name()
    return None


def focused_part(node, depth=0):
    """The part of a control (a row's bar of the chart) that has the keys."""
    for child in children(node):
        if child is None:
            continue
        if states(child) and states(child).contains(State.FOCUSED):
            return child
        if depth < 3:
            found = focused_part(child, depth + 1)
            if found is not None:
                return found
    return None


def bar_times(said, locale):
    """The start and end of the bar a chart's key said ("…, 1/11/2027 1:00 PM
    to 1/11/2027 5:30 PM"), as datetimes."""
    form = "%m/%d/%Y %I:%M %p" if locale == "en_US" else "%d.%m.%Y %H:%M"
    m = re.search(r"(\S+ \d+:\d+(?: [AP]M)?) to (\S+ \d+:\d+(?: [AP]M)?)$", said)
    if not m:
        raise AssertionError(f"no bar's times in {said!r}")
    return datetime.datetime.strptime(m.group(1), form), datetime.datetime.strptime(m.group(2), form)


def time_text(value, locale):
    if locale == "en_US":
        return f"{value.month}/{value.day}/{value.year} {value.strftime('%I').lstrip('0')}:{value:%M %p}"
    return f"{value:%d.%m.%Y %H:%M}"


def span_heard(start, end, locale):
    return rf"{re.escape(time_text(start, locale))} to {re.escape(time_text(end, locale))}"


@section
def visualize(program, orca, locale, w):
    said = turn_to(program, orca, w, "Visualize")
    tab_until(orca, locale, "the chart", lambda said: any(u.startswith("Resource allocation chart") for u in said),
              said=said)
    # The chart's arrows: the bar the keys move to, its task, customer, job
    # and times; at a row's end, that there is none, also when the key comes
    # again.
    bar = r"[^,|]+, Irwin, Margaret, Re-roof, [^|]+"
    step(orca, locale, "Visualize: Home on the chart", ["Home"], [bar])
    step(orca, locale, "Visualize: Down on the chart", ["Down"], [bar])
    said = step(orca, locale, "Visualize: Down again on the chart", ["Down"], [bar])
    start, end = bar_times(said[0], locale) if said else (None, None)
    step(orca, locale, "Visualize: Right at the row's end", ["Right"], [r"No later task in this row"])
    step(orca, locale, "Visualize: Right again at the row's end", ["Right"], [r"No later task in this row"])
    # A bar's hint, the mouse resting on it: said as the tool tip it is.
    chart = find(program.main(), named(Atspi.Role.TREE, "Resource allocation chart"))
    current = focused_part(chart) if chart else None
    if current is not None:
        x, y, width, height = extents(current)
        orca.speech.mark()
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2)], env=desktop,
                       check=True)
        said = orca.quiet()
        trace("hint", said)
        tip = find_tool_tip(program)
        judge(locale, "Visualize: the mouse rests on a bar, its hint heard" + german_repeat(locale), said, [
            rf"{w['tool tip']}\s+" + r"\s+".join(map(re.escape, tip.split())) if tip else "the bar's hint, shown"])
        subprocess.run(["xdotool", "mousemove", "0", "0"], env=desktop, check=True)
        orca.quiet()
    # Move right, reached by Tab, and its new time on the status bar heard.
    tab_to(orca, w, "Move right")
    quarter = datetime.timedelta(minutes=15)
    if start:
        step(orca, locale, "Visualize: Move right", ["space"],
             [rf"{span_heard(start + quarter, end + quarter, locale)}(, [\d.,]+ hours)?"], until=notices.next())
        step(orca, locale, "Visualize: Move right again", ["space"],
             [span_heard(start + 2 * quarter, end + 2 * quarter, locale)], until=notices.next())
    tab_to(orca, w, "Lengthen", back=True)
    if start:
        step(orca, locale, "Visualize: Lengthen", ["space"],
             [span_heard(start + 2 * quarter, end + 3 * quarter, locale)], until=notices.next())
        # Turned away and back (the poll takes its turn meanwhile): the
        # chart still holds the end that was said.
        say_after(orca, "ctrl+Tab")
        say_after(orca, "ctrl+shift+Tab")
        said = tab_until(orca, locale, "the chart",
                         lambda said: any(u.startswith("Resource allocation chart") for u in said))
        judge(locale, "Visualize: the lengthened bar after a page turn", said,
              [rf"(Visualize {w['page tab']})?", rf"Resource allocation chart {w['tree']}",
               rf"Slating, Irwin, Margaret, Re-roof, {span_heard(start + 2 * quarter, end + 3 * quarter, locale)}"])


@section
def insert_time(program, orca, locale, w):
    # Insert time, reached by Tab on Visualize and pressed by Space: opened,
    # its title and status heard once; Tab from one section of Start to the
    # next heard once; F1 opens the help of the page it came from; a day
    # typed into Start and Tab: the date it became is heard.
    tab_to(orca, w, "Insert time", said=turn_to(program, orca, w, "Visualize"))
    said = say_after(orca, "space", until=program.dialog)
    dialog = program.dialog()
    # Its length is the blank period's, not a task's.
    judge(locale, "Insert time: opened", said,
          [rf"Insert blank space in schedule {w['dialog']} Push back the tasks of [^|]+", rf"Blank period {w['panel']}",
           rf"Length {w['text']} 1 (?!Enter the length of this task$)[^|]+"])
    # A length that is none, typed in the desk's form and Return: refused
    # in words once (the example in the desk's form), the dialog open and the
    # keys still in Length; a length typed on at once lands there and is
    # shown in the desk's form when the keys come back to it.
    mark = re.escape("," if locale == "de_DE" else ".")
    none = "1,5,5" if locale == "de_DE" else "1.5.5"
    say_after(orca, "ctrl+a")
    typed(orca, none)
    step(orca, locale, "Insert time: a length that is none, Return", ["Return"],
         [re.escape(none), w["selected"], rf"(Insert blank space in schedule {w['dialog']})?",
          rf"'{re.escape(none)}' is not a length: enter a number above 0, such as 1{mark}5"])
    typed(orca, "1,5" if locale == "de_DE" else "1.5")
    say_after(orca, "Tab")
    step(orca, locale, "Insert time: back to the length typed after the refusal", ["shift+Tab"],
         [rf"Length {w['text']} 1{mark}5 {w['selected']}( Enter the length of the block of time to insert)?"])
    start = find(dialog, named(Atspi.Role.SPIN_BUTTON, "Start"))
    tab_until(orca, locale, "Insert time's Start", lambda said: states(start).contains(State.FOCUSED))
    step(orca, locale, "Insert time: Tab to the next section of Start", ["Tab"],
         lambda: [re.escape(re.split(r"\W", text_of(start))[1]), w["selected"]])
    if locale != "en_US":
        say_after(orca, "shift+Tab")  # back to the day
    step(orca, locale, "Insert time: F1" + german_repeat(locale), ["F1"], help_heard(w, "Show_tasks_and_schedule_tab.htm"))
    say_after(orca, "Return")
    say_after(orca, "2")
    say_after(orca, "0")
    step(orca, locale, "Insert time: \"2\" \"0\" typed into Start's day, Tab", ["Tab"],
         lambda: [re.escape(text_of(start)), re.escape(re.split(r"\W", text_of(start))[-1 if locale == "en_US" else 1]),
                  w["selected"]])
    # The units by the arrows: Tab stops only at the checked one, Right and
    # Left choose the one after and before it, each heard chosen.
    radio = rf"{w['selected']} {w['radio button']}"
    tab_until(orca, locale, "the chosen unit", lambda said: any(u == f"Days {radio}" for u in said), back=True)
    step(orca, locale, "Insert time: Right on the chosen unit", ["Right"], [rf"Weeks {radio}"])
    step(orca, locale, "Insert time: Left back to the unit before", ["Left"], [rf"Days {radio}"])
    said = say_after(orca, "Escape", until=lambda: program.dialog() is None)
    trace("Insert time closed", said)


def select_all(orca, locale, w, what, field):
    """Ctrl+A in a date or time field: the whole text said selected, as
    Orca says it (its own words when it took the key as Select all, else the
    text and that it is selected), never a part of it."""
    said = say_after(orca, "ctrl+a")
    whole = [w["all"]] if said and re.fullmatch(w["all"], said[0], re.IGNORECASE) else [
        re.escape(text_of(field)), w["selected"]]
    judge(locale, what, said, whole)


def to_chart(program, orca, locale):
    chart = find(program.main(), named(Atspi.Role.TREE, "Resource allocation chart"))
    if chart is None or not (states(chart).contains(State.FOCUSED)
                             or find(chart, lambda n: n != chart and states(n).contains(State.FOCUSED))):
        tab_until(orca, locale, "the chart", lambda said: any(u.startswith("Resource allocation chart") for u in said))


@section
def task_editor(program, orca, locale, w):
    # The task editor, opened from a bar of the chart by Return: a date
    # typed into its start heard as what it became; a date that is none
    # refused in words, the keys still in the field; closed, the bar heard
    # once.
    turn_to(program, orca, w, "Visualize")
    to_chart(program, orca, locale)
    for key in ("Home", "Down"):
        said = say_after(orca, key)
    the_bar = said[0] if said else "the bar"
    said = say_after(orca, "Return", until=program.dialog)
    trace("task editor", said)
    dialog = program.dialog()
    start = find(dialog, lambda n: n.get_role() == Atspi.Role.SPIN_BUTTON and "start" in n.get_name().lower())
    if start is None:
        raise AssertionError("the task editor has no start date")
    tab_until(orca, locale, "the task's start date", lambda said: states(start).contains(State.FOCUSED))
    shown = text_of(start)
    # Up on the first section: the date it became, and nothing of the
    # section's selection, before it or after.
    step(orca, locale, "Task editor: Up on the start date", ["Up"], lambda: [re.escape(text_of(start))])
    say_after(orca, "Down")
    # The whole date typed over the whole text (Ctrl+A), Tab: the date it
    # became.
    select_all(orca, locale, w, "Task editor: Ctrl+A on the date", start)
    # The first digit typed over the selected date: as in any text field,
    # the selection it took away.
    step(orca, locale, "Task editor: a digit typed over the date", ["1" if locale == "en_US" else "2"],
         [w["deleted"]])
    typed(orca, "/20/2027" if locale == "en_US" else "0.01.2027")
    step(orca, locale, "Task editor: a start date typed, Tab", ["Tab"],
         [r"1/20/2027" if locale == "en_US" else r"20\.01\.2027", rf"(.+ {w['spin button']}.*)?"])
    # Up on the start time's hour, and on the date's last section (the year,
    # which Shift+Tab back selects): the time or the date it became alone.
    time = find(dialog, lambda n: n.get_role() == Atspi.Role.SPIN_BUTTON and "time" in n.get_name().lower())
    if time is None:
        raise AssertionError("the task editor has no start time")
    step(orca, locale, "Task editor: Up on the start time", ["Up"], lambda: [re.escape(text_of(time))])
    say_after(orca, "Down")
    say_after(orca, "shift+Tab")
    step(orca, locale, "Task editor: Up on the start date's year", ["Up"], lambda: [re.escape(text_of(start))])
    say_after(orca, "Down")
    select_all(orca, locale, w, "Task editor: Ctrl+A on the date after its year", start)
    typed(orca, "2/31/2027" if locale == "en_US" else "31.02.2027")
    # Refused without a box the next key would answer: the keys go on to
    # the start time, and the refusal is said in words after it, once (the
    # dialog it is said in may be named first).
    step(orca, locale, "Task editor: a date that is none, Tab", ["Tab"], [
        r"Start time: .+", rf"(Edit task {w['dialog']})?",
        rf"(Edit task {w['dialog']} )?'{re.escape('2/31/2027' if locale == 'en_US' else '31.02.2027')}' is not a valid date\.?"],
        until=notices.next())
    # Escape: the bar the editor was opened from, heard once.
    said = say_after(orca, "Escape", until=lambda: program.dialog() is None)
    judge(locale, "Task editor: Escape, the bar heard once", said, [
        rf"({re.escape(program.main().get_name())} {w['frame']})?", rf"(Visualize {w['page tab']})?",
        rf"(Resource allocation chart {w['tree']})?", re.escape(the_bar)])
    back_to_main(program, orca)
    trace("editor closed")
    # The task moved by its editor to the day before the last date a task
    # can take and nudged by Move right until its end would pass that date:
    # refused in words, heard once, and again at the next press; the keys
    # stay on Move right, and the chart's arrows go on from the task.
    say_after(orca, "Return", until=program.dialog)
    dialog = program.dialog()
    start = find(dialog, lambda n: n.get_role() == Atspi.Role.SPIN_BUTTON and "start" in n.get_name().lower())
    tab_until(orca, locale, "the task's start date", lambda said: states(start).contains(State.FOCUSED))
    say_after(orca, "ctrl+a")
    typed(orca, "12/30/2099" if locale == "en_US" else "30.12.2099")
    say_after(orca, "Tab")
    say_after(orca, "ctrl+a")
    typed(orca, "4:00 PM" if locale == "en_US" else "16:00")
    tab_to(orca, w, "Done")
    said = say_after(orca, "space", until=lambda: program.dialog() is None)
    trace("Done", said)
    tab_to(orca, w, "Move right")
    last = "12/31/2099" if locale == "en_US" else "31.12.2099"
    refusal = rf"The task would end after {re.escape(last)}, the last date a task can take"
    # Each step before it says the task's new times (the crew's working day
    # ends somewhere after 4 PM). Each press is answered on the status bar
    # once the nudge is over and the reader has caught up: waited for, as
    # a loaded machine can take longer than Orca's quiet to get there.
    for _ in range(40):
        said = say_after(orca, "space", until=notices.next())
        if not said or not re.fullmatch(r"12/3\S+ .+ to 12/31/2099 [^|]+|3\S+12\.2099 .+ to 31\.12\.2099 [^|]+",
                                         said[0]):
            break
    judge(locale, "Visualize: Move right past the last task date", said, [refusal])
    step(orca, locale, "Visualize: Move right again past the last task date", ["space"], [refusal],
         until=notices.next())
    tab_until(orca, locale, "the chart", lambda said: any(u.startswith("Resource allocation chart") for u in said),
              back=True)
    step(orca, locale, "Visualize: Up on the chart after the refused nudge", ["Up"],
         [rf"(?!{re.escape(the_bar.split(',')[0])},)[^,|]+, Irwin, Margaret, Re-roof, [^|]+"])


@section
def work_calendar(program, orca, locale, w):
    # A time the work calendar refuses: said in words, without a box; the
    # text stays as typed and the Tab goes on to the end of the day, as from
    # a text field (it went into the refused time's minutes).
    said = turn_to(program, orca, w, "Work calendar")
    # A check box: its state heard as the keys come to it, and its new state
    # at each Space (two, so the calendar is left as it was).
    said = tab_until(orca, locale, "Sunday", lambda said: any(u.startswith("Sunday") for u in said), said=said)
    judge(locale, "Work calendar: Tab to a check box, its state heard", said,
          [rf"(Work calendar {w['page tab']})?", rf"(Working days for all {w['panel']})?",
           rf"Sunday {w['check box']} {w['not checked']}"])
    step(orca, locale, "Work calendar: Space checks it", ["space"], [w["checked"]])
    step(orca, locale, "Work calendar: Space again unchecks it", ["space"], [w["not checked"]])
    said = tab_until(orca, locale, "Start working day at",
                     lambda said: any(u.startswith("Start working day at") for u in said))
    trace("work calendar start", said)
    typed(orca, "7:")
    said = say_after(orca, "Tab")
    trace("refused time", said)
    # Refused without a box: the next field, and why, in words.
    judge(locale, "Work calendar: a refused time, Tab", said, [
        r"End working day at.*", r"(.+ )?'7:' is not a valid time\.?"])


@section
def new_customer(program, orca, locale, w):
    # (After the chart's steps: the chart shows the current customer's tasks,
    # and a new customer has none.)
    said = turn_to(program, orca, w, "Customer details")
    tab_until(orca, locale, "Last name", lambda said: any(u.startswith(f"Last name {w['text']}") for u in said),
              said=said)
    # Ctrl+N adds a customer where Orca keeps Insert: the new name is
    # heard in the field the keys are in, selected to be typed over, and
    # the window's new caption after it.
    step(orca, locale, "Customer details: Ctrl+N adds a customer", ["ctrl+n"],
         lambda: [rf"Last name {w['text']} {re.escape(text_of(focused_text(program)) or 'the new name')} "
                  rf"{w['selected']}", "Enter new customer info"])
    # A name the table cannot hold, typed as a typist types, Tab straight
    # after: no box that the next key answers; the keys in the next field,
    # the refusal said in words, the text kept and marked "Not saved".
    typed(orca, "łabędzki")
    refusal = r'Value does not fit "Last name": the tables have no place for "łę"'
    step(orca, locale, "Customer details: a refused name, Tab", ["Tab"],
         lambda: [field_heard(program, w), rf"Not saved: {refusal}\. Esc shows the saved text\."])
    if program.dialog() is not None:
        # A box said it: answered, and the refused text taken back.
        results.append((locale, "Customer details: back to the refused name", "(not reached: a box)",
                        "the refused name heard, marked Not saved", False))
        back_to_main(program, orca)
    else:
        step(orca, locale, "Customer details: back to the refused name", ["shift+Tab"], [
            rf"Last name {w['text']} łabędzki {w['selected']} Not saved: {refusal}\. Esc shows the saved text\."])
    # Escape shows the saved text again: the field heard with it, as the keys
    # come to it, nothing of its text's edits.
    step(orca, locale, "Customer details: Escape shows the saved name", ["Escape"],
         lambda: [rf"Last name {w['text']} {re.escape(text_of(focused_text(program)) or 'the saved name')} "
                  rf"{w['selected']}"])


@section
def utilities(program, orca, locale, w):
    # Utilities: the backup file the keys are on is the one restored, and
    # what the restore and the emptying leave on the status bar is heard.
    turn_to(program, orca, w, "Utilities")
    said = tab_until(orca, locale, "the backup folders", lambda said: any(u.startswith("Backup folders") for u in said))
    judge(locale, "Utilities: Tab to the backup folders, the current folder heard", said,
          [r"Backup folders \w+.*", "Backups expanded"], NOT_ON_UTILITIES)
    # The backup folder folded by Left and unfolded by Right, heard with its
    # state each time.
    step(orca, locale, "Utilities: Left folds the backup folder", ["Left"], [r"Backups collapsed"],
         NOT_ON_UTILITIES)
    step(orca, locale, "Utilities: Right unfolds it", ["Right"], [r"Backups expanded"], NOT_ON_UTILITIES)
    # Down and Up heard on the folder the keys come to (not the one below
    # it, nor the tree as a whole).
    step(orca, locale, "Utilities: Down to the folder inside", ["Down"], [r"Older\b.*"],
         NOT_ON_UTILITIES + r"|Backups|Backup folders")
    step(orca, locale, "Utilities: Up to the backup folder", ["Up"], [r"Backups\b.*"],
         NOT_ON_UTILITIES + r"|Older|Backup folders")
    said = tab_until(orca, locale, "the backup files", lambda said: any(u.startswith("Backup files") for u in said))
    current = said[-1] if said and said[-1].endswith(".zip") else "the backup file"
    # Space on the file the keys are on: heard as chosen, also when it was
    # chosen already.
    step(orca, locale, "Utilities: Space on a backup file", ["space"], [w["selected"]], NOT_ON_UTILITIES)
    tab_to(orca, w, "Smart restore")
    said = say_after(orca, "space", until=program.dialog)
    # The one backup there is, by its whole name.
    if not judge(locale, "Utilities: Smart restore on the file the keys are on", said,
                 [rf"{w['alert']} Restore Restore {re.escape(FOLDER)}/data/tarnwick/Backups/{re.escape(current)}",
                  rf"No {w['button']}"], NOT_ON_UTILITIES):
        back_to_main(program, orca)
        raise AssertionError("Smart restore did not ask to restore the file: the steps after it not taken")
    say_after(orca, "y")  # restore it: yes
    # The other copies are closed: yes.
    # Heard once the window is the keys' again: where they are, and the
    # status bar's word.
    step(orca, locale, "Utilities: Smart restore's result", ["y"], lambda: [
        rf"({re.escape(program.main().get_name())} {w['frame']})?", rf"(Utilities {w['page tab']})?",
        rf"(Backup / restore media {w['panel']} [^|]+)?", rf"Smart restore {w['button']} Restore data in selected backup file",
        r"Completed database update"], NOT_ON_UTILITIES, until=shown_on_status(program, "Completed database update"))
    tab_to(orca, w, "Empty database")
    say_after(orca, "space", until=program.dialog)
    step(orca, locale, "Utilities: Empty database's result", ["y"], lambda: [
        rf"({re.escape(program.main().get_name())} {w['frame']})?", rf"(Utilities {w['page tab']})?",
        rf"Empty database {w['button']} Remove all records in database", r"Database is empty"], NOT_ON_UTILITIES,
        until=shown_on_status(program, "Database is empty"))


@section
def setup(program, orca, locale, w):
    # Setup: Ctrl+Tab from a field of a page says the page it turns to,
    # then the field the keys land on; Escape from a text field closes it.
    tab_to(orca, w, "Setup", said=turn_to(program, orca, w, "Utilities"))
    said = say_after(orca, "space", until=program.dialog)
    trace("Setup", said)
    said = say_after(orca, "Tab")
    trace("Setup Tab", said)
    step(orca, locale, "Setup: Ctrl+Tab from a field, the page turned to heard", ["ctrl+Tab"],
         [rf"Job status definitions {w['page tab']}", rf"Job status names {w['panel']} Default QuickBooks definitions",
          rf"Pending {w['text']} Pending {w['selected']}"], NOT_ON_UTILITIES)
    # The e-mail page's fields are bound to the settings table: Escape from
    # one that holds no change is the dialog's too.
    for _ in range(5):
        if any(re.search(rf"mail\S* {w['page tab']}", u, re.IGNORECASE) for u in say_after(orca, "ctrl+Tab")):
            break
    tab_until(orca, locale, "SMTP server name", lambda said: any(u.startswith(f"SMTP server name {w['text']}")
                                                                 for u in said))
    step(orca, locale, "Setup: Escape from a text field closes it", ["Escape"], lambda: [
        rf"({re.escape(program.main().get_name())} {w['frame']})?", rf"(Utilities {w['page tab']})?",
        rf"Setup {w['button']} Customize Tarnwick"], NOT_ON_UTILITIES, until=lambda: program.dialog() is None)
    # Setup again, left by its Close button, reached by Tab: the Setup
    # button heard where the keys come back to, as after Escape.
    say_after(orca, "space", until=program.dialog)
    tab_to(orca, w, "Close")
    step(orca, locale, "Setup: Space on Close closes it", ["space"], lambda: [
        rf"({re.escape(program.main().get_name())} {w['frame']})?", rf"(Utilities {w['page tab']})?",
        rf"Setup {w['button']} Customize Tarnwick"], NOT_ON_UTILITIES, until=lambda: program.dialog() is None)
    # A status name the table cannot hold, typed over Pending and saved by
    # Space on Save: refused in words as it happens, the keys back in the
    # name, marked "Not saved".
    say_after(orca, "space", until=program.dialog)
    say_after(orca, "Tab")
    for _ in range(8):
        if any(u.startswith(f"Job status definitions {w['page tab']}") for u in say_after(orca, "ctrl+Tab")):
            break
    typed(orca, "łę")
    tab_to(orca, w, "Save")
    refused = (r'Not saved: The status name "łę" cannot be kept: Tarnwick\'s tables have no place for '
               r'"łę"\. Esc shows the saved text\.')
    step(orca, locale, "Setup: a refused status name, Space on Save", ["space"],
         [rf"(Job status names {w['panel']}[^|]*)?", rf"Pending {w['text']} łę {w['selected']} {refused}"])
    back_to_main(program, orca)


def help_heard(w, page):
    """F1's message that the help page (its file named) has no browser to
    show it, and its button."""
    return [rf"{w['alert']} Help No web browser was found to show the help page {re.escape(page)}\.\n"
            rf"The page is the file\n{re.escape(FOLDER)}/data/tarnwick/{re.escape(page)}\n"
            r"Open it in a web browser, or read it in any text viewer\.",
            rf"OK {w['button']}"]


def focused_text(program):
    window = program.dialog() or program.main()
    return find(window, lambda n: n.get_role() == Atspi.Role.TEXT and states(n).contains(State.FOCUSED))


def parts_for(locale):
    return [part for part in sorted(SECTIONS, key=lambda part: ORDER.index(part.__name__)) if wanted(part, locale)]


def run(speech, locale):
    parts = parts_for(locale)
    if not parts:
        return
    # Orca comes to the program at rest, as to a program already open: the
    # start-up's flood of events would keep it busy for half a minute.
    begun = time.monotonic()
    program = Program(locale)
    orca = None
    w = WORDS[locale]
    try:
        orca = Orca(speech, locale)
        orca.quiet()
        timings.append((locale, "start", time.monotonic() - begun))
        for part in parts:
            begun = time.monotonic()
            try:
                part(program, orca, locale, w)
            except (TimeoutError, AssertionError, GLib.Error, StopIteration) as e:
                results.append((locale, part.__name__, "", f"the part ended early: {e}", False))
                # What the part left open is closed, as a user would.
                back_to_main(program, orca)
            timings.append((locale, part.__name__, time.monotonic() - begun))
    finally:
        if orca:
            orca.close()
        program.close()


def back_to_main(program, orca):
    for _ in range(4):
        if program.dialog() is None:
            return
        say_after(orca, "Escape")


def main():
    started = time.monotonic()
    # Stopped from outside, it still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    speech = None
    skipped = None
    try:
        if making.wait() != 0:
            raise SystemExit("orca_speech: sampleschedule failed")
        # A folder in the backup folder, for the tree of backup folders to fold.
        os.makedirs(os.path.join(FOLDER, "data", "tarnwick", "Backups", "Older"))
        shutil.copytree(FOLDER, FOLDER + ".made", symlinks=True)
        speech = SpeechServer()
        for locale in LOCALES:
            try:
                run(speech, locale)
            except OtherScreenReader as e:
                skipped = e.args[0]
                break
            except (TimeoutError, AssertionError, GLib.Error, StopIteration) as e:
                results.append((locale, "run", "", str(e), False))
    finally:
        if speech:
            speech.close()
        stop(wm)
        stop_desktop(bus, xvfb)
        if os.environ.get("TARNWICK_ORCA_KEEP"):
            print("kept", WORK)
        else:
            shutil.rmtree(WORK, ignore_errors=True)
    if skipped:
        skip_for_other_screen_reader(skipped)
    failed = known = 0
    for locale, step, said, expected, ok in results:
        is_known = step.endswith("(known fault)")
        failed += not ok and not is_known
        known += not ok and is_known
        mark = "ok  " if ok else ("KNOWN" if is_known else "FAIL")
        print(f"{mark} {locale} {step}\n       said:     {said}\n       expected: {expected}")
    if not results:
        failed = 1
        print("FAIL nothing was checked")
    if timings:
        print("orca_speech: seconds taken: " + ", ".join(f"{locale} {part} {took:.0f}" for locale, part, took in timings))
    print(f"orca_speech: {len(results) - failed - known} passed, {failed} failed, {known} known faults,"
          f" {time.monotonic() - started:.1f} s{f' (shard {SHARD} of 2)' if SHARD else ''}")
    return 1 if failed else 0


sys.exit(main())
