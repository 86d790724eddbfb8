"""An Insert time in the real program survives a kill and a close, and a
lock left by the killed program does not shut its next start out.

The real program (src/app/tarnwick) is steered through bench/app's outside
hook (loaded with LD_PRELOAD, see bench/app/outsidehook.cpp) on a fresh
sample schedule, in two runs:

 1. a day inserted for all resources (Insert time, OK), and the program
    killed once the dialog has closed, long before the insert's timer would
    send it; the network lock record is then left set, as a kill while the
    program held it leaves it (its byte lock went with the process);
 2. started again: the start must take that lock at once and send what the
    killed run left unsent, without a box; then another day inserted, and
    the program closed as a user closes it, which must send that one too.

Both runs start under the C locale from a folder whose name has letters
beyond ASCII, and a picture so named lies beside the shared tables: the
backup made at the close must hold it, without a box.

The tables are read with our engine and with python3-dbfread (through
scripts/program-kill-check.py) and must agree; then every piece the first
insert split off is in the shared schedule with its assignment row, every
task it moved stays moved, and the shared schedule holds what the working
copy shows.

  program_close_kill.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool>
"""
import datetime
import importlib.util
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "killcheck", os.path.join(HERE, "..", "..", "scripts", "program-kill-check.py"))
killcheck = importlib.util.module_from_spec(spec)
spec.loader.exec_module(killcheck)

DEADLINE = 120  # seconds a run may take on a loaded machine before it counts as hung


class Run:
    def __init__(self, program, hook, work):
        self.program, self.hook, self.work = program, hook, work
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_DATA_HOME=os.path.join(work, "data"), QT_QPA_PLATFORM="offscreen", TZ="UTC",
                        LC_ALL="C", LD_PRELOAD=hook, TARNWICK_OUTSIDE_TIMEOUT=str(DEADLINE // 2))

    def start(self, steps):
        self.log = os.path.join(self.work, "steps")
        self.out = open(self.log, "w")
        env = dict(self.env, TARNWICK_OUTSIDE_STEPS=steps)
        # Each start from another folder, as from a launcher one day and a terminal the next.
        self.starts = getattr(self, "starts", 0) + 1
        cwd = os.path.join(self.work, f"started-from-{self.starts}")
        os.makedirs(cwd)
        self.process = subprocess.Popen([self.program], env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                                        stderr=self.out)

    def lines(self):
        with open(self.log, errors="replace") as f:
            return f.read().splitlines()

    def wait_for(self, text):
        """Until a line of the hook holds text; fails when the program ends or hangs first."""
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if any(text in line for line in self.lines()):
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.02)
        self.kill()
        fail(f"waited for the hook's line with {text!r}; it said:", self.lines())

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.out.close()

    def finish(self):
        try:
            rc = self.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.kill()
            fail("the program did not end after its last step:", self.lines())
        self.out.close()
        said = self.lines()
        if rc != 0 or any(line.endswith("closing") for line in said):
            fail(f"the program ended with {rc}:", said)
        return said


def fail(text, lines=()):
    print("FAIL: " + text, file=sys.stderr)
    for line in lines:
        print("  " + line, file=sys.stderr)
    sys.exit(1)


def folder_with(work, table):
    for root, _, names in os.walk(work):
        if any(n.lower() == table for n in names) and "/Backups" not in root and "/Restore" not in root:
            return root
    fail(f"no folder holds {table} under {work}")


def copy_run(base, work, parts=None):
    """The program's settings and schedule of base copied to work, a path as
    long (only the sub-folders `parts`, when given): the settings and the
    program's parameters table name the schedule by its whole path,
    rewritten in place."""
    assert len(base) == len(work)
    if parts is None:
        shutil.copytree(base, work, symlinks=True)
    for part in parts or ():
        shutil.copytree(os.path.join(base, part), os.path.join(work, part), symlinks=True)
    for folder, _, names in os.walk(work):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            if base.encode() in data:
                with open(path, "wb") as f:
                    f.write(data.replace(base.encode(), work.encode()))


def read(tool, folders):
    """{table: rows}, each table read by our engine and by dbfread, which must agree."""
    tables, torn = killcheck.read_all(tool, folders)
    if torn:
        fail("the tables do not read whole:", torn)
    return {name: rows for name, found in tables.items() for _, rows in found}


def by_key(rows):
    return {int(r["CHARTSID"]): r for r in rows}


def set_lock_flag(folder):
    """The USE flag of the lock record set, as a program killed while it held the lock leaves it."""
    path = os.path.join(folder, next(n for n in os.listdir(folder) if n.lower() == "access.dbf"))
    with open(path, "r+b") as f:
        header = f.read(32)
        count, header_length, _ = struct.unpack("<IHH", header[4:12])
        if count != 1:
            fail(f"the lock table holds {count} records")
        offset = 1
        while True:
            field = f.read(32)
            if field[0] == 0x0D:
                fail("the lock table has no USE field")
            if field[:11].rstrip(b"\0") == b"USE":
                break
            offset += field[16]
        f.seek(header_length + offset)
        f.write(b"T")


def main(program, sample, hook, tool):
    work = tempfile.mkdtemp(prefix="twclosekill M\u00fcller Stra\u00dfe ")
    try:
        os.makedirs(os.path.join(work, "config", "tarnwick"))
        os.makedirs(os.path.join(work, "data"))
        run = Run(program, hook, work)
        subprocess.run([sample], env=dict(run.env, LD_PRELOAD=""), check=True, stdout=subprocess.DEVNULL)
        shared = folder_with(work, "icharts.dbf")
        base = by_key(read(tool, [shared])["icharts.dbf"])

        # The sample schedule's tasks run from this week's Monday.
        today = datetime.date.today()
        monday = today - datetime.timedelta(days=today.weekday())
        first, second = monday + datetime.timedelta(days=2), monday + datetime.timedelta(days=3)

        # 1. Insert time, then killed before the insert's timer.
        run.start(f"page:Visualize|insert:{first}")
        run.wait_for(f"outside: insert:{first}: took")
        run.kill()
        working = folder_with(work, "charts.dbf")
        killed = by_key(read(tool, [working])["charts.dbf"])
        pieces = set(killed) - set(base)
        moved = {k for k in set(killed) & set(base) if killed[k]["SD"] != base[k]["SD"]}
        if not pieces or not moved:
            fail(f"the insert split {len(pieces)} and moved {len(moved)} tasks: nothing to check")
        set_lock_flag(shared)
        # A picture the user keeps beside the tables, named beyond ASCII: the
        # backup made at the close must take it under the C locale too.
        with open(os.path.join(shared, "Lageplan M\u00fcller.bmp"), "wb") as f:
            f.write(b"BM picture")

        # 2. Started again over the lock the kill left; another insert; closed.
        run.start(f"page:Visualize|insert:{second}|quit")
        said = run.finish()
        boxes = [line for line in said if line.startswith("outside: box:")]
        if boxes:
            fail("the restart asked or told something:", boxes)

        tables = read(tool, [working, shared])
        final, copy = by_key(tables["icharts.dbf"]), by_key(tables["charts.dbf"])
        faults = []
        faults += [f"piece {k} of the killed run's insert is not shared" for k in sorted(pieces - set(final))]
        faults += [f"task {k} moved by the killed run's insert is back at its start"
                   for k in sorted(moved & set(final)) if final[k]["SD"] == base[k]["SD"]]
        rows = {int(r["CHARTSID"]) for r in tables["icrews.dbf"]}
        faults += [f"piece {k} has no assignment row" for k in sorted(pieces & set(final) - rows)]
        faults += [f"an assignment row names item {k}, which is not shared" for k in sorted(rows - set(final))]
        # The close sent the second insert: the shared schedule is what the working copy shows.
        if set(final) != set(copy):
            faults.append(f"items only in the working copy {sorted(set(copy) - set(final))}, "
                          f"only shared {sorted(set(final) - set(copy))}")
        faults += [f"item {k}: {field} {copy[k][field]} here, {final[k][field]} shared"
                   for k in sorted(set(final) & set(copy)) for field in ("SD", "ED", "HOURS")
                   if copy[k][field] != final[k][field]]
        if any(r["USE"] for r in tables["access.dbf"]):
            faults.append("the lock is left held")
        if any(n.lower().startswith("unsent") for n in os.listdir(working)):
            faults.append("the note of unsent changes is left behind")
        backups = os.path.join(os.path.dirname(shared), "Backups")
        newest = max((os.path.join(backups, n) for n in os.listdir(backups)), key=os.path.getmtime)
        if "Lageplan M\u00fcller.bmp" not in zipfile.ZipFile(newest).namelist():
            faults.append(f"the backup made at the close does not hold the picture: {newest}")
        if faults:
            fail(f"{len(faults)} faults:", faults[:20])
        print(f"program_close_kill: {len(pieces)} pieces and {len(moved)} moves of a killed insert kept, "
              f"{len(final)} items shared as shown")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def script_main(main, doc):
    """main with the four built files the command line names (each program
    test is run as program, sample maker, outside hook, database tool)."""
    if len(sys.argv) != 5:
        print(doc, file=sys.stderr)
        sys.exit(2)
    main(*(os.path.abspath(a) for a in sys.argv[1:]))


if __name__ == "__main__":
    script_main(main, __doc__)
