// Done on a new task in the task editor of the real main window, timed as the
// user waits: from the click on Done to the last table write and the window
// repainted. The editor is opened as the Add / Edit / Query page's Insert
// button opens it (its close rebuilds the chart), on schedules of 500, 5,000
// and 20,000 tasks on 20 resources that the window has opened as a user's
// start opens them. Each add lies a week after the one before, beyond the
// schedule, so the overlap check passes; "Trim hedges" sorts into the middle
// of its resource's tasks, as a user's task does. An add must cost the same
// whatever the schedule's size. The weekly series of 52 goes the same way,
// the repeat question answered "Reoccurring" off. "syncs" counts the flushes
// to disk (fdatasync of a file, fsync of a folder) of one add.
#include <benchmark/benchmark.h>

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "query/querypage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "data/datetimetext.h"
#include "data/layouts/layouts.h"
#include "data/services/networklock.h"
#include "data/textroutines.h"
#include "largeschedule.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/table.h"
#include "platform/db/tableops.h"
#include "session/windowinterface.h"
#include "programrun.h"
#include "support/recordinguserinterface.h"
#include "support/synccountingfs.h"
#include "tasks/addtaskform.h"
#include "testapplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace tw::app {
namespace {

// A user's folders holding a schedule of the size, and the main window
// started on them (the schedule made by one window, opened by the next).
struct OpenSchedule {
    explicit OpenSchedule(int tasks)
    {
        {
            TMainScreen maker;
            maker.StartTimer();
            bench::MakeLargeSchedule(maker, tasks);
            // The tasks written straight into the tables have never been on
            // the chart: one build sorts the working copy, as a user's earlier
            // sessions have.
            maker.Features().Visualize->BuildChart(true);
            maker.Session().Flags.NoAutoBackup = true;
            maker.FormDestroy();
        }
        Open();
    }
    ~OpenSchedule() { Close(); }
    // The main window started on the schedule, as a user's start opens it.
    void Open()
    {
        window = std::make_unique<TMainScreen>();
        window->resize(1100, 760);
        window->StartTimer();
        window->TabControl()->setCurrentIndex(TMainScreen::SelectPage);
        window->show();
        window->StartClock()->stop();
        QCoreApplication::processEvents();
    }
    void Close()
    {
        window->Session().Flags.NoAutoBackup = true;  // the shutdown is not what is measured
        window->FormDestroy();
        window.reset();
    }
    testing::ApplicationInUse application;
    testing::FreshUser user;
    testing::Recorder recorder;
    std::unique_ptr<TMainScreen> window;
};

// Every flush to disk of the run, counted from before the first schedule is
// made, so that the files the window keeps open are counted too.
::tw::testing::SyncCountingFs& Syncs()
{
    static ::tw::testing::CountSyncs counting;
    return const_cast<::tw::testing::SyncCountingFs&>(counting.Counted());
}

OpenSchedule& ScheduleOfSize(int tasks)
{
    Syncs();
    static std::map<int, std::unique_ptr<OpenSchedule>> schedules;
    if (schedules.count(tasks) == 0) {
        // One open window at a time: the previous size's closes first.
        schedules.clear();
        schedules[tasks] = std::make_unique<OpenSchedule>(tasks);
        // The last window closes at exit before whatever the toolkit set up
        // while it was open is torn down: exit handlers run last-registered
        // first.
        std::atexit([] { schedules.clear(); });
    }
    return *schedules[tasks];
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The editor for a new task as the Insert button of the tasks grid opens it,
// starting at start, four hours long.
tasks::TAddTask* OpenEditorOnNewTask(TMainScreen& window, const std::string& description, TDateTime start)
{
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    AppSession& s = window.Session();
    editor->ShowTaskEditor(s.Data().ChartsTable, true, false, s.State.HelpLevel, description,
                           start, false, "", "", "", "", "", true, 0, false);
    auto* length = editor->findChild<QLineEdit*>(QStringLiteral("TaskLength"));
    length->setText(QStringLiteral("4"));
    emit length->textEdited(length->text());
    return editor;
}

// Done, and what follows it until the window shows the result: the page
// in front repainted, and the chart drawn as the Visualize page shows it (a
// page behind draws its chart when it is next shown; the user who added the
// task goes there to see it).
void PressDone(TMainScreen& window, tasks::TAddTask* editor)
{
    editor->findChild<controls::TFcBitBtn*>(QStringLiteral("AddTaskManual"))->Click();
    QCoreApplication::processEvents();
    window.repaint();
    QWidget* chartPage = window.TabControl()->widget(TMainScreen::SchedulePage);
    static QImage drawn;
    if (drawn.size() != chartPage->size())
        drawn = QImage(chartPage->size(), QImage::Format_ARGB32_Premultiplied);
    chartPage->render(&drawn);
}

void BM_AddATask(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    locale::PinLocale("en_US");
    OpenSchedule& s = ScheduleOfSize(static_cast<int>(state.range(0)));
    static int round = 0;
    int syncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TDateTime monday = EncodeDate(2040, 1, 2) + 7 * round++;
        tasks::TAddTask* editor = OpenEditorOnNewTask(*s.window, "Trim hedges", monday + 8.0 / 24);
        const int syncsBefore = Syncs().Total();
        state.ResumeTiming();
        PressDone(*s.window, editor);
        state.PauseTiming();
        syncs += Syncs().Total() - syncsBefore;
        if (!editor->Result() || editor->isVisible()) {
            state.SkipWithError("the task was not added");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(s.window->Session().Data().ChartsTable5.recordCount());
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["syncs"] = static_cast<double>(syncs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AddATask)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The schedule of the benchmark's size, open on the Add / Edit / Query page.
OpenSchedule& OnQueryPage(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    locale::PinLocale("en_US");
    OpenSchedule& s = ScheduleOfSize(static_cast<int>(state.range(0)));
    s.window->TabControl()->setCurrentIndex(TMainScreen::SelectPage);
    QCoreApplication::processEvents();
    return s;
}

// Untimed: a task of "Crew 1" added through the editor at start, with the
// table cursors left on it and on the resource "Helper"; false when either
// is missing.
bool AddTaskOfCrewOne(TMainScreen& window, const std::string& description, TDateTime start)
{
    data::TEstimateData& d = window.Session().Data();
    d.CrewsTable.refresh();
    d.CrewsTable.locate("DESC", db::Value("Crew 1"));
    window.Session().State.CurrentResourceId = d.CrewsTable.fieldByName("CREWID").asInteger();
    tasks::TAddTask* editor = OpenEditorOnNewTask(window, description, start);
    PressDone(window, editor);
    d.ChartsTable.refresh();
    d.CrewsTable.refresh();
    return d.ChartsTable.locate("DESC", db::Value(description)) && d.CrewsTable.locate("DESC", db::Value("Helper"));
}

// A second resource added to a task on the Add / Edit / Query page: the task
// chosen in the tasks grid, another crew in the resources grid, then a click
// on the add-resource button; timed from the click to the last write and the
// page repainted. Each round's task is added first (untimed) through the
// task editor on "Crew 1", a week after the last one beyond the schedule, so
// that the crew added ("Helper", which has no task) is free there. "added"
// is the share of rounds that wrote the assignment row, "syncs" the flushes
// to disk of one add.
void BM_AddSecondResource(benchmark::State& state)
{
    OpenSchedule& s = OnQueryPage(state);
    TMainScreen& window = *s.window;
    data::TEstimateData& d = window.Session().Data();
    auto* add = window.findChild<controls::TFcBitBtn*>(QStringLiteral("AddResource"));
    if (add == nullptr) {
        state.SkipWithError("no add-resource button");
        return;
    }
    d.CrewsTable.refresh();
    if (!d.CrewsTable.locate("DESC", db::Value("Helper")))
        examples::AddSampleResource(window, "Helper");
    int round = 0;
    int syncs = 0, added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A task of its own, beyond the schedule: the resource is free there.
        const TDateTime monday = EncodeDate(2041, 1, 7) + 7 * round;
        const std::string description = "Mow lawn " + std::to_string(++round);
        if (!AddTaskOfCrewOne(window, description, monday + 8.0 / 24)) {
            state.SkipWithError("no task or no crew");
            break;
        }
        const int rowsBefore = static_cast<int>(d.ICrewsTable3.recordCount());
        const int syncsBefore = Syncs().Total();
        state.ResumeTiming();
        add->Click();
        QCoreApplication::processEvents();
        window.repaint();
        state.PauseTiming();
        syncs += Syncs().Total() - syncsBefore;
        d.ICrewsTable3.refresh();
        if (static_cast<int>(d.ICrewsTable3.recordCount()) != rowsBefore)
            ++added;
        else
            s.recorder.Boxes.clear();  // refused: timed all the same
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["syncs"] = static_cast<double>(syncs) / rounds;
    state.counters["added"] = static_cast<double>(added) / rounds;
}
BENCHMARK(BM_AddSecondResource)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The status bar of the lock-wait benchmark's window: nothing to draw.
class QuietPanels final : public StatusPanels {
public:
    void SetStatusText(int panel, const QString& text) override { texts_[panel & 3] = text; }
    QString StatusText(int panel) const override { return texts_[panel & 3]; }
    void RepaintStatus() override {}

private:
    QString texts_[4];
};

// Another workstation holds the network lock for a moment (Arg: ms), as its
// poll does while it takes in a change or its Done while it saves, when this
// one asks for it (a second crew added, Done pressed): timed from the ask to
// the lock taken, through the main window's wait ("Waiting for network
// access"). The other workstation is a process of its own on the same
// Access.dbf; it says on a pipe that it holds the lock, lets go after the
// moment and ends.
void BM_LockHeldAMomentElsewhere(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::ApplicationInUse application;
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString();
    const data::TableLayout* layout = data::FindLayout(data::Database::Scheduler, "Access.dbf");
    if (!layout || !folder.isValid()) {
        state.SkipWithError("no lock table");
        return;
    }
    db::CreateTable(path, "Access.dbf", layout->fields, layout->indexes);
    const auto station = [&path](db::Table& access) {
        access.setFolder(path);
        access.setTableName("Access.dbf");
        access.open();
    };
    db::Table access;
    station(access);
    data::MainScreenState mine;
    QWidget window;
    QuietPanels panels;
    WindowInterface ui(window, panels);
    data::NetworkLock lock(access, mine, ui);
    const int heldMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        int ready[2];
        if (::pipe(ready) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t other = ::fork();
        if (other == 0) {
            ::close(ready[0]);
            int status = 1;
            try {
                db::Table theirs;
                station(theirs);
                data::MainScreenState state2;
                data::RecordingUserInterface quiet;
                data::NetworkLock held(theirs, state2, quiet);
                if (held.UpdateAccessRecord(true) && ::write(ready[1], "h", 1) == 1) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
                    held.UpdateAccessRecord(false);
                    status = 0;
                }
            } catch (...) {
            }
            std::_Exit(status);
        }
        ::close(ready[1]);
        char said = 0;
        const bool holds = ::read(ready[0], &said, 1) == 1;
        ::close(ready[0]);
        state.ResumeTiming();
        if (holds)
            lock.TakeWithWait();
        state.PauseTiming();
        lock.UpdateAccessRecord(false);
        int status = 0;
        ::waitpid(other, &status, 0);
        if (!holds || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the other workstation did not hold the lock");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LockHeldAMomentElsewhere)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

// A double click on a resource in the resources grid of Add / Edit / Query,
// as the user makes a task's further resource its primary one (or presses
// on the task's own resource): the task chosen in the tasks grid, the row
// of the resource double-clicked on its rectangle; timed from the double
// click to the last write and the page repainted. Each round's task is
// added first (untimed) on "Crew 1" a week after the last one beyond the
// schedule and given "Helper" as a further resource, which the double
// click then makes primary. Each double click lays every task of the
// schedule on its calendar again and judges the ones that would move (the
// tasks of the schedule as made lie off their calendars, and some of them
// would meet others there). "primary" is the share of rounds whose task
// names the clicked resource after it.
void BM_DoubleClickResource(benchmark::State& state)
{
    OpenSchedule& s = OnQueryPage(state);
    TMainScreen& window = *s.window;
    data::TEstimateData& d = window.Session().Data();
    auto* add = window.findChild<controls::TFcBitBtn*>(QStringLiteral("AddResource"));
    auto* grid = window.findChild<QTableView*>(QStringLiteral("CrewsGrid"));
    if (add == nullptr || grid == nullptr) {
        state.SkipWithError("no resources grid");
        return;
    }
    d.CrewsTable.refresh();
    if (!d.CrewsTable.locate("DESC", db::Value("Helper")))
        examples::AddSampleResource(window, "Helper");
    // The grid takes the keyboard at the user's first click on it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QCoreApplication::processEvents();
    static int round = 100;
    int primary = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TDateTime monday = EncodeDate(2041, 1, 7) + 7 * round;
        const std::string description = "Edge beds " + std::to_string(++round);
        if (!AddTaskOfCrewOne(window, description, monday + 8.0 / 24)) {
            state.SkipWithError("no task or no crew");
            break;
        }
        add->Click();
        QCoreApplication::processEvents();
        // The resource's row as the user finds it in the grid.
        const QString clicked = QStringLiteral("Helper");
        QModelIndex row;
        for (int r = 0; r < grid->model()->rowCount() && !row.isValid(); ++r)
            if (grid->model()->index(r, 0).data().toString().trimmed() == clicked)
                row = grid->model()->index(r, 0);
        grid->scrollTo(row);
        QCoreApplication::processEvents();
        const QPoint at = grid->visualRect(row).center();
        if (!row.isValid() || grid->visualRect(row).isEmpty()) {
            state.SkipWithError("the resource's row is not shown");
            break;
        }
        // A double click begins as a click: the grid takes it for a double
        // click on the row only when the press before it was on that row.
        // (QTest's double click on a widget is the second press alone.)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        window.repaint();
        state.PauseTiming();
        d.ChartsTable2.refresh();
        if (d.ChartsTable2.locate("DESC", db::Value(description))
            && QString::fromStdString(data::TrimBlanks(d.ChartsTable2.fieldByName("TDESC").asString())) == clicked)
            ++primary;
        s.recorder.Boxes.clear();
        state.ResumeTiming();
    }
    const double rounds = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["primary"] = static_cast<double>(primary) / rounds;
}
BENCHMARK(BM_DoubleClickResource)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first add after a start, as a user makes it: each round starts the
// real program in a process of its own on the schedule as its last session
// left it (the first window shown and the start-up over), clicks the Add /
// Edit / Query tab, opens the task editor with the tasks navigator's Insert,
// fills in a four-hour task on a Monday beyond the schedule and clicks Done.
// Timed from the click on Done to the last write to a file and the window
// repainted with the Visualize page drawn, as bench/app/add-outside.sh times
// it (the hook's figure is the benchmark's time). What a start leaves to be
// built on the first write of a session shows here, and no window of the
// benchmark's own process has warmed it; a second add a week later follows
// in the same run, its time the counter "later_ms". Args: tasks; the case the start finds the schedule in: 0 as the
// program's last session left it (used before), 1 after another
// workstation renamed 20 items of it and deleted one (the start pulls
// them), 2 as a generator wrote it, never opened by the program (its first
// start: the working copy never sorted for the chart, its times not yet put
// right). "start_ms" is the program's start to its first painted window,
// "flush_ms" the add's time in flushes to disk (the disk's share of it).
// The schedule of BM_FirstAddAfterStart, made in a process of its own (see
// bench::MakeInOwnProcess) on the user's folders the environment names.
const bool kMadeInOwnProcess = bench::MakeIfAsked([](const std::string& what) {
    testing::ApplicationInUse application;
    TMainScreen maker;
    maker.StartTimer();
    if (!maker.Session().State.TablesOpen)
        return false;
    // "u<N>": N tasks as users keep a schedule.
    if (what.front() == 'u')
        bench::MakeUsersSchedule(maker, std::stoi(what.substr(1)));
    else
        bench::MakeLargeSchedule(maker, std::stoi(what));
    maker.Session().Flags.NoAutoBackup = true;
    maker.FormDestroy();
    return true;
});

enum class StartCase { UsedBefore, EditedElsewhere, FirstStart };

// Where the schedule's files are when the program starts: as the last run
// left them, written out to the disk and kept in the page cache, or written
// out and dropped from it.
enum class PageCache { AsLeft, Warm, Cold };

// Every file under folder written out, and with drop dropped from the page
// cache too, file by file (the machine's cache is otherwise left alone): the
// next start then finds them as after a reboot or a day of other work, and
// reads from the disk whatever it reads of them. False when a file could not
// be read.
bool WriteOutFiles(const QString& folder, bool drop)
{
    std::error_code error;
    bool all = true;
    for (std::filesystem::recursive_directory_iterator it(folder.toStdString(), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            all = false;
            continue;
        }
        all = ::fdatasync(fd) == 0 && (!drop || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) && all;
        ::close(fd);
    }
    return all && !error;
}

struct StartedSchedule {
    StartedSchedule(int tasks, StartCase startCase, bool users) : startCase(startCase)
    {
        const QString what = (users ? QStringLiteral("u") : QString()) + QString::number(tasks);
        made = bench::MakeInOwnProcess(what, user.ConfigFolder(), user.DataFolder());
        if (made && startCase == StartCase::FirstStart) {
            // Each round starts on the schedule as made: kept aside, put
            // back in the same place (the database keeps its folder's name).
            made = CopyFolder(user.ConfigFolder(), asMade.path() + QStringLiteral("/config"))
                   && CopyFolder(user.DataFolder(), asMade.path() + QStringLiteral("/data"));
            return;
        }
        // The program's own first start draws every task and closes, as a
        // user's earlier sessions have left the schedule.
        made = made && (first = Run("page:Add / Edit / Query|tick:RestrictToActive|page:Visualize")).ok;
    }
    // Before each round: the schedule as the round's case wants it, its
    // files where cache says.
    bool Prepare(PageCache cache = PageCache::AsLeft) const
    {
        if (startCase == StartCase::EditedElsewhere)
            bench::ChangeElsewhere((user.ProgramFolder() + QStringLiteral("/Database")).toStdString(), 20, 1);
        if (startCase == StartCase::FirstStart) {
            CopyFolder(asMade.path() + QStringLiteral("/config"), user.ConfigFolder());
            CopyFolder(asMade.path() + QStringLiteral("/data"), user.DataFolder());
            // On disk before the start, as a user's schedule is: the add's
            // first flush would otherwise write out the whole copy.
            ::sync();
        }
        if (cache == PageCache::AsLeft)
            return true;
        const bool drop = cache == PageCache::Cold;
        return WriteOutFiles(user.ConfigFolder(), drop) && WriteOutFiles(user.DataFolder(), drop);
    }
    bench::ProgramRun Run(const QString& steps) const
    {
        return bench::RunProgram(user.ConfigFolder(), user.DataFolder(), steps);
    }
    // Replaces to with a copy of from.
    static bool CopyFolder(const QString& from, const QString& to)
    {
        std::error_code error;
        std::filesystem::remove_all(to.toStdString(), error);
        std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive,
                              error);
        return !error;
    }
    testing::FreshUser user;
    StartCase startCase;
    QTemporaryDir asMade;
    bool made = false;
    bench::ProgramRun first;
};

// What a round is timed to: the wait (the later of the last write and the
// repaint) or the last write alone.
enum class TimedTo { Waited, LastWrite };

void FirstAddAfterStart(benchmark::State& state, int tasks, StartCase startCase, bool users,
                        PageCache cache = PageCache::AsLeft, TimedTo timedTo = TimedTo::Waited)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    locale::PinLocale("en_US");
    // One schedule at a time: the previous case's goes first.
    static std::unique_ptr<StartedSchedule> schedule;
    static std::tuple<int, StartCase, bool> made;
    if (!schedule || made != std::tuple{tasks, startCase, users}) {
        schedule.reset();
        schedule = std::make_unique<StartedSchedule>(tasks, startCase, users);
        made = {tasks, startCase, users};
    }
    if (!schedule->made) {
        static std::string why;
        why = "the schedule was not made, or the program's first start failed: " + schedule->first.Tail();
        state.SkipWithError(why.c_str());
        return;
    }
    // Mondays beyond the schedule, a week apart, so that the overlap check
    // passes (each round of a first start starts on the schedule as made).
    QDate monday(2090, 1, 2);
    while (monday.dayOfWeek() != Qt::Monday)
        monday = monday.addDays(1);
    const QString timed = timedTo == TimedTo::Waited ? QStringLiteral("waited") : QStringLiteral("last write");
    double start = 0, flushes = 0, later = 0, waitedAll = 0;
    for (auto _ : state) {
        if (!schedule->Prepare(cache)) {
            state.SkipWithError("the schedule's files could not be written out");
            break;
        }
        const QString add = QStringLiteral("add:") + monday.toString(Qt::ISODate);
        const QString next = QStringLiteral("add:") + monday.addDays(7).toString(Qt::ISODate);
        if (startCase != StartCase::FirstStart)
            monday = monday.addDays(14);
        const bench::ProgramRun run = schedule->Run(QStringLiteral("tab:Add / Edit / Query|") + add + u'|' + next);
        const double waited = run.Value(add, timed);
        const double waitedNext = run.Value(next, timed);
        if (!run.ok || waited < 0 || waitedNext < 0) {
            static std::string why;
            why = "the task was not added: " + run.Tail();
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(waited / 1000.0);
        start += run.Value(QStringLiteral("started"), QStringLiteral("at"));
        flushes += run.Value(add, QStringLiteral("to disk"));
        later += waitedNext;
        waitedAll += run.Value(add, QStringLiteral("waited"));
    }
    const auto rounds = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["start_ms"] = start / rounds;
    state.counters["flush_ms"] = flushes / rounds;
    // The add after it in the same run, timed the same way: what the first
    // add should come down to.
    state.counters["later_ms"] = later / rounds;
    // Timed to the last write, the first add's whole wait beside it.
    if (timedTo == TimedTo::LastWrite)
        state.counters["waited_ms"] = waitedAll / rounds;
}

void BM_FirstAddAfterStart(benchmark::State& state)
{
    FirstAddAfterStart(state, static_cast<int>(state.range(0)), static_cast<StartCase>(state.range(1)), false);
}
BENCHMARK(BM_FirstAddAfterStart)
    ->ArgNames({"tasks", "case"})
    ->ArgsProduct({{500, 5000, 20000}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The same first add after a plain reopen (the schedule as this program's
// last session left it), on a schedule as users keep it
// (bench::MakeUsersSchedule: long tasks in chains, helpers, holidays, a
// calendar for each resource), whose look-ups and overlap check have more to
// go through than the generator's.
void BM_FirstAddAfterReopenOfUsersSchedule(benchmark::State& state)
{
    FirstAddAfterStart(state, static_cast<int>(state.range(0)), StartCase::UsedBefore, true);
}
BENCHMARK(BM_FirstAddAfterReopenOfUsersSchedule)
    ->ArgName("tasks")
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first add after a plain reopen (the schedule as this program's last
// session left it: the start pulls nothing and writes nothing), timed from
// the click on Done to the add's last write to a file. The schedule's files
// are written out to the disk before the start (what the last session left
// unflushed is no part of the add) and kept in the page cache (cold 0) or
// dropped from it (cold 1: the program reads from the disk whatever the
// start and the add read of them, as after a reboot or a day of other work).
// "later_ms" is the second add's time to its last write in the same run,
// "waited_ms" the first add's wait to its repaint.
void BM_FirstAddAfterPlainReopen(benchmark::State& state)
{
    FirstAddAfterStart(state, static_cast<int>(state.range(0)), StartCase::UsedBefore, false,
                       state.range(1) != 0 ? PageCache::Cold : PageCache::Warm, TimedTo::LastWrite);
}
BENCHMARK(BM_FirstAddAfterPlainReopen)
    ->ArgNames({"tasks", "cold"})
    ->ArgsProduct({{5000, 20000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Answers the repeat question when it comes up: one series, not reoccurring.
void AnswerRepeatQuestion()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
        else
            AnswerRepeatQuestion();
    });
}

void BM_AddWeeklySeriesOf52(benchmark::State& state)
{
    locale::PinLocale("en_US");
    OpenSchedule& s = ScheduleOfSize(static_cast<int>(state.range(0)));
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TDateTime monday = EncodeDate(2060, 1, 2) + 2 * 364 * round++;
        tasks::TAddTask* editor = OpenEditorOnNewTask(*s.window, "Mow front lawn", monday + 8.0 / 24);
        editor->findChild<controls::TFcRadioGroup*>(QStringLiteral("RepeatPeriod"))->Button(2)->Click();
        auto* count = editor->findChild<QLineEdit*>(QStringLiteral("RepeatRep"));
        count->setText(QStringLiteral("52"));
        AnswerRepeatQuestion();
        state.ResumeTiming();
        PressDone(*s.window, editor);
        state.PauseTiming();
        if (!editor->Result() || editor->isVisible()) {
            state.SkipWithError("the series was not added");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(s.window->Session().Data().ChartsTable5.recordCount());
}
BENCHMARK(BM_AddWeeklySeriesOf52)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tw::app
