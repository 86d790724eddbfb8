"""Two workstations on one shared schedule, each a real program: B renames a
resource ("Roofers"); then A types another resource's new name into its
cell ("Painters" to "Painters Y0") a key every 0.3 s, and A's 15-second
update poll, which takes B's rename in, comes halfway through the keys;
then Return. The name A typed must be stored whole, on the record A typed
it into, and in every copy of it (A's working copy and task list, the
shared ICharts and ITasks); B's name on its own record and copies; and
neither program may ask or tell anything.

Each program runs on an X server of its own (Xvfb -displayfd) and is
steered through bench/app's outside hook (loaded with LD_PRELOAD, see
bench/app/outsidehook.cpp): the row clicked, F2, Ctrl+A, the keys one at a
time where the keyboard is, Return ("rename:...:300:poll" starts the keys
when the poll is due halfway through them). B's program folder has its
schedule database name at A's shared folder (program_drag_under_poll.py).
The tables are read with our engine and with python3-dbfread and must agree.

Then, in en_US and in de_DE, A types a third resource's new name the same
way while another workstation deletes that resource as the keys begin:
Return writes the typed name nowhere and brings nothing back, and A says so
on its status bar, naming the deletion, without a box.

  program_rename_under_poll.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import os
import shutil
import subprocess
import tempfile

import dbfread

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import fail, folder_with, read
from program_drag_under_poll import touch, two_workstations, wait_line
from program_rename_kill import atspibus

KEY_MS = 300


def crews_and_copies(tool, folders):
    """CREWID -> the record's name, and CREWID -> {place: name} of its copies."""
    tables = {}
    for folder in folders:
        tables.update({(folder, name): rows for name, rows in read(tool, [folder]).items()})
    records, copies = {}, {}
    for (folder, name), rows in tables.items():
        if name == "crews.dbf":
            records.update({r["CREWID"]: (r["DESC"] or "").strip() for r in rows})
        elif name in ("charts.dbf", "tasks.dbf", "icharts.dbf", "itasks.dbf"):
            for r in rows:
                if r["CREWID"]:
                    copies.setdefault(r["CREWID"], {})[f"{name} {r['CHARTSID']}"] = (r["TDESC"] or "").strip()
    return records, copies


def record_number(folder, table, field, value):
    """The record number of the live record whose field holds value, read raw."""
    path = os.path.join(folder, next(n for n in os.listdir(folder) if n.lower() == table))
    layout = dbfread.DBF(path, load=False)
    offset, width = 1, 0
    for f in layout.fields:
        if f.name == field:
            width = f.length
            break
        offset += f.length
    with open(path, "rb") as raw:
        raw.seek(layout.header.headerlen)
        for recno in range(1, layout.header.numrecords + 1):
            record = raw.read(layout.header.recordlen)
            if record[:1] != b"*" and record[offset:offset + width].decode("latin-1").strip() == value:
                return recno
    fail(f"no record of {table} holds {field} {value!r}")


def deleted_while_typed(a, tool, shared, work, name, typed, loc):
    """A types typed into the row of name across its poll, in the locale
    loc, while the resource is deleted elsewhere as the keys begin; the
    faults found."""
    go = os.path.join(work, "go-" + typed.replace(" ", "-"))
    recno = record_number(shared, "crews.dbf", "DESC", name)
    a.env = dict(a.env, LC_ALL=loc, LANG=loc)
    a.start(f"page:Add / Edit / Query|wait:{go}|rename:CrewsGrid:{name}:{typed}:{KEY_MS}:poll|quit")
    touch(go)
    wait_line(a, r"^outside: rename:.*: typing, the poll due in ")
    subprocess.run([tool, "delete", shared, "crews", str(recno)], check=True)
    said = a.finish()
    faults = [line for line in said if line.startswith("outside: box:")]
    shows = [line for line in said if line.startswith("outside: rename:") and " shows " in line]
    told = "Not saved: This resource was deleted on another workstation while you typed"
    if not shows or told not in shows[0]:
        faults.append(f"{loc}: A did not say the deletion: {shows}")
    records, copies = crews_and_copies(tool, [shared, os.path.dirname(shared)])
    faults += [f"{loc}: crew {crew} holds the name typed into a deleted one" for crew, held in records.items()
               if held == typed]
    faults += [f"{loc}: {place} of crew {crew} names {typed!r}" for crew, places in copies.items()
               for place, held in places.items() if held == typed]
    if name in records.values():
        faults.append(f"{loc}: {name!r} is back")
    return faults


def own_displays(runs, name, servers, window_manager=None):
    """Each run on an X display of its own (and under a window manager
    started by window_manager(display), if given); the servers go to
    servers, to be stopped by the caller."""
    for run in runs:
        xvfb, display = atspibus.start_display(name)
        servers.append(xvfb)
        if window_manager:
            servers.append(window_manager(display))
        run.env = dict(run.env, QT_QPA_PLATFORM="xcb", DISPLAY=display)


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twrenamepoll")
    servers = []
    try:
        a, b, b_work, shared = two_workstations(program, sample, hook, work)
        # Each workstation its own screen: the keyboard of one is not taken
        # by the other's window.
        own_displays((a, b), "program_rename_under_poll", servers)
        a_prog = os.path.dirname(shared)
        before, _ = crews_and_copies(tool, [shared])
        key = {name: crew for crew, name in before.items()}
        painters, roofers = key["Painters"], key["Roofers"]

        go = os.path.join(work, "go")
        a.start(f"page:Add / Edit / Query|wait:{go}|rename:CrewsGrid:Painters:Painters Y0:{KEY_MS}:poll|quit")
        b.start("page:Add / Edit / Query|rename:CrewsGrid:Roofers:Roofers B0|quit")
        b_said = b.finish()
        with open(go, "w"):
            pass
        wait_line(a, r"^outside: rename:.*: typing, the poll due in ")
        a_said = a.finish()
        boxes = [line for line in a_said + b_said if line.startswith("outside: box:")]
        if boxes:
            fail("a program asked or told something:", boxes)

        records, copies = crews_and_copies(tool, [shared, a_prog])
        faults = []
        for crew, name in ((painters, "Painters Y0"), (roofers, "Roofers B0")):
            if records.get(crew) != name:
                faults.append(f"crew {crew}: typed {name!r}, crews.dbf holds {records.get(crew)!r}")
            faults += [f"crew {crew} ({name!r}): {place} holds {held!r}"
                       for place, held in sorted(copies.get(crew, {}).items()) if held != name]
        faults += [f"crew {crew}: not renamed, now {records.get(crew)!r}" for crew, name in before.items()
                   if crew not in (painters, roofers) and records.get(crew) != name]
        if faults:
            fail(f"{len(faults)} faults:", faults[:20] + [""] + [f"{who}: {line}" for who, said in (("A", a_said), ("B", b_said))
                                                             for line in said if "rename:" in line])
        # A resource deleted elsewhere while its new name is typed.
        others = sorted(name for crew, name in records.items() if crew not in (painters, roofers) and name)
        if len(others) < 2:
            fail("the sample has too few resources:", sorted(records.values()))
        faults = []
        for n, (name, loc) in enumerate(zip(others, ("en_US.UTF-8", "de_DE.UTF-8"))):
            faults += deleted_while_typed(a, tool, shared, work, name, f"{name} Z{n}", loc)
        if faults:
            fail(f"{len(faults)} faults of a row deleted while typed:", faults)
        print(f"program_rename_under_poll: {len(copies.get(painters, {}))} copies hold 'Painters Y0' typed across "
              f"A's poll, {len(copies.get(roofers, {}))} hold B's 'Roofers B0'; two names typed over deleted "
              f"resources, in en_US and de_DE, were told and written nowhere")
    finally:
        for xvfb in servers:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    closekill.script_main(main, __doc__)
