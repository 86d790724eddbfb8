"""Reads a schedule folder's shared tasks (ICharts.DBF) and assignment rows
(ICrews.DBF) with python3-dbfread, as another dBase reader would, and prints
a line "task: KEY START END DESC" for each task, then "twice: CREW A / B" for
each two tasks of one crew (its primary one or an assigned one) that overlap."""
import sys

from dbfread import DBF

# The script's own folder comes first on Python's path.
from dbftables import table


folder = sys.argv[1]
tasks = {}
crews = {}
for r in DBF(table(folder, "icharts.dbf"), ignore_missing_memofile=True):
    if r["JOB"]:
        continue
    tasks[int(r["CHARTSID"])] = (r["SD"], r["ED"], (r["DESC"] or "").strip())
    crews.setdefault(int(r["CREWID"]), set()).add(int(r["CHARTSID"]))
for r in DBF(table(folder, "icrews.dbf")):
    crews.setdefault(int(r["CREWID"]), set()).add(int(r["CHARTSID"]))
for key in sorted(tasks):
    start, end, desc = tasks[key]
    print(f"task: {key} {start:.4f} {end:.4f} {desc}")
slack = 1.0 / (24 * 3600)
for crew, keys in sorted(crews.items()):
    mine = sorted(k for k in keys if k in tasks)
    for i, a in enumerate(mine):
        for b in mine[i + 1:]:
            if tasks[a][0] < tasks[b][1] - slack and tasks[b][0] < tasks[a][1] - slack:
                print(f"twice: {crew} {tasks[a][2]} / {tasks[b][2]}")
