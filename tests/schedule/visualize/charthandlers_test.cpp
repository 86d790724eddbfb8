#include "pagefixture.h"

#include <functional>

namespace tw::visualize::testing {
namespace {

class ChartEventsTest : public PageFixture {
protected:
    void SetUp() override
    {
        AddCrew(1, "North");
        AddCrew(2, "South");
        AddTask({.Id = 1,
                 .Desc = "Paint",
                 .Start = Day(8, 9),
                 .End = Day(8, 11),
                 .Hours = 2,
                 .Crew = 1,
                 .Status = 2});
        AddTask({.Id = 2, .Desc = "Sand", .Start = Day(8, 12), .End = Day(8, 13), .Hours = 1, .Crew = 1});
        AddTask({.Id = 3, .Desc = "Haul", .Start = Day(8, 12), .End = Day(8, 14), .Hours = 2, .Crew = 2});
        controls.ChartSortBy = 2;
        builder.BuildChart(true);
    }
};

TEST_F(ChartEventsTest, AMovedTaskKeepsItsHoursAndIsWrittenAndPushed)
{
    Drag(1, Day(9, 9), Day(9, 10), 800);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(9, 9), 1e-6);
    EXPECT_NEAR(BarOf(1)->EndAt(), Day(9, 11), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(9, 9), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(9, 11), 1e-6);
    EXPECT_NEAR(Read(1, "EDD"), Day(9), 1e-6);
    EXPECT_EQ(pushedRecords, std::vector<std::int32_t>{1});
    EXPECT_EQ(ui.Status[0], "Paint");
    EXPECT_EQ(ui.Status[1], "12/9/2026 9:00 AM  to  12/9/2026 11:00 AM");
    EXPECT_EQ(ui.Status[2], "2.00 hours");
}

TEST_F(ChartEventsTest, ADragOntoAnotherTaskOfTheResourceIsRefused)
{
    // Haul (resource 2) is in another row; Paint moved onto Sand's time
    // overlaps a task of its own resource.
    Drag(1, Day(8, 12, 30), Day(8, 13, 30), 800);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
    EXPECT_NEAR(BarOf(1)->EndAt(), Day(8, 11), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_EQ(ui.Status[2], "Resource conflict");
    EXPECT_TRUE(pushedRecords.empty());
}

// Another workstation books the resource where the bar is dropped while this
// one waits for the lock to write the move: the check is made once the lock
// is taken, so the drop is refused and nothing pushed.
TEST_F(ChartEventsTest, ADropWhereAnotherWorkstationBookedTheResourceMeanwhileIsRefused)
{
    whileWaitingForTheLock = [this] {
        AddTask({.Id = 9, .Desc = "Tile", .Start = Day(9, 10), .End = Day(9, 12), .Hours = 2, .Crew = 1});
    };
    Drag(1, Day(9, 9), Day(9, 10), 800);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_EQ(ui.Status[2], "Resource conflict");
    EXPECT_TRUE(pushedRecords.empty());
}

// A moved task keeps its hours: on a working day of 8 to 17 a task moved to
// the end of the day runs on into the next morning, where another task of its
// resource may lie. The check is of the times written, not of the bar drawn.
TEST_F(ChartEventsTest, AMoveThatTheCalendarCarriesIntoTheNextMorningsTaskIsRefused)
{
    schedule::CalendarRecord weekdays;
    weekdays.START1 = EncodeTime(8, 0, 0, 0);
    weekdays.END1 = EncodeTime(17, 0, 0, 0);
    calendar = weekdays;
    AddTask({.Id = 4, .Desc = "Prime", .Start = Day(9, 8), .End = Day(9, 10), .Hours = 2, .Crew = 1});
    AddTask({.Id = 5, .Desc = "Trim", .Start = Day(10, 15), .End = Day(10, 17), .Hours = 2, .Crew = 1});
    AddTask({.Id = 6, .Desc = "Cut", .Start = Day(11, 8), .End = Day(11, 9), .Hours = 1, .Crew = 1});
    builder.BuildChart(true);

    // Dropped at 16:00 the two hours end at 9:00 on the 9th, over Prime.
    Drag(1, Day(8, 16), Day(8, 17), 800);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(8, 11), 1e-6);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
    EXPECT_EQ(ui.Status[2], "Resource conflict");
    EXPECT_TRUE(pushedRecords.empty());

    // Moved right a quarter, Trim's last quarter goes to 8:00 on the 11th, Cut's.
    chart.SelectedBar = BarOf(5);
    adjuster.MoveTaskRightClick();
    EXPECT_NEAR(Read(5, "SD"), Day(10, 15), 1e-6);
    EXPECT_NEAR(Read(5, "ED"), Day(10, 17), 1e-6);
    EXPECT_NEAR(BarOf(5)->EndAt(), Day(10, 17), 1e-6);
    EXPECT_FALSE(state.NudgePending);
    EXPECT_EQ(ui.Status[2], "Resource conflict");
}

// The occurrences of a series share a row, whatever crew each has. A move
// whose end the calendar carries onto the next occurrence (another crew's,
// so no task of the moved one's crew is in the way) is refused by the row:
// nothing is written or pushed, the bar goes back, and the status says why
// instead of showing the refused move as made.
TEST_F(ChartEventsTest, AMoveTheSeriesRowRefusesIsReportedAsRefused)
{
    schedule::CalendarRecord weekdays;
    weekdays.START1 = EncodeTime(8, 0, 0, 0);
    weekdays.END1 = EncodeTime(17, 0, 0, 0);
    calendar = weekdays;
    AddTask({.Id = 7, .Desc = "Mow", .Start = Day(10, 15), .End = Day(10, 17), .Hours = 2, .Crew = 1,
             .Chain = 9});
    AddTask({.Id = 8, .Desc = "Mow", .Start = Day(11, 8), .End = Day(11, 9), .Hours = 1, .Crew = 2,
             .Chain = 9});
    const struct {
        const char* name;
        std::function<void()> move;
    } cases[] = {
        {"dragged to 4:00 PM, ending at 9:00 AM on the 11th", [&] { Drag(7, Day(10, 16), Day(10, 17)); }},
        {"moved right a quarter, ending at 8:15 AM on the 11th",
         [&] {
             chart.SelectedBar = BarOf(7);
             adjuster.MoveTaskRightClick();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder.BuildChart(true);
        ASSERT_EQ(BarOf(7)->Resource(), BarOf(8)->Resource());
        ui.Status[2].clear();
        pushedRecords.clear();
        c.move();
        EXPECT_NEAR(Read(7, "SD"), Day(10, 15), 1e-6);
        EXPECT_NEAR(Read(7, "ED"), Day(10, 17), 1e-6);
        EXPECT_NEAR(BarOf(7)->StartAt(), Day(10, 15), 1e-6);
        EXPECT_NEAR(BarOf(7)->EndAt(), Day(10, 17), 1e-6);
        EXPECT_EQ(ui.Status[2], "Resource conflict");
        EXPECT_FALSE(state.NudgePending);
        EXPECT_TRUE(pushedRecords.empty());
    }
}

TEST_F(ChartEventsTest, ABarWhoseRecordWasPulledMeanwhileIsOnlyPutBack)
{
    c5.locate("CHARTSID", db::Value(1.0));
    c5.edit();
    c5.fieldByName("PTR").setAsFloat(0);
    c5.post();
    Drag(1, Day(9, 9), Day(9, 11), 800);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_EQ(ui.Status[2], "");
    EXPECT_TRUE(pushedRecords.empty());
}

TEST_F(ChartEventsTest, AShortPressIsAClickAndALongerOneAMoveAlsoAcrossMidnight)
{
    Drag(1, Day(9, 9), Day(9, 11), 200);
    EXPECT_NEAR(BarOf(1)->StartAt(), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    // Pressed at 23:59:59.900 and released 400 ms later: milliseconds since
    // midnight would make that a click; the clock that never goes back does not.
    clockMs = 86'399'900;
    Drag(1, Day(9, 9), Day(9, 11), 400);
    EXPECT_NEAR(Read(1, "SD"), Day(9, 9), 1e-6);
}

TEST_F(ChartEventsTest, InJobDisplayBarsCannotBeMoved)
{
    controls.ShowJobsOnly = 0;
    EXPECT_FALSE(handlers.RACAllocationDragStart(BarOf(1)));
}

TEST_F(ChartEventsTest, AClickHighlightsTheBarAndShowsItsTimes)
{
    handlers.RACAllocationClick(BarOf(1));
    EXPECT_EQ(chart.SelectedBar, BarOf(1));
    EXPECT_EQ(BarOf(1)->Color(), kHighlightColour);
    EXPECT_TRUE(controls.TaskControlsEnabled);
    handlers.RACAllocationClick(BarOf(2));
    EXPECT_EQ(BarOf(1)->Color(), kPlainRowColour);
    EXPECT_EQ(BarOf(2)->Color(), kHighlightColour);
    EXPECT_EQ(ui.Status[0], "Sand");
    EXPECT_EQ(ui.Status[2], "1.00 hours");
}

struct HintCase {
    const char* name;
    int mode;
    bool detail;
    std::string notes;
    std::string hint;
};

TEST_F(ChartEventsTest, TheHintFollowsTheHintSettings)
{
    AddAssignment(2, 1, 100, false);
    display.ChartSpanDays = 30;
    const std::string times = "12/8/2026 9:00 AM to 12/8/2026 11:00 AM";
    const std::string line = "Paint:  Single.    Status: In progress\n" + times + "\n2.00 hours";
    const std::string resources = "Assigned to:\n  North;  168 Hours per week\n  South;  168 Hours per week";
    const HintCase cases[] = {
        {"dates, length, status and notes", 0, false, "Bring ladder", line + "\nBring ladder"},
        {"same without notes", 0, false, "", line},
        {"dates, length and status", 1, false, "Bring ladder", line},
        {"with resources", 1, true, "", line + "\n" + resources},
        {"dates only", 2, false, "", "Paint:  " + times},
        {"none", 3, false, "", ""},
        {"resources only", 3, true, "", resources},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        c5.refresh();
        c5.locate("CHARTSID", db::Value(1.0));
        c5.edit();
        c5.fieldByName("NOTES").setAsString(c.notes);
        c5.post();
        c2.refresh();
        state.HintMode = c.mode;
        state.HintDetail = c.detail;
        EXPECT_EQ(handlers.RACAllocationAutoHint(BarOf(1), BarOf(1)->StartAt(), BarOf(1)->EndAt()), c.hint);
    }
}

TEST_F(ChartEventsTest, TheHintTellsOfAnOverlapAndOfRepeats)
{
    AddTask(
        {.Id = 4, .Desc = "Mow", .Start = Day(9, 8), .End = Day(9, 9), .Hours = 1, .Crew = 2, .Chain = 7});
    builder.BuildChart(true);
    state.HintMode = 1;
    display.ChartSpanDays = 30;
    auto firstLine = [this](int id) {
        const std::string hint = handlers.RACAllocationAutoHint(BarOf(id), BarOf(id)->StartAt(), BarOf(id)->EndAt());
        return hint.substr(0, hint.find('\n'));
    };
    EXPECT_EQ(firstLine(4), "Mow:  Reoccurring.    Status: Awarded");
    resourcesBusy = true;
    EXPECT_EQ(firstLine(2), "Sand:  Single.  Overlaps another task using same resource.  Status: Awarded");
}

TEST_F(ChartEventsTest, ADoubleClickOpensTheEditorOnTheTaskAfterTheWriteBack)
{
    handlers.RACAllocationDblClick(BarOf(3));
    EXPECT_EQ(editorOpenedOn, std::vector<std::int32_t>{3});
    EXPECT_EQ(RAC.Count(), 0);
    EXPECT_EQ(ui.Status[0], "Edit Haul");
}

}  // namespace
}  // namespace tw::visualize::testing
