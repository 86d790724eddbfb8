#!/usr/bin/env bash
# One task added in the real program (src/app/tarnwick), on Xvfb (-o
# offscreen, -b both in turn), timed from outside as the user waits: the
# program started on a schedule of N tasks, the Add / Edit / Query page
# shown, then five adds in a row (-a). Each add is the hook's step
# "add:<day>" (see outsidehook.cpp): Insert on the tasks navigator opens the
# task editor, a four-hour task at 08:00 on that day is filled in, then Done
# is clicked. The first add lies on the first Monday a week or more after
# the schedule's last task, each next one a week later, so the overlap check
# passes.
#
# On Xvfb every run is started by tw_outside_watch (outsidewatch.cpp), which
# takes every step of the run through the X server (XTest): the tab of
# Add / Edit / Query, Insert, Done clicked (the pointer moved onto the
# control's middle, then pressed and released), and the editor's start
# date, start time and length typed (a click into the field, Ctrl+A, the
# text, Tab). Done is pressed out of the way of the program's update poll,
# whose write every 15 s is not the add's. It times the add from Done's
# press it gave the server: the last change to a file of the
# schedule's folders that inotify sees (the working copy and the shared
# folder), and the last rectangle drawn into the main window that X DAMAGE
# reports (the editor closed, the page in front repainted with the new task;
# a caret's blink is never counted: see outsidewatch.cpp for when a watch is
# over). "wait" is the later of the two. Offscreen (-o) there is no X
# server: the hook clicks inside the process and times to its last write
# and a repaint of the window and the Visualize page forced from inside.
#
# The cases (-c, all three by default), each a fresh copy of the schedule:
#   left       as this build's program left it (outside-common.sh: it opened
#              it, drew it whole and closed it once): a schedule used before;
#   elsewhere  the same, after another workstation renamed -e items of it
#              (5) and deleted one (ganttprint_tool elsewhere), which the
#              start pulls;
#   first      as ganttprint_tool made it, never opened by a program: the
#              first start on it, which writes every row (none on uN),
#              then the adds.
# The schedules, their archives and the hook: see outside-common.sh.
#
# With -k every start finds the schedule's files out of the page cache (cold),
# as after a reboot or a day of other work: each is written out and then
# dropped from the cache (posix_fadvise DONTNEED, file by file: the cache of
# the whole machine is left alone) once the case has made its copy. What the
# start never reads, the first add then reads from the disk.
#
# For each run, the adds' waits, the peak resident set after the first and
# the last add, and the whole process's peak (/usr/bin/time). Then one line
# per build, size and case over every add of every run, the first add after
# the start and the later ones apart: median, least and most of the wait, of
# the last write and of the repaint seen from outside, the time the add
# spent in flushes to disk (fdatasync, fsync; no file change that inotify
# sees: the hook's count), the wait less that time (the program's own share,
# which the disk's mood on a shared machine leaves alone), the number of
# flushes, and the highest peak. A second table gives the breakdown from
# inside, on the same clock, from the press the server was given: when the
# press reached the program, when its handling was over (the add itself),
# the editor hidden, the program's last paint of the main window that
# began before the last rectangle seen outside, the program's last write,
# then the editor's opening (what the user waits for before typing: from
# Insert's press the X server was given to the editor shown, as the
# program's events show it, and to the last rectangle of it seen drawn by X
# DAMAGE; offscreen, from the click inside to the editor shown and painted)
# and the Visualize page's chart drawn after the watch (what a user who goes
# there next waits for; not in the wait).
#
#   bench/app/add-outside.sh [-o|-b] [-k] [-r rounds] [-n "500 5000 20000"] [-a adds] [-c "left elsewhere first"] [-e edits] [-v] build [build ...]
#
# A size uN is N tasks as users keep a schedule (outside-common.sh).
# -v prints each add's line from the hook: the files written and when. Each
# build folder needs the target tarnwick, the first one sampleschedule and
# ganttprint_tool too; the hook and the watcher (tw_outside_hook,
# tw_outside_watch) are the first folder's that has the watcher unless
# OUTSIDE_HOOK and OUTSIDE_WATCH name them. The builds (and with -b the
# displays, and the cases) take turns round by round. A run whose click
# missed Done, or where no file change or no repaint was seen from outside,
# stops the script with the hook's lines at once: the task editor the
# failed add left open is closed without saving at quit.
set -euo pipefail

rounds=3
sizes="500 5000 20000"
adds=5
verbose=0
cases="left elsewhere first"
edits=5
cold=0
source "$(dirname "$0")/outside-common.sh"
outside_watched=1
while getopts "obkr:n:a:c:e:v" option; do
  case $option in
    o | b) outside_display_option "$option" ;;
    k) cold=1 ;;
    r) rounds=$OPTARG ;;
    n) sizes=$OPTARG ;;
    a) adds=$OPTARG ;;
    c) cases=$OPTARG ;;
    e) edits=$OPTARG ;;
    v) verbose=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-o|-b] [-k] [-r rounds] [-n sizes] [-a adds] [-c cases] [-e edits] [-v] build-folder..." >&2; exit 2; }
[[ $edits =~ ^[0-9]+$ ]] || { echo "edits is a number of items: $edits" >&2; exit 2; }
[[ $adds =~ ^[1-9][0-9]*$ ]] || { echo "adds is a number: $adds" >&2; exit 2; }
for n in $sizes; do
  [[ $n =~ ^u?[0-9]+$ ]] || { echo "sizes are numbers of tasks, or u and a number: $n" >&2; exit 2; }
done
for case in $cases; do
  case $case in left | elsewhere | first) ;; *) echo "unknown case $case" >&2; exit 2 ;; esac
done

outside_begin "$sizes" "$@"
results=$outside_results

# The adds' steps on a schedule of $1 tasks: its 20 resources' tasks run
# from 1 March 2027, two a day each; a users' schedule (uN) runs for years,
# and its adds go in 2090, beyond any of them.
add_steps() {
  local last first steps="page:Add / Edit / Query" i
  if [[ $1 == u* ]]; then
    first=$(date -u -d "2090-01-02" +%s)
  else
    last=$(date -u -d "2027-03-01 + $((($1 / 20 + 1) / 2)) days" +%s)
    first=$((last + 7 * 86400))
  fi
  # Forward to a Monday.
  while [ "$(date -u -d "@$first" +%u)" != 1 ]; do first=$((first + 86400)); done
  for i in $(seq 0 $((adds - 1))); do
    steps+="|add:$(date -u -d "@$((first + i * 7 * 86400))" +%F)"
  done
  echo "$steps|quit"
}

# Every file under $1 written out and dropped from the page cache.
evict_from_cache() {
  /usr/bin/python3 - "$1" << 'EOF'
import os, sys
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        fd = os.open(os.path.join(folder, name), os.O_RDONLY)
        try:
            os.fdatasync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
EOF
}

# The run's label: the build, the display and the case, one word.
run_label() { echo "$(outside_label "$1"),$2,$3"; }

# The figures of the hook's add lines on standard input, one line each:
#   wait write repaint opened flushms flushes drawn reached handled hidden paint inwrite chart
# ("-" where the line has none: offscreen, the outside figures and the
# breakdown from the press are not there).
add_figures() {
  awk '
    function value(re, at,   m, w) {
      if (!match($0, re)) return "-"
      m = substr($0, RSTART, RLENGTH); gsub(/[(),]/, " ", m)
      split(m, w, " "); return w[at]
    }
    {
      watched = index($0, "(outside: ") > 0
      write = watched ? value("outside: last write -?[0-9.]+", 4) : value("\\(last write -?[0-9.]+", 3)
      repaint = watched ? value(", repaint -?[0-9.]+", 2) : value("painted -?[0-9.]+", 2)
      print value("waited -?[0-9.]+", 2), write, repaint, value("editor opened in -?[0-9.]+", 4),
        value("flushes to disk -?[0-9.]+", 4), value("[0-9]+ flushes to disk", 1), value("[^t] drawn in -?[0-9.]+", 3),
        value("reached -?[0-9.]+", 2), value("handled -?[0-9.]+", 2), value("editor hidden -?[0-9.]+", 3),
        value("paint began -?[0-9.]+", 3), value(", last write -?[0-9.]+ ms\\)", 3),
        value("chart drawn after in -?[0-9.]+", 5)
    }'
}

printf '%-40s %7s %5s  %-44s %9s %9s %9s\n' build tasks round "wait ms, add by add" "1st MB" "last MB" "peak MB"
for n in $sizes; do
  steps=$(add_steps "$n")
  for round in $(seq "$rounds"); do
    for build in "${outside_builds[@]}"; do
      for display in $outside_displays; do
        for case in $cases; do
          outside_use_display "$display"
          outside_fresh "$build" "$n" "$([ "$case" = first ] && echo first)"
          if [ "$case" = elsewhere ]; then
            "${outside_builds[0]}/bench/reports/ganttprint_tool" elsewhere "$outside_work/schedule-$n" "$edits" 1 2> /dev/null
          fi
          [ "$cold" = 0 ] || evict_from_cache "$outside_work/schedule-$n"
          read -r wall peak < <(outside_run "$build" "$outside_work/schedule-$n" "$steps") || exit 1
          label=$(run_label "$build" "$display" "$case")
          lines=$(grep -E '^outside: add:[0-9-]+: waited ' "$outside_work/steps") || true
          if [ -z "$lines" ] || [ "$(wc -l <<< "$lines")" != "$adds" ]; then
            echo "not every add was timed:" >&2
            cat "$outside_work/steps" >&2
            exit 1
          fi
          [ "$verbose" = 1 ] && sed 's/^/  /' <<< "$lines"
          add_figures <<< "$lines" | awk -v b="$label" -v n="$n" '{ print b, n, $0, (NR == 1 ? "first" : "later") }' >> "$results"
          waits=$(add_figures <<< "$lines" | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 }')
          peaks=$(grep -E '^outside: add:[0-9-]+: took ' "$outside_work/steps" | sed -E 's/.* peak ([0-9]+) kB.*/\1/')
          first=$(head -1 <<< "$peaks")
          lastpeak=$(tail -1 <<< "$peaks")
          echo "$label $n peak $peak" >> "$results"
          awk -v b="$label" -v n="$n" -v r="$round" -v w="$waits" -v f="$first" -v l="$lastpeak" -v p="$peak" \
            'BEGIN { printf "%-40s %7s %5s  %-44s %9.1f %9.1f %9.1f\n", b, n, r, w, f / 1024, l / 1024, p / 1024 }'
        done
      done
    done
  done
done

# The cells "median (least-most)" of the columns $2... of the rows in $1
# ("-" where no row has a figure).
cells() {
  local rows=$1 column
  shift
  for column in "$@"; do
    awk -v c="$column" '$c != "-" { print $c }' <<< "$rows" | outside_spread |
      awk '{ if ($1 == "-") printf " %22s", "-"; else printf " %22s", sprintf("%.1f (%.0f-%.0f)", $1, $2, $3) }'
  done
}

# The result rows of a label, a size and first or later, with the wait
# less the flushes as column 17:
#   1 label 2 n 3 wait 4 write 5 repaint 6 opened 7 flushms 8 flushes 9 drawn 10 reached 11 handled
#   12 hidden 13 paint 14 inwrite 15 chart 16 which
rows_of() {
  awk -v b="$1" -v n="$2" -v w="$3" '$1 == b && $2 == n && $3 != "peak" && $16 == w {
    print $0, ($7 == "-" ? "-" : $3 - $7) }' "$results"
}

echo
echo "Every add of $rounds runs of $adds, the first add after the start and the later ones apart:"
echo "median (least-most), ms from the press the X server was given (offscreen: the click inside); the highest peak:"
printf '%-46s %7s %22s %22s %22s %22s %22s %22s %8s\n' "build,display,case" tasks "wait" "last write" "repaint" \
  "in flushes" "wait less flushes" "flushes" "peak MB"
# Calls $1 for every size, build, display, case and add (first, later) that
# has rows, with label, size, which and the rows.
each_add() {
  local n build display case label which rows
  for n in $sizes; do
    for build in "${outside_builds[@]}"; do
      for display in $outside_displays; do
        for case in $cases; do
          label=$(run_label "$build" "$display" "$case")
          for which in first later; do
            rows=$(rows_of "$label" "$n" "$which")
            if [ -n "$rows" ]; then "$1" "$label" "$n" "$which" "$rows"; fi
          done
        done
      done
    done
  done
}

waits_line() {
  local peak
  peak=$(awk -v b="$1" -v n="$2" '$1 == b && $2 == n && $3 == "peak" { print $4 }' "$results" | sort -g | tail -1)
  printf '%-46s %7s%s %8.0f\n' "$1 $3" "$2" "$(cells "$4" 3 4 5 7 17 8)" "$((peak / 1024))"
}
each_add waits_line

echo
echo "Where the time goes, from inside (the hook), on the same clock: median (least-most), ms from the press;"
echo "the editor's opening from Insert's press (drawn: seen from outside); the chart drawn after the watch, not in the wait:"
printf '%-46s %7s %22s %22s %22s %22s %22s %22s %22s %22s\n' "build,display,case" tasks "press reached" "handled" \
  "editor hidden" "last paint began" "last write" "editor opened" "editor drawn" "chart after"
breakdown_line() { printf '%-46s %7s%s\n' "$1 $3" "$2" "$(cells "$4" 10 11 12 13 14 6 9 15)"; }
each_add breakdown_line
rm -rf "$outside_work"/schedule-*/
