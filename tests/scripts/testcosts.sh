#!/usr/bin/env bash
# Every test given a COST by tarnwick_test_costs is a test ctest lists: a
# renamed test would lose its place at the start of a clean clone's run
# without a word, and run on alone at its end.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
if [ ! -e "$BUILD/CTestTestfile.cmake" ]; then
  echo "testcosts: $BUILD has no tests (configure with TARNWICK_BUILD_TESTS=ON and build first)" >&2
  exit 1
fi
cd "$BUILD"
ctest --show-only=json-v1 | /usr/bin/python3 -c '
import glob, json, re, sys
listed = {t["name"] for t in json.load(sys.stdin)["tests"]}
named = set()
for path in glob.glob("**/*_costs.cmake", recursive=True):
    named |= set(re.findall(r"set_tests_properties\(\[==\[(.*?)\]==\]", open(path).read()))
if not named:
    sys.exit("testcosts: no test is given a cost (tarnwick_test_costs)")
gone = sorted(named - listed)
if gone:
    sys.exit("testcosts: given a COST but not a test ctest lists:\n  " + "\n  ".join(gone))
print(f"testcosts: the {len(named)} tests given a cost are all listed")
'
