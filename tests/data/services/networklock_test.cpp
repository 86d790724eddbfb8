#include "data/services/networklock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "data/layouts/layouts.h"
#include "data/services/recordservices.h"
#include "platform/db/failing_fs.h"
#include "platform/db/tableops.h"
#include "support/recordinguserinterface.h"

namespace tw::data {
namespace {

namespace fs = std::filesystem;

// One workstation's view of the lock: its own cursor on Access.dbf, its own
// run state and status bar.
struct Workstation {
    Workstation(const std::string& folder)
    {
        access.setFolder(folder);
        access.setTableName("Access.dbf");
        access.open();
    }
    db::Table access;
    MainScreenState state;
    RecordingUserInterface ui;
    NetworkLock lock{access, state, ui};

    bool Use()
    {
        access.refresh();
        access.first();
        return access.fieldByName("USE").asBoolean();
    }
};

class NetworkLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/twlockXXXXXX";
        folder_ = ::mkdtemp(tmpl);
        const TableLayout* layout = FindLayout(Database::Scheduler, "Access.dbf");
        ASSERT_NE(layout, nullptr);
        db::CreateTable(folder_, "Access.dbf", layout->fields, layout->indexes);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string folder_;
};

TEST_F(NetworkLockTest, AnEmptyLockTableGetsItsRecordTakenOrFree)
{
    for (bool take : {true, false}) {
        db::Table reset;
        reset.setFolder(folder_);
        reset.setTableName("Access.dbf");
        reset.open();
        EmptyTable(reset);
        Workstation ws(folder_);
        EXPECT_TRUE(ws.lock.UpdateAccessRecord(take));
        ASSERT_EQ(ws.access.recordCount(), 1);
        EXPECT_EQ(ws.Use(), take);
        EXPECT_EQ(ws.access.fieldByName("COUNT").asInteger(), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(ws.access.fieldByName("UPDATE").asFloat()), 1.1f);
        EXPECT_NE(ws.access.fieldByName("ACCID").asInteger(), 0);
    }
}

// A copy killed while it holds the lock (sending changes, backing up,
// closing) leaves the flag set; the byte lock that marked it went with the
// process. The next copy to come, this workstation started again above all,
// takes the lock at once and goes on with the shared tables, without a wait
// and without a word.
TEST_F(NetworkLockTest, ALockWhoseHolderIsGoneIsTakenAtOnce)
{
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        {"a cursor of this process let go",
         [&] {
             Workstation holder(folder_);
             ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
         }},
        {"a process killed while holding it",
         [&] {
             const pid_t child = ::fork();
             if (child == 0) {
                 Workstation holder(folder_);
                 holder.lock.UpdateAccessRecord(true);
                 ::kill(::getpid(), SIGKILL);
             }
             int status = 0;
             ::waitpid(child, &status, 0);
             ASSERT_TRUE(WIFSIGNALED(status));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        Workstation next(folder_);
        ASSERT_TRUE(next.Use()) << "the holder's flag stays set";
        bool worked = false;
        EXPECT_TRUE(next.lock.WithSharedTables([&] {
            worked = true;
            EXPECT_TRUE(next.Use());
            EXPECT_TRUE(next.state.LockHeld);
        }));
        EXPECT_TRUE(worked);
        EXPECT_TRUE(next.state.SharedTablesUsable);
        EXPECT_TRUE(next.ui.Sleeps.empty());
        EXPECT_TRUE(next.ui.Messages.empty());
        EXPECT_FALSE(next.Use()) << "given back when done";
        // and a running copy waits for it as for any other holder.
        ASSERT_TRUE(next.lock.UpdateAccessRecord(true));
        Workstation other(folder_);
        for (int i = 1; i <= 12; ++i)
            EXPECT_FALSE(other.lock.UpdateAccessRecord(true)) << "try " << i;
        EXPECT_TRUE(other.state.SharedTablesUsable);
        ASSERT_TRUE(next.lock.UpdateAccessRecord(false));
    }
}

// A lock table rebuilt while a copy runs (the start's table check, a
// restore) is another file: the copy marks its holding on the new one, or a
// running holder's mark would be taken for a gone one.
TEST_F(NetworkLockTest, ALockTableRebuiltMeanwhileKeepsARunningHoldersLock)
{
    Workstation early(folder_);
    ASSERT_TRUE(early.lock.UpdateAccessRecord(true));
    ASSERT_TRUE(early.lock.UpdateAccessRecord(false));
    fs::copy_file(folder_ + "/Access.dbf", folder_ + "/Access.new");
    fs::rename(folder_ + "/Access.new", folder_ + "/Access.dbf");
    early.access.close();
    early.access.open();

    Workstation holder(folder_);
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(early.lock.UpdateAccessRecord(true)) << "try " << i;
    EXPECT_FALSE(early.state.LockHeld);
    EXPECT_TRUE(early.state.SharedTablesUsable);
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(false));
    EXPECT_TRUE(early.lock.UpdateAccessRecord(true));
}

// Where the file system keeps no byte locks, nothing tells a gone holder
// from a slow one: the tenth refusal breaks the lock.
TEST_F(NetworkLockTest, WithoutByteLocksTheTenthRefusalBreaksALockLeftByACopyThatIsGone)
{
    {
        // The holder ends without letting go, as a killed or crashed copy does.
        Workstation holder(folder_);
        ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
    }
    Workstation waiter(folder_);
    db::test::FailingFs noByteLocks;
    // The engine's own record locks go through the table's open file; the
    // holder's mark needs a file of its own, which this file system refuses.
    noByteLocks.failOp = [](db::test::FailingFs::Op op, const std::string& path) {
        return op == db::test::FailingFs::Op::Open && path.ends_with("Access.dbf");
    };
    db::SetFileSystem(&noByteLocks);
    struct Restore {
        ~Restore() { db::SetFileSystem(nullptr); }
    } restore;
    for (int i = 1; i <= 9; ++i)
        EXPECT_FALSE(waiter.lock.UpdateAccessRecord(true)) << "try " << i;
    EXPECT_EQ(waiter.state.LockRefusals, 9);
    EXPECT_TRUE(waiter.ui.Messages.empty());
    EXPECT_TRUE(waiter.lock.UpdateAccessRecord(true));  // broken, not taken
    EXPECT_FALSE(waiter.Use());
    EXPECT_FALSE(waiter.state.SharedTablesUsable);
    EXPECT_EQ(waiter.state.LockRefusals, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(waiter.access.fieldByName("UPDATE").asFloat()), 1.1f);
    // The user learns that from now on the changes stay on this workstation.
    ASSERT_EQ(waiter.ui.Messages.size(), 1u);
    EXPECT_NE(waiter.ui.Messages[0].text.find("only on this workstation"), std::string::npos)
        << waiter.ui.Messages[0].text;
    EXPECT_NE(waiter.ui.Messages[0].text.find("restart"), std::string::npos) << waiter.ui.Messages[0].text;
    EXPECT_EQ(waiter.ui.Messages[0].icon, MessageIcon::Warning);

    // From now on the waiter takes and gives back at once and copies nothing.
    bool worked = false;
    EXPECT_FALSE(waiter.lock.WithSharedTables([&] { worked = true; }));
    EXPECT_FALSE(worked);
    EXPECT_FALSE(waiter.Use());
}

// A copy that still runs keeps its lock however long it holds it: the others
// wait, and never break it and go on alone.
TEST_F(NetworkLockTest, ALockHeldByARunningCopyIsNeverBroken)
{
    Workstation holder(folder_);
    Workstation waiter(folder_);
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
    for (int i = 1; i <= 30; ++i)
        EXPECT_FALSE(waiter.lock.UpdateAccessRecord(true)) << "try " << i;
    EXPECT_TRUE(holder.Use());
    EXPECT_TRUE(waiter.state.SharedTablesUsable);
    EXPECT_TRUE(waiter.ui.Messages.empty());
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(false));
    EXPECT_TRUE(waiter.lock.UpdateAccessRecord(true));
    EXPECT_TRUE(waiter.Use());
    EXPECT_TRUE(waiter.state.LockHeld);
    // and the holder, now waiting itself, sees the waiter running.
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(holder.lock.UpdateAccessRecord(true)) << "try " << i;
    EXPECT_TRUE(holder.state.SharedTablesUsable);
}

TEST_F(NetworkLockTest, ASuccessBetweenRefusalsStartsTheCountAgain)
{
    Workstation a(folder_);
    Workstation b(folder_);
    ASSERT_TRUE(a.lock.UpdateAccessRecord(true));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(b.lock.UpdateAccessRecord(true));
    ASSERT_TRUE(a.lock.UpdateAccessRecord(false));
    ASSERT_TRUE(b.lock.UpdateAccessRecord(true));
    EXPECT_EQ(b.state.LockRefusals, 0);
    ASSERT_TRUE(b.lock.UpdateAccessRecord(false));
    ASSERT_TRUE(a.lock.UpdateAccessRecord(true));
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(b.lock.UpdateAccessRecord(true));
    EXPECT_TRUE(b.state.SharedTablesUsable);
}

TEST_F(NetworkLockTest, ACopyNeverReleasesAnotherCopysLock)
{
    Workstation holder(folder_);
    Workstation other(folder_);
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
    // The other copy shuts down and releases as it always does.
    EXPECT_TRUE(other.lock.UpdateAccessRecord(false));
    EXPECT_TRUE(holder.Use());
    // Releasing a free lock succeeds and leaves it free.
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(false));
    EXPECT_TRUE(holder.lock.UpdateAccessRecord(false));
    EXPECT_FALSE(holder.Use());
}

// What another process reads of the flag now: 1 set, 0 clear, else a failure.
int FlagInAnotherProcess(const std::string& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 3;
        try {
            Workstation reader(folder);
            code = reader.Use() ? 1 : 0;
        } catch (...) {
        }
        std::_Exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Taking and letting go of the lock change the flag alone and flush
// nothing, so a start or a poll that only reads the shared tables writes
// nothing to the disk's platter; another process reads the flag from the
// file all the same. The lock record's creation, which sets the change
// counter, is flushed.
TEST_F(NetworkLockTest, TakingAndLettingGoFlushNothingAndOthersSeeTheFlag)
{
    db::test::FailingFs spy;
    int flushes = 0;
    spy.failOp = [&](db::test::FailingFs::Op op, const std::string& path) {
        flushes += op == db::test::FailingFs::Op::Sync && path.find("Access.dbf") != std::string::npos;
        return false;
    };
    db::SetFileSystem(&spy);
    struct Unset {
        ~Unset() { db::SetFileSystem(nullptr); }
    } unset;
    Workstation ws(folder_);
    ASSERT_TRUE(ws.lock.UpdateAccessRecord(false));  // the record made, free
    EXPECT_GT(flushes, 0) << "the lock record's creation";
    flushes = 0;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(ws.lock.WithSharedTables([&] { EXPECT_EQ(FlagInAnotherProcess(folder_), 1); }));
        EXPECT_EQ(FlagInAnotherProcess(folder_), 0);
    }
    EXPECT_EQ(flushes, 0);
}

TEST_F(NetworkLockTest, WaitingShowsTheStatusTextAndTheLockIsReleasedWhenTheWorkFails)
{
    Workstation holder(folder_);
    Workstation waiter(folder_);
    ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
    int sleeps = 0;
    waiter.ui.OnSleep = [&] {
        EXPECT_EQ(waiter.ui.StatusText(0), "Waiting for network access");
        if (++sleeps == 3)
            holder.lock.UpdateAccessRecord(false);
    };
    EXPECT_THROW(waiter.lock.WithSharedTables([&] {
        EXPECT_TRUE(waiter.Use());
        throw std::runtime_error("disk full");
    }),
                 std::runtime_error);
    EXPECT_EQ(sleeps, 3);
    EXPECT_EQ(waiter.ui.Sleeps, std::vector<int>(3, 2000));
    EXPECT_EQ(waiter.ui.StatusText(0), "");
    EXPECT_FALSE(waiter.Use());
    EXPECT_FALSE(waiter.state.LockHeld);
}

// The lock's release after the work cannot clear the flag (the share failed
// it): a work that was done is said to be done, with only the lock not let
// go; a failed work's own error stands; and the lock is free for the next
// take here and on another workstation at once.
TEST_F(NetworkLockTest, AReleaseThatCannotClearTheFlagLeavesTheWorksOutcomeAndTheLockFree)
{
    db::test::FailingFs disk;
    db::SetFileSystem(&disk);
    struct Unset {
        ~Unset() { db::SetFileSystem(nullptr); }
    } unset;
    for (const bool workFails : {false, true}) {
        SCOPED_TRACE(workFails ? "the work failed" : "the work done");
        Workstation ws(folder_);
        Workstation other(folder_);
        ASSERT_TRUE(ws.lock.UpdateAccessRecord(false));
        bool ran = false;
        const auto work = [&] {
            ran = true;
            disk.failOp = [](db::test::FailingFs::Op op, const std::string& path) {
                return op == db::test::FailingFs::Op::Write && path.ends_with("Access.dbf");
            };
            if (workFails)
                throw std::runtime_error("disk full");
        };
        std::string error;
        bool notLetGo = false;
        try {
            ws.lock.WithSharedTables(work);
        } catch (const LockNotLetGo& e) {
            notLetGo = true;
            error = e.what();
        } catch (const std::exception& e) {
            error = e.what();
        }
        disk.failOp = nullptr;
        EXPECT_TRUE(ran);
        EXPECT_EQ(notLetGo, !workFails);
        if (workFails)
            EXPECT_EQ(error, "disk full");
        else
            EXPECT_TRUE(error.ends_with(kLockNotLetGo)) << error;
        EXPECT_FALSE(ws.state.LockHeld);
        EXPECT_TRUE(other.lock.UpdateAccessRecord(true)) << "the other workstation is shut out";
        EXPECT_TRUE(other.state.LockHeld);
        EXPECT_TRUE(other.lock.UpdateAccessRecord(false));
    }
}

// An interface that waits as the windows do: it looks whether the lock is
// free between naps of the pause (here without sleeping: each look lets the
// other workstation act first).
struct LookingInterface : RecordingUserInterface {
    void SleepUntil(int milliseconds, const std::function<bool()>& freed) override
    {
        Pauses.push_back(milliseconds);
        for (int left = milliseconds; left > 0; left -= kFreedLookMs) {
            ++Looks;
            if (OnLook)
                OnLook(Looks);
            if (freed()) {
                EndedEarly = true;
                return;
            }
        }
    }
    std::vector<int> Pauses;
    int Looks = 0;
    bool EndedEarly = false;
    std::function<void(int look)> OnLook;
};

// Another workstation that holds the lock for a moment keeps a waiter that
// moment, not the whole two-second pause: the pause ends at the first look
// after the holder let go, and the take that follows gets the lock. Where
// the holder keeps it, the pause runs whole and the wait goes on.
TEST_F(NetworkLockTest, APauseEndsOnceTheHolderLetsGo)
{
    for (const int letGoAt : {1, 3, 0}) {
        SCOPED_TRACE("the holder lets go at look " + std::to_string(letGoAt));
        Workstation holder(folder_);
        db::Table access;
        access.setFolder(folder_);
        access.setTableName("Access.dbf");
        access.open();
        MainScreenState state;
        LookingInterface ui;
        NetworkLock lock{access, state, ui};
        ASSERT_TRUE(holder.lock.UpdateAccessRecord(true));
        // With 0 the holder keeps the lock through the first pause and lets
        // go at the first look of the second.
        ui.OnLook = [&](int look) {
            if (look == (letGoAt > 0 ? letGoAt : 2000 / RecordingUserInterface::kFreedLookMs + 1))
                holder.lock.UpdateAccessRecord(false);
        };
        // A wait that never looks sleeps its pauses whole: the holder lets
        // go after the third, so that such a wait ends too.
        int whole = 0;
        ui.OnSleep = [&] {
            if (++whole == 3)
                holder.lock.UpdateAccessRecord(false);
        };
        bool ran = false;
        ASSERT_TRUE(lock.WithSharedTables([&] { ran = holder.Use(); }));
        EXPECT_EQ(whole, 0) << "pauses slept whole";
        EXPECT_TRUE(ran) << "the waiter worked under the flag";
        EXPECT_TRUE(ui.EndedEarly);
        EXPECT_EQ(ui.Pauses, std::vector<int>(letGoAt > 0 ? 1 : 2, 2000));
        EXPECT_EQ(ui.Looks, letGoAt > 0 ? letGoAt : 2000 / RecordingUserInterface::kFreedLookMs + 1);
        EXPECT_EQ(ui.StatusText(0), "");
        EXPECT_EQ(state.LockRefusals, 0);
        EXPECT_FALSE(holder.Use());
    }
}

TEST_F(NetworkLockTest, AnUnreadableLockTableStopsTheWaitAndTheSharedTables)
{
    Workstation ws(folder_);
    ws.state.TablesOpen = true;
    ws.access.close();  // refreshing a closed cursor fails
    EXPECT_TRUE(ws.lock.UpdateAccessRecord(true));
    EXPECT_FALSE(ws.state.SharedTablesUsable);
    EXPECT_FALSE(ws.state.TablesOpen);
}

// Several processes count in one shared file, read-sleep-write, each step
// under the lock: a lost count means two held the lock at once.
TEST_F(NetworkLockTest, ProcessesNeverHoldTheLockTogether)
{
    const std::string counter = folder_ + "/counter.txt";
    std::ofstream(counter) << 0;
    constexpr int kProcesses = 4;
    constexpr int kRounds = 15;
    for (int p = 0; p < kProcesses; ++p) {
        if (::fork() == 0) {
            int status = 0;
            try {
                Workstation ws(folder_);
                ws.ui.OnSleep = [] { ::usleep(150000); };
                for (int r = 0; r < kRounds; ++r) {
                    ws.lock.WithSharedTables([&] {
                        int value = 0;
                        std::ifstream(counter) >> value;
                        ::usleep(300);
                        std::ofstream(counter, std::ios::trunc) << value + 1;
                    });
                    if (!ws.state.SharedTablesUsable)
                        status = 2;  // a lock held only for microseconds was never worth breaking
                }
            } catch (...) {
                status = 1;
            }
            std::_Exit(status);
        }
    }
    // Each round holds the lock for well under a millisecond, some 60 rounds in
    // all, while a waiter needs ten refusals 150 ms apart to break it: even on a
    // loaded machine nobody breaks it here.
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ::wait(&status);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    int value = 0;
    std::ifstream(counter) >> value;
    Workstation ws(folder_);
    EXPECT_EQ(ws.access.recordCount(), 1);
    EXPECT_FALSE(ws.Use());
    EXPECT_EQ(value, kProcesses * kRounds);
}

}  // namespace
}  // namespace tw::data
