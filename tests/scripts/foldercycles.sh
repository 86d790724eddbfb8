#!/usr/bin/env bash
# No circle between the folders of src/ (see foldercycles.py).
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
/usr/bin/python3 "$HERE/foldercycles.py" "$HERE/../../src"
