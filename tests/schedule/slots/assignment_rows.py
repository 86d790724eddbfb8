"""Reads a schedule folder's assignment rows (ICrews.DBF) with
python3-dbfread, as another dBase reader would, and prints "row: ITEM CREW"
for each, "stray: ITEM CREW" for a row whose item the shared tasks
(ICharts.DBF) lack."""
import sys

from dbfread import DBF

# The script's own folder comes first on Python's path.
from dbftables import table


folder = sys.argv[1]
items = {int(r["CHARTSID"]) for r in DBF(table(folder, "icharts.dbf"), ignore_missing_memofile=True)}
for r in DBF(table(folder, "icrews.dbf")):
    item, crew = int(r["CHARTSID"]), int(r["CREWID"])
    print(f"{'row' if item in items else 'stray'}: {item} {crew}")
