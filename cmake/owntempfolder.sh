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
# What a test leaves in the root folder lands where no user could write (a
# backup whose folder fell to "/" wrote one there at every run): told, and
# the run fails.
root_before=$(ls -A /)
"$@"
status=$?
rm -rf "$dir"
left=$(ls -A / | grep -vxF -e "$root_before")
if [ -n "$left" ]; then
  echo "$(basename "$1") left in /: $(echo $left)" >&2
  [ "$status" -eq 0 ] && status=1
fi
# A test killed by a signal is told as such (ctest names a crash).
if [ "$status" -gt 128 ]; then
  kill -s "$(kill -l "$status")" $$
fi
exit $status
