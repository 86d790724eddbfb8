#!/usr/bin/env bash
# One task added in the real program (src/app/tarnwick), on Xvfb (-o
# offscreen, -b both in turn), timed from outside as the user waits: the program started on a schedule of N tasks as
# it left it, the Add / Edit / Query page shown, then five adds in a row. Each
# add is the hook's step "add:<day>" (see outsidehook.cpp): Insert on the
# tasks navigator opens the task editor, a four-hour task at 08:00 on that
# day, Done; timed from the click on Done to the later of the last write to a
# file and the window repainted with the Visualize page drawn. The first add
# lies on the first Monday a week or more after the schedule's last task, each
# next one a week later, so the overlap check passes.
# The schedules, their archives and the steps: see outside-common.sh.
# With -e N, every run is made twice in turn: on the schedule as the program
# left it, and on the same schedule after another workstation renamed N items
# of it and deleted one (ganttprint_tool elsewhere), which the start pulls
# (the tables name that case "elsewhere").
#
# For each run, the adds' times ("wait": Done to the last write and the
# painted chart), the peak resident set after the first and the last add,
# and the whole process's peak (/usr/bin/time). Then one line per build and
# size over every add of every run: median, least and most of the wait, of
# the last write and of the painted chart, the editor's opening (Insert to
# the editor shown, and to the editor drawn whole: what the user waits for
# before typing), the time the add spent in flushes to disk (fdatasync,
# fsync: the disk's share of the wait), the wait less that time (the
# program's own share, which the disk's mood on a shared machine leaves
# alone), the number of flushes, and the highest peak.
#
#   bench/app/add-outside.sh [-o|-b] [-r rounds] [-n "500 5000 20000"] [-a adds] [-e edits] [-v] build [build ...]
#
# -v prints each add's line from the hook: the files written and when. Each
# build folder needs the target tarnwick, the first one sampleschedule and
# ganttprint_tool too; the hook (tw_outside_hook) is the first folder's
# unless OUTSIDE_HOOK names one. The builds (and with -b the displays) take
# turns round by round.
set -euo pipefail

rounds=3
sizes="500 5000 20000"
adds=5
verbose=0
cases=left
edits=0
source "$(dirname "$0")/outside-common.sh"
while getopts "obr:n:a:e:v" option; do
  case $option in
    o | b) outside_display_option "$option" ;;
    r) rounds=$OPTARG ;;
    n) sizes=$OPTARG ;;
    a) adds=$OPTARG ;;
    e) edits=$OPTARG cases="left elsewhere" ;;
    v) verbose=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-o|-b] [-r rounds] [-n sizes] [-a adds] [-e edits] [-v] build-folder..." >&2; exit 2; }
[[ $edits =~ ^[0-9]+$ ]] || { echo "edits is a number of items: $edits" >&2; exit 2; }
for n in $sizes; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "sizes are numbers of tasks: $n" >&2; exit 2; }
done

outside_begin "$sizes" "$@"
results=$outside_results

# The adds' steps on a schedule of $1 tasks: its 20 resources' tasks run
# from 1 March 2027, two a day each.
add_steps() {
  local last first steps="page:Add / Edit / Query" i
  last=$(date -u -d "2027-03-01 + $((($1 / 20 + 1) / 2)) days" +%s)
  first=$((last + 7 * 86400))
  # Forward to a Monday.
  while [ "$(date -u -d "@$first" +%u)" != 1 ]; do first=$((first + 86400)); done
  for i in $(seq 0 $((adds - 1))); do
    steps+="|add:$(date -u -d "@$((first + i * 7 * 86400))" +%F)"
  done
  echo "$steps|quit"
}

# The run's label: the build, the display, and "elsewhere" for a start
# after another workstation's edits.
run_label() {
  local label
  label=$(outside_label "$1"),$2
  [ "$3" = left ] || label+=,$3
  echo "$label"
}

printf '%-34s %7s %5s  %-44s %9s %9s %9s\n' build tasks round "wait ms, add by add" "1st MB" "last MB" "peak MB"
for n in $sizes; do
  steps=$(add_steps "$n")
  for round in $(seq "$rounds"); do
    for build in "${outside_builds[@]}"; do
      for display in $outside_displays; do
       for case in $cases; do
        outside_use_display "$display"
        outside_fresh "$build" "$n"
        if [ "$case" = elsewhere ]; then
          "${outside_builds[0]}/bench/reports/ganttprint_tool" elsewhere "$outside_work/schedule-$n" "$edits" 1 2> /dev/null
        fi
        read -r wall peak < <(outside_run "$build" "$outside_work/schedule-$n" "$steps")
        # The build, the display and the case of the run, one word.
        label=$(run_label "$build" "$display" "$case")
        lines=$(grep -E '^outside: add:[0-9-]+: waited ' "$outside_work/steps")
        [ "$(wc -l <<< "$lines")" = "$adds" ] || { echo "not every add was timed:" >&2; cat "$outside_work/steps" >&2; exit 1; }
        [ "$verbose" = 1 ] && sed 's/^/  /' <<< "$lines"
        # waited, last write, painted, editor opened, time in flushes, flushes, editor drawn
        sed -E 's/.*waited ([0-9.]+) ms \(last write ([0-9.]+) ms, painted ([0-9.]+) ms.*\), ([0-9]+) flushes to disk ([0-9.]+) ms.*opened in ([0-9.]+) ms, drawn in ([0-9.-]+) ms.*/\1 \2 \3 \6 \5 \4 \7/' \
          <<< "$lines" | awk -v b="$label" -v n="$n" '{ print b, n, $0, (NR == 1 ? "first" : "later") }' >> "$results"
        waits=$(sed -E 's/.*waited ([0-9.]+) ms.*/\1/' <<< "$lines" | awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 }')
        peaks=$(grep -E '^outside: add:[0-9-]+: took ' "$outside_work/steps" | sed -E 's/.* peak ([0-9]+) kB.*/\1/')
        first=$(head -1 <<< "$peaks")
        lastpeak=$(tail -1 <<< "$peaks")
        echo "$label $n peak $peak" >> "$results"
        awk -v b="$label" -v n="$n" -v r="$round" -v w="$waits" -v f="$first" -v l="$lastpeak" -v p="$peak" \
          'BEGIN { printf "%-34s %7s %5s  %-44s %9.1f %9.1f %9.1f\n", b, n, r, w, f / 1024, l / 1024, p / 1024 }'
       done
      done
    done
  done
done

echo
echo "Every add of $rounds runs of $adds, the first add after the start and the later ones apart:"
echo "median (least-most), ms; the highest peak of the runs:"
printf '%-40s %7s %22s %22s %22s %22s %22s %22s %22s %22s %8s\n' build tasks "wait" "last write" "painted" \
  "editor opened" "in flushes" "wait less flushes" "flushes" "editor drawn" "peak MB"
for n in $sizes; do
  for build in "${outside_builds[@]}"; do
    for display in $outside_displays; do
     for case in $cases; do
      for which in first later; do
      label=$(run_label "$build" "$display" "$case")
      # The wait less the flushes to disk: the program's own share.
      rows=$(awk -v b="$label" -v n="$n" -v w="$which" '$1 == b && $2 == n && $3 != "peak" && $10 == w { print $1, $2, $3, $4, $5, $6, $7, $3 - $7, $8, $9 }' "$results")
      [ -n "$rows" ] || continue
      cells=""
      for column in 3 4 5 6 7 8 9 10; do
        cells+=$(awk -v c="$column" '{ print $c }' <<< "$rows" | outside_spread | awk '{ printf " %9.1f (%.0f-%.0f)", $1, $2, $3 }')
      done
      peak=$(awk -v b="$label" -v n="$n" '$1 == b && $2 == n && $3 == "peak" { print $4 }' "$results" | sort -g | tail -1)
      awk -v b="$label $which" -v n="$n" -v c="$cells" -v p="$peak" \
        'BEGIN { printf "%-40s %7s%s %8.0f\n", b, n, c, p / 1024 }'
      done
     done
    done
  done
done
rm -rf "$outside_work"/schedule-*/
