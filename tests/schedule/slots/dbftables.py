"""The table files of a schedule folder, found by name whatever their case
(ICharts.DBF, icrews.dbf): shared by the readers beside this file."""
import os


def table(folder, name):
    for entry in os.listdir(folder):
        if entry.lower() == name:
            return os.path.join(folder, entry)
    raise SystemExit(f"no {name} in {folder}")
