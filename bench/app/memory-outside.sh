#!/usr/bin/env bash
# Peak memory of the real program (src/app/tarnwick), on Xvfb (-o offscreen,
# -b both in turn), with the pages a user opens, and its time to a drawn
# window, measured from outside:
#   open   the program started on the schedule (it shows the page the last
#          run ended on), then closed;
#   drawn  started on the schedule as the program left it, "Show all"
#          ticked on Add / Edit / Query, then the Visualize page (every task
#          a row), painted, then closed;
#   first  the same on the schedule as made, never opened before: the first
#          open of it (which sorts the working copy and writes every row,
#          none on uN) to the drawn Visualize page;
#   firstopen  the first open alone: started on the schedule as made, then
#          closed;
#   every  started on the schedule as the program left it, then every page
#          a user opens visited as the user opens it (outside_every_page in
#          outside-common.sh: the customers, Add / Edit / Query and the task
#          editor, Visualize, the work calendar, Utilities and the setup
#          dialog, back to Visualize), then closed;
#   rest   the same pages, then left alone for a minute (-w seconds) before
#          it is closed. What it did at rest follows the line: from inside
#          (the hook) the wake-ups of its event loop, the context switches of
#          the process and its CPU time; from outside (perf over the same
#          minute, outside_watch_rest, stopping no thread) the CPU time and
#          the context switches of every thread, the returns from the event
#          loops' waits of every thread, the writes to the X connection and
#          to files, the flushes to disk with the files flushed, the
#          threads started (and those there at the end), and the wake-ups
#          another thread posted to an event loop (its writes to the loop's
#          eventfd).
# With -d the Xvfb is a user's desktop: a window manager and a session bus
# with the accessibility bus (outside_start_desktop in outside-common.sh).
# With -p, each size of tasks (not "sample") is also loaded by GNOME Planner
# (planner-outside.py: the same schedule in Planner's own file, watched until
# its load is done, its peak resident set read then) and the toolkit's floor
# is started (tw_toolkit_floor, its peak at its first painted window), on the
# script's Xvfb, once a round after the program's runs; the summary then
# gives each case's median peak above the floor's beside Planner's, and
# their ratio, and the ratio of the whole peaks too (each toolkit's floor
# left in: the figure a user reads off a process list). -p needs Xvfb (not
# -o). Where Planner or its tools (see
# planner-outside.sh) are not installed, its side is skipped with a line
# that says so, and the program's peaks above the floor are given alone;
# the script installs nothing. Every program side by side has its main
# window at one size, -g <width>x<height> (1024x700 by default, the floor's):
# the program's set by the hook as it first finds it, Planner's by xdotool
# once it is mapped.
# The schedules, their archives and the steps: see outside-common.sh. On
# Xvfb every run is started by tw_outside_watch (outside-common.sh), and
# every click and key of the steps (the tabs, "Show all", Insert and Cancel
# of the task editor, the setup's button and Escape) is made through the X
# server; offscreen (-o) there is no X server, and the hook makes them
# inside the process.
#
# With -t, each run's memory is traced from outside every 5 ms
# (tw_memory_trace: resident, anonymous, file and shared memory, on the
# hook's clock) and kept as build-compare/outside/trace-<build>-<tasks>-
# <case>-<round>.txt; the run's line then gives the anonymous peak and the
# step it fell in ("closing" past quit: the write-back and the backup at
# exit), and the largest rise of the program's own memory (anonymous and
# shared) within a step that fell back by the step's end (a spike, not a
# level: its height above the step's end and how long it stayed above half
# of that), and the summary their medians. Each step's own rise that fell
# back (the start's is most often the largest and hides the others) follows
# on the run's line, from 0.05 MB, and the hook's lines are kept beside the
# trace, as trace-<build>-<tasks>-<case>-<round>-steps.txt. A window's own
# picture is anonymous memory only where the X server lacks shared memory
# (MIT-SHM); with it, it is shared memory: a dialog's picture, held while
# it is open and given back as it closes, is such a rise (the task editor's
# 2.2 MB and the setup dialog's 1.9 MB at 2,000 tasks), which a rise of
# anonymous memory alone left out.
#
# For each run: the wall time of the whole process (/usr/bin/time, the
# closing included), "to drawn", the time from the process's start to the
# last step's window painted without the pauses the hook leaves between the
# steps (the start's own time to its painted window, then each step's), the
# peak resident set of the whole process (the closing included) and the peak
# when the last step before closing was done (VmHWM), each the larger of the
# kernel's high-water mark and what the 5-ms trace saw (every run but a
# rest's is traced where tw_memory_trace is built: the mark is brought up
# to date only as memory is given back, from counts each processor keeps
# behind, and fell short of a dialog's picture that fell back), and after them the
# user and system CPU time and the minor page faults of the whole process
# (/usr/bin/time too). With -s, after the runs, one line per build, display,
# schedule and case: median, least and most (and of the CPU times and
# faults, and of the rest's figures from outside), and each step's peak
# (the largest resident set the trace saw within the step, the closing's
# last), with -p above the floor's. Before the runs a line says what else
# the figures depend on (outside_memory_settings).
#
#   bench/app/memory-outside.sh [-o|-b] [-d] [-r rounds] [-n "sample 500 5000"] [-c "open drawn every first firstopen rest"] [-s] [-p] [-t] [-g WxH] [-w seconds] build [build ...]
#
# Each build folder needs the target tarnwick, the first one sampleschedule
# and ganttprint_tool too (and tw_memory_trace for -t); the hook (tw_outside_hook) is the first folder's unless
# OUTSIDE_HOOK names one. The builds (and with -b the displays) take turns
# round by round. The rest case needs perf (a measuring tool: install it
# by hand, apt-get install linux-perf).
set -euo pipefail

rounds=3
sizes="sample 500 5000"
cases="open drawn"
summary=0
beside=0
rest=60
planner=0
trace=0
source "$(dirname "$0")/outside-common.sh"
outside_watched=1
outside_window_size=1024x700
while getopts "obdr:n:c:sptg:w:" option; do
  case $option in
    o | b | d) outside_display_option "$option" ;;
    r) rounds=$OPTARG ;;
    n) sizes=$OPTARG ;;
    c) cases=$OPTARG ;;
    s) summary=1 ;;
    p) beside=1 summary=1 ;;
    t) trace=1 ;;
    w) rest=$OPTARG ;;
    g) [[ $OPTARG =~ ^[0-9]+x[0-9]+$ ]] || { echo "-g takes <width>x<height>" >&2; exit 2; }
      outside_window_size=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-o|-b] [-r rounds] [-n sizes] [-c cases] [-s] [-p] [-w seconds] build-folder..." >&2; exit 2; }
for what in $cases; do
  case $what in open | firstopen | drawn | first | every | rest) ;; *) echo "unknown case $what" >&2; exit 2 ;; esac
done
if [[ " $cases " == *" rest "* ]]; then
  command -v perf > /dev/null || { echo "the rest case needs perf: apt-get install linux-perf" >&2; exit 1; }
fi

if [ "$beside" = 1 ]; then
  [[ " $outside_displays " == *" xvfb "* ]] || { echo "-p needs Xvfb: Planner draws on an X display" >&2; exit 2; }
  ! outside_planner_present || planner=1
fi

outside_begin "$sizes" "$@"
results=$outside_results
[ "$beside" = 0 ] || outside_floor_check
# Planner stands above GTK's floor as the program above Qt's, where it runs.
gtkfloor=0
if [ "$planner" = 1 ]; then
  outside_use_display xvfb
  if outside_gtk_floor_ready; then
    gtkfloor=1
  else
    echo "GTK's floor (tw_gtk_floor) did not run: Planner's figures stand above the Qt floor's" >&2
  fi
fi
[ "$trace" = 0 ] || [ -x "$outside_tracer" ] || { echo "$outside_tracer is missing: build the target tw_memory_trace" >&2; exit 1; }
# Every run is traced where the tracer is built (-t keeps the traces and
# says more of them): the peak counts what the 5-ms trace saw.
traced=0
[ ! -x "$outside_tracer" ] || traced=1

# What else the figures depend on, said before them: measured on another
# machine, each of these moves the peak. The X server's shared memory
# (MIT-SHM) makes a window's picture shared rather than anonymous memory
# (resident alike, but only the anonymous one in the -t peak of anonymous
# memory); the screen and the windows' size set the pictures' size; each
# font file and fontconfig's caches are mapped and resident as they are
# read; the processors count the kernel's high-water mark short (see the
# run loop) and glibc's arenas (up to eight a processor, one a thread that
# allocates) grow with the threads; large pages where the system gives
# them unasked (transparent_hugepage "always") take 2 MB for a touched
# 4 kB (the program asks for them only for a large table's runs, which the
# kernel honours from 6.18 on; before, "always" lays its heap in them too);
# a page size above 4 kB does the same for every page. Without the shared
# memory, Qt keeps a buffer of 4 MB for the pieces of the main window's
# picture it sends the server: 2.5 to 2.7 MB more resident at every size
# here (OUTSIDE_XVFB_NO_SHM=1), none of it in the floor's peak. Measured
# here, every page and dialog: two processors for eight (5,000 tasks), 22
# font files for 159 and a German locale (2,000) left the traced peak as
# it was (the kernel's mark alone moved by up to 0.9 MB); the heap in large
# pages, as "always" lays it where the program's exception is refused
# (GLIBC_TUNABLES=glibc.malloc.hugetlb=1 comes near), was 0.3 MB more at
# 2,000 and 1.2 to 1.9 MB more at 5,000. The environment's malloc settings
# are taken away from the runs, so that every run has glibc's and the
# program's own, and so are the desktop's (outside_plain_environment in
# outside-common.sh); $1 is 1 when the runs are traced.
outside_memory_settings() {
  local shm=on fonts cache thp arenas=
  [ "${OUTSIDE_XVFB_NO_SHM:-0}" = 0 ] || shm=off
  fonts=$(fc-list --format '%{file}\n' 2> /dev/null | sort -u | wc -l)
  cache=$(du -sk /var/cache/fontconfig 2> /dev/null | cut -f1)
  thp=$(sed -E 's/.*\[([a-z]+)\].*/\1/' /sys/kernel/mm/transparent_hugepage/enabled 2> /dev/null || echo -)
  local kernel
  kernel=$(uname -r)
  # The program's exception (large pages only where it asks) is refused
  # before 6.18.
  if printf '6.18\n%s\n' "${kernel%%-*}" | sort -C -V; then
    thp+=" (the program's exception honoured)"
  else
    thp+=" (kernel before 6.18: the program's exception refused)"
  fi
  local name
  for name in $(compgen -e | grep -E '^(MALLOC_|GLIBC_TUNABLES$)' || true); do
    arenas+=" $name=${!name}"
    unset "$name"
  done
  echo "Memory depends on: the X server's shared memory (MIT-SHM) $shm, its screen 1280x1024x24, windows of" \
    "$outside_window_size; $(nproc) processors; pages of $(($(getconf PAGESIZE) / 1024)) kB; ${fonts:-?} font files," \
    "fontconfig's cache ${cache:-?} kB; large pages unasked: $thp; kernel $kernel;" \
    "$(ldd --version 2> /dev/null | head -1 | sed -E 's/.* ([0-9.]+)$/glibc \1/');" \
    "malloc settings of the environment:" \
    "$([ -z "$arenas" ] && echo none || echo "${arenas# } (taken away from the runs)");" \
    "desktop settings of the environment: ${outside_taken_settings:-none}$([ -z "$outside_taken_settings" ] ||
      echo " (taken away from the runs)"); the peak:" \
    "$([ "$1" = 1 ] && echo "the kernel's high-water mark or the 5-ms trace's, the larger" ||
      echo "the kernel's high-water mark alone (build tw_memory_trace to trace it)")"
}

# The 5-ms trace $1 of a run against the steps the hook took: "<peak
# resident kB> <peak anonymous kB> <its step> <largest rise of anonymous and
# shared memory that fell back, kB> <its step> <ms it stayed above half its height> <each step's rise
# that fell back, "<step>=<kB>/<ms>" with commas between, "-" for none>
# <each step's peak resident, "<step>=<kB>" with commas between, the
# closing's last> <the peak resident before the closing, kB>",
# the steps' spaces as "_". A step's span runs from the previous step's line
# to its own (the start's from the process's start); what follows the last
# step's line is the closing's ("closing").
trace_summary() {
  awk '
    FILENAME == ARGV[1] {
      if ($0 !~ /^outside: .*: took .* ms, at [0-9]+ ms/) next
      name = $0; sub(/^outside: /, "", name); sub(/: took .*/, "", name); gsub(/ /, "_", name)
      at = $0; sub(/.* ms, at /, "", at); sub(/ ms.*/, "", at)
      steps++; stepName[steps] = name; stepAt[steps] = at + 0
      next
    }
    { t[++samples] = $1; rss[samples] = $2; anon[samples] = $3; own[samples] = $3 + $5 }
    END {
      peakRss = 0; peakAnon = 0; peakStep = "-"; spike = 0; spikeStep = "-"; spikeMs = 0; each = ""
      peaks = ""; before = 0
      from = 1
      for (i = 1; i <= samples; i++) if (rss[i] > peakRss) peakRss = rss[i]
      for (k = 1; k <= steps; k++) {
        top = 0; topAnon = 0; topRss = 0; end = -1; last = from
        for (i = from; i <= samples && t[i] <= stepAt[k]; i++) {
          if (anon[i] > topAnon) topAnon = anon[i]
          if (own[i] > top) top = own[i]
          if (rss[i] > topRss) topRss = rss[i]
          end = own[i]; last = i
        }
        if (end >= 0) {
          peaks = peaks (peaks == "" ? "" : ",") stepName[k] "=" topRss
          if (topRss > before) before = topRss
          if (topAnon > peakAnon) { peakAnon = topAnon; peakStep = stepName[k] }
          rise = top - end; ms = 0
          for (j = from; j < last; j++) if (rise > 0 && own[j] > end + rise / 2) ms += t[j + 1] - t[j]
          if (rise > 0) each = each (each == "" ? "" : ",") stepName[k] "=" rise "/" sprintf("%.0f", ms)
          if (rise > spike) { spike = rise; spikeStep = stepName[k]; spikeMs = ms }
        }
        from = i
      }
      # The closing (after quit: the write-back and the backup at exit) to
      # the trace'"'"'s end: its peak counts, its fall at the exit is no spike.
      topRss = 0
      for (i = from; i <= samples; i++) {
        if (anon[i] > peakAnon) { peakAnon = anon[i]; peakStep = "closing" }
        if (rss[i] > topRss) topRss = rss[i]
      }
      peaks = peaks (peaks == "" ? "" : ",") "closing=" topRss
      printf "%d %d %s %d %s %.0f %s %s %d\n", peakRss, peakAnon, peakStep, spike, spikeStep, spikeMs, (each == "" ? "-" : each),
        peaks, before
    }' "$outside_work/steps" "$1"
}

# What $outside_work/rest (outside_watch_rest) says of a rest, after a run's
# figures; and its figures as the results keep them (the summary's columns
# 8 to 16).
rest_said() {
  local secs cpu waits xwrites fwrites flushes switches started threads posted files named
  read -r secs cpu waits xwrites fwrites flushes switches started threads posted files named < "$outside_work/rest"
  printf '; outside %.1f s: %.1f ms CPU, %d context switches, %d wake-ups (%d posted by another thread), %d X writes, %d file writes, %d flushes (%s), %d threads started (%s), %d at the end' \
    "$secs" "$cpu" "$switches" "$waits" "$posted" "$xwrites" "$fwrites" "$flushes" "$files" "$started" "${named:--}" "$threads"
}

rest_figures() {
  local secs cpu waits xwrites fwrites flushes switches started threads posted files named
  read -r secs cpu waits xwrites fwrites flushes switches started threads posted files named < "$outside_work/rest"
  echo " $cpu $waits $xwrites $fwrites $flushes $switches $started $posted $threads"
}

# The rest of the toolkit's floor or of Planner ($1: floor, planner) just
# watched, on a line of its own, its figures kept under that name.
rest_beside() {
  local who=$1 n=$2 round=$3
  local name=planner
  [ "$who" != floor ] || name="toolkit floor"
  [ "$who" != gtkfloor ] || name="GTK floor"
  printf '%-24s %-9s %7s %9s' "$name" xvfb "$n" rest
  if [ -s "$outside_work/rest" ]; then
    rest_said
    echo
    cp "$outside_work/trace" "$outside_work/rest-$who-xvfb-$n-$round.txt"
    echo "$who xvfb $n rest 0 0 0$(rest_figures)" >> "$results"
  else
    echo "; not watched from outside"
  fi
}

outside_memory_settings "$traced"
printf '%-24s %-9s %7s %9s %8s %9s %9s %10s\n' build display tasks case "wall s" "drawn s" "peak MB" "last MB"
for n in $sizes; do
  for what in $cases; do
    watch=
    case $what in
      open | firstopen) steps="quit" ;;
      drawn | first) steps="$outside_drawn|quit" ;;
      every) steps="$outside_every_page|quit" ;;
      # The hook rests two seconds longer than the watch from outside, which
      # begins a moment after the hook's rest: the closing stays out of it.
      rest) steps="$outside_every_page|rest:$((rest + 2))|quit" watch=$rest ;;
    esac
    for round in $(seq "$rounds"); do
      for build in "${outside_builds[@]}"; do
        for display in $outside_displays; do
          outside_use_display "$display"
          outside_fresh "$build" "$n" "$(case $what in first*) echo first ;; esac)"
          label=$(outside_label "$build")
          # A rest is traced with -t alone: its watch from outside counts
          # what the machine does meanwhile.
          tracefile=
          if [ "$trace" = 1 ]; then
            tracefile=$outside_work/trace-$(tr / _ <<< "$label")-$display-$n-$what-$round.txt
          elif [ "$traced" = 1 ] && [ "$what" != rest ]; then
            tracefile=$outside_work/trace-run.txt
          fi
          outside_trace=$tracefile
          [ -z "$tracefile" ] || rm -f "$tracefile.self"
          read -r wall peak < <(outside_run "$build" "$outside_work/schedule-$n" "$steps" "$watch")
          # The hook's lines beside the trace: the steps' spans to read it by.
          [ "$trace" = 0 ] || cp "$outside_work/steps" "${outside_trace%.txt}-steps.txt"
          read -r _ _ user system faults < "$outside_work/time"
          # time counts the tracer too, which ran the rest: its own CPU
          # time and faults (tw_memory_trace's .self) are no part of the
          # program's.
          if [ -n "$tracefile" ] && [ -s "$tracefile.self" ]; then
            read -r user system faults < <(awk -v u="$user" -v s="$system" -v f="$faults" '{
              printf "%.2f %.2f %d\n", (u - $1 > 0 ? u - $1 : 0), (s - $2 > 0 ? s - $2 : 0), (f - $3 > 0 ? f - $3 : 0) }' \
              "$tracefile.self")
          fi
          outside_trace=
          # The peak the hook read just before the program was closed.
          before=$(outside_step_value quit peak)
          before=${before:-0}
          if [ -n "$tracefile" ]; then
            read -r tresident tanon tstep tspike tspikestep tspikems tsteps tpeaks tbefore < <(trace_summary "$tracefile")
            # The kernel's high-water mark (time's peak, the hook's VmHWM)
            # is brought up to date only as memory is given back, and from
            # counts each processor keeps a few hundred kB behind: a
            # dialog's picture given back as it closes was counted short by
            # 0.5 to 0.7 MB here, and by more where there are more
            # processors. What the trace read counts too.
            [ "$tresident" -le "$peak" ] || peak=$tresident
            [ "$tbefore" -le "$before" ] || before=$tbefore
            echo "steps $label $display $n $what $tpeaks" >> "$results"
          fi
          drawn=$([ "$what" = rest ] && outside_step_value started at || outside_busy_ms)
          awk -v b="$label" -v x="$display" -v n="$n" -v c="$what" -v w="$wall" -v t="$drawn" -v p="$peak" -v d="$before" \
            'BEGIN { printf "%-24s %-9s %7s %9s %8s %9.2f %9.1f %10.1f", b, x, n, c, w, t / 1000, p / 1024, d / 1024 }'
          printf '; user %s s, system %s s, %s faults' "$user" "$system" "$faults"
          echo "cpu $label $display $n $what $user $system $faults" >> "$results"
          restline=
          if [ "$what" = rest ]; then
            # What the program did at rest, from inside and from outside.
            grep -E '^outside: rest:[0-9]+: at rest' "$outside_work/steps" | sed -E 's/^outside: rest:[0-9]+: / /' | tr -d '\n'
            if [ -s "$outside_work/rest" ]; then
              rest_said
              # perf's trace of the rest kept beside, to find what woke it.
              cp "$outside_work/trace" "$outside_work/rest-$(tr / _ <<< "$label")-$display-$n-$round.txt"
              restline=$(rest_figures)
            else
              printf '; not watched from outside'
            fi
          fi
          if [ "$trace" = 1 ]; then
            awk -v a="$tanon" -v s="$tstep" -v r="$tresident" -v k="$tspike" -v ks="$tspikestep" -v ms="$tspikems" 'BEGIN {
              gsub(/_/, " ", s); gsub(/_/, " ", ks)
              printf "; traced: anonymous peak %.1f MB at %s (resident %.1f), largest rise that fell back %.2f MB at %s, %d ms",
                a / 1024, s, r / 1024, k / 1024, ks, ms }'
            awk -v e="$tsteps" 'BEGIN {
              n = split(e == "-" ? "" : e, each, ","); line = ""
              for (i = 1; i <= n; i++) {
                split(each[i], part, "="); split(part[2], rise, "/"); gsub(/_/, " ", part[1])
                if (rise[1] >= 0.05 * 1024) line = line (line == "" ? "" : ", ") sprintf("%s %.2f MB %d ms", part[1], rise[1] / 1024, rise[2])
              }
              printf "; by step: %s", line == "" ? "none" : line }'
            awk -v e="$tpeaks" 'BEGIN {
              n = split(e, each, ","); line = ""
              for (i = 1; i <= n; i++) {
                split(each[i], part, "="); gsub(/_/, " ", part[1])
                line = line (line == "" ? "" : ", ") sprintf("%s %.1f", part[1], part[2] / 1024)
              }
              printf "; each step'"'"'s peak MB: %s", line }'
            echo "trace $label $display $n $what $tanon $tspike $tspikestep" >> "$results"
          fi
          echo
          echo "$label $display $n $what $wall $drawn $peak$restline" >> "$results"
        done
      done
    done
  done
  # Planner and the floor beside the program, once a round.
  if [ "$beside" = 1 ] && [[ $n =~ ^[0-9]+$ ]]; then
    outside_use_display xvfb
    [ "$planner" = 0 ] || file=$(outside_planner_file "$n")
    for round in $(seq "$rounds"); do
      floor=$(outside_floor_start) || { echo "the toolkit's floor did not start" >&2; exit 1; }
      read -r _ _ _ peak <<< "$floor"
      awk -v n="$n" -v p="$peak" 'BEGIN { printf "%-24s %-9s %7s %9s %8s %9s %9.1f\n", "toolkit floor", "xvfb", n, "window", "", "", p / 1024 }'
      echo "floor xvfb $n window 0 0 $peak" >> "$results"
      [ "$planner" = 1 ] || continue
      if [ "$gtkfloor" = 1 ]; then
        floor=$(outside_floor_start gtk) || { echo "GTK's floor did not start" >&2; exit 1; }
        read -r _ _ _ peak <<< "$floor"
        awk -v n="$n" -v p="$peak" 'BEGIN { printf "%-24s %-9s %7s %9s %8s %9s %9.1f\n", "GTK floor", "xvfb", n, "window", "", "", p / 1024 }'
        echo "gtkfloor xvfb $n window 0 0 $peak" >> "$results"
      fi
      loaded=$(outside_planner_load "$file") || { echo "Planner did not load $file" >&2; exit 1; }
      read -r load _ _ _ peak capped <<< "$loaded"
      awk -v n="$n" -v l="$load" -v p="$peak" -v c="${capped:+ (stopped still busy)}" 'BEGIN {
        printf "%-24s %-9s %7s %9s %8s %9.2f %9.1f%s\n", "planner", "xvfb", n, "load", "", l / 1000, p / 1024, c }'
      echo "planner xvfb $n load 0 $load $peak" >> "$results"
    done
    # Their rests beside the program's: the floor's window painted and
    # Planner's load done, then each left alone as long.
    if [[ " $cases " == *" rest "* ]]; then
      for round in $(seq "$rounds"); do
        outside_floor_rest "$rest"
        rest_beside floor "$n" "$round"
        [ "$planner" = 1 ] || continue
        if [ "$gtkfloor" = 1 ]; then
          outside_floor_rest gtk "$rest"
          rest_beside gtkfloor "$n" "$round"
        fi
        outside_planner_rest "$file" "$rest"
        rest_beside planner "$n" "$round"
      done
    fi
  fi
done

# The summary's rows: for each size, case, build and display, the results'
# lines that the awk condition $1 picks (over b, x, n, c: build, display,
# tasks, case) go to the function $2 after the row's build label, display,
# tasks and case (and the rest of the arguments after the lines).
each_summary_row() {
  local pick=$1 print=$2 n what build display label rows
  shift 2
  for n in $sizes; do
    for what in $cases; do
      for build in "${outside_builds[@]}"; do
        for display in $outside_displays; do
          label=$(outside_label "$build")
          rows=$(awk -v b="$label" -v x="$display" -v n="$n" -v c="$what" "$pick" "$results")
          "$print" "$label" "$display" "$n" "$what" "$rows" "$@"
        done
      done
    done
  done
}

# A row of three figures, each the median (least-most) of an awk expression
# over the lines ($6, $7, $8), the last printed as a whole number.
spread_row() {
  local a b c
  a=$(awk "{ print $6 }" <<< "$5" | outside_spread)
  b=$(awk "{ print $7 }" <<< "$5" | outside_spread)
  c=$(awk "{ print $8 }" <<< "$5" | outside_spread)
  awk -v b="$1" -v x="$2" -v n="$3" -v c="$4" -v f1="$a" -v f2="$b" -v f3="$c" 'BEGIN {
    split(f1, A, " "); split(f2, B, " "); split(f3, C, " ")
    printf "%-24s %-9s %7s %9s %7.2f (%.2f-%.2f) %7.2f (%.2f-%.2f) %7.0f (%.0f-%.0f)\n",
      b, x, n, c, A[1], A[2], A[3], B[1], B[2], B[3], C[1], C[2], C[3] }'
}

# A row of the trace's figures: the anonymous peak, the largest rise that
# fell back and the step most often its place.
trace_row() {
  local anon spike where
  anon=$(awk '{ print $6 / 1024 }' <<< "$5" | outside_spread)
  spike=$(awk '{ print $7 / 1024 }' <<< "$5" | outside_spread)
  where=$(awk '{ print $8 }' <<< "$5" | sort | uniq -c | sort -rn | awk 'NR == 1 { gsub(/_/, " ", $2); print $2 }')
  awk -v b="$1" -v x="$2" -v n="$3" -v c="$4" -v a="$anon" -v k="$spike" -v w="$where" 'BEGIN {
    split(a, A, " "); split(k, K, " ")
    printf "%-24s %-9s %7s %9s %20s %20s  %s\n", b, x, n, c, sprintf("%.1f (%.1f-%.1f)", A[1], A[2], A[3]),
      sprintf("%.2f (%.2f-%.2f)", K[1], K[2], K[3]), w }'
}

# The peak of each step (the results' "steps" lines in $5) as the median of
# the runs, one step a line, in the order the steps were taken; with -p
# beside it the peak above the floor's median for those tasks.
step_rows() {
  local floor=
  [ -n "$5" ] || return 0
  [ "$beside" = 0 ] ||
    floor=$(awk -v n="$3" '$1 == "floor" && $3 == n && $4 == "window" { print $7 }' "$results" | outside_spread | cut -d' ' -f1)
  printf '%-24s %-9s %7s %9s\n' "$1" "$2" "$3" "$4"
  awk -v f="${floor:--}" '{
      k = split($6, each, ",")
      for (i = 1; i <= k; i++) {
        split(each[i], part, "=")
        # A step taken twice (a tab visited again) is its own row.
        name = part[1]; seen[name]++; if (seen[name] > 1) name = name "#" seen[name]
        if (!(name in count)) order[++steps] = name
        value[name, ++count[name]] = part[2]
      }
      delete seen
    }
    END {
      for (s = 1; s <= steps; s++) {
        name = order[s]; m = count[name]
        for (i = 1; i <= m; i++) v[i] = value[name, i]
        for (i = 2; i <= m; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
        median = m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
        shown = name; sub(/#[0-9]+$/, "", shown); gsub(/_/, " ", shown)
        printf "%28s %-24s %8.1f %s\n", "", shown, median / 1024, (f == "-" ? "" : sprintf("%8.1f", (median - f) / 1024))
      }
    }' <<< "$5"
}

if [ "$summary" = 1 ]; then
  echo
  echo "Median (least-most) of $rounds runs:"
  printf '%-24s %-9s %7s %9s %20s %20s %20s\n' build display tasks case "wall s" "to drawn s" "peak MB"
  each_summary_row '$1 == b && $2 == x && $3 == n && $4 == c' spread_row '$5' '$6 / 1000' '$7 / 1024'
  echo
  echo "CPU time and minor page faults of the whole process, median (least-most) of $rounds runs:"
  printf '%-24s %-9s %7s %9s %20s %20s %22s\n' build display tasks case "user s" "system s" faults
  each_summary_row '$1 == "cpu" && $2 == b && $3 == x && $4 == n && $5 == c' spread_row '$6' '$7' '$8'
  if [ "$beside" = 1 ]; then
    echo
    if [ "$planner" = 1 ]; then
      echo "Peak beside Planner's load and the toolkit's floor, on Xvfb, windows of $outside_window_size: median (least-most) MB of $rounds runs;"
      echo "above floor: the median peak less its toolkit's floor's median (Tarnwick: Qt's; Planner: GTK's where it ran);"
      echo "ratio: Tarnwick's above floor / Planner's; absolute: Tarnwick's peak / Planner's, floors left in:"
    else
      echo "Peak beside the toolkit's floor, on Xvfb, windows of $outside_window_size: median (least-most) MB of $rounds runs;"
      echo "above floor: the median peak less the floor's median; Planner not installed: its side skipped"
    fi
    printf '%-24s %7s %9s %20s %12s %14s %8s %9s\n' build tasks case "peak MB" "above floor" "Planner above" ratio absolute
    for n in $sizes; do
      [[ $n =~ ^[0-9]+$ ]] || continue
      floor=$(awk -v n="$n" '$1 == "floor" && $3 == n && $4 == "window" { print $7 / 1024 }' "$results" | outside_spread | cut -d' ' -f1)
      printf '%-24s %7s %9s %20.1f %12s\n' "toolkit floor" "$n" window "$floor" ""
      planned=
      # Planner's own floor: GTK's where it ran, else Qt's.
      plannerFloor=$floor
      if [ "$planner" = 1 ]; then
        if [ "$gtkfloor" = 1 ]; then
          plannerFloor=$(awk -v n="$n" '$1 == "gtkfloor" && $3 == n && $4 == "window" { print $7 / 1024 }' "$results" |
            outside_spread | cut -d' ' -f1)
          printf '%-24s %7s %9s %20.1f %12s\n' "GTK floor" "$n" window "$plannerFloor" ""
        fi
        planned=$(awk -v n="$n" '$1 == "planner" && $3 == n && $4 == "load" { print $7 / 1024 }' "$results" | outside_spread)
        awk -v n="$n" -v f="$plannerFloor" -v p="$planned" 'BEGIN { split(p, P, " ")
          printf "%-24s %7s %9s %20s %12s\n", "planner", n, "load", sprintf("%.1f (%.1f-%.1f)", P[1], P[2], P[3]),
            sprintf("%.1f", P[1] - f) }'
      fi
      for what in $cases; do
        for build in "${outside_builds[@]}"; do
          label=$(outside_label "$build")
          peak=$(awk -v b="$label" -v n="$n" -v c="$what" '$1 == b && $2 == "xvfb" && $3 == n && $4 == c { print $7 / 1024 }' \
            "$results" | outside_spread)
          awk -v b="$label" -v n="$n" -v c="$what" -v k="$peak" -v f="$floor" -v g="$plannerFloor" -v p="${planned%% *}" 'BEGIN {
            split(k, K, " ")
            printf "%-24s %7s %9s %20s %12s %14s %8s %9s\n", b, n, c, sprintf("%.1f (%.1f-%.1f)", K[1], K[2], K[3]),
              sprintf("%.1f", K[1] - f), (p == "" ? "-" : sprintf("%.1f", p - g)),
              (p != "" && p - g > 0 ? sprintf("%.2f", (K[1] - f) / (p - g)) : ""),
              (p != "" && p > 0 ? sprintf("%.2f", K[1] / p) : "") }'
        done
      done
    done
  fi
  if [ "$traced" = 1 ]; then
    echo
    if [ "$beside" = 1 ]; then
      echo "Each step's peak resident (5-ms trace), median MB of $rounds runs, and above the toolkit floor's median:"
    else
      echo "Each step's peak resident (5-ms trace), median MB of $rounds runs:"
    fi
    each_summary_row '$1 == "steps" && $2 == b && $3 == x && $4 == n && $5 == c' step_rows
  fi
  if [ "$trace" = 1 ]; then
    echo
    echo "5-ms trace, median (least-most) MB of $rounds runs: the anonymous peak, and the largest rise of anonymous and shared memory"
    echo "within a step that fell back by the step's end (the step most often its place):"
    printf '%-24s %-9s %7s %9s %20s %20s  %s\n' build display tasks case "anonymous peak" "fell back" "at"
    each_summary_row '$1 == "trace" && $2 == b && $3 == x && $4 == n && $5 == c' trace_row
  fi
  if [[ " $cases " == *" rest "* ]]; then
    echo
    echo "At rest, $rest s after every page, from outside: median (least-most) of $rounds runs:"
    echo "(the toolkit's floor and Planner, with -p: each left alone as long after its window was painted or its load done;"
    echo "Planner's X writes are not told apart from its other sockets' and count as none)"
    printf '%-24s %-9s %7s %20s %20s %20s %20s %20s %20s %20s %20s %20s\n' build display tasks "CPU ms" wake-ups "X writes" \
      "file writes" flushes "context switches" "threads started" "posted wake-ups" "threads at the end"
    rest_row() {
      local rows cells="" column
      rows=$(awk -v b="$1" -v x="$2" -v n="$3" '$1 == b && $2 == x && $3 == n && $4 == "rest" && NF >= 14' "$results")
      [ -n "$rows" ] || return 0
      for column in 8 9 10 11 12 13 14 15 16; do
        cells+=$(awk -v c="$column" '{ print $c }' <<< "$rows" | outside_spread | awk '{ printf " %8.1f (%.0f-%.0f)", $1, $2, $3 }')
      done
      printf '%-24s %-9s %7s%s\n' "$4" "$2" "$3" "$cells"
    }
    for n in $sizes; do
      for build in "${outside_builds[@]}"; do
        for display in $outside_displays; do
          label=$(outside_label "$build")
          rest_row "$label" "$display" "$n" "$label"
        done
      done
      rest_row floor xvfb "$n" "toolkit floor"
      rest_row gtkfloor xvfb "$n" "GTK floor"
      rest_row planner xvfb "$n" planner
    done
  fi
fi
rm -rf "$outside_work"/schedule-*/
