#!/usr/bin/env bash
# The real program's start (src/app/tarnwick) beside GNOME Planner's load of
# the same schedule, both on the script's own Xvfb, measured from outside:
#   first   Tarnwick started on the schedule as ganttprint_tool made it,
#           never opened (the first open, which sorts the working copy
#           and, on N generated tasks, writes every row; not on uN);
#   reopen  Tarnwick started on the same schedule as its last run left it;
#           both then take the steps that draw every task (outside_drawn in
#           outside-common.sh: "Show all" ticked on Add / Edit / Query, then
#           the Visualize page, painted) and close;
#   planner `planner <file>` on the same schedule in Planner's own file
#           format (planner-outside.py make: N tasks on 20 resources named
#           as ganttprint_tool names them, two four-hour tasks a day each
#           from 1 March 2027, each allocated to its resource), watched from
#           outside until its load is done (planner-outside.py load): its
#           main window mapped and the process idle, its CPU time not grown
#           for a second (-i); then killed.
# The schedules and the hook: see outside-common.sh.
#
# For Tarnwick, each run is started by tw_outside_watch (outside-common.sh,
# outsidewatch.cpp), which sees its main window drawn by X DAMAGE from the
# moment the window is made, and which makes the steps' clicks (the tabs,
# "Show all") through the X server by XTest. "drawn out" is the time seen
# from outside: from the program started to the last rectangle its start
# drew into the window (the start's own repaint, a caret's blink never
# counted), then for each step, from the press the server was given to the
# last rectangle it drew, added up: the pauses the hook leaves between its
# steps, the pointer's move before each press and the quiet second the
# watcher waits after each are not in it. "window out" is the first of
# these, the start to its window drawn. "drawn" and "window" are the same
# seen from inside: the time from the process's start to the start-up over
# and each step's busy time (the press reaching the program to its last
# paint done) added up (outside_busy_ms; the hook forces no repaint of its
# own, which the watcher would see drawn), and to the start-up over (the
# hook's "started ... at"); the CPU time is the user and system time the
# hook read when the Visualize page was done. The ratios to Planner take the
# outside figure.
# For Planner, "window" is
# when its main window was first seen mapped (looked for every quarter
# second; Planner maps it once the file is read), and "load" is the
# time from its start to the last growth of its CPU time (what it did to load
# the file, lay out its Gantt view and paint it; the idle second after it is
# not counted) and its CPU time then. Its window alone is no sign: Planner
# maps it once the file is read and scheduled, black; its first picture of
# the tasks comes half a second later with the chart's rows not yet in line
# with the list's, and the final picture when its CPU time stops growing (at
# 20,000 tasks: mapped at 19.0 s, first picture 19.7 s, final 22.6 s, the
# screen unchanged after it). Planner shows the first rows of its list and
# chart; Tarnwick's page holds every task a row. Before the runs,
# Planner is given a broken copy of the smallest schedule once, and the
# script stops unless the watch refuses it: a file Planner cannot read shows
# a box and an empty project, which would otherwise look like a fast load.
#
# The toolkit's floor: each round also starts tw_toolkit_floor (the first
# build's), a minimal Qt Widgets window of six tabs, on the same display, and
# takes its user and system time at its first painted window. The summary
# gives its medians and, for each start of Tarnwick, the system share of
# what the start used above them: what the program's own work costs, beside
# what any window of the toolkit costs on this machine. It gives their page
# faults too, and the start's above the floor's: the times the process took
# memory it had not touched before (a 4 KB page each, or a 2 MB one where
# large pages serve). Unlike the system time, which on a virtual machine
# swings by half from run to run with what the host has to back, their
# number holds, so a start that takes more fresh memory shows in it.
#
# How far a single start's system share can be trusted depends on how the
# kernel splits CPU time. A kernel built with tick accounting
# (CONFIG_TICK_CPU_ACCOUNTING in /proc/config.gz, which the summary names)
# charges each tick whole to the side it interrupts: at 250 ticks a second a
# start of 300 ms is split on some 75 samples, and its share is known to
# about five points a run. Compare medians of several rounds, never two
# single starts.
#
# Each size takes turns round by round: each build's first open and reopen,
# then Planner's load. A Planner load still busy after -t seconds (600) is
# stopped there and shown with ">". The first round's screen of Planner's
# load is kept as build-compare/outside/planner-N.png to look at.
#
# The table gives each run, then per size the medians (least-most) and the
# goals' ratios: first open of 5,000 at most half of Planner's load, of
# 20,000 at most a tenth, the reopen of 20,000 at most a twentieth, and the
# system time under a quarter of the start's CPU time.
#
#   bench/app/planner-outside.sh [-r rounds] [-n "5000 20000 50000"] [-t seconds] [-i seconds] build [build ...]
#
# A size uN is N tasks as users keep a schedule (outside-common.sh): the
# program and the floor only, for Planner's file holds the easier schedule.
# Runs on Xvfb only (Planner needs an X display). Planner's side needs
# planner, xwininfo, xprop and xwd (apt-get install planner x11-utils
# x11-apps: measuring tools, installed by hand, never by the tests); where
# they are missing it is skipped with a line that says so. Each build folder needs the target
# tarnwick, the first one sampleschedule and ganttprint_tool too; the hook
# and the watcher (tw_outside_hook, tw_outside_watch) are the first folder's
# that has the watcher unless OUTSIDE_HOOK and OUTSIDE_WATCH name them.
set -euo pipefail

rounds=3
sizes="5000 20000 50000"
source "$(dirname "$0")/outside-common.sh"
while getopts "r:n:t:i:" option; do
  case $option in
    r) rounds=$OPTARG ;;
    n) sizes=$OPTARG ;;
    t) outside_planner_cap=$OPTARG ;;
    i) outside_planner_idle=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r rounds] [-n sizes] [-t seconds] [-i seconds] build-folder..." >&2; exit 2; }
for n in $sizes; do
  [[ $n =~ ^u?[0-9]+$ ]] || { echo "sizes are numbers of tasks, or u and a number: $n" >&2; exit 2; }
done
planner_here=1
outside_planner_present || planner_here=0
# Planner loads its own file of the generator's schedule.
beside_planner() { [ "$planner_here" = 1 ] && [[ $1 =~ ^[0-9]+$ ]]; }

outside_watched=1
outside_begin "$sizes" "$@"
results=$outside_results
outside_use_display xvfb
outside_floor_check

# The watch must refuse a file Planner cannot read: a broken copy of the
# smallest schedule, cut in the middle of its tasks.
smallest=$(tr ' ' '\n' <<< "$sizes" | grep -E '^[0-9]+$' | sort -n | head -1) || true
if [ -n "$smallest" ] && beside_planner "$smallest"; then
  head -c 4000 "$(outside_planner_file "$smallest")" > "$outside_work/planner-broken.planner"
  if outside_planner_load "$outside_work/planner-broken.planner" > /dev/null 2> "$outside_work/planner-broken.log"; then
    echo "the watch took a broken file for a load: $(cat "$outside_work/planner-broken.log")" >&2
    exit 1
  fi
  echo "a broken file is refused: $(cat "$outside_work/planner-broken.log")"
  echo
fi

# One Tarnwick start of build $1 on schedule $2 (first: as made, never
# opened): "<window ms> <drawn ms> <user ms> <system ms> <faults> <window out ms> <drawn out ms>".
tarnwick_start() {
  outside_fresh "$1" "$2" "$3"
  outside_run "$1" "$outside_work/schedule-$2" "$outside_drawn|quit" > /dev/null || return 1
  local watched
  watched=$(grep '^watched: ' "$outside_work/steps") || true
  # The start and the Visualize page must have been seen drawn.
  if ! grep -qE '^watched: started: repaint [0-9.]+ ms' <<< "$watched" ||
    ! grep -qE '^watched: page:Visualize: repaint [0-9.]+ ms' <<< "$watched"; then
    echo "no repaint was seen from outside on schedule-$2:" >&2
    grep -E '^(outside|watch|watched):' "$outside_work/steps" >&2
    return 1
  fi
  echo "$(outside_step_value started at) $(outside_busy_ms)" \
    "$(outside_step_value page:Visualize user) $(outside_step_value page:Visualize system)" \
    "$(outside_step_value page:Visualize faults)" \
    "$(sed -nE 's/^watched: started: repaint ([0-9.]+) ms.*/\1/p' <<< "$watched")" \
    "$(sed -nE 's/^watched: .*: repaint ([0-9.]+) ms.*/\1/p' <<< "$watched" | awk '{ t += $1 } END { printf "%.1f", t }')"
}

printf '%-24s %7s %5s %-7s %10s %10s %10s %10s %9s %9s %8s\n' program tasks round case "window ms" "drawn ms" \
  "window out" "drawn out" "user ms" "sys ms" "sys %"
row() {
  # program tasks round case window drawn user system capped window-out drawn-out
  awk -v p="$1" -v n="$2" -v r="$3" -v c="$4" -v w="$5" -v d="$6" -v u="$7" -v s="$8" -v x="${9:-}" \
    -v wo="${10:-}" -v dout="${11:-}" 'BEGIN {
    printf "%-24s %7s %5s %-7s %10s %10s %10s %10s %9.0f %9.0f %8.1f\n", p, n, r, c, w, (x == "" ? "" : ">") d,
      wo, dout, u, s, (u + s > 0 ? 100 * s / (u + s) : 0) }'
}
for n in $sizes; do
  file=
  ! beside_planner "$n" || file=$(outside_planner_file "$n")
  for round in $(seq "$rounds"); do
    for build in "${outside_builds[@]}"; do
      label=$(outside_label "$build")
      for what in first reopen; do
        start=$(tarnwick_start "$build" "$n" "$([ "$what" = first ] && echo first)") || exit 1
        read -r window drawn user system faults window_out drawn_out <<< "$start"
        row "$label" "$n" "$round" "$what" "$window" "$drawn" "$user" "$system" "" "$window_out" "$drawn_out"
        echo "$label $n $what $drawn $user $system $window $faults $window_out $drawn_out" >> "$results"
      done
    done
    floor=$(outside_floor_start) || { echo "the toolkit's floor did not start" >&2; exit 1; }
    read -r user system faults _ <<< "$floor"
    row "toolkit floor" "$n" "$round" window "" "" "$user" "$system"
    echo "floor $n window 0 $user $system 0 $faults" >> "$results"
    [ -n "$file" ] || continue
    shot=
    [ "$round" != 1 ] || shot=$outside_work/planner-$n.png
    planner=$(outside_planner_load "$file" "$shot") || { echo "Planner did not load $file" >&2; exit 1; }
    read -r load user system mapped _ capped <<< "$planner"
    row planner "$n" "$round" load "$mapped" "$load" "$user" "$system" "$capped"
    echo "planner $n load $load $user $system $mapped ${capped:-}" >> "$results"
  done
done

echo
echo "Median (least-most) of $rounds runs; drawn: Tarnwick to every task drawn (from inside), Planner to its load done;"
echo "drawn out: Tarnwick to every task drawn, seen from outside (X DAMAGE);"
echo "CPU: user + system ms; sys: system share of the CPU time; ratio: Tarnwick's drawn out / Planner's load"
echo "(goals: first 5,000 <= 0.5, first 20,000 <= 0.1, reopen 20,000 <= 0.05, sys < 25 %);"
echo "above floor: the system share of a start's median CPU above the toolkit floor's medians;"
if [ -r /proc/config.gz ] && zgrep -q '^CONFIG_TICK_CPU_ACCOUNTING=y' /proc/config.gz; then
  hz=$(zgrep -o '^CONFIG_HZ=[0-9]*' /proc/config.gz | cut -d= -f2) || hz=
  echo "this kernel splits CPU time by the tick (${hz:-?} a second): each system share is a sample of a start's ticks;"
fi
echo "faults: the median page faults to the drawn page (the floor's to its first paint), with those"
echo "above the floor's median (fresh memory taken: a 4 KB page each, or a 2 MB one where large pages serve):"
# The median of column $1 of the result rows on the input.
median_of() { awk -v c="$1" '{ print $c }' | outside_spread | awk '{ print $1 }'; }
printf '%-24s %7s %-7s %22s %22s %22s %20s %16s %16s %8s %12s %16s\n' program tasks case "drawn ms" "drawn out ms" \
  "CPU ms" "sys %" "window ms" "window out ms" ratio "above floor" faults
for n in $sizes; do
  planner_drawn=$(awk -v n="$n" '$1 == "planner" && $2 == n { print $4 }' "$results" | outside_spread)
  floor_rows=$(awk -v n="$n" '$1 == "floor" && $2 == n' "$results")
  floor_user=$(median_of 5 <<< "$floor_rows")
  floor_system=$(median_of 6 <<< "$floor_rows")
  floor_faults=$(median_of 8 <<< "$floor_rows")
  floor_cpu=$(awk '{ print $5 + $6 }' <<< "$floor_rows" | outside_spread)
  floor_share=$(awk '{ print ($5 + $6 > 0 ? 100 * $6 / ($5 + $6) : 0) }' <<< "$floor_rows" | outside_spread)
  awk -v n="$n" -v u="$floor_cpu" -v s="$floor_share" -v fu="$floor_user" -v fs="$floor_system" \
    -v ff="$floor_faults" 'BEGIN {
    split(u, U, " "); split(s, S, " ")
    printf "%-24s %7s %-7s %22s %22s %22s %20s %16s %16s %8s %12s %16s\n", "toolkit floor", n, "window", "", "",
      sprintf("%.0f (%.0f-%.0f)", U[1], U[2], U[3]), sprintf("%.1f (%.1f-%.1f)", S[1], S[2], S[3]), "", "",
      "", sprintf("user %.0f, sys %.0f", fu, fs), sprintf("%.0f", ff) }'
  planner_capped=$(awk -v n="$n" '$1 == "planner" && $2 == n && $8 == "capped"' "$results")
  for label in $(for build in "${outside_builds[@]}"; do outside_label "$build"; done) planner; do
    for what in first reopen load; do
      rows=$(awk -v p="$label" -v n="$n" -v c="$what" '$1 == p && $2 == n && $3 == c' "$results")
      [ -n "$rows" ] || continue
      drawn=$(awk '{ print $4 }' <<< "$rows" | outside_spread)
      cpu=$(awk '{ print $5 + $6 }' <<< "$rows" | outside_spread)
      share=$(awk '{ print ($5 + $6 > 0 ? 100 * $6 / ($5 + $6) : 0) }' <<< "$rows" | outside_spread)
      window=$(awk '{ print $7 }' <<< "$rows" | outside_spread)
      drawn_out=$(awk '$10 != "" { print $10 }' <<< "$rows" | outside_spread)
      window_out=$(awk '$9 != "" && $9 != "capped" { print $9 }' <<< "$rows" | outside_spread)
      # Planner's median load stands for it; capped loads make it a floor.
      user=$(median_of 5 <<< "$rows")
      system=$(median_of 6 <<< "$rows")
      faults=
      [ "$label" = planner ] || faults=$(median_of 8 <<< "$rows")
      awk -v p="$label" -v n="$n" -v c="$what" -v d="$drawn" -v u="$cpu" -v s="$share" -v w="$window" \
        -v dout="$drawn_out" -v wout="$window_out" -v pl="$planner_drawn" -v capped="$([ -n "$planner_capped" ] && echo 1 || echo 0)" \
        -v mu="$user" -v ms="$system" -v fu="$floor_user" -v fs="$floor_system" -v mf="$faults" \
        -v ff="$floor_faults" 'BEGIN {
        split(d, D, " "); split(u, U, " "); split(s, S, " "); split(w, W, " "); split(pl, P, " ")
        split(dout, DO, " "); split(wout, WO, " ")
        cell = sprintf("%.0f (%.0f-%.0f)", D[1], D[2], D[3])
        if (c == "load" && capped) cell = ">" cell
        outcell = DO[1] == "-" ? "" : sprintf("%.0f (%.0f-%.0f)", DO[1], DO[2], DO[3])
        woutcell = WO[1] == "-" ? "" : sprintf("%.0f (%.0f-%.0f)", WO[1], WO[2], WO[3])
        ratio = (c == "load" || P[1] <= 0 || DO[1] == "-") ? "" : sprintf("%s%.3f", capped ? "<" : "", DO[1] / P[1])
        above = ""
        if (c != "load" && mu + ms - fu - fs > 0)
          above = sprintf("%.1f", 100 * (ms - fs) / (mu + ms - fu - fs))
        faults = mf == "" ? "" : sprintf("%.0f (+%.0f)", mf, mf - ff)
        printf "%-24s %7s %-7s %22s %22s %22s %20s %16s %16s %8s %12s %16s\n", p, n, c, cell, outcell,
          sprintf("%.0f (%.0f-%.0f)", U[1], U[2], U[3]), sprintf("%.1f (%.1f-%.1f)", S[1], S[2], S[3]),
          (c == "load" ? "map " : "") sprintf("%.0f (%.0f-%.0f)", W[1], W[2], W[3]), woutcell, ratio, above, faults }'
    done
  done
done
rm -rf "$outside_work"/schedule-*/ "$outside_work/planner-user" "$outside_work/floor-user"
