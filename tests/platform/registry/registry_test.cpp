#include "platform/registry/registry.h"
#include "support/clibrarylocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::registry {
namespace {

namespace fs = std::filesystem;

const char* const kProductKey = "Software\\Fernhollow\\TarnwickX\\7.0";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
            / ("tw-registry-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        file_ = (dir_ / "cfg" / "registry.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string file_;
};

TEST_F(RegistryTest, MissingKeyIsNotCreatedByAPlainOpen)
{
    TRegistry reg(file_);
    reg.SetRootKey(RootKey::LocalMachine);
    EXPECT_FALSE(reg.OpenKey(kProductKey, false));
    EXPECT_FALSE(reg.OpenKeyReadOnly(kProductKey));
    EXPECT_FALSE(reg.KeyExists(kProductKey));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_THROW(reg.WriteString("TW alias name", "x"), std::runtime_error);
}

TEST_F(RegistryTest, ValuesSurviveAnotherInstanceAndKeepTheirText)
{
    {
        TRegistry reg(file_);
        reg.SetRootKey(RootKey::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(kProductKey, true));
        reg.WriteString("TW alias name", "DOZOrez");
        reg.WriteString("Odd", " lead=ing\\ and\nbreak ");
        reg.WriteInteger("Height", 640);
    }
    TRegistry again(file_);
    again.SetRootKey(RootKey::LocalMachine);
    // Keys are matched without regard to case, as the system registry does.
    ASSERT_TRUE(again.OpenKeyReadOnly("\\software\\fernhollow\\tarnwickx\\7.0"));
    EXPECT_EQ(again.ReadString("TW alias name"), "DOZOrez");
    EXPECT_EQ(again.ReadString("Odd"), " lead=ing\\ and\nbreak ");
    EXPECT_EQ(again.ReadInteger("Height"), 640);
    EXPECT_EQ(again.ReadString("Missing"), "");
    EXPECT_FALSE(again.ValueExists("Missing"));
    EXPECT_THROW(again.ReadInteger("TW alias name"), std::runtime_error);
    EXPECT_THROW(again.WriteString("Height", "1"), std::runtime_error);  // read-only

    // The two roots are separate trees.
    again.SetRootKey(RootKey::CurrentUser);
    EXPECT_FALSE(again.KeyExists(kProductKey));
}

TEST_F(RegistryTest, AFailedWriteIsReportedAndChangesNothing)
{
    TRegistry reg(file_);
    ASSERT_TRUE(reg.OpenKey("Install", true));
    reg.WriteString("Completed", "No");
    // A folder in the way of the temporary file makes the save fail, even for root.
    const fs::path blocker = file_ + ".tmp." + std::to_string(::getpid());
    fs::create_directories(blocker / "x");
    EXPECT_THROW(reg.WriteString("Completed", "Yes"), std::runtime_error);
    EXPECT_EQ(reg.ReadString("Completed"), "No");
    fs::remove_all(blocker);
    TRegistry again(file_);
    ASSERT_TRUE(again.OpenKeyReadOnly("Install"));
    EXPECT_EQ(again.ReadString("Completed"), "No");
}

// Names beside the settings file that a save opens: a link planted under one
// is never written or created through.
TEST_F(RegistryTest, ASaveNeverWritesThroughALinkBesideTheFile)
{
    struct Case {
        const char* name;
        std::string besideFile;  // what follows the settings file's name
        bool victimExists;
    };
    const Case cases[] = {
        {"temporary file, to another file", ".tmp." + std::to_string(::getpid()), true},
        {"temporary file, to a name not yet taken", ".tmp." + std::to_string(::getpid()), false},
        {"lock file, to a name not yet taken", ".lock", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "cfg");
        const fs::path victim = dir_ / "elsewhere.txt";
        if (c.victimExists)
            std::ofstream(victim) << "the user's own notes\n";
        fs::create_symlink(victim, file_ + c.besideFile);

        TRegistry reg(file_);
        ASSERT_TRUE(reg.OpenKey("Install", true));
        reg.WriteString("Completed", "Yes");

        TRegistry again(file_);
        ASSERT_TRUE(again.OpenKeyReadOnly("Install"));
        EXPECT_EQ(again.ReadString("Completed"), "Yes");
        EXPECT_FALSE(fs::is_symlink(file_));
        if (c.victimExists) {
            std::ifstream in(victim);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, "the user's own notes\n");
        } else {
            EXPECT_FALSE(fs::exists(victim));
        }
    }
}

// A value written again unchanged leaves the file alone (every save puts a new
// file in place), but the comparison is with the file as it is now, not with
// what this instance read before another one wrote.
TEST_F(RegistryTest, AnUnchangedValueIsNotSavedAgainButAnotherWritersChangeIsWrittenOver)
{
    TRegistry mine(file_);
    ASSERT_TRUE(mine.OpenKey("Layout", true));
    mine.WriteInteger("Height", 640);
    struct stat first {};
    ASSERT_EQ(::stat(file_.c_str(), &first), 0);
    mine.WriteInteger("Height", 640);
    struct stat same {};
    ASSERT_EQ(::stat(file_.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, first.st_ino);

    {
        TRegistry other(file_);
        ASSERT_TRUE(other.OpenKey("Layout", false));
        other.WriteInteger("Height", 480);
    }
    // Mine still remembers 640; the file says 480: the write must reach it.
    mine.WriteInteger("Height", 640);
    TRegistry again(file_);
    ASSERT_TRUE(again.OpenKeyReadOnly("Layout"));
    EXPECT_EQ(again.ReadInteger("Height"), 640);

    // An empty value that was never there is written (it exists afterwards).
    mine.WriteString("Note", "");
    TRegistry after(file_);
    ASSERT_TRUE(after.OpenKeyReadOnly("Layout"));
    EXPECT_TRUE(after.ValueExists("Note"));
}

TEST_F(RegistryTest, WritesOfSeveralProcessesAreAllKept)
{
    {
        TRegistry reg(file_);
        ASSERT_TRUE(reg.OpenKey("Shared", true));
    }
    constexpr int kProcesses = 4;
    constexpr int kWrites = 25;
    for (int p = 0; p < kProcesses; ++p) {
        if (::fork() == 0) {
            TRegistry reg(file_);
            if (!reg.OpenKey("Shared", false))
                _exit(1);
            for (int i = 0; i < kWrites; ++i)
                reg.WriteInteger("p" + std::to_string(p) + "-" + std::to_string(i), i);
            _exit(0);
        }
    }
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ::wait(&status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg(file_);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Shared"));
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(reg.ReadInteger("p" + std::to_string(p) + "-" + std::to_string(i)), i);
}

// Keys match without regard to case on every desktop, the i of a Turkish
// locale included: the settings file is shared by whoever runs the program.
TEST_F(RegistryTest, KeysMatchWithoutCaseUnderEveryLocale)
{
    for (const char* name : testing::kStoringLocales) {
        testing::CLibraryLocale pinned(name);
        ASSERT_TRUE(pinned.Set());
        fs::remove_all(dir_);
        {
            TRegistry reg(file_);
            reg.SetRootKey(RootKey::LocalMachine);
            ASSERT_TRUE(reg.OpenKey("SOFTWARE\\FERNHOLLOW\\TARNWICKX\\7.0\\INTERFACE", true)) << name;
            reg.WriteString("Width", "640");
        }
        TRegistry again(file_);
        again.SetRootKey(RootKey::LocalMachine);
        ASSERT_TRUE(again.OpenKeyReadOnly("software\\fernhollow\\tarnwickx\\7.0\\interface")) << name;
        EXPECT_EQ(again.ReadString("Width"), "640") << name;
        EXPECT_TRUE(again.KeyExists("Software\\Fernhollow\\TarnwickX\\7.0\\Interface")) << name;
    }
}

}  // namespace
}  // namespace tw::registry
