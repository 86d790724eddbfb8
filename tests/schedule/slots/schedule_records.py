"""Reads a schedule folder's shared items (ICharts.DBF) and assignment rows
(ICrews.DBF) with python3-dbfread and prints every field of every item, by
key, and every row: what an insert of time and the removal of the same block
must leave as it was. The change counter moves on and is left out; of the
notes, the lines an insert and a removal add ("... to accomodate an inserted
slot", "split off from", "moved up") are left out, as the pair's own record."""
import sys

from dbfread import DBF

# The script's own folder comes first on Python's path.
from dbftables import table

PAIR_LINES = ("inserted slot", "has been split off from", "has been moved up")

folder = sys.argv[1]
for r in sorted(DBF(table(folder, "icharts.dbf"), ignore_missing_memofile=True), key=lambda r: int(r["CHARTSID"])):
    fields = []
    for name, value in r.items():
        if name == "UPDATE":
            continue
        if name == "NOTES":
            lines = [l for l in (value or "").replace("\r", "").split("\n") if l.strip()]
            value = " | ".join(l for l in lines if not any(p in l for p in PAIR_LINES))
        elif isinstance(value, float):
            value = f"{value:.6f}"
        elif isinstance(value, str):
            value = value.strip()
        fields.append(f"{name}={value}")
    print("item " + " ".join(fields))
for row in sorted((int(r["CHARTSID"]), int(r["CREWID"]), bool(r["JOB"])) for r in DBF(table(folder, "icrews.dbf"))):
    print("row %d %d %s" % row)
