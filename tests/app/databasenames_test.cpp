/*
 * Tests the rules and steps behind database names: which names each dialog refuses for switching
 * and for creating, how a switch closes and reopens the tables through a host and keeps the chosen
 * name in the registry only when it succeeds, how Create adds or repoints a name, and what a
 * background save reports. RecordingHost stands in for the program and logs each close and open
 * with the name and folder current at that moment. The fixture builds a names file whose folders
 * do or do not hold the schedule table, and a registry where both kept names are "Old". Every
 * switch starts from "Old".
 */
#include "app/databasenames.h"

#include "session/windowlayout.h"
#include "platform/db/aliases.h"
#include "platform/db/database.h"
#include "platform/db/types.h"
#include "platform/registry/registry.h"
#include "testfolder.h"

#include <fstream>
#include <stdexcept>

namespace tw::app {
namespace {

// The comparison is exact. "dozorez" and "Scheduler" pass everywhere, while "DOZOrez" and
// "Tarnwick1" are refused only when creating a schedule name and by the estimating lists.
// "Quillmark1" is refused only by the schedule lists, and the empty name is in no list.
TEST(DatabaseNameRulesTest, ReservedNamesAreComparedExactlyAndDifferByDialogAndAction)
{
    const DatabaseNameRules& schedule = ScheduleDatabaseRules();
    const DatabaseNameRules& estimating = EstimatingDatabaseRules();
    const struct {
        const char* name;
        bool scheduleSwitch;
        bool scheduleCreate;
        bool estimating;
    } cases[] = {
        {"scheduler", true, true, true},   {"estimator", true, true, true},
        {"Parameters", true, true, true},  {"TWDbRestore", true, true, true},
        {"DOZOrez", false, true, true},    {"Tarnwick1", false, true, true},
        {"Quillmark1", true, true, false}, {"TWUXData", true, true, true},
        {"dozorez", false, false, false},  {"Scheduler", false, false, false},
        {"VAZOdiz", false, false, false},  {"", false, false, false},
    };
    // Each name is checked against all four lists. The single estimating column covers both its
    // switch and its create list, so the cases expect those two lists to agree.
    for (const auto& c : cases) {
        EXPECT_EQ(IsReservedName(schedule.SwitchReserved, c.name), c.scheduleSwitch) << c.name;
        EXPECT_EQ(IsReservedName(schedule.CreateReserved, c.name), c.scheduleCreate) << c.name;
        EXPECT_EQ(IsReservedName(estimating.SwitchReserved, c.name), c.estimating) << c.name;
        EXPECT_EQ(IsReservedName(estimating.CreateReserved, c.name), c.estimating) << c.name;
    }
    // These are the value names under the version key where each dialog keeps its chosen name for
    // the next start.
    EXPECT_EQ(schedule.RegistryValue, "TW alias name");
    EXPECT_EQ(estimating.RegistryValue, "QM alias name");
}

// Records what a switch did to the program: the calls in order, with the
// database's name and folder as the tables would have found them.
class RecordingHost : public DatabaseSwitchHost {
public:
    // Starts on "Old". SetInUse replaces it, so every later open logs the name and folder the
    // switch put in place.
    DatabaseInUse Current{"Old", "/old/folder"};
    QStringList Calls;
    bool FailRebuildingOpen = false;

    DatabaseInUse InUse() const override { return Current; }
    void SetInUse(const DatabaseInUse& inUse) override { Current = inUse; }
    void CloseAllTables() override { Calls << "close"; }
    void OpenAllTables(bool rebuildAllowed) override
    {
        // The entry is logged before any throw, so a failed rebuilding open still shows in Calls,
        // and the flag prints as 1 or 0.
        Calls << QStringLiteral("open(%1) %2 %3").arg(rebuildAllowed).arg(Current.Alias, Current.Folder);
        // Only an open that may rebuild fails. The reopen of the old database that follows uses
        // open(0) and goes through.
        if (rebuildAllowed && FailRebuildingOpen)
            throw std::runtime_error("table damaged");
    }
    // Always true, so no switch in these tests fails because the tables are unusable.
    bool TablesUsable() const override { return true; }
};

class DatabaseSwitchTest : public testing::TestFolder {
protected:
    // "Old" has no table. "Upper" and "Lower" hold the schedule table in two letter cases,
    // "NoSchedule" holds another table, and "Gone" points at a folder that is never made. Save
    // writes the file before the Database is built on these names.
    void SetUp() override
    {
        TestFolder::SetUp();
        session_ = std::make_unique<db::AliasConfig>((dir_ / "aliases.conf").string());
        AddFolder("Old", "old", nullptr);
        AddFolder("Upper", "upper", "ICharts.dbf");
        AddFolder("Lower", "lower", "icharts.DBF");
        AddFolder("NoSchedule", "plain", "crews.dbf");
        session_->AddStandardAlias("Gone", (dir_ / "gone").string());
        session_->Save();
        database_ = std::make_unique<db::Database>("scheduler", *session_);
        database_->setAliasName("Old");
        host_.Current = {"Old", Folder("old")};

        // The key is created here with both values set to "Old", so a failed switch can be seen to
        // leave them alone.
        registry::TRegistry reg = Registry();
        ASSERT_TRUE(reg.OpenKey(kVersionKey, true));
        reg.WriteString("TW alias name", "Old");
        reg.WriteString("QM alias name", "Old");
    }
    void AddFolder(const char* alias, const char* folder, const char* table)
    {
        std::filesystem::create_directories(dir_ / folder);
        // With a null table the folder stays empty; the single byte only makes the file exist.
        if (table)
            std::ofstream(dir_ / folder / table) << "x";
        session_->AddStandardAlias(alias, (dir_ / folder).string());
    }
    QString Folder(const char* folder) const { return QString::fromStdString((dir_ / folder).string()); }
    std::string RegistryFile() const { return (dir_ / "registry.ini").string(); }
    registry::TRegistry Registry() const
    {
        registry::TRegistry reg(RegistryFile());
        reg.SetRootKey(registry::RootKey::LocalMachine);
        return reg;
    }
    // One switch from the database "Old".
    SwitchResult Switch(const DatabaseNameRules& rules, const char* chosen, bool failOpen = false)
    {
        // The host, its log, the failure flag and the Database's name are all reset, so each case
        // in a loop starts from the same state whatever the case before it did.
        host_.Current = {"Old", Folder("old")};
        host_.Calls.clear();
        host_.FailRebuildingOpen = failOpen;
        database_->setAliasName("Old");
        return SwitchDatabaseName(rules, chosen, *session_, *database_, host_, RegistryFile());
    }
    std::string RegistryValue(const char* name) const
    {
        registry::TRegistry reg = Registry();
        // The "(no key)" marker tells a missing key apart from a missing or empty value.
        return reg.OpenKey(kVersionKey, false) ? reg.ReadString(name) : "(no key)";
    }

    std::unique_ptr<db::AliasConfig> session_;
    std::unique_ptr<db::Database> database_;
    RecordingHost host_;
};

// A schedule switch needs the schedule table, found in either letter case, and opens with rebuild
// allowed (1). The estimating switch accepts any existing folder and opens with 0. Each success
// writes the name into that dialog's own registry value.
TEST_F(DatabaseSwitchTest, ASwitchReopensTheTablesFromTheNewFolderAndKeepsTheName)
{
    const struct {
        const char* name;
        const DatabaseNameRules& rules;
        const char* chosen;
        const char* folder;
        const char* value;
        int rebuild;
    } cases[] = {
        {"schedule folder", ScheduleDatabaseRules(), "Upper", "upper", "TW alias name", 1},
        {"schedule table in another case", ScheduleDatabaseRules(), "Lower", "lower", "TW alias name", 1},
        {"estimating: any folder", EstimatingDatabaseRules(), "NoSchedule", "plain", "QM alias name", 0},
    };
    for (const auto& c : cases) {
        const SwitchResult r = Switch(c.rules, c.chosen);
        EXPECT_EQ(r.Outcome, SwitchOutcome::Switched) << c.name << ": " << r.Error.toStdString();
        EXPECT_TRUE(r.RegistryWritten) << c.name;
        EXPECT_EQ(RegistryValue(c.value), c.chosen) << c.name;
        EXPECT_EQ(database_->aliasName(), c.chosen) << c.name;
        EXPECT_EQ(host_.Current.Alias, c.chosen) << c.name;
        EXPECT_EQ(host_.Current.Folder, Folder(c.folder)) << c.name;
        EXPECT_EQ(
            host_.Calls,
            QStringList(
                {"close", QStringLiteral("open(%1) %2 %3").arg(c.rebuild).arg(c.chosen, Folder(c.folder))}))
            << c.name;
    }
}

// A failed switch must leave the program on the database it had: the name,
// the folder the tables open from, and the name kept for the next start.
TEST_F(DatabaseSwitchTest, AFailedSwitchPutsBackBothNameAndFolderAndKeepsTheRegistry)
{
    // After every failure the old database is reopened without rebuild, from its own folder.
    const QString reopenOld = "open(0) Old " + Folder("old");
    // A folder without the table logs two closes and no open of the new folder before the reopen.
    // A gone or unknown name logs one close. A failing open adds its open(1) and a further close.
    const struct {
        const char* name;
        const DatabaseNameRules& rules;
        const char* chosen;
        bool failOpen;
        QStringList calls;
    } cases[] = {
        {"a folder without the schedule table",
         ScheduleDatabaseRules(),
         "NoSchedule",
         false,
         {"close", "close", reopenOld}},
        {"a name whose folder is gone", ScheduleDatabaseRules(), "Gone", false, {"close", reopenOld}},
        {"a name nobody made", ScheduleDatabaseRules(), "Nobody", false, {"close", reopenOld}},
        {"tables that fail to open",
         ScheduleDatabaseRules(),
         "Upper",
         true,
         {"close", "open(1) Upper " + Folder("upper"), "close", reopenOld}},
        {"estimating: a name whose folder is gone",
         EstimatingDatabaseRules(),
         "Gone",
         false,
         {"close", reopenOld}},
    };
    for (const auto& c : cases) {
        const SwitchResult r = Switch(c.rules, c.chosen, c.failOpen);
        EXPECT_EQ(r.Outcome, SwitchOutcome::Failed) << c.name;
        EXPECT_FALSE(r.Error.isEmpty()) << c.name;
        EXPECT_FALSE(r.RegistryWritten) << c.name;
        EXPECT_EQ(host_.Current.Alias, "Old") << c.name;
        EXPECT_EQ(host_.Current.Folder, Folder("old")) << c.name;
        EXPECT_EQ(database_->aliasName(), "Old") << c.name;
        EXPECT_EQ(host_.Calls, c.calls) << c.name;
        // Both kept names must stay "Old", whichever dialog's rules the case used.
        EXPECT_EQ(RegistryValue("TW alias name"), "Old") << c.name;
        EXPECT_EQ(RegistryValue("QM alias name"), "Old") << c.name;
    }
}

// A reserved or empty name is refused before anything is closed, so the host logs no call and the
// Database keeps "Old".
TEST_F(DatabaseSwitchTest, ReservedOrEmptyNamesChangeNothing)
{
    const struct {
        const char* chosen;
        SwitchOutcome outcome;
    } cases[] = {{"TWDbRestore", SwitchOutcome::Reserved}, {"", SwitchOutcome::NothingChosen}};
    for (const auto& c : cases) {
        const SwitchResult r = Switch(ScheduleDatabaseRules(), c.chosen);
        EXPECT_EQ(r.Outcome, c.outcome) << c.chosen;
        EXPECT_TRUE(host_.Calls.isEmpty()) << c.chosen;
        EXPECT_EQ(database_->aliasName(), "Old") << c.chosen;
    }
}

TEST_F(DatabaseSwitchTest, WithoutTheVersionKeyTheSwitchHoldsButIsNotKeptAndNoKeyIsMade)
{
    // With the registry file gone there is no version key. The switch still takes effect on the
    // host, but RegistryWritten is false and no key is created.
    std::filesystem::remove(RegistryFile());
    const SwitchResult r = Switch(ScheduleDatabaseRules(), "Upper");
    EXPECT_EQ(r.Outcome, SwitchOutcome::Switched);
    EXPECT_FALSE(r.RegistryWritten);
    EXPECT_EQ(host_.Current.Alias, "Upper");
    EXPECT_EQ(RegistryValue("TW alias name"), "(no key)");
}

// "LOWER" repoints "Lower", so existing names match without regard to case, unlike the reserved
// check. The program folder is still refused when written with ".." and a trailing slash. Any
// outcome other than Added or Repointed leaves the list of names unchanged.
TEST_F(DatabaseSwitchTest, CreateAddsOrRepointsAndRefusesReservedNamesAndTheProgramFolder)
{
    const QString program = Folder("program");
    std::filesystem::create_directories(dir_ / "program");
    const struct {
        const char* name;
        const char* alias;
        QString folder;
        CreateOutcome outcome;
    } cases[] = {
        {"a new name", "Branch", Folder("upper"), CreateOutcome::Added},
        {"an existing name", "Lower", Folder("upper"), CreateOutcome::Repointed},
        {"letter case makes no new name", "LOWER", Folder("plain"), CreateOutcome::Repointed},
        {"reserved for creation", "DOZOrez", Folder("upper"), CreateOutcome::Reserved},
        {"the program folder", "Elsewhere", program, CreateOutcome::IllegalLocation},
        {"the program folder spelt another way", "Elsewhere", program + "/../program/",
         CreateOutcome::IllegalLocation},
        {"no name", "", Folder("upper"), CreateOutcome::NothingNamed},
    };
    for (const auto& c : cases) {
        const auto before = session_->GetAliasNames();
        const CreateOutcome outcome =
            CreateDatabaseName(ScheduleDatabaseRules(), c.alias, c.folder, program, *session_);
        EXPECT_EQ(outcome, c.outcome) << c.name;
        if (outcome == CreateOutcome::Added || outcome == CreateOutcome::Repointed)
            EXPECT_EQ(db::AliasFolder(*session_, c.alias), c.folder.toStdString()) << c.name;
        else
            EXPECT_EQ(session_->GetAliasNames(), before) << c.name;
    }
    // This name is refused by the schedule's create list, but the estimating lists lack "dozorez"
    // in that case, so it is added.
    EXPECT_EQ(CreateDatabaseName(EstimatingDatabaseRules(), "dozorez", Folder("plain"), program, *session_),
              CreateOutcome::Added);
    // An empty folder raises DbError instead of returning an outcome.
    EXPECT_THROW(CreateDatabaseName(ScheduleDatabaseRules(), "NoFolder", QString(), program, *session_),
                 db::DbError);
}

// The folder chosen in the tree removed just before Create is pressed, in
// the schedule's dialog and the estimating one: the name is refused with a
// message that names the folder, no name is added or repointed, and the
// folder is not made again.
TEST_F(DatabaseSwitchTest, CreateRefusesAFolderRemovedSinceItWasChosen)
{
    const QString program = Folder("program");
    std::filesystem::create_directories(dir_ / "program");
    const struct {
        const char* name;
        DatabaseNameRules rules;
        const char* alias;
    } cases[] = {
        {"schedule, a new name", ScheduleDatabaseRules(), "Branch"},
        {"schedule, an existing name", ScheduleDatabaseRules(), "Lower"},
        {"estimating, a new name", EstimatingDatabaseRules(), "Bids"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is made and then removed, so it is surely absent whatever an earlier case
        // left behind.
        std::filesystem::create_directories(dir_ / "gone");
        std::filesystem::remove_all(dir_ / "gone");
        const auto names = session_->GetAliasNames();
        const std::string lowerFolder = db::AliasFolder(*session_, "Lower");
        try {
            CreateDatabaseName(c.rules, c.alias, Folder("gone"), program, *session_);
            ADD_FAILURE() << "a name was made for a folder that is not there";
        } catch (const db::DbError& e) {
            // The error text must contain the folder's full path.
            EXPECT_NE(std::string(e.what()).find((dir_ / "gone").string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(session_->GetAliasNames(), names);
        EXPECT_EQ(db::AliasFolder(*session_, "Lower"), lowerFolder);
        // Create must not make the missing folder itself.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "gone"));
    }
}

TEST_F(DatabaseSwitchTest, ABackgroundSaveTellsWhatTheSaveDid)
{
    // Started is false before Start and again after Take. Take returns an empty string when the
    // save succeeded and the error text when it failed.
    BackgroundSave save;
    EXPECT_FALSE(save.Started());
    session_->AddStandardAlias("Saved", Folder("upper").toStdString());
    save.Start(*session_);
    EXPECT_TRUE(save.Started());
    save.Wait();
    EXPECT_TRUE(save.Finished());
    EXPECT_EQ(save.Take(), QString());
    EXPECT_FALSE(save.Started());
    // A fresh AliasConfig read from the same path shows that the name reached the disk.
    EXPECT_TRUE(db::AliasConfig(session_->path()).AliasExists("Saved"));

    // The names file cannot be replaced by a folder of the same name.
    std::filesystem::remove(session_->path());
    // A directory at the file's path makes the next save fail, which Take must report as a
    // non-empty message.
    std::filesystem::create_directories(session_->path());
    session_->AddStandardAlias("Unsaved", Folder("upper").toStdString());
    save.Start(*session_);
    save.Wait();
    EXPECT_FALSE(save.Take().isEmpty());
}

}  // namespace
}  // namespace tw::app
