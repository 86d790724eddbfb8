"""Reads every table of a program folder and its schedule folder after the
program was killed, with our own engine (tw_db_tool dump) and with
python3-dbfread, and says what is wrong with them.

  program-kill-check.py keys <tw_db_tool> <out.json> <folder>...
      writes the keys the folders hold (the base a kill is measured against)
  program-kill-check.py check <tw_db_tool> <base.json> <expect> <folder>...
      checks the folders; <expect> is what the program acknowledged before
      the kill, comma separated: "start:<yyyy-mm-dd>" (a task starting that
      day), "jobs:<n>" (n more tasks of imported jobs than the base),
      "backup:<path>" (a backup archive that reads back whole), or "-"

The check prints one line per fault ("torn ...", "lost ...", "duplicate
...", "orphan ...") and last a line of counts:
  counts torn <n> lost <n> duplicates <n> orphans <n>
and exits 0 whether or not it found faults (the counts say), 2 on misuse.
"""
import json
import os
import struct
import subprocess
import sys
import zipfile

from dbfread import DBF

# The schedule items' tables, keyed by CHARTSID; the assignment rows by ICREWID.
ITEM_TABLES = ("icharts.dbf", "itasks.dbf", "charts.dbf", "tasks.dbf")
# Tables whose rows carry a key of their own besides the item tables.
KEYED = {"icrews.dbf": "ICREWID", "customers.dbf": "CID", "jobs.dbf": "JID"}


def tables(folders):
    """Every .dbf of the folders: (folder, file name)."""
    found = []
    for folder in folders:
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.lower().endswith(".dbf"):
                found.append((folder, name))
    return found


def raw_problems(path):
    """The file as any dBase reader meets it: the header's count against the
    file's length, and every record's first byte a live or deleted mark."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 32:
        return ["header cut short"], 0
    count, headerlen, recordlen = struct.unpack("<IHH", data[4:12])
    body = len(data) - headerlen
    problems = []
    if body not in (count * recordlen, count * recordlen + 1):
        problems.append(f"{count} records counted, {body} bytes of records (record {recordlen} bytes)")
    whole = min(count, max(body, 0) // recordlen if recordlen else 0)
    for i in range(whole):
        mark = data[headerlen + i * recordlen]
        if mark not in (0x20, 0x2A):
            problems.append(f"record {i + 1} begins with byte {mark:#04x}")
            break
    return problems, count


def read_dbfread(path):
    """Live records as dicts, and the problems dbfread meets."""
    try:
        table = DBF(path, load=False, char_decode_errors="strict", ignore_missing_memofile=True)
        live = [dict(r) for r in table.records]
        for _ in table.deleted:
            pass
        return live, []
    except Exception as e:  # a field that does not parse is a torn record
        return [], [f"dbfread: {type(e).__name__}: {e}"]


def read_engine(tool, folder, name):
    """Live records as our engine reads them (one JSON object a line)."""
    run = subprocess.run([tool, "dump", folder, name], capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        return None, [f"engine: {run.stderr.strip() or 'exit ' + str(run.returncode)}"]
    rows = []
    for line in run.stdout.splitlines():
        try:
            rows.append(json.loads(line))
        except ValueError:
            return None, [f"engine: unreadable row {line[:80]!r}"]
    return rows, []


def number(value):
    try:
        return int(float(value))
    except (TypeError, ValueError):
        return None


def read_all(tool, folders):
    """{lower-case name: [(folder, live rows)]}, and the torn lines."""
    read = {}
    torn = []
    for folder, name in tables(folders):
        path = os.path.join(folder, name)
        # The files as the kill left them, as another dBase reader meets them.
        problems, _ = raw_problems(path)
        rows, more = read_dbfread(path)
        problems += more
        # Our engine's open finishes a write whose journal was whole when the
        # writer died (a redo); after it both readers must read the same.
        engine_rows, more = read_engine(tool, folder, name)
        problems += more
        if engine_rows is not None and not problems:
            rows, more = read_dbfread(path)
            problems += more
            if not more and len(engine_rows) != len(rows):
                problems.append(f"the engine reads {len(engine_rows)} live records, dbfread {len(rows)}")
        for p in problems:
            torn.append(f"torn {path}: {p}")
        read.setdefault(name.lower(), []).append((folder, rows))
    return read, torn


def keys_of(read):
    items = set()
    starts = []
    for name in ITEM_TABLES:
        for _, rows in read.get(name, []):
            for r in rows:
                k = number(r.get("CHARTSID"))
                if k:
                    items.add(k)
                sdd = r.get("SDD")
                if sdd:
                    starts.append(str(sdd))
    keyed = {}
    for name, field in KEYED.items():
        for _, rows in read.get(name, []):
            keyed.setdefault(name, set()).update(k for k in (number(r.get(field)) for r in rows) if k)
    imported = 0
    for _, rows in read.get("icharts.dbf", []) + read.get("charts.dbf", []):
        imported = max(imported, sum(1 for r in rows if (r.get("JLID") or "").strip()))
    return {
        "items": sorted(items),
        "keyed": {n: sorted(v) for n, v in keyed.items()},
        "starts": sorted(set(starts)),
        "imported": imported,
    }


def check(tool, base_path, expect, folders):
    read, torn = read_all(tool, folders)
    for line in torn:
        print(line)
    faults = {"torn": len(torn), "lost": 0, "duplicates": 0, "orphans": 0}
    now = keys_of(read)

    def fault(kind, text):
        faults[kind] += 1
        print(f"{'duplicate' if kind == 'duplicates' else kind.rstrip('s')} {text}")

    # Keys that appear twice in one table.
    for name in ITEM_TABLES:
        for folder, rows in read.get(name, []):
            seen = set()
            for r in rows:
                k = number(r.get("CHARTSID"))
                if k in seen:
                    fault("duplicates", f"CHARTSID {k} in {folder}/{name}")
                seen.add(k)
    for name, field in KEYED.items():
        for folder, rows in read.get(name, []):
            seen = set()
            for r in rows:
                k = number(r.get(field))
                if k in seen:
                    fault("duplicates", f"{field} {k} in {folder}/{name}")
                seen.add(k)
    # Assignment rows of an item the shared table lacks. Rows held back for
    # items not pushed yet never reach the file, so none is allowed here.
    shared = {number(r.get("CHARTSID")) for _, rows in read.get("icharts.dbf", []) for r in rows}
    for folder, rows in read.get("icrews.dbf", []):
        for r in rows:
            k = number(r.get("CHARTSID"))
            if k not in shared:
                fault("orphans", f"ICrews row {number(r.get('ICREWID'))} names item {k}, not in ICharts")
    # What the base held and what the program acknowledged.
    with open(base_path) as f:
        base = json.load(f)
    for k in sorted(set(base["items"]) - set(now["items"])):
        fault("lost", f"item {k} of the schedule")
    for name, keys in base["keyed"].items():
        for k in sorted(set(keys) - set(now["keyed"].get(name, []))):
            fault("lost", f"{KEYED[name]} {k} of {name}")
    for want in [] if expect == "-" else expect.split(","):
        kind, _, value = want.partition(":")
        if kind == "start" and value not in now["starts"]:
            fault("lost", f"the acknowledged task starting {value}")
        elif kind == "jobs" and now["imported"] < base["imported"] + int(value):
            fault("lost", f"{value} acknowledged imported jobs: {now['imported'] - base['imported']} found")
        elif kind == "backup":
            try:
                with zipfile.ZipFile(value) as z:
                    bad = z.testzip()
                if bad:
                    fault("lost", f"the acknowledged backup {value}: {bad} does not read back")
            except (OSError, zipfile.BadZipFile) as e:
                fault("lost", f"the acknowledged backup {value}: {e}")
    print("counts " + " ".join(f"{k} {v}" for k, v in faults.items()))
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "keys":
        read, torn = read_all(argv[2], argv[4:])
        for line in torn:
            print(line)
        with open(argv[3], "w") as f:
            json.dump(keys_of(read), f)
        return 1 if torn else 0
    if len(argv) >= 6 and argv[1] == "check":
        return check(argv[2], argv[3], argv[4], argv[5:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
