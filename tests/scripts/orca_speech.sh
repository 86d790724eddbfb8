#!/usr/bin/env bash
# What Debian's screen reader (Orca) says of the real program, key by key, in
# en_US and de_DE (orca_speech.py says what is checked). Starts its own X
# display, session bus, accessibility bus, speech-dispatcher (writing what is
# said to a file, nothing played) and Orca; five to six minutes.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
missing=()
for built in src/app/tarnwick examples/sampleschedule/sampleschedule bench/app/tw_outside_hook.so; do
  [ -e "$BUILD/$built" ] || missing+=("$BUILD/$built")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "orca_speech: ${missing[*]} missing (build everything first)" >&2
  exit 1
fi
for tool in orca speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_generic xdotool Xvfb openbox xprop dbus-daemon \
    /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
  if ! command -v "$tool" > /dev/null; then
    echo "orca_speech: $tool is missing: scripts/test installs orca, speech-dispatcher, xdotool, xvfb, openbox, x11-utils, dbus-daemon and at-spi2-core" >&2
    exit 1
  fi
done
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2> /dev/null; then
  echo "orca_speech: python3-pyatspi is missing (scripts/test installs it)" >&2
  exit 1
fi
# The whole check has a deadline of its own: a reader that hangs fails it.
exec timeout -k 10 "${TARNWICK_ORCA_DEADLINE:-600}" /usr/bin/python3 "$HERE/orca_speech.py" \
  "$BUILD/src/app/tarnwick" "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
