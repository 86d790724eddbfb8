"""Two workstations on one shared schedule, each a real program: while A
holds a bar in a drag on Visualize, B adds a task (Add / Edit / Query, the
task editor's Done) and A's 15-second poll comes round under the held bar.
A must live on, its drag must land, and the change of each must reach the
shared schedule and A's working copy.

Both programs are steered through bench/app's outside hook (loaded with
LD_PRELOAD, see bench/app/outsidehook.cpp): A on the sample schedule with
"hold:<path>" (a bar pressed, held with the mouse moving to and fro until
the script says B's change is in and A's poll has ticked after it, released
where the drag put it), then left waiting until A's working copy holds B's
change; B on its own program folder whose schedule database name points at
A's shared folder, started once A holds the bar. Each wait is for the event
it needs, with a deadline, never a fixed time: a slow machine takes longer,
it does not fail.

The tables are read with our engine and with python3-dbfread (through
scripts/program-kill-check.py) and must agree.

  program_drag_under_poll.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import datetime
import os
import re
import shutil
import subprocess
import tempfile
import time

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import Run, by_key, fail, folder_with, read



def second_workstation(a_work, b_work, shared):
    """B's program folder and settings: A's, copied before either ran on
    them, with every path of A's program folder pointing at B's own, but the
    schedule database name at A's shared folder."""
    a_prog = os.path.dirname(shared)
    b_prog = a_prog.replace(a_work, b_work, 1)
    shutil.copytree(a_prog, b_prog, ignore=lambda folder, names: [n for n in names if folder == a_prog and
                                                                 n in (os.path.basename(shared), "Backups")])
    shutil.copytree(os.path.join(a_work, "config"), os.path.join(b_work, "config"))
    os.makedirs(os.path.join(b_work, "data"), exist_ok=True)
    for name in ("aliases.conf", "registry.ini"):
        path = os.path.join(b_work, "config", "tarnwick", name)
        with open(path) as f:
            text = f.read()
        text = text.replace(a_prog, b_prog).replace(os.path.join(b_prog, os.path.basename(shared)), shared)
        with open(path, "w") as f:
            f.write(text)
    return b_prog


def two_workstations(program, sample, hook, work):
    """A on the sample schedule in work/a, and B's program folder in work/b
    beside it, its schedule database name at A's shared folder: the two
    programs, A's folder and the shared folder."""
    a_work, b_work = os.path.join(work, "a"), os.path.join(work, "b")
    os.makedirs(os.path.join(a_work, "config", "tarnwick"))
    os.makedirs(os.path.join(a_work, "data"))
    a = Run(program, hook, a_work)
    subprocess.run([sample], env=dict(a.env, LD_PRELOAD=""), check=True, stdout=subprocess.DEVNULL)
    shared = folder_with(os.path.join(a_work, "data"), "icharts.dbf")
    second_workstation(a_work, b_work, shared)
    return a, Run(program, hook, b_work), b_work, shared

def waiting_runs(*runs):
    """The runs' steps may wait on the script's files as long as its own deadlines allow."""
    for run in runs:
        run.env["TARNWICK_OUTSIDE_TIMEOUT"] = str(3 * closekill.DEADLINE)


def touch(path):
    with open(path, "w"):
        pass


def wait_rows(tool, folder, table, ready, what, runs=()):
    """The rows of a table by key, read by our engine while its program runs, once ready(rows) holds;
    fails when closekill.DEADLINE passes first, with what the runs said."""
    end = time.monotonic() + closekill.DEADLINE
    name = next(n for n in os.listdir(folder) if n.lower() == table)
    last = []
    while time.monotonic() < end:
        rows, problems = closekill.killcheck.read_engine(tool, folder, name)
        if rows is not None:
            copy = by_key(rows)
            if ready(copy):
                return copy
            problems = problems + [f"{len(copy)} rows read, the last: {rows[-1] if rows else None}"]
        last = problems
        time.sleep(0.5)
    said = []
    for run in runs:
        said += run.lines()
        run.kill()
    # what may be said only once the wait is over (what was still missing).
    fail(f"waited {closekill.DEADLINE} s for {what() if callable(what) else what}", last + said)


def wait_line(run, pattern):
    """The time a line of the hook matching pattern came; fails when the program ends or hangs first."""
    end = time.monotonic() + closekill.DEADLINE
    while time.monotonic() < end:
        if any(re.search(pattern, line) for line in run.lines()):
            return time.monotonic()
        if run.process.poll() is not None:
            break
        time.sleep(0.05)
    said = run.lines()
    run.kill()
    fail(f"waited for the hook's line {pattern!r}; the program ended with {run.process.returncode}:", said)


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twdragpoll")
    try:
        a, b, b_work, shared = two_workstations(program, sample, hook, work)
        base = by_key(read(tool, [shared])["icharts.dbf"])

        # Past the sample schedule's two weeks, so that the overlap check passes.
        today = datetime.date.today()
        day = today - datetime.timedelta(days=today.weekday()) + datetime.timedelta(days=28)

        # A holds the bar until B's add is in and A's poll has ticked after it.
        b_added, a_end = os.path.join(work, "b-added"), os.path.join(work, "a-end")
        waiting_runs(a, b)
        a.start(f"page:Visualize|hold:{b_added}|wait:{a_end}|quit")
        held = wait_line(a, rf"^outside: hold:{b_added}: begins")
        b.start(f"page:Add / Edit / Query|add:{day}|quit")
        b_done = wait_line(b, rf"^outside: add:{day}: took")
        b_said = b.finish()
        touch(b_added)
        released = wait_line(a, rf"^outside: hold:{b_added}: took")
        # After the drop, A's poll takes B's change into its working copy.
        a_prog = os.path.dirname(shared)
        after_add = by_key(read(tool, [shared])["icharts.dbf"])
        added = sorted(set(after_add) - set(base))
        if not added:
            a.kill()
            fail("B's added task is not in the shared schedule")
        wait_rows(tool, a_prog, "charts.dbf", lambda copy: all(k in copy for k in added),
                  "A's working copy to take in B's added task after the drop", (a, b))
        touch(a_end)
        a_said = a.finish()
        boxes = [line for line in a_said + b_said if line.startswith("outside: box:")]
        if boxes:
            fail("a program asked or told something:", boxes)

        final = by_key(read(tool, [shared])["icharts.dbf"])
        a_copy = by_key(read(tool, [a_prog])["charts.dbf"])
        faults = []
        moved = sorted(k for k in set(base) & set(final) if final[k]["SD"] != base[k]["SD"])
        added = sorted(set(final) - set(base))
        if not moved:
            faults.append("the held bar's task is where it was in the shared schedule: the drag was lost")
        if not added:
            faults.append("B's added task is not in the shared schedule")
        faults += [f"item {k}: SD {a_copy[k]['SD']} in A's working copy, {final[k]['SD']} shared"
                   for k in moved if k not in a_copy or a_copy[k]["SD"] != final[k]["SD"]]
        faults += [f"B's item {k} did not reach A's working copy at the poll after the drop"
                   for k in added if k not in a_copy]
        if any(r["USE"] for r in read(tool, [shared])["access.dbf"]):
            faults.append("the lock is left held")
        if faults:
            fail(f"{len(faults)} faults:", faults + [""] + a_said)
        print(f"program_drag_under_poll: {len(moved)} item(s) moved by A's held drag and {len(added)} added by B, "
              f"B's change {b_done - held:.0f} s into a hold of {released - held:.0f} s; both in the shared "
              f"schedule and in A's working copy")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
