#!/usr/bin/env bash
# What Debian's screen reader (Orca) says of the real program, key by key, in
# en_US and de_DE (orca_speech.py says what is checked). Starts its own X
# display, session bus, accessibility bus, speech-dispatcher (writing what is
# said to a file, nothing played) and Orca; five to six minutes.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
CHECK=orca_speech
source "$HERE/lib/realprogram.sh"
need_program
need_tools "orca, speech-dispatcher, xdotool, xvfb, openbox, x11-utils, x11-xkb-utils, dbus-daemon and at-spi2-core" \
  orca speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_generic xdotool Xvfb openbox xprop setxkbmap xkbcomp dbus-daemon \
  /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd
need_atspi
# The whole check has a deadline of its own: a reader that hangs fails it.
exec timeout -k 10 "${TARNWICK_ORCA_DEADLINE:-780}" /usr/bin/python3 "$HERE/orca_speech.py" \
  "$BUILD/src/app/tarnwick" "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
