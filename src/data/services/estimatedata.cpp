/*
 * Builds the data module's fixed set-up: the alias file and the three databases, a resolver that
 * maps database names to folders, and for every table component its database, file, index and
 * whether it is opened exclusively. Several components share one file, so each can keep its own
 * cursor, index and filter. The estimator tables get their index tags from the layouts, and three
 * views get filter callbacks that ask the search view. Bind points the handlers at the main
 * window's state, and the destructor closes every component that AllTables lists before it removes
 * the resolver.
 */
#include "data/services/estimatedata.h"

#include <QString>

#include "data/layouts/layouts.h"

namespace tw::data {

namespace {

// The fixed settings of one component, given as a brace list in the constructor; an empty index
// means no index is named.
struct Settings {
    const char* database;
    const char* file;
    const char* index;
    bool exclusive;
};

// Sets names and flags only and opens nothing, so the calls below can run before any database
// folder is known.
void Configure(db::Table& table, const Settings& s)
{
    table.setDatabaseName(s.database);
    table.setTableName(s.file);
    table.setIndexName(s.index);
    table.setExclusive(s.exclusive);
}

// The database names that the Database members are built with and that every Configure call below
// names.
constexpr const char* kScheduler = "scheduler";
constexpr const char* kParameters = "Parameters";
constexpr const char* kEstimator = "estimator";

}  // namespace

// Aliases must come before the databases in the class's member order, since each database is built
// from it; members are initialised in declaration order, not in the order of this list.
TEstimateData::TEstimateData(const std::string& aliasFile)
    : Aliases(aliasFile),
      SchedulerDatabase(kScheduler, Aliases),
      ParametersDatabase(kParameters, Aliases),
      EstimatorDatabase(kEstimator, Aliases)
{
    // The resolver captures this and the three databases by address, so the destructor must remove
    // it before they go.
    db::SetDatabaseResolver([this](const std::string& name) {
        return db::ResolveDatabaseFolder(name, {&SchedulerDatabase, &ParametersDatabase, &EstimatorDatabase},
                                         Aliases);
    });

    const char* S = kScheduler;
    // Only CustomersTable has the NAME index; the two other cursors on customers.dbf run without
    // one, in record order.
    Configure(CustomersTable, {S, "customers.dbf", "NAME", false});
    Configure(CustomersTable2, {S, "customers.dbf", "", false});
    Configure(CustomersTable3, {S, "customers.dbf", "", false});
    Configure(JobsTable, {S, "jobs.dbf", "DESC", false});
    Configure(JobsTable2, {S, "jobs.dbf", "", false});
    Configure(JobsTable3, {S, "jobs.dbf", "", false});
    Configure(CrewsTable, {S, "crews.dbf", "DESC", false});
    Configure(CrewsTable2, {S, "crews.dbf", "DESC", false});
    Configure(CrewsTable3, {S, "crews.dbf", "DESC", false});
    Configure(CrewsTable4, {S, "crews.dbf", "", false});
    for (db::Table* t : {&IChartsTable, &IChartsTable2, &IChartsTable3})
        Configure(*t, {S, "ICharts.DBF", "", false});
    // ITasksTable alone opens ITasks.dbf exclusively; its two siblings share the file.
    Configure(ITasksTable, {S, "ITasks.dbf", "", true});
    Configure(ITasksTable2, {S, "ITasks.dbf", "", false});
    Configure(ITasksTable3, {S, "ITasks.dbf", "", false});
    for (db::Table* t : {&ICrewsTable, &ICrewsTable2, &ICrewsTable3})
        Configure(*t, {S, "ICrews.DBF", "", false});
    Configure(CalendarTable, {S, "calendar.DBF", "", false});
    Configure(CalendarTable2, {S, "calendar.DBF", "", false});
    Configure(HolidaysTable, {S, "holidays.dbf", "", false});
    Configure(HolidaysTable2, {S, "holidays.dbf", "", false});
    Configure(CustomFieldsTable, {S, "custom.dbf", "NAME", false});
    Configure(CustomFieldsTable2, {S, "custom.dbf", "FNAME", false});
    Configure(CustomFieldsTable3, {S, "custom.dbf", "", false});
    Configure(PhotosTable, {S, "photos.dbf", "", false});
    Configure(MyCompanyTable, {S, "mycomp.dbf", "", false});
    Configure(AccessTable, {S, "Access.dbf", "", false});
    Configure(OChartsTable, {S, "Charts.DBF", "", false});
    // The restore's target file, though its name matches RITasksTable's file, which lies in the
    // Parameters folder.
    Configure(DestinationTable, {S, "RITasks.dbf", "", true});

    const char* P = kParameters;
    // The Parameters tables, ChartsTable included, live in the program folder; the Charts.DBF of
    // the schedule folder is reached only through OChartsTable.
    Configure(ParamsTable, {P, "params.dbf", "", false});
    Configure(ETable, {P, "eparams.dbf", "", false});
    Configure(QBSetupTable, {P, "qbsetup.dbf", "", false});
    Configure(PrinterTable, {P, "printer.dbf", "", false});
    Configure(PrinterTable2, {P, "printer.dbf", "", false});
    for (db::Table* t : {&ChartsTable, &ChartsTable2, &ChartsTable3, &ChartsTable4, &ChartsTable5,
                         &ChartsTable6, &ChartsTable7, &ChartsTable8, &ChartsTable9})
        Configure(*t, {P, "Charts.DBF", "", false});
    for (db::Table* t : {&TasksTable, &TasksTable2, &TasksTable3})
        Configure(*t, {P, "Tasks.DBF", "", false});

    // The reference twins, each opened exclusively.
    Configure(RParamsTable, {P, "rparams.DBF", "", true});
    Configure(RETable, {P, "reparams.dbf", "", true});
    Configure(RQBSetupTable, {P, "rqbsetup.dbf", "", true});
    Configure(RPrinterTable, {P, "rprinter.DBF", "", true});
    Configure(RChartsTable, {P, "RCharts.DBF", "", true});
    Configure(RTasksTable, {P, "RTasks.DBF", "", true});
    Configure(RMyCompanyTable, {P, "rmycomp.dbf", "", true});
    Configure(RAccessTable, {P, "RAccess.DBF", "", true});
    Configure(RIChartsTable, {P, "RICharts.DBF", "", true});
    Configure(RITasksTable, {P, "RITasks.dbf", "", true});
    Configure(RCalendarTable, {P, "Rcalendar.DBF", "", true});
    Configure(RHolidaysTable, {P, "rholidays.dbf", "", true});
    Configure(RCustomFieldsTable, {P, "rcustom.dbf", "", true});
    Configure(RCustomersTable, {P, "rcustomers.dbf", "", true});
    Configure(RPhotosTable, {P, "Rphotos.dbf", "", true});
    Configure(RJobsTable, {P, "Rjobs.dbf", "", true});
    Configure(RICrewsTable, {P, "RICrews.dbf", "", true});
    Configure(RCrewsTable, {P, "Rcrews.dbf", "", true});

    // No file or index is set here; the restore names the table itself before it opens it.
    SourceTable.setDatabaseName("TWDbRs");
    SourceTable.setExclusive(true);

    // The estimator's tables, whose index tags are set from their layouts just below.
    const char* E = kEstimator;
    Configure(BidTable, {E, "bid.dbf", "DESC", false});
    Configure(BidTable2, {E, "bid.dbf", "", false});
    Configure(CompanyTable, {E, "company.dbf", "NAME", false});
    Configure(EstimateTable3, {E, "estimate.dbf", "", false});
    Configure(HourssumTable, {E, "hourssum.DBF", "RATE", false});
    Configure(HourssumTable2, {E, "hourssum.DBF", "", false});
    Configure(IProjectTable, {E, "iproj.dbf", "BIDID", false});
    Configure(LaborTable3, {E, "labor.dbf", "", false});
    Configure(MatssumTable, {E, "matssum.DBF", "", false});
    Configure(ProjectsTable3, {E, "projects.DBF", "", false});
    Configure(RatesTable2, {E, "rates.DBF", "", false});
    Configure(WorkOrder1Table, {E, "wo1", "", false});
    Configure(WorkOrder2Table, {E, "wo2", "", false});
    // The estimating product keeps no index definitions of ours beside its
    // tables: the tags its layouts name are built in memory.
    for (db::Table* t : {&BidTable, &BidTable2, &CompanyTable, &EstimateTable3, &HourssumTable, &HourssumTable2,
                         &IProjectTable, &LaborTable3, &MatssumTable, &ProjectsTable3, &RatesTable2,
                         &WorkOrder1Table, &WorkOrder2Table})
        if (const TableLayout* layout = FindLayout(Database::Estimator, t->tableName()))
            t->setKnownIndexes(layout->indexes);

    // Each callback defers to a FilterRecord handler, which lets every record through while no
    // search view is plugged in.
    CustomersTable2.setOnFilterRecord([this](const db::Table&) { return CustomersTable2FilterRecord(); });
    CrewsTable2.setOnFilterRecord([this](const db::Table&) { return CrewsTable2FilterRecord(); });
    ChartsTable2.setOnFilterRecord([this](const db::Table&) { return ChartsTable2FilterRecord(); });
}

// A failed close is swallowed, so that one table cannot stop the others from closing or let an
// exception leave the destructor.
TEstimateData::~TEstimateData()
{
    for (db::Table* t : AllTables()) {
        try {
            t->close();
        } catch (...) {
        }
    }
    // Removed only after all tables are closed, since a close may still need the captured
    // databases.
    db::SetDatabaseResolver(nullptr);
}

// Until Bind runs, state_ points at ownState_, so a handler called early reads a default state
// rather than null; the views are cleared because they belonged to the run state bound before.
void TEstimateData::Bind(MainScreenState& state)
{
    state_ = &state;
    views_ = {};
}

// The destructor closes exactly these components, so a new table member has to be added here too;
// HeldAssignmentRows is not a table and is not listed.
std::vector<db::Table*> TEstimateData::AllTables()
{
    return {&CustomersTable,     &CustomersTable2, &CustomersTable3, &JobsTable,         &JobsTable2,
            &JobsTable3,         &CrewsTable,      &CrewsTable2,     &CrewsTable3,       &CrewsTable4,
            &IChartsTable,       &IChartsTable2,   &IChartsTable3,   &ITasksTable,       &ITasksTable2,
            &ITasksTable3,       &ICrewsTable,     &ICrewsTable2,    &ICrewsTable3,      &CalendarTable,
            &CalendarTable2,     &HolidaysTable,   &HolidaysTable2,  &CustomFieldsTable, &CustomFieldsTable2,
            &CustomFieldsTable3, &PhotosTable,     &MyCompanyTable,  &AccessTable,       &OChartsTable,
            &DestinationTable,   &ParamsTable,     &ETable,          &QBSetupTable,      &PrinterTable,
            &PrinterTable2,      &ChartsTable,     &ChartsTable2,    &ChartsTable3,      &ChartsTable4,
            &ChartsTable5,       &ChartsTable6,    &ChartsTable7,    &ChartsTable8,      &ChartsTable9,
            &TasksTable,         &TasksTable2,     &TasksTable3,     &RParamsTable,      &RETable,
            &RQBSetupTable,      &RPrinterTable,   &RChartsTable,    &RTasksTable,       &RMyCompanyTable,
            &RAccessTable,       &RIChartsTable,   &RITasksTable,    &RCalendarTable,    &RHolidaysTable,
            &RCustomFieldsTable, &RCustomersTable, &RPhotosTable,    &RJobsTable,        &RICrewsTable,
            &RCrewsTable,        &SourceTable,     &BidTable,        &BidTable2,         &CompanyTable,
            &EstimateTable3,     &HourssumTable,   &HourssumTable2,  &IProjectTable,     &LaborTable3,
            &MatssumTable,       &ProjectsTable3,  &RatesTable2,     &WorkOrder1Table,   &WorkOrder2Table};
}

}  // namespace tw::data
