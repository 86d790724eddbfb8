#include "pagefixture.h"

#include <cctype>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/db/failing_fs.h"
#include "schedule/workingtime.h"
#include "support/synccountingfs.h"

namespace tw::visualize::testing {
namespace {

class ChartBuildingTest : public PageFixture {
protected:
    void ThreeTasksOfTwoCustomers()
    {
        AddCustomer(1100, "Ames");
        AddCustomer(1200, "Baker");
        AddJob(100, "Roof", 1100, "Ames");
        AddJob(200, "Deck", 1200, "Baker");
        AddJob(300, "Attic", 1100, "Ames");
        AddTask({.Id = 1,
                 .Desc = "Paint",
                 .Start = Day(8, 9),
                 .End = Day(8, 13),
                 .Hours = 4,
                 .Crew = 1,
                 .Job = 100,
                 .JobName = "Roof",
                 .Dgn = 1,
                 .Dg = 5});
        AddTask({.Id = 2,
                 .Desc = "Frame",
                 .Start = Day(7, 8),
                 .End = Day(7, 16),
                 .Hours = 8,
                 .Crew = 2,
                 .Job = 200,
                 .Customer = "Baker",
                 .JobName = "Deck",
                 .Dgn = 2,
                 .Dg = 5,
                 .Offset = -1});
        AddTask({.Id = 3,
                 .Desc = "Clean",
                 .Start = Day(9, 8),
                 .End = Day(9, 10),
                 .Hours = 2,
                 .Crew = 1,
                 .Job = 300,
                 .JobName = "Attic"});
    }
};

struct SortCase {
    const char* name;
    int choice;
    std::vector<std::string> rows;
};

TEST_F(ChartBuildingTest, EachSortOrderGivesItsRowsCaptionsAndHeadings)
{
    ThreeTasksOfTwoCustomers();
    const std::vector<std::string> attic{"# Ames : Attic", "Clean"}, roof{"# Ames : Roof", "Paint"},
        deck{"# Baker : Deck", "Frame"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const SortCase cases[] = {
        {"resource, then description", 0, join({attic, roof, deck})},
        {"description", 1, join({attic, deck, roof})},
        {"start", 2, join({deck, roof, attic})},
        {"length", 3, join({attic, roof, deck})},
        {"customer, then start", 4, join({roof, attic, deck})},
        {"customer, then job", 5, join({attic, roof, deck})},
        {"dependent group", 6, join({attic, roof, deck})},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        controls.ChartSortBy = c.choice;
        builder.BuildChart(true);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(chart.ChartBars.size(), 3u);
        EXPECT_EQ(chart.HeadingRows.size(), 3u);
    }
}

// A job met again further down the rows heads its rows again, under the
// name it has at that build; the job and customer cursors end on the last
// row's job and customer, as looking each heading up leaves them.
TEST_F(ChartBuildingTest, AJobMetAgainIsHeadedAgainAndTheCursorsEndOnTheLastRowsJob)
{
    ThreeTasksOfTwoCustomers();
    AddTask({.Id = 4,
             .Desc = "Gutter",
             .Start = Day(10, 8),
             .End = Day(10, 10),
             .Hours = 2,
             .Crew = 2,
             .Job = 200,
             .Customer = "Baker",
             .JobName = "Deck"});
    controls.ChartSortBy = 2;  // by start: Deck, Roof, Attic, then Deck again
    builder.BuildChart(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# Baker : Deck", "Frame", "# Ames : Roof", "Paint",
                                                "# Ames : Attic", "Clean", "# Baker : Deck", "Gutter"}));
    EXPECT_EQ(tables.JobsTable.fieldByName("JID").asInteger(), 200);
    EXPECT_EQ(tables.CustomersTable2.fieldByName("CID").asInteger(), 1200);

    ASSERT_TRUE(jobs.locate("JID", db::Value(200.0)));
    jobs.edit();
    jobs.fieldByName("DESC").setAsString("Porch");
    jobs.post();
    builder.BuildChart(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# Baker : Porch", "Frame", "# Ames : Roof", "Paint",
                                                "# Ames : Attic", "Clean", "# Baker : Porch", "Gutter"}));
}

TEST_F(ChartBuildingTest, DescriptionsSortWithoutRegardToCaseAndASortedCopyStaysSorted)
{
    const char* names[] = {"banana", "Apple", "cherry", "apple pie", "Banana", "APPLE"};
    int id = 0;
    for (const char* name : names)
        AddTask({.Id = ++id, .Desc = name, .Start = Day(8, 9), .End = Day(8, 10), .Hours = 1, .Job = 0});
    controls.ChartSortBy = 1;
    const std::vector<std::string> expected{"Apple", "APPLE", "apple pie", "banana", "Banana", "cherry"};
    builder.BuildChart(true);
    EXPECT_EQ(Rows(), expected);
    // A new record out of place is sorted in; the rest keep their order.
    AddTask({.Id = ++id, .Desc = "Ape", .Start = Day(8, 9), .End = Day(8, 10), .Hours = 1, .Job = 0});
    builder.BuildChart(true);
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"Ape", "Apple", "APPLE", "apple pie", "banana", "Banana", "cherry"}));
}

TEST_F(ChartBuildingTest, RowColoursFollowTheGroupAndTheOrder)
{
    ThreeTasksOfTwoCustomers();
    controls.ChartSortBy = 2;
    builder.BuildChart(true);
    EXPECT_EQ(BarOf(1)->Resource()->Color(), kGroupedRowColour);
    EXPECT_EQ(BarOf(2)->Resource()->Color(), kGroupedRowColour);
    EXPECT_EQ(BarOf(3)->Resource()->Color(), kPlainRowColour);
    EXPECT_EQ(NextGroupBar(BarOf(1)), nullptr);

    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    EXPECT_EQ(BarOf(1)->Resource()->Color(), kGroupFirstColour);
    EXPECT_EQ(BarOf(2)->Resource()->Color(), kGroupDependentColour);
    EXPECT_EQ(BarOf(3)->Resource()->Color(), kPlainRowColour);
    // The dependent is linked behind its first task and placed by its offset:
    // one day before the first task's end.
    EXPECT_EQ(NextGroupBar(BarOf(1)), BarOf(2));
    EXPECT_DOUBLE_EQ(CarriedOffsetOf(BarOf(2)), -1);
    EXPECT_NEAR(BarOf(2)->StartAt(), Day(7, 13), 1e-6);
    EXPECT_NEAR(Read(2, "SD"), Day(7, 13), 1e-6);
    EXPECT_NEAR(Read(2, "ED"), Day(7, 21), 1e-6);
}

TEST_F(ChartBuildingTest, AGroupKeepsItsOffsetsThroughBuildsInOtherOrders)
{
    ThreeTasksOfTwoCustomers();
    for (int choice : {2, 0, kSortByDependentGroup}) {
        controls.ChartSortBy = choice;
        builder.BuildChart(true);
    }
    builder.SaveAndClearAllocations(true);
    EXPECT_DOUBLE_EQ(Read(2, "OFFSET"), -1);
}

TEST_F(ChartBuildingTest, ARecordPulledSinceTheBuildIsNotOverwrittenByItsOldBar)
{
    ThreeTasksOfTwoCustomers();
    builder.BuildChart(true);
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(Read(id, "PTR"), id);
        EXPECT_GT(Read(id, "RESOURCE"), 0);
    }
    // Another workstation's change of task 3 arrives: the pull gives the
    // record PTR 0, which parts it from the bar still on the chart.
    c5.locate("CHARTSID", db::Value(3.0));
    c5.edit();
    WriteTaskPeriod(c5, Day(10, 8), Day(10, 10));
    c5.fieldByName("PTR").setAsFloat(0);
    c5.fieldByName("RESOURCE").setAsFloat(0);
    c5.post();
    BarOf(1)->SetDateTime(Day(12, 8), Day(12, 9));
    BarOf(3)->SetDateTime(Day(12, 10), Day(12, 11));
    builder.SaveAndClearAllocations(true);
    EXPECT_EQ(RAC.Count(), 0);
    EXPECT_TRUE(chart.ChartBars.empty());
    EXPECT_NEAR(Read(3, "SD"), Day(10, 8), 1e-6);
    EXPECT_NEAR(Read(1, "SD"), Day(12, 8), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(12, 12), 1e-6);
}

TEST_F(ChartBuildingTest, TheWriteBackTakesTheEndFromTheCalendarNotFromTheBar)
{
    ThreeTasksOfTwoCustomers();
    controls.ChartSortBy = 2;
    builder.BuildChart(true);
    // Moved to Saturday 9:00 and drawn only an hour long: the 4 working
    // hours of a Monday-to-Friday 8-to-17 calendar lie on Monday.
    schedule::CalendarRecord weekdays;
    weekdays.START1 = EncodeTime(8, 0, 0, 0);
    weekdays.END1 = EncodeTime(17, 0, 0, 0);
    calendar = weekdays;
    schedule::WorkCalendar engine;
    TDateTime start = 0;
    const TDateTime end = schedule::ComputeTaskEnd(engine, &weekdays, holidays, start, Day(12, 9), 4);
    ASSERT_NEAR(DatePart(start), Day(14), 1e-9);
    BarOf(1)->SetDateTime(Day(12, 9), Day(12, 10));
    builder.SaveAndClearAllocations(true);
    EXPECT_NEAR(Read(1, "SD"), start, 1e-6);
    EXPECT_NEAR(Read(1, "ED"), end, 1e-6);
    EXPECT_NEAR(Read(1, "SDD"), Day(14), 1e-6);
    EXPECT_NEAR(Read(1, "EDD"), DatePart(end), 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(Read(1, "HOURS")), 4);
}

// Tuesday made a holiday after the chart was built (a holiday set moves no
// task): the write-back lays each bar on the calendar again. Crew 1's
// "Prime" would go from Tuesday 9-11 to Wednesday 9-11, over its "Paint":
// it stays where its record has it, unpushed, and the status bar says why.
// Crew 2's "Sand", free on Wednesday, moves there and is pushed.
TEST_F(ChartBuildingTest, TheWriteBackLeavesABarWhereItsRecordIsWhenLayingItWouldMeetAnother)
{
    schedule::CalendarRecord weekdays;
    weekdays.START1 = EncodeTime(8, 0, 0, 0);
    weekdays.END1 = EncodeTime(17, 0, 0, 0);
    calendar = weekdays;
    AddTask({.Id = 1, .Desc = "Prime", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2, .Crew = 1});
    AddTask({.Id = 2, .Desc = "Paint", .Start = Day(9, 9), .End = Day(9, 11), .Hours = 2, .Crew = 1});
    AddTask({.Id = 3, .Desc = "Sand", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2, .Crew = 2});
    builder.BuildChart(true);
    ASSERT_TRUE(pushedTimes.empty());

    holidays.Add(schedule::DayNumber(Day(8)));
    builder.SaveAndClearAllocations(true);
    EXPECT_NEAR(Read(1, "SD"), Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(8, 11), 1e-6);
    EXPECT_NEAR(Read(3, "SD"), Day(9, 9), 1e-6);
    EXPECT_NEAR(Read(3, "ED"), Day(9, 11), 1e-6);
    EXPECT_EQ(pushedTimes, (std::vector<std::set<std::int32_t>>{{3}}));
    EXPECT_EQ(ui.Status[2], kResourceConflict);
}

// Bars moved on the chart are laid one after another at the write-back, each
// judged against the bars laid before it that have not reached the records
// yet: only a bar of its own crew is in its way. "Prime" and "Paint" of crew
// 1 both dragged to Friday 9-11: the first laid goes there, the other stays
// where its record has it. "Sand" of crew 2 dragged there too moves all the
// same.
TEST_F(ChartBuildingTest, AWriteBackLaysABarOnlyWhereNoBarOfItsOwnCrewWentBeforeIt)
{
    AddTask({.Id = 1, .Desc = "Prime", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2, .Crew = 1});
    AddTask({.Id = 2, .Desc = "Paint", .Start = Day(9, 9), .End = Day(9, 11), .Hours = 2, .Crew = 1});
    AddTask({.Id = 3, .Desc = "Sand", .Start = Day(8, 9), .End = Day(8, 11), .Hours = 2, .Crew = 2});
    builder.BuildChart(true);
    for (int id : {1, 2, 3})
        BarOf(id)->SetDateTime(Day(12, 9), Day(12, 11));
    builder.SaveAndClearAllocations(true);

    const bool primeMoved = std::abs(Read(1, "SD") - Day(12, 9)) < 1e-6;
    const bool paintMoved = std::abs(Read(2, "SD") - Day(12, 9)) < 1e-6;
    EXPECT_NE(primeMoved, paintMoved) << "one of crew 1's bars, not both";
    EXPECT_NEAR(Read(primeMoved ? 2 : 1, "SD"), primeMoved ? Day(9, 9) : Day(8, 9), 1e-6);
    EXPECT_NEAR(Read(3, "SD"), Day(12, 9), 1e-6);
    EXPECT_NEAR(Read(3, "ED"), Day(12, 11), 1e-6);
    EXPECT_EQ(pushedTimes, (std::vector<std::set<std::int32_t>>{{primeMoved ? 1 : 2, 3}}));
    EXPECT_EQ(ui.Status[2], kResourceConflict);
}

// In the order of the dependent groups a build lays each later task of a
// group after the one before it. "Dig" (crew 1) was moved elsewhere to
// Tuesday 10-14 and pulled here, its follower "Pour" (crew 2) not: laid
// after it, "Pour" would go to 14-16, over crew 2's "Haul". It stays where
// its record has it, unpushed, and the status bar says why.
TEST_F(ChartBuildingTest, AGroupsLaterTaskStaysWhereItsRecordIsWhenLayingItAfterWouldMeetAnother)
{
    AddTask({.Id = 1, .Desc = "Dig", .Start = Day(8, 8), .End = Day(8, 12), .Hours = 4, .Crew = 1, .Dgn = 1,
             .Dg = 7});
    AddTask({.Id = 2, .Desc = "Pour", .Start = Day(8, 12), .End = Day(8, 14), .Hours = 2, .Crew = 2, .Dgn = 2,
             .Dg = 7});
    AddTask({.Id = 3, .Desc = "Haul", .Start = Day(8, 14), .End = Day(8, 16), .Hours = 2, .Crew = 2});
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    ASSERT_TRUE(pushedTimes.empty()) << "the group lay as its records have it";

    builder.SaveAndClearAllocations(false);
    ASSERT_TRUE(c5.locate("CHARTSID", db::Value(1.0)));
    c5.edit();
    c5.fieldByName("SD").setAsFloat(Day(8, 10));
    c5.fieldByName("ED").setAsFloat(Day(8, 14));
    c5.post();
    Refresh();
    builder.BuildChart(false);
    EXPECT_NEAR(Read(2, "SD"), Day(8, 12), 1e-6);
    EXPECT_NEAR(Read(2, "ED"), Day(8, 14), 1e-6);
    EXPECT_TRUE(pushedTimes.empty());
    EXPECT_EQ(ui.Status[2], kResourceConflict);
}

// What the write-back and the group's alignment write goes to the shared
// table in one push of those records, and nothing when nothing changed: the
// next start then finds the working copy and the shared table alike.
TEST_F(ChartBuildingTest, TheTimesABuildOrWriteBackWritesArePushedTogetherAndNothingElse)
{
    std::vector<std::set<std::int32_t>>& pushes = pushedTimes;
    ThreeTasksOfTwoCustomers();
    AddTask({.Id = 4, .Desc = "Trim", .Start = Day(9, 11), .End = Day(9, 13), .Hours = 2, .Dgn = 2, .Dg = 5});
    controls.ChartSortBy = 2;
    builder.BuildChart(true);
    builder.SaveAndClearAllocations(true);
    EXPECT_TRUE(pushes.empty()) << "every record already held its bar's times";

    builder.BuildChart(true);
    BarOf(1)->SetDateTime(Day(12, 8), Day(12, 9));  // moved, its record not yet written
    BarOf(3)->SetDateTime(Day(13, 8), Day(13, 10));
    builder.SaveAndClearAllocations(true);
    EXPECT_EQ(pushes, (std::vector<std::set<std::int32_t>>{{1, 3}}));
    EXPECT_NEAR(Read(1, "ED"), Day(12, 12), 1e-6);

    // Right after an insert of time, which was pushed when it was made: the
    // times written back are pushed as any others.
    pushes.clear();
    builder.BuildChart(true);
    BarOf(1)->SetDateTime(Day(14, 8), Day(14, 9));
    builder.SaveAndClearAllocations(true);
    EXPECT_NEAR(Read(1, "SD"), Day(14, 8), 1e-6);
    EXPECT_EQ(pushes, (std::vector<std::set<std::int32_t>>{{1}}));

    // In the order of the groups the dependent task follows the first of its
    // group: the build writes its new times and pushes them.
    pushes.clear();
    controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].count(2) + pushes[0].count(4), pushes[0].size());
    EXPECT_FALSE(pushes[0].empty());
    for (std::int32_t key : pushes[0])
        EXPECT_NEAR(Read(key, "SD"), BarOf(key)->StartAt(), 1e-6) << key;
}

TEST_F(ChartBuildingTest, ThePeriodFitsTheEarliestStartAndTheLatestEnd)
{
    ThreeTasksOfTwoCustomers();
    builder.BuildChart(true);
    EXPECT_NEAR(RAC.StartAt(), Day(7, 8), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(9, 10), 1e-6);
    EXPECT_NEAR(display.ShownStart(), Day(7, 8), 1e-6);
    EXPECT_NEAR(display.ChartSpanDays, Day(9, 10) - Day(7, 8), 1e-6);
    EXPECT_DOUBLE_EQ(display.ChartGridInterval, 1.0);
}

TEST_F(ChartBuildingTest, AnEmptyWorkingCopyLeavesThePeriodAsItWas)
{
    RAC.SetDateTime(Day(3, 10), Day(4, 10));
    builder.BuildChart(true);
    EXPECT_EQ(RAC.Count(), 0);
    EXPECT_NEAR(RAC.StartAt(), Day(3, 10), 1e-6);
    EXPECT_NEAR(RAC.EndAt(), Day(4, 10), 1e-6);
}

TEST_F(ChartBuildingTest, OccurrencesOfARepeatingTaskShareARowUnlessTheyOverlapOrAreGrouped)
{
    AddTask({.Id = 1, .Desc = "Mow", .Start = Day(7, 8), .End = Day(7, 10), .Hours = 2, .Chain = 9});
    AddTask({.Id = 2, .Desc = "Mow", .Start = Day(14, 8), .End = Day(14, 10), .Hours = 2, .Chain = 9});
    AddTask({.Id = 3, .Desc = "Mow", .Start = Day(21, 8), .End = Day(21, 10), .Hours = 2, .Chain = 9});
    AddTask({.Id = 4, .Desc = "Mow", .Start = Day(21, 9), .End = Day(21, 11), .Hours = 2, .Chain = 9});
    AddTask(
        {.Id = 5, .Desc = "Mow", .Start = Day(28, 8), .End = Day(28, 10), .Hours = 2, .Chain = 9, .Dgn = 2});
    controls.ChartSortBy = 2;
    builder.BuildChart(true);
    EXPECT_EQ(BarOf(1)->Resource(), BarOf(2)->Resource());
    EXPECT_EQ(BarOf(1)->Resource(), BarOf(3)->Resource());
    EXPECT_NE(BarOf(4)->Resource(), BarOf(1)->Resource());
    EXPECT_NE(BarOf(5)->Resource(), BarOf(1)->Resource());
    EXPECT_EQ(Read(1, "RESOURCE"), Read(3, "RESOURCE"));
}

TEST_F(ChartBuildingTest, ARecordEndingAtItsStartIsDrawnOneHourLongAndKept)
{
    AddTask({.Id = 1, .Desc = "Call", .Start = Day(7, 8), .End = Day(7, 8), .Hours = 0});
    builder.BuildChart(true);
    EXPECT_NEAR(BarOf(1)->EndAt(), Day(7, 9), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(7, 8), 1e-6);
}

TEST_F(ChartBuildingTest, ResourceCaptionsShowTheResourceBeforeTheTask)
{
    AddCrew(1, "Crew North  ");
    AddTask({.Id = 1, .Desc = "Paint", .Start = Day(7, 8), .End = Day(7, 10), .Hours = 2, .Crew = 1});
    controls.ResourceCaptionMode = 1;
    builder.BuildChart(true);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Crew North : Paint"});
}

// A working copy that was never drawn (every record without its bar and row,
// as after "Show all" brought a schedule onto the chart), of `tasks` tasks in
// jobs of four whose last two form a dependency group; its first build in the
// order "Dependent group", with the flushes to disk it made.
struct FirstBuild : PageFixture {
    explicit FirstBuild(int tasks)
    {
        AddCustomer(1100, "Ames");
        for (int job = 100; job < 100 + tasks / 4; ++job)
            AddJob(job, "Job " + std::to_string(job), 1100, "Ames");
        // Last first, so that the build sorts the copy at every size.
        for (int i = tasks - 1; i >= 0; --i) {
            const int job = 100 + i / 4, nth = i % 4;
            // The dependent task starts a day late: the build aligns it.
            const int day = 7 + (i / 4) % 20 + (nth == 3 ? 1 : 0);
            AddTask({.Id = i + 1,
                     .Desc = "Task " + std::to_string(i + 1),
                     .Start = Day(day, 8 + 2 * nth),
                     .End = Day(day, 10 + 2 * nth),
                     .Hours = 2,
                     .Crew = 1 + i % 3,
                     .Job = job,
                     .JobName = "Job " + std::to_string(job),
                     .Dgn = nth < 2 ? 0 : nth - 1,
                     .Dg = nth < 2 ? 0.0 : job});
        }
        controls.ChartSortBy = kSortByDependentGroup;
        // The file is opened again under the counting: a file keeps the file
        // system it was opened through.
        for (db::Table* t : {&c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9})
            t->close();
        tw::testing::CountSyncs counting;
        for (db::Table* t : {&c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9})
            Open(*t, "Charts.DBF");
        builder.BuildChart(true);
        Syncs = counting.Counted().Total();
        Listing = counting.Counted().Listing();
        Locks = counting.Counted().LocksOf(folder_ + "/Charts.DBF");
        Reads = counting.Counted().ReadsOf(folder_ + "/Charts.DBF");
    }
    void TestBody() override {}
    using PageFixture::BarOf;
    using PageFixture::Read;
    using PageFixture::Rows;

    int Syncs = 0;
    std::string Listing;
    int Locks = 0, Reads = 0;  // of the working copy
};

// The first build writes every record's bar and row and the aligned times of
// the dependent tasks in one write: 40 records flush and lock the working
// copy as often as 4, and its edits read nothing of their own (each edit
// locking its record and reading it again took two calls more a record). The
// chart it draws is the one a build over what it wrote draws again.
TEST(FirstChartBuild, WritesEveryRecordInOneGoAndDrawsTheChartItWrote)
{
    FirstBuild few(4), many(40);
    EXPECT_EQ(many.Syncs, few.Syncs) << "4 records:\n" << few.Listing << "40 records:\n" << many.Listing;
    // The sort's copy and its folder, then the records' one journal (flushed
    // once, written armed) and table.
    EXPECT_LE(many.Syncs, 11) << many.Listing;
    EXPECT_GT(few.Locks, 0);
    EXPECT_EQ(many.Locks, few.Locks);
    // But for the old bytes of the ten aligned records, which lie apart from
    // each other, read for the write's journal.
    EXPECT_LE(many.Reads - few.Reads, 9);

    const std::vector<std::string> rows = many.Rows();
    ASSERT_EQ(many.chart.ChartBars.size(), 40u);
    for (int id = 1; id <= 40; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(many.Read(id, "PTR"), id);
        EXPECT_EQ(many.Read(id, "RESOURCE"), many.chart.RowIds.at(many.BarOf(id)->Resource()));
        if (id % 4 == 0) {
            EXPECT_NEAR(many.Read(id, "SD"), many.Read(id - 1, "ED"), 1e-6) << "aligned to its group";
        }
    }
    EXPECT_EQ(rows.front(), "# Ames : Job 100");

    many.builder.SaveAndClearAllocations(false);
    many.builder.BuildChart(false);
    EXPECT_EQ(many.Rows(), rows);
    for (int id = 1; id <= 40; ++id)
        EXPECT_EQ(many.Read(id, "PTR"), id);
}

// A working copy never drawn, of `tasks` tasks in one job, its chart built
// ahead of the first save as a new task's editor asks for it, then one task
// saved after the others: the reads of the working copy that the saved task's
// join of the chart made.
struct FirstSaveAfterTheBuildAhead : PageFixture {
    explicit FirstSaveAfterTheBuildAhead(int tasks)
    {
        AddCustomer(1100, "Ames");
        AddJob(100, "Job 100", 1100, "Ames");
        // Last first, so that the build sorts the copy; in one write.
        db::WriteBatch batch;
        for (int i = tasks - 1; i >= 0; --i)
            AddTask({.Id = i + 1,
                     .Desc = "Task " + std::to_string(i + 1),
                     .Start = Day(7, 8 + 2 * (i % 4)) + i / 4,
                     .End = Day(7, 10 + 2 * (i % 4)) + i / 4,
                     .Hours = 2,
                     .Crew = 1 + i % 3,
                     .Job = 100,
                     .JobName = "Job 100"});
        batch.commit();
        // The file is opened again under the counting: a file keeps the file
        // system it was opened through.
        for (db::Table* t : {&c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9})
            t->close();
        tw::testing::CountSyncs counting;
        for (db::Table* t : {&c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9})
            Open(*t, "Charts.DBF");
        Built = builder.BuildAheadOfFirstSave();
        AddTask({.Id = tasks + 1, .Desc = "Trim hedges", .Start = Day(14, 8) + tasks / 4,
                 .End = Day(14, 12) + tasks / 4, .Hours = 4, .Crew = 1, .Job = 100, .JobName = "Job 100"});
        const int before = counting.Counted().ReadsOf(folder_ + "/Charts.DBF");
        InPlace = builder.BuildChartAfterTasksSaved();
        Reads = counting.Counted().ReadsOf(folder_ + "/Charts.DBF") - before;
    }
    void TestBody() override {}

    bool Built = false, InPlace = false;
    int Reads = 0;  // of the working copy, by the saved task's join
};

// The build ahead writes the bar and row of every record it shows; the first
// saved task joins the chart looking at its own record, not again at each
// record the build wrote beside its neighbours while the user waits.
TEST(FirstSaveAfterTheBuildAhead, JoinsTheChartReadingNoMoreOfALargerWorkingCopy)
{
    FirstSaveAfterTheBuildAhead few(4), many(400);
    ASSERT_TRUE(few.Built);
    ASSERT_TRUE(many.Built);
    EXPECT_TRUE(few.InPlace);
    EXPECT_TRUE(many.InPlace);
    EXPECT_EQ(many.Reads, few.Reads);
}

class JobSummaryTest : public ChartBuildingTest {
protected:
    void SetUp() override
    {
        controls.ShowJobsOnly = 0;
        AddCustomer(1100, "Ames");
        AddJob(100, "Roof", 1100, "Ames");
        AddJob(200, "Empty", 1100, "Ames");
    }
    // Adds the summary row as the schedule's add routine does.
    bool AddTaskToSchedule(const JobSummaryRow& row) override
    {
        if (refuseSummaries)
            return false;
        added.push_back(row);
        AddTask({.Id = row.ChartsId,
                 .Desc = row.Description,
                 .Start = row.Start,
                 .End = row.End,
                 .Hours = row.Hours,
                 .Crew = 0,
                 .Job = row.JobId,
                 .IsJob = true,
                 .Customer = row.CustomerName,
                 .JobName = row.JobName});
        return true;
    }
    std::vector<JobSummaryRow> added;
    bool refuseSummaries = false;
};

TEST_F(JobSummaryTest, AJobGetsOneSummaryRowUnderItsCustomerAndItIsKeptCurrent)
{
    AddTask({.Id = 1,
             .Desc = "Tear off",
             .Start = Day(7, 8),
             .End = Day(7, 14),
             .Hours = 6,
             .Crew = 1,
             .Cost = 40});
    AddTask({.Id = 2,
             .Desc = "Shingle",
             .Start = Day(8, 8),
             .End = Day(9, 12),
             .Hours = 12.5f,
             .Crew = 2,
             .Cost = 35.5});
    builder.BuildChart(true);
    // The job without tasks gets no summary from 1899 to 9999.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].JobId, 100);
    EXPECT_NEAR(added[0].Start, Day(7, 8), 1e-6);
    EXPECT_NEAR(added[0].End, Day(9, 12), 1e-6);
    EXPECT_FLOAT_EQ(added[0].Hours, 18.5f);
    EXPECT_DOUBLE_EQ(added[0].TotalCost, 6 * 40 + 12.5 * 35.5);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"# Ames", "Roof"}));
    ASSERT_EQ(chart.ChartBars.size(), 1u);
    EXPECT_EQ(chart.ChartBars[0]->Style(), chart::rsPointedBlock);
    EXPECT_NEAR(RAC.StartAt(), Day(7, 8), 1e-6);

    // A later task widens the existing summary instead of adding another.
    AddTask({.Id = 3, .Desc = "Clean", .Start = Day(10, 8), .End = Day(10, 10), .Hours = 2, .Crew = 1});
    builder.BuildChart(true);
    EXPECT_EQ(added.size(), 1u);
    EXPECT_NEAR(Read(added[0].ChartsId, "ED"), Day(10, 10), 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(Read(added[0].ChartsId, "HOURS")), 20.5f);
}

TEST_F(JobSummaryTest, TheSummaryIsAssignedToTheResourcesOfTheJobsTasks)
{
    // Tasks on A (1) and B (2); the summary row 50 on B and C (3).
    AddTask({.Id = 1, .Desc = "Tear off", .Start = Day(7, 8), .End = Day(7, 14), .Hours = 6, .Crew = 1});
    AddTask({.Id = 2, .Desc = "Shingle", .Start = Day(8, 8), .End = Day(8, 12), .Hours = 4, .Crew = 2});
    AddTask({.Id = 50,
             .Desc = "Roof",
             .Start = Day(7, 8),
             .End = Day(8, 12),
             .Hours = 10,
             .Crew = 0,
             .IsJob = true});
    AddAssignment(1, 1, 100, false);
    AddAssignment(2, 2, 100, false);
    AddAssignment(2, 50, 100, true);
    AddAssignment(3, 50, 100, true);
    builder.BuildChart(true);
    EXPECT_TRUE(added.empty());
    std::vector<std::pair<int, int>> summaryRows;
    for (icrews2.refresh(), icrews2.first(); !icrews2.eof(); icrews2.next())
        if (icrews2.fieldByName("JOB").asBoolean())
            summaryRows.emplace_back(static_cast<int>(icrews2.fieldByName("CREWID").asFloat()),
                                     static_cast<int>(icrews2.fieldByName("CHARTSID").asFloat()));
    std::sort(summaryRows.begin(), summaryRows.end());
    EXPECT_EQ(summaryRows, (std::vector<std::pair<int, int>>{{1, 50}, {2, 50}}));
}

// A summary that is not made (the add refused it) leaves no assignment row
// naming a key nobody holds; the next build that may make it does, with its
// row. Inserted time holds no summary back: it was pushed when it was made.
TEST_F(JobSummaryTest, ASummaryNotMadeGetsNoAssignmentRows)
{
    AddTask({.Id = 1, .Desc = "Tear off", .Start = Day(7, 8), .End = Day(7, 14), .Hours = 6, .Crew = 1});
    AddAssignment(1, 1, 100, false);
    const auto rows = [this] {
        int count = 0;
        for (icrews2.refresh(), icrews2.first(); !icrews2.eof(); icrews2.next())
            ++count;
        return count;
    };
    refuseSummaries = true;
    builder.BuildChart(true);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(rows(), 1);
    refuseSummaries = false;
    builder.BuildChart(true);
    EXPECT_EQ(added.size(), 1u) << "made by the next build";
    EXPECT_EQ(rows(), 2);
}

TEST_F(JobSummaryTest, ASummaryOfAJobWithoutTasksIsLeftAlone)
{
    AddTask({.Id = 60,
             .Desc = "Empty",
             .Start = Day(7, 8),
             .End = Day(7, 9),
             .Hours = 1,
             .Crew = 0,
             .Job = 200,
             .IsJob = true});
    builder.BuildChart(true);
    EXPECT_NEAR(Read(60, "SD"), Day(7, 8), 1e-6);
    EXPECT_NEAR(Read(60, "ED"), Day(7, 9), 1e-6);
    EXPECT_NEAR(RAC.StartAt(), Day(7, 8), 1e-6);
}

TEST(ChartTablesOfTheDataModule, TheSortCursorAndTheSummaryCursorsAreUnfiltered)
{
    data::TEstimateData module((std::filesystem::temp_directory_path() / "twvis-aliases.cfg").string());
    ChartTables tables = ChartTablesOf(module);
    EXPECT_EQ(&tables.ChartsTable4, &module.ChartsTable4);
    EXPECT_EQ(&tables.ChartsTable3, &module.ChartsTable3);
    for (db::Table* t : {&tables.ChartsTable4, &tables.JobsTable2, &tables.JobsTable, &tables.ICrewsTable2}) {
        EXPECT_TRUE(t->indexName().empty());
        EXPECT_TRUE(t->filter().empty());
    }
}

// What a saved task leaves on the chart of a page behind another one: the
// rows (caption, colour, style, bars), the bars in build order, each row's
// and bar's key, the headings, what every record's PTR and RESOURCE hold,
// and the chart's period.
struct DrawnChart {
    std::vector<std::string> Rows;
    std::vector<std::int32_t> Bars;
    std::vector<std::string> Links;
    std::vector<std::string> Headings;
    std::vector<std::string> Records;
    std::vector<double> Period;
    bool operator==(const DrawnChart&) const = default;
};

void PrintTo(const DrawnChart& d, std::ostream* os)
{
    for (const auto* list : {&d.Rows, &d.Links, &d.Headings, &d.Records})
        for (const std::string& line : *list)
            *os << "\n  " << line;
}

struct AddCase {
    const char* Name;
    int SortBy;
    int CaptionMode;
    std::string Filter;
    std::vector<Task> Added;  // saved one after the other, the chart built after each
    bool InPlace;             // every one of them put in place without a whole build
    bool NudgePending = false;
    std::vector<Task> Before = {};  // in the schedule too, added before the chart is built
};

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DrawnChartTest : public ChartBuildingTest {
protected:
    void FiveTasks()
    {
        ThreeTasksOfTwoCustomers();
        AddCrew(1, "North crew");
        AddCrew(2, "South crew");
        AddTask({.Id = 4, .Desc = "Sand", .Start = Day(10, 8), .End = Day(10, 12), .Hours = 4, .Crew = 1,
                 .Job = 300, .JobName = "Attic"});
        AddTask({.Id = 5, .Desc = "Varnish", .Start = Day(12, 8), .End = Day(12, 12), .Hours = 4, .Crew = 1,
                 .Job = 300, .JobName = "Attic"});
    }

    DrawnChart Drawn()
    {
        DrawnChart d;
        for (int i = 0; i < RAC.Count(); ++i) {
            const TRACResource* row = RAC.Resources(i);
            std::string line = Rows()[static_cast<std::size_t>(i)] + " colour " + std::to_string(row->Color())
                + " style " + std::to_string(static_cast<int>(row->Style()));
            for (int b = 0; b < row->Count(); ++b)
                line += " [" + std::to_string(row->Allocations(b)->StartAt()) + ", "
                    + std::to_string(row->Allocations(b)->EndAt()) + "]";
            if (const auto id = chart.RowIds.find(row); id != chart.RowIds.end())
                line += " id " + std::to_string(id->second);
            d.Rows.push_back(line);
        }
        for (const TResourceAllocation* bar : chart.ChartBars) {
            const ChartState::BarLink& link = chart.BarLinks.at(bar);
            d.Bars.push_back(link.ChartsId);
            d.Links.push_back(std::to_string(link.ChartsId) + " ptr " + std::to_string(link.Ptr) + " row "
                              + std::to_string(RAC.IndexOf(bar->Resource())));
        }
        for (std::size_t i = 0; i < chart.HeadingRows.size(); ++i)
            d.Headings.push_back(std::to_string(RAC.IndexOf(chart.HeadingRows[i])) + " "
                                 + chart.HeadingCaptions[i]);
        db::Table t;
        Open(t, "Charts.DBF");
        for (t.first(); !t.eof(); t.next())
            d.Records.push_back(t.fieldByName("CHARTSID").asString() + " ptr " + t.fieldByName("PTR").asString()
                                + " resource " + t.fieldByName("RESOURCE").asString());
        d.Period = {RAC.StartAt(), RAC.EndAt(), display.EarliestBarStart, display.LatestBarEnd};
        return d;
    }
};

class SavedTaskTest : public DrawnChartTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(SavedTaskTest, DrawsWhatAWholeBuildDraws)
{
    const AddCase& c = GetParam();
    FiveTasks();
    {
        db::WriteBatch batch;
        for (const Task& task : c.Before)
            AddTask(task);
        batch.commit();
    }
    controls.ChartSortBy = c.SortBy;
    controls.ResourceCaptionMode = c.CaptionMode;
    if (!c.Filter.empty()) {
        c3.setFilter(c.Filter);
        c3.setFiltered(true);
    }
    builder.BuildChart(true);
    state.NudgePending = c.NudgePending;
    bool inPlace = true;
    for (const Task& task : c.Added) {
        AddTask(task);
        inPlace = builder.BuildChartAfterTasksSaved() && inPlace;
    }
    const DrawnChart saved = Drawn();
    builder.SaveAndClearAllocations(false);
    builder.BuildChart(false);
    EXPECT_EQ(saved, Drawn());
    EXPECT_EQ(inPlace, c.InPlace);
}

Task AtticTask(int id, const char* desc, int day, int crew = 1)
{
    return {.Id = id, .Desc = desc, .Start = Day(day, 8), .End = Day(day, 12), .Hours = 4, .Crew = crew,
            .Job = 300, .JobName = "Attic"};
}

// Roof tasks of the first crew, read among the Attic tasks of the same
// crew: "<prefix>00000", "<prefix>00001", ...
std::vector<Task> RoofTasks(const std::string& prefix, int count)
{
    std::vector<Task> tasks;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(100000 + i).substr(1);
        tasks.push_back({.Id = 1000 + i, .Desc = prefix + number, .Start = Day(20, 8), .End = Day(20, 12),
                         .Hours = 4, .Job = 100, .JobName = "Roof"});
    }
    return tasks;
}

// Records of the Attic job the chart does not show (its job records, made
// as tasks of the first crew are), read among its tasks as RoofTasks are.
std::vector<Task> AtticJobRecords(const std::string& prefix, int count)
{
    std::vector<Task> records = RoofTasks(prefix, count);
    for (Task& r : records) {
        r.IsJob = true;
        r.Job = 300;
        r.JobName = "Attic";
    }
    return records;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedTaskTest,
    ::testing::ValuesIn(std::vector<AddCase>{
        {"between two tasks of its job", 0, 0, "", {AtticTask(6, "Spray", 14)}, true},
        {"after the last task of its job", 0, 0, "", {AtticTask(6, "Wax", 14)}, true},
        {"two, one after the other", 0, 0, "", {AtticTask(6, "Spray", 14), AtticTask(7, "Wax", 16)}, true},
        {"the resource before the task", 0, 1, "", {AtticTask(6, "Spray", 14)}, true},
        {"by start, after a task of its job", 2, 0, "", {AtticTask(6, "Prime", 11)}, true},
        {"by start, after another job's task", 2, 0, "", {AtticTask(6, "Prime", 8)}, false},
        {"first of its job", 0, 0, "", {AtticTask(6, "Absorb", 14)}, true},
        {"two, each first of its job", 0, 0, "", {AtticTask(6, "Absorb", 14), AtticTask(7, "Abate", 16)}, true},
        {"first of its job, after another job's task", 0, 0, "", {AtticTask(6, "Prime", 14)}, true},
        {"first of its job, in its own resource's rows", 0, 1, "", {AtticTask(6, "Absorb", 14)}, true},
        {"a job of its own", 0, 0, "",
         {{.Id = 6, .Desc = "Spray", .Start = Day(14, 8), .End = Day(14, 12), .Hours = 4, .Job = 400,
           .JobName = "Porch"}},
         false},
        {"another resource's task", 0, 0, "", {AtticTask(6, "Spray", 14, 2)}, false},
        {"one of a repeat series", 0, 0, "",
         {{.Id = 6, .Desc = "Spray", .Start = Day(14, 8), .End = Day(14, 12), .Hours = 4, .Job = 300,
           .JobName = "Attic", .Chain = 6}},
         false},
        {"dependent-group order", kSortByDependentGroup, 0, "", {AtticTask(6, "Prime", 14)}, false},
        {"left out by the filter", 0, 0, "JID = 100", {AtticTask(6, "Spray", 14)}, false},
        {"within the filter", 0, 0, "JID = 300", {AtticTask(6, "Spray", 14)}, true},
        {"a nudged bar not yet written", 0, 0, "", {AtticTask(6, "Spray", 14)}, false, true},
        // Another job's tasks the filter leaves out, read between the new
        // task and the shown one before it ("Sand"), before it and the
        // start, or between it and the shown one after it ("Clean"): the
        // look-ups pass over them.
        {"many left out before it", 0, 0, "JID = 300", {AtticTask(6, "Spray", 14)}, true, false,
         RoofTasks("Sb", 300)},
        {"first of its job, many left out before it", 0, 0, "JID = 300", {AtticTask(6, "Absorb", 14)}, true,
         false, RoofTasks("Aa", 300)},
        {"first of its job, many left out after it", 0, 0, "JID = 300", {AtticTask(6, "Absorb", 14)}, true, false,
         RoofTasks("Ba", 300)},
        // Records the filter lets through but the chart does not show, read
        // between the new task and the shown one before it, or after it.
        {"many not shown before it", 0, 0, "JID = 300", {AtticTask(6, "Spray", 14)}, true, false,
         AtticJobRecords("Sb", 200)},
        {"first of its job, many not shown after it", 0, 0, "", {AtticTask(6, "Absorb", 14)}, true, false,
         AtticJobRecords("Ac", 200)},
    }),
    [](const ::testing::TestParamInfo<AddCase>& info) {
        std::string name;
        for (const char* p = info.param.Name; *p != '\0'; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

// The chart left for the Add / Edit / Query page: its bars are written back
// as always, and it keeps its rows only when the next saved task can join
// them in place; any other chart is cleared as before. Either way the task
// saved next leaves what a whole build draws.
enum class Leaving { AsBuilt, BarMoved, BarSelected, JobsOnly, GroupOrder, NudgePending, Dependencies };

struct LeaveCase {
    const char* Name;
    Leaving What;
    bool Kept;
};

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LeftChartTest : public DrawnChartTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeftChartTest, IsKeptOnlyWhenTheNextSavedTaskCanJoinIt)
{
    const LeaveCase& c = GetParam();
    FiveTasks();
    if (c.What == Leaving::JobsOnly) {
        controls.ShowJobsOnly = 0;
        AddTask({.Id = 7, .Desc = "Attic", .Start = Day(9, 8), .End = Day(12, 12), .Hours = 10, .Job = 300,
                 .IsJob = true, .JobName = "Attic"});
    }
    if (c.What == Leaving::GroupOrder)
        controls.ChartSortBy = kSortByDependentGroup;
    builder.BuildChart(true);
    switch (c.What) {
    case Leaving::BarMoved: BarOf(4)->SetDateTime(Day(10, 9), Day(10, 13)); break;
    case Leaving::BarSelected: BarOf(4)->SetSelected(true); break;
    case Leaving::NudgePending: state.NudgePending = true; break;
    case Leaving::Dependencies: state.DependencySetupMode = true; break;
    default: break;
    }
    const int rows = RAC.Count();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(builder.SaveAllocationsKeepingChart(), c.Kept);
    EXPECT_EQ(RAC.Count(), c.Kept ? rows : 0);
    EXPECT_EQ(chart.ChartBars.empty(), !c.Kept);
    EXPECT_EQ(chart.SelectedBar, nullptr);
    if (c.What == Leaving::BarMoved) {
        EXPECT_NEAR(Read(4, "SD"), Day(10, 9), 1e-6) << "the move is written back";
    }

    // The next saved task, as the schedule notice builds the chart behind
    // the page: in place when there are rows to join, whole otherwise.
    state.NudgePending = state.DependencySetupMode = false;
    AddTask(AtticTask(6, "Spray", 14));
    bool inPlace = false;
    if (RAC.Count() > 0)
        inPlace = builder.BuildChartAfterTasksSaved();
    else
        builder.BuildChart(false);
    EXPECT_EQ(inPlace, c.Kept);
    const DrawnChart saved = Drawn();
    builder.SaveAndClearAllocations(false);
    builder.BuildChart(false);
    EXPECT_EQ(saved, Drawn());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftChartTest,
    ::testing::ValuesIn(std::vector<LeaveCase>{
        {"as built", Leaving::AsBuilt, true},
        {"a bar moved and not written", Leaving::BarMoved, false},
        {"a bar selected", Leaving::BarSelected, false},
        {"overall jobs only", Leaving::JobsOnly, false},
        {"dependent-group order", Leaving::GroupOrder, false},
        {"a nudge pending", Leaving::NudgePending, false},
        {"a dependency set-up", Leaving::Dependencies, false},
    }),
    [](const ::testing::TestParamInfo<LeaveCase>& info) {
        std::string name;
        for (const char* p = info.param.Name; *p != '\0'; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

// The file system the scratch schedule's tables are opened through, set
// before they are.
struct FailingFsFirst {
    FailingFsFirst() { db::SetFileSystem(&fs); }
    ~FailingFsFirst() { db::SetFileSystem(nullptr); }
    db::test::FailingFs fs;
};

class ChartOverAFailingDisk : public FailingFsFirst, public PageFixture {};

// A write of the working copy that failed and that the next open completes
// moves the records under the chart; its bars are dropped then, without
// being written back. They go even when the working copy cannot be read at
// that moment: kept, the close's write-back would lay them back over the
// records, as moves the user had made.
TEST_F(ChartOverAFailingDisk, BarsDroppedWhileTheRecordsCannotBeReadAreNotWrittenBackLater)
{
    AddTask({.Id = 1, .Desc = "Paint", .Start = Day(8, 9), .End = Day(8, 13), .Hours = 4, .Crew = 1});
    builder.BuildChart(false);
    ASSERT_EQ(chart.ChartBars.size(), 1u);
    // Where the completed write leaves the record: a day later.
    ASSERT_TRUE(c5.locate("CHARTSID", db::Value(1.0)));
    c5.edit();
    c5.fieldByName("SD").setAsFloat(Day(9, 9));
    c5.fieldByName("ED").setAsFloat(Day(9, 13));
    c5.fieldByName("SDD").setAsDateTime(Day(9, 9));
    c5.fieldByName("EDD").setAsDateTime(Day(9, 13));
    c5.post();
    fs.failOp = [](db::test::FailingFs::Op op, const std::string& path) {
        const std::string name = db::test::FailingFs::LowerName(path);
        return op == db::test::FailingFs::Op::Read && name.rfind("charts.", 0) == 0;
    };
    EXPECT_THROW(builder.SaveAndClearAllocations(false), db::DbError);
    fs.failOp = nullptr;
    EXPECT_TRUE(chart.ChartBars.empty());
    builder.SaveAllocationsKeepingChart();  // the close's write-back
    EXPECT_NEAR(Read(1, "SD"), Day(9, 9), 1e-6);
    EXPECT_NEAR(Read(1, "ED"), Day(9, 13), 1e-6);
}

}  // namespace
}  // namespace tw::visualize::testing
