// The resources of a task: adding one (primary when the task has none),
// removing down to the last, the primary passing to the next, and the double
// click that makes a resource primary.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "schedule/sync/calendarrecordio.h"
#include "schedule/taskresources/taskresources.h"
#include "support/childprocess.h"
#include "workstation.h"
#include "../../platform/db/failing_fs.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;

namespace {

TDateTime At(int day, int h)
{
    return EncodeDate(2026, 12, day) + EncodeTime(h, 0, 0, 0);
}

class Resources : public ::testing::Test, protected OneWorkstation {
protected:
    Resources()
    {
        Workstation::Open(crews, shared.path(), "crews.dbf");
        for (auto [id, name] : {std::pair{1, "Ann"}, {2, "Bob"}, {3, "Cy"}}) {
            crews.append();
            crews.fieldByName("CREWID").setAsInteger(id);
            crews.fieldByName("DESC").setAsString(name);
            crews.post();
        }
        adder = std::make_unique<ScheduleAdder>(ws->tables, ws->state, ws->ui, ws->sync);
        calendars = std::make_unique<CalendarTables>(ws->CalendarTable, holidays, ws->state);
        resources = std::make_unique<TaskResources>(TaskResourceContext{
            .Charts = ws->ChartsTable,
            .Crews = crews,
            .Assignments = ws->ICrewsTable3,
            .Tables = ws->tables,
            .State = ws->state,
            .UI = ws->ui,
            .Adder = *adder,
            .Sync = ws->sync,
            .Calendars = *calendars,
            .ShowResourcesOfTask = [this](std::int32_t key) { ShowByTask(key); },
        });
    }

    // The resources grid "By task": crews filtered to the task's rows.
    void ShowByTask(std::int32_t key)
    {
        std::set<std::int32_t> ids;
        ws->ICrewsTable2.refresh();
        for (ws->ICrewsTable2.first(); !ws->ICrewsTable2.eof(); ws->ICrewsTable2.next())
            if (ws->ICrewsTable2.fieldByName("CHARTSID").asInteger() == key)
                ids.insert(ws->ICrewsTable2.fieldByName("CREWID").asInteger());
        crews.setOnFilterRecord([ids](const db::Table& t) {
            return ids.count(const_cast<db::Table&>(t).fieldByName("CREWID").asInteger()) > 0;
        });
        crews.setFiltered(!ids.empty());
        crews.first();
    }

    void Task(std::int32_t key, std::int32_t primary, std::initializer_list<std::int32_t> assigned, int day = 8)
    {
        db::Table& c = ws->ChartsTable;
        c.append();
        c.fieldByName("CHARTSID").setAsInteger(key);
        c.fieldByName("CREWID").setAsInteger(primary);
        c.fieldByName("JID").setAsInteger(70);
        c.fieldByName("DESC").setAsString("Paint");
        c.fieldByName("SD").setAsFloat(At(day, 9));
        c.fieldByName("ED").setAsFloat(At(day, 11));
        c.fieldByName("HOURS").setAsFloat(2);
        c.fieldByName("UPDATE").setAsFloat(1.1);
        c.post();
        for (std::int32_t crew : assigned)
            adder->AddCrewIndexRow(key, crew, 70);
        ws->ChartsTable.locate("CHARTSID", db::Value(static_cast<double>(key)));
    }
    void Calendar(std::int32_t crew, int fromH, int fromM, int toH, int toM)
    {
        CalendarRecord r;
        r.WORKID = crew;
        r.CREWID = crew;
        r.START1 = EncodeTime(fromH, fromM, 0, 0);
        r.END1 = EncodeTime(toH, toM, 0, 0);
        ws->CalendarTable.append();
        SaveWorkCalendar(ws->CalendarTable, r);
        ws->CalendarTable.post();
    }
    void Choose(std::int32_t crew)
    {
        crews.setFiltered(false);
        ASSERT_TRUE(crews.locate("CREWID", db::Value(static_cast<double>(crew))));
    }
    std::set<std::int32_t> Assigned(std::int32_t key)
    {
        std::set<std::int32_t> ids;
        db::Table& rows = ws->ICrewsTable3;
        rows.refresh();
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName("CHARTSID").asInteger() == key)
                ids.insert(rows.fieldByName("CREWID").asInteger());
        return ids;
    }
    std::int32_t Primary()
    {
        ws->ChartsTable.refresh();
        return ws->ChartsTable.fieldByName("CREWID").asInteger();
    }
    float Update()
    {
        ws->ChartsTable.refresh();
        return static_cast<float>(ws->ChartsTable.fieldByName("UPDATE").asFloat());
    }

    db::Table crews;
    HolidayList holidays;
    std::unique_ptr<ScheduleAdder> adder;
    std::unique_ptr<CalendarTables> calendars;
    std::unique_ptr<TaskResources> resources;
};

TEST_F(Resources, RemovingThePrimaryPassesItOnAndTheLastOneStays)
{
    Task(5, 1, {1, 2});
    Choose(1);
    resources->RemoveResourceFromTask();
    EXPECT_EQ(Assigned(5), std::set<std::int32_t>{2});
    EXPECT_EQ(Primary(), 2);
    EXPECT_FLOAT_EQ(Update(), 2.1f);

    Choose(2);
    resources->RemoveResourceFromTask();
    EXPECT_EQ(Assigned(5), std::set<std::int32_t>{2});
    EXPECT_EQ(ws->ui.StatusText(1), "At least one resource must be assigned to a task");
}

TEST_F(Resources, RemovingAFurtherResourceLeavesTheTaskAlone)
{
    Task(5, 1, {1, 2, 3});
    Choose(3);
    resources->RemoveResourceFromTask();
    EXPECT_EQ(Assigned(5), (std::set<std::int32_t>{1, 2}));
    EXPECT_EQ(Primary(), 1);
    EXPECT_FLOAT_EQ(Update(), 1.1f);
}

TEST_F(Resources, AddingMakesTheFirstPrimaryAndKeepsTheDatesOfAFurtherOne)
{
    Task(5, 0, {});
    Choose(2);
    resources->AddResourceToTask();
    EXPECT_EQ(Primary(), 2);
    EXPECT_EQ(ws->ui.StatusText(1), "Bob assigned to Paint");
    resources->AddResourceToTask();
    EXPECT_EQ(ws->ui.StatusText(1), "Bob already assigned to Paint");

    const TDateTime start = ws->ChartsTable.fieldByName("SD").asFloat();
    const TDateTime end = ws->ChartsTable.fieldByName("ED").asFloat();
    Choose(3);
    resources->AddResourceToTask();
    EXPECT_EQ(Assigned(5), (std::set<std::int32_t>{2, 3}));
    EXPECT_EQ(Primary(), 2);
    EXPECT_EQ(ws->ChartsTable.fieldByName("SD").asFloat(), start);
    EXPECT_EQ(ws->ChartsTable.fieldByName("ED").asFloat(), end);
    // The row carries the task's own job.
    ASSERT_TRUE(ws->ICrewsTable3.locate("CHARTSID;CREWID", {db::Value(5.0), db::Value(3.0)}));
    EXPECT_EQ(ws->ICrewsTable3.fieldByName("JID").asInteger(), 70);
    // Every change reached the shared schedule.
    ws->IChartsTable.refresh();
    ASSERT_TRUE(ws->IChartsTable.locate("CHARTSID", db::Value(5.0)));
    EXPECT_EQ(ws->IChartsTable.fieldByName("CREWID").asInteger(), 2);
}

// A further resource keeps the task's times, which its primary resource's
// calendar gave: a crew whose day ends at 16:00 was booked to 16:30 with no
// word. Adding it says how much of the task falls in its working hours.
TEST_F(Resources, AFurtherResourceWhoseDayIsShorterIsSaidToWorkPartOfTheTask)
{
    locale::PinLocale("en_US");
    ws->state.WorkCalendarMode = 1;  // a calendar for each resource
    Calendar(1, 8, 0, 17, 0);        // Ann, the primary
    Calendar(2, 8, 0, 16, 0);        // Bob
    Calendar(3, 7, 0, 17, 0);        // Cy
    Task(5, 1, {1});
    db::Table& c = ws->ChartsTable;
    c.edit();
    c.fieldByName("SD").setAsFloat(At(8, 15));
    c.fieldByName("ED").setAsFloat(At(8, 16) + EncodeTime(0, 30, 0, 0));
    c.fieldByName("HOURS").setAsFloat(1.5);
    c.post();
    const struct {
        std::int32_t crew;
        const char* said;
    } cases[] = {
        {2, "Bob assigned to Paint; Bob works 1 of its 1.5 hours"},
        {3, "Cy assigned to Paint"},
    };
    for (const auto& a : cases) {
        SCOPED_TRACE(a.said);
        ws->ChartsTable.locate("CHARTSID", db::Value(5.0));
        Choose(a.crew);
        resources->AddResourceToTask();
        EXPECT_EQ(ws->ui.StatusText(1), a.said);
        EXPECT_EQ(Primary(), 1);
        EXPECT_EQ(ws->ChartsTable.fieldByName("ED").asFloat(), At(8, 16) + EncodeTime(0, 30, 0, 0));
    }
    EXPECT_EQ(Assigned(5), (std::set<std::int32_t>{1, 2, 3}));
}

// A change of a task's resources whose write fails (a full disk under the
// files whose path has `part`: a table's journal, or a write batch's) is
// refused whole, the failure on its way to the user's box: the task and its
// assignment rows stay as they were, naming the same resources. A task naming
// a primary resource without its row is one no overlap check of it sees.
struct FailedChange {
    const char* name;
    std::int32_t primary;
    std::vector<std::int32_t> assigned;
    std::int32_t chosen;
    const char* part;
    void (TaskResources::*change)();
};

class ResourcesOnAFullDisk : public Resources, public ::testing::WithParamInterface<FailedChange> {};

TEST_P(ResourcesOnAFullDisk, AChangeWhoseWriteFailsChangesNothing)
{
    const FailedChange& c = GetParam();
    Task(5, c.primary, {});
    for (std::int32_t crew : c.assigned)
        adder->AddCrewIndexRow(5, crew, 70);
    Choose(c.chosen);
    db::test::FailingFs fullDisk;
    fullDisk.diskFullFor = [&c](const std::string& path) { return path.find(c.part) != std::string::npos; };
    db::SetFileSystem(&fullDisk);
    EXPECT_THROW(((*resources).*c.change)(), db::DbError);
    db::SetFileSystem(nullptr);
    EXPECT_EQ(Assigned(5), std::set<std::int32_t>(c.assigned.begin(), c.assigned.end()));
    EXPECT_EQ(Primary(), c.primary);
    EXPECT_FLOAT_EQ(Update(), 1.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ResourcesOnAFullDisk,
    ::testing::Values(
        FailedChange{"AddingTheFirst", 0, {}, 2, "/ICrews.", &TaskResources::AddResourceToTask},
        FailedChange{"RemovingThePrimary", 1, {1, 2}, 1, ".twb", &TaskResources::RemoveResourceFromTask},
        FailedChange{"DoubleClickingAnother", 1, {1}, 2, "/ICrews.", &TaskResources::CrewsGridDblClick}),
    [](const ::testing::TestParamInfo<FailedChange>& info) { return std::string(info.param.name); });

TEST_F(Resources, DoubleClickMakesAResourceOfTheGroupPrimary)
{
    Task(5, 1, {1, 2});
    Choose(3);
    resources->CrewsGridDblClick();
    EXPECT_EQ(ws->ui.StatusText(1), "Selected resource must be part of resource group for this task");
    EXPECT_EQ(Primary(), 1);

    Choose(2);
    resources->CrewsGridDblClick();
    EXPECT_EQ(Primary(), 2);
    EXPECT_EQ(ws->ui.StatusText(1), "Bob is primary resource for Paint");
    EXPECT_EQ(Assigned(5), (std::set<std::int32_t>{1, 2}));

    // A task with one row takes any free resource, and its row follows.
    Task(6, 1, {1});
    Choose(3);
    resources->CrewsGridDblClick();
    EXPECT_EQ(Primary(), 3);
    EXPECT_EQ(Assigned(6), std::set<std::int32_t>{3});
    EXPECT_EQ(ws->ui.StatusText(1), "Cy assigned to Paint");
}

// A task that goes to another resource is laid on that resource's calendar
// (Cy works afternoons): its twin in the task list, from which "Reuse a
// task" starts, takes the same times in Tasks.DBF and, pushed with it, in
// ITasks.dbf. Each way a task changes its primary resource.
TEST_F(Resources, TheTaskListTwinFollowsATaskOntoItsNewResourcesCalendar)
{
    ws->state.WorkCalendarMode = 1;
    Calendar(3, 13, 0, 17, 0);
    struct Case {
        const char* name;
        std::int32_t key, primary;
        std::initializer_list<std::int32_t> assigned;
        std::int32_t chosen;
        void (TaskResources::*action)();
    };
    const Case cases[] = {
        {"double click on the task's one resource", 11, 1, {1}, 3, &TaskResources::CrewsGridDblClick},
        {"the primary removed", 12, 1, {1, 3}, 1, &TaskResources::RemoveResourceFromTask},
        {"the first resource added", 13, 0, {}, 3, &TaskResources::AddResourceToTask},
    };
    int day = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++day;
        Task(c.key, c.primary, c.assigned, day);
        db::Table& twin = ws->TasksTable3;
        twin.append();
        for (const char* field : {"CHARTSID", "CREWID", "JID", "DESC", "SD", "ED", "HOURS", "UPDATE"})
            twin.fieldByName(field).setValue(ws->ChartsTable.fieldByName(field).value());
        twin.post();
        ASSERT_TRUE(ws->sync.PushChartUpdates());
        ws->ChartsTable.locate("CHARTSID", db::Value(double(c.key)));

        Choose(c.chosen);
        (resources.get()->*c.action)();
        EXPECT_EQ(Primary(), 3);
        ws->ChartsTable.refresh();
        ASSERT_TRUE(ws->ChartsTable.locate("CHARTSID", db::Value(double(c.key))));
        EXPECT_NEAR(ws->ChartsTable.fieldByName("SD").asFloat(), At(day, 13), 1e-6);
        for (db::Table* list : {&ws->TasksTable3, &ws->ITasksTable2}) {
            list->refresh();
            ASSERT_TRUE(list->locate("CHARTSID", db::Value(double(c.key))));
            EXPECT_EQ(list->fieldByName("CREWID").asInteger(), 3);
            EXPECT_NEAR(list->fieldByName("SD").asFloat(), At(day, 13), 1e-6) << list->tableName();
            EXPECT_EQ(list->fieldByName("ED").asFloat(), ws->ChartsTable.fieldByName("ED").asFloat())
                << list->tableName();
        }
    }
}

// Another workstation holds the network lock and books the resource while
// this one waits for the lock to give the resource to a task at the same
// hours: the check is made once the lock is taken, so the booking is seen
// and refused, and the shared rows give the resource one task. Each
// change that gives a task a resource: a further one added, the one made
// primary by a double click, the one left primary when the primary is
// removed.
TEST_F(Resources, AResourceBookedElsewhereWhileThisOneWaitsForTheLockIsNotBookedTwice)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> assigned;  // Ann primary
        std::int32_t chosen;
        void (TaskResources::*change)();
    };
    const Case cases[] = {
        {"a further resource added", {1}, 2, &TaskResources::AddResourceToTask},
        {"a resource of the group made primary", {1, 2}, 2, &TaskResources::CrewsGridDblClick},
        {"the primary removed", {1, 2}, 1, &TaskResources::RemoveResourceFromTask},
    };
    ws->state.WorkCalendarMode = 1;
    Calendar(2, 8, 0, 16, 30);
    std::int32_t key = 10;
    int day = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++key;
        ++day;
        Task(key, 1, std::initializer_list<std::int32_t>{}, day);
        for (std::int32_t crew : c.assigned)
            adder->AddCrewIndexRow(key, crew, 70);
        ASSERT_TRUE(ws->sync.PushChartUpdates());
        Choose(c.chosen);

        TempFolder other;
        CreateProgramFolder(other.path());
        const std::string ready = other.path() + "/ready", go = other.path() + "/go";
        const std::int32_t elsewhere = 900 + key;
        const pid_t holder = tw::testing::SpawnTool(
            TW_SYNC_TOOL, {"lockbook", other.path(), shared.path(), ready, go, std::to_string(elsewhere), "2",
                           std::to_string(At(day, 10)), std::to_string(At(day, 12))});
        for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists(ready)) << "the other workstation never took the lock";
        int exitCode = -1;
        ws->ui.OnSleep = [&] {
            if (exitCode != -1)
                return;
            std::fclose(std::fopen(go.c_str(), "w"));
            exitCode = tw::testing::WaitExitCode(holder);
        };
        ws->ui.Messages.clear();
        (resources.get()->*c.change)();
        ws->ui.OnSleep = nullptr;
        EXPECT_EQ(exitCode, 0) << "this workstation never waited for the lock";

        // A double click's refusal is said on the status bar (see
        // HandedToAnotherCalendar.IsRefusedWhereTheNewCrewIsBusy).
        const bool byDoubleClick = c.change == &TaskResources::CrewsGridDblClick;
        const std::string refusal = byDoubleClick
            ? "Task dates overlap customer Ames; Task: Booked elsewhere; Resource: Bob"
            : "Task dates overlap customer Ames\nTask:  Booked elsewhere\nResource:  Bob";
        EXPECT_EQ(ws->ui.Messages.size(), byDoubleClick ? 0u : 1u) << ws->ui.StatusText(0);
        EXPECT_EQ(ws->ui.Messages.empty() ? ws->ui.StatusText(0) : ws->ui.Messages[0].text, refusal);
        EXPECT_EQ(Assigned(key), std::set<std::int32_t>(c.assigned.begin(), c.assigned.end()));
        EXPECT_EQ(Assigned(elsewhere), std::set<std::int32_t>{2});
        ws->IChartsTable.refresh();
        ASSERT_TRUE(ws->IChartsTable.locate("CHARTSID", db::Value(static_cast<double>(key))));
        EXPECT_EQ(ws->IChartsTable.fieldByName("CREWID").asInteger(), 1);
    }
}

TEST_F(Resources, ReadOnlyCopyChangesNothing)
{
    Task(5, 1, {1, 2});
    ws->state.ReadOnlyCopy = true;
    Choose(2);
    resources->RemoveResourceFromTask();
    resources->AddResourceToTask();
    resources->CrewsGridDblClick();
    EXPECT_EQ(Assigned(5), (std::set<std::int32_t>{1, 2}));
    EXPECT_EQ(Primary(), 1);
}

// Bob works 8:00 to 4:30 and Cy 6:30 to 3:00, each by a calendar of his own.
// Bob's 3:30 PM task on Thursday goes to Cy in each of the three ways a task
// changes its primary resource; Cy's day is over by then, so the task goes to
// Friday 6:30, where Cy flushes a system from 6:30 (refused with the overlap
// message, nothing changes) or from 7:30 (the task moves, named for Cy).
struct Handover {
    const char* name;
    std::int32_t primaryBefore;
    std::vector<std::int32_t> assigned;
    std::int32_t chosen;
    void (TaskResources::*action)();
};
void PrintTo(const Handover& handover, std::ostream* os)
{
    *os << handover.name;
}

class HandedToAnotherCalendar : public Resources, public ::testing::WithParamInterface<Handover> {
protected:
    HandedToAnotherCalendar()
    {
        ws->state.WorkCalendarMode = 1;
        Calendar(2, 8, 0, 16, 30);
        Calendar(3, 6, 30, 15, 0);
    }
    void Flush(int hour, int minute)
    {
        db::Table& c = ws->ChartsTable;
        c.append();
        c.fieldByName("CHARTSID").setAsInteger(9);
        c.fieldByName("CREWID").setAsInteger(3);
        c.fieldByName("DESC").setAsString("Power flush");
        c.fieldByName("CUSTNAME").setAsString("Okafor");
        c.fieldByName("SD").setAsFloat(EncodeDate(2026, 12, 11) + EncodeTime(hour, minute, 0, 0));
        c.fieldByName("ED").setAsFloat(EncodeDate(2026, 12, 11) + EncodeTime(hour + 4, minute, 0, 0));
        c.fieldByName("HOURS").setAsFloat(4);
        c.post();
        adder->AddCrewIndexRow(9, 3, 70);
    }
    // The handed task: Thursday 10 December, 3:30 PM, one hour.
    void Bleed()
    {
        const Handover& h = GetParam();
        Task(5, h.primaryBefore, {});
        for (std::int32_t crew : h.assigned)
            adder->AddCrewIndexRow(5, crew, 70);
        ASSERT_TRUE(ws->ChartsTable.locate("CHARTSID", db::Value(5.0)));
        db::Table& c = ws->ChartsTable;
        c.edit();
        c.fieldByName("DESC").setAsString("Radiator bleed");
        c.fieldByName("TDESC").setAsString(h.primaryBefore == 2 ? "Bob" : "");
        c.fieldByName("SD").setAsFloat(EncodeDate(2026, 12, 10) + EncodeTime(15, 30, 0, 0));
        c.fieldByName("ED").setAsFloat(EncodeDate(2026, 12, 10) + EncodeTime(16, 30, 0, 0));
        c.fieldByName("HOURS").setAsFloat(1);
        c.post();
        Choose(h.chosen);
        if (h.action == &TaskResources::RemoveResourceFromTask)
            ShowByTask(5);
        ASSERT_EQ(crews.fieldByName("CREWID").asInteger(), h.chosen);
        ASSERT_TRUE(ws->ChartsTable.locate("CHARTSID", db::Value(5.0)));
    }
    std::string Start()
    {
        ws->ChartsTable.refresh();
        EXPECT_TRUE(ws->ChartsTable.locate("CHARTSID", db::Value(5.0)));
        return data::DateTimeText(data::RoundUpToQuarterHour(ws->ChartsTable.fieldByName("SD").asFloat()));
    }
};

TEST_P(HandedToAnotherCalendar, IsRefusedWhereTheNewCrewIsBusy)
{
    locale::PinLocale("en_US");
    Flush(6, 30);
    ASSERT_NO_FATAL_FAILURE(Bleed());
    const std::set<std::int32_t> before = Assigned(5);
    (resources.get()->*GetParam().action)();

    if (GetParam().action == &TaskResources::CrewsGridDblClick) {
        // A double click on a resource is also where its new name is typed:
        // a box would take those keys, and its button the first blank typed,
        // leaving the resource named by the name's last words. It is said on
        // the status bar instead.
        EXPECT_TRUE(ws->ui.Messages.empty());
        EXPECT_EQ(ws->ui.StatusText(0), "Task dates overlap customer Okafor; Task: Power flush; Resource: Cy");
    } else {
        ASSERT_EQ(ws->ui.Messages.size(), 1u);
        EXPECT_EQ(ws->ui.Messages[0].text,
                  "Task dates overlap customer Okafor\nTask:  Power flush\nResource:  Cy");
        EXPECT_EQ(ws->ui.Messages[0].caption, "Choose a different resource or time");
    }
    EXPECT_EQ(Assigned(5), before);
    EXPECT_EQ(Primary(), GetParam().primaryBefore);
    EXPECT_EQ(Start(), "12/10/2026 3:30 PM");
    EXPECT_FLOAT_EQ(Update(), 1.1f);
}

TEST_P(HandedToAnotherCalendar, MovesTheTaskWhereTheNewCrewIsFreeAndNamesIt)
{
    locale::PinLocale("en_US");
    Flush(7, 30);
    ASSERT_NO_FATAL_FAILURE(Bleed());
    (resources.get()->*GetParam().action)();

    EXPECT_TRUE(ws->ui.Messages.empty());
    EXPECT_EQ(Primary(), 3);
    EXPECT_EQ(Start(), "12/11/2026 6:30 AM");
    EXPECT_EQ(data::TrimBlanks(ws->ChartsTable.fieldByName("TDESC").asString()), "Cy");
    EXPECT_EQ(ws->ui.StatusText(2), "Radiator bleed now starts 12/11/2026 6:30 AM");
    ws->IChartsTable.refresh();
    ASSERT_TRUE(ws->IChartsTable.locate("CHARTSID", db::Value(5.0)));
    EXPECT_EQ(ws->IChartsTable.fieldByName("CREWID").asInteger(), 3);
    EXPECT_EQ(data::TrimBlanks(ws->IChartsTable.fieldByName("TDESC").asString()), "Cy");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HandedToAnotherCalendar,
    ::testing::Values(Handover{"AddedToATaskWithoutPrimary", 0, {}, 3, &TaskResources::AddResourceToTask},
                      Handover{"PrimaryRemoved", 2, {2, 3}, 2, &TaskResources::RemoveResourceFromTask},
                      Handover{"MadePrimaryByDoubleClick", 2, {2, 3}, 3, &TaskResources::CrewsGridDblClick},
                      Handover{"SoleResourceReplacedByDoubleClick", 2, {2}, 3,
                               &TaskResources::CrewsGridDblClick}),
    [](const ::testing::TestParamInfo<Handover>& info) { return std::string(info.param.name); });

}  // namespace
