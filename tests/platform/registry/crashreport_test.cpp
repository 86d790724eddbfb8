#include "platform/registry/crashreport.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace tw::registry {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
            / ("tw-crash-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        folder_ = (dir_ / "cfg").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string folder_;
};

// Named frames of our own, kept apart so the backtrace shows them.
[[gnu::noinline]] void TouchNothing(volatile int* where)
{
    *where = 1;
}

[[gnu::noinline]] void CrashInTheProgram(const std::string& folder, int signal)
{
    if (InstallCrashReport(folder).empty())
        std::_Exit(3);
    if (signal == SIGSEGV)
        TouchNothing(nullptr);
    std::raise(signal);
    std::_Exit(4);
}

TEST_F(CrashReportTest, ACrashLeavesItsBacktraceToBeToldOfOnceAtTheNextStart)
{
    if (!CrashHandlerInstallable())
        GTEST_SKIP() << "the sanitizer reports a crash itself";
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case c : {Case{SIGSEGV, "SIGSEGV"}, Case{SIGABRT, "SIGABRT"}, Case{SIGFPE, "SIGFPE"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        // The process ends by its signal, as it would have without the handler.
        EXPECT_EXIT(CrashInTheProgram(folder_, c.signal), ::testing::KilledBySignal(c.signal), "");

        const std::vector<std::string> reports = TakeCrashReports(folder_);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(fs::path(reports[0]).parent_path(), fs::path(folder_));
        const std::string text = Read(reports[0]);
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        // Frames: one line each, with the place in the program.
        int frames = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            frames += line.find("[0x") != std::string::npos ? 1 : 0;
        EXPECT_GE(frames, 3) << text;
        // Each frame names the program it lies in, for the developer to look up.
        EXPECT_NE(text.find(fs::read_symlink("/proc/self/exe").filename().string() + "("), std::string::npos)
            << text;

        // Told once: the next start finds nothing new, and the report stays.
        EXPECT_TRUE(TakeCrashReports(folder_).empty());
        EXPECT_TRUE(fs::exists(reports[0]));
    }
}

TEST_F(CrashReportTest, ARunThatEndsNormallyLeavesNoReport)
{
    if (!CrashHandlerInstallable())
        GTEST_SKIP() << "the sanitizer reports a crash itself";
    EXPECT_EXIT(
        {
            if (InstallCrashReport(folder_).empty())
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(TakeCrashReports(folder_).empty());
    ASSERT_TRUE(fs::is_directory(folder_));
    EXPECT_TRUE(fs::is_empty(folder_));
}

// The report's name is known from the process number: a link planted under
// it is taken away, never written or cut through.
TEST_F(CrashReportTest, ALinkUnderTheReportsNameIsNotWrittenThrough)
{
    if (!CrashHandlerInstallable())
        GTEST_SKIP() << "the sanitizer reports a crash itself";
    const fs::path victim = dir_ / "notes.txt";
    fs::create_directories(folder_);
    std::ofstream(victim) << "the user's own notes\n";
    EXPECT_EXIT(
        {
            fs::create_symlink(victim, fs::path(folder_) / ("crash-" + std::to_string(::getpid()) + ".log"));
            if (InstallCrashReport(folder_).empty())
                std::_Exit(3);
            std::raise(SIGABRT);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(Read(victim), "the user's own notes\n");
    const std::vector<std::string> reports = TakeCrashReports(folder_);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(Read(reports[0]).find("SIGABRT"), std::string::npos);
}

// A link left under a dead run's report name is no report: the user is never
// asked to send what it points at, and the file it points at is left as it was.
TEST_F(CrashReportTest, ALinkUnderADeadRunsReportNameIsNotToldOf)
{
    const fs::path victim = dir_ / "secrets.txt";
    fs::create_directories(folder_);
    std::ofstream(victim) << "not a crash report\n";
    pid_t dead = ::fork();
    if (dead == 0)
        std::_Exit(0);
    ASSERT_GT(dead, 0);
    int status = 0;
    ::waitpid(dead, &status, 0);
    const fs::path link = fs::path(folder_) / ("crash-" + std::to_string(dead) + ".log");
    fs::create_symlink(victim, link);
    EXPECT_TRUE(TakeCrashReports(folder_).empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_EQ(Read(victim), "not a crash report\n");
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(CrashReportTest, TheReportLiesBesideTheSettingsFile)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(fs::path(SettingsFolder()), fs::path(DefaultRegistryPath()).parent_path());
    EXPECT_EQ(fs::path(SettingsFolder()), dir_ / "tarnwick");
    if (old)
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tw::registry
