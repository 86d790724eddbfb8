#!/usr/bin/env bash
# The window tests that open a window from another, run under a real window
# manager (openbox) on an X display of their own, at a desktop's and at a
# laptop's screen size: stacking, transient-for and activation are the
# window manager's, and the tests read them from the X server
# (tests/app/x11stacking.h); and the hints as the screen shows them. About
# forty seconds.
#
# TARNWICK_WM_DISPLAY=:170 picks the display number; by default Xvfb takes
# the first free one.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$HERE/../../build}
TESTS=("$BUILD/tests/app/tw_windowmanager_window_test")
for built in "${TESTS[@]}"; do
  if [ ! -x "$built" ]; then
    echo "windowmanager: $built missing (build everything first)" >&2
    exit 1
  fi
done
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" > /dev/null; then
    echo "windowmanager: $tool is missing: scripts/test installs xvfb, openbox and xdotool" >&2
    exit 1
  fi
done

WORK=$(mktemp -d)
XVFB=
WM=
stop() {
  [ -n "$WM" ] && kill "$WM" 2> /dev/null && wait "$WM" 2> /dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2> /dev/null && wait "$XVFB" 2> /dev/null
  WM=
  XVFB=
  return 0
}
trap 'stop; rm -rf "$WORK"' EXIT

# Waits up to ten seconds for check to succeed; says what it waited for.
await() {
  local what=$1
  shift
  local i
  for ((i = 0; i < 100; i++)); do
    if "$@" > /dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "windowmanager: gave up after 10 s waiting for $what" >&2
  return 1
}

# A window manager is up once the root window names its check window.
wm_running() {
  DISPLAY=$1 xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

start_desktop() {
  local size=$1
  if [ -n "${TARNWICK_WM_DISPLAY:-}" ]; then
    Xvfb "$TARNWICK_WM_DISPLAY" -screen 0 "${size}x24" -nolisten tcp -noreset 2> "$WORK/xvfb.log" &
    XVFB=$!
    DISPLAY_NAME=$TARNWICK_WM_DISPLAY
    await "Xvfb on $DISPLAY_NAME" xdpyinfo -display "$DISPLAY_NAME"
  else
    rm -f "$WORK/display"
    mkfifo "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3> "$WORK/display" 2> "$WORK/xvfb.log" &
    XVFB=$!
    local number=
    if ! read -r -t 10 number < "$WORK/display"; then
      echo "windowmanager: Xvfb named no display within 10 s" >&2
      cat "$WORK/xvfb.log" >&2
      return 1
    fi
    DISPLAY_NAME=:$number
  fi
  # openbox's own settings, not the user's: none of a desktop's panels.
  DISPLAY=$DISPLAY_NAME XDG_CONFIG_HOME=$WORK/config openbox --sm-disable > "$WORK/openbox.log" 2>&1 &
  WM=$!
  await "openbox to manage $DISPLAY_NAME" wm_running "$DISPLAY_NAME"
}

# The hints read off the screen (HintsOnScreen) do not depend on its size:
# they run at the first size only.
status=0
for size in 1366x768 1280x1000; do
  echo "-- openbox on Xvfb ${size}"
  start_desktop "$size"
  only=()
  [ "$size" != 1366x768 ] && only=(--gtest_filter="${GTEST_FILTER:-*}:-HintsOnScreen.*")
  for test in "${TESTS[@]}"; do
    if ! DISPLAY=$DISPLAY_NAME QT_QPA_PLATFORM=xcb TZ=UTC TMPDIR=$WORK \
        TARNWICK_SCREEN_SIZE=$size "$test" --gtest_brief=1 "${only[@]}"; then
      status=1
    fi
  done
  stop
done
exit $status
