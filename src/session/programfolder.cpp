/*
 * Finds the workstation's program folder from the environment and holds an exclusive flock on a
 * lock file in it. The lock lasts as long as the ProgramFolderLock that keeps its descriptor;
 * IsAnotherInstanceRunning keeps one in a function-local static, so it lasts the run.
 */
#include "session/programfolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tw::app {

std::string DefaultProgramFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/tarnwick";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/tarnwick";
    return "tarnwick";
}

ProgramFolderLock::~ProgramFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ProgramFolderLock::Result ProgramFolderLock::Lock(const std::string& folder)
{
    // Without this shortcut, a second open of the same file would meet this object's own flock,
    // which belongs to another open file, and answer HeldElsewhere.
    if (fd_ >= 0 && folder == folder_)
        return Result::Locked;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return Result::Unavailable;
    const std::string file = folder + "/" + kInstanceLockFile;
    // O_NOFOLLOW: a link planted under the name creates nothing where it leads.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Result::Unavailable;
    int rc;
    // LOCK_NB fails at once with EWOULDBLOCK when the lock is held, so the loop repeats only after
    // a signal interrupted the call.
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        // errno is read before close, which may change it.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::HeldElsewhere : Result::Unavailable;
    }
    // The old descriptor goes only once the new lock is taken, so a failed Lock on another folder
    // keeps the old one.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    folder_ = folder;
    return Result::Locked;
}

bool IsAnotherInstanceRunning()
{
    static ProgramFolderLock lock;
    return lock.Lock(DefaultProgramFolder()) == ProgramFolderLock::Result::HeldElsewhere;
}

}  // namespace tw::app
