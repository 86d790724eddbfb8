// The working-time engine fed from calendar.DBF and the holiday list, and every
// task of the working copy laid onto its resource's calendar again.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "../calendars.h"
#include "platform/datetime/localetexts.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/calendartables.h"
#include "support/childprocess.h"
#include "support/commandoutput.h"
#include "support/synccountingfs.h"
#include "workstation.h"

using namespace tw;
using namespace tw::schedule;
using namespace tw::schedule::test;
using namespace tw::schedule::testing;

namespace {

void AppendCalendar(db::Table& t, std::int32_t crew, const CalendarRecord& r)
{
    t.append();
    t.fieldByName("WORKID").setAsInteger(crew + 1000);
    t.fieldByName("CREWID").setAsInteger(crew);
    const std::pair<const char*, bool> flags[] = {
        {"SUNDAY", r.SUNDAY},     {"MONDAY", r.MONDAY}, {"TUESDAY", r.TUESDAY},   {"WEDNESDAY", r.WEDNESDAY},
        {"THURSDAY", r.THURSDAY}, {"FRIDAY", r.FRIDAY}, {"SATURDAY", r.SATURDAY}, {"DAY1", r.DAY1},
        {"DAY2", r.DAY2},         {"DAY3", r.DAY3},     {"DAY4", r.DAY4},         {"OVERRIDE", r.OVERRIDE}};
    for (const auto& [name, value] : flags)
        t.fieldByName(name).setAsBoolean(value);
    const std::pair<const char*, double> numbers[] = {
        {"START1", r.START1},     {"END1", r.END1},        {"START2", r.START2}, {"END2", r.END2},
        {"START3", r.START3},     {"END3", r.END3},        {"START4", r.START4}, {"END4", r.END4},
        {"THOURSDY", r.THOURSDY}, {"THOURSFC", r.THOURSFC}};
    for (const auto& [name, value] : numbers)
        t.fieldByName(name).setAsFloat(value);
    t.post();
}

class CalendarFromTables : public ::testing::Test, protected OneWorkstation {
protected:
    CalendarFromTables()
    {
        tw::locale::PinLocale("en_US");
        calendars = std::make_unique<CalendarTables>(ws->CalendarTable, holidays, ws->state);
    }

    void AddTask(std::int32_t key, std::int32_t crew, TDateTime start, float hours, bool job = false)
    {
        db::Table& t = ws->ChartsTable5;
        t.append();
        t.fieldByName("CHARTSID").setAsInteger(key);
        t.fieldByName("CREWID").setAsInteger(crew);
        t.fieldByName("SD").setAsFloat(start);
        t.fieldByName("ED").setAsFloat(start);
        t.fieldByName("HOURS").setAsFloat(hours);
        t.fieldByName("JOB").setAsBoolean(job);
        t.fieldByName("UPDATE").setAsFloat(3.0);
        t.post();
    }

    // Instants as stored: to 8 decimal places of a day.
    static void ExpectInstant(TDateTime actual, TDateTime expected) { EXPECT_NEAR(actual, expected, 1e-6); }

    TDateTime EndOf(std::int32_t key)
    {
        EXPECT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(static_cast<double>(key))));
        return ws->ChartsTable5.fieldByName("ED").asFloat();
    }

    HolidayList holidays;
    std::unique_ptr<CalendarTables> calendars;
};

TEST_F(CalendarFromTables, LoadsTheResourcesRecordOrTheCommonOneOrTheDefaults)
{
    AppendCalendar(ws->CalendarTable, 0, EightToFive());
    AppendCalendar(ws->CalendarTable, 5, WithLunch(EightToFive()));
    struct Case {
        const char* name;
        int mode;
        std::int32_t resource;
        float hoursPerDay;
        float hoursPerMonth;
    };
    const Case cases[] = {
        {"one calendar for all", 0, 5, 9, 195},
        {"the resource's own", 1, 5, 8, 173.5f},
        {"no record: the defaults", 1, 6, 8, 173.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws->state.WorkCalendarMode = c.mode;
        calendars->LoadWorkCalendar(true, c.resource);
        EXPECT_EQ(calendars->Loaded().HoursPerDay(), c.hoursPerDay);
        EXPECT_EQ(calendars->Loaded().HoursPerMonth(), c.hoursPerMonth);
    }
}

TEST_F(CalendarFromTables, RecomputingLaysEveryTaskOntoItsResourcesCalendarAndHolidays)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    AddTask(10, 1, Day(kMonday, 13), 12);
    AddTask(11, 1, Day(kSaturday, 10), 2);
    AddTask(12, 2, Day(kMonday, 13, 5), 12);   // resource 2 has no calendar
    AddTask(13, 1, Day(kMonday, 8), 9, true);  // job rows too
    ws->ChartsTable.refresh();
    ASSERT_TRUE(ws->ChartsTable.locate("CHARTSID", db::Value(11.0)));

    calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
    ExpectInstant(EndOf(10), Day(kTuesday, 16));
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(11.0)));
    ExpectInstant(ws->ChartsTable5.fieldByName("SD").asFloat(), Day(kNextMonday, 10));
    EXPECT_EQ(ws->ChartsTable5.fieldByName("SDD").asDate(), EncodeDate(2026, 12, kNextMonday));
    ExpectInstant(EndOf(11), Day(kNextMonday, 12));
    EXPECT_EQ(ws->ChartsTable5.fieldByName("EDD").asDate(), EncodeDate(2026, 12, kNextMonday));
    ExpectInstant(EndOf(12), Day(kMonday, 13, 5));  // no calendar: the start unchanged
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(12.0)));
    ExpectInstant(ws->ChartsTable5.fieldByName("SD").asFloat(), Day(kMonday, 13, 15));
    ExpectInstant(EndOf(13), Day(kMonday, 17));
    EXPECT_EQ(ws->ChartsTable5.fieldByName("UPDATE").asFloat(), 3.0) << "the counter stays";
    EXPECT_EQ(ws->ChartsTable.fieldByName("CHARTSID").asInteger(), 11) << "the shown item stays shown";

    // A holiday on Tuesday moves the end a day on; without it, back again.
    holidays.Assign({DayNumber(EncodeDate(2026, 12, kTuesday))});
    calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
    ExpectInstant(EndOf(10), Day(kWednesday, 16));
    holidays.Assign({});
    calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
    ExpectInstant(EndOf(10), Day(kTuesday, 16));
}

// Every task's new times reach the working copy in one write: 40 tasks flush
// the files and lock the working copy as often as 4 (each task was written,
// flushed and locked on its own).
TEST_F(CalendarFromTables, RecomputingWritesEveryTaskInOneGo)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    const std::string folder = ws->ChartsTable5.folder();
    db::Table* const cursors[] = {&ws->ChartsTable, &ws->ChartsTable2, &ws->ChartsTable3, &ws->ChartsTable5,
                                  &ws->ChartsTable7};
    std::vector<std::pair<int, int>> flushesAndLocks;
    std::int32_t key = 100;
    for (const int tasks : {4, 40}) {
        SCOPED_TRACE(std::to_string(tasks) + " tasks");
        while (key < 100 + tasks)
            AddTask(key++, 1, Day(kMonday, 13), 12);
        // Opened again under the counting: a file keeps the file system it
        // was opened through.
        for (db::Table* t : cursors)
            t->close();
        {
            tw::testing::CountSyncs counting;
            db::Table working, shown;
            Workstation::Open(working, folder, "Charts.DBF");
            Workstation::Open(shown, folder, "Charts.DBF");
            calendars->RecomputeAllTaskEnds(working, shown);
            flushesAndLocks.emplace_back(counting.Counted().Total(),
                                         counting.Counted().LocksOf(working.folder() + "/Charts.DBF"));
        }
        for (db::Table* t : cursors)
            Workstation::Open(*t, folder, "Charts.DBF");
        for (std::int32_t k = 100; k < key; ++k)
            ExpectInstant(EndOf(k), Day(kTuesday, 16));
    }
    EXPECT_GT(flushesAndLocks[0].second, 0);
    EXPECT_EQ(flushesAndLocks[1], flushesAndLocks[0]);
}

// A calendar changed between two tasks is the one the second is laid onto,
// whether it was saved here or by another workstation: the records read for
// earlier tasks are not taken for it.
TEST_F(CalendarFromTables, ACalendarChangedBetweenTwoTasksIsTheOneTheSecondIsLaidOnto)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    AppendCalendar(ws->CalendarTable, 2, EightToFive());
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "saved by another workstation" : "saved here");
        TDateTime start = 0;
        ExpectInstant(calendars->ComputeTaskEnd(1, start, Day(kMonday, 8), 1), Day(kMonday, 9));
        ExpectInstant(calendars->ComputeTaskEnd(2, start, Day(kMonday, 13), 12), Day(kTuesday, 16));
        {
            // The resource's day ends at noon now.
            db::Table other;
            db::Table& calendar = elsewhere ? other : ws->CalendarTable;
            if (elsewhere) {
                other.setFolder(ws->CalendarTable.folder());
                other.setTableName(ws->CalendarTable.tableName());
                other.open();
            }
            ASSERT_TRUE(calendar.locate("CREWID", db::Value(1.0)));
            calendar.edit();
            calendar.fieldByName("END1").setAsFloat(elsewhere ? EncodeTime(13, 0, 0, 0) : EncodeTime(12, 0, 0, 0));
            calendar.post();
        }
        const int dayEnds = elsewhere ? 13 : 12;
        ExpectInstant(calendars->ComputeTaskEnd(1, start, Day(kMonday, 8), 4 + dayEnds - 8),
                      Day(kTuesday, 12));
        ExpectInstant(calendars->ComputeTaskEnd(2, start, Day(kMonday, 13), 12), Day(kTuesday, 16));
    }
}

// A pass finds each resource's calendar once: asked again, it stands on the
// same record, and a calendar saved here meanwhile is the one the next task
// of that resource is laid onto.
TEST_F(CalendarFromTables, WithinAPassEachTaskIsLaidOntoItsResourcesCalendarAsSavedThen)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    AppendCalendar(ws->CalendarTable, 2, EightToFive());
    db::Table& calendar = ws->CalendarTable;
    WorkingTimePass pass(*calendars);
    TDateTime start = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectInstant(calendars->ComputeTaskEnd(1, start, Day(kMonday, 8), 1), Day(kMonday, 9));
        EXPECT_EQ(calendar.fieldByName("CREWID").asInteger(), 1);
        ExpectInstant(calendars->ComputeTaskEnd(2, start, Day(kMonday, 13), 12), Day(kTuesday, 16));
        EXPECT_EQ(calendar.fieldByName("CREWID").asInteger(), 2);
    }
    // Resource 1's day ends at noon now.
    ASSERT_TRUE(calendar.locate("CREWID", db::Value(1.0)));
    calendar.edit();
    calendar.fieldByName("END1").setAsFloat(EncodeTime(12, 0, 0, 0));
    calendar.post();
    ASSERT_TRUE(calendar.locate("CREWID", db::Value(2.0)));
    ExpectInstant(calendars->ComputeTaskEnd(1, start, Day(kMonday, 8), 8), Day(kTuesday, 12));
    EXPECT_EQ(calendar.fieldByName("CREWID").asInteger(), 1);
    ExpectInstant(calendars->ComputeTaskEnd(2, start, Day(kMonday, 13), 12), Day(kTuesday, 16));
    EXPECT_EQ(calendar.fieldByName("CREWID").asInteger(), 2);
}

TEST_F(CalendarFromTables, APassLooksAtTheCalendarTableOnceAndSeesWhatWasSavedBeforeIt)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    AppendCalendar(ws->CalendarTable, 2, EightToFive());
    const std::string folder = ws->CalendarTable.folder();
    ws->CalendarTable.close();  // the one file this process reads it through is then the counted one
    tw::testing::CountSyncs counting;
    db::Table calendar;
    Workstation::Open(calendar, folder, "calendar.DBF");
    const std::string dbf = calendar.folder() + "/" + calendar.tableName();
    CalendarTables counted(calendar, holidays, ws->state);
    for (const int dayEnds : {17, 13}) {
        SCOPED_TRACE("resource 1's day ends at " + std::to_string(dayEnds));
        const int before = counting.Counted().ReadsOf(dbf);
        {
            WorkingTimePass pass(counted);
            for (int task = 0; task < 200; ++task) {
                TDateTime start = 0;
                ExpectInstant(counted.ComputeTaskEnd(1, start, Day(kMonday, 8), 4 + dayEnds - 8),
                              Day(kTuesday, 12));
                ExpectInstant(counted.ComputeTaskEnd(2, start, Day(kMonday, 13), 12), Day(kTuesday, 16));
            }
        }
        // The header once, and the table again after another workstation's
        // change: a few reads for the pass, not one for each of its 400 tasks.
        EXPECT_LE(counting.Counted().ReadsOf(dbf) - before, 10);
        // Another workstation, a process of its own, ends resource 1's day
        // at 13:00: the next pass lays its tasks onto that.
        ASSERT_EQ(tw::testing::WaitExitCode(tw::testing::SpawnTool(TW_SYNC_TOOL, {"dayend", folder, "1", "13"})), 0);
    }
}

TEST_F(CalendarFromTables, WorkingHoursComeFromTheResourcesCalendar)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    EXPECT_EQ(calendars->WorkingHoursBetween(1, Day(kMonday, 13), Day(kTuesday, 17)), 13.0f);
    EXPECT_EQ(calendars->WorkingHoursBetween(2, Day(kMonday, 13), Day(kTuesday, 17)), 0.0f);
}

// A holiday set on another workstation (a process of its own) after this one
// filled its list: a task laid here went over that day, for every
// workstation to see, until this one's Work calendar tab was shown again.
// The engine takes holidays.dbf in again whenever it changed, for a single
// end as for a pass over every task, and a holiday removed there works here
// again.
TEST_F(CalendarFromTables, AHolidaySetOrRemovedOnAnotherWorkstationIsTheNextEnginesToo)
{
    ws->state.WorkCalendarMode = 1;
    AppendCalendar(ws->CalendarTable, 1, EightToFive());
    db::Table holidaysTable;
    Workstation::Open(holidaysTable, shared.path(), "holidays.dbf");
    calendars->FollowHolidays(holidaysTable);
    AddTask(10, 1, Day(kMonday, 13), 12);
    const auto otherDesk = [&](const char* what) {
        const int tuesday = static_cast<int>(EncodeDate(2026, 12, kTuesday));
        ASSERT_EQ(tw::testing::WaitExitCode(tw::testing::SpawnTool(
                      TW_SYNC_TOOL, {"holiday", shared.path(), what, std::to_string(tuesday)})),
                  0);
    };
    const auto end = [&] {
        TDateTime start = 0;
        return calendars->ComputeTaskEnd(1, start, Day(kMonday, 13), 12);
    };
    ExpectInstant(end(), Day(kTuesday, 16));

    otherDesk("add");
    ExpectInstant(end(), Day(kWednesday, 16));
    calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
    ExpectInstant(EndOf(10), Day(kWednesday, 16));
    EXPECT_EQ(holidays.Days(), std::vector<std::int64_t>{DayNumber(EncodeDate(2026, 12, kTuesday))})
        << "the list the Work calendar tab shows";

    otherDesk("remove");
    calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
    ExpectInstant(EndOf(10), Day(kTuesday, 16));
    ExpectInstant(end(), Day(kTuesday, 16));
}

}  // namespace

namespace {

// What python3-dbfread reads of the shared schedule in `folder`: "task: KEY
// START END DESC" for every task, "twice: ..." for two tasks of one crew over
// each other.
std::string ReadShared(const std::string& folder)
{
    const std::string command = std::string("/usr/bin/python3 ") + TW_DOUBLE_BOOKINGS_SCRIPT + " '" + folder + "' 2>&1";
    return tw::testing::CommandOutput(command);
}

std::string TaskLine(std::int32_t key, TDateTime start, TDateTime end, const std::string& desc)
{
    char line[128];
    std::snprintf(line, sizeof line, "task: %d %.4f %.4f %s\n", key, start, end, desc.c_str());
    return line;
}

// A calendar saved on one of two workstations on one folder: the plan of
// every task laid on it is judged against what the other workstation pushed,
// and the calendar saved, the tasks laid and pushed, in one take of the lock.
// Crew 1 works 8:00 to 5:00 and has "Prime" Tuesday 8-10 and "Paint" 13-15;
// its day is to start at 10:00, which moves "Prime" to 10-12.
class CalendarOnTwoWorkstations : public CalendarFromTables {
protected:
    CalendarOnTwoWorkstations()
    {
        ws->state.WorkCalendarMode = b->state.WorkCalendarMode = 1;
        ws->CrewsTable2.append();
        ws->CrewsTable2.fieldByName("CREWID").setAsInteger(1);
        ws->CrewsTable2.fieldByName("DESC").setAsString("Crew 1");
        ws->CrewsTable2.post();
        AppendCalendar(ws->CalendarTable, 1, EightToFive());
        AddNamed(1, Day(kTuesday, 8), 2, "Prime");
        AddNamed(2, Day(kTuesday, 13), 2, "Paint");
        for (std::int32_t key : {1, 2})
            adder.AddCrewIndexRow(key, 1, 0);
        calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
        EXPECT_TRUE(ws->sync.PushChartUpdates());
    }

    void AddNamed(std::int32_t key, TDateTime start, float hours, const char* desc, std::int32_t crew = 1)
    {
        AddTask(key, crew, start, hours);
        ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(static_cast<double>(key))));
        ws->ChartsTable5.edit();
        ws->ChartsTable5.fieldByName("DESC").setAsString(desc);
        ws->ChartsTable5.post();
    }

    // B books crew 1 and pushes; A has not pulled it.
    void BookOnB(std::int32_t key, TDateTime start, TDateTime end, const std::string& desc)
    {
        BookOn(*b, bAdder, key, start, end, desc);
    }

    // The workstation books crew 1 and pushes.
    void BookOn(Workstation& w, ScheduleAdder& rows, std::int32_t key, TDateTime start, TDateTime end,
                const std::string& desc)
    {
        db::Table& c = w.ChartsTable;
        c.append();
        c.fieldByName("CHARTSID").setAsInteger(key);
        c.fieldByName("CREWID").setAsInteger(1);
        c.fieldByName("SD").setAsFloat(start);
        c.fieldByName("ED").setAsFloat(end);
        c.fieldByName("HOURS").setAsFloat(static_cast<float>((end - start) * 24));
        c.fieldByName("DESC").setAsString(desc);
        c.fieldByName("UPDATE").setAsFloat(1.1);
        c.post();
        rows.AddCrewIndexRow(key, 1, 0);
        ASSERT_TRUE(w.sync.PushChartUpdates());
    }

    // Crew 1's day made to start at 10:00 on A, as the Work calendar page saves it.
    std::optional<std::string> StartAtTenOnA()
    {
        CalendarRecord tenToFive = EightToFive();
        tenToFive.START1 = Time(10, 0);
        CalendarTables::PlannedCalendars planned;
        planned.Record.emplace(1, tenToFive);
        return calendars->SaveAndRelay(ws->sync, planned, [&] {
            db::Table& calendar = ws->CalendarTable;
            EXPECT_TRUE(calendar.locate("CREWID", db::Value(1.0)));
            calendar.edit();
            calendar.fieldByName("START1").setAsFloat(tenToFive.START1);
            calendar.post();
            return true;
        });
    }

    TDateTime StoredStart()
    {
        ws->CalendarTable.refresh();
        EXPECT_TRUE(ws->CalendarTable.locate("CREWID", db::Value(1.0)));
        return ws->CalendarTable.fieldByName("START1").asFloat();
    }

    std::string DoubleBookings()
    {
        std::istringstream lines(ReadShared(shared.path()));
        std::string twice;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("task: ", 0) != 0)
                twice += line + "\n";
        return twice;
    }

    TempFolder progB;
    std::unique_ptr<Workstation> b = std::make_unique<Workstation>(
        (CreateProgramFolder(progB.path()), progB.path()), shared.path());
    ScheduleAdder adder{ws->tables, ws->state, ws->ui, ws->sync};
    ScheduleAdder bAdder{b->tables, b->state, b->ui, b->sync};
};

// B books crew 1 at 10-12 and pushes; A, not pulled, saves the calendar that
// would lay "Prime" over it: refused with the crew and both tasks named, and
// neither the calendar nor a task is written anywhere.
TEST_F(CalendarOnTwoWorkstations, ABookingPushedElsewhereRefusesTheCalendarThatWouldMeetIt)
{
    BookOnB(60, Day(kTuesday, 10), Day(kTuesday, 12), "Fence");
    EXPECT_EQ(StartAtTenOnA(), std::optional<std::string>("Crew 1 would have Prime and Fence at the same time"));
    ExpectInstant(StoredStart(), Time(8, 0));
    ExpectInstant(EndOf(1), Day(kTuesday, 10));
    EXPECT_EQ(DoubleBookings(), "");
    EXPECT_TRUE(ws->ui.Messages.empty());
}

// A saves the calendar: "Prime" moves to 10-12 in the shared schedule at
// once, so that B's own check refuses crew 1 there and B's next poll shows it.
TEST_F(CalendarOnTwoWorkstations, TheTasksLaidOnASavedCalendarReachTheOtherWorkstationAtOnce)
{
    EXPECT_EQ(StartAtTenOnA(), std::nullopt);
    ExpectInstant(StoredStart(), Time(10, 0));
    ExpectInstant(EndOf(1), Day(kTuesday, 12));
    const std::string read = ReadShared(shared.path());
    EXPECT_NE(read.find(TaskLine(1, Day(kTuesday, 10), Day(kTuesday, 12), "Prime")), std::string::npos) << read;
    EXPECT_TRUE(schedule::ResourceClash(b->tables, 1, Day(kTuesday, 10, 30), Day(kTuesday, 11, 30), 0));
    b->sync.RemoveObsoleteTasks();
    b->sync.PullChartUpdates(false);
    ASSERT_TRUE(b->ChartsTable3.locate("CHARTSID", db::Value(1.0)));
    ExpectInstant(b->ChartsTable3.fieldByName("SD").asFloat(), Day(kTuesday, 10));
    EXPECT_EQ(DoubleBookings(), "");
}

// Every task laid again on B (the dependency editor's close, a resource
// change), whose holiday list has Tuesday off while the tasks still lie on
// it (a holiday set moves no task). A booked "Fence" for crew 1 on Wednesday
// 8-10 and pushed it; B has not pulled. "Prime" would go to Wednesday 8-10,
// over "Fence": it stays where it is, and the refusal names both; "Paint"
// (to Wednesday 13-15) and "Sand" of crew 2 (to Wednesday 8-10), free there,
// move and reach the shared schedule.
TEST_F(CalendarOnTwoWorkstations, ARelayLeavesEachTaskThatWouldMeetAnotherWhereItIs)
{
    ws->CrewsTable2.append();
    ws->CrewsTable2.fieldByName("CREWID").setAsInteger(2);
    ws->CrewsTable2.fieldByName("DESC").setAsString("Crew 2");
    ws->CrewsTable2.post();
    AppendCalendar(ws->CalendarTable, 2, EightToFive());
    AddNamed(3, Day(kTuesday, 8), 2, "Sand", 2);
    adder.AddCrewIndexRow(3, 2, 0);
    calendars->RecomputeAllTaskEnds(ws->ChartsTable5, ws->ChartsTable);
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    b->sync.PullChartUpdates(true);

    HolidayList bHolidays;
    bHolidays.Add(DayNumber(Day(kTuesday, 0)));
    CalendarTables bCalendars(b->CalendarTable, bHolidays, b->state);
    BookOn(*ws, adder, 60, Day(kWednesday, 8), Day(kWednesday, 10), "Fence");

    const std::vector<std::string> refused = bCalendars.Relay(b->sync, b->ChartsTable);
    EXPECT_EQ(refused, std::vector<std::string>{"Crew 1 would have Prime and Fence at the same time"});
    EXPECT_TRUE(b->ui.Messages.empty()) << "nothing is said under the lock";
    CalendarTables::TellRelayRefusals(b->ui, refused);
    ASSERT_EQ(b->ui.Messages.size(), 1u);
    EXPECT_EQ(b->ui.Messages[0].text, "A task could not be laid on its work calendar:\n"
                                      "Crew 1 would have Prime and Fence at the same time\nIt stays where it is.");
    EXPECT_EQ(b->ui.Messages[0].caption, "Resource conflict");
    EXPECT_EQ(DoubleBookings(), "");
    const std::string read = ReadShared(shared.path());
    for (const std::string& line : {TaskLine(1, Day(kTuesday, 8), Day(kTuesday, 10), "Prime"),
                                    TaskLine(2, Day(kWednesday, 13), Day(kWednesday, 15), "Paint"),
                                    TaskLine(3, Day(kWednesday, 8), Day(kWednesday, 10), "Sand")})
        EXPECT_NE(read.find(line), std::string::npos) << line << " in\n" << read;
    ASSERT_TRUE(b->ChartsTable5.locate("CHARTSID", db::Value(1.0)));
    ExpectInstant(b->ChartsTable5.fieldByName("SD").asFloat(), Day(kTuesday, 8));
}

// A relay whose moves meet each other and tasks that stay, all in B's
// working copy: B's Tuesday is a holiday, so the Tuesday tasks and "Lay"
// (booked after Monday's end) go to Wednesday, judged one after another by
// their new starts. "Prime" goes first; "Lay" would meet it there and stays;
// "Sand" of crew 2, helped by crew 1, met "Prime" before already and goes
// with it; "Paint" would meet "Wire", which stays on its Wednesday, and stays.
TEST_F(CalendarOnTwoWorkstations, ARelayJudgesEachMoveWithTheMovesLaidBeforeIt)
{
    ws->CrewsTable2.append();
    ws->CrewsTable2.fieldByName("CREWID").setAsInteger(2);
    ws->CrewsTable2.fieldByName("DESC").setAsString("Crew 2");
    ws->CrewsTable2.post();
    AppendCalendar(ws->CalendarTable, 2, EightToFive());
    BookOn(*ws, adder, 61, Day(kWednesday, 13), Day(kWednesday, 15), "Wire");
    BookOn(*ws, adder, 62, Day(kMonday, 17), Day(kMonday, 19), "Lay");
    BookOn(*ws, adder, 63, Day(kTuesday, 8), Day(kTuesday, 10), "Sand");
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(63.0)));
    ws->ChartsTable5.edit();
    ws->ChartsTable5.fieldByName("CREWID").setAsInteger(2);
    ws->ChartsTable5.post();
    adder.AddCrewIndexRow(63, 2, 0);
    ASSERT_TRUE(ws->sync.PushChartUpdates());
    b->sync.PullChartUpdates(true);

    HolidayList bHolidays;
    bHolidays.Add(DayNumber(Day(kTuesday, 0)));
    CalendarTables bCalendars(b->CalendarTable, bHolidays, b->state);
    const std::vector<std::string> refused = bCalendars.Relay(b->sync, b->ChartsTable);
    EXPECT_EQ(refused, (std::vector<std::string>{"Crew 1 would have Prime and Lay at the same time",
                                                 "Crew 1 would have Paint and Wire at the same time"}));
    const std::string read = ReadShared(shared.path());
    for (const std::string& line : {TaskLine(1, Day(kWednesday, 8), Day(kWednesday, 10), "Prime"),
                                    TaskLine(2, Day(kTuesday, 13), Day(kTuesday, 15), "Paint"),
                                    TaskLine(61, Day(kWednesday, 13), Day(kWednesday, 15), "Wire"),
                                    TaskLine(62, Day(kMonday, 17), Day(kMonday, 19), "Lay"),
                                    TaskLine(63, Day(kWednesday, 8), Day(kWednesday, 10), "Sand")})
        EXPECT_NE(read.find(line), std::string::npos) << line << " in\n" << read;
}

// B's working copy holds "Prime" twice: its record, and a later one of its
// key on Thursday, on its calendar already. The relay of B's Tuesday holiday
// would move "Prime" onto "Fence", which A booked and pushed: the record a
// look-up by its key finds is the one the push sends, so it is the task
// judged, and it stays where it is; nothing is booked twice.
TEST_F(CalendarOnTwoWorkstations, ARelayJudgesATaskByTheRecordThePushSends)
{
    b->sync.PullChartUpdates(true);
    db::Table& later = b->ChartsTable5;
    later.append();
    later.fieldByName("CHARTSID").setAsInteger(1);
    later.fieldByName("CREWID").setAsInteger(1);
    later.fieldByName("SD").setAsFloat(Day(kWednesday + 1, 8));
    later.fieldByName("ED").setAsFloat(Day(kWednesday + 1, 10));
    later.fieldByName("HOURS").setAsFloat(2);
    later.fieldByName("DESC").setAsString("Prime");
    later.post();
    BookOn(*ws, adder, 60, Day(kWednesday, 8), Day(kWednesday, 10), "Fence");

    HolidayList bHolidays;
    bHolidays.Add(DayNumber(Day(kTuesday, 0)));
    CalendarTables bCalendars(b->CalendarTable, bHolidays, b->state);
    const std::vector<std::string> refused = bCalendars.Relay(b->sync, b->ChartsTable);
    EXPECT_EQ(refused, std::vector<std::string>{"Crew 1 would have Prime and Fence at the same time"});
    EXPECT_EQ(DoubleBookings(), "");
    const std::string read = ReadShared(shared.path());
    for (const std::string& line : {TaskLine(1, Day(kTuesday, 8), Day(kTuesday, 10), "Prime"),
                                    TaskLine(2, Day(kWednesday, 13), Day(kWednesday, 15), "Paint")})
        EXPECT_NE(read.find(line), std::string::npos) << line << " in\n" << read;
}

}  // namespace
