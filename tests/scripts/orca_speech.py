#!/usr/bin/env python3
"""What Debian's screen reader (Orca) says of the real program, key by key.

The program runs on an X display of its own with a session bus and the
accessibility bus, once per locale (en_US, de_DE) on a fresh copy of the
sample schedule. Orca runs beside it in the same locale and speaks through a
speech-dispatcher of this script's own, whose one output module writes each
utterance to a file (nothing is played). Keys are typed on the display with
xdotool one at a time, as a user types them, and the focus is moved by Tab;
the bus is read only to learn what the window shows.

Orca starts once the program is at rest (as a user starts it beside a
program already open), under openbox, so that windows are activated as on a
desktop. Each step is judged on what was said after its key alone: the
utterances, in order, must be the ones the step expects and nothing else
(nothing said twice, nothing of another grid or of a page not shown). Orca
must be alive after every step and its speech must reach the file. The steps:

  - Customer details: F1 on the page tab says where the help page lies (no
    browser here), and once that message closes the page tab is heard
    again, not a tab list without its tab;
  - Customer details: Tab to the first field, heard as a text to type in,
    never "read only"; Tab on to the next: that field once, nothing of the
    field left ("Text unselected");
  - Customer details: Ctrl+N (Orca keeps Insert for itself) adds a customer
    whose name is heard;
  - Add / Edit / Query: Down in the Customers grid is heard as the customer
    moved to, never as the Jobs or Tasks grid that follow it;
  - Add / Edit / Query: Ctrl+N in the Jobs grid adds a job, heard;
  - Insert time: opened, its title and status heard once; Tab from one
    section of Start to the next heard once; F1 opens the help of the
    page it came from; a day typed into Start and Tab: the date it became
    is heard;
  - Add / Edit / Query: Tab to the Customers grid says the current customer;
  - Utilities: Tab to the backup folders says the folder the keys are on;
  - Utilities: Tab to the backup files and Smart restore restores the file
    the keys are on; what the restore and Empty database leave on the
    status bar is heard;
  - Setup: Ctrl+Tab from a field says the page it turns to.

TARNWICK_ORCA_TRACE=1 prints what was said after every key as it runs;
TARNWICK_ORCA_KEEP=1 keeps the work folder (Orca's debug log, the speech
file, the program's output).

  orca_speech.py <tarnwick> <sampleschedule> <outside hook>

Prints each step with what was said and what was expected; exits 1 if any
step failed.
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

import atspibus
from atspibus import children, named, press, pump, showing, states, stop, stop_desktop, text_of, wait_for

PROGRAM, SAMPLE, HOOK = sys.argv[1:4]
WORK = tempfile.mkdtemp(prefix="tw-orca-")
FOLDER = os.path.join(WORK, "schedule")
DEADLINE = float(os.environ.get("TARNWICK_ORCA_TIMEOUT", "30"))
atspibus.DEADLINE = DEADLINE
# Orca's answer to a key is what it said until it was quiet this long.
QUIET = float(os.environ.get("TARNWICK_ORCA_QUIET", "0.6"))
# An utterance ends with this in the speech file.
END = "\x1e"
LOCALES = tuple(os.environ.get("TARNWICK_ORCA_LOCALES", "en_US de_DE").split())

results = []  # (locale, step, said, expected, ok)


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


making = subprocess.Popen([SAMPLE], env=atspibus.sample_env(FOLDER), stdout=subprocess.DEVNULL)
xvfb, display = atspibus.start_display("orca_speech")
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
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", ORCA_LINE_BUFFERED, "-u", prefs,
                                         "--debug-file", self.log], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Its greeting in the file: Orca runs and its speech comes through.
        wait_for(f"Orca ({locale}) to start and be heard through speech-dispatcher",
                 lambda: self.alive() and speech.since(), timeout=60)
        self.quiet()

    def alive(self):
        if self.process.poll() is not None:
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


def turn_to(program, caption):
    tab = wait_for(f"the tab \"{caption}\"", lambda: find(program.main(), named(Atspi.Role.PAGE_TAB, caption)))
    press(tab)
    wait_for(f"the page \"{caption}\"", lambda: states(tab).contains(State.SELECTED))


# --- steps -----------------------------------------------------------------------------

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


def tab_until(orca, locale, what, test, presses=12):
    """Tab, as a user does, until what Orca says passes test; each Tab's
    speech is kept for the step that follows."""
    for _ in range(presses):
        said = say_after(orca, "Tab")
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
              "panel": "panel", "deleted": "Selection deleted\\.", "frame": "frame", "page tab": "page tab"},
    "de_DE": {"table": "Tabelle", "text": "Text", "read only": "nur lesbar", "selected": "ausgewählt",
              "panel": "Panel", "deleted": "Auswahl gelöscht\\.", "frame": "Rahmen", "page tab": "Seitenreiter"},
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


def help_message(orca, locale, what, page):
    """F1, and the message that the help page (its file named) has no
    browser to show it, with its button."""
    step(orca, locale, what, ["F1"],
         [rf"\w+ Help No web browser was found to show the help page {re.escape(page)}\..*", r".+"])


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


def run(speech, locale):
    # Orca comes to the program at rest, as to a program already open: the
    # start-up's flood of events would keep it busy for half a minute.
    program = Program(locale)
    orca = None
    w = WORDS[locale]
    try:
        orca = Orca(speech, locale)
        orca.quiet()

        # A field of Customer details takes typing: it is not "read only".
        turn_to(program, "Customer details")
        orca.quiet()
        # F1 on the page tab (the keys are there at the start): the help (no
        # browser here, so its message), and once that closes, the page tab
        # heard again where it was.
        help_message(orca, locale, "Customer details: F1 on the page tab", "Customer_details_tab.htm")
        step(orca, locale, "Customer details: the help's message closed", ["Return"],
             [rf"(.* {w['frame']})?", rf"Customer details {w['page tab']}.*"])
        said = tab_until(orca, locale, "a text field of Customer details",
                         lambda said: any(re.search(rf" {w['text']}\b", u) for u in said))
        field = find(program.main(), lambda n: n.get_role() == Atspi.Role.TEXT and states(n).contains(State.FOCUSED))
        value = re.escape(text_of(field)) if field else "the field's text"
        # The field's text and selection may be heard as it is selected,
        # before the field itself.
        judge(locale, "Customer details: Tab to the first field", said,
              [rf"(Customer details {w['page tab']})?", rf"({value})?", rf"({w['selected']})?", rf"(Customer {w['panel']})?",
               rf"Last name {w['text']} {value}( {w['selected']})?"])

        # Tab on to the next field: that field heard once, its text once,
        # nothing of the field left.
        step(orca, locale, "Customer details: Tab on to the next field", ["Tab"],
             lambda: [field_heard(program, w)])
        say_after(orca, "shift+Tab")

        # Ctrl+N adds a customer where Orca keeps Insert: the new name is
        # heard, selected to be typed over.
        step(orca, locale, "Customer details: Ctrl+N adds a customer", ["ctrl+n"],
             [rf"({w['deleted']})?", r"(New )?Customer"])

        # The grid the keys are in is the grid heard.
        turn_to(program, "Add / Edit / Query")
        orca.quiet()
        said = tab_until(orca, locale, "the Customers grid",
                         lambda said: any(u.startswith(f"Customers {w['table']}") for u in said))
        customers = find(program.main(), named(Atspi.Role.TABLE, "Customers"))
        # The grid the keys come to says where in it they are.
        judge(locale, "Add / Edit / Query: Tab to Customers, its current customer heard", said,
              [rf"(Add / Edit / Query {w['page tab']})?", rf"Customers {w['table']} .*", re.escape(current_cell(customers) or "the current customer")])
        step(orca, locale, "Add / Edit / Query: Down in Customers", ["Down"],
             lambda: [re.escape(current_cell(customers) or "the customer moved to")])
        step(orca, locale, "Add / Edit / Query: Down again in Customers", ["Down"],
             lambda: [re.escape(current_cell(customers) or "the customer moved to")])

        # Ctrl+N in the Jobs grid adds a job, and the new job is heard.
        tab_until(orca, locale, "the Jobs grid",
                  lambda said: any(u.startswith(f"Jobs {w['table']}") for u in said))
        jobs = find(program.main(), named(Atspi.Role.TABLE, "Jobs"))
        before = current_cell(jobs)
        step(orca, locale, "Add / Edit / Query: Ctrl+N in Jobs adds a job", ["ctrl+n"],
             lambda: [re.escape(current_cell(jobs)) if current_cell(jobs) not in (None, before)
                      else "a new job, current in the grid"])

        # A date typed into Insert time's Start is heard as what it became
        # once the typing is taken.
        turn_to(program, "Visualize")
        orca.quiet()
        # Insert time opens heard once: its title with what its status bar
        # says, then the field the keys are in.
        orca.speech.mark()
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Insert time")))
        dialog = wait_for("the Insert time dialog", program.dialog)
        said = orca.quiet()
        trace("Insert time", said)
        judge(locale, "Insert time: opened", said,
              [r"Insert blank space in schedule dialog Push back [^|]*", rf"Blank period {w['panel']}",
               rf"Length {w['text']} 1\b.*"])
        start = find(dialog, named(Atspi.Role.SPIN_BUTTON, "Start"))
        tab_until(orca, locale, "Insert time's Start", lambda said: states(start).contains(State.FOCUSED))
        # Tab from the first section of the date to the next: the section
        # reached said selected, once.
        step(orca, locale, "Insert time: Tab to the next section of Start", ["Tab"], [r"\d+", w["selected"]])
        if locale != "en_US":
            say_after(orca, "shift+Tab")  # back to the day
        # F1 in the dialog: the help of the page it was opened from.
        help_message(orca, locale, "Insert time: F1", "Show_tasks_and_schedule_tab.htm")
        say_after(orca, "Return")
        say_after(orca, "2")
        say_after(orca, "0")
        step(orca, locale, "Insert time: \"2\" \"0\" typed into Start's day, Tab", ["Tab"],
             lambda: [re.escape(text_of(start)), r"\d+", w["selected"]])
        xkey("Escape")
        wait_for("the Insert time dialog to close", lambda: program.dialog() is None)

        # Utilities: the backup file the keys are on is the one restored, and
        # what the restore and the emptying leave on the status bar is heard.
        turn_to(program, "Utilities")
        orca.quiet()
        said = tab_until(orca, locale, "the backup folders",
                         lambda said: any(u.startswith("Backup folders") for u in said))
        # The tree says the folder the keys are on.
        judge(locale, "Utilities: Tab to the backup folders, the current folder heard", said,
              [r"Backup folders \w+.*", "Backups"], NOT_ON_UTILITIES)
        tab_until(orca, locale, "the backup files", lambda said: any(u.startswith("Backup files") for u in said))
        orca.speech.mark()
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Smart restore")))
        said = orca.quiet()
        trace("Smart restore", said)
        if not judge(locale, "Utilities: Smart restore on the file the keys are on", said,
                     [r"\w+ Restore Restore .*\.zip", r".+"], NOT_ON_UTILITIES):
            xkey("Return")
            raise AssertionError("Smart restore did not ask to restore a file: the steps after it not taken")
        say_after(orca, "y")  # restore it: yes
        # The other copies are closed: yes.
        step(orca, locale, "Utilities: Smart restore's result", ["y"], [
            rf"(.* {w['frame']})?", rf"(Utilities {w['page tab']})?", rf"(Backup / restore media {w['panel']}.*)?", r"(Backup files .*)?", r"(\S+\.zip)?",
            r"Completed database update.*"], NOT_ON_UTILITIES,
            until=shown_on_status(program, "Completed database update"))
        orca.speech.mark()
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Empty database")))
        trace("Empty database", orca.quiet())
        step(orca, locale, "Utilities: Empty database's result", ["y"], [
            rf"(.* {w['frame']})?", rf"(Utilities {w['page tab']})?", rf"(Backup / restore media {w['panel']}.*)?", r"(Backup files .*)?", r"(\S+\.zip)?",
            r"Database is empty.*"], NOT_ON_UTILITIES, until=shown_on_status(program, "Database is empty"))
        # Setup: Ctrl+Tab from a field of a page says the page it turns to,
        # then the field the keys land on.
        orca.speech.mark()
        press(find(program.main(), named(Atspi.Role.PUSH_BUTTON, "Setup")))
        trace("Setup", orca.quiet())
        say_after(orca, "Tab")
        step(orca, locale, "Setup: Ctrl+Tab from a field, the page turned to heard", ["ctrl+Tab"],
             [rf"Job status definitions {w['page tab']}", rf"(.* {w['panel']}.*)?", r".+"], NOT_ON_UTILITIES)
        xkey("Escape")
    finally:
        if orca:
            orca.close()
        program.close()


def main():
    started = time.monotonic()
    # Stopped from outside, it still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    speech = None
    try:
        if making.wait() != 0:
            raise SystemExit("orca_speech: sampleschedule failed")
        shutil.copytree(FOLDER, FOLDER + ".made", symlinks=True)
        speech = SpeechServer()
        for locale in LOCALES:
            try:
                run(speech, locale)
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
    failed = 0
    for locale, step, said, expected, ok in results:
        failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {locale} {step}\n       said:     {said}\n       expected: {expected}")
    if not results:
        failed = 1
        print("FAIL nothing was checked")
    print(f"orca_speech: {len(results) - failed} passed, {failed} failed, {time.monotonic() - started:.1f} s")
    return 1 if failed else 0


sys.exit(main())
