"""Remove time and Insert time in the real program killed at their writes,
then one start: the working copy is whole and level with the shared
schedule.

The real program (src/app/tarnwick) is steered offscreen through bench/app's
outside hook (loaded with LD_PRELOAD, see bench/app/outsidehook.cpp) on a
fresh sample schedule:

 1. a day inserted for all resources on Visualize (the chart drawn, every
    shown task linked to its bar and row), then the program closed on
    Add / Edit / Query, where the next start lands;
 2. Remove time of that day, and Insert time of the next, each from the
    state of 1: once whole, which names the calls that change files from
    OK until the dialog has closed; then killed (SIGKILL) before the first
    call to each file in turn (TARNWICK_OUTSIDE_KILL_AT_WRITE);
 3. after each kill, one start that closes again at once, drawing no chart.

The tables are read with our engine and with python3-dbfread (through
scripts/program-kill-check.py): the working copy holds the items the shared
schedule holds, at the same times, and every task the chart linked before
the removal is still linked to its bar (PTR, its key) and its row
(RESOURCE, not 0); a start that does not draw the chart leaves no link at 0.

Each run of 2 and 3 starts from a copy of the state of 1 in a folder of its
own, the kills four at a time (TARNWICK_SLOT_KILL_RUNS): one after another
they took ten minutes on a loaded machine.

  program_slot_kill.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import concurrent.futures
import datetime
import itertools
import os
import re
import shutil
import subprocess
import tempfile

import program_close_kill as closekill
from program_close_kill import Run, by_key, fail, folder_with, read


def linked(rows):
    """{key: (PTR, RESOURCE)} of the working items the chart linked."""
    return {k: (r["PTR"], r["RESOURCE"]) for k, r in by_key(rows).items() if r["PTR"]}


RUNS_AT_ONCE = int(os.environ.get("TARNWICK_SLOT_KILL_RUNS", "4"))


def copy_state(base, work):
    """The settings and schedule of base copied to work (see copy_run)."""
    closekill.copy_run(base, work, ("config", "data"))


def kill_points(calls):
    """The 1-based calls a run is killed before: the first call to each file
    in turn (the lock taken, each step of the working copy's write and of
    the push), and the last."""
    points = [i + 1 for i, name in enumerate(calls) if i == 0 or name != calls[i - 1]]
    return points + [len(calls)] if points[-1] != len(calls) else points


def check(tool, work, before, what):
    working, shared = folder_with(work, "charts.dbf"), folder_with(work, "icharts.dbf")
    tables = read(tool, [working, shared])
    copy, final = by_key(tables["charts.dbf"]), by_key(tables["icharts.dbf"])
    faults = []
    if set(copy) != set(final):
        faults.append(f"items only in the working copy {sorted(set(copy) - set(final))}, "
                      f"only shared {sorted(set(final) - set(copy))}")
    faults += [f"item {k}: {field} {copy[k][field]} here, {final[k][field]} shared"
               for k in sorted(set(copy) & set(final)) for field in ("SD", "ED", "HOURS")
               if copy[k][field] != final[k][field]]
    for k in sorted(set(before) & set(copy)):
        if copy[k]["PTR"] != k or not copy[k]["RESOURCE"]:
            faults.append(f"item {k} linked to bar {copy[k]['PTR']} and row {copy[k]['RESOURCE']}, "
                          f"was {before[k][0]} and {before[k][1]}")
    if faults:
        fail(f"{what}: {len(faults)} faults:", faults[:20])


def main(program, sample, hook, tool):
    root = tempfile.mkdtemp(prefix="twslotkill")
    base = os.path.join(root, "base")
    try:
        os.makedirs(os.path.join(base, "config", "tarnwick"))
        os.makedirs(os.path.join(base, "data"))
        run = Run(program, hook, base)
        subprocess.run([sample], env=dict(run.env, LD_PRELOAD=""), check=True, stdout=subprocess.DEVNULL)
        today = datetime.date.today()
        day = today - datetime.timedelta(days=today.weekday()) + datetime.timedelta(days=2)

        # 1. The day inserted on a drawn chart, closed on Add / Edit / Query.
        run.start(f"page:Visualize|insert:{day}|page:Add / Edit / Query|quit")
        run.finish()
        before = linked(read(tool, [folder_with(base, "charts.dbf")])["charts.dbf"])
        if len(before) < 3:
            fail(f"the chart linked {len(before)} tasks: nothing to check")

        numbers = itertools.count(1)

        def from_base():
            """A run on a copy of the state of 1, in a folder of its own."""
            work = os.path.join(root, f"{next(numbers):04d}")
            copy_state(base, work)
            return Run(program, hook, work)

        def killed(what, step, calls, n):
            """3. Killed before call n, then one start."""
            run = from_base()
            run.env["TARNWICK_OUTSIDE_KILL_AT_WRITE"] = str(n)
            run.start(f"page:Visualize|{step}|quit")
            run.process.wait(timeout=closekill.DEADLINE)
            run.out.close()
            del run.env["TARNWICK_OUTSIDE_KILL_AT_WRITE"]
            run.start("quit")
            run.finish()
            check(tool, run.work, before, f"{what} killed before call {n} of {len(calls)}, to {calls[n - 1]}")
            shutil.rmtree(run.work, ignore_errors=True)

        # Remove time of that day, and Insert time of the next one.
        kills = []
        with concurrent.futures.ThreadPoolExecutor(RUNS_AT_ONCE) as pool:
            for what, step in (("Remove time", f"remove:{day}"),
                               ("Insert time", f"insert:{day + datetime.timedelta(days=1)}")):
                # 2. Once whole: its calls.
                run = from_base()
                run.start(f"page:Visualize|{step}|quit")
                said = run.finish()
                line = next((l for l in said if l.startswith(f"outside: {step}: shows")), "")
                found = re.search(r"; (\d+) writes:(.*)$", line)
                calls = found.group(2).split() if found else []
                if not calls or len(calls) != int(found.group(1)):
                    fail(f"{what} named no writes:", said)
                check(tool, run.work, before, f"{what} whole")

                points = kill_points(calls)
                for future in [pool.submit(killed, what, step, calls, n) for n in points]:
                    future.result()
                kills.append(f"{what} of {len(calls)} calls killed before {len(points)} of them")
        print(f"program_slot_kill: {', '.join(kills)}; {len(before)} linked tasks kept whole by one start")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
