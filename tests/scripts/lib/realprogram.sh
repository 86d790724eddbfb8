# Sourced by the checks that run the real program (CHECK names the check in
# what they say; BUILD is the build folder): each says what is missing
# before anything starts. It lies apart from the checks, as scripts/test
# runs every *.sh of tests/scripts as one.

# The program, the sample-schedule maker and the outside hook, as built.
need_program() {
  local missing=() built
  for built in src/app/tarnwick examples/sampleschedule/sampleschedule bench/app/tw_outside_hook.so; do
    [ -e "$BUILD/$built" ] || missing+=("$BUILD/$built")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$CHECK: ${missing[*]} missing (build everything first)" >&2
    exit 1
  fi
}

# need_tools "the packages scripts/test installs for them" tool...
need_tools() {
  local installs=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "$CHECK: $tool is missing: scripts/test installs $installs" >&2
      exit 1
    fi
  done
}

# The desktop's accessibility library for Python.
need_atspi() {
  if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2> /dev/null; then
    echo "$CHECK: python3-pyatspi is missing (scripts/test installs it)" >&2
    exit 1
  fi
}
