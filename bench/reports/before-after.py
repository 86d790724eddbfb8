#!/usr/bin/env python3
"""Before and after in one run.

Builds the benchmarks of the Gantt report (bench/reports), of the first
open of an older database (bench/data/firstopen_bench.cpp), of the first chart
build after "Show all" (bench/visualize), of one task added and of Done on a
task of a busy resource (bench/tasks) twice: on a base commit and on the
working tree, with the benchmark sources of the working
tree in both, so that both sides measure the same thing. Then runs every
benchmark in a process of its own, the two sides taking turns round by
round, and prints one table: wall time, the benchmark's own time, peak
memory of the process (measured from outside), and the benchmark's counters.

    bench/reports/before-after.py [--base main] [--rounds 3]

The before tree is built in build-compare/ (ignored by git) with the same
compiler cache, so a second run costs only the runs.

With --set kept, the figures that are to stay as they are instead: reopen
(bench/app's start-up, bench/data's table opening), report
(bench/reports), restriction (bench/filter, bench/query) and sync
(bench/sync). Each program runs once a round on each side, all of its
benchmarks in that process, the sides taking turns (before, after, before,
after, ...); the table gives each benchmark's median with the least and most
of the rounds, and the change. The before tree is --base-build; when it
has not been configured yet, the base commit (--base) is checked out as a
git worktree in --base-src (unless one is there) and configured and built
there (RelWithDebInfo, the benchmarks' targets only). The programs'
benchmark sources of this checkout are copied into --base-src on every run
(those that differ), so that both sides measure the same thing.
--after-build is the after tree (default: this checkout's build/), built
already:

    bench/reports/before-after.py --set kept --rounds 5 --base 26058a4 \
        --base-src /work/wt/base56 --base-build /work/base56/build --after-build /work/main/build
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                     check=True).stdout.strip()

# Benchmark sources copied into the before tree: the benchmarks, and the test
# helpers they build their fixtures with.
SHARED_SOURCES = [
    "bench/reports/reports_bench.cpp",
    "bench/reports/ganttprint_tool.cpp",
    "bench/reports/CMakeLists.txt",
    "bench/data/firstopen_bench.cpp",
    "bench/data/CMakeLists.txt",
    "tests/data/services/olderdatabase.h",
    "tests/support/synccountingfs.h",
    "tests/data/services/scratchinstallation.h",
    "tests/reports/reportfixture.h",
    "bench/visualize/chartbuild_bench.cpp",
    "bench/visualize/workingcopy.h",
    "bench/tasks/taskeditor_bench.cpp",
    "bench/tasks/overlap_bench.cpp",
    "bench/tasks/editorbench.h",
    "bench/tasks/CMakeLists.txt",
    "bench/app/addtask_bench.cpp",
    "bench/app/largeschedule.h",
    "bench/app/CMakeLists.txt",
]

# (program, benchmark filter, what the user waits for)
CASES = [
    ("bench/reports/reports_bench", "WholePdf/Gantt/",
     "Gantt report to PDF: 5,000 rows drawn, no restriction, Letter"),
    ("bench/reports/reports_bench", "GanttImages/", "Gantt report, first pass (printer.dbf written)"),
    ("bench/reports/reports_bench", "WholePdf/TextSchedule/", "text schedule of 5,000 tasks to PDF"),
    ("bench/reports/reports_bench", "WholePdf/BarChart/", "bar chart of 5,000 tasks to PDF"),
    ("bench/data/tw_firstopen_bench", "FirstOpenOfOlderDatabase",
     "first open of an older database, 5,000 tasks on 20 resources"),
    ("bench/visualize/tw_visualize_bench", "FirstBuildAfterShowAll/5000/",
     "first chart build after Show all: 5,000 records, 9,080 rows drawn"),
    ("bench/visualize/tw_visualize_bench", "FirstBuildAfterShowAll/20000/",
     "first chart build after Show all: 20,000 records, 36,360 rows drawn"),
    ("bench/tasks/tw_taskeditor_bench", "AddATask/1000/", "Done on a new task, 1,000 tasks"),
    ("bench/tasks/tw_taskeditor_bench", "AddATask/5000/", "Done on a new task, 5,000 tasks"),
    ("bench/tasks/tw_taskeditor_bench", "AddATask/20000/", "Done on a new task, 20,000 tasks"),
    ("bench/app/tw_addtask_bench", "AddATask/500/",
     "Done on a new task through the main window, 500 tasks, to the repaint"),
    ("bench/app/tw_addtask_bench", "AddATask/5000/",
     "Done on a new task through the main window, 5,000 tasks, to the repaint"),
    ("bench/app/tw_addtask_bench", "AddATask/20000/",
     "Done on a new task through the main window, 20,000 tasks, to the repaint"),
    ("bench/app/tw_addtask_bench", "AddWeeklySeriesOf52/20000/",
     "a weekly series of 52 through the main window, 20,000 tasks"),
    ("bench/tasks/tw_overlap_bench", "DoneOnATaskOfABusyResource/100/",
     "Done on a task of a resource with 100 tasks"),
    ("bench/tasks/tw_overlap_bench", "DoneOnATaskOfABusyResource/5000/",
     "Done on a task of a resource with 5,000 tasks"),
    ("bench/tasks/tw_overlap_bench", "DoneOnATaskOfABusyResource/20000/",
     "Done on a task of a resource with 20,000 tasks"),
]
# The figures to keep: (program, benchmark filter, what it stands for).
KEPT = [
    ("bench/app/tw_startup_bench", "BM_Startup", "reopen"),
    ("bench/data/tw_dataservices_bench", ".", "reopen"),
    ("bench/reports/reports_bench", "WholePdf/", "report"),
    ("bench/filter/filter_bench", ".", "restriction"),
    ("bench/query/tw_query_bench", ".", "restriction"),
    ("bench/sync/tw_schedulesync_bench", ".", "sync"),
]

KEPT_SOURCES = ["bench/app/startup_bench.cpp", "bench/data/opentables_bench.cpp",
                "bench/reports/reports_bench.cpp", "bench/filter/filter_bench.cpp",
                "bench/query/query_bench.cpp", "bench/sync/sync_bench.cpp"]

# ganttprint_tool: for bench/reports/gantt-outside.sh, which times both trees
# from outside.
TARGETS = ["reports_bench", "tw_firstopen_bench", "ganttprint_tool", "tw_visualize_bench",
           "tw_taskeditor_bench", "tw_overlap_bench", "tw_addtask_bench"]


def run(cmd, **kw):
    print("+", " ".join(cmd), file=sys.stderr)
    subprocess.run(cmd, check=True, **kw)


def build(source, build_dir, targets=None):
    env = dict(os.environ, CCACHE_DIR="/work/ccache", CCACHE_BASEDIR="/work", CCACHE_NOHASHDIR="1")
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        run(["cmake", "-S", source, "-B", build_dir, "-G", "Ninja",
             "-DTARNWICK_BUILD_TESTS=ON", "-DTARNWICK_BUILD_BENCHMARKS=ON",
             "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"], env=env)
    run(["cmake", "--build", build_dir, "-j3", "--target"] + (targets or TARGETS), env=env)


def measure(build_dir, program, pattern, folder):
    """One benchmark in a process of its own: its JSON and the process's peak memory."""
    out = os.path.join(folder, "result.json")
    peak_file = os.path.join(folder, "peak")
    started = time.monotonic()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file, os.path.join(build_dir, program),
                    "--benchmark_filter=" + pattern, "--benchmark_out=" + out,
                    "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL, cwd=folder,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    wall = time.monotonic() - started
    with open(peak_file) as f:
        peak = int(f.read().split()[-1]) / 1024  # kilobytes
    with open(out) as f:
        result = json.load(f)["benchmarks"][0]
    counters = {k: v for k, v in result.items()
                if k not in ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
                             "iterations", "real_time", "cpu_time", "time_unit", "family_index",
                             "per_family_instance_index", "aggregate_name", "error_occurred",
                             "error_message")}
    if result.get("error_occurred"):
        counters["error"] = result.get("error_message")
    ms = result["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6, "s": 1e3}[result["time_unit"]]
    # The whole process's peak, fixture included (the benchmark's own
    # peak_MB counter says the same from inside).
    counters.pop("peak_MB", None)
    return {"wall": wall, "ms": ms, "peak": peak, "counters": counters}


def measure_program(build_dir, program, pattern, folder):
    """Every benchmark of the program that the filter takes, in one process:
    {name: (ms, counters)}."""
    out = os.path.join(folder, "result.json")
    subprocess.run([os.path.join(build_dir, program), "--benchmark_filter=" + pattern,
                    "--benchmark_out=" + out, "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL, cwd=folder,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    with open(out) as f:
        benchmarks = json.load(f)["benchmarks"]
    results = {}
    for result in benchmarks:
        if result.get("run_type") == "aggregate":
            continue
        if result.get("error_occurred"):
            raise RuntimeError(f"{program} {result['name']}: {result.get('error_message')}")
        ms = result["real_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6, "s": 1e3}[result["time_unit"]]
        results[result["name"]] = ms
    return results


def kept(args):
    """The figures to keep, before and after, program by program."""
    if not os.path.exists(args.base_src):
        run(["git", "-C", TOP, "worktree", "add", "--detach", args.base_src, args.base])
    # Every run: the benchmark sources may have changed since the last.
    for path in KEPT_SOURCES:
        ours, theirs = os.path.join(TOP, path), os.path.join(args.base_src, path)
        with open(ours, "rb") as a:
            same = os.path.exists(theirs) and open(theirs, "rb").read() == a.read()
        if not same:
            shutil.copy(ours, theirs)
    if not os.path.exists(os.path.join(args.base_build, "build.ninja")):
        run(["cmake", "-S", args.base_src, "-B", args.base_build, "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DTARNWICK_BUILD_TESTS=ON",
             "-DTARNWICK_BUILD_BENCHMARKS=ON"])
    run(["ninja", "-C", args.base_build, "-j3"] + [os.path.basename(case[0]) for case in KEPT])
    sides = {"before": args.base_build, "after": args.after_build}
    for side, build_dir in sides.items():
        for program, _, _ in KEPT:
            if not os.access(os.path.join(build_dir, program), os.X_OK):
                sys.exit(f"{os.path.join(build_dir, program)} is missing: build it")
    cases = [case for case in KEPT if args.only in case[0]]
    runs = {}  # (side, program, name) -> [ms]
    with tempfile.TemporaryDirectory() as folder:
        for round_ in range(args.rounds):
            for program, pattern, group in cases:
                for side, build_dir in sides.items():
                    print(f"round {round_ + 1}: {side} {program}", file=sys.stderr)
                    for name, ms in measure_program(build_dir, program, pattern, folder).items():
                        runs.setdefault((side, program, name), []).append(ms)

    print(f"\nBefore = {args.base_build}, after = {args.after_build}; {args.rounds} rounds, each program "
          "a process of its own per round, the sides taking turns. Median (least-most), ms; change of the "
          "medians; * where it is more than 5%.\n")
    print(f"{'':11} {'benchmark':58} {'before':>26} {'after':>26} {'change':>8}")
    for program, _, group in cases:
        for name in [name for (side, p, name) in runs if side == "before" and p == program]:
            before = runs[("before", program, name)]
            after = runs.get(("after", program, name), [])
            if not before or not after:
                continue

            def cell(values):
                return f"{statistics.median(values):10.3f} ({min(values):.3f}-{max(values):.3f})"

            change = (statistics.median(after) / statistics.median(before) - 1) * 100
            mark = " *" if abs(change) > 5 else ""
            print(f"{group:11} {name:58} {cell(before):>26} {cell(after):>26} {change:+7.1f}%{mark}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", default="main")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--only", default="", help="run only the benchmarks whose filter contains this")
    parser.add_argument("--after-build", default=os.path.join(TOP, "build"))
    parser.add_argument("--set", choices=["changed", "kept"], default="changed",
                        help="changed: the benchmarks of the work (the default); kept: the figures to keep")
    parser.add_argument("--base-build", help="with --set kept: the before tree")
    parser.add_argument("--base-src", help="with --set kept: where the base commit is checked out")
    args = parser.parse_args()
    if args.set == "kept":
        if not args.base_build or not args.base_src:
            sys.exit("--set kept needs --base-build and --base-src")
        kept(args)
        return

    compare = os.path.join(TOP, "build-compare")
    before_src = os.path.join(compare, "before-src")
    shutil.rmtree(before_src, ignore_errors=True)
    os.makedirs(before_src)
    archive = subprocess.run(["git", "-C", TOP, "archive", args.base], capture_output=True, check=True).stdout
    subprocess.run(["tar", "-x", "-C", before_src], input=archive, check=True)
    for path in SHARED_SOURCES:
        shutil.copy(os.path.join(TOP, path), os.path.join(before_src, path))
    sides = {"before": os.path.join(compare, "before"), "after": args.after_build}
    cases = [case for case in CASES if args.only in case[1]]
    # Only the programs of the chosen benchmarks (and the Gantt tool of a full run).
    targets = sorted({os.path.basename(case[0]) for case in cases}
                     | (set(TARGETS) if not args.only else set()))
    build(before_src, sides["before"], targets)
    build(TOP, sides["after"], targets)

    results = {(side, case[1]): [] for side in sides for case in cases}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(args.rounds):
            for case in cases:
                for side, build_dir in sides.items():
                    results[(side, case[1])].append(measure(build_dir, case[0], case[1], folder))

    print(f"\nBefore = {args.base}, after = the working tree; median of {args.rounds} rounds, "
          "each run a process of its own, the sides taking turns.\n")
    print(f"{'what the user waits for':64} {'side':7} {'time ms':>9} {'peak MB':>8}  counters")
    for case in cases:
        for side in sides:
            runs = results[(side, case[1])]
            ms = statistics.median(r["ms"] for r in runs)
            peak = f"{max(r['peak'] for r in runs):8.0f}"
            counters = ", ".join(f"{k} {v:.0f}" if isinstance(v, (int, float)) else f"{k} {v}"
                                 for k, v in runs[-1]["counters"].items())
            print(f"{case[2]:64} {side:7} {ms:9.0f} {peak}  {counters}")


if __name__ == "__main__":
    main()
