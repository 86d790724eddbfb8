#!/usr/bin/env bash
# What Debian's screen reader (Orca) says of the real program, key by key, in
# en_US and de_DE (orca_speech.py says what is checked). Starts its own X
# display, session bus, accessibility bus, speech-dispatcher (writing what is
# said to a file, nothing played) and Orca, as two shards side by side.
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
# Each run has a deadline of its own: a reader that hangs fails it.
orca_speech() {
  timeout -k 10 "${TARNWICK_ORCA_DEADLINE:-780}" /usr/bin/python3 "$HERE/orca_speech.py" \
    "$BUILD/src/app/tarnwick" "$BUILD/examples/sampleschedule/sampleschedule" "$BUILD/bench/app/tw_outside_hook.so"
}
# Most of the check's time is spent waiting on what Orca says, so it runs as
# two shards side by side (orca_speech.py says which parts each takes), each
# with its display, buses, speech server and Orca; each shard's output is
# shown whole once both have ended. Orca will not start beside another Orca
# of the same user, so a shard's runs in a process namespace of its own:
# where none can be made, or when parts or locales are chosen by hand, the
# check runs as one. So it does on fewer than four cores, where two Orcas
# beside ctest would only take turns on the processor and wait past their
# deadlines.
if [ -n "${TARNWICK_ORCA_ONLY:-}${TARNWICK_ORCA_LOCALES:-}" ]; then
  one_run=1
elif [ "$(nproc)" -lt 4 ]; then
  echo "$CHECK: $(nproc) cores: one run, not two shards side by side"
  one_run=1
elif ! unshare --pid --fork --mount-proc true > /dev/null 2>&1; then
  echo "$CHECK: no process namespace can be made here (unshare --pid): one run, not two shards side by side"
  one_run=1
fi
if [ -n "${one_run:-}" ]; then
  orca_speech
  exit
fi
SHARDS=$(mktemp -d)
trap 'rm -rf "$SHARDS"' EXIT
for shard in 1 2; do
  mkdir -m 700 "$SHARDS/runtime-$shard"
  ( status=0
    TARNWICK_ORCA_SHARD=$shard XDG_RUNTIME_DIR="$SHARDS/runtime-$shard" orca_speech > "$SHARDS/$shard.log" 2>&1 \
      || status=$?
    echo "$status" > "$SHARDS/$shard.status" ) &
done
wait
failed=()
for shard in 1 2; do
  read -r status < "$SHARDS/$shard.status"
  echo "-- $CHECK shard $shard of 2 (exit $status)"
  cat "$SHARDS/$shard.log"
  [ "$status" -eq 0 ] || failed+=("$shard")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "$CHECK: shard ${failed[*]} failed"
  exit 1
fi
