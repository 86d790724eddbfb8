// Re-index, pack and sort of whole tables, the engine's error box and the
// customer count in the status bar.

#include <map>

#include "data/services/busyscopes.h"
#include "data/services/tableoperations.h"
#include "platform/datetime/datetime.h"
#include "platform/db/tableops.h"

namespace tw::data {

// Engine errors go through ShowBox like any other box, so they too wait while this object's take
// of the network lock is held.
void TableOperations::ShowDbiError(db::ErrorCode code)
{
    ShowBox(db::ErrorText(code), "Dbi error", MessageIcon::Stop);
}

// Every box is queued in keptBoxes_ first. Between TakeLock and GiveLockBack, while the lock is
// really held, boxes stay queued; otherwise the whole queue is shown now, in the order the boxes
// were kept.
void TableOperations::ShowBox(const std::string& text, const std::string& caption, MessageIcon icon)
{
    keptBoxes_.push_back({text, caption, icon});
    if (tookLock_ && state_.LockHeld)
        return;
    // Boxes kept by a take that ended without GiveLockBack come first.
    ShowKeptBoxes();
}

// Swapping empties keptBoxes_ before any box is shown, so each kept box is shown once, oldest
// first.
void TableOperations::ShowKeptBoxes()
{
    std::vector<Box> boxes;
    boxes.swap(keptBoxes_);
    for (const Box& box : boxes)
        ui_.ShowMessage(box.text, box.caption, box.icon);
}

// Blocks, with the status bar's waiting text, until the lock is taken or broken. tookLock_ is what
// makes ShowBox hold boxes back.
void TableOperations::TakeLock()
{
    lock_.TakeWithWait();
    tookLock_ = true;
}

// The release clears the USE flag only if this copy holds it. Boxes kept under the take are shown
// once the lock is no longer held.
void TableOperations::GiveLockBack()
{
    lock_.UpdateAccessRecord(false);
    tookLock_ = false;
    if (!state_.LockHeld)
        ShowKeptBoxes();
}

void TableOperations::ShowCustomerCount()
{
    // While the customers table is closed, the status bar keeps whatever it showed before.
    if (!data_.CustomersTable.active())
        return;
    ui_.SetStatusText(0, std::to_string(data_.CustomersTable.recordCount()) + " customers");
    ui_.RepaintStatus();
}

void TableOperations::PackTable(db::Table& table, const std::string& label)
{
    // Any failure from the pack itself gives two boxes: the engine's error text, then "Reindex
    // failed".
    if (const std::optional<db::ErrorCode> failed = PackTableQuietly(table, label))
        ShowPackFailure(*failed);
}

void TableOperations::ShowPackFailure(db::ErrorCode code)
{
    ShowDbiError(code);
    ShowBox("Reindex failed", "Error", MessageIcon::Stop);
}

// Returns the engine's error code when the pack fails. Returns nullopt on success, and also when
// closing or opening throws: then only the status text tells of it. Every path puts the table's
// own exclusive setting back.
std::optional<db::ErrorCode> TableOperations::PackTableQuietly(db::Table& table, const std::string& label)
{
    // A component keeps its own sharing setting (ITasksTable is always
    // opened exclusively); the pack borrows exclusive access only.
    const bool exclusive = table.exclusive();
    try {
        CloseTable(table, false);
        table.setExclusive(true);
        table.open();
        ui_.SetStatusText(0, "Packing and reindexing " + label + " table");
        ui_.RepaintStatus();
        // The error is caught and kept so that the table is closed and its sharing restored before
        // returning.
        db::ErrorCode code = db::ErrorCode::None;
        try {
            table.pack();
        } catch (const db::DbError& e) {
            code = e.code();
        }
        table.close();
        table.setExclusive(exclusive);
        if (code != db::ErrorCode::None) {
            ui_.SetStatusText(0, "Failed reindexing " + label + " table");
            ui_.RepaintStatus();
            return code;
        }
        ui_.SetStatusText(0, "Packed and reindexed " + label + " table");
        ui_.RepaintStatus();
    } catch (const std::exception&) {
        CloseTable(table, false);
        table.setExclusive(exclusive);
        ui_.SetStatusText(0, "Failed reindexing " + label + " table");
        ui_.RepaintStatus();
    }
    return std::nullopt;
}

// The order matters. All tables are closed, then the local tables are packed. The shared I-tables
// are packed only under the network lock. Then the tables are reopened, the jobs' customer names
// refreshed, and the date recorded. A read-only copy does nothing.
void TableOperations::ReindexDatabase()
{
    if (state_.ReadOnlyCopy)
        return;
    TEstimateData& d = data_;
    BusyScope cursor(ui_);
    CloseAllTables();
    {
        BusyScope busy(state_);
        ui_.SetStatusText(1, "Reindexing database");
        ui_.RepaintStatus();

        // The labels only name the table in the status text, so two tables may share one.
        const std::pair<db::Table*, const char*> packs[] = {{&d.MyCompanyTable, "my company"},
                                                            {&d.ChartsTable, "tasks"},
                                                            {&d.TasksTable, "tasks"},
                                                            {&d.CalendarTable, "working calendar"},
                                                            {&d.HolidaysTable, "holidays"},
                                                            {&d.CustomFieldsTable, "custom fields"},
                                                            {&d.CustomersTable, "customers"},
                                                            {&d.PhotosTable, "photos"},
                                                            {&d.JobsTable, "jobs"},
                                                            {&d.ICrewsTable, "crews"},
                                                            {&d.CrewsTable, "crews"},
                                                            {&d.PrinterTable, "printing"},
                                                            {&d.AccessTable, "access"}};
        for (const auto& [table, label] : packs)
            PackTable(*table, label);

        try {
            d.AccessTable.open();
        } catch (const std::exception&) {
            // The lock then counts the shared tables as unusable.
        }
        // Each workstation waits while the lock is held: a failed pack's
        // boxes wait until it is given back.
        TakeLock();
        // The take may have cleared SharedTablesUsable, when reading the lock table failed or the
        // lock was broken after ten refusals. The shared tables are then left unpacked.
        if (state_.SharedTablesUsable) {
            PackTable(d.IChartsTable, "tasks");
            PackTable(d.ITasksTable, "tasks");
        }
        GiveLockBack();
        OpenAllTables(false);

        try {
            // Jobs carry their customer's name for the grids; bring it up to date.
            std::map<double, std::string> names;
            db::Table& customers = d.CustomersTable3;
            db::Table& jobs = d.JobsTable3;
            if (customers.active() && jobs.active()) {
                for (customers.first(); !customers.eof(); customers.next())
                    names[customers.fieldByName("CID").asFloat()] = customers.fieldByName("NAME").asString();
                for (jobs.first(); !jobs.eof(); jobs.next()) {
                    auto it = names.find(jobs.fieldByName("CID").asFloat());
                    if (it == names.end() || jobs.fieldByName("CUSTNAME").asString() == it->second)
                        continue;
                    jobs.edit();
                    jobs.fieldByName("CUSTNAME").setAsString(it->second);
                    jobs.post();
                }
                // The edits went through JobsTable3, so the main jobs component is refreshed to
                // show them.
                if (d.JobsTable.active())
                    d.JobsTable.refresh();
            }
        } catch (const std::exception& e) {
            ui_.ShowMessage(e.what(), "Error", MessageIcon::Stop);
        }
    }
    // Shown after the busy scope has ended, so the message comes only when the work is done.
    ShowOutcome(ui_, "", "Reindexing completed");

    try {
        // Only the first params record gets today's date in RIDATE1. A closed or empty params
        // table is skipped.
        if (d.ParamsTable.active() && !d.ParamsTable.isEmpty()) {
            d.ParamsTable.first();
            d.ParamsTable.edit();
            d.ParamsTable.fieldByName("RIDATE1").setAsDateTime(tw::Today());
            d.ParamsTable.post();
        }
    } catch (const std::exception& e) {
        ui_.ShowMessage(e.what(), "Error", MessageIcon::Stop);
    }
}

// The table is opened exclusively under databaseName just to learn its folder, then closed so the
// files can be sorted on up to four field numbers. Its own database name and sharing are then
// restored and it is reopened, and an error on that reopening is ignored.
void TableOperations::SortTable(const std::string& databaseName, db::Table& table, int field1, int field2,
                                int field3, int field4)
{
    const std::string file = table.tableName();
    ui_.SetStatusText(0, "Sorting " + file);
    ui_.SetStatusText(1, "");
    ui_.SetStatusText(2, "");
    ui_.RepaintStatus();

    const std::string database = table.databaseName();
    const bool exclusive = table.exclusive();
    bool failed = false;
    try {
        CloseTable(table, true);
        table.setDatabaseName(databaseName);
        table.setExclusive(true);
        table.open();
        const std::string folder = table.folderInUse();
        table.close();
        try {
            db::SortTable(folder, file, {field1, field2, field3, field4});
        } catch (const db::DbError& e) {
            // A failed sort shows two boxes but does not set failed, so the status panels are
            // still cleared at the end.
            ShowDbiError(e.code());
            ui_.ShowMessage("Sort failed", "Error 2", MessageIcon::Stop);
        }
    } catch (const std::exception&) {
        // failed keeps the three "Sort failed" panels on show instead of clearing them.
        failed = true;
        CloseTable(table, false);
        ui_.SetStatusText(0, "Sort failed for ");
        ui_.SetStatusText(1, file);
        ui_.SetStatusText(2, "Sort failed");
        ui_.RepaintStatus();
    }
    table.setDatabaseName(database);
    table.setExclusive(exclusive);
    try {
        table.open();
    } catch (const std::exception&) {
    }
    if (!failed) {
        for (int panel = 0; panel < 3; ++panel)
            ui_.SetStatusText(panel, "");
    }
}

}  // namespace tw::data
