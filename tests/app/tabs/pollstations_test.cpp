// Two workstations on one schedule folder: the one under test shows the chart
// and polls, the other changes and deletes schedule items through its own
// working copy and the shared tables. What the other does must show on this
// chart after the next tick, and a nudge still waiting for its timer must not
// be pulled over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <sys/statfs.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/mainpage.h"
#include "app/tabs/folderwatch.h"
#include "app/tabs/tabhandlers.h"
#include "app/tabs/updatepoll.h"
#include "data/layouts/layouts.h"
#include "pagefixture.h"
#include "platform/db/failing_fs.h"
#include "pollpages.h"
#include "session/appservices.h"
#include "workstation.h"

namespace tw::visualize::testing {
namespace {

// The poll lives in the app.
using namespace tw::app;

using schedule::test::TempFolder;
using schedule::test::Workstation;

// The fixture is this workstation's window and pages as the poll sees them:
// the chart and the synchronisation answer, the rest does nothing.
class PollStationsTest : public PageFixture, private PollView, private PollSchedule, private PollPagesDouble {
protected:
    PollStationsTest()
    {
        schedule::test::CreateLayout(folder_, *data::FindLayout("Tasks.DBF"));
        schedule::test::CreateScheduleFolder(shared_.path());
        schedule::test::CreateProgramFolder(otherFolder_.path());
        here_ = std::make_unique<Workstation>(folder_, shared_.path());
        other_ = std::make_unique<Workstation>(otherFolder_.path(), shared_.path());

        AddTask({.Id = 1, .Desc = "Gutters", .Start = Day(8, 8), .End = Day(8, 12), .Hours = 4, .Crew = 1});
        AddTask({.Id = 2, .Desc = "Fascia", .Start = Day(8, 13), .End = Day(8, 15), .Hours = 2, .Crew = 1});
        here_->sync.PushChartUpdates();
        other_->sync.PullChartUpdates(true);

        state.StartupDone = true;
        builder.BuildChart(true);
    }

    int ActivePage() const override { return SchedulePage; }
    bool AnythingChanged() override { return !here_->sync.NothingToTakeIn(); }
    bool TakeInOwners() override { return false; }
    bool RemoveObsoleteTasks() override { return here_->sync.RemoveObsoleteTasks(); }
    bool PullChartUpdates(bool force) override { return here_->sync.PullChartUpdates(force); }
    void SaveAndClearAllocations(bool recompute) override { builder.SaveAndClearAllocations(recompute); }
    void BuildChart(bool writeBack) override { builder.BuildChart(writeBack); }
    void RefreshChartsTable() override { c1.refresh(); }
    int ReadWorkCalendarMode() override { return state.WorkCalendarMode; }
    void SetPollTimerEnabled(bool on) override { timerRunning = on; }
    // Off unless a test watches the folders as the main window does.
    bool ArmWake() override { return watch && watch->Arm(watchedFolders); }
    void ShowCalendarOf(bool, std::int32_t) override {}
    void SetRefreshChartEnabled(bool) override { ++refreshButtonChanges; }
    void ReopenMyCompanyTable() override {}
    void ApplyQueryFilters() override {}

    // The other workstation moves an item by a day in its working copy and
    // pushes it, as its own chart would after a drag.
    void MoveElsewhere(int id, float update)
    {
        db::Table& t = other_->ChartsTable5;
        t.refresh();
        ASSERT_TRUE(t.locate("CHARTSID", db::Value(static_cast<double>(id))));
        t.edit();
        t.fieldByName("SD").setAsFloat(t.fieldByName("SD").asFloat() + 1);
        t.fieldByName("ED").setAsFloat(t.fieldByName("ED").asFloat() + 1);
        t.fieldByName("UPDATE").setAsFloat(update);
        t.post();
        ASSERT_TRUE(other_->sync.PushChartRecord(id));
    }

    // Size and time of last change of every file of both folders of this workstation.
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Files() const
    {
        std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
        for (const std::string& folder : {std::string(folder_), shared_.path()})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file())
                    files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        return files;
    }

    int refreshButtonChanges = 0;
    bool timerRunning = true;
    app::FolderWatch* watch = nullptr;
    std::vector<std::string> watchedFolders;
    TempFolder shared_, otherFolder_;
    std::unique_ptr<Workstation> here_, other_;
    query::QueryState query;
    UpdatePoll poll{state, query, ui, *this, PollPages{*this, *this}, *this};
};

TEST_F(PollStationsTest, ChangeAndDeletionElsewhereShowAfterTheNextTick)
{
    ASSERT_NE(BarOf(1), nullptr);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 8), 1e-6);

    MoveElsewhere(1, 7);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 8), 1e-6) << "nothing moves before the tick";
    poll.UpdatePollTimer();
    ASSERT_NE(BarOf(1), nullptr);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(9, 8), 1e-6);
    EXPECT_NEAR(BarOf(1)->EndAt(), Day(9, 12), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(9, 8), 1e-6);

    // Deleting parts delete in the shared table; the removal carries it here.
    other_->IChartsTable.refresh();
    ASSERT_TRUE(other_->IChartsTable.locate("CHARTSID", db::Value(2.0)));
    other_->IChartsTable.deleteRecord();
    poll.UpdatePollTimer();
    EXPECT_EQ(BarOf(2), nullptr);
    EXPECT_NE(BarOf(1), nullptr);
}

// Once a tick took everything in, the ticks at rest write nothing (not even
// the lock record of Access.dbf) and leave the Refresh button alone, and the
// next change elsewhere still shows after one tick.
TEST_F(PollStationsTest, TicksAtRestWriteNothingUntilSomethingChangesElsewhere)
{
    poll.UpdatePollTimer();
    const auto before = Files();
    refreshButtonChanges = 0;
    poll.UpdatePollTimer();
    poll.UpdatePollTimer();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(refreshButtonChanges, 0);

    MoveElsewhere(1, 7);
    poll.UpdatePollTimer();
    ASSERT_NE(BarOf(1), nullptr);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(9, 8), 1e-6);
    EXPECT_GT(refreshButtonChanges, 0);
}

// This workstation's own change, pushed as the chart pushes the times it
// wrote back, leaves both tables alike: the tick after it finds nothing to
// take in, and works, writes and repaints nothing, as a program left alone
// after a page turn must. A change elsewhere still shows after one tick.
TEST_F(PollStationsTest, ARecordPushedHereLeavesTheNextTickAtRest)
{
    // As the start leaves the pair: level with the shared tables.
    here_->sync.PullChartUpdates(true, schedule::ScheduleSync::RowNumbers::Kept);
    here_->sync.RemoveObsoleteTasks();
    db::Table& t = here_->ChartsTable5;
    t.refresh();
    ASSERT_TRUE(t.locate("CHARTSID", db::Value(1.0)));
    t.edit();
    t.fieldByName("SD").setAsFloat(t.fieldByName("SD").asFloat() + 1);
    t.fieldByName("ED").setAsFloat(t.fieldByName("ED").asFloat() + 1);
    t.post();
    ASSERT_TRUE(here_->sync.PushChartRecord(1));

    const auto before = Files();
    refreshButtonChanges = 0;
    EXPECT_TRUE(here_->sync.NothingToTakeIn());
    poll.UpdatePollTimer();
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(refreshButtonChanges, 0);

    MoveElsewhere(2, 7);
    poll.UpdatePollTimer();
    ASSERT_NE(BarOf(2), nullptr);
    EXPECT_NEAR(BarOf(2)->StartAt(), Day(9, 13), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(9, 8), 1e-6) << "the change made here stays";
}

// The folder watch needs an event loop to hear of a change.
class PollAtRestTest : public PollStationsTest {
protected:
    PollAtRestTest()
    {
        folderWatch_.Changed = [this] { poll.Wake(); };
        watch = &folderWatch_;
        watchedFolders = {folder_, shared_.path()};
    }

    // True once the poll's timer runs again, or false after five seconds.
    bool WokenWithin5s()
    {
        QDeadlineTimer deadline(5000);
        while (!timerRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return timerRunning;
    }

    int argc_ = 1;
    char name_[16] = "app_tabs_test";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_{argc_, argv_};
    app::FolderWatch folderWatch_;
};

// A program at rest over folders of this machine wakes for no tick: the
// tick that finds nothing stops the timer, and only a file changed in the
// schedule's folders (here the other workstation's push) starts it again.
// The tick after it shows the change and the poll goes on ticking.
TEST_F(PollAtRestTest, AQuietTickSleepsUntilAChangeElsewhereWakesIt)
{
    struct statfs fileSystem {};
    ASSERT_EQ(::statfs(shared_.path().c_str(), &fileSystem), 0);
    if (!app::FolderWatch::SeesEveryWrite(static_cast<long>(fileSystem.f_type)))
        GTEST_SKIP() << "the temporary folder is on a file system the watch does not trust";

    poll.UpdatePollTimer();
    poll.UpdatePollTimer();
    EXPECT_TRUE(poll.Asleep());
    EXPECT_FALSE(timerRunning) << "a quiet tick stops the 15-second timer";
    QCoreApplication::processEvents();
    EXPECT_FALSE(timerRunning) << "nothing changed, nothing wakes it";

    MoveElsewhere(1, 7);
    ASSERT_TRUE(WokenWithin5s()) << "waited for the other workstation's push to wake the poll";
    EXPECT_FALSE(poll.Asleep());
    poll.UpdatePollTimer();
    ASSERT_NE(BarOf(1), nullptr);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(9, 8), 1e-6);
    EXPECT_TRUE(timerRunning);
}

// A folder the watch cannot vouch for (gone, or on another machine's file
// system) keeps the poll ticking: only a tick sees another machine's write.
TEST_F(PollAtRestTest, AFolderNotWatchedKeepsTheTimerTicking)
{
    watchedFolders = {folder_, shared_.path() + "/not there"};
    poll.UpdatePollTimer();
    poll.UpdatePollTimer();
    EXPECT_FALSE(poll.Asleep());
    EXPECT_TRUE(timerRunning);

    const std::pair<long, bool> kinds[] = {
        {0xEF53, true},  {0x01021994, true}, {0x794C7630, true}, {0x6969, false},
        {0xFF534D42, false}, {0xFE534D42, false}, {0x65735546, false}, {0x01161970, false}, {0, false},
    };
    for (const auto& [kind, trusted] : kinds)
        EXPECT_EQ(app::FolderWatch::SeesEveryWrite(kind), trusted) << std::hex << kind;
}

TEST_F(PollStationsTest, PendingNudgeIsNotPulledOver)
{
    // A nudge here wrote the working record and waits for its 1-second timer;
    // meanwhile the other workstation changed the same task.
    TResourceAllocation* bar = BarOf(1);
    ASSERT_NE(bar, nullptr);
    chart.SelectedBar = bar;
    page.Adjuster.MoveTaskRightClick();
    ASSERT_TRUE(state.NudgePending);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8, 15), 1e-6);
    MoveElsewhere(1, 9);

    poll.UpdatePollTimer();
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8, 15), 1e-6) << "the tick stood aside";
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 8, 15), 1e-6);
}

// The Refresh button pressed while a nudge waits for its timer: the push of
// the whole working copy that Refresh makes must not send the nudged task
// past the timer's check. Another workstation booked the task's crew where
// the nudge put it: the nudge is refused and put back, and the shared
// schedule never holds the crew twice; with nothing booked there, the nudge
// reaches the shared schedule.
class RefreshWhileANudgeWaits : public PollStationsTest {
protected:
    // The crew checked here and in the shared schedule, as the page checks
    // it (the tasks here have no assignment rows: their CREWID names it).
    bool ResourcesAreFree(std::int32_t crew, TDateTime s, TDateTime e, std::int32_t key) override
    {
        if (!PollStationsTest::ResourcesAreFree(crew, s, e, key))
            return false;
        db::Table& shared = here_->IChartsTable;
        shared.refresh();
        for (shared.first(); !shared.eof(); shared.next())
            if (shared.fieldByName("CHARTSID").asInteger() != key && shared.fieldByName("CREWID").asInteger() == crew
                && shared.fieldByName("SD").asFloat() < e - 1e-9 && shared.fieldByName("ED").asFloat() > s + 1e-9)
                return false;
        return true;
    }

    // The pages as the Refresh button reaches them, over this workstation's
    // chart and synchronisation.
    class Pages final : public TabView {
    public:
        explicit Pages(RefreshWhileANudgeWaits& t) : t_(t) {}
        int ActivePage() const override { return SchedulePage; }
        void ReopenAllTables() override {}
        void PushChartUpdates() override { t_.here_->sync.PushChartUpdates(); }
        void SendPendingNudge() override { t_.page.Adjuster.MicroAdjustTimer(); }
        void SaveAndClearAllocations(bool recompute) override { t_.builder.SaveAndClearAllocations(recompute); }
        void SaveAllocationsKeepingChart() override { t_.builder.SaveAndClearAllocations(true); }
        void BuildChart(bool writeBack) override { t_.builder.BuildChart(writeBack); }
        void KeepChartPeriod() override {}
        void ShowTaskStatusBar() override {}
        void SetResetDependenciesEnabled(bool) override {}
        int ChartSortBy() const override { return 0; }
        bool SortChoiceRestored() const override { return true; }
        void SetChartSortBy2(int) override {}
        void ShowCalendarOf(bool, std::int32_t) override {}
        void LoadHolidays() override {}
        void ApplyCustomerQuery() override {}
        void EndPendingInsert() override {}

    private:
        RefreshWhileANudgeWaits& t_;
    };

    // Gutters nudged right by a quarter hour (8:15 to 12:15), then, while
    // its timer waits, the other workstation's booking (if any), then Refresh
    // and the timer's own tick after it.
    void NudgeThenRefresh(bool bookedElsewhere)
    {
        chart.SelectedBar = BarOf(1);
        page.Adjuster.MoveTaskRightClick();
        ASSERT_TRUE(state.NudgePending);
        if (bookedElsewhere) {
            db::Table& t = other_->ChartsTable5;
            t.refresh();
            t.append();
            for (const auto& [name, value] : {std::pair{"CHARTSID", 9.0}, {"TID", 9.0}, {"CREWID", 1.0},
                                              {"SD", Day(8, 12)}, {"ED", Day(8, 12, 30)}, {"HOURS", 0.5},
                                              {"UPDATE", 3.0}})
                t.fieldByName(name).setAsFloat(value);
            t.fieldByName("DESC").setAsString("Downspout");
            t.fieldByName("SHOWIT").setAsBoolean(true);
            t.post();
            ASSERT_TRUE(other_->sync.PushChartRecord(9));
        }
        tabs.RefreshChartClick();
        page.Adjuster.MicroAdjustTimer();
    }

    // Task 1's start in the shared schedule, in quarter hours after 8:00.
    long SharedStart()
    {
        db::Table& shared = here_->IChartsTable;
        shared.refresh();
        EXPECT_TRUE(shared.locate("CHARTSID", db::Value(1.0)));
        return std::lround((shared.fieldByName("SD").asFloat() - Day(8, 8)) * 96);
    }

    Pages pages{*this};
    TabHandlers tabs{{customers, customers, c1, c2}, state, query, display, ui, pages};
};

TEST_F(RefreshWhileANudgeWaits, ANudgeOverABookingElsewhereIsPutBackEverywhere)
{
    NudgeThenRefresh(true);
    EXPECT_FALSE(state.NudgePending);
    EXPECT_EQ(ui.Status[2], "Resource conflict");
    EXPECT_EQ(SharedStart(), 0) << "the refused nudge reached the shared schedule";
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8), 1e-6);
    // The next tick finds nothing of the refused nudge to bring back.
    state.NudgePending = false;
    poll.UpdatePollTimer();
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8), 1e-6);
    EXPECT_EQ(SharedStart(), 0);
}

TEST_F(RefreshWhileANudgeWaits, AFreeNudgeReachesTheSharedSchedule)
{
    NudgeThenRefresh(false);
    EXPECT_FALSE(state.NudgePending);
    EXPECT_EQ(SharedStart(), 1);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8, 15), 1e-6);
}

// The shared charts table goes out of reach while a change made here is
// still unsent: every tick tries the push and the pull again and fails, the
// push's text naming a batch file of a new number each time. The boxes of both workstations'
// user interfaces reach the message-box service as the window's do; the
// user is told once, and the status bar says the update is still failing.
TEST_F(PollStationsTest, AShareGoneOverSeveralTicksIsToldInOneBox)
{
    std::vector<std::string> boxes;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        boxes.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
    });
    const auto toService = [](const data::RecordingUserInterface::Message& m) {
        ShowMessageBox(nullptr, QString::fromStdString(m.text), QString::fromStdString(m.caption),
                       MessageIcon::Stop, MessageModality::Window);
    };
    ui.OnMessage = toService;
    here_->ui.OnMessage = toService;
    {
        // A run that meets no failure forgets what an earlier test's runs told.
        const BackgroundWork clean(nullptr);
    }

    db::test::FailingFs fs;
    const std::string share = shared_.path();
    // The shared charts table and its journal no longer read; the lock's table still does.
    fs.failOp = [&](db::test::FailingFs::Op, const std::string& path) {
        return path.starts_with(share) && path.find("ICharts") != std::string::npos;
    };
    db::SetFileSystem(&fs);
    struct Unset {
        MessageBoxHandler previous;
        ~Unset()
        {
            db::SetFileSystem(nullptr);
            SetMessageBoxHandler(previous);
        }
    } unset{previous};

    db::Table& t = here_->ChartsTable5;
    t.refresh();
    ASSERT_TRUE(t.locate("CHARTSID", db::Value(1.0)));
    t.edit();
    t.fieldByName("SD").setAsFloat(t.fieldByName("SD").asFloat() + 1);
    t.post();
    EXPECT_FALSE(here_->sync.PushOrKeepUnsent());
    boxes.clear();  // the user's own push told its failure

    for (int tick = 0; tick < 4; ++tick)
        poll.UpdatePollTimer();
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(ui.Status[0].find("tried again at the next update"), std::string::npos) << ui.Status[0];
}

}  // namespace
}  // namespace tw::visualize::testing
