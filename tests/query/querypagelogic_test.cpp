// The tab's logic on a started installation: what the restrictions let the
// task views show, what the navigators add, refuse and remove, and where.
#include "query/querypagelogic.h"

#include <algorithm>


#include "data/layouts/namefit.h"
#include "data/textroutines.h"
#include "platform/db/fileio.h"
#include "queryfixture.h"
#include "support/commandoutput.h"
#include "support/firmnames.h"

namespace tw::query::testing {
namespace {

class QueryPageLogicTest : public QueryFixture {
protected:
    void SetUp() override
    {
        ann = AddResource("Ann");
        bob = AddResource("Bob");
        fit = AddTask(ann, "Ames", "Kitchen", "Fit units", Day(9, 8), 4);
        paint = AddTask(bob, "Ames", "Kitchen", "Paint walls", Day(10, 8), 4, 2);
        roof = AddTask(ann, "Baker", "Roof", "Strip roof", Day(14, 8), 4);
        // Ann helps Bob paint.
        adder.AddCrewIndexRow(paint, ann, 0);
        d.CustomersTable.first();
        logic.ApplyCustomerQuery();
    }
    void SelectCustomer(const char* name)
    {
        d.CustomersTable.refresh();
        ASSERT_TRUE(d.CustomersTable.locate("NAME", db::Value(std::string(name))));
        logic.ApplyCustomerQuery();
    }
    void SelectResource(std::int32_t key)
    {
        d.CrewsTable.refresh();
        ASSERT_TRUE(d.CrewsTable.locate("CREWID", db::Value(double(key))));
    }

    std::int32_t ann = 0, bob = 0, fit = 0, paint = 0, roof = 0;
};

TEST_F(QueryPageLogicTest, ResourceRestrictionShowsItsAssignmentsInGridAndChartViews)
{
    SelectResource(ann);
    logic.ClickBox(&RestrictionBoxes::RestrictTasksToCrew, true);
    const std::vector<std::int32_t> annTasks{fit, paint, roof};
    EXPECT_EQ(Keys(d.ChartsTable), annTasks);
    EXPECT_EQ(Keys(d.ChartsTable3), annTasks);
    EXPECT_EQ(logic.Controls().Title, "Ann task assignments");
    EXPECT_TRUE(queryState.QueryRestricted) << "the poll waits while a restriction holds";

    // Moving the resources grid runs the query again.
    d.CrewsTable.refresh();
    d.CrewsTable.locate("CREWID", db::Value(double(ann)));
    logic.MoveTo(QueryPageLogic::Navigator::Crews, [&] {
        db::Table t;
        t.setFolder(state.ScheduleFolder);
        t.setTableName("crews.dbf");
        t.open();
        t.locate("CREWID", db::Value(double(bob)));
        return t.recNo();
    }());
    EXPECT_EQ(Keys(d.ChartsTable), std::vector<std::int32_t>{paint});

    logic.ClickBox(&RestrictionBoxes::RestrictTasksToCrew, false);
    EXPECT_FALSE(queryState.QueryRestricted);
}

// A resource search in force: the resources grid shows the found ones and
// the tasks are those whose primary resource was found; unticking ends it.
TEST_F(QueryPageLogicTest, ResourceSearchNarrowsTheResourcesAndTheirTasks)
{
    d.CrewsTable2.refresh();
    ASSERT_TRUE(d.CrewsTable2.locate("CREWID", db::Value(double(bob))));
    d.CrewsTable2.edit();
    d.CrewsTable2.fieldByName("S2").setAsBoolean(true);
    d.CrewsTable2.post();
    queryState.Search.ResourceSearchActive = true;
    queryState.Search.ResourceSearchFilter = "(CREWID = " + std::to_string(bob) + ")";
    logic.ClickBox(&RestrictionBoxes::RestrictTasksToCrew, true);
    EXPECT_EQ(Keys(d.CrewsTable, "CREWID"), std::vector<std::int32_t>{bob});
    EXPECT_EQ(Keys(d.ChartsTable), std::vector<std::int32_t>{paint});
    EXPECT_EQ(logic.Controls().CrewsLabel, "Selected resources from custom field search");
    EXPECT_EQ(logic.Controls().Title, "Selected resources from custom field search");
    EXPECT_FALSE(logic.Controls().Select.TasksNavigatorInsert);

    logic.ClickBox(&RestrictionBoxes::RestrictTasksToCrew, false);
    EXPECT_FALSE(queryState.Search.ResourceSearchActive);
    EXPECT_EQ(Keys(d.CrewsTable, "CREWID").size(), 2u);
    EXPECT_EQ(logic.Controls().CrewsLabel, "All resources");
    EXPECT_FALSE(queryState.QueryRestricted);
}

TEST_F(QueryPageLogicTest, CustomerStatusAndShowAll)
{
    SelectCustomer("Ames");
    logic.ClickBox(&RestrictionBoxes::RestrictToCustomer, true);
    EXPECT_EQ(Keys(d.ChartsTable), (std::vector<std::int32_t>{fit, paint}));
    EXPECT_EQ(logic.Controls().Title, "Ames tasks");

    logic.SetTaskStatus(2);
    logic.TaskStatusClick();  // the box is not ticked: nothing changes
    EXPECT_EQ(Keys(d.ChartsTable), (std::vector<std::int32_t>{fit, paint}));
    logic.ClickBox(&RestrictionBoxes::RestrictToSelectedStatus, true);
    EXPECT_EQ(Keys(d.ChartsTable), std::vector<std::int32_t>{paint});
    EXPECT_EQ(logic.Controls().Title, "Ames In progress tasks");

    logic.ClickBox(&RestrictionBoxes::RestrictToActive, true);
    EXPECT_FALSE(logic.Controls().Boxes.RestrictToCustomer);
    EXPECT_FALSE(logic.Controls().Boxes.RestrictToSelectedStatus);
    EXPECT_FALSE(logic.Controls().DateControlsEnabled);
    EXPECT_FALSE(logic.Controls().Select.TasksNavigatorInsert);
    EXPECT_EQ(Keys(d.ChartsTable).size(), 3u);
    EXPECT_EQ(logic.Controls().Title, "All active tasks");

    logic.ClickBox(&RestrictionBoxes::RestrictToActive, false);
    EXPECT_TRUE(logic.Controls().DateControlsEnabled);
    EXPECT_FALSE(logic.Controls().Boxes.RestrictToCustomer);
}

// "Today" on Wednesday the 9th lists the 9th's task, neither the 10th's
// nor one that ended before; a task across the whole period counts.
TEST_F(QueryPageLogicTest, DateShortcutsRestrictToThePeriod)
{
    const std::int32_t across = AddTask(bob, "Cole", "Barn", "Long haul", Day(8, 8), 72);
    const std::int32_t before = AddTask(bob, "Cole", "Barn", "Survey", Day(7, 8), 2);
    EXPECT_FALSE(logic.Controls().UpDownDay);
    logic.TodayClick();
    EXPECT_TRUE(logic.Controls().Boxes.RestrictByDate);
    EXPECT_TRUE(logic.Controls().UpDownDay);
    EXPECT_FALSE(logic.Controls().UpDownWeek);
    EXPECT_EQ(logic.Controls().Pickers.End, Day(9));
    EXPECT_EQ(Keys(d.ChartsTable), (std::vector<std::int32_t>{fit, across}));
    EXPECT_EQ(logic.Controls().Title, "All tasks 12/9/2026 through 12/9/2026");

    logic.UpDownDayClick(true);
    EXPECT_EQ(Keys(d.ChartsTable), (std::vector<std::int32_t>{paint, across}));
    logic.ThisWeekClick();
    EXPECT_EQ(Keys(d.ChartsTable), (std::vector<std::int32_t>{fit, paint, across, before}));
    logic.UpDownWeekClick(true);
    EXPECT_EQ(Keys(d.ChartsTable), std::vector<std::int32_t>{roof});

    logic.ClickBox(&RestrictionBoxes::RestrictByDate, false);
    EXPECT_FALSE(logic.Controls().UpDownWeek);
}

TEST_F(QueryPageLogicTest, NewTaskAndNewJobAreProposedByNumber)
{
    SelectCustomer("Ames");
    Select(d.ChartsTable, "CHARTSID", paint);
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Insert);
    ASSERT_EQ(page.editorRequests.size(), 1u);
    const TaskEditorRequest& r = page.editorRequests[0];
    EXPECT_EQ(r.Description, "Kitchen task 3");
    EXPECT_FALSE(r.Edit);
    EXPECT_EQ(r.Status, 3);
    EXPECT_DOUBLE_EQ(r.Start, Day(10, 12)) << "starts where the current task ends";

    page.jobMode = true;
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Insert);
    EXPECT_EQ(page.editorRequests.size(), 1u);
    EXPECT_EQ(ui.Status[0], "Cannot insert in job display mode");
    page.jobMode = false;

    logic.Press(QueryPageLogic::Navigator::Jobs, NavigateButton::Insert);
    logic.Press(QueryPageLogic::Navigator::Jobs, NavigateButton::Insert);
    EXPECT_EQ(Keys(d.JobsTable2, "CID").size(), 4u);
    std::vector<std::string> names;
    for (d.JobsTable.first(); !d.JobsTable.eof(); d.JobsTable.next())
        names.push_back(d.JobsTable.fieldByName("DESC").asString());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ames job 2", "Ames job 3", "Kitchen"}));
    EXPECT_EQ(logic.Controls().Title, "Enter new job description");
}

// "+" under Jobs names the new job after its customer; a customer's "Last,
// First" of 75 characters and more and " job 1" did not fit the job's 80:
// the refused post left the new row open, and the next moves filed other
// customers' jobs under it. The name gives way to the number, and "+" under
// Tasks of that job does the same within the 41 of a task's description.
TEST_F(QueryPageLogicTest, NewJobOfALongNamedCustomerFitsAndLeavesNothingOpen)
{
    AddTask(ann, "Quill, Ada", "Porch light", "Fit lamp", Day(15, 8), 2);
    const std::int32_t quillJob = [&] {
        d.JobsTable2.refresh();
        EXPECT_TRUE(d.JobsTable2.locate("DESC", db::Value(std::string("Porch light"))));
        return d.JobsTable2.fieldByName("JID").asInteger();
    }();
    for (const int length : {40, 60, 74, 75, 79, 80}) {
        SCOPED_TRACE(length);
        const tw::testing::FirmName firm = tw::testing::FirmOfLength(length);
        const std::int32_t cid = data::UniqueKeyValue(state.Keys, d.CustomersTable3, "CID");
        d.CustomersTable2.append();
        d.CustomersTable2.fieldByName("CID").setAsInteger(cid);
        d.CustomersTable2.fieldByName("LAST").setAsString(firm.Last);
        d.CustomersTable2.fieldByName("FIRST").setAsString(firm.First);
        d.CustomersTable2.fieldByName("NAME").setAsString(firm.Whole);
        d.CustomersTable2.post();
        SelectCustomer(firm.Whole.c_str());
        ui.Messages.clear();
        page.editorRequests.clear();

        logic.Press(QueryPageLogic::Navigator::Jobs, NavigateButton::Insert);
        EXPECT_TRUE(ui.Messages.empty()) << ui.MessagesText();
        EXPECT_EQ(d.JobsTable.state(), db::Table::State::Browse) << "no new row left open";
        EXPECT_EQ(logic.Controls().Title, "Enter new job description");
        const std::string expected =
            length + 6 <= 80 ? firm.Whole + " job 1" : data::TrimBlanks(firm.Whole.substr(0, 74)) + " job 1";
        EXPECT_EQ(ui.Status[0].find("keeps the first characters") != std::string::npos, length + 6 > 80)
            << ui.Status[0];
        // Read back as another dBase reader reads jobs.dbf.
        const std::string jobs = tw::testing::CommandOutput(
            "/usr/bin/python3 -c \"from dbfread import DBF\n"
            "for r in DBF('" + state.ScheduleFolder + "/jobs.dbf', load=False):\n"
            "    print('%d|%s|%s' % (r['CID'], r['DESC'], r['CUSTNAME']))\" 2>&1");
        EXPECT_NE(jobs.find(std::to_string(cid) + "|" + expected + "|" + firm.Whole + "\n"), std::string::npos)
            << jobs;
        EXPECT_EQ(jobs.find("||"), std::string::npos) << "a job without a name: " << jobs;

        // The job's tasks: the new task's description keeps its number.
        logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Insert);
        ASSERT_EQ(page.editorRequests.size(), 1u);
        const std::string task = page.editorRequests[0].Description;
        EXPECT_LE(data::CharacterCount(task), 41) << task;
        EXPECT_TRUE(task.ends_with(" task 1")) << task;
    }
    // Quill's own job stays Quill's.
    d.JobsTable2.refresh();
    ASSERT_TRUE(d.JobsTable2.locate("JID", db::Value(double(quillJob))));
    EXPECT_EQ(d.JobsTable2.fieldByName("CUSTNAME").asString(), "Quill, Ada");
    EXPECT_EQ(d.JobsTable2.fieldByName("DESC").asString(), "Porch light");
}

// A refused delete leaves the record where it was, untouched.
TEST_F(QueryPageLogicTest, RefusedDeletesLeaveTheRecordInPlace)
{
    SelectCustomer("Ames");
    Select(d.ChartsTable, "CHARTSID", fit);
    const std::uint32_t recNo = d.ChartsTable.recNo();
    page.answer = false;
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete);
    ASSERT_EQ(page.questions.size(), 1u);
    EXPECT_EQ(page.questions[0], "Confirm delete: Are you sure you want to remove Fit units ?");
    EXPECT_EQ(ui.Status[0], "Delete cancelled");
    EXPECT_TRUE(Holds(d.IChartsTable, "CHARTSID", fit));
    d.ChartsTable5.refresh();
    ASSERT_TRUE(d.ChartsTable5.locate("CHARTSID", db::Value(double(fit))));
    EXPECT_EQ(d.ChartsTable5.recNo(), recNo);
    EXPECT_EQ(d.ChartsTable5.recordCount(), 3);

    // The job Kitchen has tasks; the resource Ann has assignments.
    logic.Press(QueryPageLogic::Navigator::Jobs, NavigateButton::Delete);
    SelectResource(ann);
    logic.Press(QueryPageLogic::Navigator::Crews, NavigateButton::Delete);
    logic.Press(QueryPageLogic::Navigator::Customers, NavigateButton::Delete);
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0].text, "Cannot delete a job with a related task");
    EXPECT_EQ(ui.Messages[1].text, "You are not allowed to delete a resource that is assigned to a task");
    EXPECT_EQ(ui.Messages[2].text, "Cannot delete a customer with a scheduled task");
    EXPECT_EQ(ui.Messages[2].caption, "Tarnwick");
    EXPECT_EQ(Keys(d.JobsTable2, "JID").size(), 2u);
    EXPECT_EQ(Keys(d.CrewsTable2, "CREWID").size(), 2u);
    EXPECT_EQ(Keys(d.CustomersTable2, "CID").size(), 2u);
}

// The working copy may lag behind the shared schedule while a restriction
// keeps the poll idle; a task only the shared schedule holds still counts.
TEST_F(QueryPageLogicTest, CustomerAndJobDeletesCheckTheSharedSchedule)
{
    SelectCustomer("Baker");
    // Another workstation's view: the task is shared, this copy lost it.
    d.ChartsTable5.refresh();
    ASSERT_TRUE(d.ChartsTable5.locate("CHARTSID", db::Value(double(roof))));
    d.ChartsTable5.deleteRecord();
    logic.Press(QueryPageLogic::Navigator::Jobs, NavigateButton::Delete);
    logic.Press(QueryPageLogic::Navigator::Customers, NavigateButton::Delete);
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].text, "Cannot delete a job with a related task");
    EXPECT_EQ(ui.Messages[1].text, "Cannot delete a customer with a scheduled task");
    EXPECT_EQ(Keys(d.CustomersTable2, "CID").size(), 2u);
}

TEST_F(QueryPageLogicTest, CustomerWithoutTasksTakesItsJobs)
{
    SelectCustomer("Baker");
    const std::int32_t baker = d.CustomersTable.fieldByName("CID").asInteger();
    logic.ClickBox(&RestrictionBoxes::RestrictToCustomer, true);
    page.answer = true;
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete);
    EXPECT_FALSE(Holds(d.IChartsTable, "CHARTSID", roof));
    logic.Press(QueryPageLogic::Navigator::Jobs, NavigateButton::Insert);
    logic.Press(QueryPageLogic::Navigator::Customers, NavigateButton::Delete);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_FALSE(Holds(d.CustomersTable2, "CID", baker));
    EXPECT_FALSE(Holds(d.JobsTable2, "CID", baker));
    EXPECT_EQ(Keys(d.JobsTable2, "JID").size(), 1u) << "Ames's job stays";
}

TEST_F(QueryPageLogicTest, RemovingATaskRemovesItEverywhere)
{
    SelectCustomer("Ames");
    Select(d.ChartsTable, "CHARTSID", paint);
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete);
    EXPECT_FALSE(Holds(d.ChartsTable2, "CHARTSID", paint));
    EXPECT_FALSE(Holds(d.IChartsTable, "CHARTSID", paint));
    EXPECT_FALSE(Holds(d.ICrewsTable2, "CHARTSID", paint));
    EXPECT_TRUE(Holds(d.IChartsTable, "CHARTSID", fit));
    EXPECT_TRUE(Holds(d.ICrewsTable2, "CHARTSID", fit));
    EXPECT_FALSE(state.LockHeld);
}

// The page's deletes take the process's one network lock, the
// synchronisation's: run inside a take held already, a delete works under it
// and leaves the lock held (the other workstations still wait) until the
// outer work lets it go. A lock of its own took the held lock over and freed
// it under the outer work. Its question is asked before the take: nothing
// waits on the user while the others wait on the lock.
TEST_F(QueryPageLogicTest, ADeleteInsideATakeHeldAlreadyKeepsTheLockHeld)
{
    const auto flagSet = [&] {
        db::Table& access = d.AccessTable;
        access.refresh();
        access.first();
        return access.fieldByName("USE").asBoolean();
    };
    SelectCustomer("Ames");
    Select(d.ChartsTable, "CHARTSID", paint);
    bool heldAfter = false;
    ASSERT_TRUE(logic.TasksNavigatorBeforeAction(NavigateButton::Delete));
    ASSERT_EQ(page.questions.size(), 1u);
    sync.CheckThenWrite([] { return true; },
                        [&] {
                            ASSERT_TRUE(flagSet());
                            logic.TasksNavigatorAction(NavigateButton::Delete);
                            logic.TasksNavigatorClick(NavigateButton::Delete);
                            heldAfter = state.LockHeld && flagSet();
                        });
    EXPECT_TRUE(heldAfter);
    EXPECT_FALSE(Holds(d.ChartsTable2, "CHARTSID", paint));
    EXPECT_FALSE(Holds(d.IChartsTable, "CHARTSID", paint));
    EXPECT_FALSE(Holds(d.ICrewsTable2, "CHARTSID", paint));
    EXPECT_TRUE(Holds(d.IChartsTable, "CHARTSID", fit));
    EXPECT_FALSE(state.LockHeld);
    EXPECT_FALSE(flagSet());
}

// A question asked while the lock is held would keep every other
// workstation waiting on this user's answer: it is refused, as Escape
// answers it, and nothing is deleted.
TEST_F(QueryPageLogicTest, AQuestionUnderTheNetworkLockIsRefused)
{
    SelectCustomer("Ames");
    Select(d.ChartsTable, "CHARTSID", paint);
    const int refusedBefore = data::NetworkLock::BoxesRefused();
    sync.CheckThenWrite([] { return true; },
                        [&] { logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete); });
    EXPECT_EQ(data::NetworkLock::BoxesRefused(), refusedBefore + 1);
    EXPECT_TRUE(page.questions.empty());
    EXPECT_EQ(ui.Status[0], "Delete cancelled");
    EXPECT_TRUE(Holds(d.IChartsTable, "CHARTSID", paint));
    EXPECT_TRUE(Holds(d.ChartsTable2, "CHARTSID", paint));
    EXPECT_FALSE(state.LockHeld);
}

TEST_F(QueryPageLogicTest, RemovingUnderARestrictionRemovesAllSelected)
{
    SelectResource(ann);
    logic.ClickBox(&RestrictionBoxes::RestrictTasksToCrew, true);
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete);
    ASSERT_EQ(page.questions.size(), 1u);
    EXPECT_EQ(page.questions[0], "Confirm delete: Are you sure you want to remove all 3 selected tasks?");
    for (std::int32_t key : {fit, paint, roof}) {
        EXPECT_FALSE(Holds(d.ChartsTable2, "CHARTSID", key)) << key;
        EXPECT_FALSE(Holds(d.IChartsTable, "CHARTSID", key)) << key;
        EXPECT_FALSE(Holds(d.ICrewsTable2, "CHARTSID", key)) << key;
    }
    EXPECT_EQ(logic.Controls().TasksLabel, "No tasks");
}

TEST_F(QueryPageLogicTest, JobRowIsNeitherEditedNorRemoved)
{
    schedule::NewScheduleItem row;
    row.Key = data::UniqueKeyValue(state.Keys, d.ChartsTable5, "CHARTSID");
    row.CustomerName = "Ames";
    row.JobName = "Kitchen";
    row.Description = "Kitchen";
    row.Start = Day(9, 8);
    row.End = Day(10, 12);
    row.JobRow = true;
    ASSERT_TRUE(adder.AddTaskToSchedule(row));
    page.jobMode = true;
    SelectCustomer("Ames");
    Select(d.ChartsTable, "CHARTSID", row.Key);
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete);
    EXPECT_EQ(ui.Status[0], "Cannot delete a job");
    logic.TasksGridDblClick();
    EXPECT_EQ(ui.Status[0], "Cannot edit job");
    EXPECT_TRUE(page.editorRequests.empty());
    EXPECT_TRUE(Holds(d.ChartsTable2, "CHARTSID", row.Key));

    // Removing a task of the job takes the job's row along, in both copies.
    page.jobMode = false;
    logic.ApplyCustomerQuery();
    Select(d.ChartsTable, "CHARTSID", fit);
    logic.Press(QueryPageLogic::Navigator::Tasks, NavigateButton::Delete);
    EXPECT_FALSE(Holds(d.ChartsTable2, "CHARTSID", row.Key));
    EXPECT_FALSE(Holds(d.IChartsTable, "CHARTSID", row.Key));
    EXPECT_TRUE(Holds(d.ChartsTable2, "CHARTSID", paint));
}

TEST_F(QueryPageLogicTest, ResourcesOfATask)
{
    Select(d.ChartsTable, "CHARTSID", paint);
    logic.SetResourceDisplay(1);
    logic.ResourceDisplayClick();
    EXPECT_EQ(Keys(d.CrewsTable, "CREWID"), (std::vector<std::int32_t>{ann, bob}));
    EXPECT_EQ(logic.Controls().CrewsLabel, "Resources assigned to Paint walls");
    EXPECT_TRUE(logic.Controls().RemoveResource);
    EXPECT_FALSE(logic.Controls().AddResource);
    Select(d.ChartsTable, "CHARTSID", fit);
    logic.TasksGridCellClick();
    EXPECT_EQ(Keys(d.CrewsTable, "CREWID"), std::vector<std::int32_t>{ann});
    logic.SetResourceDisplay(0);
    logic.ResourceDisplayClick();
    EXPECT_EQ(Keys(d.CrewsTable, "CREWID").size(), 2u);
    EXPECT_EQ(logic.Controls().CrewsLabel, "All resources");
}

TEST_F(QueryPageLogicTest, NewResourcesAreMadeWhenNeeded)
{
    logic.Press(QueryPageLogic::Navigator::Crews, NavigateButton::Insert);
    EXPECT_EQ(Keys(d.CrewsTable2, "CREWID").size(), 3u);
    EXPECT_TRUE(Holds(d.CrewsTable2, "CREWID", state.CurrentResourceId));
    EXPECT_FALSE(state.TablesBusy);

    // A resource without assignments may go.
    d.CrewsTable.refresh();
    ASSERT_TRUE(d.CrewsTable.locate("CREWID", db::Value(double(state.CurrentResourceId))));
    logic.Press(QueryPageLogic::Navigator::Crews, NavigateButton::Delete);
    EXPECT_EQ(Keys(d.CrewsTable2, "CREWID").size(), 2u);
}

class EmptyResourcesTest : public QueryFixture {};

TEST_F(EmptyResourcesTest, GetCurrentResourceMakesTheFirstOnce)
{
    const std::int32_t first = logic.GetCurrentResource();
    EXPECT_NE(first, 0);
    EXPECT_EQ(logic.GetCurrentResource(), first);
    EXPECT_EQ(logic.CurrentResourceName(), "New resource");
    EXPECT_EQ(Keys(d.CrewsTable2, "CREWID"), std::vector<std::int32_t>{first});
}

// A row typed into the jobs or resources grid is checked as the task editor
// checks its fields: a refused row writes nothing and says why.
TEST_F(QueryPageLogicTest, TypedRowsAreCheckedBeforeTheyAreWritten)
{
    const std::int32_t crew = AddResource("New resource");
    const std::int32_t other = AddResource("Other");
    Select(d.CrewsTable, "CREWID", other);
    d.CrewsTable4.refresh();
    ASSERT_TRUE(d.CrewsTable4.locate("CREWID", db::Value(double(crew))));
    const std::uint32_t crewRow = d.CrewsTable4.recNo();
    using Nav = QueryPageLogic::Navigator;
    const std::string fifty(50, 'x');
    struct Case {
        std::vector<QueryPageLogic::TypedField> Typed;
        bool Posted;
        std::string Refusal, Desc;
        double Rate;
    };
    const Case cases[] = {
        {{{"DESC", "  Hall Painters "}, {"RATE", "42.5"}}, true, "", "Hall Painters", 42.5},
        // A name longer than the 41 QuickBooks takes is refused in words, never cut.
        {{{"DESC", fifty}},
         false,
         "The resource's name \"" + fifty + "\" has 50 characters; a resource's name holds 41",
         "Hall Painters",
         42.5},
        {{{"RATE", "ten"}}, false, "Enter resource hourly rate", "Hall Painters", 42.5},
        {{{"RATE", "-1"}}, false, "Enter resource hourly rate", "Hall Painters", 42.5},
        // Past the eleven places its field holds: refused before the write, which failed in a box.
        {{{"RATE", "123456789012"}},
         false,
         "The resource's hourly rate cannot be kept: '123456789012' has more than 11 digits before the decimal point",
         "Hall Painters",
         42.5},
        {{{"DESC", "Crew B"}, {"RATE", "12,x"}},
         false,
         "Enter resource hourly rate",
         "Hall Painters",
         42.5},
        {{{"DESC", "   "}, {"RATE", "30"}}, false, "Enter resource description", "Hall Painters", 42.5},
        {{{"RATE", " 30 "}}, true, "", "Hall Painters", 30},
        // Read as the task editor reads the rate it is given from here: a
        // fifth decimal would be rounded away there unseen.
        {{{"RATE", "30.12345"}}, false, "Enter resource hourly rate", "Hall Painters", 30},
        // A letter the tables cannot hold, refused before the rename is written.
        {{{"DESC", "Łukasz Roofing"}, {"RATE", "35"}},
         false,
         "The resource's name \"Łukasz Roofing\" cannot be kept: Tarnwick's tables have no place for \"Ł\"",
         "Hall Painters",
         30},
        {{{"DESC", "Wójcik Roofing"}}, true, "", "Wójcik Roofing", 30},
    };
    for (const Case& c : cases) {
        const std::size_t before = ui.Messages.size();
        QueryPageLogic::TypedField refused;
        EXPECT_EQ(logic.PostTypedRow(Nav::Crews, crewRow, c.Typed, &refused), c.Posted)
            << c.Typed.front().second;
        if (c.Refusal.empty()) {
            EXPECT_EQ(ui.Messages.size(), before);
            EXPECT_EQ(refused, QueryPageLogic::TypedField());
        } else {
            // Said in the status bar, never in a box the next typed key would answer.
            EXPECT_EQ(ui.Messages.size(), before);
            EXPECT_EQ(ui.Status[0], "Not saved: " + c.Refusal + ". Esc shows the saved text.");
            // The field the grid keeps in front of the user, marked not saved.
            const char* field = c.Refusal.find("rate") != std::string::npos ? "RATE" : "DESC";
            EXPECT_EQ(refused, QueryPageLogic::TypedField(field, c.Refusal));
        }
        d.CrewsTable4.refresh();
        ASSERT_TRUE(d.CrewsTable4.locate("CREWID", db::Value(double(crew))));
        EXPECT_EQ(d.CrewsTable4.fieldByName("DESC").asString(), c.Desc) << c.Typed.front().second;
        EXPECT_DOUBLE_EQ(d.CrewsTable4.fieldByName("RATE").asCurrency(), c.Rate) << c.Typed.front().second;
        // The grid's current resource stays the one the user had chosen.
        EXPECT_EQ(d.CrewsTable.fieldByName("CREWID").asInteger(), other);
    }

    // A job's description; an empty one is refused.
    AddTask(crew, "Ames", "Kitchen", "Fit units", Day(7, 10), 2);
    logic.ApplyCustomerQuery();
    ASSERT_FALSE(d.JobsTable.isEmpty());
    const std::uint32_t jobRow = d.JobsTable.recNo();
    EXPECT_FALSE(logic.PostTypedRow(Nav::Jobs, jobRow, {{"DESC", ""}}));
    EXPECT_EQ(ui.Status[0], "Not saved: Enter job description. Esc shows the saved text.");
    EXPECT_TRUE(logic.PostTypedRow(Nav::Jobs, jobRow, {{"DESC", "Kitchen refit"}}));
    EXPECT_EQ(d.JobsTable.fieldByName("DESC").asString(), "Kitchen refit");
    EXPECT_EQ(logic.Controls().Title, "Ames : Kitchen refit tasks");

    // A copy that may only view the schedule writes nothing.
    state.ReadOnlyCopy = true;
    EXPECT_FALSE(logic.PostTypedRow(Nav::Jobs, jobRow, {{"DESC", "Other name"}}));
    EXPECT_EQ(d.JobsTable.fieldByName("DESC").asString(), "Kitchen refit");
}

// A row typed over a record that another workstation changes or deletes
// before it is posted (its own handle on the same crews.dbf): what the
// other did is said in the status bar, never in a box, and nothing is
// written over it unseen nor brought back; a field it left alone is
// written. Posted again as shown now (the user's Return after being told),
// the typed name goes over the other's.
TEST_F(QueryPageLogicTest, ATypedRowIsNotWrittenOverAnotherDesksChangeUnseen)
{
    using Nav = QueryPageLogic::Navigator;
    db::Table elsewhere;
    elsewhere.setFolder(db::FolderOf(d.CrewsTable.path()));
    elsewhere.setTableName("crews");
    elsewhere.open();
    enum class There { Nothing, Renamed, Repriced, Deleted };
    struct Case {
        const char* name;
        There there;
        bool asLocked;  // done as this desk took the lock to write, past any look before it
        std::vector<QueryPageLogic::TypedField> typed;
        std::string refusedField;  // none: written
        std::string said;          // a part of what the status bar says
        std::string storedName;
    };
    const Case cases[] = {
        {"left alone there",
         There::Nothing,
         false,
         {{"DESC", "Hall Roofing"}},
         "",
         "Hall Roofing saved",
         "Hall Roofing"},
        {"renamed there",
         There::Renamed,
         false,
         {{"DESC", "Hall Roofing"}},
         "DESC",
         "The resource \"Hall\" was renamed \"Hall & Sons\" on another workstation while you typed",
         "Hall & Sons"},
        {"renamed there as the lock was taken",
         There::Renamed,
         true,
         {{"DESC", "Hall Roofing"}},
         "DESC",
         "The resource \"Hall\" was renamed \"Hall & Sons\" on another workstation while you typed",
         "Hall & Sons"},
        {"repriced there, its name typed",
         There::Repriced,
         false,
         {{"DESC", "Hall Roofing"}},
         "",
         "Hall Roofing saved",
         "Hall Roofing"},
        {"repriced there, its rate typed",
         There::Repriced,
         false,
         {{"RATE", "45"}},
         "RATE",
         "The resource \"Hall\" was changed on another workstation while you typed",
         "Hall"},
        {"deleted there",
         There::Deleted,
         false,
         {{"DESC", "Hall Roofing"}},
         "DESC",
         "This resource was deleted on another workstation while you typed",
         ""},
        {"deleted there, its rate typed",
         There::Deleted,
         false,
         {{"RATE", "45"}},
         "RATE",
         "This resource was deleted on another workstation while you typed",
         ""},
        {"deleted there as the lock was taken",
         There::Deleted,
         true,
         {{"DESC", "Hall Roofing"}},
         "DESC",
         "This resource was deleted on another workstation while you typed",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t crew = AddResource("Hall");
        d.CrewsTable4.refresh();
        ASSERT_TRUE(d.CrewsTable4.locate("CREWID", db::Value(double(crew))));
        const std::uint32_t row = d.CrewsTable4.recNo();
        // As the grid notes them when the typing begins.
        std::vector<QueryPageLogic::TypedField> shown;
        for (const auto& [field, text] : c.typed)
            shown.emplace_back(field, d.CrewsTable4.fieldByName(field).asString());

        const auto actThere = [&] {
            elsewhere.refresh();
            ASSERT_TRUE(elsewhere.locate("CREWID", db::Value(double(crew))));
            if (c.there == There::Deleted) {
                elsewhere.deleteRecord();
            } else if (c.there != There::Nothing) {
                elsewhere.edit();
                if (c.there == There::Renamed)
                    elsewhere.fieldByName("DESC").setAsString("Hall & Sons");
                else
                    elsewhere.fieldByName("RATE").setAsCurrency(50);
                elsewhere.post();
            }
        };
        if (c.asLocked)
            page.asRenameLocks = actThere;
        else
            actThere();

        const std::size_t boxes = ui.Messages.size();
        QueryPageLogic::TypedField refused;
        EXPECT_EQ(logic.PostTypedRow(Nav::Crews, row, c.typed, &refused, shown), c.refusedField.empty());
        EXPECT_EQ(ui.Messages.size(), boxes) << "a box";
        EXPECT_EQ(refused.first, c.refusedField);
        EXPECT_NE(ui.Status[0].find(c.said), std::string::npos) << ui.Status[0];
        d.CrewsTable4.refresh();
        if (c.there == There::Deleted) {
            EXPECT_FALSE(d.CrewsTable4.locate("CREWID", db::Value(double(crew)))) << "brought back";
            continue;
        }
        ASSERT_TRUE(d.CrewsTable4.locate("CREWID", db::Value(double(crew))));
        EXPECT_EQ(data::TrimBlanks(d.CrewsTable4.fieldByName("DESC").asString()), c.storedName);
        if (c.there == There::Repriced) {
            EXPECT_DOUBLE_EQ(d.CrewsTable4.fieldByName("RATE").asCurrency(), 50);
        }
        if (c.refusedField.empty())
            continue;
        // Told, the user writes theirs over it.
        shown.clear();
        for (const auto& [field, text] : c.typed)
            shown.emplace_back(field, d.CrewsTable4.fieldByName(field).asString());
        EXPECT_TRUE(logic.PostTypedRow(Nav::Crews, row, c.typed, &refused, shown)) << ui.Status[0];
        d.CrewsTable4.refresh();
        ASSERT_TRUE(d.CrewsTable4.locate("CREWID", db::Value(double(crew))));
        if (c.refusedField == "DESC") {
            EXPECT_EQ(data::TrimBlanks(d.CrewsTable4.fieldByName("DESC").asString()), "Hall Roofing");
        } else {
            EXPECT_DOUBLE_EQ(d.CrewsTable4.fieldByName("RATE").asCurrency(), 45);
        }
    }
}

}  // namespace
}  // namespace tw::query::testing
