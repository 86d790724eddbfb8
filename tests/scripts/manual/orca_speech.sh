#!/usr/bin/env bash
# What Debian's screen reader (Orca) says of the real program against what
# its windows show, in en_US and de_DE (orca_speech.py says what is checked).
# Runs Orca, an X display of the range TARNWICK_ORCA_DISPLAYS ("210-219" by
# default), a session bus and the accessibility bus; a few minutes, so it is
# not part of scripts/test.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../../build}
missing=()
for built in src/app/tarnwick examples/sampleschedule/sampleschedule bench/app/tw_outside_hook.so; do
  [ -e "$BUILD/$built" ] || missing+=("$BUILD/$built")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "orca_speech: ${missing[*]} missing (build everything first)" >&2
  exit 1
fi
for tool in orca xdotool Xvfb dbus-daemon /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" > /dev/null; then
    echo "orca_speech: $tool is missing (apt-get install orca xdotool xvfb at-spi2-core)" >&2
    exit 1
  fi
done
exec /usr/bin/python3 "$HERE/orca_speech.py" "$BUILD/src/app/tarnwick" \
  "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
