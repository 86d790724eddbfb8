#!/usr/bin/env bash
# Lists anew the code a start and a visit of every page run, for the
# program's link (src/app/startcode.sections; see src/app/CMakeLists.txt):
# the real program of the build folder, on Xvfb, on a schedule of 500 tasks
# as the program left it, takes the steps of memory-outside.sh's "every"
# case under callgrind, and every function of the program that ran is
# written as the section -ffunction-sections gives it.
#
#   bench/app/startcode.sh build > src/app/startcode.sections
#
# The build folder needs the targets tarnwick, tw_outside_hook,
# sampleschedule and ganttprint_tool; valgrind must be installed.
set -euo pipefail
source "$(dirname "$0")/outside-common.sh"
[ $# -eq 1 ] || { echo "usage: $0 build-folder" >&2; exit 2; }
command -v valgrind > /dev/null || { echo "$0 needs valgrind" >&2; exit 1; }
outside_begin 500 "$1"
build=${outside_builds[0]}
outside_fresh "$build" 500
profile=$outside_work/startcode.callgrind
outside_use_display xvfb
folder=$outside_work/schedule-500
XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data LD_PRELOAD=$outside_hook \
  TARNWICK_OUTSIDE_STEPS="$outside_every_page|quit" \
  valgrind --tool=callgrind --demangle=no --compress-strings=no --compress-pos=no \
  --callgrind-out-file="$profile" "$build/src/app/tarnwick" 2> "$outside_work/steps" || {
  echo "tarnwick failed under callgrind:" >&2
  cat "$outside_work/steps" >&2
  exit 1
}
echo "# The sections of the code a start and a visit of every page run, laid first"
echo "# in the program's code (src/app/CMakeLists.txt); made by bench/app/startcode.sh."
# The functions of the program's own file that ran. Valgrind names no file
# for the code a link already laid first (.text.started): those count too,
# and a name of another file's among them matches no section of the program.
# A constructor or a destructor runs under the name of its complete object
# (C1, D1), an alias in the section of its base object's (C2, D2); a thunk
# (_ZThn<offset>_) lies in the section of the function it leads to; main and
# the static initialisers are in .text.startup sections; a function's part
# that seldom runs (.cold) has a section of its own.
awk '/^ob=/ { own = ($0 ~ /\/src\/app\/tarnwick$/ || $0 == "ob=???") } own && /^fn=/ { print substr($0, 4) }' "$profile" |
  sed -E "s/'[0-9]+$//" | grep -E '^[_A-Za-z]' | sort -u | while read -r name; do
    case $name in
      *.cold) echo ".text.unlikely.${name%.cold}" ;;
      main | _GLOBAL__sub_I_* | _Z41__static_initialization_and_destruction_0*) echo ".text.startup.$name" ;;
      *)
        echo ".text.$name"
        thunked=$(sed -E 's/^_ZThn[0-9]+_/_Z/' <<< "$name")
        for alias in "${name/C1E/C2E}" "${name/D1E/D2E}" "$thunked"; do
          [ "$alias" = "$name" ] || echo ".text.$alias"
        done
        ;;
    esac
  done | awk '!seen[$0]++'
