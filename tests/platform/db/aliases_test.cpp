/*
 * Tests AliasConfig, which keeps named database aliases as lines of KEY=value in one file and
 * writes them out only on Save. Each fixture test gets a fresh temporary folder whose config file
 * sits one folder deeper, so that folder exists only once a save or writeFile makes it. The tests
 * cover case-blind names, round trips through save and reload, and the error codes thrown for bad
 * input or a bad file. They also cover saves that fail, a link planted at the lock file, and
 * instances and forked processes saving the same file without losing each other's aliases. The
 * last two tests check the default path taken from XDG_CONFIG_HOME or HOME, and name matching
 * under each locale.
 */
#include "platform/db/aliases.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/types.h"
#include "support/clibrarylocale.h"

namespace tw::db {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class AliasConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the trailing XXXXXX in place, so it needs a writable copy of the
        // pattern; null means no folder was made and the test stops there.
        std::string pattern = (fs::temp_directory_path() / "tw-aliases-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "tarnwick" / "aliases.conf").string();
    }
    // remove_all also takes the lock file and anything else a test left behind.
    void TearDown() override { fs::remove_all(dir_); }

    void writeFile(const std::string& text)
    {
        // ofstream does not create missing folders, so the config folder is made first; binary
        // mode keeps \r\n line ends byte for byte.
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string readFile() const
    {
        // A missing file gives an empty string, not an error.
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Everything in the file's folder but the file and its lock file.
    Lines strayFiles() const
    {
        Lines stray;
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
            const std::string name = e.path().filename().string();
            // The lock file may stay after a save; any other name, such as a temporary file from a
            // save, counts as stray.
            if (name != "aliases.conf" && name != "aliases.conf.lock")
                stray.push_back(name);
        }
        return stray;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(AliasConfigTest, AddModifyAndListSurviveSaveAndReload)
{
    AliasConfig config(path_);
    // A file that does not exist yet loads as an empty alias list.
    EXPECT_TRUE(config.GetAliasNames().empty());

    config.AddStandardAlias("DOZOrez", "/srv/shared data");
    config.AddStandardAlias("TWUXData", "/opt/tarnwick", "DBASE");
    EXPECT_TRUE(config.AliasExists("dozorez"));
    // Names match regardless of case but must match in full: "DOZOre" is only a prefix.
    EXPECT_FALSE(config.AliasExists("DOZOre"));
    // An alias added without a driver still gets DEFAULT DRIVER=DBASE after its PATH.
    EXPECT_EQ(config.GetAliasParams("DOZOREZ"), (Lines{"PATH=/srv/shared data", "DEFAULT DRIVER=DBASE"}));
    config.Save();

    AliasConfig second(path_);
    // Names come back in the case they were added with.
    EXPECT_EQ(second.GetAliasNames(), (Lines{"DOZOrez", "TWUXData"}));
    EXPECT_EQ(second.GetAliasParams("TWUXData"), (Lines{"PATH=/opt/tarnwick", "DEFAULT DRIVER=DBASE"}));

    // Repointing keeps PATH the first line, which callers read the folder from.
    second.ModifyAlias("twuxdata", {"PATH=/home/me/tarnwick"});
    // A key the alias lacks is appended, so LANGDRIVER becomes the third line.
    second.ModifyAlias("TWUXData", {"LANGDRIVER=ascii"});
    const Lines repointed{"PATH=/home/me/tarnwick", "DEFAULT DRIVER=DBASE", "LANGDRIVER=ascii"};
    EXPECT_EQ(second.GetAliasParams("TWUXData"), repointed);
    second.Save();

    AliasConfig third(path_);
    EXPECT_EQ(third.GetAliasNames(), (Lines{"DOZOrez", "TWUXData"}));
    EXPECT_EQ(third.GetAliasParams("TWUXData"), repointed);
    EXPECT_EQ(third.GetAliasParams("DOZOrez"), (Lines{"PATH=/srv/shared data", "DEFAULT DRIVER=DBASE"}));
    // Two saves left nothing in the folder but the file and its lock.
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(AliasConfigTest, ChangesReachTheFileOnlyOnSaveAndSurviveAReload)
{
    AliasConfig writer(path_);
    writer.AddStandardAlias("Tarnwick1", "/a");
    AliasConfig reader(path_);
    // The reader loaded the file when it was built, and the writer's alias exists only in the
    // writer's memory.
    EXPECT_FALSE(reader.AliasExists("Tarnwick1"));

    writer.Reload();
    // Reloading does not drop the writer's unsaved alias.
    EXPECT_TRUE(writer.AliasExists("Tarnwick1"));
    writer.Save();
    reader.Reload();
    EXPECT_TRUE(reader.AliasExists("Tarnwick1"));
}

TEST_F(AliasConfigTest, RefusesWhatItCannotStoreOrDoesNotKnow)
{
    AliasConfig config(path_);
    config.AddStandardAlias("DOZOrez", "/a");
    const struct {
        const char* what;
        std::function<void()> call;
        ErrorCode code;
    } cases[] = {
        {"existing name in other case", [&] { config.AddStandardAlias("dozOREZ", "/b"); },
         ErrorCode::InvalidArgument},
        {"empty name", [&] { config.AddStandardAlias("", "/b"); }, ErrorCode::InvalidArgument},
        {"name with line break", [&] { config.AddStandardAlias("a\nPATH=/etc", "/b"); },
         ErrorCode::InvalidArgument},
        {"name with bracket", [&] { config.AddStandardAlias("a]b", "/b"); }, ErrorCode::InvalidArgument},
        {"empty folder", [&] { config.AddStandardAlias("New", ""); }, ErrorCode::InvalidArgument},
        {"folder with line break", [&] { config.AddStandardAlias("New", "/b\n[x]"); },
         ErrorCode::InvalidArgument},
        {"modify unknown", [&] { config.ModifyAlias("Nowhere", {"PATH=/b"}); }, ErrorCode::InvalidAlias},
        {"line without =", [&] { config.ModifyAlias("DOZOrez", {"PATH"}); }, ErrorCode::InvalidArgument},
        {"line without key", [&] { config.ModifyAlias("DOZOrez", {"=/b"}); }, ErrorCode::InvalidArgument},
        {"line that is a section", [&] { config.ModifyAlias("DOZOrez", {"[X]=1"}); },
         ErrorCode::InvalidArgument},
        {"params of unknown", [&] { config.GetAliasParams("Nowhere"); }, ErrorCode::InvalidAlias},
    };
    // A call that returns normally is a failure; an exception other than DbError would escape and
    // fail the test.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), c.code) << c.what << ": " << e.what();
        }
    }
    // None of the refused calls changed the stored alias or added one.
    EXPECT_EQ(config.GetAliasNames(), (Lines{"DOZOrez"}));
    EXPECT_EQ(config.GetAliasParams("DOZOrez").front(), "PATH=/a");
}

TEST_F(AliasConfigTest, ReadsAHandEditedFileAndNamesTheLineOfABrokenOne)
{
    // The file mixes \r\n and \n endings and has blank lines, # and ; comments, an indented key
    // and a lower-case type line, which is not among the params returned.
    writeFile(
        "# comment\r\n\r\n[DOZOrez]\r\ntype=STANDARD\r\n  PATH=/srv/x\r\n; another\n[Other]\nPATH=/y\n");
    AliasConfig config(path_);
    EXPECT_EQ(config.GetAliasNames(), (Lines{"DOZOrez", "Other"}));
    EXPECT_EQ(config.GetAliasParams("dozorez"), (Lines{"PATH=/srv/x"}));

    const struct {
        const char* text;
        const char* says;
    } broken[] = {
        {"PATH=/x\n", "line 1"},
        {"[A]\nPATH=/x\n[]\n", "line 3"},
        {"[A]\n[B]\n[a]\n", "line 3: the database name a appears twice"},
        {"[A]\nPATH=/x\ngarbage\n", "line 3: KEY=value expected"},
        {"[A] trailing\n", "line 1"},
    };
    for (const auto& b : broken) {
        // Each broken text must make the constructor throw CorruptFile, with a message naming the
        // file path and the offending line.
        writeFile(b.text);
        try {
            AliasConfig c(path_);
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::CorruptFile) << b.text;
            EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(AliasConfigTest, AFailedSaveIsReportedAndCanBeRetried)
{
    // The configuration folder cannot be created: a file stands in its way.
    const std::string blocker = (dir_ / "tarnwick").string();
    // A plain file where the folder should be makes creating the folder fail.
    std::ofstream(blocker) << "not a folder";
    AliasConfig config(path_);
    config.AddStandardAlias("DOZOrez", "/a");
    try {
        config.Save();
        ADD_FAILURE() << "save into a missing folder reported success";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::IoError);
        EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    }
    // The failed save keeps the alias in memory, so the retry after the blocker is removed writes
    // it.
    EXPECT_TRUE(config.AliasExists("DOZOrez"));

    fs::remove(blocker);
    config.Save();
    EXPECT_TRUE(AliasConfig(path_).AliasExists("DOZOrez"));
}

// A link planted under the lock file's name: the save creates nothing where
// it leads, says why it failed, and the file keeps what it held.
TEST_F(AliasConfigTest, ALinkInPlaceOfTheLockFileIsNotFollowed)
{
    writeFile("[DOZOrez]\nTYPE=STANDARD\nPATH=/a\n");
    const std::string before = readFile();
    const fs::path victim = dir_ / "created-elsewhere";
    // The link points at a path that does not exist; a save that followed it would create that
    // path.
    fs::create_symlink(victim, path_ + ".lock");
    AliasConfig config(path_);
    config.AddStandardAlias("TWUXData", "/b");
    try {
        config.Save();
        ADD_FAILURE() << "the save went through a planted link";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find(path_ + ".lock"), std::string::npos) << e.what();
    }
    // symlink_status checks the path itself, so even a link created at the victim's name would
    // count as something made there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    EXPECT_EQ(readFile(), before);
}

TEST_F(AliasConfigTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    AliasConfig config(path_);
    config.AddStandardAlias("DOZOrez", "/a");
    config.Save();
    const std::string before = readFile();

    // A child process whose files may not grow past 64 bytes: the new file's
    // write fails after the old one was read.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGXFSZ is ignored so that writing past the limit makes the write fail with an error instead
    // of killing the child.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The 200-character folder makes the new contents longer than 64 bytes; the exit code is 0
        // for IoError, 2 for any other error and 1 for a save that succeeded.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        AliasConfig c(path_);
        c.AddStandardAlias("Tarnwick1", "/" + std::string(200, 'x'));
        try {
            c.Save();
        } catch (const DbError& e) {
            ::_exit(e.code() == ErrorCode::IoError ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    // The parent checks that the old bytes are intact and that the failed write left no temporary
    // file.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success, 2: a wrong error";
    EXPECT_EQ(readFile(), before);
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(AliasConfigTest, TwoInstancesSavingKeepEachOthersAliases)
{
    AliasConfig first(path_);
    AliasConfig second(path_);
    first.AddStandardAlias("DOZOrez", "/a");
    second.AddStandardAlias("TWUXData", "/b");
    first.Save();
    // The second instance saves after the first, so its save must keep DOZOrez rather than write
    // only what it holds.
    second.Save();
    first.ModifyAlias("DOZOrez", {"PATH=/c"});
    first.Save();

    AliasConfig fresh(path_);
    EXPECT_EQ(fresh.GetAliasNames(), (Lines{"DOZOrez", "TWUXData"}));
    EXPECT_EQ(fresh.GetAliasParams("DOZOrez").front(), "PATH=/c");
    EXPECT_EQ(fresh.GetAliasParams("TWUXData").front(), "PATH=/b");
    // Saving picked up the other instance's work as well.
    EXPECT_TRUE(first.AliasExists("TWUXData"));
}

TEST_F(AliasConfigTest, ProcessesSavingAtOnceLoseNothing)
{
    constexpr int kProcesses = 4;
    // Four processes adding 15 aliases each, saving after each add, give 60 names that must all
    // survive.
    constexpr int kAliasesEach = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            AliasConfig config(path_);
            for (int k = 0; k < kAliasesEach; ++k) {
                try {
                    // Each process uses its own prefix, so no two processes add the same name.
                    config.AddStandardAlias("P" + std::to_string(p) + "_" + std::to_string(k), "/d");
                    config.Save();
                } catch (const DbError&) {
                    ++failures;
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    AliasConfig config(path_);
    // Exactly 60 names means no save overwrote another process's aliases.
    EXPECT_EQ(config.GetAliasNames().size(), static_cast<std::size_t>(kProcesses * kAliasesEach));
    for (int p = 0; p < kProcesses; ++p) {
        for (int k = 0; k < kAliasesEach; ++k)
            EXPECT_TRUE(config.AliasExists("P" + std::to_string(p) + "_" + std::to_string(k)));
    }
    EXPECT_TRUE(strayFiles().empty());
}

TEST(DefaultAliasConfigPathTest, FollowsXdgConfigHomeElseHome)
{
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // The value is copied before setenv can change the storage that getenv pointed at.
    const std::string xdg = savedXdg != nullptr ? savedXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DefaultAliasConfigPath(), "/tmp/xdg/tarnwick/aliases.conf");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    // A relative XDG value is ignored and HOME/.config is used instead; this is checked only when
    // HOME is set and not empty.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        EXPECT_EQ(DefaultAliasConfigPath(), std::string(home) + "/.config/tarnwick/aliases.conf");
    }
    // The variable is restored, or removed if it was unset, so later tests see the environment
    // they started with.
    if (savedXdg != nullptr)
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(AliasNames, MatchWithoutCaseUnderEveryLocale)
{
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"tarnwick", "TARNWICK", true}, {"Tarnwick", "tarnwIck", true}, {"PATH", "path", true},
        {"tarnwick", "tarnwic", false}, {"tarnwick", "tarnwuck", false}, {"\xc4\xb0", "i", false},
    };
    for (const char* name : testing::kStoringLocales) {
        testing::CLibraryLocale pinned(name);
        // If a locale cannot be set, the test stops rather than compare names under the wrong one.
        ASSERT_TRUE(pinned.Set());
        for (const auto& c : cases)
            EXPECT_EQ(NamesEqual(c.a, c.b), c.equal) << name << ": " << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace tw::db
