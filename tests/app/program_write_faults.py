"""Writes that fail in the real program: an add, a rename with its copies
and an Insert time, each with one of its writes failing in turn, then a
start: every table holds the change whole or not at all, and what the user
was told matches what the tables hold.

The real program (src/app/tarnwick) is steered through bench/app's outside
hook (loaded with LD_PRELOAD, see bench/app/outsidehook.cpp) on a copy of
the sample schedule. From the click that makes the change (Done of the task
editor, Return in the renamed cell, OK of Insert time) the hook counts
every call that changes a file (a write, a truncation, a flush, a rename or
a removal), and with TARNWICK_OUTSIDE_FAIL_AT_WRITE=<n> the n-th fails with
EIO as a failing disk or share fails it; with TARNWICK_OUTSIDE_FAIL_READS
the journals' reads after it fail too (the undo cannot read back what the
write overwrote). The program goes on and is closed; then started again
and closed, and its tables read with our engine and with python3-dbfread:

  - add: the new task is in the working copy (Charts), the shared schedule
    (ICharts) and its assignment row (ICrews), or in none of them;
  - rename: the resource's record and every copy of its name (Charts,
    Tasks, ICharts, ITasks) hold one name;
  - Insert time: the working copy and the shared schedule hold the
    inserted day both, or neither.

The user was told by the boxes the program showed: "Nothing of the change
was written" means the old state after the start, the change "will be
completed when the table is next opened" or no complaint means the new one.

Each action is first run whole, which counts its calls; then once for each
call failing, every second of them with the journals' reads failing after
it. The cases run a few at a time, each on its own copy.

  program_write_faults.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import concurrent.futures
import datetime
import itertools
import os
import re
import shutil
import subprocess
import tempfile

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import Run, fail, folder_with
import program_rename_kill as renamekill

NOTHING = "Nothing of the change was written"
KEPT = "Your change is kept on this workstation until it is sent to the shared schedule"
COMPLETED = "will be completed when the table is next opened"
ONE_AT_A_TIME = int(os.environ.get("TARNWICK_FAULT_RUNS", "4"))

TODAY = datetime.date.today()
MONDAY = TODAY - datetime.timedelta(days=TODAY.weekday())
ADDED = datetime.date(2029, 1, 1)  # a Monday past the sample schedule's end
INSERTED = MONDAY + datetime.timedelta(days=2)

ACTIONS = {
    "add": f"page:Add / Edit / Query|add:{ADDED.isoformat()}|quit",
    "rename": "page:Add / Edit / Query|rename:CrewsGrid:Painters:Painters F|quit",
    "insert": f"page:Visualize|insert:{INSERTED.isoformat()}:sent|quit",
}
ACTIONS = {
    action: steps for action, steps in ACTIONS.items()
    if action in os.environ.get("TARNWICK_FAULTS_ACTIONS", " ".join(ACTIONS)).split()
}
RENAMED = ("Painters", "Painters F")


def tables(tool, prog, shared, names):
    """{lower-case name: live rows}: each read whole by our engine and by
    python3-dbfread, as many rows by both."""
    found = renamekill.read_tables(tool, shared, {n for n in names if not n.startswith("prog:")})
    found.update(renamekill.read_tables(tool, prog, {n[5:] for n in names if n.startswith("prog:")}))
    return found


def item_times(rows):
    """Where every item lies, by its description: the pieces an insert
    splits off take keys of their own, new in every run."""
    return sorted(((r["DESC"] or "").strip(), str(r["SDD"]), round(r["SD"], 5), str(r["EDD"]), round(r["ED"], 5))
                  for r in rows)


def state_of(action, tool, prog, shared):
    """What the tables hold of the action: a comparable value, the same for
    every table when they agree."""
    if action == "add":
        t = tables(tool, prog, shared, {"icharts.dbf", "icrews.dbf", "prog:charts.dbf"})
        day = ADDED.isoformat()
        shared_ids = {int(r["CHARTSID"]) for r in t["icharts.dbf"] if str(r["SDD"]) == day}
        working_ids = {int(r["CHARTSID"]) for r in t["charts.dbf"] if str(r["SDD"]) == day}
        rows = {int(r["CHARTSID"]) for r in t["icrews.dbf"]} & (shared_ids | working_ids)
        return {"Charts": len(working_ids), "ICharts": len(shared_ids), "ICrews": len(rows)}
    if action == "rename":
        return {place: name for place, name in renamekill.names(tool, prog, shared, "resource")}
    t = tables(tool, prog, shared, {"icharts.dbf", "prog:charts.dbf"})
    return {"Charts": item_times(t["charts.dbf"]), "ICharts": item_times(t["icharts.dbf"])}


def verdict(action, state, old, new):
    """"old", "new", or what is half."""
    if action == "rename":
        held = set(state.values())
        if held == {RENAMED[0]}:
            return "old"
        if held == {RENAMED[1]}:
            return "new"
        return "half: " + "; ".join(f"{p} {n!r}" for p, n in state.items() if n != RENAMED[1])
    if state == old:
        return "old"
    if state == new:
        return "new"
    if action == "add":
        return f"half: {state}"
    return "half: " + ", ".join(f"{t} {'old' if state[t] == old[t] else 'new' if state[t] == new[t] else 'other'}"
                                for t in state)


def told(lines):
    """What the user was told, and its words: "nothing", "completed",
    "kept" (the working copy's change stands, to be sent), "none" (no
    complaint) or "other"."""
    said = [line.split(": ", 1)[1] for line in lines if line.startswith("outside: box:")]
    said += [line for line in lines if line.endswith("closing") and "box asking" in line]
    text = " | ".join(said)
    if COMPLETED in text:
        return "completed", text
    if KEPT in text:
        return "kept", text
    if NOTHING in text:
        return "nothing", text
    return ("other" if said else "none"), text


def copy_schedule(base, work):
    """The program's settings and schedule of base copied to work (see copy_run)."""
    closekill.copy_run(base, work)


def plan(calls):
    """The cases of an action whose whole run made these calls: (call to
    fail, whether the journals' reads fail after it). The first call of
    each run of calls on one file fails (TARNWICK_FAULTS_EVERY=1: every
    call), in turn with the reads failing and not (TARNWICK_FAULTS_BOTH=1:
    each both ways)."""
    names = [c.split(" ", 3)[3] for c in calls]
    every = os.environ.get("TARNWICK_FAULTS_EVERY") == "1"
    chosen = [at for at in range(1, len(names) + 1) if every or at == 1 or names[at - 2] != names[at - 1]]
    both = os.environ.get("TARNWICK_FAULTS_BOTH") == "1"
    return [(at, reads) for i, at in enumerate(chosen) for reads in ((False, True) if both else (i % 2 == 1,))]


def expected(action, told_kind, failed_file):
    """What the tables must hold after the start, from what the user was told."""
    if action == "add" and failed_file.lower().startswith("crews."):
        return "new"  # the resource's rate, written once the task is there
    return {"nothing": "old", "completed": "new", "kept": "new", "none": "new"}.get(told_kind)


class Case:
    numbers = itertools.count(1)

    def __init__(self, program, hook, tool, base, root, action, at, reads):
        self.action, self.at, self.reads = action, at, reads
        self.work = os.path.join(root, f"c{next(Case.numbers):03d}")
        copy_schedule(base, self.work)
        self.run = Run(program, hook, self.work)
        self.tool = tool

    def go(self):
        """Runs the action with its fault, then a start: (calls, fault line, told, told text, state)."""
        env = self.run.env
        env["TARNWICK_OUTSIDE_FAIL_AT_WRITE"] = str(self.at)
        if self.reads:
            env["TARNWICK_OUTSIDE_FAIL_READS"] = ".twr"
        self.run.start(ACTIONS[self.action])
        said = self.said = self.ended()
        calls = [line for line in said if re.match(r"^outside: write \d+ ", line)]
        failed = next((line for line in calls if line.endswith(" failed")), None)
        if not any(re.match(r"^outside: (add|rename|insert):.*: (begins|took)", line) for line in said):
            fail(f"{self.action}: the action never began:", said)
        kind, text = told(said)
        if any("Done's click never returned" in line for line in said):
            fail(f"{self.action}, write {self.at} failing: Done's click never returned:", said)
        if any("the editor stays open after the failed write" in line for line in said):
            text += " | the task editor stayed open"
        env.pop("TARNWICK_OUTSIDE_FAIL_AT_WRITE")
        env.pop("TARNWICK_OUTSIDE_FAIL_READS", None)
        self.run.start("quit")
        restarted = self.ended()
        boxes = [line for line in restarted if line.startswith("outside: box:")]
        prog = folder_with(os.path.join(self.work, "data"), "charts.dbf")
        shared = folder_with(os.path.join(self.work, "data"), "icharts.dbf")
        state = state_of(self.action, self.tool, prog, shared)
        return calls, failed, kind, text, boxes, state

    def ended(self):
        try:
            self.run.process.wait(timeout=closekill.DEADLINE)
        except subprocess.TimeoutExpired:
            self.run.kill()
            fail(f"{self.action}, write {self.at} failing: the program hung:", self.run.lines())
        self.run.out.close()
        return self.run.lines()


def main(program, sample, hook, tool):
    root = tempfile.mkdtemp(prefix="twwritefaults")
    try:
        base = os.path.join(root, "base")
        os.makedirs(os.path.join(base, "config", "tarnwick"))
        os.makedirs(os.path.join(base, "data"))
        run = Run(program, hook, base)
        subprocess.run([sample], env=dict(run.env, LD_PRELOAD=""), check=True, stdout=subprocess.DEVNULL)
        old = {action: state_of(action, tool, folder_with(os.path.join(base, "data"), "charts.dbf"),
                                folder_with(os.path.join(base, "data"), "icharts.dbf"))
               for action in ACTIONS}

        def case(action, at, reads):
            return Case(program, hook, tool, base, root, action, at, reads).go()

        # Each action whole: its calls, and what the tables then hold.
        new, planned = {}, []
        with concurrent.futures.ThreadPoolExecutor(ONE_AT_A_TIME) as pool:
            whole = {action: pool.submit(case, action, 0, False) for action in ACTIONS}
            for action, future in whole.items():
                calls, _, kind, text, boxes, state = future.result()
                if kind != "none" or boxes:
                    fail(f"{action} whole: the user was told {text or boxes}")
                if verdict(action, state, old[action], state) != "new" or state == old[action]:
                    fail(f"{action} whole changed nothing: {state}")
                new[action] = state
                print(f"{action}: {len(calls)} calls: " + " ".join(c.split(" ", 3)[3] for c in calls))
                planned += [(action, at, reads) for at, reads in plan(calls)]
            results = [(p, pool.submit(case, *p)) for p in planned]
            faults, tally = [], {}
            for (action, at, reads), future in results:
                calls, failed, kind, text, boxes, state = future.result()
                where = f"{action}, write {at} failing{' and the journals unreadable' if reads else ''}"
                if not failed:
                    continue  # this run made fewer calls (a poll's writes fell otherwise)
                failed_file = failed.split(" ", 3)[3][:-len(" failed")]
                got = verdict(action, state, old[action], new[action])
                tally[(action, kind, got)] = tally.get((action, kind, got), 0) + 1
                want = expected(action, kind, failed_file)
                # An editor left open over a task added has the user add it again.
                if action == "add" and got == "new" and "the task editor stayed open" in text:
                    faults.append(f"{where} ({failed_file}): told {kind} ({text}); the task was added")
                    continue
                if got.startswith("half") or (want and got != want) or boxes:
                    faults.append(f"{where} ({failed_file}): told {kind} ({text or '-'}); "
                                  f"after the start {got}" + (f"; the start showed {boxes}" if boxes else ""))
        for (action, kind, got), n in sorted(tally.items()):
            print(f"  {action}: told {kind}, then {got}: {n}")
        if faults:
            fail(f"{len(faults)} of {len(results)} cases:", faults)
        print(f"program_write_faults: {len(results)} cases, each started again whole and as told")
    finally:
        if not os.environ.get("TARNWICK_FAULTS_KEEP"):
            shutil.rmtree(root, ignore_errors=True)
        else:
            print("kept", root)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
