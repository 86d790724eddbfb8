#!/usr/bin/env bash
# Peak memory of the real program (src/app/tarnwick), offscreen, with the
# pages a user opens, and its time to a drawn window, measured from outside:
#   open   the program started on the schedule (it shows the page the last
#          run ended on), then closed;
#   drawn  started on the schedule as the program left it, "Show all"
#          ticked on Add / Edit / Query, then the Visualize page (every task
#          a row), painted, then closed;
#   first  the same on the schedule as made, never opened before: the first
#          open of it (which writes every row) to the drawn Visualize page;
#   firstopen  the first open alone: started on the schedule as made, then
#          closed;
#   rest   started on the schedule as the program left it, then left alone
#          for a minute (-w seconds) before it is closed: the wake-ups of its
#          event loop, the context switches of the process and the CPU time
#          it spent meanwhile follow the line.
# The schedules, their archives and the steps: see outside-common.sh.
#
# For each run: the wall time of the whole process (/usr/bin/time, the
# closing included), "to drawn", the time from the process's start to the
# last step's window painted without the pauses the hook leaves between the
# steps (the start's own time to its painted window, then each step's), the
# peak resident set of the whole process (the closing included) and the peak
# when the last step before closing was done (VmHWM). With -s, after the
# runs, one line per build, schedule and case: median, least and most.
#
#   bench/app/memory-outside.sh [-r rounds] [-n "sample 500 5000"] [-c "open drawn first firstopen rest"] [-s] [-w seconds] build [build ...]
#
# Each build folder needs the target tarnwick, the first one sampleschedule
# and ganttprint_tool too; the hook (tw_outside_hook) is the first folder's unless
# OUTSIDE_HOOK names one. The builds take turns round by round.
set -euo pipefail

rounds=3
sizes="sample 500 5000"
cases="open drawn"
summary=0
rest=60
while getopts "r:n:c:sw:" option; do
  case $option in
    r) rounds=$OPTARG ;;
    n) sizes=$OPTARG ;;
    c) cases=$OPTARG ;;
    s) summary=1 ;;
    w) rest=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r rounds] [-n sizes] [-c cases] [-s] build-folder..." >&2; exit 2; }

source "$(dirname "$0")/outside-common.sh"
outside_use_builds "$@"
outside_prepare $sizes

results=$(mktemp)
trap 'rm -f "$results"' EXIT
printf '%-24s %7s %9s %8s %9s %9s %10s\n' build tasks case "wall s" "drawn s" "peak MB" "last MB"
for n in $sizes; do
  for what in $cases; do
    case $what in
      open | firstopen) steps="quit" ;;
      drawn | first) steps="$outside_drawn|quit" ;;
      rest) steps="rest:$rest|quit" ;;
      *) echo "unknown case $what" >&2; exit 2 ;;
    esac
    for round in $(seq "$rounds"); do
      for build in "${outside_builds[@]}"; do
        outside_fresh "$build" "$n" "$(case $what in first*) echo first ;; esac)"
        read -r wall peak < <(outside_run "$build" "$outside_work/schedule-$n" "$steps")
        # The peak the hook read just before the program was closed.
        before=$(outside_step_value quit peak)
        drawn=$([ "$what" = rest ] && outside_step_value started at || outside_busy_ms)
        label=$(outside_label "$build")
        awk -v b="$label" -v n="$n" -v c="$what" -v w="$wall" -v t="$drawn" -v p="$peak" -v d="${before:-0}" \
          'BEGIN { printf "%-24s %7s %9s %8s %9.2f %9.1f %10.1f", b, n, c, w, t / 1000, p / 1024, d / 1024 }'
        # What the program did at rest.
        grep -E '^outside: rest:[0-9]+: at rest' "$outside_work/steps" | sed -E 's/^outside: rest:[0-9]+: / /' || echo
        echo "$label $n $what $wall $drawn $peak" >> "$results"
      done
    done
  done
done

if [ "$summary" = 1 ]; then
  echo
  echo "Median (least-most) of $rounds runs:"
  printf '%-24s %7s %9s %20s %20s %20s\n' build tasks case "wall s" "to drawn s" "peak MB"
  for n in $sizes; do
    for what in $cases; do
      for build in "${outside_builds[@]}"; do
        label=$(outside_label "$build")
        rows=$(awk -v b="$label" -v n="$n" -v c="$what" '$1 == b && $2 == n && $3 == c' "$results")
        wall=$(awk '{ print $4 }' <<< "$rows" | outside_spread)
        drawn=$(awk '{ print $5 / 1000 }' <<< "$rows" | outside_spread)
        peak=$(awk '{ print $6 / 1024 }' <<< "$rows" | outside_spread)
        awk -v b="$label" -v n="$n" -v c="$what" -v w="$wall" -v t="$drawn" -v p="$peak" 'BEGIN {
          split(w, W, " "); split(t, T, " "); split(p, P, " ")
          printf "%-24s %7s %9s %7.2f (%.2f-%.2f) %7.2f (%.2f-%.2f) %7.0f (%.0f-%.0f)\n",
            b, n, c, W[1], W[2], W[3], T[1], T[2], T[3], P[1], P[2], P[3] }'
      done
    done
  done
fi
rm -rf "$outside_work"/schedule-*/
