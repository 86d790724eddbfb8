// The query's filter, title and captions for every combination of the
// restriction boxes, in job and task mode, and the resource term.
#include "query/queryfilter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/layouts/layouts.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/tableops.h"

namespace tw::query {
namespace {

// One combination of the four boxes (T, D, C, S) and the mode, with the expected filter and title;
// a null filter means the expected text is built further down in `filters`, looked up by the row's
// name.
struct Row {
    const char* name;
    bool T, D, C, S;
    bool jobMode;
    const char* filter;
    const char* title;
};

// The date term expected for 12/9/2026 to 12/12/2026, as three ORed ranges on SDD and EDD: lying
// within both days, covering the start day, or covering the end day.
constexpr const char* kD =
    "((SDD >= '12/9/2026') AND (EDD <= '12/12/2026')) OR ((SDD <= '12/9/2026') AND (EDD >= '12/9/2026')) OR "
    "((SDD <= '12/12/2026') AND (EDD >= '12/12/2026'))";

// SetUp pins the locale to en_US, so the expected dates read month/day/year, as 12/9/2026.
class QueryFilterTest : public ::testing::Test {
protected:
    void SetUp() override { locale::PinLocale("en_US"); }

    // Only the four boxes and the mode vary; the other inputs are fixed and show up in the
    // expected text: CustomerId 5 as "CID = 5", Status 3 as "BIDID = 3", JobId 7 as "JID = 7", and
    // ResourceTerm copied whole.
    static QueryInputs Inputs(bool T, bool D, bool C, bool S, bool jobMode)
    {
        QueryInputs in;
        in.RestrictTasksToCrew = T;
        in.RestrictByDate = D;
        in.RestrictToCustomer = C;
        in.RestrictToSelectedStatus = S;
        in.JobMode = jobMode;
        in.CustomerId = 5;
        in.CustomerName = "Ames";
        in.JobId = 7;
        in.JobDesc = "Kitchen";
        in.ResourceDesc = "Ann";
        in.ResourceTerm = "(CHARTSID = 12) OR (CHARTSID = 40)";
        // These two dates are the ones spelled out in kD and in every "12/9/2026 through
        // 12/12/2026" title.
        in.StartDate = EncodeDate(2026, 12, 9);
        in.EndDate = EncodeDate(2026, 12, 12);
        in.WorkingDayStart = EncodeTime(8, 0, 0, 0);
        in.WorkingDayEnd = EncodeTime(17, 0, 0, 0);
        in.Status = 3;
        in.StatusName = "None";
        return in;
    }
};

// Each row checks the filter and the title, that TasksLabel repeats the title, and that no other
// label is set.
TEST_F(QueryFilterTest, EveryCombinationOfTheBoxes)
{
    // The mode always decides the last AND term, "(JOB)" or "(NOT JOB)"; with no box ticked, the
    // current job's JID is the only other term.
    const Row rows[] = {
        {"nothing: the current job", false, false, false, false, true, "(JID = 7) AND (JOB)",
         "Ames : Kitchen"},
        {"nothing, task mode", false, false, false, false, false, "(JID = 7) AND (NOT JOB)",
         "Ames : Kitchen tasks"},
        {"customer", false, false, true, false, false, "(CID = 5) AND (NOT JOB)", "Ames tasks"},
        {"customer, job mode", false, false, true, false, true, "(CID = 5) AND (JOB)", "Ames jobs"},
        {"dates", false, true, false, false, false, nullptr, "All tasks 12/9/2026 through 12/12/2026"},
        {"customer and status None", false, false, true, true, false,
         "((CID = 5) AND (BIDID = 3)) AND (NOT JOB)", "Ames None tasks"},
        {"status", false, false, false, true, true, "(BIDID = 3) AND (JOB)", "All None jobs"},
        {"resource", true, false, false, false, false, nullptr, "Ann task assignments"},
        {"resource and customer", true, false, true, false, false, nullptr, "Ames tasks assigned to Ann"},
        {"resource and dates", true, true, false, false, false, nullptr,
         "Ann assigned tasks 12/9/2026 through 12/12/2026"},
        {"resource, dates, customer", true, true, true, false, false, nullptr,
         "Ames tasks assigned to Ann 12/9/2026 through 12/12/2026"},
        {"dates and customer", false, true, true, false, false, nullptr,
         "Ames tasks 12/9/2026 through 12/12/2026"},
        {"dates and status", false, true, false, true, false, nullptr,
         "All None tasks 12/9/2026 through 12/12/2026"},
        {"dates, customer, status", false, true, true, true, false, nullptr,
         "Ames None tasks 12/9/2026 through 12/12/2026"},
        {"resource and status", true, false, false, true, false, nullptr, "All None tasks assigned to Ann"},
        {"resource, customer, status", true, false, true, true, false, nullptr,
         "Ames None tasks assigned to Ann"},
        {"resource, dates, status", true, true, false, true, false, nullptr,
         "Ann None tasks 12/9/2026 through 12/12/2026"},
        {"all four", true, true, true, true, true, nullptr,
         "Ames None jobs assigned to Ann 12/9/2026 through 12/12/2026"},
    };
    // The filters of the rows left open above, by the same rule: A(x, y).
    auto A = [](const std::string& a, const std::string& b) { return "(" + a + ") AND (" + b + ")"; };
    // The parts that `filters` nests with A; for example, A(C, Dt) gives "(CID = 5) AND ("
    // followed by kD and ")". The nesting order is part of the expected text: "dates and status"
    // puts S before Dt, and "resource and status" puts Tt before S.
    const std::string C = "CID = 5", S = "BIDID = 3", Dt = kD, Tt = "(CHARTSID = 12) OR (CHARTSID = 40)";
    const std::map<std::string, std::string> filters = {
        {"dates", A(Dt, "NOT JOB")},
        {"resource", A(Tt, "NOT JOB")},
        {"resource and customer", A(A(C, Tt), "NOT JOB")},
        {"resource and dates", A(A(Dt, Tt), "NOT JOB")},
        {"resource, dates, customer", A(A(A(C, Dt), Tt), "NOT JOB")},
        {"dates and customer", A(A(C, Dt), "NOT JOB")},
        {"dates and status", A(A(S, Dt), "NOT JOB")},
        {"dates, customer, status", A(A(A(S, C), Dt), "NOT JOB")},
        {"resource and status", A(A(Tt, S), "NOT JOB")},
        {"resource, customer, status", A(A(A(C, Tt), S), "NOT JOB")},
        {"resource, dates, status", A(A(A(Dt, Tt), S), "NOT JOB")},
        {"all four", A(A(A(A(C, Dt), Tt), S), "JOB")},
    };
    // filters.at throws for a row with a null filter whose name has no key in the map, so such
    // names must match the keys exactly.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QueryResult r = BuildQueryFilter(Inputs(row.T, row.D, row.C, row.S, row.jobMode));
        const std::string expected = row.filter != nullptr ? row.filter : filters.at(row.name);
        EXPECT_EQ(r.FilterText, expected);
        EXPECT_EQ(r.Title, row.title);
        EXPECT_EQ(r.TasksLabel, row.title);
        // The labels are optionals, so this checks that none of them holds a value.
        EXPECT_FALSE(r.CustomersLabel || r.JobsLabel || r.CrewsLabel);
    }
}

// A customer, status or resource without a name (a schedule with no
// customer yet, a status whose name was cleared in Setup) leaves no blank
// behind in the window's title, and the title still starts with a capital.
TEST_F(QueryFilterTest, AnEmptyNameLeavesNoBlankInTheTitle)
{
    // Names to set in place of those from Inputs; the boxes mean the same as in Row, and every
    // case runs in task mode.
    struct Case {
        const char* name;
        bool T, D, C, S;
        const char* customer;
        const char* job;
        const char* status;
        const char* resource;
        const char* title;
    } cases[] = {
        {"no customer, no job", false, false, false, false, "", "", "None", "Ann", "Tasks"},
        {"no customer", false, false, false, false, "", "Kitchen", "None", "Ann", "Kitchen tasks"},
        {"customer without its job's name", false, false, false, false, "Ames", "", "None", "Ann", "Ames tasks"},
        {"status without a name", false, false, false, true, "Ames", "Kitchen", "", "Ann", "All tasks"},
        {"status without a name, customer", false, false, true, true, "Ames", "Kitchen", "", "Ann", "Ames tasks"},
        {"status without a name, dates, customer", false, true, true, true, "Ames", "Kitchen", "", "Ann",
         "Ames tasks 12/9/2026 through 12/12/2026"},
        {"resource without a name", true, false, false, false, "Ames", "Kitchen", "None", "", "Task assignments"},
        {"no customer, resource", true, false, true, false, "", "Kitchen", "None", "Ann", "Tasks assigned to Ann"},
        {"a name in lower case stays so", false, false, true, false, "de Vries", "Kitchen", "None", "Ann",
         "de Vries tasks"},
    };
    // Only the four names are replaced, while the ids stay, so only the title is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryInputs in = Inputs(c.T, c.D, c.C, c.S, false);
        in.CustomerName = c.customer;
        in.JobDesc = c.job;
        in.StatusName = c.status;
        in.ResourceDesc = c.resource;
        EXPECT_EQ(BuildQueryFilter(in).Title, c.title);
    }
}

// Four overrides in turn: showing only active rows, then a resource, a task and a customer
// custom-field search, each read from the same kind of inputs.
TEST_F(QueryFilterTest, ShowAllAndSearchesOverride)
{
    // All four boxes are on, yet with RestrictToActive the filter drops every term but the mode.
    QueryInputs in = Inputs(true, true, true, true, false);
    in.RestrictToActive = true;
    QueryResult r = BuildQueryFilter(in);
    EXPECT_EQ(r.FilterText, "NOT JOB");
    EXPECT_EQ(r.Title, "All active tasks");

    in = Inputs(true, false, false, false, false);
    // With the T box on, the search filter takes the place of ResourceTerm in the filter, and
    // CrewsLabel is set to the same words as the title.
    in.Search.ResourceSearchActive = true;
    in.Search.ResourceSearchFilter = "(CREWID = 3) OR (CREWID = 4)";
    r = BuildQueryFilter(in);
    EXPECT_EQ(r.FilterText, "((CREWID = 3) OR (CREWID = 4)) AND (NOT JOB)");
    EXPECT_EQ(r.Title, "Selected resources from custom field search");
    EXPECT_EQ(r.TasksLabel, "Related tasks from custom field search");
    EXPECT_EQ(r.CrewsLabel.value_or(""), "Selected resources from custom field search");

    in = Inputs(false, false, false, false, false);
    // With no box on, the task search filter is wrapped in one more pair of parentheses than the A
    // rule adds: "(((CHARTSID = 9)))".
    in.Search.TaskSearchActive = true;
    in.Search.TaskSearchFilter = "(CHARTSID = 9)";
    r = BuildQueryFilter(in);
    EXPECT_EQ(r.FilterText, "(((CHARTSID = 9))) AND (NOT JOB)");
    EXPECT_EQ(r.TasksLabel, "Selected tasks from custom field search");

    in = Inputs(false, false, true, false, false);
    // With the C box on, the customer search filter stands where "CID = 5" would, and JobsLabel is
    // set to "Related jobs".
    in.Search.CustomerSearchActive = true;
    in.Search.CustomerSearchFilter = "(CID = 1) OR (CID = 2)";
    r = BuildQueryFilter(in);
    EXPECT_EQ(r.FilterText, "((CID = 1) OR (CID = 2)) AND (NOT JOB)");
    EXPECT_EQ(r.JobsLabel.value_or(""), "Related jobs");
}

// Without day times the working day ends at 23:58:59.999, which rounds up to
// the next midnight; the query must still end on the end picker's day.
TEST_F(QueryFilterTest, DateTermEndsOnTheEndPickersDay)
{
    // The start and end are the same day, with the working day running from 0 to 23:58:59.999;
    // neither the title nor any part of the filter may reach 12/10/2026.
    QueryInputs in = Inputs(false, true, false, false, false);
    in.StartDate = in.EndDate = EncodeDate(2026, 12, 9);
    in.WorkingDayStart = 0;
    in.WorkingDayEnd = EncodeTime(23, 58, 59, 999);
    const QueryResult r = BuildQueryFilter(in);
    EXPECT_EQ(r.Title, "All tasks 12/9/2026 through 12/9/2026");
    EXPECT_EQ(r.FilterText.find("12/10/2026"), std::string::npos) << r.FilterText;
}

// Each test gets a fresh ICrews.DBF, created from the scheduler layout in its own temporary folder
// and opened; the destructor closes the table before removing the folder.
class ResourceTermTest : public ::testing::Test {
protected:
    ResourceTermTest()
    {
        // mkdtemp fills in the XXXXXX of this buffer in place; its result is copied into `folder`
        // before the buffer goes out of scope.
        char tmpl[] = "/tmp/twqueryXXXXXX";
        folder = ::mkdtemp(tmpl);
        const data::TableLayout* layout = data::FindLayout(data::Database::Scheduler, "ICrews.DBF");
        db::CreateTable(folder, layout->fileName, layout->fields, layout->indexes);
        rows.setFolder(folder);
        rows.setTableName("ICrews.DBF");
        rows.open();
    }
    ~ResourceTermTest() override
    {
        rows.close();
        std::filesystem::remove_all(folder);
    }
    // Appends and posts one row linking `crew` to `task`.
    void Assign(int crew, int task)
    {
        rows.append();
        rows.fieldByName("CREWID").setAsInteger(crew);
        rows.fieldByName("CHARTSID").setAsInteger(task);
        rows.post();
    }
    std::string folder;
    db::Table rows;
};

TEST_F(ResourceTermTest, ListsTheResourcesAssignmentsOrNothing)
{
    // With no rows at all, the term is "CHARTSID > 0".
    EXPECT_EQ(TaskFilterForResource(rows, 1), "CHARTSID > 0");
    Assign(1, 12);
    Assign(2, 30);
    Assign(1, 40);
    // Only crew 1's rows count, in the order they were added; crew 2's task 30 is left out.
    EXPECT_EQ(TaskFilterForResource(rows, 1), "(CHARTSID = 12) OR (CHARTSID = 40)");
    // A crew with no rows in a table that does have rows gets "CHARTSID = 0", not the "CHARTSID >
    // 0" of an empty table.
    EXPECT_EQ(TaskFilterForResource(rows, 3), "CHARTSID = 0");
}

}  // namespace
}  // namespace tw::query
