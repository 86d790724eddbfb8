/*
 * Tests how the start-up registry values are read and how the installer's values are written. Each
 * test works on an INI file in the test folder through registry::TRegistry. Write opens a key
 * under LocalMachine, creating it if needed, and stores string values. Read opens a new TRegistry
 * on the same file for each check. The cases fix when the alias names keep their defaults, which
 * Completed text counts as a first run, and that WriteInstallDefaults and
 * MarkInstallationCompleted together write the installer's values just once.
 */
#include "session/startupsettings.h"

#include "session/windowlayout.h"
#include "platform/registry/registry.h"

#include "testfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace tw::app {
namespace {

namespace fs = std::filesystem;

class StartupSettingsTest : public testing::TestFolder {
protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        file_ = (dir_ / "registry.ini").string();
    }

    // ASSERT_TRUE in a void helper returns only from the helper, so a key that fails to open
    // leaves the test running with nothing written.
    void Write(const char* key, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        registry::TRegistry reg(file_);
        reg.SetRootKey(registry::RootKey::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(key, true));
        for (const auto& [name, value] : values)
            reg.WriteString(name, value);
    }

    StartupRegistry Read()
    {
        registry::TRegistry reg(file_);
        return ReadStartupRegistry(reg);
    }

    std::string file_;
};

// With no keys, or with the product key alone, both aliases keep their defaults and VersionKeyOpen
// stays false.
TEST_F(StartupSettingsTest, NamesKeepTheirDefaultsOnlyWhileAKeyIsMissing)
{
    StartupRegistry none = Read();
    EXPECT_EQ(none.ScheduleAlias, "DOZOrez");
    EXPECT_EQ(none.EstimatorAlias, "VAZOdiz");
    EXPECT_FALSE(none.VersionKeyOpen);

    Write(kProductKey, {});
    StartupRegistry productOnly = Read();
    EXPECT_EQ(productOnly.ScheduleAlias, "DOZOrez");
    EXPECT_EQ(productOnly.EstimatorAlias, "VAZOdiz");

    // Once the version key opens, a missing value is an empty name.
    Write(kVersionKey, {{"TW alias name", "Shop"}});
    StartupRegistry named = Read();
    EXPECT_TRUE(named.VersionKeyOpen);
    EXPECT_EQ(named.ScheduleAlias, "Shop");
    EXPECT_EQ(named.EstimatorAlias, "");
}

TEST_F(StartupSettingsTest, OnlyCompletedNoMarksAFirstRun)
{
    struct Case {
        const char* completed;
        bool firstRun;
    };
    // Only the exact text "No" marks a first run; lower case, a trailing space, "Yes" and empty do
    // not.
    const Case cases[] = {{"No", true}, {"no", false}, {"No ", false}, {"Yes", false}, {"", false}};
    for (const Case& c : cases) {
        // Removes the previous case's registry file so each case starts from empty keys.
        fs::remove_all(dir_);
        Write(kProductKey, {});
        Write(kInstallKey,
              {{"Completed", c.completed}, {"Database_path", "/srv/db"}, {"Backups", "/srv/bk"}});
        const StartupRegistry read = Read();
        EXPECT_EQ(read.FirstRun, c.firstRun) << "Completed '" << c.completed << "'";
        // The installer's database and backup paths are handed over only on a first run and are
        // empty otherwise.
        EXPECT_EQ(read.Paths.Database, c.firstRun ? "/srv/db" : "") << "Completed '" << c.completed << "'";
        EXPECT_EQ(read.Paths.Backups, c.firstRun ? "/srv/bk" : "") << "Completed '" << c.completed << "'";
        // Where backups go when the saved folder is gone, after the first run too.
        EXPECT_EQ(read.InstallBackups, "/srv/bk") << "Completed '" << c.completed << "'";
    }
}

// On a registry with no keys, WriteInstallDefaults reports that it wrote and fills every path
// under the given folder. ScheduleAlias gets its default, and EstimatorAlias stays empty.
TEST_F(StartupSettingsTest, FreshMachineGetsTheInstallersValuesOnceAndRunsFirstTimeOnce)
{
    {
        registry::TRegistry reg(file_);
        EXPECT_TRUE(WriteInstallDefaults(reg, "/home/ann/.local/share/tarnwick"));
    }
    StartupRegistry first = Read();
    EXPECT_TRUE(first.FirstRun);
    EXPECT_TRUE(first.VersionKeyOpen);
    EXPECT_EQ(first.Paths.ProgramFiles, "/home/ann/.local/share/tarnwick");
    EXPECT_EQ(first.Paths.Database, "/home/ann/.local/share/tarnwick/Database");
    EXPECT_EQ(first.Paths.Restore, "/home/ann/.local/share/tarnwick/Restore");
    EXPECT_EQ(first.Paths.Backups, "/home/ann/.local/share/tarnwick/Backups");
    EXPECT_EQ(first.ScheduleAlias, "DOZOrez");
    EXPECT_EQ(first.EstimatorAlias, "");

    registry::TRegistry reg(file_);
    // After the mark, Completed reads "Yes", WriteInstallDefaults returns false, and the Backups
    // value changed after install survives.
    MarkInstallationCompleted(reg);
    // A later start neither rewrites the installer's values nor runs first-time work.
    Write(kInstallKey, {{"Backups", "/mnt/usb"}});
    EXPECT_FALSE(WriteInstallDefaults(reg, "/elsewhere"));
    registry::TRegistry again(file_);
    again.SetRootKey(registry::RootKey::LocalMachine);
    ASSERT_TRUE(again.OpenKey(kInstallKey, false));
    EXPECT_EQ(again.ReadString("Backups"), "/mnt/usb");
    EXPECT_EQ(again.ReadString("Completed"), "Yes");
    EXPECT_FALSE(Read().FirstRun);
}

// A version key that already holds an alias keeps it through the installer's defaults, while the
// start still counts as a first run.
TEST_F(StartupSettingsTest, InstallerDefaultsKeepANameTheUserChose)
{
    Write(kVersionKey, {{"TW alias name", "Shop"}, {"Height", "700"}});
    registry::TRegistry reg(file_);
    EXPECT_TRUE(WriteInstallDefaults(reg, "/p"));
    const StartupRegistry read = Read();
    EXPECT_TRUE(read.FirstRun);
    EXPECT_EQ(read.ScheduleAlias, "Shop");
}

}  // namespace
}  // namespace tw::app
