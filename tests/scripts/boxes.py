"""Finds message boxes shown past controls::AskInBox in the sources given."""
import pathlib
import re
import sys

STOCK = re.compile(r"\bQMessageBox::(warning|critical|question|information|about|aboutQt)\s*\(")
# A message box made by hand: its variable, whether held by value or by pointer.
MADE = re.compile(r"\bQMessageBox\s+(\w+)\s*[({]|(\w+)\s*=\s*(?:std::make_unique<QMessageBox>|new\s+QMessageBox)\b"
                  r"|std::unique_ptr<QMessageBox>\s+(\w+)\s*=")
HELPER = {"controls/base/fcboxkeys.cpp", "controls/base/fcboxkeys.h"}


def main(root):
    root = pathlib.Path(root).resolve()
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h") or str(path.relative_to(root)) in HELPER:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        if "QMessageBox" not in text:
            continue
        names = {n for m in MADE.finditer(text) for n in m.groups() if n}
        for number, line in enumerate(text.splitlines(), 1):
            where = f"{path.relative_to(root)}:{number}"
            if STOCK.search(line):
                faults.append(f"{where}: a stock box shown past AskInBox: {line.strip()}")
            for name in names:
                if re.search(rf"\b{re.escape(name)}\s*(\.|->)\s*exec\s*\(", line):
                    faults.append(f"{where}: a message box run past AskInBox: {line.strip()}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"boxes: {len(faults)} box(es) shown past controls::AskInBox")
        return 1
    print("boxes: every message box runs through controls::AskInBox")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
