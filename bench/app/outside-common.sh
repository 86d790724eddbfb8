# Shared by the scripts that time and measure the real program from outside
# (memory-outside.sh, add-outside.sh); sourced, not run.
#
# The schedules: "sample" is the sample schedule (examples/sampleschedule,
# 36 tasks); a number N is N tasks on 20 resources as ganttprint_tool makes
# them (from 1 March 2027, two four-hour tasks a day on each resource). Each
# is made once by the first build's tools and kept as schedule-N.tar: a
# schedule the program has never opened. Then each build's own program opens
# it, draws it whole and closes it once (what its closing left is what its
# next start finds: a made schedule's times are put right by the chart then),
# and that is kept as the build's archive, named after the build folder and
# its program (a rebuilt program makes a new one). Every run starts from a
# fresh copy at the same place, because the database keeps its folder's full
# name. Everything lives in build-compare/outside/ of the checkout the script
# is in (ignored by git).
#
# The steps are taken by bench/app's tw_outside_hook, loaded with LD_PRELOAD
# (see outsidehook.cpp) into the program users run. The hook is the first
# build folder's, or the one OUTSIDE_HOOK names, loaded into every build's
# program alike.

outside_top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && git rev-parse --show-toplevel)
outside_work=$outside_top/build-compare/outside
export QT_QPA_PLATFORM=offscreen

# The steps that show every task drawn: "Show all" ticked on Add / Edit /
# Query, then the Visualize page.
outside_drawn="page:Add / Edit / Query|tick:RestrictToActive|page:Visualize"

# Checks the build folders given and sets outside_builds and outside_hook.
outside_use_builds() {
  outside_builds=()
  local build target
  for build in "$@"; do
    build=$(cd "$build" && pwd)
    outside_builds+=("$build")
    [ -e "$build/src/app/tarnwick" ] || { echo "$build/src/app/tarnwick is missing: build it" >&2; return 1; }
  done
  # The schedules are made by the first build's tools.
  for target in examples/sampleschedule/sampleschedule bench/reports/ganttprint_tool; do
    [ -e "${outside_builds[0]}/$target" ] || { echo "${outside_builds[0]}/$target is missing: build it" >&2; return 1; }
  done
  outside_hook=${OUTSIDE_HOOK:-${outside_builds[0]}/bench/app/tw_outside_hook.so}
  [ -e "$outside_hook" ] || { echo "$outside_hook is missing: build the target tw_outside_hook" >&2; return 1; }
  mkdir -p "$outside_work"
}

# The build folder as the tables show it: relative to the checkout when it
# is inside it.
outside_label() { local b=${1#"$outside_top"/}; echo "${b#/}"; }

# The archive of schedule $2 as build $1's program left it.
outside_archive() {
  local program
  program=$(md5sum < "$1/src/app/tarnwick" | cut -c1-8)
  echo "$outside_work/schedule-$2-$(outside_label "$1" | tr / _)-$program.tar"
}

# The real program of build $1 on the user folder $2, taking the steps $3;
# prints "<wall s> <peak kB>" and leaves the hook's lines in
# $outside_work/steps.
outside_run() {
  local build=$1 folder=$2 steps=$3
  XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data LD_PRELOAD=$outside_hook \
    TARNWICK_OUTSIDE_STEPS=$steps /usr/bin/time -f "%e %M" -o "$outside_work/time" \
    timeout 900 "$build/src/app/tarnwick" 2> "$outside_work/steps" || {
    echo "tarnwick failed on $folder:" >&2
    cat "$outside_work/steps" >&2
    return 1
  }
  if grep -q 'closing$' "$outside_work/steps"; then
    echo "a step failed on $folder:" >&2
    grep '^outside:' "$outside_work/steps" >&2
    return 1
  fi
  cat "$outside_work/time"
}

# Makes the schedules of the sizes given (once) and each build's archive of
# them.
outside_prepare() {
  local n folder build
  for n in "$@"; do
    folder=$outside_work/schedule-$n
    if [ ! -f "$outside_work/schedule-$n.tar" ]; then
      rm -rf "$folder"
      mkdir -p "$folder"
      if [ "$n" = sample ]; then
        XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data \
          "${outside_builds[0]}/examples/sampleschedule/sampleschedule" >&2
      else
        "${outside_builds[0]}/bench/reports/ganttprint_tool" make "$folder" "$n" >&2
      fi
      tar -C "$outside_work" -cf "$outside_work/schedule-$n.tar" "schedule-$n"
    fi
    for build in "${outside_builds[@]}"; do
      if [ ! -f "$(outside_archive "$build" "$n")" ]; then
        rm -rf "$folder"
        tar -C "$outside_work" -xf "$outside_work/schedule-$n.tar"
        outside_run "$build" "$folder" "$outside_drawn|quit" > /dev/null
        tar -C "$outside_work" -cf "$(outside_archive "$build" "$n")" "schedule-$n"
      fi
    done
  done
}

# A fresh copy of schedule $2 for build $1: as the build's program left it,
# or with $3 = first, as made (never opened). The copy is on disk before the
# program starts: a user's schedule was not unpacked a moment ago, and
# without the sync the program's first flush to disk (an add's) waited for
# the file system to write out the whole unpacked schedule (80 ms of the first
# add at 20,000 tasks).
outside_fresh() {
  rm -rf "$outside_work/schedule-$2"
  if [ "${3:-}" = first ]; then
    tar -C "$outside_work" -xf "$outside_work/schedule-$2.tar"
  else
    tar -C "$outside_work" -xf "$(outside_archive "$1" "$2")"
  fi
  sync
}

# The value after "<what> " on the hook's line of the step ("took", "at",
# "peak"), from $outside_work/steps; the first such line with $3 = first.
outside_step_value() {
  local lines
  lines=$(grep -F "outside: $1: " "$outside_work/steps") || return 0
  [ "${3:-}" = first ] && lines=$(head -1 <<< "$lines") || lines=$(tail -1 <<< "$lines")
  sed -E "s/.* $2 ([0-9.]+).*/\1/" <<< "$lines"
}

# The time from the process's start to the end of the last step before
# quit, without the pauses between the steps: the start's own time to its
# painted window, then each step's.
outside_busy_ms() {
  grep -E '^outside: .*: took ' "$outside_work/steps" | grep -v '^outside: quit:' | awk '
    /^outside: started:/ { sub(/.* at /, ""); total += $1; next }
    { sub(/.*: took /, ""); total += $1 }
    END { printf "%.0f", total }'
}

# Median, least and most of the numbers on standard input, one a line:
# "median min max".
outside_spread() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "- - -"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    print m, v[1], v[NR] }'
}
