#!/usr/bin/env bash
# A refusal made while the user types, in the real program under openbox,
# typed by xdotool and read back with python3-dbfread (typed_refusals.py
# says what is checked). Starts its own X display, session bus and window
# manager; about half a minute.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
CHECK=typed_refusals
source "$HERE/lib/realprogram.sh"
need_program
need_tools "xdotool, xvfb, openbox, x11-utils, x11-xkb-utils and dbus-daemon" \
  xdotool Xvfb openbox xprop setxkbmap xkbcomp dbus-daemon
exec timeout -k 10 "${TARNWICK_REFUSALS_DEADLINE:-120}" /usr/bin/python3 "$HERE/typed_refusals.py" \
  "$BUILD/src/app/tarnwick" "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
