/*
 * Keeps a file of named database aliases in memory and writes changes back to it; the file holds
 * "[name]" sections, each with a TYPE line and KEY=value parameter lines. AliasConfig reads the
 * file when it is constructed. AddStandardAlias and ModifyAlias apply each change to the in-memory
 * list at once and also queue it as pending. Save takes a lock on a side ".lock" file, rereads the
 * file, replays the pending changes on top and replaces the file whole, so aliases saved meanwhile
 * by another saver are kept; Reload rereads and replays the same way. A mutex guards the aliases
 * and the pending changes.
 */
#include "platform/db/aliases.h"
#include "platform/text/asciicase.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/types.h"

namespace tw::db {

using aliases_detail::Alias;
using aliases_detail::Change;

namespace {

// Becomes the TYPE of aliases made by AddStandardAlias, and Serialize writes it for any alias
// whose type is empty.
constexpr const char* kStandardType = "STANDARD";

// The text before the first '='; a line without '=' comes back whole, since substr with npos takes
// everything. For example "PATH=/a=b" gives "PATH".
std::string_view KeyOf(std::string_view line)
{
    return line.substr(0, line.find('='));
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A linear search that returns the first alias whose name matches under NamesEqual, or null.
Alias* Find(std::vector<Alias>& aliases, std::string_view name)
{
    for (Alias& a : aliases) {
        if (NamesEqual(a.name, name))
            return &a;
    }
    return nullptr;
}

// Reuses the mutable search and hands its result back as const.
const Alias* Find(const std::vector<Alias>& aliases, std::string_view name)
{
    return Find(const_cast<std::vector<Alias>&>(aliases), name);
}

// Each new line replaces, in place, the first existing line with an equal key, or else is
// appended. For example, merging {"path=/b","Y=2"} into {"PATH=/a","X=1"} gives
// {"path=/b","X=1","Y=2"}. A key repeated within params ends with its last value.
void MergeParams(std::vector<std::string>& into, const std::vector<std::string>& params)
{
    for (const std::string& line : params) {
        bool replaced = false;
        for (std::string& existing : into) {
            if (NamesEqual(KeyOf(existing), KeyOf(line))) {
                existing = line;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            into.push_back(line);
    }
}

// Applied to whatever the file holds when the change is saved, which may be
// another copy's newer version: an addition wins over an alias of the same
// name added meanwhile, a modification touches only the lines it names.
void Apply(std::vector<Alias>& aliases, const Change& change)
{
    // An unknown name is appended whatever the kind of change. So modifying an alias that another
    // saver removed recreates it with only the modified lines and the type it had here.
    Alias* existing = Find(aliases, change.alias.name);
    if (existing == nullptr)
        aliases.push_back(change.alias);
    else if (change.add)
        *existing = change.alias;
    else
        MergeParams(existing->params, change.alias.params);
}

std::string SystemError(int error)
{
    return std::strerror(error);
}

// Reports the 1-based line number counted by ReadFile.
[[noreturn]] void Corrupt(const std::string& path, int line, const std::string& what)
{
    throw DbError(ErrorCode::CorruptFile,
                  "The database names file " + path + " cannot be read, line " + std::to_string(line) + ": "
                      + what,
                  path);
}

// A missing file reads as no aliases, so the first Save creates it; a folder at the path is
// refused.
std::vector<Alias> ReadFile(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    if (status.type() == std::filesystem::file_type::directory)
        throw DbError(ErrorCode::IoError, "The database names file " + path + " is a folder", path);
    // Cleared so that a failed open which sets no errno reports EIO rather than a stale value.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw DbError(ErrorCode::IoError,
                      "The database names file " + path
                          + " cannot be opened: " + SystemError(errno != 0 ? errno : EIO),
                      path);
    std::vector<Alias> aliases;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Dropping a trailing CR lets files with CRLF line ends parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines that are blank, or whose first non-blank character is '#' or ';', are skipped.
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';')
            continue;
        if (line[first] == '[') {
            const std::size_t close = line.find(']', first);
            // A header needs a closing ']', a non-empty name and only blanks after the ']'. The
            // name is kept verbatim, so "[ x ]" yields the name " x ".
            if (close == std::string::npos || close == first + 1
                || line.find_first_not_of(" \t", close + 1) != std::string::npos)
                Corrupt(path, number, "a database name in brackets was expected");
            const std::string name = line.substr(first + 1, close - first - 1);
            if (Find(aliases, name) != nullptr)
                Corrupt(path, number, "the database name " + name + " appears twice");
            aliases.push_back({name, {}, {}});
            continue;
        }
        // Parameter lines must follow a header.
        if (aliases.empty())
            Corrupt(path, number, "a line outside any [database name]");
        const std::size_t eq = line.find('=');
        // An '=' in the first position would make an empty key, so it is refused along with lines
        // lacking '='.
        if (eq == std::string::npos || eq == first)
            Corrupt(path, number, "KEY=value expected");
        std::string entry = line.substr(first);
        // Only a TYPE line that comes while the type is still empty sets it; a later one stays
        // among the params and is written after the TYPE line. "TYPE=" leaves the type empty, so a
        // following TYPE line still takes over.
        if (NamesEqual(KeyOf(entry), "TYPE") && aliases.back().type.empty())
            aliases.back().type = entry.substr(entry.find('=') + 1);
        else
            aliases.back().params.push_back(std::move(entry));
    }
    // bad() tells a read error apart from the normal end of file, which sets only eof and fail.
    if (in.bad())
        throw DbError(ErrorCode::IoError,
                      "The database names file " + path + " cannot be read: " + SystemError(errno), path);
    return aliases;
}

std::string Serialize(const std::vector<Alias>& aliases)
{
    std::ostringstream out;
    out << "# Tarnwick database names. Each [name] holds its TYPE and its parameter lines.\n";
    for (const Alias& a : aliases) {
        out << "\n[" << a.name << "]\n";
        // An empty type is written as STANDARD, so a saved "TYPE=" comes back as STANDARD.
        out << "TYPE=" << (a.type.empty() ? kStandardType : a.type) << '\n';
        for (const std::string& p : a.params)
            out << p << '\n';
    }
    return out.str();
}

// Owns a POSIX descriptor and closes it on destruction unless it has been released; -1 means none.
// The move constructor lets LockForSaving return it, and errors from the closing in the destructor
// are ignored.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

[[noreturn]] void SaveFailed(const std::string& path, const std::string& step, int error)
{
    throw DbError(
        ErrorCode::IoError,
        "The database names could not be saved to " + path + " (" + step + "): " + SystemError(error), path);
}

// Held for the whole read-change-write of a save, so that two savers never
// both start from the same old file. An open-file-description lock, so a
// second AliasConfig in this very process is kept out as well.
FileDescriptor LockForSaving(const std::string& path)
{
    const std::string lockPath = path + ".lock";
    // O_NOFOLLOW: a link planted under the name creates nothing where it leads.
    FileDescriptor fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0)
        SaveFailed(path, "lock file " + lockPath, errno);
    // l_start and l_len left at zero make the lock cover the whole file at any length.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Waits until the lock is granted, retrying after a signal interrupts the wait. The lock lasts
    // as long as the returned descriptor stays open.
    while (::fcntl(fd.get(), F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR)
            SaveFailed(path, "locking " + lockPath, errno);
    }
    return fd;
}

// write may take only part of the data, so the loop resumes at the offset reached; an interrupted
// write is retried.
void WriteAll(int fd, const std::string& data, const std::string& path)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SaveFailed(path, "writing", errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// A new file beside the old one, flushed to disk and then renamed over it: a
// crash leaves either the old or the new configuration, never a torn one.
void ReplaceFile(const std::string& path, const std::string& content)
{
    const std::filesystem::path target(path);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // mkstemp fills in the X's in place, so temp holds the real name for rename and unlink. Beside
    // the target, the rename stays on one file system.
    std::string temp = path + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        SaveFailed(path, "creating a temporary file", errno);
    try {
        // mkstemp creates the file readable only by its owner; the saved file gets 0644 like the
        // lock file.
        if (::fchmod(fd.get(), 0644) != 0)
            SaveFailed(path, "setting permissions", errno);
        WriteAll(fd.get(), content, path);
        if (::fsync(fd.get()) != 0)
            SaveFailed(path, "flushing", errno);
        // Closing through release keeps the destructor from closing a second time, and a failed
        // close is reported instead of ignored.
        if (::close(fd.release()) != 0)
            SaveFailed(path, "closing", errno);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            SaveFailed(path, "replacing the file", errno);
    } catch (...) {
        ::unlink(temp.c_str());
        // Any failed step removes the temporary file before the error goes on to the caller.
        throw;
    }
    // The rename itself becomes durable with the folder.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed folder flush is ignored; the file has already been replaced.
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

void CheckStorable(const std::string& what, std::string_view text)
{
    // Each value is written on one line, so empty values and values holding CR or LF are refused.
    if (text.empty() || HasLineBreak(text))
        throw DbError(ErrorCode::InvalidArgument,
                      "The " + what + " \"" + std::string(text)
                          + "\" cannot be stored: it is empty or holds a line break");
}

}  // namespace

// Returns an empty string for an acceptable name, otherwise the message. CheckStorable runs first,
// so front() and back() never see an empty name.
std::string AliasNameRefusal(std::string_view name)
{
    try {
        CheckStorable("database name", name);
    } catch (const DbError& e) {
        return e.what();
    }
    if (name.find_first_of("[]") != std::string_view::npos || name.front() == ' ' || name.back() == ' ')
        return "The database name \"" + std::string(name) + "\" cannot be stored: brackets or surrounding blanks";
    return {};
}

bool NamesEqual(std::string_view a, std::string_view b)
{
    return text::AsciiEqualNoCase(a, b);
}

std::string DefaultAliasConfigPath()
{
    std::filesystem::path base;
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME is used, then the password
    // entry, then "/". For example HOME=/home/u gives /home/u/.config/tarnwick/aliases.conf.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw != nullptr ? pw->pw_dir : "/";
        }
        base = std::filesystem::path(home) / ".config";
    }
    return (base / "tarnwick" / "aliases.conf").string();
}

AliasConfig::AliasConfig(std::string path) : path_(std::move(path))
{
    // A corrupt or unreadable file throws here; a missing one gives an empty list.
    aliases_ = ReadFile(path_);
}

void AliasConfig::Reload()
{
    // The file is read before taking the mutex; replaying pending_ keeps unsaved changes visible
    // after the reload.
    std::vector<Alias> aliases = ReadFile(path_);
    std::lock_guard guard(mutex_);
    for (const Change& c : pending_)
        Apply(aliases, c);
    aliases_ = std::move(aliases);
}

bool AliasConfig::AliasExists(std::string_view name) const
{
    std::lock_guard guard(mutex_);
    return Find(aliases_, name) != nullptr;
}

std::vector<std::string> AliasConfig::GetAliasNames() const
{
    std::lock_guard guard(mutex_);
    std::vector<std::string> names;
    for (const Alias& a : aliases_)
        names.push_back(a.name);
    return names;
}

std::vector<std::string> AliasConfig::GetAliasParams(std::string_view name) const
{
    std::lock_guard guard(mutex_);
    const Alias* alias = Find(aliases_, name);
    if (alias == nullptr)
        throw DbError(ErrorCode::InvalidAlias, "Unknown database name (alias) \"" + std::string(name) + "\"");
    // The caller gets a copy, so later changes do not reach it.
    return alias->params;
}

void AliasConfig::AddStandardAlias(const std::string& name, const std::string& path,
                                   const std::string& driver)
{
    // All arguments are checked before the lock is taken, and a name that exists already is
    // refused.
    if (std::string refusal = AliasNameRefusal(name); !refusal.empty())
        throw DbError(ErrorCode::InvalidArgument, refusal);
    CheckStorable("folder", path);
    CheckStorable("driver", driver);
    std::lock_guard guard(mutex_);
    if (Find(aliases_, name) != nullptr)
        throw DbError(ErrorCode::InvalidArgument, "The database name \"" + name + "\" exists already");
    // add=true, so if another saver created the same name meanwhile, this alias replaces it at
    // Save.
    Change change{true, {name, kStandardType, {"PATH=" + path, "DEFAULT DRIVER=" + driver}}};
    Apply(aliases_, change);
    pending_.push_back(std::move(change));
}

void AliasConfig::ModifyAlias(std::string_view name, const std::vector<std::string>& params)
{
    for (const std::string& line : params) {
        const std::size_t eq = line.find('=');
        // A line must be KEY=value with a non-empty key and no line break. A leading '[', '#' or
        // ';' would be read back as a header or comment, and a leading blank would be stripped.
        // TYPE is refused because the type is not kept among the params.
        if (eq == std::string::npos || eq == 0 || HasLineBreak(line) || line.front() == '['
            || line.front() == '#' || line.front() == ';' || line.front() == ' '
            || NamesEqual(KeyOf(line), "TYPE"))
            throw DbError(ErrorCode::InvalidArgument,
                          "The parameter line \"" + line + "\" cannot be stored: KEY=value expected");
    }
    std::lock_guard guard(mutex_);
    Alias* alias = Find(aliases_, name);
    if (alias == nullptr)
        throw DbError(ErrorCode::InvalidAlias, "Unknown database name (alias) \"" + std::string(name) + "\"");
    // The change carries the stored spelling of the name and its current type, so Apply merges the
    // lines into the matching alias.
    Change change{false, {alias->name, alias->type, params}};
    Apply(aliases_, change);
    pending_.push_back(std::move(change));
}

void AliasConfig::Save()
{
    // The mutex is held for the whole save, so no change can slip between the replay and the
    // clearing of pending_.
    std::lock_guard guard(mutex_);
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec)
        SaveFailed(path_, "creating the folder " + folder.string(), ec.value());

    // The lock is held until Save returns, covering the reread, the replay and the replacement.
    const FileDescriptor lock = LockForSaving(path_);
    std::vector<Alias> aliases = ReadFile(path_);
    for (const Change& c : pending_)
        Apply(aliases, c);
    ReplaceFile(path_, Serialize(aliases));
    aliases_ = std::move(aliases);
    // Pending changes are cleared only after the file has been replaced; a save that throws keeps
    // them for a later attempt.
    pending_.clear();
}

}  // namespace tw::db
