"""A resource renamed in the real program as many users begin it: a double
click on its row, which makes it the current task's primary resource, then
Ctrl+A and the new name typed a key at a time, then Return. Here the
resource is busy at the task's time ("Roofers" while Irwin's "Scaffold" is
current), so the double click is refused; the refusal must not take the
keys being typed: the name is stored whole on its own record, the task
keeps its crew, and no box comes up.

The real program runs on an X server of its own (Xvfb -displayfd) and is
steered through bench/app's outside hook (LD_PRELOAD, bench/app/outsidehook.cpp,
step "dblrename"). The tables are read with python3-dbfread.

  program_rename_dblclick.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import os
import shutil
import tempfile

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import fail, folder_with
from program_drag_under_poll import wait_line
from program_rename_kill import read_tables, sample_on_own_display


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twrenamedbl")
    xvfb = None
    try:
        xvfb, run = sample_on_own_display(program, sample, hook, work, "program_rename_dblclick")
        shared = folder_with(os.path.join(work, "data"), "icharts.dbf")

        typed = "Roofers North"
        run.start("page:Add / Edit / Query|pick:CustomerGrid:Irwin|pick:TasksGrid:Scaffold|"
                  f"dblrename:CrewsGrid:Roofers:{typed}:250|quit")
        wait_line(run, r"^outside: started: ")
        said = run.finish()
        boxes = [line for line in said if line.startswith("outside: box:")]

        tables = read_tables(tool, shared, {"crews.dbf", "icharts.dbf"})
        crews = {r["CREWID"]: (r["DESC"] or "").strip() for r in tables["crews.dbf"]}
        faults = []
        if typed not in crews.values():
            faults.append(f"no resource is named {typed!r}: {sorted(crews.values())}")
        if "Roofers" in crews.values():
            faults.append("Roofers kept its old name")
        scaffold = [r for r in tables["icharts.dbf"]
                    if (r["DESC"] or "").strip() == "Scaffold" and (r["CUSTNAME"] or "").startswith("Irwin")]
        if len(scaffold) != 1 or crews.get(scaffold[0]["CREWID"]) != "Electricians":
            faults.append("Irwin's Scaffold left Electricians: "
                          + ", ".join(crews.get(r["CREWID"], "?") for r in scaffold))
        if boxes:
            faults.append("a box came up while the name was typed: " + " / ".join(boxes))
        if faults:
            fail(f"{len(faults)} faults:", faults + [line for line in said if line.startswith("outside: ")])
        print(f"program_rename_dblclick: {typed!r} typed after a refused double click, stored whole, no box")
    finally:
        if xvfb:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
