// The update poll over recording doubles of what it calls: when it stands
// aside, what one tick does in which order, and how it acts on a changed
// work-calendar mode, a removal or a pull, and on an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/types.h"
#include "app/tabs/tabhandlers.h"
#include "app/tabs/updatepoll.h"
#include "pollpages.h"
#include "session/appservices.h"
#include "support/recordinguserinterface.h"

namespace tw::visualize {
namespace {

// The main window's page and poll logic lives in the app.
using namespace tw::app;

using Log = std::vector<std::string>;

class CursorRecordingUi : public data::RecordingUserInterface {
public:
    explicit CursorRecordingUi(Log& log) : log_(log) {}
    void SetBusyCursor(bool busy) override
    {
        Busy = busy;
        log_.push_back(busy ? "hourglass" : "default cursor");
    }
    void ShowMessage(const std::string& text, const std::string& caption, data::MessageIcon icon) override
    {
        log_.push_back("message");
        RecordingUserInterface::ShowMessage(text, caption, icon);
    }
    bool Busy = false;

private:
    Log& log_;
};

// The window, the session and the pages as the poll sees them: every call is
// logged, the answers are the fixture's.
class UpdatePollTest : public ::testing::Test, private PollView, private PollSchedule, private PollPagesDouble {
protected:
    UpdatePollTest()
    {
        state.StartupDone = true;
        state.TablesOpen = true;
    }

    void SetPollTimerEnabled(bool on) override
    {
        timerRunning = on;
        log.push_back(on ? "timer on" : "timer off");
    }
    void SetRefreshChartEnabled(bool on) override
    {
        refreshEnabled = on;
        log.push_back(on ? "refresh button on" : "refresh button off");
    }
    int ActivePage() const override { return page; }
    void ShowCalendarOf(bool allResources, std::int32_t resourceId) override
    {
        log.push_back((allResources ? "show the calendar for all" : "show the calendar of ")
                      + (allResources ? std::string() : std::to_string(resourceId)));
    }
    void ReopenMyCompanyTable() override { log.push_back("reopen mycomp"); }
    bool AnythingChanged() override
    {
        log.push_back("anything changed?");
        return changed;
    }
    int ReadWorkCalendarMode() override
    {
        log.push_back("read PAPERO");
        return papero;
    }
    bool RemoveObsoleteTasks() override
    {
        log.push_back("remove obsolete");
        return removes;
    }
    bool PullChartUpdates(bool force) override
    {
        log.push_back(force ? "pull forced" : "pull");
        if (pullFails)
            throw db::DbError(db::ErrorCode::CorruptFile, "Cannot read ICharts.DBF");
        return pulls;
    }
    void SaveAndClearAllocations(bool recompute) override
    {
        log.push_back(recompute ? "write back" : "clear chart");
    }
    void ApplyQueryFilters() override { log.push_back("apply filters"); }
    void ApplyCustomerQuery() override { log.push_back("apply customer query"); }
    bool TakeInOwners() override
    {
        if (owners)
            log.push_back("take in owners");
        return owners;
    }
    void BuildChart(bool writeBack) override { log.push_back(writeBack ? "build with write-back" : "build"); }
    void SortWorkTables() override { log.push_back("sort working copy"); }
    void RefreshChartsTable() override { log.push_back("refresh ChartsTable"); }
    bool GestureUnderWay() const override { return gesture; }

    // A poll over this fixture that tells another user interface.
    UpdatePoll PollTelling(data::UserInterface& other)
    {
        return UpdatePoll{state, query, other, *this, PollPages{*this, *this}, *this};
    }

    bool Called(const std::string& call) const
    {
        return std::find(log.begin(), log.end(), call) != log.end();
    }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), call));
    }

    Log log;
    data::MainScreenState state;
    query::QueryState query;
    CursorRecordingUi ui{log};
    UpdatePoll poll{state, query, ui, *this, PollPages{*this, *this}, *this};
    bool timerRunning = true;
    bool refreshEnabled = true;
    int page = SchedulePage;
    // A bar held in a drag on the chart, a nudge button held, a box opened from a bar.
    bool gesture = false;
    int papero = 0;
    bool changed = true;
    bool owners = false;  // customers, jobs or resources changed elsewhere
    bool removes = false;
    bool pulls = false;
    bool pullFails = false;
};

TEST_F(UpdatePollTest, StandsAsideWithoutTouchingAnythingWhileTheScheduleIsInUse)
{
    using Apply = std::function<void(data::MainScreenState&, query::QueryState&)>;
    const std::vector<std::pair<const char*, Apply>> cases = {
        {"start-up not done", [](data::MainScreenState& s, query::QueryState&) { s.StartupDone = false; }},
        {"tables busy", [](data::MainScreenState& s, query::QueryState&) { s.TablesBusy = true; }},
        {"dependency set-up",
         [](data::MainScreenState& s, query::QueryState&) { s.DependencySetupMode = true; }},
        {"insert of time pending",
         [](data::MainScreenState& s, query::QueryState&) { s.InsertTimePending = true; }},
        {"task editor open", [](data::MainScreenState&, query::QueryState& q) { q.TaskEditorOpen = true; }},
        {"nudge waiting for its push",
         [](data::MainScreenState& s, query::QueryState&) { s.NudgePending = true; }},
        {"gesture held on the chart",
         [this](data::MainScreenState&, query::QueryState&) { gesture = true; }},
    };
    for (const auto& [name, apply] : cases) {
        SCOPED_TRACE(name);
        log.clear();
        state = data::MainScreenState();
        query = query::QueryState();
        gesture = false;
        state.StartupDone = true;
        state.LastWorkCalendarMode = 0;
        papero = 1;  // a changed mode is not acted on either
        pulls = removes = true;
        apply(state, query);
        poll.UpdatePollTimer();
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_TRUE(timerRunning);
        EXPECT_EQ(state.WorkCalendarMode, 0);
        EXPECT_FALSE(state.ChartRefreshNeeded);
    }
}

// A pull while the task editor is open would bring another workstation's
// values under the user's unsaved edit: the ticks meanwhile pull nothing, and
// the first tick after the editor closed takes in what changed.
TEST_F(UpdatePollTest, OpenTaskEditorHoldsOffThePullUntilItCloses)
{
    pulls = true;
    query.TaskEditorOpen = true;
    poll.UpdatePollTimer();
    poll.UpdatePollTimer();
    EXPECT_EQ(Count("pull"), 0);
    EXPECT_FALSE(Called("apply filters"));
    EXPECT_TRUE(timerRunning);

    query.TaskEditorOpen = false;
    poll.UpdatePollTimer();
    EXPECT_EQ(Count("pull"), 1);
    EXPECT_TRUE(Called("apply filters"));
    EXPECT_TRUE(Called("build"));
    EXPECT_TRUE(timerRunning);
}

TEST_F(UpdatePollTest, NothingChangedReadsTheModeRemovesAndPullsButNeitherFiltersNorBuilds)
{
    poll.UpdatePollTimer();
    EXPECT_EQ(log,
              (Log{"anything changed?", "timer off", "hourglass", "refresh button off", "reopen mycomp",
                   "read PAPERO", "remove obsolete", "pull", "refresh ChartsTable", "refresh button on", "default cursor",
                   "timer on"}));
    EXPECT_FALSE(state.ChartRefreshNeeded);
    EXPECT_TRUE(ui.StatusHistory.empty());
}

// At rest every tick finds nothing: it must neither take the lock nor read
// the tables, and the window must not flicker its cursor and Refresh button
// four times a minute, on whatever page is shown.
TEST_F(UpdatePollTest, TickWithNothingChangedTouchesNeitherTablesNorWindow)
{
    changed = false;
    papero = 1;  // what the settings record would say is not read
    pulls = removes = true;
    for (int p = CustomerTabPage; p <= UtilitiesPage; ++p) {
        SCOPED_TRACE(p);
        log.clear();
        page = p;
        poll.UpdatePollTimer();
        EXPECT_EQ(log, Log{"anything changed?"});
        EXPECT_TRUE(timerRunning);
        EXPECT_TRUE(refreshEnabled);
        EXPECT_FALSE(ui.Busy);
        EXPECT_EQ(state.WorkCalendarMode, 0);
        EXPECT_FALSE(state.ChartRefreshNeeded);
        EXPECT_TRUE(ui.StatusHistory.empty());
    }
    // The first change is taken in whole by the next tick.
    changed = true;
    log.clear();
    poll.UpdatePollTimer();
    EXPECT_TRUE(Called("pull"));
    EXPECT_TRUE(Called("apply filters"));
    EXPECT_EQ(state.WorkCalendarMode, 1);
}

// The workstation that changed the mode laid every task on the calendars it
// gives, judged against the whole schedule, and pushed them: the tick takes
// those times in by its pull and lays nothing again here, which no check
// would judge and a later push would write.
TEST_F(UpdatePollTest, ModeChangedElsewhereIsActedOnByOneTickOnly)
{
    papero = 1;
    poll.UpdatePollTimer();
    EXPECT_EQ(log,
              (Log{"anything changed?", "timer off", "hourglass", "refresh button off", "reopen mycomp",
                   "read PAPERO", "remove obsolete", "pull", "clear chart", "apply filters", "build",
                   "refresh ChartsTable", "refresh button on", "default cursor", "timer on"}));
    EXPECT_EQ(state.WorkCalendarMode, 1);
    EXPECT_EQ(state.LastWorkCalendarMode, 1);
    EXPECT_TRUE(state.ChartRefreshNeeded);
    EXPECT_EQ(ui.Status[0], kWorkCalendarUpdated);

    log.clear();
    state.ChartRefreshNeeded = false;
    poll.UpdatePollTimer();
    EXPECT_FALSE(Called("apply filters"));
    EXPECT_FALSE(state.ChartRefreshNeeded);
    EXPECT_EQ(ui.StatusHistory.size(), 1u);
}

// The Work calendar page on screen when another workstation changes the
// mode: it offers what the mode now has, not what it had.
TEST_F(UpdatePollTest, ModeChangedElsewhereShowsTheWorkCalendarPageInTheNewMode)
{
    page = CalendarPage;
    state.CurrentResourceId = 7;
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        log.clear();
        papero = mode;
        poll.UpdatePollTimer();
        EXPECT_EQ(Count(mode == 1 ? "show the calendar of 7" : "show the calendar for all"), 1);
        EXPECT_EQ(ui.Status[0], kWorkCalendarUpdated);
    }
    // Elsewhere, and with no change, the page is left as it is.
    log.clear();
    poll.UpdatePollTimer();
    page = SchedulePage;
    papero = 1;
    poll.UpdatePollTimer();
    EXPECT_EQ(Count("show the calendar of 7") + Count("show the calendar for all"), 0);
}

TEST_F(UpdatePollTest, ModeSetOnThisWorkstationIsNoChange)
{
    // The setup dialog sets both modes itself.
    state.WorkCalendarMode = state.LastWorkCalendarMode = 1;
    papero = 1;
    poll.UpdatePollTimer();
    EXPECT_TRUE(ui.StatusHistory.empty());
    EXPECT_FALSE(state.ChartRefreshNeeded);
}

TEST_F(UpdatePollTest, NewsFromElsewhereRebuildsTheChartOnlyOnTheVisualizePage)
{
    struct Case {
        const char* name;
        int page;
        bool removes, pulls;
        bool rebuilt, filtered;
        bool sorted;  // the working copy put in the chart's order without a build
    };
    const Case cases[] = {
        {"pulled on the Visualize page", SchedulePage, false, true, true, true, false},
        {"removed on the Visualize page", SchedulePage, true, false, true, true, false},
        {"pulled on the query page", SelectPage, false, true, false, true, true},
        {"removed on the customer page", CustomerTabPage, true, false, false, true, true},
        {"both on the Utilities page", UtilitiesPage, true, true, false, true, true},
        {"nothing on the Visualize page", SchedulePage, false, false, false, false, false},
        {"nothing on the query page", SelectPage, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        page = c.page;
        removes = c.removes;
        pulls = c.pulls;
        poll.UpdatePollTimer();
        // The removal runs before the pull and neither is skipped for the other.
        ASSERT_EQ(Count("remove obsolete"), 1);
        ASSERT_EQ(Count("pull"), 1);
        EXPECT_LT(std::find(log.begin(), log.end(), "remove obsolete"),
                  std::find(log.begin(), log.end(), "pull"));
        EXPECT_EQ(Called("apply filters"), c.filtered);
        EXPECT_EQ(Called("clear chart"), c.rebuilt);
        EXPECT_EQ(Called("build"), c.rebuilt);
        EXPECT_EQ(Called("sort working copy"), c.sorted);
        if (c.sorted) {
            EXPECT_LT(std::find(log.begin(), log.end(), "sort working copy"),
                      std::find(log.begin(), log.end(), "apply filters"));
        }
        EXPECT_FALSE(Called("write back"));
        EXPECT_FALSE(Called("build with write-back"));
        EXPECT_FALSE(state.ChartRefreshNeeded);
    }
}

// A restriction of the query page ("Show all", a resource, dates, a
// search) holds nothing back: what changed elsewhere comes in under it, and
// the query is applied again with the restriction. Customers, jobs and
// resources changed elsewhere are read again through the customer query,
// which filters the jobs of the current customer and then the tasks.
TEST_F(UpdatePollTest, EveryQueryTakesInWhatChangedElsewhere)
{
    struct Case {
        const char* name;
        bool restricted;
        bool pulls, owners;
        const char* applied;
    };
    const Case cases[] = {
        {"a task pulled under a restriction", true, true, false, "apply filters"},
        {"a task pulled without one", false, true, false, "apply filters"},
        {"a job added elsewhere under a restriction", true, false, true, "apply customer query"},
        {"a job and a task without one", false, true, true, "apply customer query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        query.QueryRestricted = c.restricted;
        pulls = c.pulls;
        owners = c.owners;
        poll.UpdatePollTimer();
        EXPECT_TRUE(Called("pull"));
        EXPECT_EQ(Count(c.applied), 1);
        EXPECT_EQ(Count("apply filters") + Count("apply customer query"), 1);
        EXPECT_TRUE(Called("clear chart"));
        EXPECT_TRUE(Called("build"));
        EXPECT_TRUE(timerRunning);
    }
}

TEST_F(UpdatePollTest, OnTheMyCompanyPageTheRecordIsReadAsTheViewHoldsIt)
{
    for (int p = CustomerTabPage; p <= UtilitiesPage; ++p) {
        SCOPED_TRACE(p);
        log.clear();
        page = p;
        poll.UpdatePollTimer();
        EXPECT_EQ(Called("reopen mycomp"), p != MyCompanyPage);
        EXPECT_TRUE(Called("read PAPERO"));
    }
}

TEST_F(UpdatePollTest, AnErrorIsReportedAndPollingGoesOn)
{
    pullFails = true;
    poll.UpdatePollTimer();
    EXPECT_TRUE(timerRunning);
    EXPECT_TRUE(refreshEnabled);
    EXPECT_FALSE(ui.Busy);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_NE(ui.Messages[0].text.find("Cannot read ICharts.DBF"), std::string::npos);
    EXPECT_EQ(ui.Messages[0].icon, data::MessageIcon::Stop);
    // The next tick must not come while the box is still up.
    EXPECT_LT(std::find(log.begin(), log.end(), "message"), std::find(log.begin(), log.end(), "timer on"));

    log.clear();
    pullFails = false;
    pulls = true;
    poll.UpdatePollTimer();
    EXPECT_TRUE(Called("build"));
    EXPECT_EQ(ui.Messages.size(), 1u);
}

// The poll's boxes reach the message-box service as the window's do; the
// share stays gone over several ticks, each driven as the timer would.
class BoxServiceUi : public data::RecordingUserInterface {
public:
    void ShowMessage(const std::string& text, const std::string& caption, data::MessageIcon icon) override
    {
        ShowMessageBox(nullptr, QString::fromStdString(text), QString::fromStdString(caption),
                       icon == data::MessageIcon::Stop ? MessageIcon::Stop : MessageIcon::Warning,
                       MessageModality::Window);
    }
};

class PollOverGoneShareTest : public UpdatePollTest {
protected:
    PollOverGoneShareTest()
        : previous_(SetMessageBoxHandler([this](const MessageBoxRequest& r) {
              boxes.push_back(r.Caption.toStdString() + ": " + r.Text.toStdString());
              if (onBox)
                  onBox();
          }))
    {
        pullFails = true;
        // A run that meets no failure forgets what an earlier test's runs told.
        const BackgroundWork clean(nullptr);
    }
    ~PollOverGoneShareTest() override { SetMessageBoxHandler(previous_); }

    // The push of a note left unsent fails under the lock and tells it once
    // the lock is free, before the pull fails the tick.
    bool PullChartUpdates(bool force) override
    {
        if (pullFails)
            boxUi.ShowMessage(kUnsent, "Dbi error", data::MessageIcon::Stop);
        return UpdatePollTest::PullChartUpdates(force);
    }
    static constexpr const char* kUnsent =
        "Cannot open the shared schedule. Your change is kept on this workstation until it is sent";

    std::vector<std::string> boxes;
    std::function<void()> onBox;
    BoxServiceUi boxUi;
    UpdatePoll gonePoll = PollTelling(boxUi);

private:
    MessageBoxHandler previous_;
};

// A share gone fails every tick, and the push of a note left unsent fails
// in the same tick with a box of its own: one box, then the status bar while
// it lasts; told again only once it was mended and went again.
TEST_F(PollOverGoneShareTest, TheSameFailureIsToldOnceAndThenInTheStatusBar)
{
    const std::string failure = std::string("Dbi error: ") + kUnsent;
    for (int tick = 0; tick < 4; ++tick) {
        // Nothing changed on one tick: it leaves before the files.
        changed = tick != 2;
        gonePoll.UpdatePollTimer();
    }
    EXPECT_EQ(boxes, std::vector<std::string>{failure});
    EXPECT_NE(boxUi.Status[0].find("Cannot read ICharts.DBF"), std::string::npos) << boxUi.Status[0];
    EXPECT_TRUE(timerRunning);
    EXPECT_TRUE(boxUi.Messages.empty());

    pullFails = false;
    gonePoll.UpdatePollTimer();
    pullFails = true;
    gonePoll.UpdatePollTimer();
    gonePoll.UpdatePollTimer();
    EXPECT_EQ(boxes, (std::vector<std::string>{failure, failure}));
}

// Two failures in one tick, and a tick while a box is up (its modal wait runs
// the timer of another window): never a second box on the first.
TEST_F(PollOverGoneShareTest, NoBoxStacksOnAnotherFromTheBackground)
{
    std::vector<std::string> during;
    int open = 0, mostOpen = 0;
    onBox = [&] {
        mostOpen = std::max(mostOpen, ++open);
        if (boxes.size() == 1) {
            gonePoll.UpdatePollTimer();
            during = boxes;
        }
        --open;
    };
    ShowMessageBox(nullptr, "Backup in progress", "Information", MessageIcon::Information,
                   MessageModality::Window);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(during, std::vector<std::string>{"Information: Backup in progress"});
    EXPECT_NE(boxUi.Status[0].find("Cannot read ICharts.DBF"), std::string::npos) << boxUi.Status[0];
    // Once the box is gone, the failure met while it was up is told.
    onBox = nullptr;
    gonePoll.UpdatePollTimer();
    EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace
}  // namespace tw::visualize
