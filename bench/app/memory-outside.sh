#!/usr/bin/env bash
# Peak memory of the real program (src/app/tarnwick), offscreen, with the
# pages a user opens, measured from outside:
#   open   the program started on the schedule (it shows the page the last
#          run ended on), then closed;
#   drawn  "Show all" ticked on Add / Edit / Query, then the Visualize page
#          (every task a row), painted, then closed.
# The schedules: "sample" is the sample schedule (examples/sampleschedule,
# 36 tasks); a number N is N tasks on 20 resources as ganttprint_tool makes
# them. Each is made once, drawn whole and closed once by each build's own
# program (what its closing left is what its start finds: a made schedule's
# times are put right by the chart then), and kept as an
# archive; every run starts from a fresh copy at the same place, because the
# database keeps its folder's full name.
#
# The steps are taken by bench/app's tw_outside_hook, loaded with LD_PRELOAD
# (see outsidehook.cpp); the program is the one users run. For each run: the
# peak resident set of the whole process (/usr/bin/time, the closing
# included), the peak when the last step before closing was done (VmHWM),
# and the wall time.
#
#   bench/app/memory-outside.sh [-r rounds] [-n "sample 500 5000"] [-c "open drawn"] build [build ...]
#
# Each build folder needs the targets tarnwick, sampleschedule and
# ganttprint_tool; the hook (tw_outside_hook) is the first folder's, loaded
# into every build's program alike.
set -euo pipefail

rounds=3
sizes="sample 500 5000"
cases="open drawn"
while getopts "r:n:c:" option; do
  case $option in
    r) rounds=$OPTARG ;;
    n) sizes=$OPTARG ;;
    c) cases=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r rounds] [-n sizes] [-c cases] build-folder..." >&2; exit 2; }

top=$(cd "$(dirname "$0")" && git rev-parse --show-toplevel)
work=$top/build-compare/memory-outside
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
builds=()
for build in "$@"; do
  build=$(cd "$build" && pwd)
  for target in src/app/tarnwick examples/sampleschedule/sampleschedule bench/reports/ganttprint_tool; do
    [ -e "$build/$target" ] || { echo "$build/$target is missing: build it" >&2; exit 1; }
  done
  builds+=("$build")
done
hook=${builds[0]}/bench/app/tw_outside_hook.so
[ -e "$hook" ] || { echo "$hook is missing: build the target tw_outside_hook" >&2; exit 1; }

drawn="page:Add / Edit / Query|tick:RestrictToActive|page:Visualize|paint|quit"
label() { local b=${1#"$top"/}; echo "${b#/}"; }
archive() { echo "$work/schedule-$2-$(label "$1" | tr / _).tar"; }

# The real program on the user folder, taking the steps; prints
# "<wall s> <peak kB>" and leaves the hook's lines in $work/steps.
run() {
  local build=$1 folder=$2 steps=$3
  XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data LD_PRELOAD=$hook \
    TARNWICK_OUTSIDE_STEPS=$steps /usr/bin/time -f "%e %M" -o "$work/time" \
    timeout 600 "$build/src/app/tarnwick" 2> "$work/steps" || {
    echo "tarnwick failed on $folder:" >&2
    cat "$work/steps" >&2
    return 1
  }
  cat "$work/time"
}

for n in $sizes; do
  folder=$work/schedule-$n
  if [ ! -f "$work/schedule-$n.tar" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    if [ "$n" = sample ]; then
      XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data \
        "${builds[0]}/examples/sampleschedule/sampleschedule" >&2
    else
      "${builds[0]}/bench/reports/ganttprint_tool" make "$folder" "$n" >&2
    fi
    tar -C "$work" -cf "$work/schedule-$n.tar" "schedule-$n"
  fi
  for build in "${builds[@]}"; do
    if [ ! -f "$(archive "$build" "$n")" ]; then
      rm -rf "$folder"
      tar -C "$work" -xf "$work/schedule-$n.tar"
      run "$build" "$folder" "$drawn" > /dev/null
      tar -C "$work" -cf "$(archive "$build" "$n")" "schedule-$n"
    fi
  done
done

printf '%-24s %7s %6s %8s %9s %10s\n' build tasks case "wall s" "peak MB" "drawn MB"
for n in $sizes; do
  for what in $cases; do
    case $what in
      open) steps="quit" ;;
      drawn) steps=$drawn ;;
      *) echo "unknown case $what" >&2; exit 2 ;;
    esac
    for round in $(seq "$rounds"); do
      for build in "${builds[@]}"; do
        rm -rf "$work/schedule-$n"
        tar -C "$work" -xf "$(archive "$build" "$n")"
        read -r wall peak < <(run "$build" "$work/schedule-$n" "$steps")
        # The peak the hook read just before the program was closed.
        before=$(grep -E '^outside: quit:' "$work/steps" | sed -E 's/.*peak ([0-9]+) kB.*/\1/')
        awk -v b="$(label "$build")" -v n="$n" -v c="$what" -v w="$wall" -v p="$peak" -v d="${before:-0}" \
          'BEGIN { printf "%-24s %7s %6s %8s %9.1f %10.1f\n", b, n, c, w, p / 1024, d / 1024 }'
      done
    done
  done
done
rm -rf "$work"/schedule-*/
