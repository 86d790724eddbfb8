#pragma once
// The main window's operations on whole tables: the structure check and
// upgrade of a live table against its reference twin, opening and closing all
// tables, the re-index, pack and sort, the engine's error box and the
// customer count. They run on the data module's components and the main
// window's run state, and reach the user only through UserInterface, so the
// main window delegates to them and tests call them directly.
//
//   TableOperations tables(data, state, ui, lock);
//   tables.CloseAllTables();
//   tables.OpenAllTables(true);   // creates what a fresh program folder lacks

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/services/estimatedata.h"
#include "data/services/mainstate.h"
#include "data/services/networklock.h"
#include "data/services/userinterface.h"
#include "platform/db/table.h"
#include "platform/db/types.h"

namespace tw::data {

class TableOperations {
public:
    TableOperations(TEstimateData& data, MainScreenState& state, UserInterface& ui, NetworkLock& lock);

    // Checks the live table against its reference twin and upgrades it to the
    // twin's layout when they differ. True when the table is usable (and then
    // open): unchanged, upgraded, created because it was missing, or left as
    // it was after an upgrade that could not be completed (reported once per
    // run). False only when the upgrade was refused because the folder lies on
    // a network server; the program then ends. A table that exists but cannot
    // be read is never replaced: its DbError goes to the caller, which reports
    // it as possibly damaged.
    bool CheckTableStructure(db::Table& table, db::Table& reference, const std::string& folder);

    // Gives every task of the working copy the assignment row of its primary
    // resource in ICrews.DBF, after crews.dbf was upgraded.
    void RebuildCrewIndex();

    void OpenTable(db::Table& table, db::Table& reference, bool quillmarkTable, bool closeAfter, bool check,
                   const std::string& folder);
    // Makes what the program folder lacks (its tables, with one record in each
    // settings table, and every reference twin) before anything is opened. A
    // schedule folder without ICharts.dbf is refused, except on the first run
    // in a folder that holds no table yet: that one becomes a new, empty
    // schedule database.
    void OpenAllTables(bool rebuildAllowed);
    static void CloseTable(db::Table& table, bool refresh);
    void CloseAllTables();

    void ReindexDatabase();
    void PackTable(db::Table& table, const std::string& label);
    // databaseName: the database name under which the table is sorted;
    // field1..field4 the 1-based numbers of the sort fields, most significant
    // first (0: unused).
    void SortTable(const std::string& databaseName, db::Table& table, int field1, int field2, int field3,
                   int field4);
    void ShowDbiError(db::ErrorCode code);
    void ShowCustomerCount();

private:
    bool UpgradeTable(db::Table& table, db::Table& reference, const std::string& folder);
    void CarryOverRecords(db::Table& live, db::Table& reference);
    void FixUpAfterUpgrade(db::Table& live);
    // An assignment row a task lacks: its resource, its own key, its job's.
    struct AssignmentRow {
        double crew, item, job;
    };
    // Writes the working copy whole with each task's resource name, under a
    // temporary name put in its place, and lists the rows of tasks whose
    // resource has none in `assigned` (each once, in the order of the file);
    // false (the file as it was) when it is not a plain file of records in
    // order or cannot be replaced now.
    bool RewriteResourceNames(const std::map<double, std::string>& crewNames,
                              const std::set<std::pair<double, double>>& assigned,
                              std::vector<AssignmentRow>& missing);
    void ReportDamagedDatabase();
    void ReportDamagedTable(const std::string& fileName);
    // A box of these operations. While the network lock is held every other
    // workstation waits for it, and a box would make them wait for the
    // click: it is kept until GiveLockBack, which shows it.
    void ShowBox(const std::string& text, const std::string& caption, MessageIcon icon);
    // The boxes kept while the lock was held, said now, in their order.
    void ShowKeptBoxes();
    // The lock taken with waiting, and given back; then the boxes kept meanwhile.
    void TakeLock();
    void GiveLockBack();
    // The pack itself; the engine's error when it failed, for the boxes.
    std::optional<db::ErrorCode> PackTableQuietly(db::Table& table, const std::string& label);
    void ShowPackFailure(db::ErrorCode code);

    TEstimateData& data_;
    MainScreenState& state_;
    UserInterface& ui_;
    NetworkLock& lock_;
    // The working copy this opening upgraded (written whole, in order), until
    // the assignment rebuild that follows it.
    std::string upgradedCharts_;
    struct Box {
        std::string text, caption;
        MessageIcon icon;
    };
    std::vector<Box> keptBoxes_;
    bool tookLock_ = false;  // between TakeLock and GiveLockBack
};

}  // namespace tw::data
