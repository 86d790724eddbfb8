#include "data/quartergrid.h"
#include "pagefixture.h"

#include <tuple>

namespace tw::visualize::testing {
namespace {


class NudgeTest : public PageFixture {
protected:
    void SetUp() override
    {
        AddTask({.Id = 1, .Desc = "Paint", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2});
        AddTask({.Id = 2, .Desc = "Sand", .Start = Day(8, 12), .End = Day(8, 13), .Hours = 1});
        controls.ChartSortBy = 2;
        builder.BuildChart(true);
        chart.SelectedBar = BarOf(1);
    }

    // Each case starts from task 1 as it was laid: 9 to 11 on the 8th, two
    // hours, with the chart's bars let go so that the next build reads it.
    void PutTaskBack()
    {
        builder.SaveAndClearAllocations(false);
        LayTask(1, Day(8, 9), Day(8, 11), 2);
    }

    // Writes task `id`'s period and hours straight into the table.
    void LayTask(int id, TDateTime start, TDateTime end, double hours)
    {
        c5.refresh();
        c5.locate("CHARTSID", db::Value(static_cast<double>(id)));
        c5.edit();
        WriteTaskPeriod(c5, start, end);
        c5.fieldByName("HOURS").setAsFloat(hours);
        c5.post();
    }

    // Sand follows Paint an hour after its end (one dependent group), on the
    // resource given.
    void LinkSandAfterPaint(double sandCrew)
    {
        c5.refresh();
        c5.locate("CHARTSID", db::Value(2.0));
        c5.edit();
        c5.fieldByName("CREWID").setAsFloat(sandCrew);
        c5.fieldByName("DGN").setAsFloat(2);
        c5.fieldByName("DG").setAsFloat(1);
        c5.fieldByName("OFFSET").setAsFloat(1.0 / 24);
        c5.post();
        c5.locate("CHARTSID", db::Value(1.0));
        c5.edit();
        c5.fieldByName("DGN").setAsFloat(1);
        c5.fieldByName("DG").setAsFloat(1);
        c5.post();
    }
};

struct NudgeCase {
    const char* name;
    void (ChartAdjuster::*handler)();
    TDateTime start;
    TDateTime end;
    float hours;
};

TEST_F(NudgeTest, EachNudgeMovesOrStretchesTheTaskByAQuarterHourAndWritesItOnceTheTimerFires)
{
    const NudgeCase cases[] = {
        {"compress", &ChartAdjuster::DecreScheduleClick, Day(8, 9), Day(8, 10, 45), 1.75f},
        {"lengthen", &ChartAdjuster::IncreScheduleClick, Day(8, 9), Day(8, 11, 15), 2.25f},
        {"left", &ChartAdjuster::MoveTaskLeftClick, Day(8, 8, 45), Day(8, 10, 45), 2},
        {"right", &ChartAdjuster::MoveTaskRightClick, Day(8, 9, 15), Day(8, 11, 15), 2},
    };
    for (const NudgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PutTaskBack();
        builder.BuildChart(false);
        chart.SelectedBar = BarOf(1);
        pushedRecords.clear();
        const double updateBefore = Read(1, "UPDATE");

        (adjuster.*c.handler)();
        EXPECT_NEAR(BarOf(1)->StartAt(), c.start, 1e-6);
        EXPECT_NEAR(BarOf(1)->EndAt(), c.end, 1e-6);
        EXPECT_NEAR(Read(1, "SD"), c.start, 1e-6);
        EXPECT_NEAR(Read(1, "ED"), c.end, 1e-6);
        EXPECT_FLOAT_EQ(static_cast<float>(Read(1, "HOURS")), c.hours);
        EXPECT_DOUBLE_EQ(Read(1, "UPDATE"), updateBefore + 1);
        EXPECT_TRUE(state.NudgePending);
        EXPECT_TRUE(timerArmed);
        EXPECT_TRUE(pushedRecords.empty());

        adjuster.MicroAdjustTimer();
        EXPECT_EQ(pushedRecords, std::vector<std::int32_t>{1});
        EXPECT_FALSE(state.NudgePending);
        EXPECT_FALSE(timerArmed);
    }
}

// A step of a held button that is refused (the bar runs into the next task
// of its resource) leaves the steps before it to be written: the timer runs
// on, and the poll does not stand aside for a write that never comes.
TEST_F(NudgeTest, ARefusedStepLeavesTheStepsBeforeItToBeWritten)
{
    adjuster.MoveTaskRightClick();
    int steps = 0;
    while (ui.Status[2] != "Resource conflict" && steps < 8) {
        adjuster.IncreScheduleClick();
        ++steps;
    }
    ASSERT_EQ(ui.Status[2], "Resource conflict") << "Sand at noon stops the lengthening";
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9, 15), 1e-6);
    EXPECT_TRUE(state.NudgePending);
    EXPECT_TRUE(timerArmed) << "the steps before the refused one wait for no timer";
    adjuster.MicroAdjustTimer();
    EXPECT_EQ(pushedRecords, std::vector<std::int32_t>{1});
    EXPECT_FALSE(state.NudgePending);
}

TEST_F(NudgeTest, ABurstOfNudgesIsWrittenOnce)
{
    adjuster.MoveTaskLeftClick();
    adjuster.MoveTaskLeftClick();
    adjuster.MoveTaskLeftClick();
    EXPECT_TRUE(pushedRecords.empty());
    adjuster.MicroAdjustTimer();
    adjuster.MicroAdjustTimer();
    EXPECT_EQ(pushedRecords, std::vector<std::int32_t>{1});
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8, 15), 1e-6);
}

TEST_F(NudgeTest, AQuarterHourTaskIsNotCompressedFurther)
{
    chart.SelectedBar = BarOf(2);
    for (int i = 0; i < 6; ++i)
        adjuster.DecreScheduleClick();
    EXPECT_NEAR(BarOf(2)->EndAt() - BarOf(2)->StartAt(), data::kQuarterHour, 1e-6);
    EXPECT_NEAR(Read(2, "ED"), Day(8, 12, 15), 1e-6);
}

TEST_F(NudgeTest, MovingIntoAnotherTaskOfTheResourceIsUndoneAndWritesNothing)
{
    // Lengthened up to Sand (12:00), the next step would overlap it.
    for (int i = 0; i < 4; ++i)
        adjuster.IncreScheduleClick();
    adjuster.MicroAdjustTimer();
    pushedRecords.clear();
    const double updateBefore = Read(1, "UPDATE");
    adjuster.IncreScheduleClick();
    EXPECT_NEAR(BarOf(1)->EndAt(), Day(8, 12), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(8, 12), 1e-6);
    EXPECT_DOUBLE_EQ(Read(1, "UPDATE"), updateBefore + 0);
    EXPECT_FALSE(state.NudgePending);
    // A held button that stops is not broken: the status bar says why.
    EXPECT_EQ(ui.Status[2], "Resource conflict");
}

// What a reader hears of panel 2 since the history's entry `from`: the bar
// tells of a text only when it differs from the one it shows.
std::vector<std::string> HeardOfPanel2(const data::RecordingUserInterface& ui, std::size_t from, std::string shown)
{
    std::vector<std::string> heard;
    for (std::size_t i = from; i < ui.StatusHistory.size(); ++i) {
        const auto& [panel, text] = ui.StatusHistory[i];
        if (panel != 2 || text == shown)
            continue;
        shown = text;
        if (!text.empty())
            heard.push_back(text);
    }
    return heard;
}

// A held button stopped by a refusal and pressed again is refused again in
// the same words, and heard again: the bar showing them already, the second
// press was heard as nothing, as if the key was lost.
struct RefusedAgainCase {
    const char* name;
    void (ChartAdjuster::*press)();
    std::string refusal;
};
void PrintTo(const RefusedAgainCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedAgainTest : public NudgeTest, public ::testing::WithParamInterface<RefusedAgainCase> {};

TEST_P(RefusedAgainTest, ARefusedStepPressedAgainIsSaidAgain)
{
    const RefusedAgainCase& c = GetParam();
    if (c.refusal == "Resource conflict") {
        for (int i = 0; i < 4; ++i)
            adjuster.IncreScheduleClick();  // up to Sand at noon
    } else if (c.refusal == "No working hours in that time") {
        schedule::CalendarRecord none;
        none.MONDAY = none.TUESDAY = none.WEDNESDAY = none.THURSDAY = none.FRIDAY = false;
        calendar = none;
    } else {
        const TDateTime lastEvening = EncodeDate(2099, 12, 31) + EncodeTime(22, 0, 0, 0);
        builder.SaveAndClearAllocations(false);
        LayTask(1, lastEvening, lastEvening + EncodeTime(1, 45, 0, 0), 1.75);  // to 23:45, the last end there is
        builder.BuildChart(false);
        chart.SelectedBar = BarOf(1);
    }
    (adjuster.*c.press)();
    ASSERT_EQ(ui.Status[2], c.refusal);
    const std::size_t from = ui.StatusHistory.size();
    (adjuster.*c.press)();
    EXPECT_EQ(ui.Status[2], c.refusal);
    EXPECT_EQ(HeardOfPanel2(ui, from, c.refusal), std::vector<std::string>{c.refusal});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedAgainTest,
    ::testing::Values(RefusedAgainCase{"IntoTheNextTask", &ChartAdjuster::IncreScheduleClick, "Resource conflict"},
                      RefusedAgainCase{"IntoTimeWithoutWorkingHours", &ChartAdjuster::IncreScheduleClick,
                                       "No working hours in that time"},
                      RefusedAgainCase{"PastTheLastTaskDate", &ChartAdjuster::MoveTaskRightClick,
                                       "The task would end after 12/31/2099, the last date a task can take"}),
    [](const ::testing::TestParamInfo<RefusedAgainCase>& info) { return std::string(info.param.name); });

TEST_F(NudgeTest, StretchingIntoTimeWithoutWorkingHoursPutsTheBarBackAndKeepsTheRecord)
{
    // No working hours lie between the new ends: the task would be written
    // with 0 hours and collapse at the next write-back.
    schedule::CalendarRecord none;
    none.MONDAY = none.TUESDAY = none.WEDNESDAY = none.THURSDAY = none.FRIDAY = false;
    calendar = none;
    adjuster.IncreScheduleClick();
    EXPECT_NEAR(BarOf(1)->EndAt(), Day(8, 11), 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(Read(1, "HOURS")), 2);
    EXPECT_NEAR(Read(1, "ED"), Day(8, 11), 1e-6);
    EXPECT_FALSE(state.NudgePending);
    EXPECT_EQ(ui.Status[2], "No working hours in that time");
}

// A task on the last evening a task can take: a nudge or a drag that would
// carry its end past 12/31/2099 (to midnight or beyond) is refused in words
// and writes nothing; the task editor refused the dates such a task was
// stored with.
TEST_F(NudgeTest, ANudgeOrADragPastTheLastTaskDateIsRefusedInWordsAndWritesNothing)
{
    const TDateTime lastEvening = EncodeDate(2099, 12, 31) + EncodeTime(22, 45, 0, 0);
    const TDateTime quarter = data::kQuarterHour;
    AddTask({.Id = 3, .Desc = "Close", .Start = lastEvening, .End = lastEvening + 3 * quarter, .Hours = 0.75f,
             .Crew = 2});
    const struct {
        const char* name;
        void (ChartAdjuster::*handler)();  // nudged until refused; none: dragged an hour on
    } cases[] = {
        {"right", &ChartAdjuster::MoveTaskRightClick},
        {"lengthen", &ChartAdjuster::IncreScheduleClick},
        {"drag", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder.BuildChart(false);
        ASSERT_NE(BarOf(3), nullptr);
        chart.SelectedBar = BarOf(3);
        ui.Status[2].clear();
        if (c.handler) {
            (adjuster.*c.handler)();  // to 23:45, the last quarter hour a task can end on
            EXPECT_EQ(ui.Status[2].find("last date"), std::string::npos) << ui.Status[2];
            adjuster.MicroAdjustTimer();
            const double updateBefore = Read(3, "UPDATE");
            const TDateTime start = Read(3, "SD"), end = Read(3, "ED");
            (adjuster.*c.handler)();
            EXPECT_NEAR(BarOf(3)->EndAt(), end, 1e-6);
            EXPECT_NEAR(Read(3, "SD"), start, 1e-6);
            EXPECT_NEAR(Read(3, "ED"), end, 1e-6);
            EXPECT_DOUBLE_EQ(Read(3, "UPDATE"), updateBefore);
            EXPECT_FALSE(state.NudgePending);
        } else {
            const TDateTime start = Read(3, "SD"), end = Read(3, "ED");
            Drag(3, start + 4 * quarter, end + 4 * quarter);
            EXPECT_NEAR(Read(3, "SD"), start, 1e-6);
            EXPECT_NEAR(Read(3, "ED"), end, 1e-6);
        }
        EXPECT_LT(Read(3, "ED"), EncodeDate(2100, 1, 1) + 1e-6);
        EXPECT_NE(ui.Status[2].find("12/31/2099, the last date a task can take"), std::string::npos)
            << ui.Status[2];
        // Put back for the next gesture.
        builder.SaveAndClearAllocations(false);
        LayTask(3, lastEvening, lastEvening + 3 * quarter, 0.75);
    }
}

// Sand, linked an hour after Paint, would be carried past 12/31/2099 by a
// nudge of Paint that itself ends in time: refused the same way.
TEST_F(NudgeTest, ANudgeThatCarriesALinkedTaskPastTheLastTaskDateIsRefused)
{
    const TDateTime lastEvening = EncodeDate(2099, 12, 31) + EncodeTime(20, 0, 0, 0);
    const TDateTime hour = EncodeTime(1, 0, 0, 0);
    builder.SaveAndClearAllocations(false);
    for (const auto& [id, start, end] : {std::tuple{1, lastEvening, lastEvening + hour},
                                         std::tuple{2, lastEvening + 2 * hour, lastEvening + 3 * hour + 0.5 * hour}}) {
        LayTask(id, start, end, (end - start) * 24);
    }
    LinkSandAfterPaint(2);
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(1);
    ui.Status[2].clear();
    // Sand ends 23:30, then 23:45; the next step would end it at midnight.
    const TDateTime quarter = data::kQuarterHour;
    adjuster.MoveTaskRightClick();
    EXPECT_EQ(ui.Status[2].find("last date"), std::string::npos) << ui.Status[2];
    adjuster.MicroAdjustTimer();
    EXPECT_NEAR(Read(2, "ED"), lastEvening + 3 * hour + 3 * quarter, 1e-6);
    adjuster.MoveTaskRightClick();
    EXPECT_NEAR(Read(1, "SD"), lastEvening + quarter, 1e-6);
    EXPECT_NEAR(Read(2, "ED"), lastEvening + 3 * hour + 3 * quarter, 1e-6);
    EXPECT_NEAR(BarOf(1)->StartAt(), lastEvening + quarter, 1e-6);
    EXPECT_EQ(ui.Status[2], "A task linked after it would end after 12/31/2099, the last date a task can take");
}

// A task in the first hour a task can take: a nudge left, a drag of the bar
// or of its start edge that would carry its start before 1/1/1900 is
// refused in words and writes nothing; the task editor refuses such a date.
// Shortening keeps the start where it is.
TEST_F(NudgeTest, ANudgeOrADragBeforeTheFirstTaskDateIsRefusedInWordsAndWritesNothing)
{
    const TDateTime firstMorning = EncodeDate(1900, 1, 1) + data::kQuarterHour;
    const TDateTime quarter = data::kQuarterHour;
    AddTask({.Id = 3, .Desc = "Open", .Start = firstMorning, .End = firstMorning + 3 * quarter, .Hours = 0.75f,
             .Crew = 2});
    const struct {
        const char* name;
        bool nudge;            // nudged left until refused, else dragged
        TDateTime startShift;  // the drag's shift of the start and of the end
        TDateTime endShift;
    } cases[] = {
        {"left", true, 0, 0},
        {"drag", false, -2 * quarter, -2 * quarter},
        {"start edge", false, -2 * quarter, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder.BuildChart(false);
        ASSERT_NE(BarOf(3), nullptr);
        chart.SelectedBar = BarOf(3);
        ui.Status[2].clear();
        if (c.nudge) {
            adjuster.MoveTaskLeftClick();  // to midnight, the first quarter hour a task can start on
            EXPECT_EQ(ui.Status[2].find("first date"), std::string::npos) << ui.Status[2];
            adjuster.MicroAdjustTimer();
            const double updateBefore = Read(3, "UPDATE");
            const TDateTime start = Read(3, "SD"), end = Read(3, "ED");
            EXPECT_NEAR(start, EncodeDate(1900, 1, 1), 1e-6);
            adjuster.MoveTaskLeftClick();
            EXPECT_NEAR(BarOf(3)->StartAt(), start, 1e-6);
            EXPECT_NEAR(Read(3, "SD"), start, 1e-6);
            EXPECT_NEAR(Read(3, "ED"), end, 1e-6);
            EXPECT_DOUBLE_EQ(Read(3, "UPDATE"), updateBefore);
            EXPECT_FALSE(state.NudgePending);
        } else {
            const TDateTime start = Read(3, "SD"), end = Read(3, "ED");
            Drag(3, start + c.startShift, end + c.endShift);
            EXPECT_NEAR(Read(3, "SD"), start, 1e-6);
            EXPECT_NEAR(Read(3, "ED"), end, 1e-6);
        }
        EXPECT_GE(Read(3, "SD"), EncodeDate(1900, 1, 1) - 1e-6);
        EXPECT_NE(ui.Status[2].find("start before 1/1/1900, the first date a task can take"), std::string::npos)
            << ui.Status[2];
        // Put back for the next gesture.
        builder.SaveAndClearAllocations(false);
        LayTask(3, firstMorning, firstMorning + 3 * quarter, 0.75);
    }
}

// Sand, linked to start three hours before Paint ends (a negative offset),
// would be carried before 1/1/1900 by a nudge of Paint that itself stays in
// time: refused the same way.
TEST_F(NudgeTest, ANudgeThatCarriesALinkedTaskBeforeTheFirstTaskDateIsRefused)
{
    const TDateTime firstDay = EncodeDate(1900, 1, 1);
    const TDateTime hour = EncodeTime(1, 0, 0, 0);
    builder.SaveAndClearAllocations(false);
    for (const auto& [id, start, end] : {std::tuple{1, firstDay + 2 * hour, firstDay + 3 * hour},
                                         std::tuple{2, firstDay, firstDay + hour}}) {
        LayTask(id, start, end, (end - start) * 24);
    }
    LinkSandAfterPaint(2);
    c5.locate("CHARTSID", db::Value(2.0));
    c5.edit();
    c5.fieldByName("OFFSET").setAsFloat(-3.0 / 24);
    c5.post();
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(1);
    ui.Status[2].clear();
    ASSERT_NEAR(Read(2, "SD"), firstDay, 1e-6);
    adjuster.MoveTaskLeftClick();
    EXPECT_NEAR(Read(1, "SD"), firstDay + 2 * hour, 1e-6);
    EXPECT_NEAR(Read(2, "SD"), firstDay, 1e-6);
    EXPECT_NEAR(BarOf(1)->StartAt(), firstDay + 2 * hour, 1e-6);
    EXPECT_NEAR(BarOf(2)->StartAt(), firstDay, 1e-6);
    EXPECT_EQ(ui.Status[2], "A task linked after it would start before 1/1/1900, the first date a task can take");
}

TEST_F(NudgeTest, NothingIsNudgedInDependencySetupOrOnAReadOnlyCopyOrWithoutASelection)
{
    state.DependencySetupMode = true;
    adjuster.MoveTaskRightClick();
    state.DependencySetupMode = false;
    state.ReadOnlyCopy = true;
    adjuster.MoveTaskRightClick();
    state.ReadOnlyCopy = false;
    chart.SelectedBar = nullptr;
    adjuster.MoveTaskRightClick();
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_FALSE(state.NudgePending);
}

TEST_F(NudgeTest, ALinkedBarFollowsTheNudgedOne)
{
    LinkSandAfterPaint(1);
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(1);
    adjuster.MoveTaskRightClick();
    EXPECT_NEAR(BarOf(2)->StartAt(), Day(8, 12, 15), 1e-6);
    EXPECT_NEAR(Read(2, "SD"), Day(8, 12, 15), 1e-6);
}

// The bars linked after the nudged one follow it, each on its own resource:
// a follower pushed onto another task of its resource refuses the nudge
// whole, as the nudged task's own resource does.
TEST_F(NudgeTest, ANudgeThatPushesALinkedTaskOntoAnotherOfItsResourceIsRefused)
{
    LinkSandAfterPaint(2);
    AddTask({.Id = 3, .Desc = "Seal", .Start = Day(8, 13), .End = Day(8, 14), .Hours = 1, .Crew = 2});
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(1);

    adjuster.MoveTaskRightClick();
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(2, "SD"), Day(8, 12), 1e-6);
    EXPECT_NEAR(Read(2, "ED"), Day(8, 13), 1e-6);
    EXPECT_NEAR(BarOf(2)->StartAt(), Day(8, 12), 1e-6);
    EXPECT_FALSE(state.NudgePending);
    EXPECT_EQ(ui.Status[2], "Resource conflict");

    // Away from Seal the group moves together.
    adjuster.MoveTaskLeftClick();
    EXPECT_NEAR(Read(1, "SD"), Day(8, 8, 45), 1e-6);
    EXPECT_NEAR(Read(2, "SD"), Day(8, 11, 45), 1e-6);
}

// The crews are checked again when the timer writes the nudges, in the one
// take of the lock that pushes them: a booking another workstation saved on
// the nudged task's crew, or on a linked follower's, since the last step
// refuses the whole burst, and the tasks go back to where they stood.
class NudgeMeanwhileBookedTest : public NudgeTest {
protected:
    void NudgeTwiceThenTimerWhileBooked(bool left, const Task& booking)
    {
        const double updateBefore = Read(1, "UPDATE");
        for (int i = 0; i < 2; ++i)
            left ? adjuster.MoveTaskLeftClick() : adjuster.MoveTaskRightClick();
        ASSERT_NEAR(Read(1, "SD"), left ? Day(8, 8, 30) : Day(8, 9, 30), 1e-6);
        whileWaitingForTheLock = [&] { AddTask(booking); };

        adjuster.MicroAdjustTimer();
        EXPECT_TRUE(pushedRecords.empty());
        EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
        EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
        EXPECT_NEAR(Read(1, "ED"), Day(8, 11), 1e-6);
        EXPECT_DOUBLE_EQ(Read(1, "UPDATE"), updateBefore);
        EXPECT_FALSE(state.NudgePending);
        EXPECT_EQ(ui.Status[2], "Resource conflict");
    }
};

TEST_F(NudgeMeanwhileBookedTest, OnTheTasksOwnCrew)
{
    NudgeTwiceThenTimerWhileBooked(
        true, {.Id = 9, .Desc = "Tile", .Start = Day(8, 8), .End = Day(8, 8, 45), .Hours = 0.75, .Crew = 1});
}

TEST_F(NudgeMeanwhileBookedTest, OnALinkedFollowersCrew)
{
    LinkSandAfterPaint(2);
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(1);
    NudgeTwiceThenTimerWhileBooked(
        false, {.Id = 9, .Desc = "Tile", .Start = Day(8, 13), .End = Day(8, 14), .Hours = 1, .Crew = 2});
    EXPECT_NEAR(BarOf(2)->StartAt(), Day(8, 12), 1e-6);
    EXPECT_NEAR(Read(2, "SD"), Day(8, 12), 1e-6);
}

// The bars let go before the timer fires (the page turned, the chart
// cleared): a burst the timer refuses puts back the linked follower it
// moved as well as the nudged task, and the follower is not pushed.
TEST_F(NudgeMeanwhileBookedTest, AfterThePageWasTurned)
{
    LinkSandAfterPaint(2);
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(1);
    for (int i = 0; i < 2; ++i)
        adjuster.MoveTaskRightClick();
    ASSERT_NEAR(Read(2, "SD"), Day(8, 12, 30), 1e-6);
    builder.SaveAndClearAllocations(true);
    whileWaitingForTheLock = [&] {
        AddTask({.Id = 9, .Desc = "Tile", .Start = Day(8, 11), .End = Day(8, 12), .Hours = 1, .Crew = 1});
    };

    adjuster.MicroAdjustTimer();
    EXPECT_TRUE(pushedRecords.empty());
    EXPECT_TRUE(pushedTimes.empty());
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(2, "SD"), Day(8, 12), 1e-6);
    EXPECT_NEAR(Read(2, "ED"), Day(8, 13), 1e-6);
    EXPECT_FALSE(state.NudgePending);
    EXPECT_EQ(ui.Status[2], "Resource conflict");
    // Nothing of the refused burst waits to be pushed with a later nudge.
    AddTask({.Id = 3, .Desc = "Seal", .Start = Day(9, 9), .End = Day(9, 10), .Hours = 1, .Crew = 3});
    builder.BuildChart(true);
    chart.SelectedBar = BarOf(3);
    adjuster.MoveTaskRightClick();
    adjuster.MicroAdjustTimer();
    EXPECT_NEAR(Read(2, "SD"), Day(8, 12), 1e-6);
    for (const auto& keys : pushedTimes)
        EXPECT_EQ(keys.count(2), 0u) << "the refused follower went with a later nudge";
}

// A button held down nudges the bar on and on; the period shown follows the
// bar's moving edge as soon as it would leave the chart, keeping its length,
// and stands still while the bar moves inside it. A bar that fits is kept
// whole in sight; of a longer one, the edge that moves.
TEST_F(NudgeTest, AHeldNudgeKeepsTheBarInSight)
{
    struct Case {
        const char* name;
        void (ChartAdjuster::*handler)();
        TDateTime shownStart;
        double shownHours;
        int presses;
        bool follows;
    };
    const Case cases[] = {
        {"right past the end", &ChartAdjuster::MoveTaskRightClick, Day(8, 8), 4, 40, true},
        {"lengthened past the end", &ChartAdjuster::IncreScheduleClick, Day(8, 8), 4, 6, true},
        {"left past the start", &ChartAdjuster::MoveTaskLeftClick, Day(8, 8, 30), 4, 3, true},
        {"right, as long as the period", &ChartAdjuster::MoveTaskRightClick, Day(8, 9), 2, 3, true},
        {"right, longer than the period", &ChartAdjuster::MoveTaskRightClick, Day(8, 10), 1, 3, true},
        {"left, longer than the period", &ChartAdjuster::MoveTaskLeftClick, Day(8, 9), 1, 3, true},
        {"right inside", &ChartAdjuster::MoveTaskRightClick, Day(8, 8), 4, 3, false},
        {"left inside", &ChartAdjuster::MoveTaskLeftClick, Day(8, 7), 4, 2, false},
        {"compressed", &ChartAdjuster::DecreScheduleClick, Day(8, 8), 4, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutTaskBack();
        c5.locate("CHARTSID", db::Value(2.0));
        c5.edit();
        WriteTaskPeriod(c5, Day(20, 12), Day(20, 13));  // out of the way
        c5.post();
        builder.BuildChart(false);
        chart.SelectedBar = BarOf(1);
        const double span = c.shownHours / 24;
        dates.SetChartDateRange(true, c.shownStart, c.shownStart + span);
        const bool left = c.handler == &ChartAdjuster::MoveTaskLeftClick;
        for (int i = 0; i < c.presses; ++i) {
            (adjuster.*c.handler)();
            const TResourceAllocation* bar = BarOf(1);
            ASSERT_NE(bar, nullptr);
            const bool fits = bar->EndAt() - bar->StartAt() <= span + 1e-9;
            if (fits || !left) {
                ASSERT_LE(bar->EndAt(), RAC.EndAt() + 1e-9) << "after " << i + 1;
            }
            if (fits || left) {
                ASSERT_GE(bar->StartAt(), RAC.StartAt() - 1e-9) << "after " << i + 1;
            }
            EXPECT_NEAR(RAC.EndAt() - RAC.StartAt(), span, 1e-6);
        }
        EXPECT_EQ(std::abs(RAC.StartAt() - c.shownStart) > 1e-6, c.follows);
        if (c.follows) {
            EXPECT_NEAR(display.ChartSpanDays, span, 1e-6) << "the period's captions follow";
        }
        adjuster.MicroAdjustTimer();
    }
}

class ZoomTest : public PageFixture {
protected:
    void SetUp() override
    {
        AddTask({.Id = 1, .Desc = "A", .Start = Day(7, 8), .End = Day(7, 12), .Hours = 4});
        AddTask({.Id = 2, .Desc = "B", .Start = Day(9, 8), .End = Day(9, 10), .Hours = 2});
        AddTask({.Id = 3, .Desc = "C", .Start = Day(11, 8), .End = Day(11, 9), .Hours = 1});
        controls.ChartSortBy = 2;
        builder.BuildChart(true);
    }
};

TEST_F(ZoomTest, ZoomInTakesOnePercentOffEachEndDownToAQuarterHour)
{
    dates.SetChartDateRange(true, Day(10), Day(20));
    adjuster.ZoomInClick();
    EXPECT_NEAR(RAC.StartAt(), Day(10, 2, 30), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(19, 21, 45), 1e-6);
    EXPECT_NEAR(display.ChartSpanDays, 9.8, 1e-9);

    dates.SetChartDateRange(true, Day(10, 8), Day(10, 8, 15));
    adjuster.ZoomInClick();
    EXPECT_NEAR(RAC.StartAt(), Day(10, 8), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(10, 8, 15), 1e-6);
}

TEST_F(ZoomTest, ZoomOutWidensThePeriodOrUnderADateRestrictionTheQuery)
{
    dates.SetChartDateRange(true, Day(10), Day(20));
    adjuster.ZoomOutClick();
    EXPECT_NEAR(display.ChartSpanDays, 10.2, 1e-9);
    EXPECT_NEAR(RAC.StartAt(), Day(9, 21, 45), 1e-6);
    EXPECT_LE(display.EarliestBarStart, Day(7, 8));

    controls.RestrictByDate = true;
    controls.TaskStartDate = Day(10);
    controls.TaskEndDate = Day(20);
    dates.SetChartDateRange(true, Day(10), Day(20));
    adjuster.ZoomOutClick();
    EXPECT_EQ(queriesApplied, 1);
    EXPECT_NEAR(controls.TaskStartDate, Day(9), 1e-9);
    EXPECT_NEAR(controls.TaskEndDate, Day(20), 1e-9);
}

TEST_F(ZoomTest, ZoomForwardStepsFromTaskToTaskAndBackStepsBack)
{
    const struct {
        bool back;
        TDateTime start;
        TDateTime end;
        int stepAfter;
    } steps[] = {
        {false, Day(7, 8), Day(7, 16), 2},   {false, Day(9, 8), Day(9, 12), 3},
        {false, Day(11, 8), Day(11, 10), 4}, {false, Day(11, 8), Day(11, 10), 5},
        {true, Day(11, 8), Day(11, 10), 4},  {true, Day(9, 8), Day(9, 12), 3},
        {true, Day(7, 8), Day(7, 16), 2},    {true, Day(7, 8), Day(7, 16), 2},
    };
    for (const auto& s : steps) {
        if (s.back)
            adjuster.ZoomBackwardClick();
        else
            adjuster.ZoomForwardClick();
        EXPECT_NEAR(RAC.StartAt(), s.start, 1e-6);
        EXPECT_NEAR(RAC.EndAt(), s.end, 1e-6);
        EXPECT_EQ(display.ZoomStep, s.stepAfter);
    }
}

TEST_F(ZoomTest, AlignKeepsTheSpanAndPutsTheFirstOrLastBarAtTheEdge)
{
    dates.SetChartDateRange(true, Day(20), Day(22));
    adjuster.AlignLeftClick();
    EXPECT_NEAR(RAC.StartAt(), Day(7, 8), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(9, 8), 1e-6);
    adjuster.AlignRightClick();
    EXPECT_NEAR(RAC.StartAt(), Day(9, 9), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(11, 9), 1e-6);
}

TEST_F(ZoomTest, ZoomAndAlignDoNothingDuringDependencySetup)
{
    dates.SetChartDateRange(true, Day(20), Day(22));
    state.DependencySetupMode = true;
    adjuster.ZoomInClick();
    adjuster.ZoomOutClick();
    adjuster.ZoomForwardClick();
    adjuster.AlignLeftClick();
    EXPECT_NEAR(RAC.StartAt(), Day(20), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(22), 1e-6);
}

struct GridCase {
    double span;
    double interval;
    chart::TDateTimeStyle style;
};

TEST_F(PageFixture, TheGridFollowsTheSpanOfTheChartPeriod)
{
    const GridCase cases[] = {
        {1.0 / 24, ChartDates::kTwelveMinutes, chart::dtDateAndTime},
        {1.0, ChartDates::kOneHour, chart::dtDateAndTime},
        {7.0, 1.0, chart::dtDateAndTime},
        {8.0, 1.0, chart::dtDateOnly},
        {31.0, 1.0, chart::dtDateOnly},
        {93.0, 7.0, chart::dtDateOnly},
        {94.0, 28.0, chart::dtDateOnly},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.span);
        dates.SetChartDateRange(true, Day(1), Day(1) + c.span);
        EXPECT_DOUBLE_EQ(gridInterval, c.interval);
        EXPECT_EQ(gridStyle, c.style);
        EXPECT_NEAR(display.ChartGridCount, c.span / c.interval, 1e-6);
    }
}

TEST_F(PageFixture, AReversedPeriodIsSwappedAndGetsTheGridOfItsRealSpan)
{
    dates.SetChartDateRange(true, Day(20), Day(10));
    EXPECT_NEAR(RAC.StartAt(), Day(10), 1e-9);
    EXPECT_NEAR(RAC.EndAt(), Day(20), 1e-9);
    EXPECT_DOUBLE_EQ(display.ChartGridInterval, 1.0);
    EXPECT_DOUBLE_EQ(display.ChartGridCount, 10.0);
    EXPECT_EQ(ui.Status[0], "Start and end dates were reversed");

    dates.SetChartDateRange(true, Day(5, 10), Day(5, 10));
    EXPECT_NEAR(RAC.EndAt(), Day(6, 10), 1e-9);
    EXPECT_EQ(ui.Status[0], "End date was set one day later");
}

TEST_F(PageFixture, TheChartPeriodIsKeptOnTheQuarterHourGrid)
{
    dates.SetChartDateRange(true, Day(8, 9, 5), Day(8, 17, 50));
    dates.SetChartPeriod(Day(8, 9, 5), Day(8, 17, 50));
    EXPECT_NEAR(display.ShownStart(), Day(8, 9, 15), 1e-9);
    EXPECT_NEAR(display.ShownEnd(), Day(8, 18), 1e-9);
    EXPECT_NEAR(display.ChartSpanDays, 0.364583, 1e-6);
    EXPECT_EQ(controls.ChartStartDateCaption, "12/8/2026 9:15 AM");
}

// The session keeps the period the chart holds, whatever set it: on the grid
// when this page set it, as it stands when the chart moved it itself.
TEST_F(PageFixture, TheSessionKeepsThePeriodTheChartHolds)
{
    const struct {
        const char* how;
        TDateTime start, end;
        TDateTime keptStart, keptEnd;
    } cases[] = {
        {"set off the grid", Day(8, 9, 5), Day(8, 17, 50), Day(8, 9, 15), Day(8, 18)},
        {"reversed", Day(9), Day(8, 9, 5), Day(8, 9, 15), Day(9)},
        {"empty", Day(8, 9, 5), Day(8, 9, 5), Day(8, 9, 15), Day(9, 9, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        dates.SetChartDateRange(true, c.start, c.end);
        EXPECT_NEAR(display.ChartStartAt, c.keptStart, 1e-9);
        EXPECT_NEAR(display.ChartEndAt, c.keptEnd, 1e-9);
    }
    // As a drag of the plot leaves it.
    RAC.SetDateTime(Day(8, 9, 5), Day(8, 17, 50));
    EXPECT_EQ(display.ChartStartAt, Day(8, 9, 5));
    EXPECT_EQ(display.ChartEndAt, Day(8, 17, 50));
}

}  // namespace
}  // namespace tw::visualize::testing
