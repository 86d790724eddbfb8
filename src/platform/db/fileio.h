#pragma once
// The table engine's one seam to the file system. Every byte the engine reads
// or writes goes through File and FileSystem, so tests can put a file system
// in front that fails or shortens writes (SetFileSystem).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/types.h"

namespace tw::db {

enum class LockKind { Shared, Exclusive };

// One of the buffers a read fills in turn (File::readAtParts).
struct ReadPart {
    void* at;
    std::size_t bytes;
};

class File {
public:
    explicit File(std::string path) : path_(std::move(path)) {}
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads up to n bytes at off; fewer only at the end of the file.
    virtual std::size_t readAt(std::uint64_t off, void* buf, std::size_t n) = 0;
    // Reads the bytes from off into the parts one after another, as one
    // readAt over their sum would (fewer only at the end of the file), in
    // one call to the system where the file can: a walk over a table reads
    // several runs of records at once, each into a buffer of its own.
    virtual std::size_t readAtParts(std::uint64_t off, const ReadPart* parts, std::size_t count);
    // Writes all n bytes at off or throws DbError(IoError) naming the file.
    virtual void writeAt(std::uint64_t off, const void* buf, std::size_t n) = 0;
    virtual std::uint64_t size() = 0;
    virtual void truncate(std::uint64_t size) = 0;
    virtual void sync() = 0;
    // Open-file-description byte-range locks (F_OFD_SETLK / F_OFD_SETLKW).
    // False when another holder refuses a lock and wait is false.
    virtual bool lock(std::uint64_t off, std::uint64_t len, LockKind kind, bool wait) = 0;
    virtual void unlock(std::uint64_t off, std::uint64_t len) = 0;
    virtual bool writable() const = 0;
    // Device and inode: tells whether a path still names this open file.
    virtual std::pair<std::uint64_t, std::uint64_t> identity() = 0;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Every mode refuses a path whose last part is a symbolic link, and anything
// but a plain file, with NotAPlainFile: anyone who may write a database
// folder could otherwise point a table's file at any file of the machine
// that opens it. No mode empties an existing file.
enum class OpenMode {
    ReadWrite,     // existing file; falls back to read-only when it may not be written
    ReadOnly,      // existing file
    CreateNew,     // a file that must not exist yet (a temporary), read-write
    OpenOrCreate,  // an existing file as it is, or a new empty one, read-write
};

// A path of a database folder that names a link or something other than a
// plain file; nothing was read or written through it.
class NotAPlainFile : public DbError {
public:
    NotAPlainFile(const std::string& message, const std::string& path)
        : DbError(ErrorCode::CorruptFile, message, path)
    {}
};

// What a path names, as a listing shows it: a link in its last part is
// reported as a link, never followed.
struct FileStatus {
    enum class Kind { Missing, PlainFile, Folder, Link, Other };
    Kind kind = Kind::Missing;
    std::uint64_t device = 0, inode = 0, size = 0, links = 0;
    std::int64_t modifiedNs = 0;  // time of last change of the contents
    // Time of last change of the contents or of the file's own details; no
    // program can set it back, as a restore may set the time above.
    std::int64_t changedNs = 0;
};

// An advisory run lock (flock) on a work file or folder, held while the
// object lives: what a backup's or restore's run keeps on what it works in,
// so that another run leaves it alone. The system lets it go with the
// process, however that ends.
class RunLock {
public:
    virtual ~RunLock() = default;
};

// A folder opened once: the names in it are looked at, moved and removed
// through the handle, so that a link planted in place of the folder's path
// meanwhile changes nothing of what they act on.
class Folder {
public:
    explicit Folder(std::string path) : path_(std::move(path)) {}
    virtual ~Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return path_; }
    virtual std::vector<std::string> list() = 0;
    // A name in the folder, a link not followed; "" is the folder itself.
    virtual FileStatus status(const std::string& name) = 0;
    // Moves name to newName in another folder of the same file system.
    virtual void renameTo(const std::string& name, Folder& to, const std::string& newName) = 0;
    virtual void remove(const std::string& name) = 0;  // a file or a link; no error when missing
    virtual void sync() = 0;
    // The run lock of a file or folder in it ("": the folder itself), taken
    // without waiting and without following a link. nullptr when another
    // run holds it, or when the name is missing or not of that kind. On a
    // file system without such locks, a hold that holds nothing.
    virtual std::unique_ptr<RunLock> takeRunLock(const std::string& name, bool isFolder) = 0;

private:
    std::string path_;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Throws DbError(NotFound) for a missing file, NotAPlainFile for a link
    // or anything but a plain file, DbError(IoError) otherwise.
    virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode) = 0;
    // Whether the folder holds anything of that name (a link counts, even
    // one that leads nowhere).
    virtual bool exists(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;
    virtual std::vector<std::string> list(const std::string& folder) = 0;
    virtual void rename(const std::string& from, const std::string& to) = 0;
    virtual void remove(const std::string& path) = 0;  // no error when missing
    // DbError(IoError) when the folder cannot be flushed: a name just
    // created or renamed in it may not survive a power cut.
    virtual void syncFolder(const std::string& folder) = 0;
    // Device and inode of a path; {0,0} when it does not exist.
    virtual std::pair<std::uint64_t, std::uint64_t> identity(const std::string& path) = 0;
    // Kind Missing when nothing is there; DbError(IoError) when the path
    // cannot be looked at.
    virtual FileStatus status(const std::string& path) = 0;
    // nullptr when there is no such folder; NotAPlainFile when its last part
    // is a link and followLink is false, or it is not a folder.
    virtual std::unique_ptr<Folder> openFolder(const std::string& path, bool followLink) = 0;
    // A new folder named prefix followed by six characters no other entry
    // of its parent has (as mkdtemp makes it); its path.
    virtual std::string makeUniqueFolder(const std::string& prefix) = 0;
    // A folder and everything in it; a link inside is removed, never
    // followed. Nothing when it is missing.
    virtual void removeTree(const std::string& path) = 0;
};

// The file system in use (the real one unless a test installed another).
FileSystem& Fs();

// While one lives, a folder's listing is read once and given again for as
// long as the folder looks the same from outside (inode, times of last
// change and of last status change); whatever this process creates, renames
// or removes through Fs() drops every kept listing. For a burst of table
// opens: each looks for its files in a listing of its folder, and a start
// opens some seventy tables in two folders. Scopes nest; the listings go
// with the last. Only the real file system's listings are kept.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};
// How many times this process has changed a file through the real file
// system so far (written or cut one, created, renamed or removed one, here
// or through any file system put in front of it): equal at two moments, this
// process changed no file in between. A reader that knows nobody else may
// write a file meanwhile (the shared schedule under the network lock) can
// tell from it that what it read of the file still stands.
std::uint64_t FileChangesSoFar();
// That count as it stood at this process's last change to a file of the
// table that `path` names (a path or a file name): its .dbf, memo and index
// files, its journals and temporaries, every file whose name up to its first
// dot is the table's, without regard to case, in any folder; a folder
// removed whole counts for every table. Equal at two moments, this process
// changed no file of that table in between, whatever else it wrote: a reader
// of a shared table that nobody else may write meanwhile can tell that what
// it read still stands while this process writes its own tables.
std::uint64_t TableFileChangesSoFar(const std::string& path);

// Installs a file system for tests; nullptr restores the real one.
void SetFileSystem(FileSystem* fs);
FileSystem& RealFileSystem();

// Opens an existing file; nullptr when it is not there (another process
// may remove a journal between a look at the folder and the open).
std::unique_ptr<File> OpenIfPresent(const std::string& path, OpenMode mode = OpenMode::ReadWrite);

// A small file written whole under another name (path + ".part", whatever
// lay there removed first), flushed, then put in place and its folder
// flushed: after any failure the file is the old one or the new one,
// complete, and no part of the new one is left beside it. For the program's
// own files, whose folder holds nothing of the user's under such a name.
void ReplaceFileWhole(const std::string& path, const std::string& text);
// The same for a file the user named, in a folder that may hold anything:
// the temporary beside it takes a name no file or link there has, and
// nothing already there is removed but the file itself, replaced. Throws
// DbError naming the file (IoError with the system's reason).
void WriteFileWhole(const std::string& path, const std::string& text);
// A small file's bytes; none when it is not there.
std::optional<std::string> ReadFileIfPresent(const std::string& path);

// Path helpers.
std::string JoinPath(const std::string& folder, const std::string& name);
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// The name of the file in folder that equals name without regard to case
// (the exact name when it exists); empty when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

}  // namespace tw::db
