// The task editor without its window: opening on a task or for a new one,
// the length, unit and end, and saving into the working copy, the task list,
// the assignment rows and the shared tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <functional>

#include "data/updatecount.h"
#include "editorfixture.h"
#include "platform/db/failing_fs.h"

namespace tw::tasks {
namespace {

using namespace testing;
using Item = data::ScheduleItemRecord;

class TaskEditorTest : public ::testing::Test, protected EditorFixture {
protected:
    TaskEditorTest()
    {
        fitUnits = AddTask(kAnn, "Fit units", Day(kMonday, 8), 12);       // Mon 8:00 - Tue 12:00
        paintWalls = AddTask(kAnn, "Paint walls", Day(kTuesday, 13), 2);  // Tue 13:00 - 15:00
        jobRow = AddTask(kAnn, "Kitchen", Day(kMonday, 8), 14, true);
    }

    TDateTime FormStart() const { return editor.Form.TaskStartDate + editor.Form.TaskStartTime; }
    TDateTime FormEnd() const { return editor.Form.TaskEndDate + editor.Form.TaskEndTime; }

    std::int32_t fitUnits = 0;
    std::int32_t paintWalls = 0;
    std::int32_t jobRow = 0;
};

TEST_F(TaskEditorTest, OpeningOnATaskShowsItsValuesAndResources)
{
    adder.AddCrewIndexRow(fitUnits, kBob, 20);
    Edit(fitUnits);
    const TaskForm& f = editor.Form;
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(f.Caption, "Edit task");
    EXPECT_EQ(f.GroupCaption, "Edit task details");
    EXPECT_EQ(f.TaskLength, "12.00");
    EXPECT_EQ(f.PeriodPanel, UnitHours);
    EXPECT_EQ(f.Resource, "Ann, Bob");  // the primary first, once
    EXPECT_EQ(f.Customer, "Ames");
    EXPECT_EQ(f.TaskDesc, "Fit units");
    EXPECT_EQ(f.HourlyRate, "40.00");
    EXPECT_EQ(f.RepeatCount, 1);
    EXPECT_DOUBLE_EQ(FormStart(), Day(kMonday, 8));
    EXPECT_NEAR(FormEnd(), Day(kTuesday, 12), 1e-9);
    EXPECT_TRUE(f.ResetRateEnabled && f.EditNextEnabled && f.EditPrevEnabled && f.DoneEnabled);
    EXPECT_FALSE(f.ReuseEnabled || f.RepeatEnabled || f.EndPickersEnabled);
    EXPECT_EQ(f.Label6, "Calculated end date:");
    EXPECT_TRUE(f.StatusBar.empty());
    EXPECT_EQ(ui.Hourglasses, 0);

    // Opening again only asks for the window.
    Edit(paintWalls);
    EXPECT_TRUE(editor.RestoreRequested);
    EXPECT_EQ(editor.Form.TaskDesc, "Fit units");
}

TEST_F(TaskEditorTest, AnOverlapFoundWhileOpeningIsOnlyReported)
{
    const std::int32_t clash = AddTask(kAnn, "Clash", Day(kMonday, 9), 1);
    Edit(clash);
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.Form.StatusBar, "Resource conflict.  Changes task dates or assign a different resource");
    EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(TaskEditorTest, TheEndFollowsTheLengthAndTheLengthFollowsAPickedEnd)
{
    Edit(fitUnits);
    TaskForm& f = editor.Form;
    struct Row {
        const char* name;
        std::function<void()> change;
        TDateTime start, end;
        const char* length;
    };
    const Row rows[] = {
        {"length 3 hours",
         [&] {
             f.TaskLength = "3";
             editor.TaskLengthChange();
         },
         Day(kMonday, 8), Day(kMonday, 11), "3"},
        {"unit days keeps the hours",
         [&] {
             f.PeriodPanel = UnitDays;
             editor.PeriodPanelClick();
         },
         Day(kMonday, 8), Day(kMonday, 11), "0.4"},
        {"spin up a day", [&] { editor.UpDown2UpRightClick(); }, Day(kMonday, 8), Day(kTuesday, 11, 15),
         "1.4"},
        {"start on a Saturday moves to Monday",
         [&] {
             f.PeriodPanel = UnitHours;
             f.TaskLength = "2";
             editor.TaskLengthChange();
             f.TaskStartDate = DatePart(Day(12));
             editor.TaskStartDateChange();
         },
         Day(14, 8), Day(14, 10), "2"},
        // Said, and left as typed for Done to refuse: it became 1 hour without a word.
        {"more than 19200 hours stays typed and is said",
         [&] {
             f.TaskLength = "20000";
             editor.TaskLengthChange();
             EXPECT_EQ(f.StatusBar, kHourLimitRefusal);
         },
         Day(14, 8), Day(14, 10), "20000"},
        {"a length within the limit again takes the word back",
         [&] {
             f.TaskLength = "1";
             editor.TaskLengthChange();
             EXPECT_EQ(f.StatusBar, "");
         },
         Day(14, 8), Day(14, 9), "1"},
        {"a picked end gives the hours",
         [&] {
             f.AutoEndDate = false;
             editor.AutoEndDateClick();
             f.TaskEndDate = DatePart(Day(15));
             f.TaskEndTime = TimePart(Day(15, 10));
             editor.TaskEndDateChange();
         },
         Day(14, 8), Day(15, 10), "10.00"},
        {"the unit re-expresses a picked length",
         [&] {
             f.PeriodPanel = UnitDays;
             editor.PeriodPanelClick();
         },
         Day(14, 8), Day(15, 10), "1.2"},
        {"ticking Auto end again keeps the end of the hours, not of \"1.2\" days",
         [&] {
             f.AutoEndDate = true;
             editor.AutoEndDateClick();
         },
         Day(14, 8), Day(15, 10), "1.2"},
        {"and unticking it keeps them",
         [&] {
             f.AutoEndDate = false;
             editor.AutoEndDateClick();
         },
         Day(14, 8), Day(15, 10), "1.2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_NEAR(FormStart(), row.start, 1e-9);
        EXPECT_NEAR(FormEnd(), row.end, 1e-9);
        EXPECT_EQ(f.TaskLength, row.length);
    }
    EXPECT_FLOAT_EQ(editor.WorkingHours(), 10.0f);
    EXPECT_TRUE(editor.EndSpecified());
    EXPECT_FALSE(f.TaskLengthEnabled);
    EXPECT_EQ(f.Label6, "Choose end date:");
    EXPECT_EQ(f.EndDateHint, "Specified task end date");
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(ui.Hourglasses, 0);
}

// A 12-hour task shown in days on an 8-hour calendar keeps its 12 hours; in
// add mode the typed number is read again in the new unit instead.
TEST_F(TaskEditorTest, AUnitChangeReExpressesTheHoursOfAStoredTask)
{
    Edit(fitUnits);
    const struct {
        int unit;
        const char* length;
    } rows[] = {{UnitDays, "1.5"}, {UnitWeeks, "0.3"}, {UnitMonths, "0.1"}, {UnitHours, "12.00"}};
    for (const auto& row : rows) {
        editor.Form.PeriodPanel = row.unit;
        editor.PeriodPanelClick();
        EXPECT_EQ(editor.Form.TaskLength, row.length) << "unit " << row.unit;
        EXPECT_FLOAT_EQ(editor.WorkingHours(), 12.0f);
        EXPECT_NEAR(FormEnd(), Day(kTuesday, 12), 1e-9);
    }
}

// 10 hours stored in days show as "1.2" days; looking at the task and pressing
// Done must not make it 9.75 hours.
TEST_F(TaskEditorTest, OpeningAndSavingKeepsHoursThatTheLengthTextRounds)
{
    ASSERT_TRUE(ws->ChartsTable5.locate("CHARTSID", db::Value(double(fitUnits))));
    ws->ChartsTable5.edit();
    ws->ChartsTable5.fieldByName("HOURS").setAsFloat(10);
    ws->ChartsTable5.fieldByName("PIN").setAsInteger(2);
    ws->ChartsTable5.post();
    ws->sync.PushChartRecord(fitUnits);
    Edit(fitUnits);
    EXPECT_EQ(editor.Form.TaskLength, "1.2");
    EXPECT_EQ(editor.Form.PeriodPanel, UnitDays);
    EXPECT_FLOAT_EQ(editor.WorkingHours(), 10.0f);
    EXPECT_NEAR(FormEnd(), Day(kTuesday, 10), 1e-9);
    editor.AddTaskManualClick();
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "HOURS")), 10.0f);
    EXPECT_NEAR(Working(fitUnits, "ED"), Day(kTuesday, 10), 1e-6);
}

TEST_F(TaskEditorTest, TextThatIsNoNumberOrDateNeverLeavesTheEditorBusy)
{
    Add(kBob, "Tile floor", std::nullopt);
    TaskForm& f = editor.Form;
    // Today's working day, moved on to Monday at a weekend.
    const int weekday = DayOfWeek(Today());
    const int ahead = weekday == 7 ? 2 : weekday == 1 ? 1 : 0;
    EXPECT_DOUBLE_EQ(FormStart(), Today() + ahead + EncodeTime(8, 0, 0, 0));
    f.TaskLength = "abc";
    f.PeriodPanel = UnitDays;
    editor.PeriodPanelClick();
    EXPECT_EQ(f.TaskLength, "abc");
    EXPECT_NEAR(FormEnd(), FormStart(), 1e-9);  // no hours
    EXPECT_FALSE(ws->state.TablesBusy);
    EXPECT_EQ(ui.Hourglasses, 0);
    EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(TaskEditorTest, AddModeReadsTheTypedNumberInTheNewUnit)
{
    Add(kBob, "Tile floor", Day(kTuesday, 9));
    TaskForm& f = editor.Form;
    EXPECT_EQ(f.Caption, "Add task");
    EXPECT_EQ(f.GroupCaption, "Specify task details");
    EXPECT_EQ(f.Resource, "Bob");
    EXPECT_EQ(f.Customer, "Ames");
    EXPECT_EQ(f.HourlyRate, "0.00");
    EXPECT_DOUBLE_EQ(FormStart(), Day(kTuesday, 9));
    EXPECT_DOUBLE_EQ(FormEnd(), Day(kTuesday, 10));
    EXPECT_FALSE(f.ResetRateEnabled || f.EditNextEnabled || f.EditPrevEnabled);
    f.TaskLength = "2.7";
    editor.TaskLengthChange();
    f.PeriodPanel = UnitDays;
    editor.PeriodPanelClick();
    EXPECT_EQ(f.TaskLength, "2");
    EXPECT_FLOAT_EQ(editor.WorkingHours(), 16.0f);
    EXPECT_DOUBLE_EQ(FormEnd(), Day(10, 9));  // Thursday 9:00
}

TEST_F(TaskEditorTest, DoneOnAnEditWritesTheTaskItsTwinAndTheSharedTable)
{
    const float update = static_cast<float>(Working(fitUnits, "UPDATE"));
    Edit(fitUnits);
    editor.Form.TaskLength = "3";
    editor.TaskLengthChange();
    editor.Form.TaskStatus = 2;
    editor.Form.Notes = {"Bring ladder"};
    editor.AddTaskManualClick();
    EXPECT_TRUE(editor.Result());
    EXPECT_EQ(editor.Form.StatusBar, "Fit units updated");
    EXPECT_TRUE(editor.CloseRequested);
    for (db::Table* t : {&ws->ChartsTable5, &ws->IChartsTable, &ws->TasksTable3}) {
        SCOPED_TRACE(t->tableName());
        EXPECT_NEAR(FieldOf(*t, fitUnits, "ED"), Day(kMonday, 11), 1e-6);
        EXPECT_FLOAT_EQ(static_cast<float>(FieldOf(*t, fitUnits, "HOURS")), 3.0f);
        EXPECT_EQ(FieldOf(*t, fitUnits, "BIDID"), 2);
        EXPECT_EQ(TextOf(*t, fitUnits, "NOTES"), "Bring ladder\n");
        EXPECT_DOUBLE_EQ(FieldOf(*t, fitUnits, "TCOST"), 120.0);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "UPDATE")), update + 1);
    CloseEditor();
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(window.chartBuilds, 1);
    EXPECT_EQ(ws->ChartsTable.fieldByName("CHARTSID").asInteger(), fitUnits);
}

TEST_F(TaskEditorTest, AnEditThatOverlapsIsRefusedAndWritesNothing)
{
    Edit(fitUnits);
    editor.Form.TaskLength = "14";  // up to Tuesday 14:00, over Paint walls
    editor.TaskLengthChange();
    editor.AddTaskManualClick();
    EXPECT_FALSE(editor.Result());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].text, "Task dates overlap customer Ames\nTask:  Paint walls\nResource:  Ann");
    EXPECT_EQ(ui.Messages[0].caption, "Choose a different resource or time");
    EXPECT_EQ(ui.Status[1], "Fit units NOT updated");
    EXPECT_FALSE(editor.CloseRequested) << "the edit stays to be put right";
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "HOURS")), 12.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Shared(fitUnits, "HOURS")), 12.0f);
}

TEST_F(TaskEditorTest, ValidationRefusalsKeepTheEditorOpen)
{
    Edit(fitUnits);
    const struct {
        std::string TaskForm::*field;
        const char* value;
        const char* refusal;
        Validation::Field refused;  // for the window to mark
    } rows[] = {
        {&TaskForm::TaskLength, "0", "Enter task length", Validation::Field::Length},
        {&TaskForm::HourlyRate, "-5", "Enter task hourly rate", Validation::Field::Rate},
        {&TaskForm::TaskDesc, "  ", "Enter task description", Validation::Field::Description},
    };
    for (const auto& row : rows) {
        const TaskForm before = editor.Form;
        editor.Form.*row.field = row.value;
        editor.AddTaskManualClick();
        // Said in the status bar, not in a box the keys typed on would answer.
        EXPECT_TRUE(ui.Messages.empty()) << ui.Messages.front().text;
        EXPECT_EQ(editor.Form.StatusBar, row.refusal);
        EXPECT_EQ(editor.Form.RefusedField, row.refused);
        EXPECT_FALSE(editor.CloseRequested);
        editor.Form = before;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "HOURS")), 12.0f);
    EXPECT_EQ(ui.Hourglasses, 0);
}

TEST_F(TaskEditorTest, DoneInAddModeAddsTheTaskEverywhereAndGivesTheResourceARate)
{
    Add(kBob, "Tile floor", Day(kTuesday, 9));
    editor.Form.TaskLength = "4";
    editor.TaskLengthChange();
    editor.Form.HourlyRate = "25";
    editor.Form.TaskDesc = "  Tile floor  ";
    editor.AddTaskManualClick();
    ASSERT_TRUE(editor.Result()) << (ui.Messages.empty() ? "" : ui.Messages[0].text);
    const std::int32_t key = editor.TaskKey();
    EXPECT_EQ(editor.Form.StatusBar, "Tile floor added");
    EXPECT_NEAR(Working(key, "ED"), Day(kTuesday, 13), 1e-6);
    EXPECT_NEAR(Shared(key, "ED"), Day(kTuesday, 13), 1e-6);
    EXPECT_EQ(TextOf(ws->TasksTable3, key, "DESC"), "Tile floor");
    EXPECT_EQ(Working(key, "PIN"), 1);
    EXPECT_DOUBLE_EQ(Working(key, "TCOST"), 100.0);
    ws->ICrewsTable2.refresh();
    EXPECT_TRUE(
        ws->ICrewsTable2.locate("CHARTSID;CREWID", {db::Value(double(key)), db::Value(double(kBob))}));
    ws->CrewsTable2.locate("CREWID", db::Value(double(kBob)));
    EXPECT_DOUBLE_EQ(ws->CrewsTable2.fieldByName("RATE").asCurrency(), 25.0);
    EXPECT_TRUE(editor.CloseRequested);
}

// A task at rate 0 on a resource whose rate is 0 leaves crews.dbf alone
// (a blank rate takes the task's, as the test above shows).
TEST_F(TaskEditorTest, AnAddAtNoRateOnAResourceAtNoRateDoesNotWriteTheResource)
{
    db::Table& crews = ws->CrewsTable2;
    ASSERT_TRUE(crews.locate("CREWID", db::Value(double(kBob))));
    crews.edit();
    crews.fieldByName("RATE").setAsCurrency(0);
    crews.post();
    const db::Table::ChangeMark mark = crews.changeMark();
    Add(kBob, "Tile floor", Day(kTuesday, 9));
    editor.Form.TaskLength = "4";
    editor.TaskLengthChange();
    editor.Form.HourlyRate = "0";
    editor.AddTaskManualClick();
    ASSERT_TRUE(editor.Result()) << (ui.Messages.empty() ? "" : ui.Messages[0].text);
    const auto written = crews.writtenSince(mark);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->empty());
    crews.refresh();
    ASSERT_TRUE(crews.locate("CREWID", db::Value(double(kBob))));
    EXPECT_FALSE(crews.fieldByName("RATE").isNull());
}

TEST_F(TaskEditorTest, AnAddThatOverlapsIsNotAdded)
{
    const std::int64_t before = ws->ChartsTable5.recordCount();
    Add(kAnn, "Tile floor", Day(kMonday, 15));
    editor.AddTaskManualClick();
    EXPECT_FALSE(editor.Result());
    EXPECT_EQ(ui.Status[1], "Tile floor NOT added");
    ws->ChartsTable5.refresh();
    EXPECT_EQ(ws->ChartsTable5.recordCount(), before);
}

TEST_F(TaskEditorTest, NextAndPreviousWalkTheTasksButNotOntoAJobRow)
{
    Edit(fitUnits);
    editor.EditNextClick();
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.Form.TaskDesc, "Paint walls");
    EXPECT_EQ(editor.TaskKey(), paintWalls);

    editor.EditNextClick();  // the next record is the job's summary row
    EXPECT_EQ(editor.Form.StatusBar, "Cannot edit job");
    EXPECT_EQ(editor.TaskKey(), paintWalls);
    EXPECT_EQ(ws->ChartsTable3.fieldByName("CHARTSID").asInteger(), paintWalls);

    editor.EditPrevClick();
    EXPECT_EQ(editor.Form.TaskDesc, "Fit units");
    editor.EditPrevClick();  // nothing before the first: the same task again
    EXPECT_EQ(editor.Form.TaskDesc, "Fit units");
    EXPECT_FALSE(editor.CloseRequested);
}

TEST_F(TaskEditorTest, AReadOnlyCopyShowsTheTaskButCannotSaveIt)
{
    ws->state.ReadOnlyCopy = true;
    Edit(fitUnits);
    EXPECT_FALSE(editor.Form.DoneEnabled || editor.Form.EditNextEnabled || editor.Form.EditPrevEnabled);
    editor.Form.TaskLength = "3";
    editor.TaskLengthChange();
    editor.AddTaskManualClick();
    editor.EditNextClick();
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "HOURS")), 12.0f);
    EXPECT_NE(editor.Form.StatusBar, "Fit units updated");
}

// Opening writes a renamed customer's name into the task and its own job;
// the job that happens to be current elsewhere keeps its customer.
TEST_F(TaskEditorTest, OpeningCarriesTheCustomersNameOnlyToTheTasksOwnJob)
{
    ws->JobsTable.append();
    ws->JobsTable.fieldByName("JID").setAsInteger(21);
    ws->JobsTable.fieldByName("DESC").setAsString("Bathroom");
    ws->JobsTable.fieldByName("CUSTNAME").setAsString("Bell");
    ws->JobsTable.post();
    ASSERT_TRUE(ws->CustomersTable2.locate("CID", db::Value(10.0)));
    ws->CustomersTable2.edit();
    ws->CustomersTable2.fieldByName("NAME").setAsString("Ames Ltd");
    ws->CustomersTable2.post();

    Edit(fitUnits);
    EXPECT_EQ(editor.Form.Customer, "Ames Ltd");
    EXPECT_EQ(TextOf(ws->ChartsTable5, fitUnits, "CUSTNAME"), "Ames Ltd");
    ws->JobsTable2.refresh();
    ASSERT_TRUE(ws->JobsTable2.locate("JID", db::Value(21.0)));
    EXPECT_EQ(ws->JobsTable2.fieldByName("CUSTNAME").asString(), "Bell");
    ASSERT_TRUE(ws->JobsTable2.locate("JID", db::Value(20.0)));
    EXPECT_EQ(ws->JobsTable2.fieldByName("CUSTNAME").asString(), "Ames Ltd");
}

TEST_F(TaskEditorTest, SetRateAddsTheRatesOfTheTasksResources)
{
    ws->CrewsTable2.locate("CREWID", db::Value(double(kBob)));
    ws->CrewsTable2.edit();
    ws->CrewsTable2.fieldByName("RATE").setAsCurrency(25.5);
    ws->CrewsTable2.post();
    adder.AddCrewIndexRow(fitUnits, kBob, 20);
    Edit(fitUnits);
    editor.ResetRateClick();
    EXPECT_EQ(editor.Form.HourlyRate, "65.50");
    adder.DeleteCrewIndexRows(fitUnits);
    editor.ResetRateClick();
    EXPECT_EQ(editor.Form.HourlyRate, "0.00");
}

TEST_F(TaskEditorTest, CancelClosesWithoutSaving)
{
    Edit(fitUnits);
    editor.Form.TaskLength = "3";
    editor.TaskLengthChange();
    editor.CancelClick();
    EXPECT_TRUE(editor.CloseRequested);
    EXPECT_FALSE(editor.Result());
    EXPECT_FLOAT_EQ(static_cast<float>(Working(fitUnits, "HOURS")), 12.0f);
}

// Looking at a task is no change of it: opening the editor and leaving with
// Cancel leave every table of this workstation and of the shared schedule
// byte for byte as they were. (The network lock's record is taken and given
// back while the editor reads: that is the lock, not a write of the task.)
TEST_F(TaskEditorTest, OpeningAndCancellingWritesNoTable)
{
    const auto files = [this] {
        std::map<std::string, std::string> all;
        for (const std::string& folder : {prog.path(), shared.path()})
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().filename() == "Access.dbf")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                all[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        return all;
    };
    const std::map<std::string, std::string> before = files();
    Edit(fitUnits);
    editor.CancelClick();
    EXPECT_TRUE(editor.CloseRequested);
    const std::map<std::string, std::string> after = files();
    for (const auto& [path, bytes] : after)
        EXPECT_TRUE(before.count(path) && before.at(path) == bytes) << path << " was written";
}

// Another workstation saves the task while the editor is open on it here.
// Done keeps what only one of them changed and asks about a part both
// changed differently, naming the task and the part; the answer decides that
// part. The shared table, this copy and the other's after its pull all end
// with the same record.
TEST_F(TaskEditorTest, DoneOverASaveElsewhereKeepsBothChangesOrAsksAboutTheOneThatCollides)
{
    struct Case {
        const char* name;
        std::function<void(Item&)> onB;  // what the other workstation saves
        std::function<void(TaskEditor&)> here;
        bool keepOwn;
        const char* question;  // the parts named, or none
        const char* desc;
        float hours;
        const char* notes;
    };
    const auto describe = [](const char* text) { return [=](Item& r) { r.DESC = text; }; };
    const auto threeHours = [](Item& r) {
        r.HOURS = 3;
        r.ED = r.EDD = DatePart(r.SD) + 11.0 / 24;
    };
    const auto type = [](const char* desc, const char* length, std::vector<std::string> notes = {}) {
        return [=](TaskEditor& e) {
            if (desc)
                e.Form.TaskDesc = desc;
            if (length) {
                e.Form.TaskLength = length;
                e.TaskLengthChange();
            }
            if (!notes.empty())
                e.Form.Notes = notes;
        };
    };
    const Case cases[] = {
        {"other parts", describe("Fit new units"), type(nullptr, "5"), true, nullptr, "Fit new units", 5, ""},
        {"the same change", describe("Fit new units"), type("Fit new units", "5"), true, nullptr,
         "Fit new units", 5, ""},
        {"one part collides, mine kept", describe("Fit new units"), type("Fit old units", "5", {"Ladder"}), true,
         "description", "Fit old units", 5, "Ladder\n"},
        {"one part collides, theirs kept", describe("Fit new units"), type("Fit old units", "5", {"Ladder"}),
         false, "description", "Fit new units", 5, "Ladder\n"},
        {"two parts collide, theirs kept", [&](Item& r) { describe("Fit new units")(r), threeHours(r); },
         type("Fit old units", "5"), false, "description and its start, end and length", "Fit new units", 3, ""},
        {"the times collide, mine kept", threeHours, type(nullptr, "5"), true, "start, end and length", "Fit units",
         5, ""},
    };
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), shared.path());
    int day = 8;  // a day of its own for each case's task, after the fixture's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        day += day == 11 ? 3 : 1;
        const std::int32_t key = AddTask(kAnn, "Fit units", Day(day, 8), 4);
        other.sync.PullChartUpdates(false);
        Edit(key);
        // The other workstation's Done: the record and its twin, one above the counter.
        for (db::Table* t : {&other.ChartsTable5, &other.TasksTable3}) {
            ASSERT_TRUE(data::LocateScheduleItem(*t, key));
            Item r = data::ReadScheduleItem(*t);
            c.onB(r);
            r.UPDATE = data::NextUpdateCount(static_cast<float>(r.UPDATE));
            t->edit();
            data::WriteScheduleItemFields(*t, r, &Item::DESC, &Item::HOURS, &Item::ED, &Item::EDD, &Item::UPDATE);
            t->post();
        }
        ASSERT_TRUE(other.sync.PushChartUpdates());

        window.collisionQuestions.clear();
        window.keepOwn = c.keepOwn;
        c.here(editor);
        editor.AddTaskManualClick();
        CloseEditor();
        ASSERT_TRUE(editor.Result());
        if (c.question) {
            ASSERT_EQ(window.collisionQuestions.size(), 1u);
            const std::string& asked = window.collisionQuestions[0];
            EXPECT_NE(asked.find("\"Fit units\""), std::string::npos) << asked;
            EXPECT_NE(asked.find(std::string("Both of you changed its ") + c.question + "."), std::string::npos)
                << asked;
        } else {
            EXPECT_TRUE(window.collisionQuestions.empty());
        }
        other.sync.PullChartUpdates(false);
        for (db::Table* t : {&ws->IChartsTable, &ws->ChartsTable5, &other.ChartsTable5, &ws->ITasksTable2,
                             &ws->TasksTable3, &other.TasksTable3}) {
            SCOPED_TRACE(t->filePath());
            EXPECT_EQ(TextOf(*t, key, "DESC"), c.desc);
            EXPECT_FLOAT_EQ(static_cast<float>(FieldOf(*t, key, "HOURS")), c.hours);
            EXPECT_EQ(TextOf(*t, key, "NOTES"), c.notes);
            EXPECT_DOUBLE_EQ(FieldOf(*t, key, "TCOST"), 40.0 * c.hours);
        }
        EXPECT_FALSE(other.sync.PullChartUpdates(false)) << "the other copy is level";
    }
}

// Another workstation deletes the task (Yes to its "Are you sure") while the
// editor is open on it here; the length is changed and Done pressed. The
// user is told, and the edit is kept as a new task when asked for (with its
// resource's assignment row), or nothing is saved and the status bar says so.
TEST_F(TaskEditorTest, DoneOnATaskDeletedElsewhereSaysSoAndKeepsTheEditAsANewTaskWhenAsked)
{
    schedule::test::TempFolder otherProgram;
    schedule::test::CreateProgramFolder(otherProgram.path());
    schedule::test::Workstation other(otherProgram.path(), shared.path());
    int day = 8;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept as a new task" : "not kept");
        day += 1;
        const std::int32_t key = AddTask(kAnn, "Fit units", Day(day, 8), 4);
        other.sync.PullChartUpdates(false);
        Edit(key);
        // The other workstation's delete: its copy, the shared record and its assignment rows.
        ASSERT_TRUE(data::LocateScheduleItem(other.ChartsTable5, key));
        other.ChartsTable5.deleteRecord();
        ASSERT_TRUE(data::LocateScheduleItem(other.IChartsTable, key));
        other.IChartsTable.deleteRecord();
        other.ICrewsTable3.refresh();
        while (other.ICrewsTable3.locate("CHARTSID", db::Value(double(key))))
            other.ICrewsTable3.deleteRecord();

        editor.Form.TaskLength = "5";
        editor.TaskLengthChange();
        ui.Messages.clear();
        ui.ChooseFirst = keep;
        editor.AddTaskManualClick();
        CloseEditor();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].caption, "Advisory");
        EXPECT_NE(ui.Messages[0].text.find("\"Fit units\" was deleted on another workstation"), std::string::npos)
            << ui.Messages[0].text;
        EXPECT_EQ(editor.Result(), keep);

        // What the shared table holds of that day.
        std::vector<std::pair<std::int32_t, double>> shared;
        ws->IChartsTable.refresh();
        for (ws->IChartsTable.first(); !ws->IChartsTable.eof(); ws->IChartsTable.next())
            if (DatePart(ws->IChartsTable.fieldByName("SD").asFloat()) == DatePart(Day(day, 8)))
                shared.emplace_back(ws->IChartsTable.fieldByName("CHARTSID").asInteger(),
                                    ws->IChartsTable.fieldByName("HOURS").asFloat());
        if (!keep) {
            EXPECT_TRUE(shared.empty());
            EXPECT_NE(ui.Status[1].find("Fit units NOT updated"), std::string::npos) << ui.Status[1];
            // Gone from this workstation's grid and chart at once, not at the next poll.
            EXPECT_EQ(TextOf(ws->ChartsTable, key, "DESC"), "<missing>");
            continue;
        }
        ASSERT_EQ(shared.size(), 1u);
        const std::int32_t added = shared[0].first;
        EXPECT_NE(added, key);
        EXPECT_EQ(shared[0].second, 5.0);
        EXPECT_EQ(TextOf(ws->IChartsTable, added, "DESC"), "Fit units");
        ws->ICrewsTable3.refresh();
        EXPECT_TRUE(ws->ICrewsTable3.locate("CHARTSID;CREWID", {db::Value(double(added)), db::Value(double(kAnn))}));
        EXPECT_EQ(TextOf(ws->ITasksTable2, added, "DESC"), "Fit units");
        // Both copies end with the new task and without the deleted one.
        ws->sync.RemoveObsoleteTasks();
        other.sync.PullChartUpdates(false);
        for (db::Table* t : {&ws->ChartsTable5, &other.ChartsTable5}) {
            EXPECT_EQ(FieldOf(*t, key, "HOURS"), -1);
            EXPECT_EQ(FieldOf(*t, added, "HOURS"), 5);
        }
    }
}

// A disk in front of every table the editor's workstation opens, put there
// before it opens any, so that it can fail a write of any of them.
struct DiskInFront {
    DiskInFront() { db::SetFileSystem(&disk); }
    ~DiskInFront() { db::SetFileSystem(nullptr); }
    DiskInFront(const DiskInFront&) = delete;
    DiskInFront& operator=(const DiskInFront&) = delete;

    // Done clicked while the disk fails as set, which is then let be: true
    // when a write's failure escaped the click instead of being told.
    bool DoneThrewOverTheDisk(TaskEditor& editor)
    {
        bool threw = false;
        try {
            editor.AddTaskManualClick();
        } catch (const db::DbError&) {
            threw = true;
        }
        disk.failOp = nullptr;
        return threw;
    }

    db::test::FailingFs disk;
};

// The file whose first write fails: the resource's record or its journal.
class TaskEditorOnAFailingDiskTest : public DiskInFront,
                                     public TaskEditorTest,
                                     public ::testing::WithParamInterface<const char*> {};

// The resource's rate is written once the task is there: when that write
// fails, the task stays added and the editor closes, and the failure is told
// (an editor left open under "Nothing of the change was written" had the
// user add the task twice). A failure of the record's write, its journal's,
// or of a read of the record.
TEST_P(TaskEditorOnAFailingDiskTest, AnAddWhoseResourceRateCannotBeWrittenStaysAddedAndSaysSo)
{
    // "read crews.dbf": the first read of the record once the task is there.
    const std::string param = GetParam();
    const bool reading = param.starts_with("read ");
    const std::string failing = reading ? param.substr(5) : param;
    const std::int64_t before = (ws->ChartsTable5.refresh(), ws->ChartsTable5.recordCount());
    Add(kBob, "Tile floor", Day(kTuesday, 9));
    editor.Form.TaskLength = "4";
    editor.TaskLengthChange();
    editor.Form.HourlyRate = "25";
    // The first write of the file fails; the undo's are let be.
    const auto kind = reading ? db::test::FailingFs::Op::Read : db::test::FailingFs::Op::Write;
    bool added = false;
    disk.failOp = [&, failed = false](db::test::FailingFs::Op op, const std::string& path) mutable {
        added = added || (op == db::test::FailingFs::Op::Write && db::FileNameOf(path) == "ICharts.DBF");
        if (failed || !added || op != kind || db::FileNameOf(path) != failing)
            return false;
        return failed = true;
    };
    EXPECT_FALSE(DoneThrewOverTheDisk(editor)) << "a write's failure escaped Done";
    EXPECT_TRUE(editor.Result());
    EXPECT_TRUE(editor.CloseRequested);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_NE(ui.Messages[0].text.find(failing), std::string::npos) << ui.Messages[0].text;
    const std::int32_t key = editor.TaskKey();
    EXPECT_NEAR(Working(key, "ED"), Day(kTuesday, 13), 1e-6);
    EXPECT_NEAR(Shared(key, "ED"), Day(kTuesday, 13), 1e-6);
    ws->ChartsTable5.refresh();
    EXPECT_EQ(ws->ChartsTable5.recordCount(), before + 1);
    ws->ICrewsTable2.refresh();
    EXPECT_TRUE(
        ws->ICrewsTable2.locate("CHARTSID;CREWID", {db::Value(double(key)), db::Value(double(kBob))}));
}

INSTANTIATE_TEST_SUITE_P(RecordOrJournal, TaskEditorOnAFailingDiskTest, ::testing::Values("crews.dbf", "crews.twr", "read crews.dbf"));

class TaskEditorOnADiskThatCannotUndoTest : public DiskInFront, public TaskEditorTest {};

// The add's write of the working copy fails and cannot be undone (the
// journals' reads fail after it): the next open completes it and the start
// sends it, so the task is added. The editor closes on it with the failure
// told, as when a write after the add fails: left open, the user adds it twice.
TEST_F(TaskEditorOnADiskThatCannotUndoTest, AnAddTheNextOpenCompletesClosesTheEditor)
{
    Add(kBob, "Tile floor", Day(kTuesday, 9));
    editor.Form.TaskLength = "4";
    editor.TaskLengthChange();
    int writes = 0;
    disk.failOp = [&, failed = false](db::test::FailingFs::Op op, const std::string& path) mutable {
        const std::string name = db::FileNameOf(path);
        if (failed)
            return op == db::test::FailingFs::Op::Read && (name == "Charts.twr" || name == "Tasks.twr");
        return failed = op == db::test::FailingFs::Op::Write && name == "Charts.DBF" && ++writes == 2;
    };
    EXPECT_FALSE(DoneThrewOverTheDisk(editor)) << "a write's failure escaped Done";
    EXPECT_TRUE(editor.CloseRequested);
    ASSERT_EQ(ui.Messages.size(), 1u) << ui.MessagesText();
    EXPECT_NE(ui.Messages[0].text.find("it will be completed when the table is next opened"), std::string::npos)
        << ui.Messages[0].text;
}

}  // namespace
}  // namespace tw::tasks
