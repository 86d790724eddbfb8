// Adding a task or a job row to the schedule: customer and job found or
// created, the working copy, the assignment row, the task list, the push.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/db/failing_fs.h"
#include "schedule/sync/addtask.h"
#include "support/synccountingfs.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;

namespace {

class AddTask : public ::testing::Test, protected OneWorkstation {
protected:
    AddTask()
    {
        hooks.GetCurrentResource = [](std::string& description) {
            description = "Crew A";
            return std::int32_t{77};
        };
        hooks.SetCustomersLabel = [this](const std::string& caption) { customersLabel = caption; };
        adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync, hooks);
    }

    NewScheduleItem Task(std::int32_t key, const std::string& customer = "Smith, John",
                         const std::string& job = "Kitchen")
    {
        NewScheduleItem item;
        item.Key = key;
        item.CustomerName = customer;
        item.JobName = job;
        item.Description = "Tiling";
        item.Start = 46001.5;
        item.End = 46001.75;
        item.Hours = 6;
        item.HourlyRate = 55.25;
        item.TotalCost = 331.5;
        item.AddToTaskList = true;
        item.SingleAdd = false;
        return item;
    }

    static int Count(db::Table& t)
    {
        t.refresh();
        return static_cast<int>(t.recordCount());
    }

    AddTaskHooks hooks;
    std::string customersLabel;
    std::unique_ptr<ScheduleAdder> adder;
};

TEST_F(AddTask, ATaskGoesIntoWorkingCopyTaskListAndAssignmentsAndASingleAddIsShared)
{
    NewScheduleItem item = Task(500);
    item.Start = 46001.75;  // later than the end: stored swapped
    item.End = 46001.5;
    item.Notes = std::vector<std::string>{"first line", "second line"};
    item.SingleAdd = true;
    ws->state.UpdateCounter = 4.0f;
    ASSERT_TRUE(adder->AddTaskToSchedule(item));

    db::Table& charts = ws->ChartsTable5;
    ASSERT_TRUE(charts.locate("CHARTSID", db::Value(500.0)));
    EXPECT_EQ(charts.fieldByName("SD").asFloat(), 46001.5);
    EXPECT_EQ(charts.fieldByName("OSD").asFloat(), 46001.5);
    EXPECT_EQ(charts.fieldByName("ED").asFloat(), 46001.75);
    EXPECT_EQ(charts.fieldByName("OED").asFloat(), 46001.75);
    EXPECT_EQ(charts.fieldByName("SDD").asDate(), 46001.0);
    EXPECT_EQ(charts.fieldByName("CREWID").asInteger(), 77);
    EXPECT_EQ(charts.fieldByName("TDESC").asString(), "Crew A");
    EXPECT_EQ(charts.fieldByName("UPDATE").asFloat(), 4.0);
    EXPECT_EQ(charts.fieldByName("ORDER").asInteger(), 0);
    EXPECT_EQ(charts.fieldByName("NOTES").asString(), "first line\nsecond line\n");
    EXPECT_EQ(charts.fieldByName("CID").asInteger(), adder->CustomerKey());
    EXPECT_EQ(charts.fieldByName("JID").asInteger(), adder->JobKey());
    EXPECT_EQ(ws->state.AverageRate, 55.25);
    EXPECT_FALSE(ws->state.TablesBusy);
    EXPECT_EQ(customersLabel, "All customers");

    ASSERT_TRUE(ws->ICrewsTable.locate("CHARTSID;CREWID", {db::Value(500.0), db::Value(77.0)}));
    EXPECT_EQ(ws->ICrewsTable.fieldByName("JID").asInteger(), adder->JobKey());
    EXPECT_EQ(DescOf(ws->TasksTable3, 500), "Tiling");
    EXPECT_EQ(DescOf(ws->IChartsTable, 500), "Tiling") << "a single add is pushed";
    EXPECT_EQ(DescOf(ws->ITasksTable2, 500), "Tiling");
    EXPECT_FALSE(LockInUse(ws->AccessTable));

    // The next task of the same customer and job finds both.
    ASSERT_TRUE(adder->AddTaskToSchedule(Task(501)));
    EXPECT_EQ(Count(ws->CustomersTable3), 1);
    EXPECT_EQ(Count(ws->JobsTable3), 1);
}

// The chart gives a shown task the editor adds a row and bar of its own,
// linked by the record's key: written so with the add, the chart's joining
// writes the working copy no second time. What the chart does not show
// that way keeps its fields blank, and the task list has none.
TEST_F(AddTask, ASingleAddOfAShownTaskIsWrittenLinkedToItsOwnChartRow)
{
    struct Case {
        const char* what;
        bool single, active, linked;
    };
    const Case cases[] = {
        {"a shown task added alone", true, true, true},
        {"an inactive task", true, false, false},
        {"a task of a series or an import", false, true, false},
    };
    std::int32_t key = 800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewScheduleItem item = Task(key);
        item.SingleAdd = c.single;
        item.Active = c.active;
        ASSERT_TRUE(adder->AddTaskToSchedule(item));
        db::Table& charts = ws->ChartsTable5;
        charts.refresh();
        ASSERT_TRUE(charts.locate("CHARTSID", db::Value(static_cast<double>(key))));
        const double linked = c.linked ? key : 0;
        EXPECT_EQ(charts.fieldByName("PTR").asFloat(), linked);
        EXPECT_EQ(charts.fieldByName("RESOURCE").asFloat(), linked);
        ++key;
    }
    // Neither field is shared.
    ws->IChartsTable.refresh();
    ASSERT_TRUE(ws->IChartsTable.locate("CHARTSID", db::Value(800.0)));
    EXPECT_EQ(ws->IChartsTable.fieldByName("RESOURCE").asFloat(), 0.0);
}

TEST_F(AddTask, OrderIsTwentyFiveTimesTheRecordsAlreadyThere)
{
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(adder->AddTaskToSchedule(Task(600 + k)));
    ASSERT_TRUE(adder->AddTaskToSchedule(Task(700)));
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(700.0)));
    EXPECT_EQ(ws->ChartsTable5.fieldByName("ORDER").asInteger(), 100);
}

TEST_F(AddTask, AJobRowHasNoAssignmentNoTaskListAndItsNameMustBeNew)
{
    NewScheduleItem row = Task(800);
    row.JobRow = true;
    row.SingleAdd = true;
    ASSERT_TRUE(adder->AddTaskToSchedule(row));
    EXPECT_EQ(Count(ws->ICrewsTable), 0);
    EXPECT_EQ(Count(ws->TasksTable3), 0);
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(800.0)));
    EXPECT_EQ(ws->ChartsTable5.fieldByName("TDESC").asString(), "");

    row.Key = 801;
    EXPECT_FALSE(adder->AddTaskToSchedule(row));
    EXPECT_EQ(ws->ui.Status[0], "Duplicate job name- choose a different name");
    EXPECT_EQ(DescOf(ws->ChartsTable5, 801), "<missing>");

    // Another customer's job of the same name is a job of its own.
    NewScheduleItem other = Task(802, "Jones, Ann");
    other.JobRow = true;
    other.SingleAdd = true;
    EXPECT_TRUE(adder->AddTaskToSchedule(other));

    row.SingleAdd = false;  // an import checks no names
    EXPECT_TRUE(adder->AddTaskToSchedule(row));
}

TEST_F(AddTask, AnItemImportedBeforeIsRefusedAfterItsCustomerAndJobWereMade)
{
    NewScheduleItem item = Task(900, "Jones", "Roof");
    item.CustomerListId = "C-1";
    item.ItemListId = "J-1";
    ASSERT_TRUE(adder->AddTaskToSchedule(item));

    NewScheduleItem again = Task(901, "Jones Ltd", "Roof repair");
    again.CustomerListId = "C-2";
    again.ItemListId = "J-1";
    EXPECT_FALSE(adder->AddTaskToSchedule(again));
    EXPECT_EQ(DescOf(ws->ChartsTable5, 901), "<missing>");
    EXPECT_EQ(Count(ws->CustomersTable3), 2);
    EXPECT_FALSE(ws->state.TablesBusy);

    // By QuickBooks id first: another name finds the same customer.
    NewScheduleItem byId = Task(902, "Jones renamed", "Other");
    byId.CustomerListId = "C-1";
    byId.ItemListId = "J-2";
    ASSERT_TRUE(adder->AddTaskToSchedule(byId));
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(902.0)));
    ASSERT_TRUE(ws->CustomersTable3.locate("LISTID", db::Value(std::string("C-1"))));
    EXPECT_EQ(ws->ChartsTable5.fieldByName("CID").asInteger(),
              ws->CustomersTable3.fieldByName("CID").asInteger());
}

TEST_F(AddTask, AJobIsFoundByItsNameAndItsCustomersName)
{
    ASSERT_TRUE(adder->AddTaskToSchedule(Task(1, "Smith", "Kitchen")));
    const std::int32_t smithKitchen = adder->JobKey();
    ASSERT_TRUE(adder->AddTaskToSchedule(Task(2, "Brown", "Kitchen")));
    EXPECT_NE(adder->JobKey(), smithKitchen);
    ASSERT_TRUE(adder->AddTaskToSchedule(Task(3, "Smith", "Kitchen")));
    EXPECT_EQ(adder->JobKey(), smithKitchen);
    EXPECT_EQ(Count(ws->JobsTable3), 2);
}

TEST_F(AddTask, AssignmentRowsAreOnePerItemAndResource)
{
    EXPECT_TRUE(adder->AddCrewIndexRow(10, 1, 5));
    EXPECT_FALSE(adder->AddCrewIndexRow(10, 1, 5));
    EXPECT_TRUE(adder->AddCrewIndexRow(10, 2, 5));
    EXPECT_TRUE(adder->AddCrewIndexRow(11, 1, 5));
    EXPECT_EQ(Count(ws->ICrewsTable), 3);
    adder->DeleteCrewIndexRows(10);
    EXPECT_EQ(Count(ws->ICrewsTable), 1);
}

}  // namespace

namespace {

// An inserted block of time is pushed when it is made: an item added right
// after it (a job summary row of the chart build that follows) is shared at
// once, and so are the assignment rows of its resource and of its further
// ones (a piece split off a task with a second crew), one each; nothing is
// left waiting for a later push or a restart.
TEST_F(AddTask, ASingleAddIsSharedAtOnceWithARowForEachOfItsResources)
{
    NewScheduleItem item = Task(600);
    item.SingleAdd = true;
    item.FurtherResources = {78, 77, 78};
    ASSERT_TRUE(adder->AddTaskToSchedule(item));
    EXPECT_EQ(Count(ws->IChartsTable), 1);
    EXPECT_FALSE(ws->sync.HoldsAssignmentRow(600));
    std::multiset<std::int32_t> crews;
    for (ws->ICrewsTable.refresh(), ws->ICrewsTable.first(); !ws->ICrewsTable.eof(); ws->ICrewsTable.next())
        if (ws->ICrewsTable.fieldByName("CHARTSID").asInteger() == 600)
            crews.insert(ws->ICrewsTable.fieldByName("CREWID").asInteger());
    EXPECT_EQ(crews, (std::multiset<std::int32_t>{77, 78}));
    EXPECT_FALSE(std::filesystem::exists(ws->ChartsTable5.folder() + "/Unsent.txt"));
}

// A single add pushes the new item and its twin; whatever else changed in the
// working copy since the last push goes with it, and an add right after a
// push leaves the other shared records as they are.
TEST_F(AddTask, ASingleAddAlsoPushesWhatChangedSinceTheLastPush)
{
    auto single = [this](std::int32_t key) {
        NewScheduleItem item = Task(key);
        item.SingleAdd = true;
        ASSERT_TRUE(adder->AddTaskToSchedule(item));
        EXPECT_EQ(DescOf(ws->IChartsTable, key), "Tiling") << key;
        EXPECT_EQ(DescOf(ws->ITasksTable2, key), "Tiling") << key;
    };
    single(600);
    single(601);

    // Edited here without a push: the next add carries the edits along.
    for (db::Table* t : {&ws->ChartsTable5, &ws->TasksTable3}) {
        t->refresh();
        ASSERT_TRUE(t->locate("CHARTSID", db::Value(600.0)));
        t->edit();
        t->fieldByName("DESC").setAsString("Grouting");
        t->post();
    }
    single(602);
    EXPECT_EQ(DescOf(ws->IChartsTable, 600), "Grouting");
    EXPECT_EQ(DescOf(ws->ITasksTable2, 600), "Grouting");

    // Changed in the shared table meanwhile (another workstation): an add
    // does not write the working copy's older record over it.
    ws->IChartsTable.refresh();
    ASSERT_TRUE(ws->IChartsTable.locate("CHARTSID", db::Value(601.0)));
    ws->IChartsTable.edit();
    ws->IChartsTable.fieldByName("DESC").setAsString("Elsewhere");
    ws->IChartsTable.fieldByName("UPDATE").setAsFloat(99);
    ws->IChartsTable.post();
    single(603);
    EXPECT_EQ(DescOf(ws->IChartsTable, 601), "Elsewhere");
    EXPECT_EQ(Count(ws->IChartsTable), 4);
    EXPECT_EQ(Count(ws->ITasksTable2), 4);

    // A change the shared tables never take (the chart's row numbers), made
    // while an edit waits to be pushed, does not make the tables pass for
    // level: the edit still goes with the next add.
    auto working = [this](std::int32_t key, const char* field, const std::string& text, double number) {
        db::Table& t = ws->ChartsTable5;
        t.refresh();
        ASSERT_TRUE(t.locate("CHARTSID", db::Value(double(key))));
        t.edit();
        if (text.empty())
            t.fieldByName(field).setAsFloat(number);
        else
            t.fieldByName(field).setAsString(text);
        t.post();
    };
    working(602, "DESC", "Sealing", 0);
    ws->sync.KeepLevelsThrough([&] { working(603, "RESOURCE", "", 603); });
    single(604);
    EXPECT_EQ(DescOf(ws->IChartsTable, 602), "Sealing");
    // Kept level through such a change, the next add writes its own item.
    ws->sync.KeepLevelsThrough([&] { working(604, "RESOURCE", "", 604); });
    single(605);
    EXPECT_EQ(Count(ws->IChartsTable), 6);
}

// A single add writes its item, assignment row and task-list twin as one
// batch and pushes them as another: each table and each table's journal is
// flushed once, 16 flushes in all with the lock's two (it was 22).
// The push of a single add writes ICharts, ITasks and ICrews as one batch.
// When a write of it fails, the working copy follows what the user is told:
// "Nothing of the change was written" takes the task out of it too, and the
// add is refused (the editor keeps the task for another try); "it will be
// completed when the table is next opened" keeps it, and the next open
// completes the whole push, its assignment row with it. A push whose lock
// alone cannot be let go afterwards was written whole, and says so.
TEST_F(AddTask, AFailedPushOfASingleAddLeavesTheWorkingCopyAsTheSharedTables)
{
    NewScheduleItem first = Task(600);  // makes the customer, the job and the lock's record
    first.SingleAdd = true;
    ASSERT_TRUE(adder->AddTaskToSchedule(first));
    struct Case {
        const char* what;
        bool journalsUnreadable;
        bool completed;
        const char* told;
        bool lockRelease = false;  // the lock's flag fails to be cleared once the push is written
    };
    const Case cases[] = {
        {"the assignment row's write fails", false, false, "Nothing of the change was written"},
        {"that write fails and the journals cannot be read back", true, true,
         "it will be completed when the table is next opened"},
        {"the lock cannot be let go after the push", false, true,
         "Everything else was done; only the network lock could not be let go", true},
    };
    std::int32_t key = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adder.reset();
        ws.reset();
        db::test::FailingFs fs;
        db::SetFileSystem(&fs);
        ws = std::make_unique<Workstation>(prog.path(), shared.path());
        adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync, hooks);
        bool failed = false;
        bool pushed = false;
        fs.failOp = [&](db::test::FailingFs::Op op, const std::string& path) {
            const std::string name = db::test::FailingFs::LowerName(path);
            if (failed)
                return c.journalsUnreadable && op == db::test::FailingFs::Op::Read
                       && (name == "icrews.twr" || name == "icharts.twr" || name == "itasks.twr");
            if (op != db::test::FailingFs::Op::Write)
                return false;
            if (c.lockRelease) {
                pushed = pushed || name == "icrews.dbf";
                failed = pushed && name == "access.dbf";
            } else {
                failed = name == "icrews.dbf";
            }
            return failed;
        };
        NewScheduleItem item = Task(key);
        item.SingleAdd = true;
        EXPECT_EQ(adder->AddTaskToSchedule(item), c.completed);
        fs.failOp = nullptr;
        ASSERT_TRUE(failed);
        ASSERT_EQ(ws->ui.Messages.size(), 1u) << ws->ui.MessagesText();
        const std::string told = ws->ui.Messages[0].text;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        if (c.lockRelease) {
            EXPECT_EQ(told.find("Nothing of the change was written"), std::string::npos) << told;
        }
        ws->ChartsTable5.refresh();
        EXPECT_EQ(ws->ChartsTable5.locate("CHARTSID", db::Value(double(key))), c.completed);
        ws->TasksTable3.refresh();
        EXPECT_EQ(ws->TasksTable3.locate("CHARTSID", db::Value(double(key))), c.completed);

        // The next start.
        adder.reset();
        ws.reset();
        db::SetFileSystem(nullptr);
        ws = std::make_unique<Workstation>(prog.path(), shared.path());
        adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync, hooks);
        ws->IChartsTable.refresh();
        EXPECT_EQ(ws->IChartsTable.locate("CHARTSID", db::Value(double(key))), c.completed);
        ws->ITasksTable2.refresh();
        EXPECT_EQ(ws->ITasksTable2.locate("CHARTSID", db::Value(double(key))), c.completed);
        ws->ICrewsTable.refresh();
        EXPECT_EQ(ws->ICrewsTable.locate("CHARTSID;CREWID", {db::Value(double(key)), db::Value(77.0)}),
                  c.completed);
        ++key;
    }
}

// An add's own write of the working copy (the item and its task-list twin,
// one batch) fails and cannot be undone: the journals' reads fail after it.
// The user is told the change "will be completed when the table is next
// opened", and so it must be everywhere: the next open completes the working
// copy, and the start then shares the item with its assignment row, rather
// than taking it out again as an item the shared tables never held. A poll
// between the failure and the close leaves it where it is too.
TEST_F(AddTask, AnAddWhoseWorkingWriteCannotBeUndoneIsSharedByTheNextStart)
{
    NewScheduleItem first = Task(600);  // makes the customer, the job and the lock's record
    first.SingleAdd = true;
    ASSERT_TRUE(adder->AddTaskToSchedule(first));
    // The table's second write fails: its first (the header, its counter
    // raised) is on disk, and only the journal could give it back.
    struct Case {
        const char* what;
        const char* fails;  // the working table whose second write fails
        bool series = false;
        bool poll = false;  // the poll's removal and pull run before the close
    };
    const Case cases[] = {
        {"the item's write fails", "charts.dbf"},
        {"the task-list twin's write fails", "tasks.dbf"},
        {"the item's write fails and a poll runs before the close", "charts.dbf", false, true},
        {"a series' write fails", "charts.dbf", true},
    };
    std::int32_t key = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        adder.reset();
        ws.reset();
        std::vector<std::int32_t> keys{key};
        if (c.series)
            keys.push_back(key + 1);
        {
            db::test::FailingFs fs;
            db::SetFileSystem(&fs);
            ws = std::make_unique<Workstation>(prog.path(), shared.path());
            adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync, hooks);
            bool failed = false;
            int writes = 0;
            fs.failOp = [&](db::test::FailingFs::Op op, const std::string& path) {
                const std::string name = db::test::FailingFs::LowerName(path);
                if (failed)
                    return op == db::test::FailingFs::Op::Read && (name == "charts.twr" || name == "tasks.twr");
                failed = op == db::test::FailingFs::Op::Write && name == c.fails && ++writes == 2;
                return failed;
            };
            std::string told;
            try {
                // As the task editor adds: checked and written in one take of the lock.
                ws->sync.CheckThenWrite([] { return true; },
                                        [&] {
                                            if (!c.series) {
                                                NewScheduleItem item = Task(key);
                                                item.SingleAdd = true;
                                                adder->AddTaskToSchedule(item);
                                                return;
                                            }
                                            std::vector<NewScheduleItem> items;
                                            for (std::int32_t k : keys)
                                                items.push_back(Task(k));
                                            adder->AddSeriesToSchedule(items);
                                        });
            } catch (const db::DbError& e) {
                told = e.what();
            }
            fs.failOp = nullptr;
            ASSERT_TRUE(failed);
            ASSERT_NE(told.find("it will be completed when the table is next opened"), std::string::npos)
                << told << ws->ui.MessagesText();
            if (c.poll) {
                ws->sync.RemoveObsoleteTasks();
                ws->sync.PullChartUpdates(false);
            }
            adder.reset();
            ws.reset();
            db::SetFileSystem(nullptr);
        }
        // The next start's work with the shared tables, as the program's.
        ws = std::make_unique<Workstation>(prog.path(), shared.path());
        adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync, hooks);
        ws->sync.SendUnsentChanges();
        ws->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
        ws->sync.RemoveObsoleteTasks();
        for (std::int32_t k : keys) {
            SCOPED_TRACE("task " + std::to_string(k));
            EXPECT_EQ(DescOf(ws->ChartsTable5, k), "Tiling");
            EXPECT_EQ(DescOf(ws->TasksTable3, k), "Tiling");
            EXPECT_EQ(DescOf(ws->IChartsTable, k), "Tiling");
            EXPECT_EQ(DescOf(ws->ITasksTable2, k), "Tiling");
            ws->ICrewsTable.refresh();
            EXPECT_TRUE(ws->ICrewsTable.locate("CHARTSID;CREWID", {db::Value(double(k)), db::Value(77.0)}));
        }
        key += 10;
    }
}

// So with an edit saved over the shared table (SaveItemEdit): its write of
// the working record and its twin fails and cannot be undone, and the start
// sends the edit rather than pulling the shared record back over it.
TEST_F(AddTask, AnEditWhoseWorkingWriteCannotBeUndoneIsSentByTheNextStart)
{
    NewScheduleItem first = Task(600);
    first.SingleAdd = true;
    ASSERT_TRUE(adder->AddTaskToSchedule(first));
    adder.reset();
    ws.reset();
    {
        db::test::FailingFs fs;
        db::SetFileSystem(&fs);
        ws = std::make_unique<Workstation>(prog.path(), shared.path());
        ws->sync.PullChartUpdates(true);  // in step with the shared tables, as after a start
        bool failed = false;
        int writes = 0;
        fs.failOp = [&](db::test::FailingFs::Op op, const std::string& path) {
            const std::string name = db::test::FailingFs::LowerName(path);
            if (failed)
                return op == db::test::FailingFs::Op::Read && (name == "charts.twr" || name == "tasks.twr");
            failed = op == db::test::FailingFs::Op::Write && name == "charts.dbf" && ++writes == 2;
            return failed;
        };
        std::string told;
        try {
            ws->sync.SaveItemEdit(600, [](db::Table*) { return true; }, [&] {
                db::WriteBatch batch;
                for (db::Table* t : {&ws->ChartsTable5, &ws->TasksTable3}) {
                    ASSERT_TRUE(t->locate("CHARTSID", db::Value(600.0)));
                    t->edit();
                    t->fieldByName("DESC").setAsString("Grouting");
                    t->fieldByName("UPDATE").setAsFloat(t->fieldByName("UPDATE").asFloat() + 1);
                    t->post();
                }
                batch.commit();
            });
        } catch (const db::DbError& e) {
            told = e.what();
        }
        fs.failOp = nullptr;
        ASSERT_TRUE(failed);
        ASSERT_NE(told.find("it will be completed when the table is next opened"), std::string::npos)
            << told << ws->ui.MessagesText();
        ws.reset();
        db::SetFileSystem(nullptr);
    }
    ws = std::make_unique<Workstation>(prog.path(), shared.path());
    ws->sync.SendUnsentChanges();
    ws->sync.PullChartUpdates(true, ScheduleSync::RowNumbers::Kept);
    ws->sync.RemoveObsoleteTasks();
    EXPECT_EQ(DescOf(ws->ChartsTable5, 600), "Grouting");
    EXPECT_EQ(DescOf(ws->TasksTable3, 600), "Grouting");
    EXPECT_EQ(DescOf(ws->IChartsTable, 600), "Grouting");
    EXPECT_EQ(DescOf(ws->ITasksTable2, 600), "Grouting");
}

TEST_F(AddTask, ASingleAddFlushesEachTableAndJournalOnce)
{
    // The first makes the customer, the job and the lock's record.
    NewScheduleItem first = Task(600);
    first.SingleAdd = true;
    ASSERT_TRUE(adder->AddTaskToSchedule(first));
    // Opened again under the counting: a file keeps the file system it was
    // opened through.
    adder.reset();
    ws.reset();
    tw::testing::CountSyncs counting;
    ws = std::make_unique<Workstation>(prog.path(), shared.path());
    adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync, hooks);
    NewScheduleItem item = Task(601);
    item.SingleAdd = true;
    ASSERT_TRUE(adder->AddTaskToSchedule(item));
    ws->ICrewsTable.refresh();
    EXPECT_TRUE(ws->ICrewsTable.locate("CHARTSID;CREWID", {db::Value(601.0), db::Value(77.0)}));
    EXPECT_EQ(DescOf(ws->IChartsTable, 601), "Tiling");
    EXPECT_EQ(DescOf(ws->ITasksTable2, 601), "Tiling");

    const std::string listing = counting.Counted().Listing();
    int journals = 0;
    for (const auto& [path, count] : counting.Counted().Syncs) {
        // The lock is taken and let go: two.
        EXPECT_EQ(count, path.ends_with("Access.dbf") ? 2 : 1) << listing;
        journals += path.ends_with(".twr");
    }
    // Charts, Tasks and ICrews in the add; ICharts and ITasks in the push.
    EXPECT_EQ(journals, 5) << listing;
    EXPECT_LE(counting.Counted().Total(), 16) << listing;
    adder.reset();
    ws.reset();
}

}  // namespace
