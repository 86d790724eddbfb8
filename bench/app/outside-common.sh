# Shared by the scripts that time and measure the real program from outside
# (memory-outside.sh, add-outside.sh); sourced, not run.
#
# The schedules: "sample" is the sample schedule (examples/sampleschedule,
# 36 tasks); a number N is N tasks on 20 resources as ganttprint_tool makes
# them (from 1 March 2027, two four-hour tasks a day on each resource); uN
# is N tasks as users keep a schedule (ganttprint_tool make ... users: tasks
# of 4 to 40 hours, dependency chains, helpers, holidays, a calendar and a
# rate for each resource; bench::MakeUsersSchedule in largeschedule.h). Each
# is made once by the first build's tools and kept as schedule-N-made-<maker>.tar
# (a rebuilt maker makes it anew): a schedule the program has never opened.
# Then each build's own program opens it, draws it whole and closes it once
# (what its closing left is what its next start finds: a made schedule's
# times are put right by the chart then), and that is kept as the build's
# archive, named after the build folder, its program and the maker (a
# rebuilt program makes a new one). Every run starts from a
# fresh copy at the same place, because the database keeps its folder's full
# name. Everything lives in build-compare/outside/ of the checkout the script
# is in (ignored by git).
#
# The steps are taken by bench/app's tw_outside_hook, loaded with LD_PRELOAD
# (see outsidehook.cpp) into the program users run. The hook is the first
# build folder's that has tw_outside_watch too (else the first build
# folder's), or the one OUTSIDE_HOOK names, loaded into every build's
# program alike.
#
# A script that sets outside_watched=1 (add-outside.sh, planner-outside.sh,
# memory-outside.sh) has each run on Xvfb started by tw_outside_watch
# (outsidewatch.cpp, from the same build folder, or the one OUTSIDE_WATCH
# names), which drives and watches the program from outside: every click of
# the steps (tabs, ticks, the buttons that open and close the task editor
# and the setup dialog, Insert and Done of an add), the setup's Escape and
# the add's start and length are pressed and typed through the X server
# (XTest) where the hook says the control is; it sees the program's windows drawn by X DAMAGE and the schedule's
# files changed by inotify, and answers the hook with the times from the
# press; the hook prints them ("watched: <step>: ..." for a step's repaint,
# and the add's line) beside its own breakdown. Offscreen there is no X
# server: the hook takes the steps inside the process.

#
# The program runs on a real X display by default: the scripts start an Xvfb
# of their own (a 1280x1024 screen of 24 bits, no window manager), so that
# what a user's desktop costs the program (its window's pixels sent to the
# server, a caret blinking, a cursor changed) is in the figures. With the
# script's -o it runs offscreen instead, with -b both ways in turn (the
# tables then name the display of each run: "xvfb" or "offscreen").
# OUTSIDE_XVFB_NO_SHM=1 starts that Xvfb without shared memory (MIT-SHM),
# as an X server on another machine is reached: each window's picture is
# then the program's own anonymous memory rather than memory shared with
# the server.

outside_top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && git rev-parse --show-toplevel)
# OUTSIDE_WORK names another folder for it, for two runs side by side.
outside_work=${OUTSIDE_WORK:-$outside_top/build-compare/outside}
outside_displays=xvfb
outside_xvfb=
# Set to 1 by a script whose runs on Xvfb are watched from outside.
outside_watched=0
# The size of the main window of every program measured side by side (the
# program through its hook, the toolkit's floor, Planner): "<width>x<height>";
# empty, each keeps its own (the floor 1024x700). memory-outside.sh sets it.
outside_window_size=
# A file to trace the program's memory into every 5 ms (tw_memory_trace),
# for the next outside_run; empty, none. memory-outside.sh -t sets it.
outside_trace=

# The steps that show every task drawn: "Show all" ticked on Add / Edit /
# Query, then the Visualize page.
outside_drawn="page:Add / Edit / Query|tick:RestrictToActive|page:Visualize"

# Every page a user opens, each as the user opens it (the tabs clicked with
# the mouse, which stays over the last one), ending on Visualize:
# the customers, Add / Edit / Query with the task editor opened from the
# tasks' Insert and cancelled, Visualize, the work calendar, Utilities with
# the setup dialog opened from its button and closed.
outside_every_page="tab:Customer details|tab:Add / Edit / Query|editor|tab:Visualize|tab:Work calendar"
outside_every_page+="|tab:Utilities|setup|tab:Visualize"

# The display option of a script: -o offscreen only, -b both in turn, -d
# the Xvfb as a user's desktop (outside_start_desktop).
outside_display_option() {
  case $1 in
    o) outside_displays=offscreen ;;
    b) outside_displays="xvfb offscreen" ;;
    d) outside_desktop=1 ;;
  esac
}

# With -d the script's Xvfb is a desktop as a user's is: a window manager
# (openbox, with its own settings and none of a desktop's panels) manages
# the windows and gives them the keyboard, and a session bus carries the
# accessibility bus, started and turned on before the program starts, as a
# desktop session does at login for a screen reader's user (the program's
# bridge to it is on, QT_LINUX_ACCESSIBILITY_ALWAYS_ON; the bus stops with
# the session bus). Without it the Xvfb has neither.
outside_desktop=0
outside_wm=
outside_bus=
outside_a11y=

outside_start_desktop() {
  [ "$outside_desktop" = 1 ] || return 0
  local tool i
  for tool in openbox dbus-daemon xprop; do
    command -v "$tool" > /dev/null || { echo "-d needs $tool: apt-get install openbox dbus x11-utils" >&2; return 1; }
  done
  mkdir -p "$outside_work/openbox"
  DISPLAY=$outside_x_display XDG_CONFIG_HOME=$outside_work/openbox openbox --sm-disable > /dev/null 2>&1 &
  outside_wm=$!
  for i in $(seq 100); do
    DISPLAY=$outside_x_display xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  DISPLAY=$outside_x_display xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' ||
    { echo "openbox did not manage the display within 10 s" >&2; return 1; }
  rm -f "$outside_work/bus"
  DISPLAY=$outside_x_display dbus-daemon --session --nofork --print-address=1 > "$outside_work/bus" 2> /dev/null &
  outside_bus=$!
  for i in $(seq 100); do
    [ -s "$outside_work/bus" ] && break
    sleep 0.1
  done
  [ -s "$outside_work/bus" ] || { echo "the session bus gave no address within 10 s" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$outside_work/bus")
  unset AT_SPI_BUS_ADDRESS
  # The toolkit's bridge joins the accessibility bus only when it is there
  # as the program starts (it never asks the session bus to start it): a
  # desktop session starts it at login, with accessibility turned on.
  command -v dbus-send > /dev/null || { echo "-d needs dbus-send: apt-get install dbus" >&2; return 1; }
  outside_a11y=$(DISPLAY=$outside_x_display dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2> /dev/null | tr -d '[:space:]')
  [ -n "$outside_a11y" ] || { echo "the session bus did not start the accessibility bus" >&2; return 1; }
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true > /dev/null 2>&1 ||
    { echo "the accessibility bus could not be turned on" >&2; return 1; }
}

# True unless the desktop's accessibility bus (-d) has no application on it
# but its registry: the program's bridge did not join it.
outside_a11y_joined() {
  [ -n "$outside_a11y" ] || return 0
  local count
  count=$(dbus-send --bus="$outside_a11y" --print-reply=literal --dest=org.a11y.atspi.Registry \
    /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get string:org.a11y.atspi.Accessible \
    string:ChildCount 2> /dev/null | awk '{ print $NF }')
  [[ $count =~ ^[0-9]+$ ]] && [ "$count" -gt 0 ]
}

# The processes under $1 (the session bus starts the accessibility bus and
# its registry).
outside_descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    outside_descendants "$child"
  done
}

outside_stop_desktop() {
  local started
  if [ -n "$outside_bus" ]; then
    started=$(outside_descendants "$outside_bus")
    kill "$outside_bus" 2> /dev/null || true
    wait "$outside_bus" 2> /dev/null || true
    # shellcheck disable=SC2086 # the pids are words
    [ -z "$started" ] || kill $started 2> /dev/null || true
    outside_bus=
    outside_a11y=
  fi
  if [ -n "$outside_wm" ]; then
    kill "$outside_wm" 2> /dev/null || true
    wait "$outside_wm" 2> /dev/null || true
    outside_wm=
  fi
}

# Starts the Xvfb the runs on "xvfb" use, when one of them does; the script's
# exit stops it (outside_stop_display).
outside_start_display() {
  [[ " $outside_displays " == *" xvfb "* ]] || return 0
  command -v Xvfb > /dev/null || { echo "Xvfb is missing: apt-get install xvfb, or -o for offscreen" >&2; return 1; }
  mkdir -p "$outside_work"
  rm -f "$outside_work/display"
  # The server names its display on the descriptor once it takes clients.
  local without=()
  [ "${OUTSIDE_XVFB_NO_SHM:-0}" = 0 ] || without=(-extension MIT-SHM)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset "${without[@]}" 9> "$outside_work/display" 2> /dev/null &
  outside_xvfb=$!
  local i
  for i in $(seq 100); do
    [ -s "$outside_work/display" ] && break
    kill -0 "$outside_xvfb" 2> /dev/null || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -s "$outside_work/display" ] || { echo "Xvfb named no display" >&2; return 1; }
  outside_x_display=:$(tr -d '[:space:]' < "$outside_work/display")
  outside_start_desktop
}

outside_stop_display() {
  outside_stop_desktop
  if [ -n "$outside_xvfb" ]; then
    kill "$outside_xvfb" 2> /dev/null || true
    wait "$outside_xvfb" 2> /dev/null || true
    outside_xvfb=
  fi
}

# Sets the environment of a run on display $1 (xvfb or offscreen).
outside_use_display() {
  if [ "$1" = offscreen ]; then
    export QT_QPA_PLATFORM=offscreen
  else
    export QT_QPA_PLATFORM=xcb DISPLAY=$outside_x_display
  fi
}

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
  # The hook and the watcher are the first build's that has the watcher: an
  # older build's hook cannot answer it.
  local tools=${outside_builds[0]}
  for build in "${outside_builds[@]}"; do
    if [ -x "$build/bench/app/tw_outside_watch" ]; then
      tools=$build
      break
    fi
  done
  outside_hook=${OUTSIDE_HOOK:-$tools/bench/app/tw_outside_hook.so}
  outside_watcher=${OUTSIDE_WATCH:-$tools/bench/app/tw_outside_watch}
  # The tracer (memory-outside.sh -t) is the first build's that has one.
  outside_tracer=$tools/bench/app/tw_memory_trace
  for build in "${outside_builds[@]}"; do
    if [ -x "$build/bench/app/tw_memory_trace" ]; then
      outside_tracer=$build/bench/app/tw_memory_trace
      break
    fi
  done
  [ -e "$outside_hook" ] || { echo "$outside_hook is missing: build the target tw_outside_hook" >&2; return 1; }
  if [ "$outside_watched" = 1 ] && [[ " $outside_displays " == *" xvfb "* ]] && [ ! -x "$outside_watcher" ]; then
    echo "$outside_watcher is missing: build the targets tw_outside_watch and tw_outside_hook" >&2
    return 1
  fi
  mkdir -p "$outside_work"
}

# The build folder as the tables show it: relative to the checkout when it
# is inside it.
outside_label() { local b=${1#"$outside_top"/}; echo "${b#/}"; }

# Schedule $1 as made, named after the program that made it (the first
# build's sampleschedule or ganttprint_tool): a maker rebuilt since makes its
# schedules anew. One kept from an older maker went on being measured as if
# today's maker had made it: the large schedules' task lists came later and
# doubled their files, and a folder that kept the earlier ones measured
# 2.5 MB less at 2,000 tasks and 6.8 MB less at 5,000 than a fresh one.
outside_made() {
  local maker=${outside_builds[0]}/bench/reports/ganttprint_tool
  [ "$1" != sample ] || maker=${outside_builds[0]}/examples/sampleschedule/sampleschedule
  echo "$outside_work/schedule-$1-made-$(md5sum < "$maker" | cut -c1-8).tar"
}

# The archive of schedule $2 as build $1's program left it, after the maker
# of the schedule it opened.
outside_archive() {
  local program made
  program=$(md5sum < "$1/src/app/tarnwick" | cut -c1-8)
  made=$(outside_made "$2")
  made=${made%.tar}
  echo "$outside_work/schedule-$2-$(outside_label "$1" | tr / _)-$program-${made##*-}.tar"
}

# The real program of build $1 on the user folder $2, taking the steps $3;
# prints "<wall s> <peak kB>" and leaves the hook's lines in
# $outside_work/steps, and in $outside_work/time the same two figures
# followed by the process's user and system CPU time (s) and its minor page
# faults, its children's included: "<wall s> <peak kB> <user s> <system s>
# <faults>". With $4 seconds, the program's first rest step is
# watched from outside for that long (outside_watch_rest).
outside_run() {
  local build=$1 folder=$2 steps=$3 watch=${4:-} watcher=
  : > "$outside_work/steps"
  rm -f "$outside_work/rest"
  if [ -n "$watch" ]; then
    outside_watch_rest "$watch" &
    watcher=$!
  fi
  # Watched from outside on Xvfb: the watcher starts the program, and the
  # peak that time reports is its (the largest process waited for).
  local wrapper=()
  if [ "$outside_watched" = 1 ] && [ "${QT_QPA_PLATFORM:-}" = xcb ]; then
    wrapper=("$outside_watcher" -w "$folder" --)
  fi
  # Traced, the tracer runs the rest and follows the program below it.
  [ -z "$outside_trace" ] || wrapper=("$outside_tracer" "$outside_trace" "$build/src/app/tarnwick" -- "${wrapper[@]}")
  XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data LD_PRELOAD=$outside_hook \
    TARNWICK_OUTSIDE_SIZE=$outside_window_size TARNWICK_OUTSIDE_STEPS=$steps /usr/bin/time -f "%e %M %U %S %R" -o "$outside_work/time" \
    timeout 900 "${wrapper[@]}" "$build/src/app/tarnwick" 2> "$outside_work/steps" || {
    echo "tarnwick failed on $folder:" >&2
    cat "$outside_work/steps" >&2
    [ -z "$watcher" ] || wait "$watcher" || true
    return 1
  }
  [ -z "$watcher" ] || wait "$watcher" || true
  if grep -qE 'closing$|^watch: .*(program ended before|does not know|X connection broke|took no answer)' \
    "$outside_work/steps"; then
    echo "a step failed on $folder:" >&2
    grep -E '^(outside|watch|watched):' "$outside_work/steps" >&2
    return 1
  fi
  cut -d' ' -f1,2 "$outside_work/time"
}

# The CPU time of process $1 so far, in milliseconds: user and system time
# of every thread, those that have ended too (to the clock's tick, 10 ms).
outside_cpu_ms() {
  awk -v tick="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); printf "%.0f", ($12 + $13) * 1000 / tick }' /proc/"$1"/stat
}

# Watches the program's rest step from outside for $1 seconds: once the hook
# says the program rests, perf follows every thread of it without stopping
# any (strace stops a thread at every call it follows, which adds context
# switches of its own): perf trace lists the returns from the event loops'
# waits (poll, ppoll, select and epoll: each a wake-up), the writes and the
# flushes to disk (fdatasync, fsync) with the descriptor of each, and perf
# stat counts the context switches and the CPU time of every thread over the
# same span; the threads the process started meanwhile are its clone calls
# there, and the threads it has at the end are read from /proc. A write went to the X server when its descriptor is the one the
# hook named, to a file when the descriptor names a path (read from /proc
# while the program still rests); a write to an event loop's own eventfd is
# a wake-up posted to that loop by another thread (the X reader's, the
# session bus's), counted apart.
# Leaves one line in $outside_work/rest:
#   <s> <cpu ms> <wake-ups> <X writes> <file writes> <flushes> <context switches> <threads started>
#   <threads at the end> <posted wake-ups> <flushed files> <threads started: name@s, ...>
# The rest step is to last a little longer than the watch (memory-outside.sh
# gives the hook two seconds more), so that the closing is not in it.
# The toolkit's floor and Planner say their rest on a line of the same form
# in a file of their own ($2, "<who>: rest:<seconds>: resting, ..."); the
# watch gives up once process $3 (what started them) has ended unannounced.
outside_watch_rest() {
  local seconds=$1 said=${2:-$outside_work/steps} starter=${3:-} pid= xfd i from to counter fd names
  local stat=$outside_work/reststat trace=$outside_work/trace fds=$outside_work/restfds
  for i in $(seq 18000); do
    read -r pid xfd < <(sed -nE 's/^[a-z]+: rest:[0-9]+: resting, pid ([0-9]+), X fd (-?[0-9]+)$/\1 \2/p' \
      "$said" 2> /dev/null | head -1) || true
    [ -n "$pid" ] && break
    grep -qE '^outside: quit: |closing$' "$said" 2> /dev/null && return 0
    [ -z "$starter" ] || kill -0 "$starter" 2> /dev/null || return 0
    sleep 0.05
  done
  [ -n "$pid" ] || return 0
  # A desktop's rest is one with the program's accessibility bridge on.
  outside_a11y_joined || echo "the program is not on the desktop's accessibility bus: this rest is one without it" >&2
  rm -f "$stat" "$trace"
  from=$(date +%s.%N)
  timeout -s INT "$seconds" perf stat -x, -e context-switches,task-clock -o "$stat" -p "$pid" 2> /dev/null &
  counter=$!
  # A process that makes no call at all (a bare window at rest) leaves perf
  # trace waiting past its interrupt until the process ends: it is killed
  # three seconds after, having had nothing to write.
  timeout -s INT -k 3 "$seconds" perf trace -o "$trace" -p "$pid" \
    -e poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,write,writev,sendmsg,sendto,pwrite64,pwritev,fdatasync,fsync,sync_file_range,clone,clone3 \
    2> /dev/null || true
  wait "$counter" || true
  to=$(date +%s.%N)
  # A process that ended as the watch did has none (not a failed watch).
  threads=$({ find "/proc/$pid/task" -mindepth 1 -maxdepth 1 2> /dev/null || true; } | wc -l)
  # The threads started, by the name each has at the end ("ended" once gone),
  # with the seconds into the watch at which each began.
  names=$(awk '/clone3?\(/ && / = [0-9]+$/ && $NF > 0 { print $1, $NF }' "$trace" | while read -r ms tid; do
    name=$(tr ' ' _ < "/proc/$pid/task/$tid/comm" 2> /dev/null) || name=ended
    echo "$name@$(awk -v m="$ms" 'BEGIN { printf "%.1fs", m / 1000 }')"
  done | paste -sd, -)
  # The paths of the descriptors written or flushed, while they are still open.
  : > "$fds"
  for fd in $(sed -nE 's/.*[ /](write|writev|sendmsg|sendto|pwrite64|pwritev|fdatasync|fsync|sync_file_range)\(fd: ([0-9]+).*/\2/p' \
    "$trace" | sort -un); do
    echo "$fd $(readlink "/proc/$pid/fd/$fd" 2> /dev/null || echo '?')" >> "$fds"
  done
  awk -v x="$xfd" -v t="$threads" -v named="${names:--}" -v s="$(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }')" '
    FILENAME == ARGV[1] { path[$1] = $2; next }
    FILENAME == ARGV[2] {
      split($0, part, ",")
      if (part[3] == "context-switches") switches = part[1]
      if (part[3] ~ /^task-clock/) cpu = part[1]
      next
    }
    match($0, /(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|write|writev|sendmsg|sendto|pwrite64|pwritev|fdatasync|fsync|sync_file_range|clone|clone3)\(/) {
      call = substr($0, RSTART, RLENGTH - 1)
      if (call ~ /^clone/) { started++; next }
      fd = ""
      if (match($0, /\(fd: [0-9]+/)) fd = substr($0, RSTART + 5, RLENGTH - 5)
      if (call ~ /poll|select/) { waits++; next }
      if (call ~ /sync/) {
        flushes++
        name = path[fd]; sub(/.*\//, "", name); files[name]++
        next
      }
      if (x >= 0 && fd == x) xwrites++
      else if (path[fd] ~ /^\//) filewrites++
      else if (path[fd] ~ /eventfd/) posted++
    }
    END {
      list = ""
      for (f in files) list = list (list == "" ? "" : ",") f "x" files[f]
      printf "%.1f %.1f %d %d %d %d %d %d %d %d %s %s\n", s, cpu, waits, xwrites, filewrites, flushes, switches, started, t,
        posted, (list == "" ? "-" : list), named
    }' "$fds" "$stat" "$trace" > "$outside_work/rest"
}

# Makes the schedules of the sizes given (once) and each build's archive of
# them.
outside_prepare() {
  local n folder build
  outside_use_display "${outside_displays%% *}"
  for n in "$@"; do
    folder=$outside_work/schedule-$n
    if [ ! -f "$(outside_made "$n")" ]; then
      rm -rf "$folder"
      mkdir -p "$folder"
      if [ "$n" = sample ]; then
        XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data \
          "${outside_builds[0]}/examples/sampleschedule/sampleschedule" >&2
      else
        local kind=()
        [[ $n != u* ]] || kind=(users)
        "${outside_builds[0]}/bench/reports/ganttprint_tool" make "$folder" "${n#u}" "${kind[@]}" >&2
      fi
      tar -C "$outside_work" -cf "$(outside_made "$n")" "schedule-$n"
    fi
    for build in "${outside_builds[@]}"; do
      if [ ! -f "$(outside_archive "$build" "$n")" ]; then
        rm -rf "$folder"
        tar -C "$outside_work" -xf "$(outside_made "$n")"
        outside_run "$build" "$folder" "$outside_drawn|quit" > /dev/null
        tar -C "$outside_work" -cf "$(outside_archive "$build" "$n")" "schedule-$n"
      fi
    done
  done
}

# GNOME Planner and the toolkit's floor, beside the program (planner-outside.sh,
# memory-outside.sh -p): Planner's side is planner-outside.py; a load still
# busy after outside_planner_cap seconds is stopped there, and a load is done
# once Planner's CPU time has not grown for outside_planner_idle seconds.
outside_planner_tool=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/planner-outside.py
outside_planner_cap=600
outside_planner_idle=1

outside_planner_tools() {
  local tool
  for tool in planner xwininfo xprop xwd python3; do
    command -v "$tool" > /dev/null || { echo "$tool is missing: apt-get install planner x11-utils x11-apps python3" >&2; exit 1; }
  done
}

# True when GNOME Planner and the tools that watch it are installed; else
# says which are missing, on standard error, and that its side is left out.
# Nothing is installed here.
outside_planner_present() {
  local tool missing=()
  for tool in planner xwininfo xprop xwd xdotool python3; do
    command -v "$tool" > /dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} = 0 ] && return 0
  echo "GNOME Planner's side is skipped: ${missing[*]} not installed (this script installs nothing;" \
    "apt-get install planner x11-utils x11-apps xdotool python3 to compare). Tarnwick and the toolkit's floor are measured." >&2
  return 1
}

# Planner's file of $1 tasks, made once.
outside_planner_file() {
  local file=$outside_work/planner-$1.planner
  if [ ! -f "$file" ] || [ "$outside_planner_tool" -nt "$file" ]; then
    python3 "$outside_planner_tool" make "$1" "$file.new"
    mv "$file.new" "$file"
  fi
  echo "$file"
}

# Planner's load of $1 on the script's Xvfb, a fresh user's (no settings, no
# recent files kept): "<load ms> <user ms> <system ms> <mapped ms> <peak kB>",
# with "capped" after them when it was stopped still busy; $2 names a
# screenshot to take.
outside_planner_load() {
  local status=0 line
  rm -rf "$outside_work/planner-user"
  mkdir -p "$outside_work/planner-user"
  line=$(TZ=UTC XDG_CONFIG_HOME=$outside_work/planner-user/config XDG_DATA_HOME=$outside_work/planner-user/data \
    OUTSIDE_WINDOW_SIZE=$outside_window_size python3 "$outside_planner_tool" load "$outside_x_display" "$outside_planner_cap" "$outside_planner_idle" "$1" \
    ${2:+"$2"}) || status=$?
  case $status in
    0) awk '{ print $1, $2, $3, $4, $5 }' <<< "$line" ;;
    3) awk '{ print $1, $2, $3, $4, $5, "capped" }' <<< "$line" ;;
    *) return 1 ;;
  esac
}

# The toolkit's floor (the first build's tw_toolkit_floor: a minimal Qt
# Widgets window of six tabs), started as a fresh user's on the display in
# use: "<user ms> <system ms> <faults> <peak kB>" at its first painted window.
outside_floor_check() {
  outside_floor_tool=${outside_builds[0]}/bench/app/tw_toolkit_floor
  [ -x "$outside_floor_tool" ] || { echo "$outside_floor_tool is missing: build the target tw_toolkit_floor" >&2; exit 1; }
  outside_gtk_floor_tool=${outside_builds[0]}/bench/app/tw_gtk_floor
}

# GTK's floor (tw_gtk_floor: the same window made with GTK 3, Planner's
# toolkit), under Planner's environment; "gtk" as the floor's first argument
# to the functions below. True when it runs here. The first GTK program on
# a display picks the visuals OpenGL can draw on, loading the OpenGL
# driver (40 MB and more of it resident), and leaves them on the root window
# for every later one, as the first of a desktop's session does long before
# Planner starts: this first run is that one, and is not counted.
outside_gtk_floor_ready() {
  [ -x "${outside_gtk_floor_tool:-}" ] || return 1
  outside_floor_start gtk > /dev/null
}

# The command line of floor $1 ("gtk": GTK's, else Qt's) with the arguments after it.
outside_floor_command() {
  if [ "$1" = gtk ]; then
    shift
    echo env GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory "$outside_gtk_floor_tool" "$@"
  else
    shift
    echo "$outside_floor_tool" "$@"
  fi
}

# The floor's rest (its window painted, then left alone; it ends half a
# minute after the watch, whose perf may take seconds to start on a loaded
# machine: its exit is not in the figures), watched from
# outside as the program's rest step is for $1 seconds: the line of
# outside_watch_rest in $outside_work/rest, empty when it did not start.
# With "gtk" before the seconds, GTK's floor.
outside_floor_rest() {
  local said=$outside_work/floor-said watcher floor which=qt
  [ "$1" != gtk ] || { which=gtk; shift; }
  rm -rf "$outside_work/floor-user" "$outside_work/rest"
  : > "$said"
  # shellcheck disable=SC2046 # the command's words
  XDG_CONFIG_HOME=$outside_work/floor-user/config XDG_DATA_HOME=$outside_work/floor-user/data \
    timeout $(($1 + 60)) $(outside_floor_command "$which" "$outside_window_size" "rest:$(($1 + 30))") > "$said" 2> /dev/null &
  floor=$!
  outside_watch_rest "$1" "$said" "$floor" &
  watcher=$!
  wait "$floor" || true
  wait "$watcher" || true
}

# Planner's rest after its load of file $1 for $2 seconds, watched alike.
outside_planner_rest() {
  local said=$outside_work/planner-said watcher
  rm -f "$outside_work/rest"
  : > "$said"
  outside_watch_rest "$2" "$said" "$BASHPID" &
  watcher=$!
  OUTSIDE_REST_SECONDS=$2 OUTSIDE_REST_FILE=$said outside_planner_load "$1" > /dev/null || true
  # Planner that did not load never says its rest: the watch stops here.
  [ -s "$said" ] || kill "$watcher" 2> /dev/null || true
  wait "$watcher" 2> /dev/null || true
}

outside_floor_start() {
  local line
  rm -rf "$outside_work/floor-user"
  # shellcheck disable=SC2046 # the command's words
  line=$(XDG_CONFIG_HOME=$outside_work/floor-user/config XDG_DATA_HOME=$outside_work/floor-user/data \
    timeout 60 $(outside_floor_command "${1:-qt}" "$outside_window_size") 2> /dev/null | grep '^floor: ') || return 1
  sed -E 's/^floor: user ([0-9]+) ms, system ([0-9]+) ms, faults ([0-9]+), peak ([0-9]+) kB.*/\1 \2 \3 \4/' <<< "$line"
}

# The settings of the caller's desktop that change what every program here
# draws or loads are taken away from the runs (the program's, the floors',
# Planner's), so that the figures are the same whoever runs the script: a
# scale factor or a font resolution of the toolkit makes every window and
# its picture larger (QT_SCALE_FACTOR=1.25 or QT_FONT_DPI=120: 2.3 MB more
# at 2,000 tasks, every page and dialog), a platform theme, a style, input
# method or GTK module loads more code, and a desktop's session bus can turn
# the accessibility bridge on. -d starts a desktop of its own after this.
# What was taken away is in outside_taken_settings ("" for none).
outside_taken_settings=
outside_plain_environment() {
  local name
  for name in $(compgen -e | grep -E '^(QT_|GDK_|GTK_|GTK2_)' || true) XMODIFIERS XDG_CURRENT_DESKTOP \
    XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID DBUS_SESSION_BUS_ADDRESS \
    AT_SPI_BUS_ADDRESS NO_AT_BRIDGE; do
    [ -n "${!name+set}" ] || continue
    outside_taken_settings+=" $name=${!name}"
    unset "$name"
  done
  outside_taken_settings=${outside_taken_settings# }
}

# What each script does before its runs: the caller's desktop settings
# taken away, a file for its results, outside_results (removed at the
# script's exit, when its display is stopped), the build folders $2 ...
# checked, the display started and the schedules of the sizes in $1 made.
outside_begin() {
  local sizes=$1
  shift
  outside_plain_environment
  outside_results=$(mktemp)
  trap 'rm -f "$outside_results"; outside_stop_display' EXIT
  outside_use_builds "$@"
  outside_start_display
  # shellcheck disable=SC2086 # the sizes are words
  outside_prepare $sizes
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
    tar -C "$outside_work" -xf "$(outside_made "$2")"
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
