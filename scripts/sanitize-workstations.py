"""scripts/sanitize's two workstations, and its summary of sanitizer reports.

  sanitize-workstations.py run <build-asan> <log folder>
    Two real programs (the sanitizer build's src/app/tarnwick) on one shared
    schedule, both at work at once, each steered through bench/app's outside
    hook (LD_PRELOAD, see bench/app/outsidehook.cpp), offscreen:
      A  drags a bar, inserts a day (Insert time), adds a task, edits a
         task's description, backs up all data, restores that backup (Smart
         restore, while B works on), drags again and rests through a poll;
      B  adds, edits and drags between rests through A's changes, inserts
         a day of its own, and adds and edits again.
    B's program folder is A's, copied before either ran, with its settings
    pointing at B's own folders but the schedule database name at A's
    shared folder. Fails when a program made a sanitizer report, ended
    otherwise than by its quit, or a step failed; the tables are read whole
    afterwards (our engine and python3-dbfread, scripts/program-kill-check.py).
    Each program's standard error (the hook's lines and any report) is kept
    in the log folder as a.log and b.log.

  sanitize-workstations.py summarize <log>...
    One line per sanitizer report in the logs: its kind and the first frame
    of the project's own code; then the count.
"""
import datetime
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
spec = importlib.util.spec_from_file_location("killcheck", os.path.join(HERE, "program-kill-check.py"))
killcheck = importlib.util.module_from_spec(spec)
spec.loader.exec_module(killcheck)
# B's program folder beside A's, as the two-workstation tests make it.
spec = importlib.util.spec_from_file_location(
    "dragpoll", os.path.join(TOP, "tests", "app", "program_drag_under_poll.py"))
dragpoll = importlib.util.module_from_spec(spec)
spec.loader.exec_module(dragpoll)
second_workstation = dragpoll.second_workstation

DEADLINE = 1200  # seconds both programs may take: the sanitizers slow them several times over
POLL = 15  # the poll's interval

REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer): ?([\w-]+)|(\S+:\d+:\d+): runtime error: (.*)")
FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ in (.+?) (\S+:\d+)")


def summarize(paths):
    """Prints one line per report: kind, then the first frame in the project's sources."""
    count = 0
    for path in paths:
        with open(path, errors="replace") as f:
            lines = f.read().splitlines()
        for i, line in enumerate(lines):
            m = REPORT.search(line)
            if not m:
                continue
            count += 1
            if m.group(3):
                print(f"  {os.path.basename(path)}: undefined behaviour: {m.group(4)} at {m.group(3)}")
                continue
            kind = f"{m.group(1)} {m.group(2)}"
            if m.group(1) == "LeakSanitizer":
                kind = "LeakSanitizer memory leak"
            place = "?"
            for frame in lines[i + 1:i + 60]:
                f = FRAME.match(frame)
                if f and re.match(r"(\.\./)?(src|tests|examples|bench)/", f.group(2)):
                    place = f"{f.group(1)[:90]} {f.group(2).replace(TOP + '/', '')}"
                    break
            print(f"  {os.path.basename(path)}: {kind} in {place}")
    print(f"  {count} sanitizer report(s)")
    return count


def preloads(program, hook):
    """The hook, after the AddressSanitizer runtime the program is linked
    with, which must come first of all libraries."""
    out = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if "libasan" in line and "=>" in line:
            return line.split("=>")[1].split()[0] + ":" + hook
    return hook


def folder_with(work, table):
    for root, _, names in os.walk(work):
        if any(n.lower() == table for n in names) and "/Backups" not in root and "/Restore" not in root:
            return root
    sys.exit(f"no folder holds {table} under {work}")


class Program:
    def __init__(self, name, program, preload, work, logs):
        self.name, self.log = name, os.path.join(logs, f"{name}.log")
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_DATA_HOME=os.path.join(work, "data"), QT_QPA_PLATFORM="offscreen", TZ="UTC",
                        LC_ALL="C.UTF-8", LD_PRELOAD=preload, TARNWICK_OUTSIDE_TIMEOUT="300")
        self.program, self.cwd = program, work

    def start(self, steps):
        self.steps = steps
        self.out = open(self.log, "w")
        self.process = subprocess.Popen([self.program], env=dict(self.env, TARNWICK_OUTSIDE_STEPS=steps),
                                        cwd=self.cwd, stdout=subprocess.DEVNULL, stderr=self.out)

    def lines(self):
        with open(self.log, errors="replace") as f:
            return f.read().splitlines()


def run(build, logs):
    program = os.path.join(build, "src", "app", "tarnwick")
    sample = os.path.join(build, "examples", "sampleschedule", "sampleschedule")
    hook = os.path.join(build, "bench", "app", "tw_outside_hook.so")
    tool = os.path.join(build, "tests", "platform", "db", "tw_db_tool")
    preload = preloads(program, hook)
    work = tempfile.mkdtemp(prefix="twsanitize")
    try:
        a_work, b_work = os.path.join(work, "a"), os.path.join(work, "b")
        os.makedirs(os.path.join(a_work, "config", "tarnwick"))
        os.makedirs(os.path.join(a_work, "data"))
        a = Program("a", program, preload, a_work, logs)
        subprocess.run([sample], env=a.env | {"LD_PRELOAD": ""}, check=True, stdout=subprocess.DEVNULL)
        shared = folder_with(a_work, "icharts.dbf")
        second_workstation(a_work, b_work, shared)
        b = Program("b", program, preload, b_work, logs)

        # The sample schedule's tasks run from this week's Monday; the adds go
        # past its end, so that the overlap check passes.
        today = datetime.date.today()
        monday = today - datetime.timedelta(days=today.weekday())
        day = [monday + datetime.timedelta(days=n) for n in (2, 3, 28, 35, 42)]
        query, visualize, utilities = "page:Add / Edit / Query", "page:Visualize", "page:Utilities"
        a.start("|".join([visualize, "drag", f"insert:{day[0]}", query, f"add:{day[2]}", "edit:Edited on A",
                          utilities, "backup", "rest:5", "restore", visualize, "drag", f"rest:{POLL + 5}",
                          "quit"]))
        b.start("|".join([query, f"add:{day[3]}", "edit:Edited on B", visualize, "drag", f"rest:{POLL + 5}",
                          f"insert:{day[1]}", query, f"add:{day[4]}", "edit:Edited again on B", visualize,
                          "drag", f"rest:{POLL + 5}", "quit"]))
        end = time.monotonic() + DEADLINE
        for p in (a, b):
            try:
                p.rc = p.process.wait(timeout=max(1, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                p.process.kill()
                p.rc = "hung"
            p.out.close()

        faults = []
        for p in (a, b):
            said = p.lines()
            steps = [line for line in said if line.startswith("outside: ")]
            print(f"{p.name}: exit {p.rc}; {p.steps}")
            for line in steps:
                if ": took " not in line:
                    print(f"  {line}")
            if p.rc != 0:
                faults.append(f"{p.name} ended with {p.rc}")
            faults += [f"{p.name}: {line}" for line in steps if line.endswith("closing")]
            if not any(line.startswith("outside: quit:") for line in said):
                faults.append(f"{p.name} did not reach its quit")
        reports = summarize([a.log, b.log])
        tables, torn = killcheck.read_all(tool, [shared, os.path.dirname(shared),
                                                 os.path.dirname(shared).replace(a_work, b_work, 1)])
        faults += [f"torn: {t}" for t in torn]
        if reports or faults:
            for fault in faults:
                print(f"FAIL: {fault}", file=sys.stderr)
            return 1
        print(f"two workstations: both ran every step and quit; {len(tables)} tables read whole")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "run":
        sys.exit(run(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])))
    if len(sys.argv) >= 3 and sys.argv[1] == "summarize":
        summarize(sys.argv[2:])
        sys.exit(0)
    print(__doc__, file=sys.stderr)
    sys.exit(2)
