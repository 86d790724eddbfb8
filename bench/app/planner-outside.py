#!/usr/bin/env python3
"""GNOME Planner's side of bench/app/planner-outside.sh; run by it.

  planner-outside.py make <tasks> <file.planner>
    The schedule ganttprint_tool makes, in Planner's own file format: <tasks>
    tasks on 20 resources ("Crew 1" ... "Crew 20"), each resource's tasks
    named as there ("Crew 3 task 1", "Crew 3 task 2", ...), two four-hour
    tasks a day each from 1 March 2027 08:00, every day of the week, the
    first <tasks> % 20 resources one task more. Each task is allocated to its
    resource at 100 %, has its four hours of work and starts no earlier than
    its time; the project's calendar works 08:00-16:00 every day, so that
    Planner's own scheduling puts each task where the rule puts it. The tasks
    are flat: no summary tasks, no links.

  planner-outside.py load <display> <timeout s> <idle s> <file.planner> [<png>]
    Starts `planner <file>` on that X display and watches it from outside
    until its load is done: its main window mapped and the process idle
    (its CPU time, every thread's, not grown for <idle> seconds). Prints
      <wall ms> <user ms> <system ms> <mapped ms> <peak kB> <title>
    where wall is the time from the process's start to the last growth of
    its CPU time, user and system its CPU time then, mapped the time its main
    window was first seen mapped (looked for every quarter second), peak its
    peak resident set: the larger of its high-water mark (VmHWM) when it is
    stopped and the resident set read every 50 ms, title the main window's.
    With <png>,
    a screenshot of the screen is saved once it is idle. Planner is killed
    afterwards. Exits 1 (and says why) when Planner ended by itself, went
    idle without a window, showed a second window (the box Planner shows
    when a file does not load) or a main window whose title does not name
    the project, so that a file Planner could not read is never taken for a
    fast load. Still busy after <timeout s>, it is stopped there: the line
    gives the figures so far (mapped -1 when no window was seen) and the
    exit status is 3.
    With OUTSIDE_REST_SECONDS and OUTSIDE_REST_FILE set, a load that went
    well is left alone that many seconds (and thirty more) before Planner is
    killed, and a line that says so goes to that file first, as the
    program's hook says it of its own rest, for memory-outside.sh to watch
    the rest from outside:
      planner: rest:<seconds>: resting, pid <pid>, X fd -1
    (its X connection is not told apart from its other sockets).
"""

import os
import re
import signal
import subprocess
import sys
import time
import zlib
import struct

RESOURCES = 20
PROJECT = "Tarnwick comparison"


def stamp(seconds):
    return time.strftime("%Y%m%dT%H%M%SZ", time.gmtime(seconds))


def make(tasks, path):
    monday = 1803859200 + 8 * 3600  # 2027-03-01 08:00 UTC
    per = tasks // RESOURCES
    out = []
    w = out.append
    w('<?xml version="1.0"?>\n')
    w(f'<project name="{PROJECT}" company="" manager="" phase="" '
      f'project-start="{stamp(monday - 8 * 3600)}" mrproject-version="2" calendar="1">\n')
    w('  <properties/>\n  <phases/>\n  <calendars>\n    <day-types>\n'
      '      <day-type id="0" name="Working" description="A default working day"/>\n'
      '      <day-type id="1" name="Nonworking" description="A default non working day"/>\n'
      '      <day-type id="2" name="Use base" description="Use day from base calendar"/>\n'
      '    </day-types>\n'
      '    <calendar id="1" name="Every day 08-16">\n'
      '      <default-week mon="0" tue="0" wed="0" thu="0" fri="0" sat="0" sun="0"/>\n'
      '      <overridden-day-types>\n        <overridden-day-type id="0">\n'
      '          <interval start="0800" end="1600"/>\n'
      '        </overridden-day-type>\n      </overridden-day-types>\n      <days/>\n'
      '    </calendar>\n  </calendars>\n  <tasks>\n')
    allocations = []
    task_id = 0
    for r in range(RESOURCES):
        count = per + (1 if r < tasks % RESOURCES else 0)
        for i in range(count):
            task_id += 1
            start = monday + (i // 2) * 86400 + (i % 2) * 4 * 3600
            end = start + 4 * 3600
            w(f'    <task id="{task_id}" name="Crew {r + 1} task {i + 1}" note="" work="14400" '
              f'start="{stamp(start)}" end="{stamp(end)}" work-start="{stamp(start)}" '
              f'percent-complete="0" priority="0" type="normal" scheduling="fixed-work">\n'
              f'      <constraint type="start-no-earlier-than" time="{stamp(start)}"/>\n'
              f'    </task>\n')
            allocations.append((task_id, r + 1))
    w('  </tasks>\n  <resource-groups/>\n  <resources>\n')
    for r in range(RESOURCES):
        w(f'    <resource id="{r + 1}" name="Crew {r + 1}" short-name="" type="1" units="0" '
          f'email="" note="" std-rate="0"/>\n')
    w('  </resources>\n  <allocations>\n')
    for task, resource in allocations:
        w(f'    <allocation task-id="{task}" resource-id="{resource}" units="100"/>\n')
    w('  </allocations>\n</project>\n')
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(out))


def cpu_ms(pid):
    """User and system CPU time of every thread of the process, ended ones too."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return int(fields[11]) * 1000 // tick, int(fields[12]) * 1000 // tick


def status_kb(pid, field="VmHWM"):
    """A figure of the process's /proc status in kB (by default its peak
    resident set so far, VmHWM); -1 when gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def windows(display, pid):
    """The process's mapped top-level windows: [(id, title)]. Without a
    window manager they are the root's children; each is matched to the
    process by its _NET_WM_PID."""
    env = dict(os.environ, DISPLAY=display)
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
    found = []
    for line in tree.splitlines():
        m = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*?)":|\(has no name\))', line)
        if not m:
            continue
        wid = m.group(1)
        info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
        if "IsViewable" not in info:
            continue
        prop = subprocess.run(["xprop", "-id", wid, "_NET_WM_PID"], env=env, capture_output=True, text=True).stdout
        if re.search(r"=\s*%d\b" % pid, prop):
            found.append((wid, m.group(2) or ""))
    return found


def screenshot(display, png):
    """The screen as a PNG, from xwd's dump (a ZPixmap of 24 or 32 bits a
    pixel on Xvfb), without ImageMagick."""
    raw = subprocess.run(["xwd", "-root", "-silent", "-display", display], capture_output=True, check=True).stdout
    header = struct.unpack(">25I", raw[:100])
    size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if bits_per_pixel not in (24, 32) or byte_order != 0:
        raise SystemExit(f"xwd gave {bits_per_pixel} bits a pixel, byte order {byte_order}")
    step = bits_per_pixel // 8
    data = raw[size + ncolors * 12:]
    rows = bytearray()
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + width * step]
        rows.append(0)
        # Least significant byte first: blue, green, red (and a pad byte).
        px = bytearray(width * 3)
        px[0::3] = line[2::step]
        px[1::3] = line[1::step]
        px[2::3] = line[0::step]
        rows += px

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(png, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def refusal(shown, path):
    """Why the windows shown are not a file loaded: None when they are."""
    titles = [t for _, t in shown]
    if len(shown) != 1:
        return f"{len(shown)} windows shown: {titles}"
    if PROJECT not in titles[0] and os.path.basename(path) not in titles[0]:
        return f"the window's title names no project: {titles[0]!r}"
    return None


def load(display, timeout, idle, path, png=None):
    env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory")
    began = time.monotonic()
    with open(path + ".stderr", "w") as errors:
        process = subprocess.Popen(["planner", path], env=env, stdout=subprocess.DEVNULL, stderr=errors,
                                   start_new_session=True)
    pid = process.pid
    mapped = None
    cpu = (0, 0)
    last_growth = looked = began
    reason = None
    capped = False
    shown = []
    # The resident set seen at each look: the kernel's high-water mark is
    # brought up to date only as memory is given back, from counts each
    # processor keeps behind, and the program's peak beside is taken as
    # the larger of the two.
    resident = -1
    try:
        while True:
            time.sleep(0.05)
            now = time.monotonic()
            if process.poll() is not None:
                reason = f"planner ended by itself (status {process.returncode})"
                break
            resident = max(resident, status_kb(pid, "VmRSS"))
            if sum(cpu_ms(pid)) != sum(cpu):
                cpu = cpu_ms(pid)
                last_growth = now
            # Looked for less often than the CPU time is read: each look
            # starts a few X clients, on the machine Planner runs on.
            if mapped is None and now - looked >= 0.25:
                looked = now
                found = windows(display, pid)
                if found:
                    mapped = now
                    # OUTSIDE_WINDOW_SIZE=<width>x<height>: the size the
                    # programs it is measured beside are given; its load
                    # goes on drawing at that size.
                    size = os.environ.get("OUTSIDE_WINDOW_SIZE", "").split("x")
                    if len(size) == 2 and all(part.isdigit() for part in size):
                        subprocess.run(["xdotool", "windowsize", found[0][0], size[0], size[1]], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if mapped is not None and now - last_growth >= idle:
                break
            if now - began > timeout:
                if now - last_growth < idle:
                    capped = True
                else:
                    reason = f"idle without a window after {timeout} s"
                break
        if reason is None:
            shown = windows(display, pid)
            if png:
                screenshot(display, png)
            reason = refusal(shown, path) if not capped else None
            rest = os.environ.get("OUTSIDE_REST_SECONDS", "")
            announce = os.environ.get("OUTSIDE_REST_FILE", "")
            if reason is None and not capped and rest.isdigit() and announce:
                with open(announce, "a") as f:
                    f.write(f"planner: rest:{rest}: resting, pid {pid}, X fd -1\n")
                time.sleep(int(rest) + 30)
    finally:
        peak = status_kb(pid)
        if peak >= 0:
            peak = max(peak, resident, status_kb(pid, "VmRSS"))
        if process.poll() is None:
            os.killpg(pid, signal.SIGKILL)
        process.wait()
    titles = [t for _, t in shown]
    if reason:
        print(f"planner on {path}: {reason}", file=sys.stderr)
        return 1
    seen = -1 if mapped is None else (mapped - began) * 1000
    print(f"{(last_growth - began) * 1000:.0f} {cpu[0]} {cpu[1]} {seen:.0f} {peak} {titles[0] if titles else '-'}")
    return 3 if capped else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "make":
        make(int(argv[2]), argv[3])
        return 0
    if len(argv) in (6, 7) and argv[1] == "load":
        return load(argv[2], float(argv[3]), float(argv[4]), argv[5], argv[6] if len(argv) == 7 else None)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
