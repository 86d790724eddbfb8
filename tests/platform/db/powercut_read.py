"""Reads tables with python3-dbfread, as another dBase reader would: for each
.dbf named, a line "== PATH", the count its header gives, then every record
(live ones, then deleted ones) with every field, memos included. A table
whose count does not match the file's length says so in place of its
records."""
import os
import sys

from dbfread import DBF


def dump(path):
    print(f"== {path}")
    try:
        table = DBF(path, load=False, char_decode_errors="strict")
        header = table.header
        body = os.path.getsize(path) - header.headerlen
        if body not in (header.numrecords * header.recordlen, header.numrecords * header.recordlen + 1):
            print(f"{header.numrecords} records counted, {body} bytes of records")
            return
        print(header.numrecords)
        for kind, records in (("live", table.records), ("deleted", table.deleted)):
            for rec in records:
                print(kind, "|".join(repr(v) for v in rec.values()))
    except Exception as e:  # what the reader refuses is what it reads
        print(f"error: {type(e).__name__}: {e}")


for path in sys.argv[1:]:
    dump(path)
