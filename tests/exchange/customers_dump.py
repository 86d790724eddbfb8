"""Reads customers tables with python3-dbfread, as another dBase reader
would, and prints each live record's LISTID, NAME, PHONE1, CITY and S3,
separated by "|", one record a line; a line "--" ends each table."""
import sys

from dbfread import DBF


def main(paths):
    for path in paths:
        for rec in DBF(path, char_decode_errors="strict"):
            fields = [rec["LISTID"], rec["NAME"], rec["PHONE1"], rec["CITY"], rec["S3"]]
            print("|".join("" if f is None else str(f).strip() for f in fields))
        print("--")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
