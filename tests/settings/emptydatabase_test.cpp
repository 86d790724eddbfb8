// Emptying the database without its window: No deletes nothing, Yes empties
// every listed table but the company record, the shared schedule tables only
// while usable and under the lock, and a table that cannot be emptied is
// named while the program stays usable.
#include "settings/emptydatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "restorefixture.h"

namespace tw::settings::test {
namespace {

// Records each host call as text and answers from its fields. components owns the tables handed
// out by component name.
class EmptyRecordingHost : public EmptyDatabaseHost {
public:
    std::map<std::string, std::unique_ptr<db::Table>> components;
    bool answer = false;
    bool sharedUsable = true;
    int refusals = 0;  // tries of the lock refused before it is had
    bool busy = false;
    Calls calls;

    // The caption comes first in the recorded text, as in "Question Tarnwick: Remove all records".
    bool Question(const std::string& text, const std::string& caption) override
    {
        calls.push_back("Question " + caption + ": " + text);
        return answer;
    }
    bool SharedTablesUsable() const override { return sharedUsable; }
    // at throws for a name not set up, so a component asked for by mistake fails the test.
    db::Table& Component(const std::string& name) override { return *components.at(name); }
    void SetCalendarPanelEnabled(bool enabled) override
    {
        calls.push_back(enabled ? "CalendarPanel on" : "CalendarPanel off");
    }
    void SaveAndClearAllocations(bool) override { calls.push_back("SaveAndClearAllocations"); }
    // Releasing always succeeds. A take succeeds once refusals, counted down after each test, was
    // already at 0 or below. With refusals at 2, the takes see 2 and 1 and are refused; the third
    // sees 0 and succeeds.
    bool UpdateAccessRecord(bool take) override
    {
        calls.push_back(take ? "TakeLock" : "ReleaseLock");
        return !take || refusals-- <= 0;
    }
    // Looked at between the naps of a pause; free from the look given on.
    bool LockLooksFree() override { return ++looks >= freeAtLook && freeAtLook > 0; }
    // looks counts every look. A freeAtLook of 0 means the lock never looks free; with 4, the
    // first three looks report busy and the fourth reports free.
    int looks = 0;
    int freeAtLook = 0;
    void RefreshTables() override { calls.push_back("RefreshTables"); }
    void SetChangeCounter(float value) override { calls.push_back("ChangeCounter " + std::to_string(value)); }
    void ShowDefaultCalendar() override { calls.push_back("ShowDefaultCalendar"); }
    void ReindexDatabase() override { calls.push_back("ReindexDatabase"); }
    void ShowEmptyScreens() override { calls.push_back("ShowEmptyScreens"); }
    // Returned by reference so the code under test sets and clears the flag itself. The tests
    // check that it ends false.
    bool& TablesBusy() override { return busy; }
};

class EmptyDatabaseTest : public RestoreFixture {
protected:
    void SetUp() override
    {
        empty_.components.clear();  // a second run starts on new tables
        RestoreFixture::SetUp();
        // A layout table in the program folder, set up before the emptied tables are placed.
        CreateLayoutTable(program_.string(), data::Database::Parameters, "printer.dbf");
        // A table goes to the program folder when its file has a layout in the Parameters
        // database, except Access.dbf. Each gets three empty records, so a count of 3 later means
        // the table was left alone.
        for (const EmptiedTable& t : EmptiedTableList()) {
            const bool program = data::FindLayout(data::Database::Parameters, t.file) != nullptr
                && std::string(t.file) != "Access.dbf";
            const std::string folder = program ? program_.string() : Db();
            auto table = std::make_unique<db::Table>();
            table->setFolder(folder);
            table->setTableName(t.file);
            empty_.components[t.component] = std::move(table);
            Put(folder, t.file, {{}, {}, {}});
        }
        // The company record with PAPERO at 1, so its reset to 0 can be seen.
        Put(Db(), "mycomp.dbf", {{{"CID", 1.0}, {"MYCOMPY", std::string("Ashby Roofing")}, {"PAPERO", 1.0}}});
        auto company = std::make_unique<db::Table>();
        company->setFolder(Db());
        company->setTableName("mycomp.dbf");
        empty_.components["MyCompanyTable"] = std::move(company);
    }

    // Opens its own read-only table on the same file, so the count reflects what is on disk and
    // not the component's state.
    std::int64_t Count(const EmptiedTable& t)
    {
        db::Table& table = *empty_.components.at(t.component);
        db::Table reader;
        reader.setFolder(table.folder());
        reader.setTableName(t.file);
        reader.setReadOnly(true);
        reader.open();
        return reader.recordCount();
    }

    EmptyRecordingHost empty_;
};

TEST_F(EmptyDatabaseTest, NoDeletesNothing)
{
    const auto schedule = FolderBytes(db_), program = FolderBytes(program_);
    // On No, the question is the only call and both folders keep their bytes.
    EXPECT_EQ(EmptyDatabase(empty_, ui_).EmptyDatabaseClick(), EmptyOutcome::Declined);
    EXPECT_EQ(empty_.calls, (Calls{"Question Tarnwick: Remove all records"}));
    EXPECT_EQ(FolderBytes(db_), schedule);
    EXPECT_EQ(FolderBytes(program_), program);
}

TEST_F(EmptyDatabaseTest, YesEmptiesEveryTableButKeepsTheCompany)
{
    // gtest already ran SetUp before the body, so the first round calls it a second time. The
    // table files are rebuilt for each round.
    for (const bool sharedUsable : {true, false}) {
        SCOPED_TRACE(sharedUsable);
        SetUp();
        empty_.answer = true;
        empty_.sharedUsable = sharedUsable;
        // A fresh UI, so status, messages and hourglass belong to this round.
        ui_ = CursorRecordingUi();
        EXPECT_EQ(EmptyDatabase(empty_, ui_).EmptyDatabaseClick(), EmptyOutcome::Completed);
        EXPECT_TRUE(ui_.Messages.empty());
        for (const EmptiedTable& t : EmptiedTableList())
            EXPECT_EQ(Count(t), t.shared && !sharedUsable ? 3 : 0) << t.file;
        EXPECT_EQ(Column(Db(), "mycomp.dbf", "MYCOMPY"), std::vector<std::string>{"Ashby Roofing"});
        // The company name survives while PAPERO is reset to 0.
        EXPECT_EQ(Column(Db(), "mycomp.dbf", "PAPERO"), std::vector<std::string>{"0"});
        // The same list is expected in both rounds, so the lock is taken and released even when
        // the shared tables are left alone. std::to_string of the float 0 gives "0.000000".
        EXPECT_EQ(
            empty_.calls,
            (Calls{"Question Tarnwick: Remove all records", "CalendarPanel off", "SaveAndClearAllocations",
                   "TakeLock", "ReleaseLock", "RefreshTables", "ChangeCounter 0.000000",
                   "ShowDefaultCalendar", "ReindexDatabase", "ShowEmptyScreens"}));
        EXPECT_EQ(ui_.Status[0], "Database is empty");
        EXPECT_FALSE(ui_.hourglass);
        empty_.calls.clear();
    }
}

TEST_F(EmptyDatabaseTest, WaitsForTheLockInStepsOfTwoSeconds)
{
    empty_.answer = true;
    // Two refused takes cause two pauses of 2000 ms before the third take succeeds, while panel 0
    // shows the wait.
    empty_.refusals = 2;
    ASSERT_EQ(EmptyDatabase(empty_, ui_).EmptyDatabaseClick(), EmptyOutcome::Completed);
    EXPECT_EQ(ui_.Sleeps, (std::vector<int>{2000, 2000}));
    EXPECT_NE(std::find(ui_.StatusHistory.begin(), ui_.StatusHistory.end(),
                        std::make_pair(0, std::string("Waiting for network access"))),
              ui_.StatusHistory.end());
}

// The window's pause looks between naps whether the lock is free, and the
// emptying tries again as soon as it is, not at the pause's end.
TEST_F(EmptyDatabaseTest, APauseForTheLockEndsWhenItLooksFree)
{
    // Records each pause and asks freed every kFreedLookMs until the pause would end. It returns
    // early when the lock looks free, and Whole records only the pauses that ran out.
    struct LookingUi : CursorRecordingUi {
        void SleepUntil(int milliseconds, const std::function<bool()>& freed) override
        {
            Pauses.push_back(milliseconds);
            for (int left = milliseconds; left > 0; left -= kFreedLookMs)
                if (freed())
                    return;
            Whole.push_back(milliseconds);
        }
        std::vector<int> Pauses, Whole;
    } ui;
    empty_.answer = true;
    // One refused take, then the lock looks free at the fourth look, inside the single 2000 ms
    // pause.
    empty_.refusals = 1;
    empty_.freeAtLook = 4;
    ASSERT_EQ(EmptyDatabase(empty_, ui).EmptyDatabaseClick(), EmptyOutcome::Completed);
    EXPECT_EQ(ui.Pauses, std::vector<int>{2000});
    EXPECT_TRUE(ui.Whole.empty()) << "the pause ran whole";
    // Exactly four looks: the retry follows the look that found the lock free, with no further
    // looking.
    EXPECT_EQ(empty_.looks, 4);
    // Plain sleeps are not used when the pause can look for the lock.
    EXPECT_TRUE(ui.Sleeps.empty());
}

TEST_F(EmptyDatabaseTest, ATableThatCannotBeEmptiedIsNamedAndTheProgramStaysUsable)
{
    empty_.answer = true;
    // With jobs.dbf gone, emptying that table fails partway through the list.
    db::DeleteTable(Db(), "jobs.dbf");
    ASSERT_EQ(EmptyDatabase(empty_, ui_).EmptyDatabaseClick(), EmptyOutcome::Failed);
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_NE(ui_.Messages[0].text.find("jobs.dbf"), std::string::npos);
    EXPECT_EQ(ui_.Messages[0].caption, "Empty database");
    EXPECT_EQ(ui_.Messages[0].icon, data::MessageIcon::Stop);
    // What was emptied before it stays empty; what comes after is untouched.
    const auto& list = EmptiedTableList();
    // Tables listed before jobs.dbf are empty; those after it keep their 3 records.
    bool before = true;
    for (const EmptiedTable& t : list) {
        if (std::string(t.file) == "jobs.dbf") {
            before = false;
            continue;
        }
        EXPECT_EQ(Count(t), before ? 0 : 3) << t.file;
    }
    EXPECT_FALSE(ui_.hourglass);
    EXPECT_FALSE(empty_.busy);
    // The lock is released once even though the emptying stopped early.
    EXPECT_EQ(std::count(empty_.calls.begin(), empty_.calls.end(), "ReleaseLock"), 1);
    // The calendar panel is turned back on as the last step, and the tables are still refreshed.
    EXPECT_EQ(empty_.calls.back(), "CalendarPanel on");
    EXPECT_NE(std::find(empty_.calls.begin(), empty_.calls.end(), "RefreshTables"), empty_.calls.end());
}

}  // namespace
}  // namespace tw::settings::test
