// The program's writes to files, watched from inside for outsidehook.cpp's
// add step: the calls that put bytes or sizes into a file or make them
// durable (pwrite, ftruncate, fdatasync, fsync, rename) are passed on to the
// C library and, while a watch is on, noted with their time and file name.
// The tables write through these calls only. Armed (Arm), the same calls
// and the unlinks and renames of a folder's entries are counted, and the
// chosen one is never made: the process is killed before it. Armed with a
// fault (ArmFault), the chosen one fails instead, and reads of the files
// named after it fail too.
#include "outsidewrites.h"

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace outside {
namespace {

std::atomic<bool> watching{false};
std::mutex mutex;
std::chrono::steady_clock::time_point since;
std::map<std::string, FileWrites> files;
std::atomic<bool> armed{false};
int killAt = 0;
std::vector<std::string> armedCalls;
std::atomic<bool> faultArmed{false};
std::atomic<bool> faultCounting{false};
std::atomic<bool> faulted{false};
int failAt = 0;
int faultCalls = 0;
std::string unreadableEnd;

// Folds only ASCII capitals, so the suffix match in ReadFailsFd ignores case: a file "Jobs.TWR"
// matches ".twr".
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The call's file: its name without the folder.
std::string NameOfFd(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    // readlink adds no terminating zero, hence the byte kept free here and path[n] set below; a
    // closed or unknown fd makes n -1 and gives the name "?".
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return "?";
    path[n] = '\0';
    return outside::NameOf(path);
}

}  // namespace

void Arm(int at)
{
    // The list is emptied before armed is set, so Changing never adds to the previous run's list.
    std::lock_guard lock(mutex);
    armedCalls.clear();
    killAt = at;
    armed = true;
}

std::vector<std::string> Disarm()
{
    // armed drops first, so Changing stops adding before the list is taken; the exchange leaves an
    // empty list behind.
    armed = false;
    std::lock_guard lock(mutex);
    return std::exchange(armedCalls, {});
}

void ArmFault(int at, const std::string& unreadable)
{
    std::lock_guard lock(mutex);
    // The count restarts at zero and faulted is cleared before faultCounting turns on; faultArmed
    // is never cleared, so FaultArmed reports whether ArmFault was called at all.
    failAt = at;
    faultCalls = 0;
    unreadableEnd = Lower(unreadable);
    faulted = false;
    faultArmed = true;
    faultCounting = true;
}

void StopFaults()
{
    // Only the count and the failing reads stop; faulted keeps its value, so Faulted still answers
    // after the action.
    faultCounting = false;
}

bool FaultArmed()
{
    return faultArmed.load(std::memory_order_relaxed);
}

bool Faulted()
{
    return faulted.load(std::memory_order_relaxed);
}

// A call about to change the file: counted while armed, and the chosen one
// kills the process instead, or fails.
bool Changing(const std::string& name)
{
    // The fault count is checked first, so while it is on the kill count is left alone even if Arm
    // was also called.
    if (faultCounting.load(std::memory_order_relaxed)) {
        std::lock_guard lock(mutex);
        const int k = ++faultCalls;
        // k starts at 1, so failAt 0 never fails; with failAt 3 the first two calls pass, the
        // third fails, and the fourth and later pass again.
        const bool fails = k == failAt;
        std::fprintf(stderr, "outside: write %d %s%s\n", k, name.c_str(), fails ? " failed" : "");
        std::fflush(stderr);
        if (fails)
            faulted = true;
        return fails;
    }
    if (!armed.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(mutex);
    armedCalls.push_back(name);
    // With killAt 2 the first call leaves one name and goes on; the second makes two and the
    // process dies before that call is made. With killAt 0 names are only recorded.
    if (killAt > 0 && static_cast<int>(armedCalls.size()) >= killAt) {
        // The line is flushed first because SIGKILL ends the process at once, with no exit
        // handlers and no buffer flushes.
        std::fprintf(stderr, "outside: killed before write %d (%s)\n", killAt, name.c_str());
        std::fflush(stderr);
        ::raise(SIGKILL);
    }
    return false;
}

bool ChangingFd(int fd)
{
    // The flags are checked before the name is resolved, so while nothing is armed a write costs
    // no readlink.
    if (armed.load(std::memory_order_relaxed) || faultCounting.load(std::memory_order_relaxed))
        return Changing(NameOfFd(fd));
    return false;
}

bool ReadFailsFd(int fd)
{
    // Reads fail only between the failing write and StopFaults.
    if (!faulted.load(std::memory_order_relaxed) || !faultCounting.load(std::memory_order_relaxed))
        return false;
    std::string end;
    {
        // The suffix is copied under the lock so that the name lookup and the compare run without
        // holding it.
        std::lock_guard lock(mutex);
        end = unreadableEnd;
    }
    if (end.empty())
        return false;
    const std::string name = Lower(NameOfFd(fd));
    // The size check keeps the subtraction from wrapping when the name is shorter than the suffix.
    if (name.size() < end.size() || name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
    std::fprintf(stderr, "outside: read of %s failed\n", name.c_str());
    std::fflush(stderr);
    return true;
}

std::string NameOf(const char* path)
{
    // A null path reads as "?"; "/data/a.twr" gives "a.twr", a name with no slash comes back
    // whole, and a trailing slash gives an empty name.
    std::string name(path ? path : "?");
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void Noted(const std::string& name, double syncMs)
{
    // The time is read before the lock, so waiting for another thread does not push lastMs later.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    // The first call for a name makes a zeroed entry.
    FileWrites& file = files[name];
    ++file.calls;
    file.lastMs = std::chrono::duration<double, std::milli>(now - since).count();
    // A negative syncMs, the default, marks a plain write; a flush's time is added even when it is
    // 0.
    if (syncMs >= 0) {
        ++file.syncs;
        file.syncMs += syncMs;
    }
}

void NotedFd(int fd, double syncMs)
{
    // Without a watch no name is looked up.
    if (watching.load(std::memory_order_relaxed))
        Noted(NameOfFd(fd), syncMs);
}

bool Watching()
{
    return watching.load(std::memory_order_relaxed);
}

void StartWatch(std::chrono::steady_clock::time_point from)
{
    std::lock_guard lock(mutex);
    // The old notes go, then since changes and watching turns on, all under the lock that Noted
    // takes.
    files.clear();
    since = from;
    watching = true;
}

std::map<std::string, FileWrites> StopWatch()
{
    // The exchange hands back the notes and leaves an empty map.
    watching = false;
    std::lock_guard lock(mutex);
    return std::exchange(files, {});
}

std::map<std::string, FileWrites> Written()
{
    std::lock_guard lock(mutex);
    // A copy taken under the lock, so the caller can read it while writes go on.
    return files;
}

}  // namespace outside

namespace {

template <typename F>
F Next(const char* name)
{
    // RTLD_NEXT finds the next definition after this library in lookup order, the C library's, so
    // a wrapper does not call itself; each wrapper keeps the result in a function-local static
    // resolved on its first call.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The call fails as a failing disk fails it.
template <typename R>
R Failed()
{
    // errno is set so that a caller reporting the error sees an input/output error.
    errno = EIO;
    return static_cast<R>(-1);
}

// A flush to disk, timed.
int Flush(int (*next)(int), int fd)
{
    // The check comes before the clock starts, so a refused flush is neither timed nor noted.
    if (outside::ChangingFd(fd))
        return Failed<int>();
    const auto from = std::chrono::steady_clock::now();
    const int r = next(fd);
    // The duration covers only the call itself and is noted whatever the call returned.
    outside::NotedFd(fd, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
    return r;
}

}  // namespace

// The C library's own declarations say which of these throw nothing; the
// definitions say the same.
extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    // Checked before the call, so a kill lands before any byte reaches the file.
    if (outside::ChangingFd(fd))
        return Failed<ssize_t>();
    const ssize_t r = next(fd, buf, n, offset);
    // Noted whether or not the write succeeded, with no duration, so it counts as a plain write.
    outside::NotedFd(fd);
    return r;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (outside::ChangingFd(fd))
        return Failed<ssize_t>();
    const ssize_t r = next(fd, buf, n, offset);
    outside::NotedFd(fd);
    return r;
}

ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev");
    if (outside::ChangingFd(fd))
        return Failed<ssize_t>();
    const ssize_t r = next(fd, iov, count, offset);
    outside::NotedFd(fd);
    return r;
}

int ftruncate(int fd, off_t length) __THROW
{
    static const auto next = Next<int (*)(int, off_t)>("ftruncate");
    if (outside::ChangingFd(fd))
        return Failed<int>();
    const int r = next(fd, length);
    outside::NotedFd(fd);
    return r;
}

int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    // fdatasync and fsync both go through Flush, so each is counted in syncs with its time.
    return Flush(next, fd);
}

int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    return Flush(next, fd);
}

int rename(const char* from, const char* to) __THROW
{
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    // A rename is counted and named by its destination, the file it makes or replaces.
    if (outside::Changing(outside::NameOf(to)))
        return Failed<int>();
    const int r = next(from, to);
    // Only rename is noted in the watch; renameat, unlink and unlinkat are counted and may fail
    // but leave no note.
    if (outside::Watching())
        outside::Noted(outside::NameOf(to));
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) __THROW
{
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    if (outside::Changing(outside::NameOf(to)))
        return Failed<int>();
    return next(fromDir, from, toDir, to);
}

int unlink(const char* path) __THROW
{
    static const auto next = Next<int (*)(const char*)>("unlink");
    // An unlink is named by the file it removes.
    if (outside::Changing(outside::NameOf(path)))
        return Failed<int>();
    return next(path);
}

int unlinkat(int dir, const char* path, int flags) __THROW
{
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    if (outside::Changing(outside::NameOf(path)))
        return Failed<int>();
    return next(dir, path, flags);
}

ssize_t pread(int fd, void* buf, size_t n, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    // Only reads of files whose name ends in the armed suffix fail; every other read goes straight
    // to the C library.
    if (outside::ReadFailsFd(fd))
        return Failed<ssize_t>();
    return next(fd, buf, n, offset);
}

ssize_t pread64(int fd, void* buf, size_t n, off64_t offset)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    if (outside::ReadFailsFd(fd))
        return Failed<ssize_t>();
    return next(fd, buf, n, offset);
}

ssize_t preadv(int fd, const struct iovec* iov, int count, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int, off_t)>("preadv");
    if (outside::ReadFailsFd(fd))
        return Failed<ssize_t>();
    return next(fd, iov, count, offset);
}

ssize_t preadv64(int fd, const struct iovec* iov, int count, off64_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int, off64_t)>("preadv64");
    if (outside::ReadFailsFd(fd))
        return Failed<ssize_t>();
    return next(fd, iov, count, offset);
}

}  // extern "C"
