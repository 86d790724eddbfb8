#include "settings/leftovers.h"
#include "platform/text/asciicase.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tw::settings {

namespace {

const char* const kFolderPrefixes[] = {"twbackup.", "restore."};
const char* const kMakingPrefix = ".making.";
// A folder is made and locked in microseconds; one an hour old was left by
// a run killed in between, on this workstation or another one.
constexpr std::chrono::hours kAbandonedAfter{1};

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 10
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool EndsWithNoCase(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size()
        && text::AsciiEqualNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// <archive>.zip.<pid>.<n>.tmp: the process number, or -1 for any other name.
long ArchiveTemporaryPid(const std::string& name)
{
    const std::string tail = ".tmp";
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return -1;
    const std::string rest = name.substr(0, name.size() - tail.size());
    const std::size_t counterDot = rest.rfind('.');
    if (counterDot == std::string::npos || !AllDigits(rest.substr(counterDot + 1)))
        return -1;
    const std::size_t pidDot = rest.rfind('.', counterDot - 1);
    if (pidDot == std::string::npos || counterDot == 0)
        return -1;
    const std::string pid = rest.substr(pidDot + 1, counterDot - pidDot - 1);
    const std::string archive = rest.substr(0, pidDot);
    if (!AllDigits(pid) || archive.size() <= 4 || !EndsWithNoCase(archive, ".zip"))
        return -1;
    return std::stol(pid);
}

// <prefix>.<pid>.XXXXXX as mkdtemp makes it: the process number, or -1.
long RunFolderPid(const std::string& name)
{
    for (const char* prefix : kFolderPrefixes) {
        const std::size_t length = std::strlen(prefix);
        if (name.compare(0, length, prefix) != 0)
            continue;
        const std::size_t dot = name.find('.', length);
        if (dot == std::string::npos)
            return -1;
        const std::string pid = name.substr(length, dot - length);
        const std::string unique = name.substr(dot + 1);
        if (!AllDigits(pid) || unique.size() != 6
            || !std::all_of(unique.begin(), unique.end(), [](unsigned char c) { return std::isalnum(c); }))
            return -1;
        return std::stol(pid);
    }
    return -1;
}

std::string ProgramOf(const std::string& link)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(n));
    // A program replaced by an update while it runs is still that program.
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

// Removes the work file or folder unless its run is alive (its lock, taken
// without waiting, is held; a file system without locks lets the process
// number decide alone); true when it went. Every file operation goes through
// the table engine's seam (fileio.h).
bool RemoveIfDead(db::Folder& folder, const std::string& name, bool isFolder, long pid)
{
    if (pid >= 0 && LiveRunOfThisProgram(pid))
        return false;
    try {
        const std::unique_ptr<db::RunLock> lock = folder.takeRunLock(name, isFolder);
        if (!lock)
            return false;
        if (isFolder)
            db::Fs().removeTree(folder.path() + "/" + name);
        else
            folder.remove(name);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

}  // namespace

LockedFolder MakeLockedFolder(const std::string& parent, const std::string& prefix)
{
    const std::unique_ptr<db::Folder> dir = db::Fs().openFolder(parent, true);
    if (!dir)
        throw db::DbError(db::ErrorCode::NotFound, "The folder " + parent + " does not exist", parent);
    const std::string making =
        db::FileNameOf(db::Fs().makeUniqueFolder(parent + "/" + kMakingPrefix + prefix));
    const std::string name = making.substr(std::strlen(kMakingPrefix));
    LockedFolder made;
    try {
        made.lock = dir->takeRunLock(making, true);
        // A rename onto an empty folder would take its place.
        if (dir->status(name).kind != db::FileStatus::Kind::Missing)
            throw db::DbError(db::ErrorCode::IoError, "Cannot create " + parent + "/" + name + ": it exists",
                              parent);
        dir->renameTo(making, *dir, name);
    } catch (const db::DbError&) {
        made.lock.reset();
        try {
            db::Fs().removeTree(parent + "/" + making);
        } catch (const db::DbError&) {
        }
        throw;
    }
    made.path = parent + "/" + name;
    return made;
}

void RemoveAbandonedMakings(const std::string& folder, const std::string& prefix)
{
    const std::string start = kMakingPrefix + prefix;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const auto age = std::chrono::duration_cast<std::chrono::nanoseconds>(kAbandonedAfter).count();
    try {
        const std::unique_ptr<db::Folder> dir = db::Fs().openFolder(folder, true);
        if (!dir)
            return;
        for (const std::string& name : dir->list()) {
            if (name.compare(0, start.size(), start) != 0)
                continue;
            const db::FileStatus status = dir->status(name);
            if (status.kind != db::FileStatus::Kind::Folder || now - status.changedNs < age)
                continue;
            if (const std::unique_ptr<db::RunLock> lock = dir->takeRunLock(name, true))
                db::Fs().removeTree(folder + "/" + name);
        }
    } catch (const db::DbError&) {
    }
}

RunFolder::RunFolder(const std::string& parent, const std::string& prefix)
{
    LockedFolder made = MakeLockedFolder(parent, prefix + "." + std::to_string(::getpid()) + ".");
    path_ = std::move(made.path);
    // Without the lock the process number still keeps the folder from other runs.
    lock_ = std::move(made.lock);
}

RunFolder::~RunFolder()
{
    try {
        db::Fs().removeTree(path_);
    } catch (const db::DbError&) {
        // Removed with the leftovers of dead runs by the next start-up.
    }
}

bool LiveRunOfThisProgram(long pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    if (pid == static_cast<long>(::getpid()))
        return true;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    errno = 0;
    const std::string theirs = ProgramOf("/proc/" + std::to_string(pid) + "/exe");
    if (theirs.empty())
        return errno != ENOENT;  // gone meanwhile, or a zombie: dead; hidden from us: cannot tell
    return theirs == ProgramOf("/proc/self/exe");
}

std::vector<std::string> RemoveLeftovers(const std::string& folder)
{
    std::vector<std::string> removed;
    if (folder.empty())
        return removed;
    for (const char* prefix : kFolderPrefixes)
        RemoveAbandonedMakings(folder, prefix);
    std::unique_ptr<db::Folder> dir;
    std::vector<std::pair<std::string, bool>> candidates;  // name, is a folder
    try {
        dir = db::Fs().openFolder(folder, true);
        if (!dir)
            return removed;
        for (const std::string& name : dir->list()) {
            // Only a name of ours is looked at: the staging parent may be a
            // system's temporary folder of thousands of entries.
            const bool archive = ArchiveTemporaryPid(name) >= 0, runFolder = RunFolderPid(name) >= 0;
            if (!archive && !runFolder)
                continue;
            const auto kind = dir->status(name).kind;
            if (kind == db::FileStatus::Kind::PlainFile && archive)
                candidates.emplace_back(name, false);
            else if (kind == db::FileStatus::Kind::Folder && runFolder)
                candidates.emplace_back(name, true);
        }
    } catch (const db::DbError&) {
        return removed;
    }
    for (const auto& [name, isFolder] : candidates) {
        const long pid = isFolder ? RunFolderPid(name) : ArchiveTemporaryPid(name);
        if (RemoveIfDead(*dir, name, isFolder, pid))
            removed.push_back(name);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

bool RemoveDeadRunFolder(const std::string& folder, const std::string& name, long pid)
{
    try {
        auto dir = db::Fs().openFolder(folder, true);
        return dir && RemoveIfDead(*dir, name, true, pid);
    } catch (const db::DbError&) {
        return false;
    }
}

std::string LeftoversRemovedText(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    std::string text = "Removed " + names[0];
    if (names.size() == 2)
        text += " and " + names[1];
    else if (names.size() > 2)
        text += " and " + std::to_string(names.size() - 1) + " more";
    return text + ", left by an interrupted backup or restore";
}

}  // namespace tw::settings
