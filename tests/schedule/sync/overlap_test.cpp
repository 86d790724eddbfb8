// Whether a resource is free over an interval, judged by the assignment rows
// and the working copy.
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "../calendars.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/resourceoverlap.h"
#include "support/synccountingfs.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;
using namespace tw::schedule::testing;

namespace {

class Overlap : public ::testing::Test, protected OneWorkstation {
protected:
    Overlap()
    {
        db::Table& crews = ws->CrewsTable2;
        crews.append();
        crews.fieldByName("CREWID").setAsInteger(1);
        crews.fieldByName("DESC").setAsString("Crew A");
        crews.post();
    }

    // A schedule item of resource `crew` from h1 to h2 on Monday.
    // dg names its dependency chain; its place in the chain is key % 7.
    void Task(std::int32_t key, std::int32_t crew, int h1, int m1, int h2, int m2, double dg = 0,
              bool job = false)
    {
        db::Table& t = ws->ChartsTable5;
        t.append();
        t.fieldByName("CHARTSID").setAsInteger(key);
        t.fieldByName("CREWID").setAsInteger(crew);
        t.fieldByName("SD").setAsFloat(Day(kMonday, h1, m1));
        t.fieldByName("ED").setAsFloat(Day(kMonday, h2, m2));
        t.fieldByName("DG").setAsFloat(dg);
        t.fieldByName("DGN").setAsFloat(dg > 0 ? key % 7 : 0);
        t.fieldByName("JOB").setAsBoolean(job);
        t.fieldByName("DESC").setAsString("Task " + std::to_string(key));
        t.fieldByName("CUSTNAME").setAsString("Smith");
        t.post();
        Assign(key, crew);
    }

    void Assign(std::int32_t key, std::int32_t crew)
    {
        db::Table& r = ws->ICrewsTable;
        r.append();
        r.fieldByName("CHARTSID").setAsInteger(key);
        r.fieldByName("CREWID").setAsInteger(crew);
        r.fieldByName("ICREWID").setAsInteger(key * 100 + crew);
        r.post();
    }

    bool Free(std::int32_t crew, int h1, int m1, int h2, int m2, std::int32_t key, bool quiet = true)
    {
        return ResourcesAreFree(ws->tables, ws->ui, quiet, crew, Day(kMonday, h1, m1), Day(kMonday, h2, m2),
                                key);
    }

    // A task from one moment to another, on any days.
    void Span(std::int32_t key, std::int32_t crew, TDateTime start, TDateTime end)
    {
        db::Table& t = ws->ChartsTable5;
        t.append();
        t.fieldByName("CHARTSID").setAsInteger(key);
        t.fieldByName("CREWID").setAsInteger(crew);
        t.fieldByName("SD").setAsFloat(start);
        t.fieldByName("ED").setAsFloat(end);
        t.fieldByName("DESC").setAsString("Task " + std::to_string(key));
        t.fieldByName("CUSTNAME").setAsString("Smith");
        t.post();
        Assign(key, crew);
    }

    static bool Locate(db::Table& t, const char* field, std::int32_t value)
    {
        t.refresh();
        return t.locate(field, db::Value(static_cast<double>(value)));
    }

    // Tasks 1 (08:00-10:00) and 2 (13:00-15:00) of resource 1 pushed, and the
    // shared table closed, as the data module keeps it between the
    // operations that open it; gives the shared table's file.
    std::string PushTwoTasksAndCloseTheSharedTable()
    {
        Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
        Span(2, 1, Day(kMonday, 13, 0), Day(kMonday, 15, 0));
        EXPECT_TRUE(ws->sync.PushChartUpdates());
        std::string file = ws->IChartsTable3.filePath();
        ws->IChartsTable.close();
        ws->IChartsTable3.close();
        return file;
    }

    // The task moved to [start, end) in a working copy, its counter set to
    // `counter` as an edit there raises it.
    static void Move(db::Table& charts, std::int32_t key, TDateTime start, TDateTime end, float counter)
    {
        ASSERT_TRUE(Locate(charts, "CHARTSID", key));
        charts.edit();
        charts.fieldByName("SD").setAsFloat(start);
        charts.fieldByName("ED").setAsFloat(end);
        charts.fieldByName("UPDATE").setAsFloat(counter);
        charts.post();
    }

    // Another workstation on the same folder pulls, moves the task and pushes.
    void MoveElsewhere(std::int32_t key, TDateTime start, TDateTime end)
    {
        OneWorkstation other(shared.path());
        other.ws->sync.PullChartUpdates(false);
        Move(other.ws->ChartsTable5, key, start, end, 5.1f);
        ASSERT_TRUE(other.ws->sync.PushChartUpdates());
    }

    // How often the file was opened while counting.
    static int Opens(const tw::testing::CountSyncs& counting, const std::string& file)
    {
        const auto& all = counting.Counted().Opens;
        const auto found = all.find(file);
        return found == all.end() ? 0 : found->second;
    }
};

// A span to check: the resource, Monday or Tuesday from h1:m1 to h2:m2, the
// task being edited (0 for a new one) and the answer.
struct Probe {
    const char* name;
    std::int32_t crew;
    int d1, h1, m1, d2, h2, m2;
    std::int32_t key;
    bool free;
};

void ExpectAnswers(Workstation& ws, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(ResourcesAreFree(ws.tables, ws.ui, true, p.crew, Day(p.d1, p.h1, p.m1), Day(p.d2, p.h2, p.m2),
                                   p.key),
                  p.free);
    }
}

TEST_F(Overlap, StrictOverlapsOnlyAndNeverWithJobRowsOrTheSameChain)
{
    Task(1, 1, 8, 0, 10, 0);           // A 8:00-10:00
    Task(2, 1, 14, 0, 16, 0, 2);       // in chain 2
    Task(3, 1, 6, 0, 20, 0, 0, true);  // a job row over the whole day
    Task(4, 2, 10, 10, 12, 0);         // another resource
    struct Case {
        const char* name;
        std::int32_t crew;
        int h1, m1, h2, m2;
        std::int32_t key;
        double ownChain;
        bool free;
    };
    const Case cases[] = {
        {"touching after", 1, 10, 0, 12, 0, 0, 0, true},
        {"touching before", 1, 7, 0, 8, 0, 0, 0, true},
        {"overlapping start", 1, 9, 45, 11, 0, 0, 0, false},
        {"inside", 1, 8, 30, 9, 0, 0, 0, false},
        {"the task itself", 1, 8, 0, 10, 0, 1, 0, true},
        {"same chain", 1, 15, 0, 17, 0, 50, 2, true},
        {"other chain", 1, 15, 0, 17, 0, 50, 3, false},
        {"no chain at all", 1, 15, 0, 17, 0, 50, 0, false},
        {"start rounded up onto the other task", 2, 10, 5, 12, 0, 0, 0, false},
        {"resource without assignments", 9, 8, 0, 10, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key == 50) {
            // The task being checked, stored with its own chain number.
            ws->ChartsTable5.refresh();
            if (ws->ChartsTable5.locate("CHARTSID", db::Value(50.0)))
                ws->ChartsTable5.deleteRecord();
            ws->ChartsTable5.append();
            ws->ChartsTable5.fieldByName("CHARTSID").setAsInteger(50);
            ws->ChartsTable5.fieldByName("DG").setAsFloat(c.ownChain);
            // Its place in a chain says nothing of which chain: another place
            // in task 2's chain, the same place as task 2 in any other.
            ws->ChartsTable5.fieldByName("DGN").setAsFloat(c.ownChain == 2 ? 5 : 2);
            ws->ChartsTable5.post();
        }
        EXPECT_EQ(Free(c.crew, c.h1, c.m1, c.h2, c.m2, c.key), c.free);
    }
    EXPECT_TRUE(ws->ui.Messages.empty()) << "quiet";
}

TEST_F(Overlap, FurtherResourcesOfTheTaskCountAndAnOverlapIsReported)
{
    Task(1, 1, 8, 0, 10, 0);
    Assign(60, 2);             // task 60 (not stored yet) also uses resource 2 ...
    Task(5, 2, 11, 0, 12, 0);  // ... which is busy 11:00-12:00
    Assign(99, 3);             // the primary resource has a row of an item not in the working copy
    EXPECT_TRUE(Free(3, 10, 0, 11, 0, 60));
    EXPECT_FALSE(Free(3, 10, 0, 11, 30, 60, false));
    ASSERT_EQ(ws->ui.Messages.size(), 1u);
    EXPECT_EQ(ws->ui.Messages[0].text,
              "Task dates overlap customer Smith\nTask:  Task 5\nResource:  unknown");
    EXPECT_EQ(ws->ui.Messages[0].caption, "Choose a different resource or time");

    EXPECT_FALSE(Free(1, 9, 0, 9, 30, 0, false));
    EXPECT_EQ(ws->ui.Messages.back().text,
              "Task dates overlap customer Smith\nTask:  Task 1\nResource:  Crew A");
}

// A stored task whose primary resource has no assignment row anywhere (a
// record carried over from an older schedule table, a row lost since) still
// has its further resources checked: each of them could be booked twice.
TEST_F(Overlap, FurtherResourcesCountWhenThePrimaryHasNoRowsAtAll)
{
    Task(5, 2, 11, 0, 12, 0);  // resource 2 is busy 11:00-12:00
    // Task 60 of resource 3, with no row for resource 3, and resource 2 added to it.
    ws->ChartsTable5.append();
    ws->ChartsTable5.fieldByName("CHARTSID").setAsInteger(60);
    ws->ChartsTable5.fieldByName("CREWID").setAsInteger(3);
    ws->ChartsTable5.fieldByName("SD").setAsFloat(Day(kMonday, 8, 0));
    ws->ChartsTable5.fieldByName("ED").setAsFloat(Day(kMonday, 10, 0));
    ws->ChartsTable5.post();
    Assign(60, 2);
    const int M = kMonday;
    ExpectAnswers(*ws, {{"onto the further resource's task", 3, M, 10, 0, M, 11, 30, 60, false},
                        {"touching it", 3, M, 10, 0, M, 11, 0, 60, true},
                        {"a new task of the primary", 3, M, 10, 0, M, 11, 30, 0, true}});
}

TEST_F(Overlap, EdgesOfASpanAcrossADayBreakAndRowsThatNoLongerCount)
{
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
    Span(2, 1, Day(kMonday, 14, 0), Day(kTuesday, 10, 0));  // over the night
    Span(3, 2, Day(kMonday, 10, 0), Day(kMonday, 12, 0));   // another resource
    Span(4, 1, Day(kTuesday, 13, 0), Day(kTuesday, 15, 0));
    Span(5, 1, Day(kTuesday, 16, 0), Day(kTuesday, 17, 0));
    // Task 4 lost its assignment row, task 5 its record in the working copy.
    ASSERT_TRUE(Locate(ws->ICrewsTable, "CHARTSID", 4));
    ws->ICrewsTable.deleteRecord();
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 5));
    ws->ChartsTable5.deleteRecord();

    const int M = kMonday, T = kTuesday;
    ExpectAnswers(*ws, {
        {"touching the end", 1, M, 10, 0, M, 11, 0, 0, true},
        {"touching the start", 1, M, 7, 0, M, 8, 0, 0, true},
        {"same start, shorter", 1, M, 8, 0, M, 8, 30, 0, false},
        {"same start and end", 1, M, 8, 0, M, 10, 0, 0, false},
        {"around it", 1, M, 7, 0, M, 11, 0, 0, false},
        {"start rounded up onto the end", 1, M, 9, 50, M, 11, 0, 0, true},
        {"in the night of a task over the day break", 1, M, 20, 0, M, 22, 0, 0, false},
        {"its morning after", 1, T, 9, 0, T, 11, 0, 0, false},
        {"touching its end the morning after", 1, T, 10, 0, T, 12, 0, 0, true},
        {"over the whole day break", 1, M, 12, 0, T, 12, 0, 0, false},
        {"another resource's task at the time", 1, M, 10, 0, M, 12, 0, 0, true},
        {"that resource itself", 2, M, 11, 0, M, 13, 0, 0, false},
        {"the task itself, edited in place", 1, M, 8, 0, M, 10, 0, 1, true},
        {"the task itself, moved later", 1, M, 9, 0, M, 11, 0, 1, true},
        {"the task itself, moved onto the next", 1, M, 9, 0, M, 15, 0, 1, false},
        {"another task moved onto it", 1, M, 9, 0, M, 11, 0, 2, false},
        {"a task whose assignment row was deleted", 1, T, 13, 30, T, 14, 0, 0, true},
        {"a task whose record was deleted", 1, T, 16, 0, T, 17, 0, 0, true},
    });
    EXPECT_TRUE(ws->ui.Messages.empty()) << "quiet";
}

// Between two checks the tables change through any cursor; each answer is
// the one that the tables give at that moment.
TEST_F(Overlap, EveryAnswerFollowsTheWritesSinceTheCheckBefore)
{
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
    Span(2, 2, Day(kMonday, 12, 0), Day(kMonday, 14, 0));
    const int M = kMonday, T = kTuesday;
    ExpectAnswers(*ws, {{"before", 1, M, 9, 0, M, 9, 30, 0, false},
                        {"the other before", 2, M, 13, 0, M, 15, 0, 0, false}});

    // The task is moved to Tuesday through another view of the working copy.
    ASSERT_TRUE(Locate(ws->ChartsTable3, "CHARTSID", 1));
    ws->ChartsTable3.edit();
    ws->ChartsTable3.fieldByName("SD").setAsFloat(Day(kTuesday, 8, 0));
    ws->ChartsTable3.fieldByName("ED").setAsFloat(Day(kTuesday, 10, 0));
    ws->ChartsTable3.post();
    ExpectAnswers(*ws, {{"moved away", 1, M, 9, 0, M, 9, 30, 0, true},
                        {"moved there", 1, T, 9, 0, T, 9, 30, 0, false}});

    // Task 2 changes hands from resource 2 to resource 1.
    ASSERT_TRUE(Locate(ws->ICrewsTable2, "CHARTSID", 2));
    ws->ICrewsTable2.edit();
    ws->ICrewsTable2.fieldByName("CREWID").setAsInteger(1);
    ws->ICrewsTable2.post();
    ExpectAnswers(*ws, {{"gained", 1, M, 13, 0, M, 15, 0, 0, false},
                        {"lost", 2, M, 13, 0, M, 15, 0, 0, true}});

    // It becomes a job row, then a task of chain 7 again, then it is deleted.
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 2));
    ws->ChartsTable5.edit();
    ws->ChartsTable5.fieldByName("JOB").setAsBoolean(true);
    ws->ChartsTable5.post();
    ExpectAnswers(*ws, {{"a job row", 1, M, 13, 0, M, 15, 0, 0, true}});
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 2));
    ws->ChartsTable5.edit();
    ws->ChartsTable5.fieldByName("JOB").setAsBoolean(false);
    ws->ChartsTable5.fieldByName("DG").setAsFloat(7);
    ws->ChartsTable5.post();
    Span(3, 1, Day(kMonday, 16, 0), Day(kMonday, 17, 0));
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 3));
    ws->ChartsTable5.edit();
    ws->ChartsTable5.fieldByName("DG").setAsFloat(7);
    ws->ChartsTable5.post();
    ExpectAnswers(*ws, {{"a task again", 1, M, 13, 0, M, 15, 0, 0, false},
                        {"moved within its own chain", 1, M, 13, 0, M, 15, 0, 3, true}});
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 2));
    ws->ChartsTable5.deleteRecord();
    ExpectAnswers(*ws, {{"deleted", 1, M, 13, 0, M, 15, 0, 0, true}});

    // A long task is added, and the assignment table is closed, written by a
    // cursor of its own and opened again in between.
    Span(4, 1, Day(kMonday, 0, 0), Day(kTuesday + 14, 0, 0));
    ExpectAnswers(*ws, {{"inside a long task", 1, T + 7, 9, 0, T + 7, 10, 0, 0, false}});
    for (db::Table* t : {&ws->ICrewsTable, &ws->ICrewsTable2, &ws->ICrewsTable3})
        t->close();
    {
        db::Table rows;
        Workstation::Open(rows, shared.path(), "ICrews.DBF");
        ASSERT_TRUE(Locate(rows, "CHARTSID", 4));
        rows.deleteRecord();
        rows.append();
        rows.fieldByName("CHARTSID").setAsInteger(3);
        rows.fieldByName("CREWID").setAsInteger(5);
        rows.fieldByName("ICREWID").setAsInteger(305);
        rows.post();
    }
    for (db::Table* t : {&ws->ICrewsTable, &ws->ICrewsTable2, &ws->ICrewsTable3})
        t->open();
    ExpectAnswers(*ws, {{"its row gone", 1, T + 7, 9, 0, T + 7, 10, 0, 0, true},
                        {"a further row", 5, M, 16, 30, M, 18, 0, 0, false}});
}

// Another workstation's task counts from the moment it is in the shared
// tables, before this one pulls it: two offices booking one crew for the same
// hour each see the other's booking.
TEST_F(Overlap, AnotherWorkstationsPushedTaskCountsBeforeItIsPulled)
{
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 9, 0));
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    OneWorkstation other(shared.path());
    db::Table& theirs = other.ws->ChartsTable5;
    theirs.append();
    theirs.fieldByName("CHARTSID").setAsInteger(70);
    theirs.fieldByName("SD").setAsFloat(Day(kMonday, 10, 0));
    theirs.fieldByName("ED").setAsFloat(Day(kMonday, 12, 0));
    theirs.fieldByName("DESC").setAsString("Hang doors");
    theirs.fieldByName("CUSTNAME").setAsString("Baker");
    theirs.fieldByName("UPDATE").setAsFloat(2.1f);
    theirs.post();
    db::Table& rows = other.ws->ICrewsTable;
    rows.append();
    rows.fieldByName("CHARTSID").setAsInteger(70);
    rows.fieldByName("CREWID").setAsInteger(1);
    rows.fieldByName("ICREWID").setAsInteger(7001);
    rows.post();
    ASSERT_TRUE(other.ws->sync.PushChartUpdates());
    ASSERT_FALSE(Locate(ws->ChartsTable5, "CHARTSID", 70)) << "not pulled yet";
    ws->IChartsTable3.close();  // as the data module keeps it between the pulls that open it

    EXPECT_FALSE(Free(1, 11, 0, 13, 0, 0, false));
    ASSERT_EQ(ws->ui.Messages.size(), 1u);
    EXPECT_EQ(ws->ui.Messages[0].text,
              "Task dates overlap customer Baker\nTask:  Hang doors\nResource:  Crew A");

    const int M = kMonday;
    for (const char* when : {"before the pull", "after the pull"}) {
        SCOPED_TRACE(when);
        ExpectAnswers(*ws, {{"over their task", 1, M, 11, 0, M, 13, 0, 0, false},
                            {"touching it", 1, M, 9, 0, M, 10, 0, 0, true},
                            {"their task itself", 1, M, 11, 0, M, 13, 0, 70, true},
                            {"another crew", 2, M, 11, 0, M, 13, 0, 0, true}});
        ws->sync.PullChartUpdates(false);
    }
}

// The check made ready as the task editor opens (PrepareOverlapCheck) has
// read the shared schedule's times already: the first check after it, on
// Done, opens the shared table only for the look at its header, as every
// later check does, rather than reading every task of it while the user
// waits. A change made elsewhere since is still seen.
TEST_F(Overlap, AReadiedCheckReadsTheSharedScheduleAheadOfItsFirstUse)
{
    const std::string sharedFile = PushTwoTasksAndCloseTheSharedTable();
    tw::testing::CountSyncs counting;
    const auto opens = [&] { return Opens(counting, sharedFile); };
    PrepareOverlapCheck(ws->tables, 1);
    const int readied = opens();
    EXPECT_TRUE(Free(1, 10, 0, 13, 0, 0));
    EXPECT_EQ(opens() - readied, 1) << "the first check after the editor opened";
    EXPECT_TRUE(Free(1, 15, 0, 16, 0, 0));
    EXPECT_EQ(opens() - readied, 2) << "a later check";

    // Another workstation moves task 2 into the span: seen at once.
    MoveElsewhere(2, Day(kMonday, 10, 30), Day(kMonday, 12, 0));
    PrepareOverlapCheck(ws->tables, 1);
    EXPECT_FALSE(Free(1, 10, 0, 13, 0, 0));
}

// The checks made in one take of the network lock (a chart's write-back
// judges every bar it lays again, a relay every task) look at the shared
// schedule's file once: nobody else writes it while the take is held. A push
// this workstation makes in the same take is read as it stands, not taken
// for another workstation's move of its tasks; the next take looks again.
TEST_F(Overlap, ChecksOfOneTakeLookAtTheSharedScheduleOnceAndReadTheirOwnPush)
{
    const std::string sharedFile = PushTwoTasksAndCloseTheSharedTable();
    tw::testing::CountSyncs counting;
    const auto opens = [&] { return Opens(counting, sharedFile); };
    const int M = kMonday;
    bool ran = false;
    ws->sync.CheckThenWrite([] { return true; },
                            [&] {
                                ran = true;
                                EXPECT_TRUE(Free(1, 10, 0, 13, 0, 0));
                                const int first = opens();
                                ExpectAnswers(*ws, {{"between", 1, M, 10, 0, M, 13, 0, 0, true},
                                                    {"over task 2", 1, M, 14, 0, M, 16, 0, 0, false},
                                                    {"after it", 1, M, 15, 0, M, 16, 0, 0, true}});
                                EXPECT_EQ(opens(), first) << "later checks of the same take";

                                // This workstation moves task 1 and pushes it, in the same take.
                                db::Table& mine = ws->ChartsTable5;
                                ASSERT_TRUE(Locate(mine, "CHARTSID", 1));
                                mine.edit();
                                mine.fieldByName("SD").setAsFloat(Day(M, 16, 0));
                                mine.fieldByName("ED").setAsFloat(Day(M, 17, 0));
                                mine.post();
                                ASSERT_TRUE(ws->sync.PushChartRecord(1));
                                ExpectAnswers(*ws, {{"where task 1 was", 1, M, 8, 0, M, 10, 0, 0, true},
                                                    {"where it went", 1, M, 16, 0, M, 17, 0, 0, false}});
                            });
    ASSERT_TRUE(ran);
    const int before = opens();
    EXPECT_TRUE(Free(1, 10, 0, 13, 0, 0));
    EXPECT_EQ(opens() - before, 1) << "a check outside the take looks at the file again";
}

// After this workstation's own push the check takes in only what the push
// wrote to the shared schedule (the shared table's write log goes on over
// its closing): a task moved and pushed here stands at its new place there
// too, so its old place is free and its new one busy; another
// workstation's move of it after that is still seen at once.
TEST_F(Overlap, OwnPushesReachTheReadiedSharedTimes)
{
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    const auto closeShared = [&] {  // as the data module keeps them between uses
        ws->IChartsTable.close();
        ws->IChartsTable3.close();
    };
    closeShared();
    PrepareOverlapCheck(ws->tables, 1);
    ASSERT_FALSE(Free(1, 8, 0, 10, 0, 0));

    db::Table& mine = ws->ChartsTable5;
    for (const auto& [h1, h2, stamp] : {std::tuple{13, 15, 3.1f}, std::tuple{16, 17, 4.1f}}) {
        SCOPED_TRACE(h1);
        Move(mine, 1, Day(kMonday, h1, 0), Day(kMonday, h2, 0), stamp);
        ASSERT_TRUE(ws->sync.PushChartUpdates());
        closeShared();
        EXPECT_TRUE(Free(1, 8, 0, 10, 0, 0)) << "its old place";
        EXPECT_FALSE(Free(1, h1, 0, h2, 0, 0)) << "its new place";
    }

    MoveElsewhere(1, Day(kMonday, 8, 0), Day(kMonday, 9, 0));
    EXPECT_FALSE(Free(1, 8, 0, 10, 0, 0)) << "where the other workstation put it";
}

// The pull walks every task of the shared schedule: the checks after it take
// the times that walk read rather than read the file again, and look only
// at its stamp, unless it changed since: another workstation's move after
// the pull is seen at once.
TEST_F(Overlap, AfterAPullTheCheckTakesTheTimesItReadUnlessTheFileChangedSince)
{
    const std::string sharedFile = PushTwoTasksAndCloseTheSharedTable();
    MoveElsewhere(2, Day(kMonday, 16, 0), Day(kMonday, 17, 0));
    ws->sync.PullChartUpdates(false);
    ws->IChartsTable.close();
    ws->IChartsTable3.close();
    {
        tw::testing::CountSyncs counting;
        const int M = kMonday;
        ExpectAnswers(*ws, {{"where task 2 was", 1, M, 13, 0, M, 15, 0, 0, true},
                            {"where the pull found it", 1, M, 16, 0, M, 17, 0, 0, false},
                            {"over task 1", 1, M, 9, 0, M, 11, 0, 0, false}});
        EXPECT_EQ(Opens(counting, sharedFile), 3) << "a look at the file's stamp for each check";
    }

    MoveElsewhere(2, Day(kMonday, 10, 30), Day(kMonday, 12, 0));
    EXPECT_FALSE(Free(1, 10, 0, 13, 0, 0)) << "moved there since the pull";
    EXPECT_TRUE(Free(1, 16, 0, 17, 0, 0)) << "and away from where the pull found it";
}

// Within one take the checks look at the shared schedule's file again only
// when this process wrote to that table: a write to the working copy (an
// import writes each task it places there before the next check), or to
// another shared table, leaves them looking once.
TEST_F(Overlap, WithinATakeOnlyAWriteToATableTheChecksReadHasThemLookAgain)
{
    const std::string sharedFile = PushTwoTasksAndCloseTheSharedTable();
    // The first record of the table changed, or one added to it.
    const auto write = [](db::Table& table, bool add, const std::function<void(db::Table&)>& set) {
        const bool closed = !table.active();
        if (closed)
            table.open();
        table.refresh();
        if (add) {
            table.append();
        } else {
            table.first();
            table.edit();
        }
        set(table);
        table.post();
        if (closed)
            table.close();
    };
    const auto text = [](const char* field, const char* value) {
        return [=](db::Table& t) { t.fieldByName(field).setAsString(value); };
    };
    struct Case {
        const char* name;
        std::function<void()> write;
        bool looksAgain;
    };
    const Case cases[] = {
        {"a task of the working copy", [&] { write(ws->ChartsTable5, false, text("DESC", "Here")); }, false},
        {"the working task list", [&] { write(ws->TasksTable, true, text("DESC", "A task")); }, false},
        {"a customer", [&] { write(ws->CustomersTable, true, text("NAME", "Jones")); }, false},
        {"an assignment row",
         [&] { write(ws->ICrewsTable, false, [](db::Table& t) { t.fieldByName("ICREWID").setAsInteger(9); }); },
         false},
        {"a task of the shared schedule", [&] { write(ws->IChartsTable, false, text("DESC", "There")); }, true},
    };
    tw::testing::CountSyncs counting;
    bool ran = false;
    ws->sync.CheckThenWrite([] { return true; },
                            [&] {
                                ran = true;
                                EXPECT_TRUE(Free(1, 10, 0, 13, 0, 0));
                                for (const Case& c : cases) {
                                    SCOPED_TRACE(c.name);
                                    c.write();
                                    const int opens = Opens(counting, sharedFile);
                                    EXPECT_TRUE(Free(1, 10, 0, 13, 0, 0));
                                    EXPECT_EQ(Opens(counting, sharedFile) > opens, c.looksAgain);
                                }
                            });
    ASSERT_TRUE(ran);
}

// An import places a run of tasks at their crews' first free times, a check
// for each try, writing each task to the working copy as it goes: the run
// looks at the shared schedule once however many tasks it places.
TEST_F(Overlap, AnImportsRunLooksAtTheSharedScheduleOnceWhateverItsLength)
{
    const std::string sharedFile = PushTwoTasksAndCloseTheSharedTable();
    ScheduleAdder adder(ws->tables, ws->state, ws->ui, ws->sync);
    const LayTaskFunction lay = [](std::int32_t, TDateTime& start, TDateTime from, float hours) {
        start = from;
        return from + hours / 24.0;
    };
    // Tasks of resource 1 all asked for 08:00 on the day: each meets task 1,
    // the run's earlier ones or task 2 before it finds its place.
    const auto import = [&](int day, int tasks) {
        std::vector<NewScheduleItem> items(static_cast<std::size_t>(tasks));
        for (NewScheduleItem& item : items) {
            item.Description = "Imported";
            item.ResourceId = 1;
            item.Start = Day(day, 8, 0);
            item.Hours = 2;
            item.End = item.Start + item.Hours / 24.0;
            item.FindOrCreate = false;
        }
        tw::testing::CountSyncs counting;
        const std::vector<PlacedTask> placed = adder.AddWhereFree(items, lay);
        for (const PlacedTask& p : placed)
            EXPECT_TRUE(p.Added);
        ws->IChartsTable.close();
        ws->IChartsTable3.close();
        return Opens(counting, sharedFile);
    };
    import(kMonday, 1);  // the shared schedule read, and written by the run's push, as before each run below
    const int one = import(kMonday, 1);
    EXPECT_EQ(import(kMonday, 4), one);
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 2));
    ws->ChartsTable5.refresh();
    int onMonday = 0;
    for (ws->ChartsTable5.first(); !ws->ChartsTable5.eof(); ws->ChartsTable5.next())
        onMonday += ws->ChartsTable5.fieldByName("DESC").asString().starts_with("Imported") ? 1 : 0;
    EXPECT_EQ(onMonday, 6);
}

// Of a task whose record here and record in the shared schedule differ, the
// one of the workstation that changed it since the two were last in step
// counts: the other workstation's move, pushed, and not the stale copy here;
// this one's own move, not pushed yet, and not the shared record it will
// replace; both records when both moved it. A single task's check and a
// plan's check answer alike.
TEST_F(Overlap, OfATasksTwoRecordsTheOneOfTheWorkstationThatChangedItCounts)
{
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
    Span(2, 1, Day(kMonday, 13, 0), Day(kMonday, 15, 0));
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    Span(3, 1, Day(kTuesday, 8, 0), Day(kTuesday, 9, 0));  // this workstation's alone
    MoveElsewhere(2, Day(kMonday, 16, 0), Day(kMonday, 17, 0));
    Move(ws->ChartsTable5, 1, Day(kMonday, 11, 0), Day(kMonday, 12, 0), 3.1f);  // not pushed
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 3));
    const std::uint32_t task3 = ws->ChartsTable5.recNo();
    const auto planned = [&](int h1, int h2) {
        ws->ChartsTable5.refresh();
        std::vector<std::uint32_t> stored;
        for (ws->ChartsTable5.first(); !ws->ChartsTable5.eof(); ws->ChartsTable5.next())
            stored.push_back(ws->ChartsTable5.recNo());
        return PlannedClash(ws->tables, ws->ChartsTable5, stored,
                            {{task3, PlannedSpan{Day(kMonday, h1, 0), Day(kMonday, h2, 0)}}});
    };
    struct Case {
        const char* name;
        int h1, h2;
        std::optional<std::string> clash;  // of a plan that moves task 3 there
    };
    const Case cases[] = {
        {"where the other workstation moved task 2 from", 13, 15, std::nullopt},
        {"where it moved it to", 16, 17, "Crew A would have Task 3 and Task 2 at the same time"},
        {"where this one moved task 1 from", 8, 10, std::nullopt},
        {"where it moved it to", 11, 12, "Crew A would have Task 3 and Task 1 at the same time"},
    };
    const auto expectAnswers = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Free(1, c.h1, 0, c.h2, 0, 0), !c.clash);
            EXPECT_EQ(planned(c.h1, c.h2), c.clash);
        }
    };
    expectAnswers();

    // Both moved task 2: both its places count.
    Move(ws->ChartsTable5, 2, Day(kMonday, 18, 0), Day(kMonday, 19, 0), 6.1f);
    EXPECT_FALSE(Free(1, 16, 0, 17, 0, 0));
    EXPECT_FALSE(Free(1, 18, 0, 19, 0, 0));
    EXPECT_TRUE(Free(1, 13, 0, 15, 0, 0));
}

// The chart's build gives every record its bar and row, which no push
// carries: that is no change of the task here. A task moved elsewhere
// afterwards books only its new time, as before the chart was drawn; a move
// made here afterwards still counts both places.
TEST_F(Overlap, ATaskMovedElsewhereAfterTheChartWasDrawnHereLeavesItsOldTimeFree)
{
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
    Span(2, 1, Day(kMonday, 13, 0), Day(kMonday, 15, 0));
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    db::Table& charts = ws->ChartsTable5;
    ws->sync.KeepLevelsThrough([&] {
        for (charts.first(); !charts.eof(); charts.next()) {
            charts.edit();
            charts.fieldByName("PTR").setAsInteger(charts.fieldByName("CHARTSID").asInteger());
            charts.fieldByName("RESOURCE").setAsInteger(1);
            charts.post();
        }
    });
    MoveElsewhere(2, Day(kMonday, 16, 0), Day(kMonday, 17, 0));
    EXPECT_TRUE(Free(1, 13, 0, 15, 0, 0));
    EXPECT_FALSE(Free(1, 16, 0, 17, 0, 0));

    Move(charts, 2, Day(kMonday, 18, 0), Day(kMonday, 19, 0), 6.1f);
    EXPECT_FALSE(Free(1, 16, 0, 17, 0, 0));
    EXPECT_FALSE(Free(1, 18, 0, 19, 0, 0));
    EXPECT_TRUE(Free(1, 13, 0, 15, 0, 0));
}

// A plan's check of all its moves at once and a relay's judgement of them
// one by one read the schedule alike, two records of one task too: the
// first of them (the one a look-up by the key finds, and the push sends) is
// the task; a later record of the key books nobody.
TEST_F(Overlap, APlanAndItsMovesOneByOneReadTwoRecordsOfOneTaskAlike)
{
    Task(1, 1, 8, 0, 10, 0);
    Task(2, 1, 13, 0, 15, 0);
    ws->ChartsTable5.append();  // a later record of task 1, with no row of its own
    ws->ChartsTable5.fieldByName("CHARTSID").setAsInteger(1);
    ws->ChartsTable5.fieldByName("CREWID").setAsInteger(1);
    ws->ChartsTable5.fieldByName("SD").setAsFloat(Day(kMonday, 16, 0));
    ws->ChartsTable5.fieldByName("ED").setAsFloat(Day(kMonday, 17, 0));
    ws->ChartsTable5.fieldByName("DESC").setAsString("Task 1");
    ws->ChartsTable5.post();
    std::vector<std::uint32_t> stored;
    std::vector<std::uint32_t> recordsOfTask1;
    ws->ChartsTable5.refresh();
    for (ws->ChartsTable5.first(); !ws->ChartsTable5.eof(); ws->ChartsTable5.next()) {
        stored.push_back(ws->ChartsTable5.recNo());
        if (ws->ChartsTable5.fieldByName("CHARTSID").asInteger() == 1)
            recordsOfTask1.push_back(ws->ChartsTable5.recNo());
    }
    ASSERT_EQ(recordsOfTask1.size(), 2u);
    struct Case {
        const char* name;
        std::uint32_t moved;
        std::optional<std::string> refused;
    };
    const Case cases[] = {
        {"the first record onto task 2", recordsOfTask1[0],
         "Crew A would have Task 1 and Task 2 at the same time"},
        {"the later record onto task 2", recordsOfTask1[1], std::nullopt},
    };
    const PlannedSpan onto{Day(kMonday, 14, 0), Day(kMonday, 16, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlannedClash(ws->tables, ws->ChartsTable5, stored, {{c.moved, onto}}), c.refused);
        const JudgedMoves judged =
            JudgeMovesOneByOne(ws->tables, ws->ChartsTable5, stored, {{c.moved, onto}});
        EXPECT_EQ(judged.Refused,
                  c.refused ? std::vector<std::string>{*c.refused} : std::vector<std::string>{});
        EXPECT_EQ(judged.Laid.count(c.moved), c.refused ? 0u : 1u);
    }
}

// The same answers from a view of the working copy that a filter narrows
// (every record passes it).
TEST_F(Overlap, AFilteredViewGivesTheSameAnswers)
{
    ws->ChartsTable7.setFilter("CHARTSID > 0");
    ws->ChartsTable7.setFiltered(true);
    Span(1, 1, Day(kMonday, 8, 0), Day(kMonday, 10, 0));
    const int M = kMonday;
    ExpectAnswers(*ws, {{"busy", 1, M, 9, 0, M, 9, 30, 0, false}, {"free", 1, M, 10, 0, M, 11, 0, 0, true}});
    ASSERT_TRUE(Locate(ws->ChartsTable5, "CHARTSID", 1));
    ws->ChartsTable5.deleteRecord();
    ExpectAnswers(*ws, {{"deleted", 1, M, 9, 0, M, 9, 30, 0, true}});
}

}  // namespace
