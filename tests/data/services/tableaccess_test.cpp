// Opening and closing all tables on scratch folders: a new installation, a
// folder that is no schedule database, damaged tables, read-only copies and
// the Quillmark tables.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "data/layouts/layouts.h"
#include "data/services/companycurrency.h"
#include "data/services/recordservices.h"
#include "platform/datetime/localetexts.h"
#include "servicesfixture.h"

namespace tw::data::testing {
namespace {

using db::FieldType;

// Opens the named table and checks that its field definitions match the layout by position (name,
// type and width; decimals are not compared), and then its index definitions (name and
// expression). The counts are asserted first so that both loops stay within range of the table's
// definitions. The trace prefixes each failure with folder/file.
void ExpectLayoutWritten(const std::string& folder, const std::string& file, const TableLayout& layout)
{
    SCOPED_TRACE(folder + "/" + file);
    ASSERT_TRUE(db::TableExists(folder, file));
    db::Table t;
    t.setFolder(folder);
    t.setTableName(file);
    t.open();
    ASSERT_EQ(t.fieldDefs().size(), layout.fields.size());
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        EXPECT_EQ(t.fieldDefs()[i].name, layout.fields[i].name);
        EXPECT_EQ(t.fieldDefs()[i].type, layout.fields[i].type) << layout.fields[i].name;
        EXPECT_EQ(t.fieldDefs()[i].width, layout.fields[i].width) << layout.fields[i].name;
    }
    ASSERT_EQ(t.indexDefs().size(), layout.indexes.size());
    for (size_t i = 0; i < layout.indexes.size(); ++i) {
        EXPECT_EQ(t.indexDefs()[i].name, layout.indexes[i].name);
        EXPECT_EQ(t.indexDefs()[i].expression, layout.indexes[i].expression);
    }
}

// Parameter tables are expected in the program folder and scheduler tables in the schedule folder.
// Each reference twin is expected in the program folder under its reference name, with the layout
// of the live file it pairs with. The busy flag must be cleared once opening finishes.
TEST_F(ServicesTest, FirstOpenCreatesEveryTableAndTwinInItsLayout)
{
    OpenFreshTables();
    EXPECT_FALSE(state_.TablesBusy);
    for (const TableLayout& layout : Layouts(Database::Parameters))
        ExpectLayoutWritten(program_, layout.fileName, layout);
    for (const TableLayout& layout : Layouts(Database::Scheduler)) {
        if (SameTableName(layout.fileName, "Charts.DBF"))
            EXPECT_FALSE(db::TableExists(schedule_, layout.fileName)) << "the older layout is never made";
        else
            ExpectLayoutWritten(schedule_, layout.fileName, layout);
    }
    for (const ReferenceTable& pair : ReferenceTables())
        ExpectLayoutWritten(program_, pair.referenceFile, *FindLayout(pair.database, pair.liveFile));

    // The settings tables are read as one record; mycomp.dbf gets its one.
    for (db::Table* t : {&data_->ParamsTable, &data_->ETable, &data_->QBSetupTable}) {
        t->open();
        EXPECT_EQ(t->recordCount(), 1) << t->tableName();
    }
    // A fresh company record gets a nonzero CID, which the next test uses to tell whether the
    // record was kept or made again.
    EXPECT_EQ(data_->MyCompanyTable.recordCount(), 1);
    EXPECT_NE(data_->MyCompanyTable.fieldByName("CID").asInteger(), 0);
    // The lock was taken and given back around the shared tables.
    data_->AccessTable.refresh();
    // The table is refreshed before reading so that USE reflects what was last stored; false there
    // means the lock was given back.
    data_->AccessTable.first();
    EXPECT_FALSE(data_->AccessTable.fieldByName("USE").asBoolean());
}

// A restore or a backup closes and reopens every table inside its own busy
// step; the closing and the opening leave that step busy.
TEST_F(ServicesTest, ClosingAndOpeningInsideABusyStepLeaveItBusy)
{
    OpenFreshTables();
    // The caller owns this busy flag. Closing and opening must leave it as they found it, and
    // closing must clear ClosingTables whatever the busy state.
    state_.TablesBusy = true;
    ops_->CloseAllTables();
    EXPECT_TRUE(state_.TablesBusy);
    EXPECT_FALSE(state_.ClosingTables);
    ops_->OpenAllTables(false);
    EXPECT_TRUE(state_.TablesBusy);
    state_.TablesBusy = false;
    ops_->CloseAllTables();
    EXPECT_FALSE(state_.TablesBusy);
}

TEST_F(ServicesTest, EmptyCompanyTableGetsExactlyOneRecord)
{
    OpenFreshTables();
    // After reopening, the CID is unchanged and the count is still 1, so an existing company
    // record is kept rather than joined by a second one.
    const std::int32_t cid = data_->MyCompanyTable.fieldByName("CID").asInteger();
    ops_->CloseAllTables();
    ops_->OpenAllTables(true);
    EXPECT_EQ(data_->MyCompanyTable.recordCount(), 1);
    EXPECT_EQ(data_->MyCompanyTable.fieldByName("CID").asInteger(), cid);

    ops_->CloseAllTables();
    // EmptyTable works on an open table, so the table is opened for it and closed again before
    // OpenAllTables, which must then add a single new record.
    data_->MyCompanyTable.open();
    EmptyTable(data_->MyCompanyTable);
    data_->MyCompanyTable.close();
    ops_->OpenAllTables(true);
    EXPECT_EQ(data_->MyCompanyTable.recordCount(), 1);
}

// The company's currency is the desk's that made the database, kept with the
// company record; a database without one takes the symbol of the first desk
// that opens it, and keeps it whatever desk opens it later.
TEST_F(ServicesTest, TheCompanysCurrencyIsTheFirstDesksAndStays)
{
    // The desk's locale is pinned before the first open, so the symbol stored with the company is
    // the British one.
    locale::PinLocale("en_GB");
    OpenFreshTables();
    EXPECT_EQ(CompanyCurrencySymbol(data_->MyCompanyTable), "£");
    ops_->CloseAllTables();
    locale::PinLocale("fr_FR");
    ops_->OpenAllTables(true);
    EXPECT_EQ(CompanyCurrencySymbol(data_->MyCompanyTable), "£");
    // The symbol stays stored as the British one, while the amount is laid out the French way with
    // a decimal comma. Only "540,00" is searched for, so the check does not depend on the
    // thousands separator that comes before it.
    EXPECT_NE(MoneyText(1540, CompanyCurrencySymbol(data_->MyCompanyTable)).find("540,00"), std::string::npos);

    // An older database, its record without a symbol: the French desk opens it first.
    data_->MyCompanyTable.first();
    data_->MyCompanyTable.edit();
    // Clearing TITLE is how the test makes a company record that holds no symbol.
    data_->MyCompanyTable.fieldByName("TITLE").setAsString("");
    data_->MyCompanyTable.post();
    ops_->CloseAllTables();
    ops_->OpenAllTables(true);
    locale::PinLocale("en_US");
    // The reopen above ran under the French locale, so the euro was stored then. The desk is
    // switched to US only afterwards, and the symbol read is still the euro.
    EXPECT_EQ(CompanyCurrencySymbol(data_->MyCompanyTable), "€");
}

// A folder that is not a schedule database opens nothing of it, says so, and
// leaves the handlers free to run again.
TEST_F(ServicesTest, FolderWithoutSharedScheduleIsRefused)
{
    // Each case is a schedule folder that holds no schedule database: empty, or holding one
    // unrelated table, with and without first-run.
    struct Case {
        const char* name;
        bool firstRun;
        bool strayTable;
    };
    for (const Case& c : {Case{"not a first run, empty folder", false, false},
                          Case{"first run, folder holds other tables", true, true},
                          Case{"not a first run, folder holds other tables", false, true}}) {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt for every case, so a table made or left behind by one case cannot
        // affect the next.
        std::filesystem::remove_all(schedule_);
        std::filesystem::create_directories(schedule_);
        if (c.strayTable)
            WriteTable(schedule_, "notes.dbf", {MakeField("TEXT", FieldType::Char, 10)});
        ui_.Messages.clear();
        state_.FirstRun = c.firstRun;
        ops_->OpenAllTables(true);
        // Exactly two boxes appear, a stop error and then advice, so the refusal is reported once
        // per open.
        ASSERT_EQ(ui_.Messages.size(), 2u);
        EXPECT_EQ(ui_.Messages[0].text, "Invalid database");
        EXPECT_EQ(ui_.Messages[1].text, "Find the correct database");
        EXPECT_EQ(ui_.Messages[1].caption, "Tarnwick");
        EXPECT_EQ(ui_.Messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(ui_.Messages[1].icon, MessageIcon::Information) << "the advice after the error";
        EXPECT_FALSE(state_.TablesBusy);
        EXPECT_FALSE(state_.TablesOpen);
        // Even on a first run no scheduler table is created in the refused folder, while the
        // program's own tables stay open.
        EXPECT_FALSE(db::TableExists(schedule_, "customers.dbf"));
        EXPECT_FALSE(data_->CustomersTable.active());
        EXPECT_TRUE(data_->ParamsTable.active());
        // Closes everything so the next case opens from a closed state.
        ops_->CloseAllTables();
    }
}

TEST_F(ServicesTest, DamagedTablesAreReportedOnceAndLeftAlone)
{
    OpenFreshTables();
    ops_->CloseAllTables();
    // The 700 bytes are not a table header, so both files fail to open.
    const std::string junk(700, '\x7f');
    for (const char* file : {"customers.dbf", "jobs.dbf"}) {
        std::ofstream f(schedule_ + "/" + file, std::ios::binary | std::ios::trunc);
        f << junk;
    }
    ops_->OpenAllTables(true);

    // Only one box appears, and it names customers.dbf, although jobs.dbf is damaged too.
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].text,
              "Table customers.dbf may be damaged- use Smart restore to load a backup file "
              "or switch to a different database");
    EXPECT_EQ(ui_.Messages[0].caption, "Tarnwick");
    // The damaged files are compared byte for byte with what was written, showing that opening
    // neither repairs nor overwrites them.
    EXPECT_EQ(ReadFile(schedule_ + "/customers.dbf"), junk);
    EXPECT_EQ(ReadFile(schedule_ + "/jobs.dbf"), junk);
    // The shared tables are marked unusable and the set is not counted as open, yet CrewsTable
    // shows that opening carries on past the damaged files.
    EXPECT_FALSE(state_.SharedTablesUsable);
    EXPECT_FALSE(state_.TablesOpen);
    EXPECT_FALSE(state_.TablesBusy);
    EXPECT_FALSE(data_->CustomersTable2.active());
    EXPECT_TRUE(data_->CrewsTable.active()) << "the other tables are opened";
}

TEST_F(ServicesTest, MissingTableOfAnExistingDatabaseGetsTheEmptyTwin)
{
    OpenFreshTables();
    ops_->CloseAllTables();
    // The twin still holds the records of an earlier upgrade.
    data_->RPhotosTable.open();
    // The twin is given a record so the test can tell whether the rebuilt photos.dbf copies the
    // twin's contents.
    data_->RPhotosTable.append();
    data_->RPhotosTable.fieldByName("CID").setAsInteger(5);
    data_->RPhotosTable.post();
    data_->RPhotosTable.close();
    db::DeleteTable(schedule_, "photos.dbf");

    ops_->OpenAllTables(true);
    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_TRUE(state_.TablesOpen);
    ASSERT_TRUE(data_->PhotosTable.active());
    // The missing table comes back with no records and with the layout's field count, and no box
    // is shown, so its absence is handled quietly rather than reported.
    EXPECT_EQ(data_->PhotosTable.recordCount(), 0);
    EXPECT_EQ(data_->PhotosTable.fieldDefs().size(),
              FindLayout(Database::Scheduler, "photos.dbf")->fields.size());
}

TEST_F(ServicesTest, ReadOnlyCopyOpensTheEditedViewsReadOnly)
{
    OpenFreshTables();
    ops_->CloseAllTables();
    state_.ReadOnlyCopy = true;
    ops_->OpenAllTables(true);
    // These are the views a read-only copy opens read-only; the second and third views listed next
    // stay writable.
    db::Table* readOnly[] = {&data_->ChartsTable,    &data_->CustomFieldsTable, &data_->CustomFieldsTable2,
                             &data_->CustomersTable, &data_->JobsTable,         &data_->CrewsTable};
    for (db::Table* t : readOnly) {
        EXPECT_TRUE(t->active());
        EXPECT_TRUE(t->readOnly()) << t->tableName();
    }
    for (db::Table* t : {&data_->ChartsTable2, &data_->CustomersTable2, &data_->CustomersTable3,
                         &data_->JobsTable2, &data_->CrewsTable2, &data_->CustomFieldsTable3})
        EXPECT_FALSE(t->readOnly()) << t->tableName();
    // Writing through a read-only view throws DbError.
    EXPECT_THROW(data_->CustomersTable.append(), db::DbError);

    ops_->CloseAllTables();
    state_.ReadOnlyCopy = false;
    ops_->OpenAllTables(true);
    // Once the flag is off again, the same views reopen writable, so the flag is read at every
    // open.
    for (db::Table* t : readOnly)
        EXPECT_FALSE(t->readOnly()) << t->tableName();
}

TEST_F(ServicesTest, QuillmarkDatabase)
{
    OpenFreshTables();
    ops_->CloseAllTables();

    // No Quillmark database: nothing opened, nothing shown.
    ops_->OpenAllTables(true);
    // With no estimator folder set, none of the Quillmark tables is opened and no box is shown.
    EXPECT_TRUE(ui_.Messages.empty());
    EXPECT_FALSE(data_->BidTable.active());
    ops_->CloseAllTables();

    // A folder without the Quillmark tables: two boxes once, the name dropped.
    const std::string quillmark = root_ + "/quillmark";
    std::filesystem::create_directories(quillmark);
    // The alias and folder point at a folder with no Quillmark tables in it.
    state_.EstimatorAlias = "VAZOdiz";
    state_.EstimatorFolder = quillmark;
    ops_->OpenAllTables(true);
    ASSERT_EQ(ui_.Messages.size(), 2u);
    EXPECT_EQ(ui_.Messages[0].text, "Invalid Quillmark database name");
    EXPECT_EQ(ui_.Messages[1].text, "Find the correct Quillmark database");
    // Both the alias and the folder are cleared after the boxes, so later opens do not report the
    // same folder again.
    EXPECT_TRUE(state_.EstimatorAlias.empty());
    EXPECT_TRUE(state_.EstimatorFolder.empty());
    EXPECT_TRUE(state_.TablesOpen) << "the schedule database is not affected";
    ops_->CloseAllTables();

    // A folder with them: every one opens, with its index.
    for (const TableLayout& layout : Layouts(Database::Estimator))
        WriteTable(quillmark, layout.fileName, layout.fields, layout.indexes);
    // The alias is registered and the estimator database is pointed at it, so the tables written
    // just above are found through the alias.
    data_->Aliases.AddStandardAlias("VAZOdiz", quillmark);
    data_->EstimatorDatabase.setAliasName("VAZOdiz");
    state_.EstimatorFolder = quillmark;
    ui_.Messages.clear();
    ops_->OpenAllTables(true);
    EXPECT_TRUE(ui_.Messages.empty());
    for (db::Table* t : {&data_->BidTable, &data_->BidTable2, &data_->CompanyTable, &data_->EstimateTable3,
                         &data_->HourssumTable, &data_->IProjectTable, &data_->WorkOrder1Table,
                         &data_->WorkOrder2Table, &data_->MatssumTable})
        EXPECT_TRUE(t->active()) << t->tableName();
    ops_->CloseAllTables();

    // The database as the estimating product writes it: made by another dBase
    // program, without a file of ours beside its tables, the work orders in
    // files without an extension. Every table opens with the tags its layout
    // names, and nothing is written into that folder to do it.
    const std::string foreign = root_ + "/foreign";
    std::filesystem::create_directories(foreign);
    // TW_EXAMPLES_DIR is a string literal joined at compile time. The script writes the sample
    // database into the foreign folder, and the test stops if it does not exit with 0.
    const std::string make = "/usr/bin/python3 '" TW_EXAMPLES_DIR "/quillmark/make_sample.py' '" + foreign
        + "' --numbers=N --bare-work-orders";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    // Takes a snapshot of the file names in the folder, so the listing after closing can be
    // compared with the one taken before opening.
    auto files = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(foreign))
            names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> written = files();
    // Confirms the work-order table was written as a bare wo1 with no .dbf file beside it.
    ASSERT_TRUE(written.count("wo1") && !written.count("wo1.dbf"));
    data_->Aliases.AddStandardAlias("Foreign", foreign);
    data_->EstimatorDatabase.setAliasName("Foreign");
    state_.EstimatorAlias = "Foreign";
    state_.EstimatorFolder = foreign;
    ui_.Messages.clear();
    ops_->OpenAllTables(true);
    // Any box shown while opening the foreign database fails the test with its text.
    for (const auto& message : ui_.Messages)
        ADD_FAILURE() << message.text;
    for (db::Table* t : {&data_->BidTable, &data_->BidTable2, &data_->CompanyTable, &data_->EstimateTable3,
                         &data_->HourssumTable, &data_->IProjectTable, &data_->WorkOrder1Table,
                         &data_->WorkOrder2Table, &data_->MatssumTable})
        EXPECT_TRUE(t->active()) << t->tableName();
    std::vector<std::string> companies;
    for (data_->CompanyTable.first(); !data_->CompanyTable.eof(); data_->CompanyTable.next())
        companies.push_back(data_->CompanyTable.fieldByName("NAME").asString());
    // The names are collected in the order first and next visit the records.
    EXPECT_EQ(companies, (std::vector<std::string>{"Alder Roofing", "Birch, Anna", "Cedar Works"}));
    EXPECT_EQ(data_->WorkOrder1Table.recordCount(), 2);
    ops_->CloseAllTables();
    // The folder holds exactly the files it held before opening, so nothing was written into it.
    EXPECT_EQ(files(), written);
}

TEST_F(ServicesTest, CloseAllTablesClosesEveryComponentItOpened)
{
    OpenFreshTables();
    ops_->CloseAllTables();
    // Every table in AllTables, not just the ones the tests use, must be closed, and all three
    // state flags must be cleared.
    for (db::Table* t : data_->AllTables())
        EXPECT_FALSE(t->active()) << t->tableName();
    EXPECT_FALSE(state_.TablesOpen);
    EXPECT_FALSE(state_.TablesBusy);
    EXPECT_FALSE(state_.ClosingTables);
}

TEST_F(ServicesTest, AssignmentsAreRebuiltOnlyWhenAllowed)
{
    OpenFreshTables();
    ops_->CloseAllTables();
    state_.RebuildAssignments = true;
    // Opening with false leaves the rebuild request pending. Opening with true carries it out and
    // clears the flag.
    ops_->OpenAllTables(false);
    EXPECT_TRUE(state_.RebuildAssignments);
    ops_->CloseAllTables();
    ops_->OpenAllTables(true);
    EXPECT_FALSE(state_.RebuildAssignments);
}

}  // namespace
}  // namespace tw::data::testing
