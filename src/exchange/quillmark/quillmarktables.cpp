#include "exchange/quillmark/quillmarktables.h"

#include "data/layouts/layouts.h"

#include <exception>
#include <set>
#include <utility>
#include <vector>

namespace tw::exchange::quillmark {

void QuillmarkTables::Open(const std::string& folder)
{
    const std::vector<std::pair<db::Table*, const char*>> cursors = {
        {&CompanyTable, "company.dbf"},   {&BidTable, "bid.dbf"},           {&IProjectTable, "iproj.dbf"},
        {&ProjectsTable3, "projects.DBF"}, {&EstimateTable3, "estimate.dbf"}, {&LaborTable3, "labor.dbf"},
        {&RatesTable2, "rates.DBF"},       {&HourssumTable, "hourssum.DBF"}, {&HourssumTable2, "hourssum.DBF"},
        {&MatssumTable, "matssum.DBF"},    {&WorkOrder1Table, "wo1"},        {&WorkOrder2Table, "wo2"},
    };
    const std::set<const db::Table*> written = {&HourssumTable, &HourssumTable2, &MatssumTable,
                                                &WorkOrder2Table};
    Close();
    try {
        for (auto& [table, name] : cursors) {
            table->setFolder(folder);
            table->setTableName(name);
            // Tables the estimating product wrote come without index
            // definitions of ours: the tags of its layouts are built in memory.
            if (const data::TableLayout* layout = data::FindLayout(data::Database::Estimator, name))
                table->setKnownIndexes(layout->indexes);
            // Only the summaries and the work-order sections are ever written.
            table->setReadOnly(!written.count(table));
            table->open();
        }
        CompanyTable.setIndexName("NAME");
        BidTable.setIndexName("DESC");
        IProjectTable.setIndexName("BIDID");
        HourssumTable.setIndexName("RATE");
    } catch (...) {
        Close();
        throw;
    }
}

void QuillmarkTables::DropFinishedJournals()
{
    for (db::Table* t : {&HourssumTable, &MatssumTable, &WorkOrder2Table}) {
        try {
            if (t->active())
                t->dropFinishedJournal();
        } catch (const std::exception&) {
            // Left for the next time: the import it follows has been written whole.
        }
    }
}

void QuillmarkTables::Close()
{
    DropFinishedJournals();
    for (db::Table* t : {&CompanyTable, &BidTable, &IProjectTable, &ProjectsTable3, &EstimateTable3, &LaborTable3,
                         &RatesTable2, &HourssumTable, &HourssumTable2, &MatssumTable, &WorkOrder1Table,
                         &WorkOrder2Table})
        t->close();
}

}  // namespace tw::exchange::quillmark
