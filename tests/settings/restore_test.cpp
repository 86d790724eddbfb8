// Smart restore without its window: the questions, merge and replace, the
// stamping of the shared schedule tables, keys that round alike, a partial
// archive, progress texts, and the paths that must leave the database as it
// was.
#include <gtest/gtest.h>

#include <algorithm>

#include "restorefixture.h"

namespace tw::settings::test {
namespace {

// Opens the table read-only and reads one field of every record as a float in record order; an
// empty table gives an empty vector.
std::vector<double> Floats(const std::string& folder, const std::string& file, const std::string& field)
{
    db::Table t;
    t.setFolder(folder);
    t.setTableName(file);
    t.setReadOnly(true);
    t.open();
    std::vector<double> values;
    for (t.first(); !t.eof(); t.next())
        values.push_back(t.fieldByName(field).asFloat());
    return values;
}

// True if that exact text was shown in that panel at any point of the run, not only at its end.
bool Saw(const CursorRecordingUi& ui, int panel, const std::string& text)
{
    return std::find(ui.StatusHistory.begin(), ui.StatusHistory.end(), std::make_pair(panel, text))
        != ui.StatusHistory.end();
}

class RestoreTest : public RestoreFixture {};

TEST_F(RestoreTest, NoToEitherQuestionOrNoSelectionChangesNothing)
{
    Put(Src(), "customers.dbf", {{{"CID", 1.0}, {"NAME", std::string("Backup")}}});
    Put(Db(), "customers.dbf", {{{"CID", 2.0}, {"NAME", std::string("Live")}}});
    const std::string path = Archive();
    const auto before = FolderBytes(db_);

    struct Case {
        std::deque<bool> answers;
        std::string selected;
        std::size_t questions;
        std::string status0, status1;
        // What an earlier action left in the last panel: kept where the
        // restore wrote nothing, and gone where it wrote the panels before
        // it, which it would otherwise read on into.
        std::string status2;
    };
    const std::string earlier = "earlier action's text";
    // The first case answers no to the first question, so one is asked; the second says yes then
    // no, so two are asked and panels 0 and 1 hold the shutdown advice, clearing panel 2; the
    // third selects no file, so nothing is asked.
    const std::vector<Case> cases = {
        {{false}, path, 1, "", "", earlier},
        {{true, false}, path, 2, "Shutdown other Tarnwicks", "on the network before restoring.", ""},
        {{true, true}, "", 0, "", "", earlier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions);
        host_.questions.clear();
        host_.selected = c.selected;
        // A fresh UI per case, so statuses and messages come only from this run.
        ui_ = CursorRecordingUi();
        ui_.Status[2] = earlier;
        // The answers are taken in order, one per question asked.
        EXPECT_EQ(Restore(c.answers), RestoreOutcome::Declined);
        EXPECT_EQ(host_.questions.size(), c.questions);
        EXPECT_EQ(ui_.Status[0], c.status0);
        EXPECT_EQ(ui_.Status[1], c.status1);
        EXPECT_EQ(ui_.Status[2], c.status2);
        EXPECT_TRUE(host_.calls.empty());
        EXPECT_EQ(FolderBytes(db_), before);
        ExpectNoLeftovers();
    }
    // After the loop this holds the last case's count, which asks nothing.
    EXPECT_EQ(host_.questions.size(), 0u);
    // Only the empty-selection case shows a message, and since ui_ is reset each case and it runs
    // last, it is the only one left.
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].text, "Select a backup file");
    EXPECT_EQ(ui_.Messages[0].caption, "Use right pane");

    host_.selected = path;
    host_.questions.clear();
    Restore({false});
    EXPECT_EQ(host_.questions, (std::vector<std::string>{"Restore: Restore " + path}));
    Restore({true, false});
    EXPECT_EQ(host_.questions.back(), "Restore advisory: Are all other Tarnwick copies closed down ?");
}

TEST_F(RestoreTest, MergeKeepsLiveRecordsAppendsTheRestAndStampsOnlyTheScheduleTables)
{
    Put(Db(), "customers.dbf",
        {{{"CID", 1.0}, {"NAME", std::string("Live one")}},
         {{"CID", 2.0}, {"NAME", std::string("Live two")}}});
    Put(Db(), "ICharts.DBF", {{{"CHARTSID", 10.0}, {"DESC", std::string("live ten")}, {"UPDATE", 5.0}}});
    std::vector<Fields> customers;
    // CIDs 2 to 6: CID 2 collides with a live record, 3 to 6 are new, five backup records in all.
    for (int cid = 2; cid <= 6; ++cid)
        customers.push_back({{"CID", double(cid)}, {"NAME", "Backup " + std::to_string(cid)}});
    Put(Src(), "customers.dbf", customers);
    Put(Src(), "ICharts.DBF",
        {{{"CHARTSID", 10.0}, {"DESC", std::string("backup ten")}, {"UPDATE", 7.0}},
         {{"CHARTSID", 11.0}, {"DESC", std::string("backup eleven")}, {"UPDATE", 7.0}}});
    Put(Src(), "ITasks.dbf", {{{"CHARTSID", 20.0}, {"UPDATE", 7.0}}});
    Put(Src(), "jobs.dbf", {{{"JID", 30.0}, {"DESC", std::string("a job")}}});
    // Photos and the lock record come back from no archive.
    Put(Src(), "photos.dbf", {{{"CID", 1.0}}});
    Put(Src(), "Access.dbf", {{{"ACCID", 1.0}, {"UPDATE", 9.0}}});
    Archive();
    // Captured after archiving, so the restore's own effect on these files is what is compared.
    const std::string photos = ReadFile(db_ / "photos.dbf"), access = ReadFile(db_ / "Access.dbf");

    ASSERT_EQ(Restore(), RestoreOutcome::Completed) << (ui_.Messages.empty() ? "" : ui_.Messages[0].text);
    EXPECT_TRUE(ui_.Messages.empty());
    // Both live records stay as they were and backup CID 2 is dropped; CIDs 3 to 6 follow in
    // backup order.
    EXPECT_EQ(
        Column(Db(), "customers.dbf", "NAME"),
        (std::vector<std::string>{"Live one", "Live two", "Backup 3", "Backup 4", "Backup 5", "Backup 6"}));
    EXPECT_EQ(Column(Db(), "ICharts.DBF", "DESC"), (std::vector<std::string>{"live ten", "backup eleven"}));
    // Live chart 10 keeps UPDATE 5.0, while appended chart 11, which was 7.0 in the backup, reads
    // the stamp 1.1.
    EXPECT_EQ(Floats(Db(), "ICharts.DBF", "UPDATE"), (std::vector<double>{5.0, 1.1}));
    EXPECT_EQ(Floats(Db(), "ITasks.dbf", "UPDATE"), std::vector<double>{1.1});
    // jobs.dbf is not a schedule table, so its records arrive unstamped and match the backup
    // exactly.
    EXPECT_EQ(Dump(Db(), "jobs.dbf"), Dump(Src(), "jobs.dbf"));
    EXPECT_EQ(ReadFile(db_ / "photos.dbf"), photos);
    EXPECT_EQ(ReadFile(db_ / "Access.dbf"), access);

    // Progress: the backup's count, from the first record on.
    EXPECT_TRUE(Saw(ui_, 0, "Scanning"));
    EXPECT_TRUE(Saw(ui_, 0, "Completed backup file scan"));
    EXPECT_TRUE(Saw(ui_, 0, "Checking customers.dbf"));
    EXPECT_TRUE(Saw(ui_, 0, "Appending customers.dbf"));
    // Counting is one-based over the backup's five records, from 1 of 5 to 5 of 5, so "Record 0 of
    // 5" never appears.
    EXPECT_TRUE(Saw(ui_, 1, "Record 1 of 5"));
    EXPECT_TRUE(Saw(ui_, 1, "Record 5 of 5"));
    EXPECT_FALSE(Saw(ui_, 1, "Record 0 of 5"));
    EXPECT_EQ(ui_.Status[0], "");
    EXPECT_EQ(ui_.Status[1], "Completed database update");

    // In merge mode the tables are closed and reopened once, then the rebuild steps run in this
    // order.
    EXPECT_EQ(host_.calls,
              (Calls{"CloseAllTables", "OpenAllTables", "ConvertChartsTable", "PullChartUpdates",
                     "ReindexDatabase", "ShowRestoredCalendar", "RefreshAfterRestore"}));
    EXPECT_EQ(host_.customersLabel, "All customers");
    EXPECT_FALSE(host_.busy);
    EXPECT_FALSE(ui_.hourglass);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, KeysThatRoundAlikeAreOneRecord)
{
    Put(Db(), "ICharts.DBF", {{{"CHARTSID", 7.0}, {"DESC", std::string("live")}}});
    Put(Src(), "ICharts.DBF",
        {{{"CHARTSID", 7.4}, {"DESC", std::string("rounds to the live key")}},
         {{"CHARTSID", 9.4}, {"DESC", std::string("first of two nines")}},
         {{"CHARTSID", 8.6}, {"DESC", std::string("second of two nines")}}});
    Archive();
    ASSERT_EQ(Restore(), RestoreOutcome::Completed);
    EXPECT_EQ(Column(Db(), "ICharts.DBF", "DESC"), (std::vector<std::string>{"live", "first of two nines"}));
}

TEST_F(RestoreTest, APartialArchiveRestoresItsTablesAndLeavesTheOthers)
{
    Put(Src(), "holidays.dbf", {{{"HOLIID", 1.0}, {"DESC", std::string("New Year")}}});
    Put(Db(), "customers.dbf", {{{"CID", 1.0}, {"NAME", std::string("Live")}}});
    // Removes every source file but holidays', so the archive holds only that table.
    for (const auto& e : fs::directory_iterator(source_))
        if (e.path().stem().string() != "holidays")
            fs::remove(e.path());
    Archive();
    // A table an earlier restore left in the restore folder is not this archive's.
    MakeSchedule(restore_.string());
    // Stale customers data the restore must neither merge from nor clear.
    Put(restore_.string(), "customers.dbf", {{{"CID", 5.0}, {"NAME", std::string("Stale")}}});
    const auto stale = FolderBytes(restore_);

    // Drops every entry whose name starts with "holidays" (rfind at 0 is a starts-with test),
    // leaving only the tables the archive does not touch.
    auto withoutHolidays = [](std::map<std::string, std::string> files) {
        std::erase_if(files, [](const auto& f) { return f.first.rfind("holidays", 0) == 0; });
        return files;
    };
    const auto before = withoutHolidays(FolderBytes(db_));
    ASSERT_EQ(Restore(), RestoreOutcome::Completed);
    EXPECT_EQ(Column(Db(), "holidays.dbf", "DESC"), std::vector<std::string>{"New Year"});
    EXPECT_EQ(withoutHolidays(FolderBytes(db_)), before);
    // The restore folder's leftover table is unchanged, and since live customers compare equal
    // above, its "Stale" record was not merged.
    EXPECT_EQ(FolderBytes(restore_), stale);
}

// A table is the same table whatever the letter case of its files, in the
// archive and in the database folder alike; the live file keeps its name.
TEST_F(RestoreTest, TableFilesAreFoundInAnyLetterCase)
{
    const data::TableLayout* layout = data::FindLayout(data::Database::Scheduler, "customers.dbf");
    ASSERT_NE(layout, nullptr);
    // Deletes each file whose stem is exactly lower-case "customers", then recreates the table
    // from the current layout under the given spelling.
    auto remake = [&](const fs::path& folder, const std::string& name) {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().stem().string() == "customers")
                fs::remove(e.path());
        db::CreateTable(folder.string(), name, layout->fields, layout->indexes, true);
    };
    remake(source_, "CUSTOMERS.DBF");
    remake(db_, "Customers.Dbf");
    Put(Src(), "CUSTOMERS.DBF", {{{"CID", 7.0}, {"NAME", std::string("From the backup")}}});
    Put(Db(), "Customers.Dbf", {{{"CID", 1.0}, {"NAME", std::string("Live")}}});
    Archive();

    ASSERT_EQ(Restore(), RestoreOutcome::Completed) << (ui_.Messages.empty() ? "" : ui_.Messages[0].text);
    EXPECT_EQ(Column(Db(), "Customers.Dbf", "NAME"), (std::vector<std::string>{"Live", "From the backup"}));
    // On a case-sensitive file system a differently spelled file would be a second table; these
    // checks show none was made.
    EXPECT_FALSE(fs::exists(db_ / "customers.dbf")) << "no second table beside the live one";
    EXPECT_FALSE(fs::exists(db_ / "CUSTOMERS.DBF"));
}

TEST_F(RestoreTest, ReplaceModeLeavesExactlyTheBackupsRecords)
{
    // The only setup difference from the merge test, and the call list below shows the extra close
    // and reopen it brings.
    host_.sharedUsable = false;
    Put(Db(), "customers.dbf",
        {{{"CID", 1.0}, {"NAME", std::string("Live one")}},
         {{"CID", 2.0}, {"NAME", std::string("Live two")}},
         {{"CID", 3.0}, {"NAME", std::string("Live three")}}});
    // The backup holds only CID 2, so after the replace that is the live table's sole record; live
    // CIDs 1 and 3 go.
    Put(Src(), "customers.dbf", {{{"CID", 2.0}, {"NAME", std::string("Backup two")}}});
    // ICharts has live records but none in the backup, and the live ones survive.
    Put(Db(), "ICharts.DBF", {{{"CHARTSID", 7.0}, {"DESC", std::string("live, no backup records")}}});
    Put(Db(), "mycomp.dbf", {{{"CID", 1.0}, {"MYCOMPY", std::string("Live company")}}});
    Put(Src(), "mycomp.dbf", {{{"CID", 9.0}, {"MYCOMPY", std::string("Backup company")}}});
    Put(Db(), "holidays.dbf", {{{"HOLIID", 1.0}, {"DESC", std::string("live holiday")}}});
    Put(Src(), "holidays.dbf",
        {{{"HOLIID", 1.0}, {"DESC", std::string("backup holiday")}},
         {{"HOLIID", 2.0}, {"DESC", std::string("second holiday")}}});
    Archive();

    ASSERT_EQ(Restore(), RestoreOutcome::Completed);
    EXPECT_EQ(Dump(Db(), "customers.dbf"), Dump(Src(), "customers.dbf"));
    EXPECT_EQ(Dump(Db(), "mycomp.dbf"), Dump(Src(), "mycomp.dbf"));
    EXPECT_EQ(Column(Db(), "ICharts.DBF", "DESC"), std::vector<std::string>{"live, no backup records"});
    // Holidays are always merged.
    EXPECT_EQ(Column(Db(), "holidays.dbf", "DESC"),
              (std::vector<std::string>{"live holiday", "second holiday"}));
    // This workstation's working copies go; reopening makes them again from the shared tables.
    EXPECT_FALSE(db::TableExists(program_.string(), "Charts.DBF"));
    EXPECT_FALSE(db::TableExists(program_.string(), "Tasks.DBF"));
    // Two close and reopen pairs, one more than in merge mode, before the same rebuild steps.
    EXPECT_EQ(
        host_.calls,
        (Calls{"CloseAllTables", "OpenAllTables", "CloseAllTables", "OpenAllTables", "ConvertChartsTable",
               "PullChartUpdates", "ReindexDatabase", "ShowRestoredCalendar", "RefreshAfterRestore"}));
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, AnOlderLayoutIsBroughtToTheCurrentOneAndTheCrewIndexRebuilt)
{
    // A two-field layout; the check below proves the restored table ends with the current layout's
    // field count.
    db::CreateTable(Src(), "crews.dbf",
                    {{"CREWID", db::FieldType::Float, 20, 8}, {"DESC", db::FieldType::Char, 40, 0}}, {},
                    true);
    Put(Src(), "crews.dbf", {{{"CREWID", 4.0}, {"DESC", std::string("Old crew")}}});
    Archive();
    ASSERT_EQ(Restore(), RestoreOutcome::Completed);
    EXPECT_EQ(Column(Db(), "crews.dbf", "DESC"), std::vector<std::string>{"Old crew"});
    db::Table crews;
    crews.setFolder(Db());
    crews.setTableName("crews.dbf");
    crews.open();
    EXPECT_EQ(crews.fieldCount(),
              static_cast<int>(data::FindLayout(data::Database::Scheduler, "crews.dbf")->fields.size()));
    EXPECT_NE(std::find(host_.calls.begin(), host_.calls.end(), "RebuildCrewIndex"), host_.calls.end());
}

TEST_F(RestoreTest, AMissingLiveTableIsLoadedFromTheBackup)
{
    Put(Src(), "jobs.dbf", {{{"JID", 1.0}, {"DESC", std::string("from the backup")}}});
    Archive();
    // Deleted after archiving, so the archive has jobs.dbf but the live database does not.
    db::DeleteTable(Db(), "jobs.dbf");
    ASSERT_EQ(Restore(), RestoreOutcome::Completed);
    EXPECT_TRUE(Saw(ui_, 0, "Loading "));
    EXPECT_EQ(Dump(Db(), "jobs.dbf"), Dump(Src(), "jobs.dbf"));
}

// A failure before the swap, or a rebuild step that fails after it: told,
// and the hourglass, Busy and the open tables come back on every path.
TEST_F(RestoreTest, FailuresAreToldAndLeaveTheProgramUsable)
{
    Put(Src(), "customers.dbf", {{{"CID", 1.0}, {"NAME", std::string("Backup")}}});
    Archive();
    const auto before = FolderBytes(db_);
    // Each step is failed in turn by throwing from the hook; either way the database must end byte
    // for byte as before.
    for (const std::string step : {"write journal", "decide"}) {
        SCOPED_TRACE(step);
        RestoreOptions options;
        options.onSwapStep = [&](const std::string& s) {
            if (s == step)
                throw std::runtime_error("No space left on device");
        };
        host_.calls.clear();
        ui_ = CursorRecordingUi();
        EXPECT_EQ(Restore({true, true}, options), RestoreOutcome::Failed);
        ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
        EXPECT_EQ(ui_.Messages[0].caption, "Restore failed");
        EXPECT_NE(ui_.Messages[0].text.find("left as it was"), std::string::npos);
        // The tables are reopened after the failure, but no rebuild step runs.
        EXPECT_EQ(host_.calls, (Calls{"CloseAllTables", "OpenAllTables"}));
        EXPECT_FALSE(host_.busy);
        EXPECT_FALSE(ui_.hourglass);
        EXPECT_EQ(FolderBytes(db_), before);
        ExpectNoLeftovers();
    }

    host_.calls.clear();
    ui_ = CursorRecordingUi();
    // The host's reindex fails after the swap: the restore still completes, reports that failure,
    // and the later steps still run to RefreshAfterRestore.
    host_.failOn = "ReindexDatabase";
    EXPECT_EQ(Restore(), RestoreOutcome::Completed);
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].text, "ReindexDatabase failed");
    EXPECT_EQ(host_.calls.back(), "RefreshAfterRestore");
    EXPECT_FALSE(host_.busy);
    EXPECT_FALSE(ui_.hourglass);
    EXPECT_EQ(Column(Db(), "customers.dbf", "NAME"), std::vector<std::string>{"Backup"});
}

TEST_F(RestoreTest, ANewerWindowsWouldEndTheProgramAfterTheRestore)
{
    // On a newer system the restore ends with an advisory and closes the main window as its last
    // call.
    host_.oldWindows = false;
    Put(Src(), "customers.dbf", {{{"CID", 1.0}}});
    Archive();
    ASSERT_EQ(Restore(), RestoreOutcome::Completed);
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].text, "Please restart Tarnwick normally");
    EXPECT_EQ(ui_.Messages[0].caption, "Advisory");
    EXPECT_EQ(host_.calls.back(), "CloseMainWindow");
}

}  // namespace
}  // namespace tw::settings::test
