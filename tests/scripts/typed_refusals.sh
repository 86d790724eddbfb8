#!/usr/bin/env bash
# A refusal made while the user types, in the real program under openbox,
# typed by xdotool and read back with python3-dbfread (typed_refusals.py
# says what is checked). Starts its own X display, session bus and window
# manager; about half a minute.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
missing=()
for built in src/app/tarnwick examples/sampleschedule/sampleschedule bench/app/tw_outside_hook.so; do
  [ -e "$BUILD/$built" ] || missing+=("$BUILD/$built")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "typed_refusals: ${missing[*]} missing (build everything first)" >&2
  exit 1
fi
for tool in xdotool Xvfb openbox xprop setxkbmap dbus-daemon; do
  if ! command -v "$tool" > /dev/null; then
    echo "typed_refusals: $tool is missing: scripts/test installs xdotool, xvfb, openbox, x11-utils, x11-xkb-utils and dbus-daemon" >&2
    exit 1
  fi
done
exec timeout -k 10 "${TARNWICK_REFUSALS_DEADLINE:-120}" /usr/bin/python3 "$HERE/typed_refusals.py" \
  "$BUILD/src/app/tarnwick" "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
