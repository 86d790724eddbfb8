"""Two workstations on one shared schedule, each a real program on a desktop
of its own with a window manager (Xvfb and openbox): B double clicks
"Roofers" (which makes it the current task's primary resource) and renames
it; then A does the same with "Painters" as a user's hand does it through
the X server (xdotool): a double click on its row, Ctrl+A, the new name a
key every 0.7 s, A's 15-second update poll, which takes B's changes in,
coming halfway through the keys; then Return. The name A typed must be
stored whole, on its own record and in every copy of it (A's working copy
and task list, the shared ICharts and ITasks); B's on its own; and neither
program may ask or tell anything.

Each try starts both programs afresh on the sample schedule (about 40 s);
ctest runs one, a hand as many as it names. B's steps and A's first ones go
through bench/app's outside hook (LD_PRELOAD, bench/app/outsidehook.cpp),
whose "pick" step says where A's row is and when A's poll is due. The
tables are read with our engine and with python3-dbfread and must agree.

  program_rename_dblclick_under_poll.py <tarnwick> <sampleschedule> <tw_outside_hook.so> <tw_db_tool> [tries]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The shared pieces lie beside this script, whose folder Python searches first.
import program_close_kill as closekill
from program_close_kill import fail
from program_drag_under_poll import two_workstations, wait_line
from program_rename_under_poll import crews_and_copies, own_displays

KEY_MS = 700
POLL_S = 15  # the update poll's period


def start_openbox(display, work):
    """openbox managing display, with its own settings (no desktop's panels);
    over once it has taken the screen's windows to manage."""
    config = os.path.join(work, "openbox-config")
    os.makedirs(config, exist_ok=True)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.monotonic() + 30
    while time.monotonic() < end:
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=dict(os.environ, DISPLAY=display),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if "window id" in probe.stdout:
            return wm
        time.sleep(0.1)
    wm.kill()
    fail(f"openbox did not take {display} to manage")


def one_try(program, sample, hook, tool, work, number):
    servers = []
    try:
        a, b, b_work, shared = two_workstations(program, sample, hook, work)
        own_displays((a, b), "program_rename_dblclick_under_poll", servers,
                     lambda display: start_openbox(display, os.path.join(work, f"wm{len(servers)}")))
        a_prog = os.path.dirname(shared)
        before, _ = crews_and_copies(tool, [shared])
        key = {name: crew for crew, name in before.items()}
        painters, roofers = key["Painters"], key["Roofers"]
        typed, theirs = f"Painters D{number} A", f"Roofers D{number}"

        go = os.path.join(work, "go")
        typing = len(typed) * KEY_MS / 1000
        a.start(f"page:Add / Edit / Query|wait:{go}|pick:CrewsGrid:Painters|rest:{int(POLL_S + typing) + 8}|quit")
        b.start(f"page:Add / Edit / Query|dblrename:CrewsGrid:Roofers:{theirs}|quit")
        b_said = b.finish()
        with open(go, "w"):
            pass
        seen = wait_line(a, r"^outside: pick:CrewsGrid:Painters: the row at .* the poll due in \d+ ms")
        row = next(line for line in a.lines() if " the row at " in line).split()
        x, y, due = row[-11], row[-10], int(row[-2]) / 1000
        wait_line(a, r"^outside: rest:")
        # The keys begin so that A's poll, which takes B's rename in, comes
        # halfway through them.
        start = due - typing / 2
        while start < 1:
            start += POLL_S
        time.sleep(max(0.0, seen + start - 1 - time.monotonic()))
        # As the desktop delivers a user's hand: through the X server, to
        # where the window manager has put the keyboard.
        xdo = dict(os.environ, DISPLAY=a.env["DISPLAY"])
        subprocess.run(["xdotool", "mousemove", x, y, "click", "--repeat", "2", "--delay", "80", "1"], env=xdo,
                       check=True)
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "ctrl+a"], env=xdo, check=True)
        subprocess.run(["xdotool", "type", "--delay", str(KEY_MS), typed], env=xdo, check=True)
        subprocess.run(["xdotool", "key", "Return"], env=xdo, check=True)
        a_said = a.finish()
        faults = [f"a box: {line}" for line in a_said + b_said if line.startswith("outside: box:")]

        records, copies = crews_and_copies(tool, [shared, a_prog])
        for crew, name in ((painters, typed), (roofers, theirs)):
            if records.get(crew) != name:
                faults.append(f"crew {crew}: typed {name!r}, crews.dbf holds {records.get(crew)!r}")
            faults += [f"crew {crew} ({name!r}): {place} holds {held!r}"
                       for place, held in sorted(copies.get(crew, {}).items()) if held != name]
        faults += [f"crew {crew}: not renamed, now {records.get(crew)!r}" for crew, name in before.items()
                   if crew not in (painters, roofers) and records.get(crew) != name]
        return faults, [line for line in a_said if "rename" in line]
    finally:
        for server in reversed(servers):
            server.kill()
            server.wait()


def main(program, sample, hook, tool, tries=1):
    whole = 0
    for number in range(1, tries + 1):
        work = tempfile.mkdtemp(prefix="twrenamedblpoll")
        try:
            faults, said = one_try(program, sample, hook, tool, work, number)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        if faults:
            print(f"try {number}: " + "; ".join(faults[:6]), file=sys.stderr)
            for line in said:
                print("  " + line, file=sys.stderr)
        else:
            whole += 1
    print(f"program_rename_dblclick_under_poll: stored whole on its own record in {whole} of {tries} tries")
    if whole != tries:
        sys.exit(1)


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(*(os.path.abspath(a) for a in sys.argv[1:5]), *(int(a) for a in sys.argv[5:]))
