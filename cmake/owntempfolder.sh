#!/bin/sh
# Runs one test program with a temporary folder of its own (TMPDIR), removed
# when it ends. Tests run side by side, and the real program some of them
# start removes what it takes for dead runs' leftovers from its temporary
# folder; in a folder shared by all, one test's work could go under another.
dir=$(mktemp -d "${TMPDIR:-/tmp}/tw-test.XXXXXX") || exit 1
# Open to all as the system's is: a test that drops to an ordinary user
# (to meet a folder without rights, which root never does) works in it too.
chmod 1777 "$dir" || exit 1
TMPDIR=$dir
export TMPDIR
"$@"
status=$?
rm -rf "$dir"
# A test killed by a signal is told as such (ctest names a crash).
if [ "$status" -gt 128 ]; then
  kill -s "$(kill -l "$status")" $$
fi
exit $status
