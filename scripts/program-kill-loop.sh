#!/usr/bin/env bash
# The real program (src/app/tarnwick) killed while a user works in it, many
# times over: on a fresh copy of the sample schedule it takes one user action
# through bench/app's outside hook (loaded with LD_PRELOAD, see
# bench/app/outsidehook.cpp) and is killed (SIGKILL) at a random moment of
# that action. The actions, in turn:
#   add        a task added through the task editor
#   series     a weekly series of three tasks (the editor's repeat)
#   drag       a bar dragged on the chart
#   insert     a day inserted for all resources (Insert time)
#   backup     Backup all data (Utilities)
#   restore    Smart restore of the backup the schedule was prepared with
#   importall  "Import all" of the sample QuickBooks company's jobs
# The kill falls between the action's first click and 1.3 times the time the
# action took when it ran whole (measured once per action, before its first
# kill), so some kills land after the hook said the action was over.
#
# After each kill every table of the program folder and the schedule folder
# is read by our engine and by python3-dbfread (scripts/program-kill-check.py):
# no torn record, no duplicate key (CHARTSID, ICREWID, CID, JID), no
# assignment row of an item the shared table lacks. Then the program is
# started again on the same folders and closed (the hook's quit): the restart
# must exit 0 without a message box, and the tables are checked again, now
# also for loss: every item, customer and job of the prepared schedule, and
# whatever the hook reported done before the kill (the added tasks' days, the
# imported jobs, a backup archive that reads back whole) must be there.
# The runs alternate between the offscreen platform and an X server
# (xvfb-run), unless -m names one.
#
#   scripts/program-kill-loop.sh [-m both|offscreen|xvfb] [-a "add series ..."] [-s seed] [kills, default 300]
#
# It needs the build's targets tarnwick, sampleschedule, tw_outside_hook and
# tw_db_tool. Its work, and the folders of any kill that found a fault (as
# fault-<n>: as the restart left them, and as the kill left them in
# fault-<n>/as-killed), are kept in build-compare/kill/ of the checkout.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TARNWICK_BUILD_DIR:-$ROOT/build}
mode=both
actions="add series drag insert backup restore importall"
seed=$$
while getopts "m:a:s:" option; do
  case $option in
    m) mode=$OPTARG ;;
    a) actions=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
kills=${1:-300}
[[ $kills =~ ^[0-9]+$ ]] || { echo "kills is a number: $kills" >&2; exit 2; }
case $mode in both | offscreen | xvfb) ;; *) echo "-m both, offscreen or xvfb" >&2; exit 2 ;; esac

PROGRAM=$BUILD/src/app/tarnwick
SAMPLE=$BUILD/examples/sampleschedule/sampleschedule
HOOK=$BUILD/bench/app/tw_outside_hook.so
DBTOOL=$BUILD/tests/platform/db/tw_db_tool
CHECK=$ROOT/scripts/program-kill-check.py
for need in "$PROGRAM" "$SAMPLE" "$HOOK" "$DBTOOL"; do
  [ -x "$need" ] || [ -f "$need" ] || { echo "program-kill-loop: $need is missing: build it" >&2; exit 1; }
done

# One X server for the whole loop: the runs under it take turns with the
# offscreen ones.
if [ "$mode" != offscreen ] && [ -z "${TARNWICK_KILL_IN_XVFB:-}" ]; then
  command -v xvfb-run > /dev/null || { echo "program-kill-loop: xvfb-run is missing (scripts/common.sh installs xvfb)" >&2; exit 1; }
  TARNWICK_KILL_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1400x1000x24" "$0" -m "$mode" -a "$actions" -s "$seed" "$kills"
fi

WORK=$ROOT/build-compare/kill
RUN=$WORK/run
mkdir -p "$WORK"
RANDOM=$seed
export TZ=UTC LC_ALL=C.UTF-8 TARNWICK_OUTSIDE_TIMEOUT=${TARNWICK_OUTSIDE_TIMEOUT:-180}
unset QT_QPA_PLATFORM

# The program of the run folder on platform $1 with the steps $2, in the
# background; its pid in $pid, the hook's lines in $WORK/steps.
start() {
  local platform=$1 steps=$2
  : > "$WORK/steps"
  XDG_CONFIG_HOME=$RUN/config XDG_DATA_HOME=$RUN/data QT_QPA_PLATFORM=$platform LD_PRELOAD=$HOOK \
    TARNWICK_OUTSIDE_STEPS=$steps "$PROGRAM" 2> "$WORK/steps" > /dev/null &
  pid=$!
}

# The program run whole on platform $1 with the steps $2; fails unless it
# exits 0 within five minutes without a step failing.
run_whole() {
  local rc=0
  start "$1" "$2"
  local waited=0
  while kill -0 "$pid" 2> /dev/null && [ $waited -lt 3000 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    wait "$pid" 2> /dev/null || true
    echo "hung" > "$WORK/rc"
    return 1
  fi
  wait "$pid" || rc=$?
  echo "$rc" > "$WORK/rc"
  [ "$rc" = 0 ] && ! grep -q 'closing$' "$WORK/steps"
}

# The folders that hold the tables: the program folder and the schedule
# folder the settings name (found as the folders with tables, outside the
# company file's and the backups').
table_folders() {
  find "$RUN/config" "$RUN/data" -iname '*.dbf' -printf '%h\n' 2> /dev/null | sort -u | grep -v -e '/qb$' -e '/Backups' -e '/Restore' || true
}

# This week's Monday: the sample schedule's tasks run from it.
monday=$(date -u -d "$(date -u +%F) - $(( $(date -u +%u) - 1 )) days" +%F)

prepare() {
  rm -rf "$RUN"
  mkdir -p "$RUN/config/tarnwick" "$RUN/data" "$RUN/qb"
  XDG_CONFIG_HOME=$RUN/config XDG_DATA_HOME=$RUN/data QT_QPA_PLATFORM=offscreen "$SAMPLE" > /dev/null
  cp "$ROOT/examples/qbcompany/Fernhollow Sample Company.qbw" "$RUN/qb/"
  printf '%s\n' '[HKEY_LOCAL_MACHINE\Software\Fernhollow\TarnwickX\7.0]' 'QB link=local-xml' \
    "QB open company=$RUN/qb/Fernhollow Sample Company.qbw" >> "$RUN/config/tarnwick/registry.ini"
  # Opened once and drawn, with the backup a Smart restore takes back.
  run_whole offscreen "page:Visualize|page:Utilities|backup|quit" || {
    echo "program-kill-loop: the prepared schedule did not open and back up:" >&2
    cat "$WORK/steps" >&2
    exit 1
  }
  mapfile -t folders < <(table_folders)
  [ ${#folders[@]} -ge 2 ] || { echo "program-kill-loop: no program and schedule folder under $RUN" >&2; exit 1; }
  /usr/bin/python3 "$CHECK" keys "$DBTOOL" "$WORK/base.json" "${folders[@]}" || {
    echo "program-kill-loop: the prepared schedule does not read whole" >&2
    exit 1
  }
  tar -C "$WORK" -cf "$WORK/base.tar" run
}

# The steps of action $1 in round $2 into $steps, the one step of the
# action into $step, and the days of the tasks it adds into $days (run in
# this shell, not in a command substitution, so that they stay set).
steps_of() {
  local week
  week=$(date -u -d "2029-01-01 + $(($2 % 200 * 7)) days" +%F)  # a Monday past the schedule's end
  days=""
  case $1 in
    add) days=$week; steps="page:Add / Edit / Query|add:$week|quit" ;;
    series)
      days="$week,$(date -u -d "$week + 7 days" +%F),$(date -u -d "$week + 14 days" +%F)"
      steps="page:Add / Edit / Query|series:$week:3|quit" ;;
    drag) steps="page:Visualize|drag|quit" ;;
    insert) steps="page:Visualize|insert:$(date -u -d "$monday + 2 days" +%F)|quit" ;;
    backup) steps="page:Utilities|backup|quit" ;;
    restore) steps="page:Utilities|restore|quit" ;;
    importall) steps="page:Add / Edit / Query|importall|quit" ;;
    *) echo "no such action: $1" >&2; return 1 ;;
  esac
  step=$(cut -d'|' -f2 <<< "$steps")
}

fresh() {
  rm -rf "$RUN"
  tar -C "$WORK" -xf "$WORK/base.tar"
}

# Milliseconds from the hook's "begins" to its "took" line of the step.
took_ms() {
  grep -F "outside: $1: took " "$WORK/steps" | tail -1 | sed -E 's/.*: took ([0-9.]+) ms.*/\1/'
}

prepare
declare -A duration per_action
for action in $actions; do
  per_action[$action]=0
  # The action run whole once: how long it takes on this machine.
  fresh
  steps_of "$action" 0
  run_whole offscreen "$steps" || {
    echo "program-kill-loop: $action does not run whole:" >&2
    cat "$WORK/steps" >&2
    exit 1
  }
  duration[$action]=$(took_ms "$step")
  printf 'program-kill-loop: %-10s runs whole in %8.0f ms: %s\n' "$action" "${duration[$action]}" \
    "$(grep -F "outside: $step: shows" "$WORK/steps" | sed 's/.*: shows //' || true)"
done

read -r -a list <<< "$actions"
killed=0 lost=0 torn=0 duplicates=0 orphans=0 clean=0 landed_after=0
for round in $(seq 1 "$kills"); do
  action=${list[$(((round - 1) % ${#list[@]}))]}
  platform=offscreen
  if [ "$mode" = xvfb ] || { [ "$mode" = both ] && [ $((round % 2)) = 0 ]; }; then platform=xcb; fi
  steps_of "$action" "$round"
  fresh
  before=$(find "$RUN" -iname '*.zip' | sort)
  start "$platform" "$steps"
  # Until the action's first click, then a random moment of it.
  waited=0
  until grep -qF "outside: $step: begins" "$WORK/steps" || ! kill -0 "$pid" 2> /dev/null || [ $waited -ge 15000 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  if ! grep -qF "outside: $step: begins" "$WORK/steps"; then
    echo "round $round ($action, $platform): the action never began:" >&2
    cat "$WORK/steps" >&2
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    exit 1
  fi
  delay=$(awk -v d="${duration[$action]}" -v r="$RANDOM" 'BEGIN { printf "%.3f", d * 1.3 * r / 32768 / 1000 }')
  sleep "$delay"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  killed=$((killed + 1))
  per_action[$action]=$((per_action[$action] + 1))
  cp "$WORK/steps" "$WORK/killed-steps"
  rm -rf "$WORK/killed-run"
  cp -a "$RUN" "$WORK/killed-run"

  # What the hook reported done before the kill.
  expect=-
  if grep -qF "outside: $step: took " "$WORK/steps"; then
    landed_after=$((landed_after + 1))
    case $action in
      add | series) expect=$(sed 's/\([0-9][0-9-]*\)/start:\1/g' <<< "$days") ;;
      importall)
        n=$(grep -F "outside: $step: shows" "$WORK/steps" | sed -E 's/.*"([0-9]+) Jobs imported".*/\1/')
        expect=jobs:${n:-0} ;;
      backup)
        made=$(comm -13 <(echo "$before") <(find "$RUN" -iname '*.zip' | sort) | head -1)
        expect=backup:${made:-missing} ;;
    esac
  fi
  mapfile -t folders < <(table_folders)
  faults=$(/usr/bin/python3 "$CHECK" check "$DBTOOL" "$WORK/base.json" - "${folders[@]}" | grep -v '^lost ' || true)
  restarted=0
  if run_whole "$platform" "quit" && grep -q '^outside: started' "$WORK/steps" && ! grep -q '^outside: box:' "$WORK/steps"; then
    restarted=1
    clean=$((clean + 1))
  else
    said=$(grep '^outside: box:\|closing$' "$WORK/steps" | head -3 | tr '\n' ' ' || true)
    faults+=$'\n'"restart not clean (exit $(cat "$WORK/rc")): $said"
  fi
  mapfile -t folders < <(table_folders)
  faults+=$'\n'$(/usr/bin/python3 "$CHECK" check "$DBTOOL" "$WORK/base.json" "$expect" "${folders[@]}")
  # Each kind counted once per kill, from the check after the kill and the one after the restart.
  kinds=""
  for kind in torn lost duplicate orphan; do
    if grep -q "^$kind " <<< "$faults"; then
      kinds+=" $kind"
      case $kind in
        torn) torn=$((torn + 1)) ;;
        lost) lost=$((lost + 1)) ;;
        duplicate) duplicates=$((duplicates + 1)) ;;
        orphan) orphans=$((orphans + 1)) ;;
      esac
    fi
  done
  if [ -n "$kinds" ] || [ $restarted = 0 ]; then
    rm -rf "$WORK/fault-$round"
    cp -a "$RUN" "$WORK/fault-$round"
    cp "$WORK/killed-steps" "$WORK/fault-$round/killed-steps"
    cp -a "$WORK/killed-run" "$WORK/fault-$round/as-killed"
    cp "$WORK/steps" "$WORK/fault-$round/restart-steps"
    echo "round $round ($action, $platform, killed ${delay} s after the first click):${kinds:- restart}" >&2
    { grep -v '^counts ' <<< "$faults" | grep . | sort -u | head -20 | sed 's/^/  /' >&2; } || true
  fi
  if [ $((round % 10)) = 0 ]; then
    echo "program-kill-loop: $round kills, $lost lost, $torn torn, $duplicates duplicates, $orphans orphans, $clean clean restarts"
  fi
done

echo "kills $killed (seed $seed, $landed_after after the action was reported done)"
for action in $actions; do
  printf '  %-10s %d\n' "$action" "${per_action[$action]}"
done
echo "lost $lost"
echo "torn $torn"
echo "duplicates $duplicates"
echo "orphans $orphans"
echo "clean restarts $clean of $killed"
[ $((lost + torn + duplicates + orphans)) = 0 ] && [ "$clean" = "$killed" ]
