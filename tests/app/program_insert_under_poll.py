"""Two workstations on one shared schedule, each a real program: A inserts a
day of time for all resources on Visualize while B waits on its Visualize
page. A's moved tasks and split-off pieces must reach the shared schedule at
once and B's working copy through B's poll; and while A's inserted time
still waits for its timer (its "Remove time" undo), A must keep taking in
what B does: B started again, adds a task, and A's poll brings it into A's
working copy.

Both programs are steered through bench/app's outside hook (loaded with
LD_PRELOAD, see bench/app/outsidehook.cpp); B's program folder has its
schedule database name at A's shared folder (program_drag_under_poll.py).
Each program waits on a file of the script ("wait:<path>") until the
working copy the script watches holds what it waits for, with a deadline,
never for a fixed time: a slow machine takes longer, it does not fail. The
times the polls took are printed. The tables are read with our engine and
with python3-dbfread and must agree.

  program_insert_under_poll.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import datetime
import os
import shutil
import tempfile
import time

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import by_key, fail, read
from program_drag_under_poll import touch, two_workstations, wait_line, wait_rows, waiting_runs

UNDO = 300  # the seconds the inserted time waits for Remove time


def same_time(copy, shared):
    """The engine's dump, read while a program runs, gives a time to ten digits (46373.39583),
    python3-dbfread to more (46373.39583334): the same minute is the same time."""
    return abs(copy - shared) < 0.5 / 1440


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

        # Each program waits on the script's files, not on a time: a slow
        # machine takes longer, it does not fail.
        b_end, a_end = os.path.join(work, "b-end"), os.path.join(work, "a-end")
        waiting_runs(a, b)
        b.start(f"page:Visualize|wait:{b_end}|quit")
        wait_line(b, rf"^outside: page:Visualize: took")
        a.start(f"page:Visualize|insert:{inserted}|wait:{a_end}|quit")
        a_inserted = wait_line(a, rf"^outside: insert:{inserted}: took")
        after_insert = by_key(read(tool, [shared])["icharts.dbf"])
        moved = sorted(k for k in set(base) & set(after_insert) if after_insert[k]["SD"] != base[k]["SD"])
        pieces = sorted(set(after_insert) - set(base))
        if not moved:
            a.kill()
            b.kill()
            fail("the insert moved no task in the shared schedule at once")

        # B's poll takes A's insert in: B's working copy comes to hold every
        # moved task and split-off piece as the shared schedule holds it.
        behind = []

        def b_took_in(copy):
            now = by_key(read(tool, [shared])["icharts.dbf"])
            behind[:] = [f"item {k}: SD {copy[k]['SD'] if k in copy else 'missing'} UPDATE "
                         f"{copy[k]['UPDATE'] if k in copy else '-'} in B's working copy, SD {now[k]['SD']} "
                         f"UPDATE {now[k]['UPDATE']} shared" for k in moved + pieces
                         if k not in copy or not same_time(copy[k]["SD"], now[k]["SD"])]
            return not behind

        wait_rows(tool, b_prog, "charts.dbf", b_took_in,
                  lambda: f"B's working copy to take in the {len(moved)} task(s) moved and {len(pieces)} piece(s) "
                  f"split by A's insert; behind: " + "; ".join(behind[:8]), (a, b))
        b_took = time.monotonic()
        touch(b_end)
        b_said = b.finish()

        # B again, while A's inserted time waits for Remove time: an add
        # that A's poll is to take in.
        b.start(f"page:Add / Edit / Query|add:{added_day}|quit")
        wait_line(b, rf"^outside: add:{added_day}: took")
        b_said += b.finish()
        added = sorted(set(by_key(read(tool, [shared])["icharts.dbf"])) - set(after_insert))
        if not added:
            a.kill()
            fail("B's added task is not in the shared schedule")
        wait_rows(tool, a_prog, "charts.dbf", lambda copy: all(k in copy for k in added),
                  "A's working copy to take in B's added task while A's inserted time waits", (a, b))
        a_took = time.monotonic()
        if a_took - a_inserted >= UNDO:
            a.kill()
            fail(f"B's add reached A {a_took - a_inserted:.0f} s after A's insert: the inserted time no "
                 f"longer waited, and the run shows nothing of the poll beside it")
        touch(a_end)
        a_said = a.finish()
        boxes = [line for line in a_said + b_said if line.startswith("outside: box:")]
        if boxes:
            fail("a program asked or told something:", boxes)

        tables = read(tool, [shared, a_prog])
        final, a_copy = by_key(tables["icharts.dbf"]), by_key(tables["charts.dbf"])
        faults = [f"item {k}: SD {a_copy[k]['SD'] if k in a_copy else 'missing'} in A's working copy, "
                  f"{final[k]['SD']} shared" for k in moved + pieces + added
                  if k not in a_copy or not same_time(a_copy[k]["SD"], final[k]["SD"])]
        if any(r["USE"] for r in tables["access.dbf"]):
            faults.append("the lock is left held")
        if faults:
            fail(f"{len(faults)} faults:", faults[:20] + [""] + a_said)
        print(f"program_insert_under_poll: {len(moved)} task(s) moved and {len(pieces)} piece(s) split by A's "
              f"insert reached B's copy {b_took - a_inserted:.0f} s after it; B's {len(added)} added item(s) "
              f"reached A's copy {a_took - a_inserted:.0f} s after A's insert, in its undo window")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
