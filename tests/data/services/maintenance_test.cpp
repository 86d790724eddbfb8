// Re-index, pack and sort of whole tables on scratch folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/datetime/datetime.h"
#include "servicesfixture.h"
#include "support/othercopylock.h"

namespace tw::data::testing {
namespace {

// Each test starts from the base fixture's scratch folders with the tables opened fresh; the
// helpers append, fill and post a row at once, so every row is in the file before the operation
// under test runs.
class MaintenanceTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Runs after the base SetUp, so the tables open on the folders and objects that SetUp
        // prepared.
        OpenFreshTables();
    }

    static void AddCustomer(db::Table& t, int cid, const char* name)
    {
        t.append();
        t.fieldByName("CID").setAsInteger(cid);
        t.fieldByName("NAME").setAsString(name);
        t.post();
    }
    static void AddJob(db::Table& t, int cid, const char* custName)
    {
        t.append();
        t.fieldByName("CID").setAsInteger(cid);
        t.fieldByName("CUSTNAME").setAsString(custName);
        t.post();
    }
    // std::filesystem::file_size throws if the file is not there, so a table the operation failed
    // to rebuild fails the test loudly.
    std::uintmax_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }
};

TEST_F(MaintenanceTest, ReindexPacksEveryTableAndBringsJobsUpToDate)
{
    db::Table& customers = data_->CustomersTable3;
    AddCustomer(customers, 1, "Smith, John");
    AddCustomer(customers, 2, "Brown, Ann");
    // Twenty rows added and then deleted give the pack dead records to drop, which is what makes
    // the file shrink.
    for (int i = 0; i < 20; ++i)
        AddCustomer(customers, 100 + i, "Gone");
    for (int i = 0; i < 20; ++i) {
        customers.locate("CID", db::Value(100.0 + i));
        customers.deleteRecord();
    }
    // Job 1 carries a shortened name and job 3 has no customer, so the re-index must rewrite the
    // first from customers and leave the third as it stands.
    AddJob(data_->JobsTable3, 1, "Smith");
    AddJob(data_->JobsTable3, 2, "Brown, Ann");
    AddJob(data_->JobsTable3, 3, "Nobody");
    // Measured after the deletes, so only the pack can make the file smaller.
    const auto sizeBefore = FileSize(schedule_ + "/customers.dbf");
    data_->ParamsTable.first();
    data_->ParamsTable.edit();
    // A date long past, so that finding Today() afterwards shows the re-index wrote its own date.
    data_->ParamsTable.fieldByName("RIDATE1").setAsDateTime(EncodeDate(2001, 1, 1));
    data_->ParamsTable.post();
    // The chart's last bar left its length beside the status: it is no
    // length of the re-index ("Reindexing completed 6.00 hours").
    ui_.SetStatusText(0, "Harlow, Beth");
    ui_.SetStatusText(2, "6.00 hours");

    ops_->ReindexDatabase();

    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_LT(FileSize(schedule_ + "/customers.dbf"), sizeBefore);
    EXPECT_TRUE(state_.TablesOpen);
    EXPECT_FALSE(state_.TablesBusy);
    EXPECT_EQ(ui_.StatusText(1), "Reindexing completed");
    EXPECT_EQ(ui_.StatusText(0), "");
    EXPECT_EQ(ui_.StatusText(2), "");
    // "Smith" becomes the customer's full name, and CID 3, with no customer, keeps "Nobody".
    const std::pair<int, const char*> expected[] = {{1, "Smith, John"}, {2, "Brown, Ann"}, {3, "Nobody"}};
    db::Table& jobs = data_->JobsTable3;
    for (const auto& [cid, name] : expected) {
        ASSERT_TRUE(jobs.locate("CID", db::Value(double(cid))));
        EXPECT_EQ(jobs.fieldByName("CUSTNAME").asString(), name);
    }
    data_->ParamsTable.first();
    EXPECT_EQ(data_->ParamsTable.fieldByName("RIDATE1").asDate(), Today());

    // Every table of the list was packed, the shared ones under the lock.
    std::vector<std::string> packed;
    // Only panel 0 carries the per-table lines; the other panels are not counted.
    for (const auto& [panel, text] : ui_.StatusHistory)
        if (panel == 0 && text.starts_with("Packed and reindexed "))
            packed.push_back(text);
    EXPECT_EQ(packed.size(), 15u);
    EXPECT_EQ(packed.front(), "Packed and reindexed my company table");
    EXPECT_EQ(packed.back(), "Packed and reindexed tasks table");
    data_->AccessTable.refresh();
    data_->AccessTable.first();
    // The lock flag is clear again once the re-index ends, so other workstations are not left
    // waiting.
    EXPECT_FALSE(data_->AccessTable.fieldByName("USE").asBoolean());
    EXPECT_TRUE(data_->ITasksTable.exclusive()) << "the component keeps its own sharing setting";
}

TEST_F(MaintenanceTest, ReindexWaitsForTheLockBeforeThePackOfTheSharedTables)
{
    // The lock is taken before the re-index starts; the sleep hook lets it go at the second pause,
    // so the re-index must wait exactly two pauses.
    OtherCopyLock other(schedule_);  // another workstation holds the lock for two tries
    ASSERT_TRUE(other.Take());
    ui_.OnSleep = [&] {
        if (ui_.Sleeps.size() == 2)
            other.Release();
    };
    ops_->ReindexDatabase();
    EXPECT_EQ(ui_.Sleeps.size(), 2u);
    const auto& history = ui_.StatusHistory;
    auto waited = std::find(history.begin(), history.end(),
                            std::make_pair(0, std::string("Waiting for network access")));
    auto shared = std::find(history.begin(), history.end(),
                            std::make_pair(0, std::string("Packing and reindexing tasks table")));
    ASSERT_NE(waited, history.end());
    // A "tasks table" line must appear after the wait as well as before it.
    EXPECT_TRUE(
        std::find(waited, history.end(), std::make_pair(0, std::string("Packing and reindexing tasks table")))
        != history.end());
    // The first "tasks table" line comes before the wait; per the message, that line is
    // Charts.DBF, and the shared tables follow the wait.
    EXPECT_LT(shared, waited) << "Charts.DBF is packed before the wait, the shared tables after it";
}

// A box shown while this workstation holds the network lock keeps every other
// workstation waiting until the user clicks it: the boxes of a failed pack of
// a shared table, and of a shared table found damaged as the tables open,
// show only once the lock is free, as another workstation finds it.
TEST_F(MaintenanceTest, BoxesUnderTheNetworkLockWaitUntilItIsFree)
{
    // Seven hundred bytes of one value overwrite ICharts.DBF, so the opening finds it damaged.
    const std::string junk(700, '\x7f');
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> captions;
    } cases[] = {
        {"a pack of the shared tasks table that fails",
         [&] {
             // Another cursor of this program on the file keeps the engine from packing it.
             db::Table holder;
             holder.setFolder(schedule_);
             holder.setTableName("ICharts.DBF");
             holder.open();
             ops_->ReindexDatabase();
         },
         {"Dbi error", "Error"}},
        {"the shared tasks table damaged at the opening",
         [&] {
             ops_->CloseAllTables();
             std::ofstream(schedule_ + "/ICharts.DBF", std::ios::binary | std::ios::trunc) << junk;
             ops_->OpenAllTables(true);
         },
         {"Tarnwick"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_.Messages.clear();
        std::vector<std::string> shownFree;  // the captions of the boxes shown while the lock was free
        // Each box tries to take the lock as a second workstation would; a successful take means
        // the lock was free while the box was shown.
        ui_.OnMessage = [&](const RecordingUserInterface::Message& box) {
            OtherCopyLock other(schedule_);  // another workstation, trying while the box is open
            if (other.Take()) {
                shownFree.push_back(box.caption);
                other.Release();
            }
        };
        c.run();
        // Cleared because the hook captures this iteration's shownFree by reference, and a later
        // box would otherwise write through a dangling reference.
        ui_.OnMessage = nullptr;
        std::vector<std::string> captions;
        for (const RecordingUserInterface::Message& box : ui_.Messages)
            captions.push_back(box.caption);
        EXPECT_EQ(captions, c.captions) << ui_.MessagesText();
        EXPECT_EQ(shownFree, c.captions) << "boxes shown while the lock was held";
        // Whatever failed, this workstation ends with the lock let go.
        EXPECT_FALSE(state_.LockHeld);
    }
}

TEST_F(MaintenanceTest, ReadOnlyCopyNeverReindexes)
{
    // On a read-only copy, the re-index writes no status, leaves the tables open and stores no
    // date.
    state_.ReadOnlyCopy = true;
    ops_->ReindexDatabase();
    EXPECT_TRUE(ui_.StatusHistory.empty());
    EXPECT_TRUE(state_.TablesOpen);
    data_->ParamsTable.first();
    EXPECT_TRUE(data_->ParamsTable.fieldByName("RIDATE1").isNull());
}

TEST_F(MaintenanceTest, PackOfATableThatCannotBeOpenedIsReportedInTheStatusBar)
{
    ops_->CloseAllTables();
    // The tables are closed first, so the file can be deleted and the pack finds nothing to open.
    db::DeleteTable(program_, "printer.dbf");
    ops_->PackTable(data_->PrinterTable, "printing");
    EXPECT_EQ(ui_.StatusText(0), "Failed reindexing printing table");
    EXPECT_TRUE(ui_.Messages.empty());
    // The failed pack leaves the component shared, not exclusive.
    EXPECT_FALSE(data_->PrinterTable.exclusive());
}

TEST_F(MaintenanceTest, SortOfTheWorkingCopy)
{
    ops_->CloseAllTables();
    db::Table& charts = data_->ChartsTable;
    // An empty table sorts to an empty table.
    ops_->SortTable("TWUXData", charts, 5, 0, 0, 0);
    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_TRUE(charts.active());
    EXPECT_EQ(charts.recordCount(), 0);

    for (const char* desc : {"pump", "Attic", "drain", "Boiler"}) {
        charts.append();
        charts.fieldByName("DESC").setAsString(desc);
        charts.post();
    }
    ops_->SortTable("TWUXData", charts, 5, 0, 0, 0);
    EXPECT_TRUE(ui_.Messages.empty());
    ASSERT_TRUE(charts.active());
    // After the sort the table is back on the "Parameters" database and shared.
    EXPECT_EQ(charts.databaseName(), "Parameters");
    EXPECT_FALSE(charts.exclusive());
    std::vector<std::string> order;
    for (charts.first(); !charts.eof(); charts.next())
        order.push_back(charts.fieldByName("DESC").asString());
    // Byte order and case-blind order agree for these four words, so this does not tell the two
    // apart.
    EXPECT_EQ(order, (std::vector<std::string>{"Attic", "Boiler", "drain", "pump"}));
    EXPECT_EQ(ui_.StatusHistory.front(), std::make_pair(0, std::string("Sorting Charts.DBF")));
    for (int panel = 0; panel < 3; ++panel)
        EXPECT_EQ(ui_.StatusText(panel), "");
}

TEST_F(MaintenanceTest, SortThatTheEngineRefusesShowsItsError)
{
    // Another view of the working copy is open, so the file cannot be replaced.
    ASSERT_TRUE(data_->ChartsTable4.active());
    ops_->SortTable("TWUXData", data_->ChartsTable, 5, 0, 0, 0);
    // The engine's own error comes first, then the program's "Sort failed" box.
    ASSERT_EQ(ui_.Messages.size(), 2u);
    EXPECT_EQ(ui_.Messages[0].caption, "Dbi error");
    EXPECT_EQ(ui_.Messages[0].text, db::ErrorText(db::ErrorCode::TableInUse));
    EXPECT_EQ(ui_.Messages[1].text, "Sort failed");
    EXPECT_EQ(ui_.Messages[1].caption, "Error 2");
    // The refused sort leaves the table open.
    EXPECT_TRUE(data_->ChartsTable.active());
}

TEST_F(MaintenanceTest, SortOfAMissingTableIsReportedInTheStatusBar)
{
    ops_->CloseAllTables();
    db::DeleteTable(program_, "Tasks.DBF");
    ops_->SortTable("TWUXData", data_->TasksTable, 1, 0, 0, 0);
    EXPECT_TRUE(ui_.Messages.empty());
    // The message is spread over three panels: the prefix, the table's file name, and the summary.
    EXPECT_EQ(ui_.StatusText(0), "Sort failed for ");
    EXPECT_EQ(ui_.StatusText(1), "Tasks.DBF");
    EXPECT_EQ(ui_.StatusText(2), "Sort failed");
}

TEST_F(MaintenanceTest, CustomerCount)
{
    for (int i = 0; i < 3; ++i)
        AddCustomer(data_->CustomersTable3, i + 1, "Customer");
    ops_->ShowCustomerCount();
    EXPECT_EQ(ui_.StatusText(0), "3 customers");
    // With the tables closed, the count is not taken and the status bar keeps its text.
    ops_->CloseAllTables();
    ui_.SetStatusText(0, "unchanged");
    ops_->ShowCustomerCount();
    EXPECT_EQ(ui_.StatusText(0), "unchanged");
}

TEST_F(MaintenanceTest, EngineErrorBox)
{
    ops_->ShowDbiError(db::ErrorCode::Locked);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].text, db::ErrorText(db::ErrorCode::Locked));
    EXPECT_EQ(ui_.Messages[0].caption, "Dbi error");
    // The engine error box uses the Stop icon.
    EXPECT_EQ(ui_.Messages[0].icon, MessageIcon::Stop);
}

}  // namespace
}  // namespace tw::data::testing
