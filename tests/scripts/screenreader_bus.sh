#!/usr/bin/env bash
# What a screen reader reads of the real program over the desktop's
# accessibility bus, in en_US and de_DE (screenreader_bus.py says what must
# hold). Starts its own X display, session bus and accessibility bus and the
# program twice; about ten seconds.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
missing=()
for built in src/app/tarnwick examples/sampleschedule/sampleschedule bench/app/tw_outside_hook.so; do
  [ -e "$BUILD/$built" ] || missing+=("$BUILD/$built")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "screenreader_bus: ${missing[*]} missing (build everything first)" >&2
  exit 1
fi
for tool in Xvfb dbus-daemon /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
  if ! command -v "$tool" > /dev/null; then
    echo "screenreader_bus: $tool is missing: scripts/test installs xvfb, dbus-daemon and at-spi2-core" >&2
    exit 1
  fi
done
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2> /dev/null; then
  echo "screenreader_bus: python3-pyatspi is missing (scripts/test installs it)" >&2
  exit 1
fi
/usr/bin/python3 "$HERE/screenreader_bus.py" "$BUILD/src/app/tarnwick" \
  "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
