// Every file operation of the restore's swap and of the clean-up of dead
// runs' leftovers failed in turn through the table engine's I/O seam: a swap
// reported as done is done, one that failed before its journal changed
// nothing, one that failed after it is finished by the next start-up; the
// clean-up never throws and reports only what it removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "../platform/db/failing_fs.h"
#include "settings/leftovers.h"
#include "settings/restoreswap.h"

namespace tw::settings::test {
namespace {

namespace fs = std::filesystem;
using Op = db::test::FailingFs::Op;

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/twswapXXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Every entry of the folder, folders by name, files with what they hold.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory()) {
            out[name] = "folder";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        out[name] = text.str();
    }
    return out;
}

const std::map<std::string, std::string> kOld = {
    {"a.dbf", "old a"}, {"a.dbt", "old a memo"}, {"b.dbf", "old b"}, {"b.twr", "old b journal"}};
const std::map<std::string, std::string> kNew = {
    {"a.dbf", "new a"}, {"a.dbt", "new a memo"}, {"b.dbf", "new b"}};

// The swap of two tables: a's files replaced, b's journal removed with it.
struct SwapRun {
    bool done = false, committed = false;
    std::string error;
};

SwapRun Swap(const std::string& db, db::test::FailingFs& disk,
             const std::function<bool(Op, const std::string&)>& fail)
{
    SwapRun run;
    try {
        disk.failOp = fail;
        TableSwap swap(db);
        disk.failOp = nullptr;  // the new files are the caller's writes
        for (const auto& [name, text] : kNew)
            Write(fs::path(swap.StagingFolder()) / name, text);
        disk.failOp = fail;
        swap.Replace("a.dbf");
        swap.Replace("b.dbf");
        try {
            swap.Commit();
            run.done = true;
        } catch (const std::exception& e) {
            run.error = e.what();
        }
        run.committed = swap.Committed();
    } catch (const std::exception& e) {
        run.error = e.what();
    }
    disk.failOp = nullptr;
    return run;
}

class SwapFaults : public ::testing::Test {
protected:
    void SetUp() override { db::SetFileSystem(&disk); }
    void TearDown() override { db::SetFileSystem(nullptr); }
    db::test::FailingFs disk;
};

}  // namespace

TEST_F(SwapFaults, EveryFileOperationOfASwapFailedLeavesAllOldOrAllNewAsReported)
{
    std::vector<std::string> calls;
    {
        TempFolder db;
        for (const auto& [name, text] : kOld)
            Write(fs::path(db.path()) / name, text);
        const SwapRun run = Swap(db.path(), disk, [&](Op, const std::string& path) {
            calls.push_back(path);
            return false;
        });
        ASSERT_TRUE(run.done) << run.error;
        ASSERT_EQ(Contents(db.path()), kNew);
    }
    ASSERT_GT(calls.size(), 10u);
    for (std::size_t n = 0; n < calls.size(); ++n) {
        SCOPED_TRACE("operation " + std::to_string(n + 1) + " of " + std::to_string(calls.size())
                     + " failed, on " + fs::path(calls[n]).filename().string());
        TempFolder db;
        for (const auto& [name, text] : kOld)
            Write(fs::path(db.path()) / name, text);
        std::size_t at = 0;
        const SwapRun run = Swap(db.path(), disk, [&](Op, const std::string&) { return at++ == n; });
        if (run.done) {
            EXPECT_EQ(Contents(db.path()), kNew) << "reported as done";
        } else {
            EXPECT_NE(run.error, "");
        }
        // The next start-up finishes what was decided and clears the rest.
        EXPECT_NO_THROW(FinishPendingSwap(db.path()));
        EXPECT_EQ(Contents(db.path()), run.committed ? kNew : kOld) << run.error;
        if (HasFailure())
            return;
    }
}

TEST_F(SwapFaults, TheCleanUpOfADeadRunNeverThrowsAndReportsOnlyWhatWent)
{
    // A restore folder of a run that is gone (no such process), and one of ours.
    const auto setUp = [](const std::string& folder) {
        fs::create_directories(fs::path(folder) / "restore.2147483600.aBcDeF" / "inner");
        Write(fs::path(folder) / "restore.2147483600.aBcDeF" / "inner" / "t.dbf", "staged");
    };
    std::size_t calls = 0;
    {
        TempFolder folder;
        setUp(folder.path());
        disk.failOp = [&](Op, const std::string&) { return ++calls, false; };
        EXPECT_EQ(RemoveLeftovers(folder.path()), std::vector<std::string>{"restore.2147483600.aBcDeF"});
        disk.failOp = nullptr;
    }
    ASSERT_GT(calls, 2u);
    for (std::size_t n = 0; n < calls; ++n) {
        SCOPED_TRACE("operation " + std::to_string(n + 1) + " failed");
        TempFolder folder;
        setUp(folder.path());
        std::size_t at = 0;
        disk.failOp = [&](Op, const std::string&) { return at++ == n; };
        std::vector<std::string> removed;
        EXPECT_NO_THROW(removed = RemoveLeftovers(folder.path()));
        disk.failOp = nullptr;
        const bool gone = !fs::exists(fs::path(folder.path()) / "restore.2147483600.aBcDeF");
        EXPECT_EQ(removed.empty(), !gone);
        EXPECT_EQ(RemoveLeftovers(folder.path()).size(), gone ? 0u : 1u) << "the next run removes it";
        EXPECT_TRUE(Contents(folder.path()).empty());
    }
}

}  // namespace tw::settings::test
