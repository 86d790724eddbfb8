"""Two workstations on one shared schedule, each a real program: A inserts a
day of time for all resources on Visualize while B sits at rest on its
Visualize page. A's moved tasks and split-off pieces must reach the shared
schedule at once and B's working copy within one tick of B's poll; and while
A's inserted time still waits for its timer (its "Remove time" undo), A must
keep taking in what B does: B started again, adds a task, and A's poll brings
it into A's working copy.

Both programs are steered through bench/app's outside hook (loaded with
LD_PRELOAD, see bench/app/outsidehook.cpp); B's program folder has its
schedule database name at A's shared folder (program_drag_under_poll.py).
The tables are read with our engine and with python3-dbfread and must agree.

  program_insert_under_poll.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import datetime
import os
import shutil
import tempfile

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import by_key, fail, read
from program_drag_under_poll import two_workstations, wait_line

POLL = 15  # the poll's interval
B_REST = 50  # B at rest: A's start and insert, then a whole poll interval, fit in it
A_REST = 75  # A at rest in its undo window: B's second start and add, then a whole poll interval


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twinsertpoll")
    try:
        a, b, b_work, shared = two_workstations(program, sample, hook, work)
        base = by_key(read(tool, [shared])["icharts.dbf"])
        a_prog = os.path.dirname(shared)
        b_prog = closekill.folder_with(b_work, "charts.dbf")

        # The sample schedule's tasks run from this week's Monday: a day from
        # its Wednesday moves the later ones; B's add goes past them all.
        today = datetime.date.today()
        monday = today - datetime.timedelta(days=today.weekday())
        inserted = monday + datetime.timedelta(days=2)
        added_day = monday + datetime.timedelta(days=35)

        b.start(f"page:Visualize|rest:{B_REST}|quit")
        b_resting = wait_line(b, rf"^outside: rest:{B_REST}: resting")
        a.start(f"page:Visualize|insert:{inserted}|rest:{A_REST}|quit")
        a_inserted = wait_line(a, rf"^outside: insert:{inserted}: took")
        after_insert = by_key(read(tool, [shared])["icharts.dbf"])
        b_said = b.finish()
        if b_resting + B_REST - a_inserted < POLL + 1:
            a.kill()
            fail(f"A's insert came {B_REST - (a_inserted - b_resting):.0f} s before B's rest ended: "
                 f"no tick of B's poll surely fell after it")
        b_copy = by_key(read(tool, [b_prog])["charts.dbf"])

        # B again, in A's undo window: an add A is to take in.
        b.start(f"page:Add / Edit / Query|add:{added_day}|quit")
        b_added = wait_line(b, rf"^outside: add:{added_day}: took")
        b_said += b.finish()
        a_said = a.finish()
        a_rest = [line for line in a_said if line.startswith(f"outside: rest:{A_REST}: ")]
        if a_inserted + A_REST - b_added < POLL + 1:
            fail(f"B's add came {A_REST - (b_added - a_inserted):.0f} s before A's rest ended: "
                 f"no tick of A's poll surely fell after it", a_rest)
        boxes = [line for line in a_said + b_said if line.startswith("outside: box:")]
        if boxes:
            fail("a program asked or told something:", boxes)

        tables = read(tool, [shared, a_prog])
        final, a_copy = by_key(tables["icharts.dbf"]), by_key(tables["charts.dbf"])
        moved = sorted(k for k in set(base) & set(after_insert) if after_insert[k]["SD"] != base[k]["SD"])
        pieces = sorted(set(after_insert) - set(base))
        added = sorted(set(final) - set(after_insert))
        faults = []
        if not moved:
            faults.append("the insert moved no task in the shared schedule at once")
        faults += [f"item {k}: SD {b_copy[k]['SD'] if k in b_copy else 'missing'} in B's working copy, "
                   f"{after_insert[k]['SD']} shared after A's insert: not taken in by B's poll"
                   for k in moved + pieces if k not in b_copy or b_copy[k]["SD"] != after_insert[k]["SD"]]
        if not added:
            faults.append("B's added task is not in the shared schedule")
        faults += [f"B's item {k} did not reach A's working copy while A's inserted time waited"
                   for k in added if k not in a_copy]
        if any(r["USE"] for r in tables["access.dbf"]):
            faults.append("the lock is left held")
        if faults:
            fail(f"{len(faults)} faults:", faults[:20] + [""] + a_rest)
        print(f"program_insert_under_poll: {len(moved)} task(s) moved and {len(pieces)} piece(s) split by A's "
              f"insert reached B's copy at rest; B's {len(added)} added item(s) reached A's copy in its undo window")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
