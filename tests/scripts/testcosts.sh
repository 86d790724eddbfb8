#!/usr/bin/env bash
# Every test given a COST by tarnwick_test_costs is a test its program lists:
# a renamed test would lose its place at the start of a clean clone's run
# without a word, and run on alone at its end. Read from the files ctest
# reads, never by ctest itself, which may be running in the same folder.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
if [ ! -e "$BUILD/CTestTestfile.cmake" ]; then
  echo "testcosts: $BUILD has no tests (configure with TARNWICK_BUILD_TESTS=ON and build first)" >&2
  exit 1
fi
/usr/bin/python3 - "$BUILD" <<'PY'
import glob, os, re, sys
build = sys.argv[1]
costs = glob.glob(os.path.join(build, "**", "*_costs.cmake"), recursive=True)
if not costs:
    sys.exit("testcosts: no test is given a cost (tarnwick_test_costs)")
gone, named = [], 0
for path in costs:
    program = os.path.basename(path)[:-len("_costs.cmake")]
    listed = set()
    for tests in glob.glob(os.path.join(glob.escape(os.path.dirname(path)), glob.escape(program) + "[[]*[]]_tests.cmake")):
        listed |= set(re.findall(r"^add_test\(\[(=*)\[(.*?)\]\1\]", open(tests).read(), re.M))
    listed = {name for _, name in listed}
    for test in re.findall(r"set_tests_properties\(\[==\[(.*?)\]==\]", open(path).read()):
        named += 1
        if test not in listed:
            gone.append(f"{program}: {test}")
if gone:
    sys.exit("testcosts: given a COST but not a test its program lists (built?):\n  " + "\n  ".join(gone))
print(f"testcosts: the {named} tests given a cost are all listed")
PY
