// The start of the program a user starts, to an idle window on the Visualize
// page with the chart built, on a generated schedule of 5,000 tasks on 20
// resources (jobs of 10 tasks, 40 tasks a customer) in a scratch user's
// folders; each round starts the real program in a fresh process, as a user
// does. The first start shows what the last session selected: one job, 11
// rows. The second is the start of a user who wants every task on the chart:
// the same start, "Show all" ticked on the Add / Edit / Query page,
// "Individual tasks" under the chart, the Visualize page painted: 10,000 rows
// in the chart's "Resource" order (every task, each under a heading row of
// its customer and job, since neighbours in that order belong to other
// jobs). The same start is timed on 50,000 tasks too, made as
// bench/app/largeschedule.h makes them (one customer and job per resource:
// 50,020 rows), and on 5,000 and 50,000 tasks as users keep them
// (MakeUsersSchedule there: long tasks, chains, helpers, holidays, a
// calendar a resource); the first start on each is the first open of that
// schedule: the generated one's build writes every row (each copy carries its
// first task's bar) and its closing every bar back; the users' one's rows hold
// what the write-back leaves already: its first open sorts the working copy
// and writes no row.
// "start_peak_MB" is the most memory a start's process held. The steps that
// take the time are measured one by one after a start, as the breakdown (in
// the benchmark's own process, on a started window): the tables opened, the
// pull, the task ends, the chart, the work calendar and the start's repair of
// the copies of names.
#include <benchmark/benchmark.h>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "largeschedule.h"
#include "platform/db/table.h"
#include "programrun.h"
#include "schedule/sync/namecopies.h"
#include "sampleschedule.h"
#include "testapplication.h"

#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tw::app {
namespace {

constexpr int kResources = 20;
constexpr int kTasks = 5000;

// A scratch user with the schedule, made once for every benchmark: the
// generated 5,000 tasks through the adder, or a large schedule of the given
// size copied straight into the tables (as users keep one, with users). It is made in a process of its own
// (see bench::MakeInOwnProcess), so that the programs started on it find no
// other copy holding the program folder.
struct Installation {
    explicit Installation(int tasks, bool users = false)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing::TestApplication();
        user = std::make_unique<testing::FreshUser>();
        made = bench::MakeInOwnProcess((users ? QStringLiteral("u") : QString()) + QString::number(tasks),
                                       user->ConfigFolder(), user->DataFolder());
    }
    // In the making process, on the folders its environment names.
    static bool Make(int tasks, bool users)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing::TestApplication();
        TMainScreen window;
        window.StartTimer();
        if (!window.Session().State.TablesOpen)
            return false;
        if (users)
            bench::MakeUsersSchedule(window, tasks, kResources);
        else if (tasks == kTasks)
            AddTasks(window);
        else
            bench::MakeLargeSchedule(window, tasks, kResources);
        // The next start opens on the Visualize page.
        window.TabControl()->setCurrentIndex(TMainScreen::SchedulePage);
        window.close();
        return true;
    }
    static void AddTasks(TMainScreen& window)
    {
        std::int32_t crews[kResources];
        for (int r = 0; r < kResources; ++r)
            crews[r] = examples::AddSampleResource(window, "Crew " + std::to_string(r + 1));
        TDateTime free[kResources];
        const TDateTime monday = EncodeDate(2027, 3, 1) + 8.0 / 24;
        for (TDateTime& f : free)
            f = monday;
        for (int i = 0; i < kTasks; ++i) {
            const int crew = i % kResources;
            examples::SampleTask task;
            task.Customer = "Customer " + std::to_string(i / 40 + 1);
            task.Job = "Job " + std::to_string(i / 10 + 1);
            task.Description = "Task " + std::to_string(i + 1);
            task.Start = free[crew];
            task.Hours = 4;
            examples::AddSampleTask(window, crews[crew], task, &free[crew]);
        }
    }
    // The program finds its folders through the environment: the user's own
    // again, for a benchmark that runs after another schedule was made.
    void Use() const
    {
        ::setenv("XDG_CONFIG_HOME", user->ConfigFolder().toLocal8Bit().constData(), 1);
        ::setenv("XDG_DATA_HOME", user->DataFolder().toLocal8Bit().constData(), 1);
    }
    std::unique_ptr<testing::FreshUser> user;
    bool made = false;
};

const bool kMadeInOwnProcess = bench::MakeIfAsked([](const std::string& what) {
    const bool users = !what.empty() && what[0] == 'u';
    return Installation::Make(std::stoi(what.substr(users ? 1 : 0)), users);
});

Installation& Schedule(int tasks = kTasks, bool users = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Installation>> made;
    auto& installation = made[{tasks, users}];
    if (!installation)
        installation = std::make_unique<Installation>(tasks, users);
    installation->Use();
    return *installation;
}

// The program a user starts, each round in a process of its own (a window
// made again in the benchmark's process would start warm: the tables' kept
// look-ups, the toolkit's fonts and styles, the allocator's pages of the
// rounds before), on the user's folders; the figure is the hook's, from the
// process's start (to the system clock's tick, 10 ms), so the program's own
// loading and the toolkit's are in it. The shutdown is not timed.
bench::ProgramRun StartProgram(const Installation& installation, const QString& steps)
{
    return bench::RunProgram(installation.user->ConfigFolder(), installation.user->DataFolder(), steps);
}

void SkipWith(benchmark::State& bench, const std::string& what, const bench::ProgramRun& run)
{
    static std::string why;
    why = what + ": " + run.Tail();
    bench.SkipWithError(why.c_str());
}

// The peak resident set of the program's run, as the hook's last line says it.
double RunPeakMegabytes(const bench::ProgramRun& run)
{
    return run.Value(QStringLiteral("quit"), QStringLiteral("peak")) / 1024.0;
}

// The start to its window painted on the Visualize page with the chart built.
void BM_StartupToVisualizePage(benchmark::State& bench)
{
    const Installation& installation = Schedule();
    if (!installation.made) {
        bench.SkipWithError("the schedule was not made");
        return;
    }
    double peak = 0, user = 0, system = 0;
    for (auto _ : bench) {
        const bench::ProgramRun run = StartProgram(installation, QString());
        const double started = run.Value(QStringLiteral("started"), QStringLiteral("at"));
        if (!run.ok || started < 0) {
            SkipWith(bench, "the program did not start", run);
            break;
        }
        bench.SetIterationTime(started / 1000.0);
        peak = std::max(peak, RunPeakMegabytes(run));
        user += run.Value(QStringLiteral("started"), QStringLiteral("user"));
        system += run.Value(QStringLiteral("started"), QStringLiteral("system"));
    }
    const auto rounds = static_cast<double>(std::max<benchmark::IterationCount>(1, bench.iterations()));
    bench.counters["start_peak_MB"] = peak;
    // The start's CPU time, the kernel's share apart.
    bench.counters["user_ms"] = user / rounds;
    bench.counters["system_ms"] = system / rounds;
}
BENCHMARK(BM_StartupToVisualizePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The start, then as a user does it: the Add / Edit / Query tab clicked,
// "Show all" ticked there and "Individual tasks" under the chart, the
// Visualize tab clicked and its page painted with every task a row. Timed
// from the process's start to the page painted, the pauses between the
// steps left out; each start finds the schedule as the previous one's
// closing left it. Args: tasks, and 1 for a schedule as users keep it.
void BM_StartupToEveryTaskDrawn(benchmark::State& bench)
{
    const Installation& installation = Schedule(static_cast<int>(bench.range(0)), bench.range(1) != 0);
    if (!installation.made) {
        bench.SkipWithError("the schedule was not made");
        return;
    }
    const QStringList steps{QStringLiteral("tab:Add / Edit / Query"), QStringLiteral("tick:RestrictToActive"),
                            QStringLiteral("tick:ShowJobsOnlyTasks"), QStringLiteral("tab:Visualize")};
    double peak = 0;
    for (auto _ : bench) {
        const bench::ProgramRun run = StartProgram(installation, steps.join(QLatin1Char('|')));
        double busy = run.Value(QStringLiteral("started"), QStringLiteral("at"));
        bool timed = run.ok && busy >= 0;
        for (const QString& step : steps) {
            const double took = run.Value(step, QStringLiteral("took"));
            timed = timed && took >= 0;
            busy += took;
        }
        if (!timed) {
            SkipWith(bench, "the start or a step failed", run);
            break;
        }
        bench.SetIterationTime(busy / 1000.0);
        peak = std::max(peak, RunPeakMegabytes(run));
    }
    bench.counters["start_peak_MB"] = peak;
}
BENCHMARK(BM_StartupToEveryTaskDrawn)
    ->ArgNames({"tasks", "users"})
    ->Args({kTasks, 0})
    ->Args({50000, 0})
    ->Args({kTasks, 1})
    ->Args({50000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The breakdown: each heavy step of the start-up again, on a started window.
enum Step { OpenTables, Synchronise, Recompute, ChartBuild, WorkCalendar, MendNames };

void BM_StartupStep(benchmark::State& bench)
{
    Schedule();
    TMainScreen window;
    window.StartTimer();
    for (auto _ : bench) {
        switch (bench.range(0)) {
        case OpenTables:
            window.Session().Tables().CloseAllTables();
            window.Features().Startup->OpenAllTables(false);
            break;
        case Synchronise:
            window.Session().Sync().PullChartUpdates(true);
            window.Session().Sync().RemoveObsoleteTasks();
            break;
        case Recompute: window.Session().RecomputeAllTaskEnds(); break;
        case ChartBuild: window.Features().Visualize->BuildChart(true); break;
        case WorkCalendar: window.Features().Startup->RefreshWorkCalendar(); break;
        // Every copy of a name already its record's: read, nothing written.
        default: schedule::MendNameCopies(window.Session().ScheduleTables(), window.Session().Sync()); break;
        }
    }
    window.close();
}
BENCHMARK(BM_StartupStep)
    ->ArgNames({"open0_sync1_recompute2_chart3_calendar4_mendnames5"})
    ->DenseRange(OpenTables, MendNames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::app
