#!/usr/bin/env bash
# Every box of the program runs through controls::AskInBox (fcboxkeys.h):
# no window shows a stock QMessageBox of its own or runs a message box's
# exec(), whose keys typed on would answer it and whose keys after it would
# land where the window manager left them.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
/usr/bin/python3 "$HERE/boxes.py" "$HERE/../../src"
