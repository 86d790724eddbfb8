"""A rename in the real program killed at its writes: a resource, a customer
and a job renamed as the user renames them, the program killed (SIGKILL)
before a chosen write of the rename, then started again: the record and
every copy of its name (the working copy Charts and the task list Tasks of
the program folder, their shared twins ICharts and ITasks, and a customer's
jobs' CUSTNAME) hold one name, the old one or the new, every time.

The real program (src/app/tarnwick) runs on an X server of its own (Xvfb
-displayfd) and is steered through bench/app's outside hook (loaded with
LD_PRELOAD, see bench/app/outsidehook.cpp): a resource's or a job's cell on
Add / Edit / Query renamed (the row clicked, F2, Ctrl+A, the name typed a
key at a time, Return), a customer's last name typed on Customer details
(Return, then back to Add / Edit / Query, where the name is built from
its parts). The hook names every call that changes a file meanwhile, and with TARNWICK_OUTSIDE_KILL_AT_WRITE=<n> kills the process
before the n-th. Each kind is renamed once whole, which gives the calls of
its rename; then killed before three of them (kill_points): nothing of the
batch kept, half of it in place, all of it in place but its journal.

The runs follow one another on one schedule: each start is the check of
the run before it (its start-up, which sends what was left unsent and
brings copies into line, is over before the tables are read), then it
renames once more.

  program_rename_kill.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import importlib.util
import os
import re
import shutil
import subprocess
import tempfile

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import Run, fail, folder_with
from program_drag_under_poll import wait_line

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("atspibus", os.path.join(HERE, "..", "scripts", "atspibus.py"))
atspibus = importlib.util.module_from_spec(spec)
spec.loader.exec_module(atspibus)

# kind: the steps of a rename to {name}, the record's table, key and name
# fields, the name a rename types and what the record then holds, and the
# fields of the copies (jobs.dbf's too for a customer).
KINDS = {
    "resource": dict(steps="page:Add / Edit / Query|rename:CrewsGrid:Painters:{typed}",
                     table="crews.dbf", key="CREWID", field="DESC", prefix="Painters",
                     typed="Painters K{n}", stored="Painters K{n}", copy="TDESC"),
    "customer": dict(steps="page:Add / Edit / Query|pick:CustomerGrid:Baker|page:Customer details|"
                           "lastname:{typed}",
                     table="customers.dbf", key="CID", field="NAME", prefix="Baker",
                     typed="Baker K{n}", stored="Baker K{n}, Tom", copy="CUSTNAME"),
    "job": dict(steps="page:Add / Edit / Query|pick:CustomerGrid:Ames|rename:JobsGrid:Kitchen:{typed}",
                table="jobs.dbf", key="JID", field="DESC", prefix="Kitchen",
                typed="Kitchen K{n}", stored="Kitchen K{n}", copy="JOBNAME"),
}


def read_tables(tool, folder, wanted):
    """{lower-case name: live rows} of the wanted tables of the folder, each
    read by our engine (whose open finishes a write whose journal was whole)
    and then by python3-dbfread, which must read it whole and as many."""
    check = closekill.killcheck
    found = {}
    for name in os.listdir(folder):
        if name.lower() not in wanted:
            continue
        path = os.path.join(folder, name)
        engine, problems = check.read_engine(tool, folder, name)
        rows, more = check.read_dbfread(path)
        problems += more + check.raw_problems(path)[0]
        if engine is not None and not problems and len(engine) != len(rows):
            problems.append(f"the engine reads {len(engine)} live records, dbfread {len(rows)}")
        if problems:
            fail(f"{path} does not read whole:", problems)
        found[name.lower()] = rows
    if len(found) != len(wanted):
        fail(f"{folder} lacks {sorted(set(wanted) - set(found))}")
    return found


def names(tool, prog, shared, kind):
    """Every place the renamed record's name is kept: (place, name)."""
    k = KINDS[kind]
    copies = read_tables(tool, shared, {k["table"], "jobs.dbf", "icharts.dbf", "itasks.dbf"})
    copies.update(read_tables(tool, prog, {"charts.dbf", "tasks.dbf"}))
    records = [r for r in copies[k["table"]] if (r[k["field"]] or "").strip().startswith(k["prefix"])]
    if len(records) != 1:
        fail(f"{len(records)} records of {k['table']} begin with {k['prefix']!r}")
    key = records[0][k["key"]]
    places = [(k["table"], records[0][k["field"]])]
    for table in ("charts.dbf", "tasks.dbf", "icharts.dbf", "itasks.dbf"):
        places += [(f"{table} {r['CHARTSID']}", r[k["copy"]]) for r in copies[table] if r[k["key"]] == key]
    if kind == "customer":
        places += [(f"jobs.dbf {r['JID']}", r["CUSTNAME"]) for r in copies["jobs.dbf"] if r["CID"] == key]
    if len(places) < 3:
        fail(f"the {kind} {records[0][k['field']]!r} has {len(places) - 1} copies of its name: nothing to check")
    return [(place, (name or "").strip()) for place, name in places]


def kill_points(calls):
    """The calls a rename is killed before (1-based), from the names of the
    calls of a whole one: the journal's first write (the marks of the tables
    set, nothing of the batch kept yet), a table write halfway through the
    tables (the batch kept in its journal, half of it in place), and the
    first call after the last table write (all in place, the journal and
    the marks still there)."""
    journal = next((i for i, name in enumerate(calls) if name.lower().endswith(".twb")), None)
    if journal is None:
        fail("the rename wrote no journal: " + " ".join(calls))
    tables = [i for i in range(journal, len(calls))
              if calls[i].lower().endswith(".dbf") and calls[i].lower() != "access.dbf"]
    if not tables or tables[-1] + 1 >= len(calls):
        fail("the rename wrote no table inside its batch: " + " ".join(calls))
    return [journal + 1, tables[len(tables) // 2] + 1, tables[-1] + 2]


def sample_on_own_display(program, sample, hook, work, who):
    """The program on the sample schedule in work, on an X server of its own
    (started here): the X server and the program's Run."""
    os.makedirs(os.path.join(work, "config", "tarnwick"))
    os.makedirs(os.path.join(work, "data"))
    xvfb, display = atspibus.start_display(who)
    run = Run(program, hook, work)
    subprocess.run([sample], env=dict(run.env, LD_PRELOAD=""), check=True, stdout=subprocess.DEVNULL)
    run.env = dict(run.env, QT_QPA_PLATFORM="xcb", DISPLAY=display)
    return xvfb, run


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twrenamekill")
    xvfb = None
    try:
        xvfb, run = sample_on_own_display(program, sample, hook, work, "program_rename_kill")
        shared = folder_with(os.path.join(work, "data"), "icharts.dbf")
        prog = folder_with(os.path.join(work, "data"), "charts.dbf")

        count = 0
        faults = []
        told = []
        before = {kind: names(tool, prog, shared, kind)[0][1] for kind in KINDS}

        def start(kind, kill_at):
            """A start that checks the run before it, then renames kind once,
            killed before call kill_at (0: whole)."""
            nonlocal count
            count += 1
            k = KINDS[kind]
            go = os.path.join(work, f"go-{count}")
            typed = k["typed"].format(n=count)
            run.env["TARNWICK_OUTSIDE_KILL_AT_WRITE"] = str(kill_at)
            run.start(f"wait:{go}|" + k["steps"].format(typed=typed) + "|quit")
            wait_line(run, r"^outside: started: ")
            return go, typed, k["stored"].format(n=count)

        def check(kind, last):
            """The names after a start: one, the old or the new."""
            old, new, how = last
            found = names(tool, prog, shared, kind)
            held = {name for _, name in found}
            if len(held) != 1 or not held <= {old, new}:
                faults.append(f"{kind}: {old!r} renamed {new!r}, {how}: after the start "
                              + "; ".join(f"{place} {name!r}" for place, name in found if name != new))
            return held.pop() if len(held) == 1 else old

        # Each kind: one whole rename (its calls), then one killed before
        # each chosen call; each start checks the run before.
        last = None
        for kind in KINDS:
            plan = [0]
            runs = 0
            while runs < len(plan):
                go, typed, stored = start(kind, plan[runs])
                if last:
                    before[last[0]] = check(last[0], last[1])
                with open(go, "w"):
                    pass
                said = []
                if plan[runs]:
                    run.process.wait(timeout=closekill.DEADLINE)
                    run.out.close()
                    said = run.lines()
                    if not any("outside: killed before write" in line for line in said):
                        fail(f"{kind}: not killed before call {plan[runs]}:", said)
                else:
                    said = run.finish()
                    shows = [line for line in said if re.match(r"^outside: (rename|lastname):.*: shows ", line)]
                    if not shows:
                        fail(f"{kind}: the rename said nothing of its writes:", said)
                    calls = shows[0].split(" writes:", 1)[1].split()
                    plan += kill_points(calls)
                    told.append(f"{kind}: {len(calls)} calls ({' '.join(calls)}); killed before "
                                + ", ".join(map(str, plan[1:])))
                boxes = [line for line in said if line.startswith("outside: box:")]
                if boxes:
                    fail(f"{kind}: a box came up:", boxes)
                last = (kind, (before[kind], stored, f"killed before call {plan[runs]}" if plan[runs]
                                 else "whole"))
                if not plan[runs]:
                    # A whole rename holds the new name at once.
                    held = {name for _, name in names(tool, prog, shared, kind)}
                    if held != {stored}:
                        faults.append(f"{kind}: renamed {typed!r} whole, the places hold {sorted(held)}")
                runs += 1
        # The last kill's start.
        go, _, _ = start("resource", 0)
        before[last[0]] = check(last[0], last[1])
        run.kill()
        if faults:
            fail(f"{len(faults)} faults:", faults + told)
        print(f"program_rename_kill: {count - 1} renames ({len(told)} whole, the rest killed), each started again "
              f"with one name in its record and every copy:")
        for line in told:
            print("  " + line)
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
