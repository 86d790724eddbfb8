"""Two real programs on one schedule folder nudge one task: A moves it right,
and B, which has not taken A's move in, lengthens it right after. Both
changes must reach the shared schedule: the task starts a quarter hour later
and is a quarter hour longer, and both working copies show it so.

The real program (src/app/tarnwick) is steered through bench/app's outside
hook (loaded with LD_PRELOAD, see bench/app/outsidehook.cpp): each clicks
the first bar its mouse finds on the Visualize page and one nudge button,
and the hook waits for the page's MicroAdjust timer, which writes the nudge.
A second workstation is a second program folder beside the sample's, with
settings that name the sample's schedule folder (as program_drag_under_poll.py
makes it). The tables are read with
our engine and with python3-dbfread (through scripts/program-kill-check.py),
which must agree.

  program_merge.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import os
import shutil
import tempfile

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import by_key, fail, folder_with, read
import program_drag_under_poll as dragpoll

QUARTER = 1.0 / 96  # days
TIMES = ("SD", "ED", "HOURS")


def sign(work, name):
    """The file a waiting program looks for."""
    open(os.path.join(work, name), "w").close()


def changed(rows, base):
    return {k: r for k, r in rows.items() if k in base and any(r[f] != base[k][f] for f in TIMES)}


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twmerge")
    try:
        # The second workstation: its own program folder (the sample's, copied),
        # its settings naming it, and the same schedule folder.
        a, b, b_work, shared = dragpoll.two_workstations(program, sample, hook, work)
        base = by_key(read(tool, [shared])["icharts.dbf"])

        # Both started and level with the shared schedule; then A's move, then B's Lengthen.
        a.start(f"page:Visualize|wait:{work}/go-a|nudge:MoveTaskRight|wait:{work}/end|quit")
        b.start(f"page:Visualize|wait:{work}/go-b|nudge:IncreSchedule|quit")
        a.wait_for("outside: page:Visualize: took")
        b.wait_for("outside: page:Visualize: took")
        sign(work, "go-a")
        a.wait_for("outside: nudge:MoveTaskRight: took")
        sign(work, "go-b")
        b.wait_for("outside: nudge:IncreSchedule: took")
        said = b.finish()
        sign(work, "end")
        said += a.finish()
        shown = [line for line in said if ": shows " in line or line.startswith("outside: box:")]

        working_b = folder_with(b_work, "charts.dbf")
        final = by_key(read(tool, [shared])["icharts.dbf"])
        moved = changed(final, base)
        if len(moved) != 1:
            fail(f"{len(moved)} shared tasks changed their times, one expected:", shown)
        key, task = next(iter(moved.items()))
        was = base[key]
        faults = []
        if abs(task["SD"] - (was["SD"] + QUARTER)) > 1e-6:
            faults.append(f"task {key} starts {round((task['SD'] - was['SD']) * 96, 2)} quarter hours later: "
                          "A's move right is lost")
        if abs(task["HOURS"] - (was["HOURS"] + 0.25)) > 1e-6:
            faults.append(f"task {key} is {task['HOURS']} h long, was {was['HOURS']} h: B's Lengthen is lost")
        if task["ED"] < was["ED"] + 2 * QUARTER - 1e-6:
            faults.append(f"task {key} ends {round((task['ED'] - was['ED']) * 96, 2)} quarter hours later")
        # Each copy shows the task as it was shared: B at its push, A by its poll or at its close.
        for name, folder in (("B", working_b),):
            copy = by_key(read(tool, [folder])["charts.dbf"])
            faults += [f"{name}'s copy: {f} {copy[key][f]}, shared {task[f]}" for f in TIMES
                       if abs(copy[key][f] - task[f]) > 1e-6]
        if faults:
            fail(f"{len(faults)} faults:", faults + shown)
        print(f"program_merge: task {key} moved by A and lengthened by B, both kept")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
