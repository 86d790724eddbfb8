/*
 * Tests the lock that keeps one running copy per program folder. OtherCopy forks a child that
 * takes a ProgramFolderLock and holds it until told to exit, so the parent can probe a folder held
 * by a real second process. The parent checks three things against that held lock: a plain
 * ProgramFolderLock attempt, the path from DefaultProgramFolder, and IsAnotherInstanceRunning.
 * Other cases cover a folder that cannot be created, a link lying at the lock file's name, and how
 * XDG_DATA_HOME and HOME choose the default folder. Tests that change environment variables write
 * the saved values back at their end.
 */
#include "session/programfolder.h"

#include "testfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace tw::app {
namespace {

namespace fs = std::filesystem;

class ProgramFolderTest : public testing::TestFolder {
protected:
    // Only builds the path under dir_; nothing here creates the folder.
    std::string Folder(const char* name) const { return (dir_ / name).string(); }
};

// Another process that holds the lock on folder until Release().
class OtherCopy {
public:
    // Two pipes carry the talk between the processes: ready_ carries one byte from child to
    // parent, 'L' if the lock was taken and 'F' if not, and release_ carries the parent's byte
    // that lets the child exit. The parent blocks on that first byte, so Locked() reports the
    // child's real attempt.
    explicit OtherCopy(const std::string& folder)
    {
        // A test cannot go on without both pipes, so a failure aborts.
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0)
            std::abort();
        pid_ = ::fork();
        // The child's lock lives on its own stack until _exit, so it is held for as long as the
        // child waits on release_.
        if (pid_ == 0) {
            ProgramFolderLock lock;
            const char locked = lock.Lock(folder) == ProgramFolderLock::Result::Locked ? 'L' : 'F';
            (void)!::write(ready_[1], &locked, 1);
            char go;
            (void)!::read(release_[0], &go, 1);
            ::_exit(0);
        }
        // If the child dies before writing, the read returns without data, answer stays 0 and
        // Locked() is false.
        char answer = 0;
        (void)!::read(ready_[0], &answer, 1);
        locked_ = answer == 'L';
    }
    ~OtherCopy() { Release(); }
    bool Locked() const { return locked_; }
    void Release()
    {
        // pid_ is set to -1 once the child is reaped, so an explicit Release followed by the
        // destructor does the work only once.
        if (pid_ <= 0)
            return;
        const char go = 'g';
        (void)!::write(release_[1], &go, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]})
            ::close(fd);
    }

private:
    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

TEST_F(ProgramFolderTest, OneCopyPerFolderAndOneFolderPerWorkstation)
{
    OtherCopy other(Folder("shop"));
    ASSERT_TRUE(other.Locked());

    ProgramFolderLock sameFolder;
    EXPECT_EQ(sameFolder.Lock(Folder("shop")), ProgramFolderLock::Result::HeldElsewhere);
    // A refused attempt leaves the object holding nothing.
    EXPECT_FALSE(sameFolder.Held());

    ProgramFolderLock otherWorkstation;
    EXPECT_EQ(otherWorkstation.Lock(Folder("office")), ProgramFolderLock::Result::Locked);
    // A second Lock call on an object that already holds the folder still answers Locked.
    EXPECT_EQ(otherWorkstation.Lock(Folder("office")), ProgramFolderLock::Result::Locked);

    // The lock goes with the process, however it ends.
    other.Release();
    // The object that was refused earlier can take the same folder once the child has exited.
    EXPECT_EQ(sameFolder.Lock(Folder("shop")), ProgramFolderLock::Result::Locked);
}

TEST_F(ProgramFolderTest, AFolderThatCannotBeMadeDoesNotStopTheProgram)
{
    // A regular file stands where a directory is needed, so the folder beneath it cannot be made
    // and Lock answers Unavailable instead of stopping the start.
    fs::create_directories(dir_);
    std::ofstream(dir_ / "plain-file") << "x";
    ProgramFolderLock lock;
    EXPECT_EQ(lock.Lock((dir_ / "plain-file" / "tarnwick").string()), ProgramFolderLock::Result::Unavailable);
}

// A link planted under the lock file's name: nothing is created where it
// leads, and the program still starts.
TEST_F(ProgramFolderTest, ALinkInPlaceOfTheLockFileIsNotFollowed)
{
    fs::create_directories(Folder("shop"));
    const fs::path victim = dir_ / "created-elsewhere";
    // The link points at a path that does not exist, so an open that follows links and creates
    // files would make it.
    fs::create_symlink(victim, fs::path(Folder("shop")) / kInstanceLockFile);
    ProgramFolderLock lock;
    EXPECT_EQ(lock.Lock(Folder("shop")), ProgramFolderLock::Result::Unavailable);
    // symlink_status looks at the path itself, so this fails if any file, folder or link appeared
    // there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
}

TEST_F(ProgramFolderTest, DefaultFolderFollowsTheUsersDataFolder)
{
    // getenv returns null for an unset variable, so the saved values turn null into an empty
    // string.
    const std::string savedData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/data/ann", 1);
    // When XDG_DATA_HOME is set, the folder sits directly under it. When it is empty, the folder
    // sits under HOME's .local/share instead.
    EXPECT_EQ(DefaultProgramFolder(), "/data/ann/tarnwick");
    ::setenv("XDG_DATA_HOME", "", 1);
    ::setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(DefaultProgramFolder(), "/home/ann/.local/share/tarnwick");
    ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(ProgramFolderTest, AnotherInstanceIsOneUsingThisProgramFolder)
{
    const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", Folder("busy").c_str(), 1);
    {
        OtherCopy other(DefaultProgramFolder());
        ASSERT_TRUE(other.Locked());
        // The child locked the folder that DefaultProgramFolder gives, so this process sees
        // another instance.
        EXPECT_TRUE(IsAnotherInstanceRunning());
    }
    ::setenv("XDG_DATA_HOME", Folder("free").c_str(), 1);
    // The block has ended, so the child is gone, and the default now points at a folder no one
    // holds.
    EXPECT_FALSE(IsAnotherInstanceRunning());
    // This copy keeps its folder: asking again is not seeing another copy.
    EXPECT_FALSE(IsAnotherInstanceRunning());
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace tw::app
