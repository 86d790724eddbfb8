// The Add / Edit / Query tab on a working copy of 20,000 records, 50
// resources and 2,000 customers: a restriction applied (filter built, views
// reopened, grids and chart rebuilt), the resource term of a resource with
// 5,000 assignments, and a page of the tasks grid read.

#include <benchmark/benchmark.h>
#include <functional>

#include <memory>
#include <string>

#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fctabledataset.h"
#include "query/querypagelogic.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/filter.h"
#include "scratchinstallation.h"
#include "schedule/sync/schedulesync.h"
#include "schedule/sync/scheduletables.h"
#include "schedule/visualize/pagesupport.h"
#include "schedule/visualize/visualizepagelogic.h"

namespace {

using namespace tw;

// Chart records written by Fill: with ten per job (nine tasks and one job row), 20,000 records
// make exactly 2,000 jobs, so each customer gets one job.
constexpr int kRecords = 20000;
constexpr int kResources = 50;
constexpr int kCustomers = 2000;
constexpr int kTasksPerJob = 9;
// Lies outside 1..kResources, so no crews row carries it; its 5,000 assignments point at CHARTSID
// 1, 5, 9, … 19,997 with JID 0.
constexpr int kBusyResource = 999;
constexpr int kBusyAssignments = 5000;

TDateTime Monday()
{
    return EncodeDate(2026, 1, 5);
}

// The tab alone: no other page shows anything, no question is asked, the
// chart shows individual tasks.
struct NoOtherPages : query::QueryView, query::QueryHost {
    // Any confirmation the logic asks for is answered no.
    bool Confirm(const std::string&, const std::string&) override { return false; }
    void OpenTaskEditor(const query::TaskEditorRequest&) override {}
    void ShowTaskStatusBar() override {}
    void LoadCustomFieldValues(int) override {}
    void SearchCustomFields() override {}
    // Renaming always succeeds: the record is written at once and success is reported.
    bool RenameRecord(data::NamedRecord, std::int32_t, const std::function<std::string()>& writeRecord) override
    {
        writeRecord();
        return true;
    }
    void ShowWorkCalendar(std::int32_t) override {}
    void FillCalendarResourceList(bool) override {}
    std::pair<TDateTime, TDateTime> WorkingDay() override { return {0, 0}; }
    int ChartDisplayChoice() const override { return 1; }
    void SetChartSortBy(int) override {}
    bool SaveTasksGridWidths(const std::array<int, 4>&) override { return false; }
    TDateTime Now() const override { return now; }
    // Starts as the clock at construction; BM_WeekRestriction overwrites it so "this week" falls
    // on a fixed schedule date.
    TDateTime now = tw::Now();
};

class QueryWorkingCopy {
public:
    // Order matters: the locale is pinned before any date text is handled, tables open before Fill
    // appends to them, and the logic connects only once the rows exist.
    QueryWorkingCopy()
    {
        locale::PinLocale("en_US");
        inst.ops_->OpenAllTables(true);
        Fill();
        logic.ConnectDataModule();
        logic.ApplyCustomerQuery();
        // The program keeps its working copy in the chart's order; the first
        // build brings the generated one there.
        page.Builder.BuildChart(false);
    }
    // The scheduler's allocations are cleared when the shared copy is destroyed at the program's
    // end.
    ~QueryWorkingCopy() { page.Builder.SaveAndClearAllocations(false); }

    void Fill()
    {
        // Fill writes the numbered tables; the unnumbered ones (CustomersTable, ChartsTable and so
        // on) are what the grids and the logic read.
        data::TEstimateData& d = *inst.data_;
        db::Table& crews = d.CrewsTable4;
        for (int r = 1; r <= kResources; ++r) {
            crews.append();
            crews.fieldByName("CREWID").setAsInteger(r);
            crews.fieldByName("DESC").setAsString("Crew " + std::to_string(r));
            crews.post();
        }
        db::Table& customers = d.CustomersTable3;
        for (int c = 1; c <= kCustomers; ++c) {
            customers.append();
            customers.fieldByName("CID").setAsInteger(c);
            customers.fieldByName("NAME").setAsString("Customer " + std::to_string(c));
            customers.post();
        }
        db::Table& charts = d.ChartsTable5;
        db::Table& jobs = d.JobsTable3;
        db::Table& rows = d.ICrewsTable3;
        int key = 0;
        int task = 0;
        int assignment = 0;
        auto assign = [&](int crew, int id, int jid) {
            rows.append();
            rows.fieldByName("ICREWID").setAsInteger(++assignment);
            rows.fieldByName("CREWID").setAsInteger(crew);
            rows.fieldByName("CHARTSID").setAsInteger(id);
            rows.fieldByName("JID").setAsInteger(jid);
            rows.post();
        };
        // j counts jobs; key counts chart records and ends the loop at kRecords even partway
        // through a job.
        for (int j = 1; key < kRecords; ++j) {
            // Job 1 gets customer 2, job 1,999 customer 2,000 and job 2,000 customer 1.
            const int cid = 1 + j % kCustomers;
            jobs.append();
            jobs.fieldByName("JID").setAsInteger(j);
            jobs.fieldByName("CID").setAsInteger(cid);
            jobs.fieldByName("DESC").setAsString("Job " + std::to_string(j));
            jobs.post();
            for (int n = 0; n <= kTasksPerJob && key < kRecords; ++n) {
                const bool jobRow = n == kTasksPerJob;
                const int id = ++key;
                // Job rows take their crew from the job number; tasks take it from a running
                // counter, so consecutive tasks go to crews 1, 2, … 50, 1, …
                const int crew = 1 + (jobRow ? j : task++) % kResources;
                // About 50 records a day over 300 days from Monday, all at 08:00: id 1,234 gives
                // 1234 / 50 = 24, so day 24; id 15,000 gives 300 % 300 = 0 and wraps to day 0.
                const TDateTime start = Monday() + (id / kResources) % 300 + 8.0 / 24;
                charts.append();
                charts.fieldByName("CHARTSID").setAsInteger(id);
                charts.fieldByName("JID").setAsInteger(j);
                charts.fieldByName("CID").setAsInteger(cid);
                charts.fieldByName("JOB").setAsBoolean(jobRow);
                charts.fieldByName("SHOWIT").setAsBoolean(true);
                charts.fieldByName("DESC").setAsString("Task " + std::to_string(id));
                charts.fieldByName("TDESC").setAsString("Crew " + std::to_string(crew));
                charts.fieldByName("CREWID").setAsInteger(crew);
                charts.fieldByName("SD").setAsFloat(start);
                charts.fieldByName("ED").setAsFloat(start + 4.0 / 24);
                charts.fieldByName("SDD").setAsDateTime(start);
                charts.fieldByName("EDD").setAsDateTime(start);
                charts.fieldByName("HOURS").setAsFloat(4);
                charts.fieldByName("BIDID").setAsInteger(id % 6);
                charts.post();
                // Job rows get no assignment row, only tasks do.
                if (!jobRow)
                    assign(crew, id, j);
            }
        }
        for (int k = 0; k < kBusyAssignments; ++k)
            assign(kBusyResource, 1 + 4 * k, 0);
        // Done once after every append rather than per row.
        for (db::Table* t : d.AllTables())
            if (t->active())
                t->refresh();
    }

    data::testing::ScratchInstallation inst;
    // Declared after inst because members are built in declaration order and dm reads inst.data_;
    // likewise scheduleTables before sync and sync before tables, which holds it.
    data::TEstimateData& dm = *inst.data_;
    NoOtherPages pages;
    query::QueryState queryState;
    schedule::ScheduleTables scheduleTables = schedule::ScheduleTablesOf(dm);
    schedule::ScheduleSync sync{scheduleTables, inst.state_, inst.ui_};
    const query::QueryTables tables{
        dm.CustomersTable, dm.JobsTable,    dm.JobsTable2,   dm.JobsTable3,   dm.ChartsTable,   dm.ChartsTable2,
        dm.ChartsTable3,   dm.ChartsTable6, dm.ChartsTable9, dm.CrewsTable,   dm.CrewsTable4,   dm.ICrewsTable,
        dm.ICrewsTable2,   dm.IChartsTable, sync,            dm};
    query::QueryPageLogic logic{tables, dm.Views(), pages, pages, queryState, inst.state_, inst.ui_};
    chart::TCustomResourceAllocationChart rac;
    data::JobStatusTexts texts;
    schedule::WorkCalendar calendar;
    visualize::VisualizePageLogic page{
        rac, visualize::ChartTablesOf(*inst.data_), inst.state_, inst.ui_, texts, calendar};
    // Each grid bound as the page binds it: to a data source over its view.
    struct Source {
        // The data source keeps the address of data, which is built first because it is declared
        // first.
        explicit Source(db::Table& view) : data(view) { source.SetDataSet(&data); }
        controls::TTableDataSet data;
        controls::TDataSource source;
    };
    Source customersView{inst.data_->CustomersTable}, jobsView{inst.data_->JobsTable},
        tasksView{inst.data_->ChartsTable}, crewsView{inst.data_->CrewsTable};
    using Column = controls::TFcDBGridColumn;
    controls::TFcDBGridModel customers{customersView.source, {Column::OfField(QStringLiteral("Customer"), "NAME")}};
    controls::TFcDBGridModel jobs{jobsView.source, {Column::OfField(QStringLiteral("Job"), "DESC")}};
    controls::TFcDBGridModel tasks{tasksView.source,
                                   {Column::OfField(QStringLiteral("Description"), "DESC"),
                                    Column::OfField(QStringLiteral("Pri. Resource"), "TDESC"),
                                    Column::OfField(QStringLiteral("Start"), "SD"),
                                    Column::OfField(QStringLiteral("End"), "ED")}};
    controls::TFcDBGridModel crews{crewsView.source, {Column::OfField(QStringLiteral("Resource"), "DESC")}};

    // What every restriction ends in: the grids read afresh and the chart built.
    bool withChart = true;
    void ShowEverything()
    {
        // Every grid rereads its view, so each iteration pays for all four even when only tasks
        // changed.
        for (controls::TFcDBGridModel* m : {&customers, &jobs, &tasks, &crews})
            m->Reload();
        if (withChart)
            page.Builder.BuildChart(false);
    }
};

// Built on first use and shared by every benchmark; each one clears the restriction boxes when it
// ends so the next starts unrestricted.
QueryWorkingCopy& Copy()
{
    static QueryWorkingCopy copy;
    return copy;
}

// Arg: 1 with the chart built, 0 without.
void BM_ResourceRestriction(benchmark::State& state)
{
    QueryWorkingCopy& c = Copy();
    c.withChart = state.range(0) != 0;
    data::TEstimateData& d = *c.inst.data_;
    // The other boxes take their defaults, so only the crew restriction is on.
    c.logic.SetRestrictionBoxes({.RestrictTasksToCrew = true});
    int crew = 0;
    for (auto _ : state) {
        // Crews cycle 1..50: iteration 0 picks crew 1, 49 picks 50, 50 picks 1 again.
        d.CrewsTable.locate("CREWID", db::Value(double(1 + crew++ % kResources)));
        c.logic.RestrictTasksToCrewClick();
        c.ShowEverything();
    }
    // Rows left by the last iteration only.
    state.counters["tasks"] = static_cast<double>(c.tasks.rowCount());
    c.logic.SetRestrictionBoxes({});
    // Restored so later benchmarks build the chart in ShowEverything.
    c.withChart = true;
}
BENCHMARK(BM_ResourceRestriction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WeekRestriction(benchmark::State& state)
{
    QueryWorkingCopy& c = Copy();
    c.logic.SetRestrictionBoxes({});
    // Thirty days into the 300 days of dates, so this week starts with tasks in it.
    c.pages.now = Monday() + 30;
    c.logic.ThisWeekClick();
    // Ten weeks on, ten back, and so on: every week shown lies inside the
    // schedule however many iterations are run (walking on alone left it
    // after about 40, and the empty weeks beyond made the figure depend on
    // how many iterations the run took).
    std::int64_t step = 0;
    for (auto _ : state) {
        // Passes true for steps 0–9, false for 10–19, true again for 20–29, so the week moves back
        // and forth within twenty weeks.
        c.logic.UpDownWeekClick(step++ / 10 % 2 == 0);
        c.ShowEverything();
    }
    state.counters["tasks"] = static_cast<double>(c.tasks.rowCount());
    c.logic.SetRestrictionBoxes({});
}
BENCHMARK(BM_WeekRestriction)->Unit(benchmark::kMillisecond);

void BM_CustomerAndStatusRestriction(benchmark::State& state)
{
    QueryWorkingCopy& c = Copy();
    data::TEstimateData& d = *c.inst.data_;
    // Both boxes are on; the loop moves the selected customer and reapplies the status
    // restriction.
    c.logic.SetRestrictionBoxes({.RestrictToCustomer = true, .RestrictToSelectedStatus = true});
    int customer = 0;
    for (auto _ : state) {
        // Customers cycle 1..2,000, so a run of 2,000 iterations visits each once.
        d.CustomersTable.locate("CID", db::Value(double(1 + customer++ % kCustomers)));
        c.logic.RestrictToSelectedStatusClick();
        c.ShowEverything();
    }
    c.logic.SetRestrictionBoxes({});
}
BENCHMARK(BM_CustomerAndStatusRestriction)->Unit(benchmark::kMillisecond);

// The resource term of a resource with 5,000 assignments, parsed and tested
// on every record of the working copy.
void BM_ResourceTermOf5000Assignments(benchmark::State& state)
{
    QueryWorkingCopy& c = Copy();
    data::TEstimateData& d = *c.inst.data_;
    // A view of the chart records other than the ones the grids show, so filtering it leaves the
    // grids alone.
    db::Table& view = d.ChartsTable6;
    for (auto _ : state) {
        // Rebuilt every iteration, so the 5,000-term text from ICrewsTable2 is part of the
        // measured time.
        const std::string term = query::TaskFilterForResource(d.ICrewsTable2, kBusyResource);
        view.setFilter("(" + term + ") AND (NOT JOB)");
        view.setFiltered(true);
        // The count is kept so the filtered scan is not dropped as unused.
        benchmark::DoNotOptimize(view.recordCount());
    }
}
BENCHMARK(BM_ResourceTermOf5000Assignments)->Unit(benchmark::kMillisecond);

// One page (30 rows of four columns) of the tasks grid under "Show all".
void BM_TasksGridPage(benchmark::State& state)
{
    QueryWorkingCopy& c = Copy();
    // "Show all": the active restriction applied so the tasks grid holds its full list.
    c.logic.SetRestrictionBoxes({.RestrictToActive = true});
    c.logic.RestrictToActiveClick();
    c.tasks.Reload();
    // Counted once after the reload; the loop reads this many rows.
    const int rows = c.tasks.rowCount();
    int top = 0;
    for (auto _ : state) {
        // Rows wrap with % rows: with 20,000 rows and top 19,980 the page reads 19,980–19,999 then
        // 0–9, and top becomes 10.
        for (int row = top; row < top + 30; ++row)
            for (int column = 0; column < 4; ++column)
                benchmark::DoNotOptimize(c.tasks.data(c.tasks.index(row % rows, column)));
        top = (top + 30) % rows;
    }
    state.counters["rows"] = rows;
    // The boxes cleared, then the click reapplies so the grid leaves "Show all".
    c.logic.SetRestrictionBoxes({});
    c.logic.RestrictToActiveClick();
}
BENCHMARK(BM_TasksGridPage)->Unit(benchmark::kMillisecond);

}  // namespace
