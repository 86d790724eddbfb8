/*
 * Wraps the POSIX file and folder calls behind the File, Folder and FileSystem interfaces,
 * refusing links and anything but plain files. It keeps process-wide counts of every change it
 * makes, so a reader can tell whether a table's files moved since it last looked. Each write,
 * truncate, create, rename or remove goes through TableChangeNoted, which bumps a global counter
 * and stores the new value in the slot of the table the file belongs to. Fs() decides what callers
 * get: a set-in FileSystem, the real one, or, while any FolderListingScope lives, a wrapper that
 * keeps folder listings until a create, rename or remove clears them. Whole-file writes go to a
 * temporary part file that is synced and renamed over the target before the folder is synced.
 */
#include "platform/db/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/db/types.h"

namespace tw::db {

namespace {

// The system's text for the errno value err, copied into a string at once so that a later strerror
// call cannot change it.
std::string SysText(int err)
{
    return std::strerror(err);
}

// Always throws. Every refusal to touch a link, folder or other entry that is not a plain file
// ends here, with the path as the error's file, so the user is told which entry to remove.
[[noreturn]] void RefuseNotPlain(const std::string& path, const std::string& what)
{
    throw NotAPlainFile(path + " " + what
                            + ". A file of a database folder is never opened through a link "
                              "or as anything but a plain file, so nothing was read or written through it; "
                              "remove it from the folder",
                        path);
}

// Every change this process makes to a file through the real file system.
std::atomic<std::uint64_t> g_fileChanges{0};
// The count as a folder was removed whole: it may have held any table's files.
std::atomic<std::uint64_t> g_everyTableChanged{0};

// The count at one table's last change (TableFileChangesSoFar).
using ChangeSlot = std::atomic<std::uint64_t>;

// Which table a file belongs to: its name up to the first dot, in lower
// case ("icharts" for ICharts.DBF, ICHARTS.MDX and ICharts.DBF.12.3.twtmp).
std::string TableKey(const std::string& path)
{
    // Example: "/data/ICharts.DBF.12.3.twtmp" has its slash at 5, so the name starts at 6 and runs
    // to the first dot after it, giving "ICharts", then "icharts". A name that starts with a dot
    // gives an empty key, which TableFileChangesSoFar treats as belonging to no table. Only ASCII
    // capitals are lowered; every other byte is kept.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find('.', from);
    std::string key = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Each table's slot, by TableKey. A slot is never let go, so that a file
// open for writing keeps its own and notes a write without a look-up; there
// are as many as tables this process wrote.
class TableChanges {
public:
    // try_emplace creates a zero slot only when the key is new. The returned reference stays valid
    // because an unordered_map never moves its elements when it rehashes, and slots are never
    // erased.
    ChangeSlot& SlotOf(const std::string& path)
    {
        std::string key = TableKey(path);
        const std::lock_guard<std::mutex> guard(mutex_);
        return slots_.try_emplace(std::move(key), 0).first->second;
    }
    // Gives 0 for a table this process never changed. Unlike SlotOf, the look-up creates no slot.
    std::uint64_t LastOf(const std::string& path)
    {
        const std::string key = TableKey(path);
        const std::lock_guard<std::mutex> guard(mutex_);
        const auto it = slots_.find(key);
        return it == slots_.end() ? 0 : it->second.load(std::memory_order_relaxed);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, ChangeSlot> slots_;
};

// Leaked on purpose so that the slots PosixFile objects hold references to outlive static
// destruction.
TableChanges& ChangesByTable()
{
    // Never destroyed: a table may be written while the program's statics go.
    static auto* tables = new TableChanges;
    return *tables;
}

// Returns the value after the increment, so each change gets its own number, larger than any
// before it.
std::uint64_t NoteFileChange()
{
    return g_fileChanges.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A change to a table's file, noted once it is made (or failed half way):
// a reader that takes the count before it looks at the file either sees the
// change there or finds the count moved.
class TableChangeNoted {
public:
    // The constructor moves FileChangesSoFar before the change starts. The destructor runs even
    // when the change throws, so a failed or half-made change still reaches the slot. Example:
    // with the counter at 10, construction makes it 11 and destruction makes it 12, which the slot
    // then stores.
    explicit TableChangeNoted(ChangeSlot& slot) : slot_(slot) { NoteFileChange(); }
    // Looks the slot up under the map's mutex; used for names that have no open file.
    explicit TableChangeNoted(const std::string& path) : TableChangeNoted(ChangesByTable().SlotOf(path)) {}
    ~TableChangeNoted() { slot_.store(NoteFileChange(), std::memory_order_relaxed); }
    TableChangeNoted(const TableChangeNoted&) = delete;
    TableChangeNoted& operator=(const TableChangeNoted&) = delete;

private:
    ChangeSlot& slot_;
};

class PosixFile final : public File {
public:
    // The slot is found once at open, so each writeAt and truncate notes its change without a map
    // look-up.
    PosixFile(std::string path, int fd, bool writable)
        : File(std::move(path)),
          fd_(fd),
          writable_(writable),
          changes_(ChangesByTable().SlotOf(this->path()))
    {}
    ~PosixFile() override { ::close(fd_); }

    [[noreturn]] void ReadFailed(int error) const
    {
        throw DbError(ErrorCode::IoError, "Cannot read " + path() + ": " + SysText(error), path());
    }

    // Loops over short reads and retries on EINTR. It returns fewer than n bytes only when the end
    // of the file is reached, and throws on any other error.
    std::size_t readAt(std::uint64_t off, void* buf, std::size_t n) override
    {
        std::size_t done = 0;
        auto* p = static_cast<char*>(buf);
        while (done < n) {
            ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(off + done));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                ReadFailed(errno);
            }
            if (r == 0)
                break;
            done += static_cast<std::size_t>(r);
        }
        return done;
    }

    // Scatters one span of the file into up to 16 buffers with preadv. With more parts it falls
    // back to File::readAtParts, which calls readAt once per part.
    std::size_t readAtParts(std::uint64_t off, const ReadPart* parts, std::size_t count) override
    {
        constexpr std::size_t kMostParts = 16;
        if (count > kMostParts)
            return File::readAtParts(off, parts, count);
        iovec vec[kMostParts];
        std::size_t total = 0;
        for (std::size_t i = 0; i < count; ++i) {
            vec[i] = {parts[i].at, parts[i].bytes};
            total += parts[i].bytes;
        }
        std::size_t done = 0, first = 0;
        // A result of 0 means end of file, so the returned total can fall short of the parts' sum.
        while (done < total) {
            ssize_t r = ::preadv(fd_, vec + first, static_cast<int>(count - first), static_cast<off_t>(off + done));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                ReadFailed(errno);
            }
            if (r == 0)
                break;
            done += static_cast<std::size_t>(r);
            // A short read goes on where it stopped.
            for (std::size_t left = static_cast<std::size_t>(r); left > 0 && first < count;) {
                const std::size_t took = std::min(left, vec[first].iov_len);
                vec[first].iov_base = static_cast<char*>(vec[first].iov_base) + took;
                vec[first].iov_len -= took;
                left -= took;
                if (vec[first].iov_len == 0)
                    ++first;
            }
        }
        return done;
    }

    // The change is noted for the whole call, including a write that fails part of the way. A
    // pwrite that returns 0 is treated as a full disk so that the loop cannot spin forever.
    void writeAt(std::uint64_t off, const void* buf, std::size_t n) override
    {
        const TableChangeNoted noted(changes_);
        std::size_t done = 0;
        auto* p = static_cast<const char*>(buf);
        while (done < n) {
            ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(off + done));
            if (r < 0) {
                if (errno == EINTR)
                    continue;
                throw DbError(ErrorCode::IoError, "Cannot write " + path() + ": " + SysText(errno), path());
            }
            if (r == 0)
                throw DbError(ErrorCode::IoError, "Cannot write " + path() + ": no space", path());
            done += static_cast<std::size_t>(r);
        }
    }

    // Asked of the open descriptor each time, so a file grown by another process shows its current
    // size.
    std::uint64_t size() override
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            throw DbError(ErrorCode::IoError, "Cannot read the size of " + path() + ": " + SysText(errno),
                          path());
        return static_cast<std::uint64_t>(st.st_size);
    }

    // Noted as a change even when ftruncate fails.
    void truncate(std::uint64_t size) override
    {
        const TableChangeNoted noted(changes_);
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
            throw DbError(ErrorCode::IoError, "Cannot truncate " + path() + ": " + SysText(errno), path());
    }

    // fdatasync flushes the data and the metadata needed to read it back, such as the size, but
    // not necessarily the times.
    void sync() override
    {
        if (::fdatasync(fd_) != 0)
            throw DbError(ErrorCode::IoError, "Cannot flush " + path() + ": " + SysText(errno), path());
    }

    // Uses open-file-description locks, which belong to this open file rather than the process.
    // Two File objects in one process on the same file therefore conflict, and closing another
    // descriptor of the file does not release them. A len of 0 reaches to the end of the file and
    // beyond. Returns false only when not waiting and another holder has the range.
    bool lock(std::uint64_t off, std::uint64_t len, LockKind kind, bool wait) override
    {
        struct flock fl {};
        fl.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        for (;;) {
            if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (!wait && (errno == EAGAIN || errno == EACCES))
                return false;
            throw DbError(ErrorCode::IoError, "Cannot lock " + path() + ": " + SysText(errno), path());
        }
    }

    // Retries only on EINTR and never throws.
    void unlock(std::uint64_t off, std::uint64_t len) override
    {
        struct flock fl {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
        }
    }

    bool writable() const override { return writable_; }

    // Device and inode name the file itself, whatever it is called now. {0, 0} when fstat fails.
    std::pair<std::uint64_t, std::uint64_t> identity() override
    {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            return {0, 0};
        return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

private:
    int fd_;
    bool writable_;
    ChangeSlot& changes_;
};

// The lock taken with flock belongs to fd_, so it lasts until the destructor closes the
// descriptor.
class PosixRunLock final : public RunLock {
public:
    explicit PosixRunLock(int fd) : fd_(fd) {}
    ~PosixRunLock() override { ::close(fd_); }

private:
    int fd_;
};

// Times are nanoseconds since the epoch. Kind::Link can come only from a stat call that does not
// follow links.
FileStatus StatusOf(const struct stat& st)
{
    FileStatus out;
    out.kind = S_ISREG(st.st_mode)   ? FileStatus::Kind::PlainFile
               : S_ISDIR(st.st_mode) ? FileStatus::Kind::Folder
               : S_ISLNK(st.st_mode) ? FileStatus::Kind::Link
                                     : FileStatus::Kind::Other;
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.links = static_cast<std::uint64_t>(st.st_nlink);
    out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return out;
}

// The names of an open folder but "." and "..", the folder closed.
std::vector<std::string> ReadAndClose(DIR* d)
{
    std::vector<std::string> out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            out.push_back(n);
    }
    ::closedir(d);
    return out;
}

// Every operation is made relative to the held folder descriptor, so a later rename or replacement
// of the folder's path does not redirect them.
class PosixFolder final : public Folder {
public:
    PosixFolder(std::string path, int fd) : Folder(std::move(path)), fd_(fd) {}
    ~PosixFolder() override { ::close(fd_); }

    // A fresh descriptor is opened because fdopendir takes ownership of it and closedir closes it,
    // which leaves fd_ open for the folder's other calls.
    std::vector<std::string> list() override
    {
        const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!d) {
            const int err = errno;
            if (fd >= 0)
                ::close(fd);
            throw DbError(ErrorCode::IoError, "Cannot list " + path() + ": " + SysText(err), path());
        }
        return ReadAndClose(d);
    }

    // An empty name looks at the folder itself. AT_SYMLINK_NOFOLLOW makes a link report itself
    // rather than its target. A missing entry, or a path through a non-folder, gives a default
    // FileStatus instead of an error.
    FileStatus status(const std::string& name) override
    {
        struct stat st {};
        const int r =
            name.empty() ? ::fstat(fd_, &st) : ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
        if (r != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return FileStatus{};
            throw DbError(ErrorCode::IoError, "Cannot look at " + Name(name) + ": " + SysText(errno),
                          Name(name));
        }
        return StatusOf(st);
    }

    // renameat needs both folders' descriptors, so only a PosixFolder can be the target. Changes
    // are noted for the tables of both the old and the new name, since the new name's file is
    // replaced.
    void renameTo(const std::string& name, Folder& to, const std::string& newName) override
    {
        auto* other = dynamic_cast<PosixFolder*>(&to);
        if (!other)
            throw DbError(ErrorCode::InvalidArgument, "Cannot move " + Name(name) + " out of its file system",
                          Name(name));
        const TableChangeNoted moved(Name(name)), replaced(newName);
        if (::renameat(fd_, name.c_str(), other->fd_, newName.c_str()) != 0)
            throw DbError(ErrorCode::IoError,
                          "Cannot rename " + Name(name) + " to " + other->Name(newName) + ": "
                              + SysText(errno),
                          other->Name(newName));
    }

    // Removing an entry that is already gone is not an error, and it is still noted as a change.
    void remove(const std::string& name) override
    {
        const TableChangeNoted noted(name);
        if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
            throw DbError(ErrorCode::IoError, "Cannot delete " + Name(name) + ": " + SysText(errno),
                          Name(name));
    }

    // EINVAL comes from file systems that cannot flush a folder and is not counted as a failure.
    void sync() override
    {
        if (::fsync(fd_) != 0 && errno != EINVAL)
            throw DbError(ErrorCode::IoError, "Cannot flush the folder " + path() + ": " + SysText(errno),
                          path());
    }

    // Returns null when the entry cannot be opened, has the wrong type or is already locked by
    // another open. O_NONBLOCK keeps a planted pipe from hanging the open, and O_NOFOLLOW refuses
    // a link.
    std::unique_ptr<RunLock> takeRunLock(const std::string& name, bool isFolder) override
    {
        const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0);
        const int fd = ::openat(fd_, name.empty() ? "." : name.c_str(), flags);
        if (fd < 0)
            return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || (isFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) {
            ::close(fd);
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<PosixRunLock>(fd);
    }

private:
    // An empty name stands for the folder itself.
    std::string Name(const std::string& name) const { return name.empty() ? path() : path() + "/" + name; }

    int fd_;
};

class PosixFileSystem final : public FileSystem {
public:
    // The creating modes note a change before opening. The optional is destroyed on both return
    // and throw, so even a failed create moves the table's count.
    std::unique_ptr<File> open(const std::string& path, OpenMode mode) override
    {
        // O_NOFOLLOW: a link in place of the file is refused, never followed;
        // O_NONBLOCK: a planted pipe answers at once instead of hanging the
        // open (plain files ignore it).
        constexpr int kSafe = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = -1;
        bool writable = true;
        std::optional<TableChangeNoted> created;
        if (mode == OpenMode::CreateNew || mode == OpenMode::OpenOrCreate)
            created.emplace(path);
        if (mode == OpenMode::CreateNew) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kSafe, 0666);
        } else if (mode == OpenMode::OpenOrCreate) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | kSafe, 0666);
        } else if (mode == OpenMode::ReadWrite) {
            fd = ::open(path.c_str(), O_RDWR | kSafe);
            // ReadWrite quietly falls back to read-only on permission errors; writable() then
            // reports false to the caller.
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
                fd = ::open(path.c_str(), O_RDONLY | kSafe);
                writable = false;
            }
        } else {
            fd = ::open(path.c_str(), O_RDONLY | kSafe);
            writable = false;
        }
        if (fd < 0) {
            int err = errno;
            struct stat st {};
            // With O_CREAT and O_EXCL, a link in the path's place fails with EEXIST rather than
            // ELOOP, so lstat tells a link apart from a real file of that name.
            if (err == ELOOP || (err == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
                RefuseNotPlain(path, "is a symbolic link");
            if (err == EISDIR)
                RefuseNotPlain(path, "is not a plain file");
            if (err == ENOENT)
                throw DbError(ErrorCode::NotFound, "File not found: " + path, path);
            if (err == EEXIST)
                throw DbError(ErrorCode::IoError,
                              "Cannot create " + path + ": a file of that name appeared meanwhile", path);
            throw DbError(ErrorCode::IoError, "Cannot open " + path + ": " + SysText(err), path);
        }
        struct stat st {};
        // Catches a pipe, device or folder that the open itself let through, and closes it before
        // refusing.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            RefuseNotPlain(path, "is not a plain file");
        }
        // Blocking mode is restored once the entry is known to be a plain file. When F_GETFL
        // fails, the flags are left as they are.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return std::make_unique<PosixFile>(path, fd, writable);
    }

    // lstat, so a dangling link counts as present.
    bool exists(const std::string& path) override
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    // stat follows links, so a link to a folder counts as a folder.
    bool isDirectory(const std::string& path) override
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    // A missing or unreadable folder lists as empty rather than failing. An empty folder string
    // means the current one.
    std::vector<std::string> list(const std::string& folder) override
    {
        DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
        if (!d)
            return {};
        return ReadAndClose(d);
    }

    // Noted for both names' tables, because the file at to is replaced.
    void rename(const std::string& from, const std::string& to) override
    {
        const TableChangeNoted noted(from), replaced(to);
        if (::rename(from.c_str(), to.c_str()) != 0)
            throw DbError(ErrorCode::IoError, "Cannot rename " + from + " to " + to + ": " + SysText(errno),
                          to);
    }

    void remove(const std::string& path) override
    {
        const TableChangeNoted noted(path);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw DbError(ErrorCode::IoError, "Cannot delete " + path + ": " + SysText(errno), path);
    }

    // errno is saved before close so that close cannot overwrite the reason for the failure.
    void syncFolder(const std::string& folder) override
    {
        const std::string path = folder.empty() ? "." : folder;
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw DbError(ErrorCode::IoError, "Cannot flush the folder " + path + ": " + SysText(errno),
                          path);
        // EINVAL: a file system that keeps no folder durably; nothing to wait for.
        const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;
        const int err = errno;
        ::close(fd);
        if (!flushed)
            throw DbError(ErrorCode::IoError, "Cannot flush the folder " + path + ": " + SysText(err), path);
    }

    // Follows links, unlike status.
    std::pair<std::uint64_t, std::uint64_t> identity(const std::string& path) override
    {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return {0, 0};
        return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    // lstat: a link reports itself. A missing path gives a default FileStatus.
    FileStatus status(const std::string& path) override
    {
        struct stat st {};
        if (::lstat(path.empty() ? "." : path.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return FileStatus{};
            throw DbError(ErrorCode::IoError, "Cannot look at " + path + ": " + SysText(errno), path);
        }
        return StatusOf(st);
    }

    // Null when the folder does not exist. Without followLink, a link in the path's place is
    // refused rather than opened.
    std::unique_ptr<Folder> openFolder(const std::string& path, bool followLink) override
    {
        const int fd = ::open(path.empty() ? "." : path.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
        if (fd < 0) {
            if (errno == ENOENT)
                return nullptr;
            if (errno == ELOOP || errno == ENOTDIR)
                RefuseNotPlain(path, errno == ELOOP ? "is a symbolic link" : "is not a folder");
            throw DbError(ErrorCode::IoError, "Cannot open the folder " + path + ": " + SysText(errno), path);
        }
        return std::make_unique<PosixFolder>(path, fd);
    }

    // mkdtemp replaces the six X's with a fresh suffix and creates the folder with mode 0700. The
    // name actually made is returned.
    std::string makeUniqueFolder(const std::string& prefix) override
    {
        std::string pattern = prefix + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw DbError(ErrorCode::IoError,
                          "Cannot create a folder in " + FolderOf(prefix) + ": " + SysText(errno),
                          FolderOf(prefix));
        return pattern;
    }

    // Noted before and after. The second count goes to g_everyTableChanged because the tree may
    // have held any table's files, so every table's TableFileChangesSoFar moves even when removal
    // fails part way.
    void removeTree(const std::string& path) override
    {
        NoteFileChange();
        std::error_code error;
        std::filesystem::remove_all(path, error);  // removes links, never follows them
        g_everyTableChanged.store(NoteFileChange(), std::memory_order_relaxed);
        if (error)
            throw DbError(ErrorCode::IoError, "Cannot delete " + path + ": " + error.message(), path);
    }
};

// Set by SetFileSystem. While it is non-null, Fs() returns it in place of the real file system.
FileSystem* g_fs = nullptr;

// ASCII only; bytes of code page 1252 or UTF-8 pass through unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte-by-byte comparison, folding only ASCII letters.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

}  // namespace

// A function-local static, built on first use.
FileSystem& RealFileSystem()
{
    static PosixFileSystem fs;
    return fs;
}

namespace {

// What a folder looks like from outside: any entry added, removed or renamed
// moves its times.
struct FolderLooks {
    std::uint64_t device = 0, inode = 0;
    std::int64_t modified = 0, changed = 0;
    bool operator==(const FolderLooks&) const = default;
};

// stat follows links. Returns false when the path is missing or is not a folder, and then no
// listing is kept for it.
bool LookAt(const std::string& folder, FolderLooks& looks)
{
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    looks.device = static_cast<std::uint64_t>(st.st_dev);
    looks.inode = static_cast<std::uint64_t>(st.st_ino);
    looks.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    looks.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// The number of live FolderListingScope objects. While it is above zero, Fs() returns the
// KeptListings wrapper.
std::atomic<int> g_listingScopes{0};

// The real file system with the listings of a FolderListingScope kept.
class KeptListings final : public FileSystem {
public:
    // Creating a file changes its folder's listing, so kept listings are cleared both before and
    // after. The second clear drops any listing another thread kept while the entry was being
    // made.
    std::unique_ptr<File> open(const std::string& path, OpenMode mode) override
    {
        if (mode != OpenMode::CreateNew && mode != OpenMode::OpenOrCreate)
            return RealFileSystem().open(path, mode);
        forget();
        std::unique_ptr<File> file = RealFileSystem().open(path, mode);
        forget();
        return file;
    }
    bool exists(const std::string& path) override { return RealFileSystem().exists(path); }
    bool isDirectory(const std::string& path) override { return RealFileSystem().isDirectory(path); }
    // A kept listing is reused only while the folder's device, inode, modification and change
    // times all match. For example, a file created by another process moves the times, so the next
    // call lists again.
    std::vector<std::string> list(const std::string& folder) override
    {
        FolderLooks before;
        if (!LookAt(folder, before))
            return RealFileSystem().list(folder);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            auto it = kept_.find(folder);
            if (it != kept_.end() && it->second.first == before)
                return it->second.second;
        }
        std::vector<std::string> names = RealFileSystem().list(folder);
        // A listing read while the folder changed is not kept.
        FolderLooks after;
        // The times are compared before and after reading, so a listing that may have missed a
        // concurrent change is returned but not kept.
        if (LookAt(folder, after) && after == before) {
            std::lock_guard<std::mutex> guard(mutex_);
            kept_[folder] = {before, names};
        }
        return names;
    }
    void rename(const std::string& from, const std::string& to) override
    {
        forget();
        RealFileSystem().rename(from, to);
        forget();
    }
    void remove(const std::string& path) override
    {
        forget();
        RealFileSystem().remove(path);
        forget();
    }
    void syncFolder(const std::string& folder) override { RealFileSystem().syncFolder(folder); }
    std::pair<std::uint64_t, std::uint64_t> identity(const std::string& path) override
    {
        return RealFileSystem().identity(path);
    }
    FileStatus status(const std::string& path) override { return RealFileSystem().status(path); }
    std::unique_ptr<Folder> openFolder(const std::string& path, bool followLink) override
    {
        return RealFileSystem().openFolder(path, followLink);
    }
    std::string makeUniqueFolder(const std::string& prefix) override
    {
        forget();
        std::string made = RealFileSystem().makeUniqueFolder(prefix);
        forget();
        return made;
    }
    void removeTree(const std::string& path) override
    {
        forget();
        RealFileSystem().removeTree(path);
        forget();
    }

    // Drops every kept listing, whatever the folder.
    void forget()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        kept_.clear();
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::pair<FolderLooks, std::vector<std::string>>> kept_;
};

// Leaked like the table slots, so that a table closing during static destruction still finds it.
KeptListings& Kept()
{
    // Never destroyed: a table may close while the program's statics go.
    static auto* kept = new KeptListings;
    return *kept;
}

}  // namespace

// A set-in file system comes first, then the listing-keeping wrapper while any scope is open, and
// otherwise the real one.
FileSystem& Fs()
{
    if (g_fs)
        return *g_fs;
    if (g_listingScopes.load(std::memory_order_acquire) > 0)
        return Kept();
    return RealFileSystem();
}

FolderListingScope::FolderListingScope()
{
    g_listingScopes.fetch_add(1, std::memory_order_acq_rel);
}

// Only the last scope to close clears the listings, so no stale one is kept into a time when
// nothing is watching.
FolderListingScope::~FolderListingScope()
{
    if (g_listingScopes.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Kept().forget();
}

void SetFileSystem(FileSystem* fs)
{
    g_fs = fs;
}

// Returns null for a missing file. The creating modes skip the look, since they make the file when
// it is absent. Errors other than NotFound still throw.
std::unique_ptr<File> OpenIfPresent(const std::string& path, OpenMode mode)
{
    FileSystem& fs = Fs();
    // Most often a journal or a note that is not there: told by a look
    // rather than by a failed open, whose exception's unwinding reads tables
    // of the program's code that nothing else reads. One removed after the
    // look is still caught below.
    if ((mode == OpenMode::ReadOnly || mode == OpenMode::ReadWrite)
        && fs.status(path).kind == FileStatus::Kind::Missing)
        return nullptr;
    try {
        return fs.open(path, mode);
    } catch (const DbError& e) {
        if (e.code() == ErrorCode::NotFound)
            return nullptr;
        throw;
    }
}

namespace {

// A failure with a temporary's name told with the name the caller knows.
DbError NamedAs(const DbError& e, const std::string& part, const std::string& path)
{
    std::string text = e.what();
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + path.size()))
        text.replace(at, part.size(), path);
    // The rename of the temporary over the file would now name the file twice.
    const std::string renamed = "Cannot rename " + path + " to " + path;
    // Example: "Cannot rename a.txt to a.txt: ..." becomes "Cannot put a.txt in place: ...".
    if (text.compare(0, renamed.size(), renamed) == 0)
        text = "Cannot put " + path + " in place" + text.substr(renamed.size());
    return DbError(e.code(), text, path);
}

// Writes text into the new file part, flushes it and renames it over path;
// part is gone again after any failure, so nothing written only in part is
// left behind.
void PutInPlaceWhole(FileSystem& fs, std::unique_ptr<File> file, const std::string& part,
                     const std::string& path, const std::string& text)
{
    try {
        file->writeAt(0, text.data(), text.size());
        file->sync();
        file.reset();
        fs.rename(part, path);
    } catch (const DbError& e) {
        file.reset();
        try {
            fs.remove(part);
        } catch (const DbError&) {
            // The failure above is the one to tell.
        }
        throw NamedAs(e, part, path);
    }
    fs.syncFolder(FolderOf(path));
}

}  // namespace

// The part name is fixed, so a part left over from an earlier failure is removed first to let
// CreateNew succeed.
void ReplaceFileWhole(const std::string& path, const std::string& text)
{
    const std::string part = path + ".part";
    FileSystem& fs = Fs();
    fs.remove(part);
    PutInPlaceWhole(fs, fs.open(part, OpenMode::CreateNew), part, path, text);
}

// Part names are unique per process and call, such as "notes.txt.4211.0.part". A name already
// taken by another entry moves on to the next number, up to 8 retries, and any other open failure
// is thrown at once.
void WriteFileWhole(const std::string& path, const std::string& text)
{
    static std::atomic<unsigned> counter{0};
    FileSystem& fs = Fs();
    for (int attempt = 0;; ++attempt) {
        const std::string part = path + "." + std::to_string(::getpid()) + "."
            + std::to_string(counter.fetch_add(1, std::memory_order_relaxed)) + ".part";
        std::unique_ptr<File> file;
        try {
            file = fs.open(part, OpenMode::CreateNew);
        } catch (const DbError& e) {
            // A name taken by a file or link of somebody else's: the next one.
            if (attempt < 8 && fs.exists(part))
                continue;
            throw NamedAs(e, part, path);
        }
        PutInPlaceWhole(fs, std::move(file), part, path, text);
        return;
    }
}

// The buffer is sized from size() and then cut to what was read, so a file that shrank in between
// yields fewer bytes and one that grew is read only up to its earlier size.
std::optional<std::string> ReadFileIfPresent(const std::string& path)
{
    const std::unique_ptr<File> file = OpenIfPresent(path, OpenMode::ReadOnly);
    if (!file)
        return std::nullopt;
    std::string text(file->size(), '\0');
    text.resize(file->readAt(0, text.data(), text.size()));
    return text;
}

// Reads the parts one after another from consecutive offsets and stops at the first part that
// comes back short, which is the end of the file.
std::size_t File::readAtParts(std::uint64_t off, const ReadPart* parts, std::size_t count)
{
    std::size_t done = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t got = readAt(off + done, parts[i].at, parts[i].bytes);
        done += got;
        if (got < parts[i].bytes)
            break;
    }
    return done;
}

// Examples: ("", "a") gives "a", ("d/", "a") gives "d/a", ("d", "a") gives "d/a".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Examples: "a/b" gives "a", "/a" gives "/", and "a" gives an empty string, which the callers
// treat as the current folder.
std::string FolderOf(const std::string& path)
{
    auto p = path.find_last_of('/');
    if (p == std::string::npos)
        return std::string();
    if (p == 0)
        return "/";
    return path.substr(0, p);
}

// Everything after the last slash, or the whole path when there is none.
std::string FileNameOf(const std::string& path)
{
    auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The exact name is tried first with one cheap look. Otherwise the folder is listed and the first
// entry, in listing order, that differs only in ASCII case is returned as spelled on disk. The
// result is empty when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name)
{
    if (Fs().exists(JoinPath(folder, name)))
        return name;
    for (const auto& n : Fs().list(folder))
        if (EqualNoCase(n, name))
            return n;
    return std::string();
}

// Relaxed load: the count of every change noted so far, any file.
std::uint64_t FileChangesSoFar()
{
    return g_fileChanges.load(std::memory_order_relaxed);
}

// Example: if table "icharts" was last changed at count 40 and a folder was removed whole at count
// 55, the result is 55. A path whose key is empty gets the global count, since any change may be
// its.
std::uint64_t TableFileChangesSoFar(const std::string& path)
{
    if (TableKey(path).empty())
        return FileChangesSoFar();  // no table's name: any change may be its
    return std::max(ChangesByTable().LastOf(path), g_everyTableChanged.load(std::memory_order_relaxed));
}

}  // namespace tw::db
