#!/usr/bin/env bash
# What a screen reader reads of the real program over the desktop's
# accessibility bus, in en_US and de_DE (screenreader_bus.py says what must
# hold). Starts its own X display, session bus and accessibility bus and the
# program three times; one to two minutes.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
CHECK=screenreader_bus
source "$HERE/lib/realprogram.sh"
need_program
need_tools "xdotool, xvfb, dbus-daemon and at-spi2-core" xdotool Xvfb dbus-daemon /usr/libexec/at-spi-bus-launcher \
  /usr/libexec/at-spi2-registryd
need_atspi
# The reader's walk over a tree that changes under it, without a display.
/usr/bin/python3 "$HERE/atspibus_test.py"
/usr/bin/python3 "$HERE/screenreader_bus.py" "$BUILD/src/app/tarnwick" \
  "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
