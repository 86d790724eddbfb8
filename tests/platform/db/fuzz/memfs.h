/*
 * Stands in for the disk with a map from full path to an entry: a shared byte buffer and an inode
 * number drawn from a counter. put seeds a file under the folder, and open gives out MemFile
 * objects that share that buffer. Writes through any open file therefore show in bytes() and in
 * later opens. rename moves the entry with its buffer and inode, and folder operations other than
 * list and status throw. SplitInput cuts one fuzz input into a fixed number of parts.
 */
#pragma once
// An in-memory file system behind the engine's I/O seam, so that the fuzz
// targets never touch the disk. One folder, "/mem"; locks always succeed.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/fileio.h"
#include "platform/db/types.h"

namespace tw::db::fuzz {

// The only folder: exists, isDirectory and status report it as a folder, and list yields names
// only for it.
inline constexpr const char* kFolder = "/mem";

class MemFs final : public FileSystem {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Takes a bare name and joins it under the folder. It replaces any file of that name with a
    // new buffer and a fresh inode. Files already opened keep the old buffer through their own
    // shared_ptr.
    void put(const std::string& name, Bytes bytes)
    {
        files_[Path(name)] = {std::make_shared<Bytes>(std::move(bytes)), ++inode_};
    }

    // The bytes of a file, to craft them in place; nullptr when missing.
    Bytes* bytes(const std::string& name)
    {
        // Unlike open, this takes the bare name.
        auto it = files_.find(Path(name));
        return it == files_.end() ? nullptr : it->second.data.get();
    }
    // A read-only mount: every file opens read-only.
    bool readOnly = false;

    // On a read-only mount, the create modes throw and every other mode is downgraded to ReadOnly.
    // CreateNew over an existing path throws, the create modes make an empty file when the path is
    // missing, and any other mode throws NotFound. The path must match a key exactly.
    std::unique_ptr<File> open(const std::string& p, OpenMode m) override
    {
        const bool creates = m == OpenMode::CreateNew || m == OpenMode::OpenOrCreate;
        if (readOnly && creates)
            throw DbError(ErrorCode::IoError, "Cannot open " + p + ": Read-only file system", p);
        if (readOnly)
            m = OpenMode::ReadOnly;
        auto it = files_.find(p);
        if (m == OpenMode::CreateNew && it != files_.end())
            throw DbError(ErrorCode::IoError, "Cannot create " + p + ": File exists", p);
        if (creates && it == files_.end()) {
            files_[p] = {std::make_shared<Bytes>(), ++inode_};
            it = files_.find(p);
        } else if (it == files_.end()) {
            throw DbError(ErrorCode::NotFound, "File not found: " + p, p);
        }
        return std::make_unique<MemFile>(p, it->second, m != OpenMode::ReadOnly);
    }
    // The folder counts as existing though no entry holds it.
    bool exists(const std::string& p) override { return files_.count(p) > 0 || p == kFolder; }
    bool isDirectory(const std::string& p) override { return p == kFolder; }
    // Entries come back in map order, so the names are sorted by path.
    std::vector<std::string> list(const std::string& folder) override
    {
        std::vector<std::string> out;
        if (folder != kFolder)
            return out;
        for (const auto& [p, f] : files_)
            out.push_back(FileNameOf(p));
        return out;
    }
    // The entry is copied before it is erased, so buffer and inode follow the file to its new
    // name. Any file already named b is replaced.
    void rename(const std::string& a, const std::string& b) override
    {
        auto it = files_.find(a);
        if (it == files_.end())
            throw DbError(ErrorCode::IoError, "Cannot rename " + a, a);
        auto f = it->second;
        files_.erase(it);
        files_[b] = f;
    }
    // Removing a missing path is silent. Open files keep their buffer.
    void remove(const std::string& p) override { files_.erase(p); }
    void syncFolder(const std::string&) override {}
    // {0, 0} marks a missing file. It never clashes, because inodes start at 1.
    std::pair<std::uint64_t, std::uint64_t> identity(const std::string& p) override
    {
        auto it = files_.find(p);
        return it == files_.end() ? std::pair<std::uint64_t, std::uint64_t>{0, 0}
                                  : std::pair<std::uint64_t, std::uint64_t>{1, it->second.inode};
    }

    // A missing path returns the FileStatus as default-constructed.
    FileStatus status(const std::string& p) override
    {
        FileStatus out;
        if (p == kFolder) {
            out.kind = FileStatus::Kind::Folder;
            return out;
        }
        auto it = files_.find(p);
        if (it == files_.end())
            return out;
        out.kind = FileStatus::Kind::PlainFile;
        out.device = 1;
        out.inode = it->second.inode;
        out.size = it->second.data->size();
        out.links = 1;
        return out;
    }

    // The engine's table files never need these; the backup and restore do.
    std::unique_ptr<Folder> openFolder(const std::string& p, bool) override
    {
        // Every folder operation throws IoError.
        throw DbError(ErrorCode::IoError, "No folders in memory: " + p, p);
    }
    std::string makeUniqueFolder(const std::string& prefix) override
    {
        throw DbError(ErrorCode::IoError, "No folders in memory: " + prefix, prefix);
    }
    void removeTree(const std::string& p) override
    {
        throw DbError(ErrorCode::IoError, "No folders in memory: " + p, p);
    }

    // Joins a bare name under kFolder, as "x" → "/mem/x".
    static std::string Path(const std::string& name) { return std::string(kFolder) + "/" + name; }

private:
    // Copied into each MemFile, so all files opened on one path share data.
    struct Entry {
        std::shared_ptr<Bytes> data;
        std::uint64_t inode = 0;
    };

    // A view of one entry. Writes need writable_, which open sets for any mode but ReadOnly.
    class MemFile final : public File {
    public:
        MemFile(std::string path, Entry e, bool writable)
            : File(std::move(path)),
              e_(std::move(e)),
              writable_(writable)
        {}
        // Reads are short at the end. With size 10, off 8 and n 5, k is 2 and two bytes are
        // copied; an off at or past the end reads 0.
        std::size_t readAt(std::uint64_t off, void* buf, std::size_t n) override
        {
            const auto& d = *e_.data;
            if (off >= d.size())
                return 0;
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, d.size() - off));
            std::copy(d.begin() + static_cast<std::ptrdiff_t>(off),
                      d.begin() + static_cast<std::ptrdiff_t>(off + k), static_cast<std::uint8_t*>(buf));
            return k;
        }
        // The file grows to off + n, filling any gap with zeros. With size 0, off 512 and n 4, it
        // becomes 516 bytes with 0..511 zero. Writes ending past 64 MiB (64u << 20) throw.
        void writeAt(std::uint64_t off, const void* buf, std::size_t n) override
        {
            if (!writable_)
                throw DbError(ErrorCode::IoError, "Cannot write " + path(), path());
            // A sparse file of gigabytes is a fault the engine must not commit.
            if (off + n > (64u << 20))
                throw DbError(ErrorCode::IoError, "Cannot write " + path() + ": file too large", path());
            auto& d = *e_.data;
            if (d.size() < off + n)
                d.resize(static_cast<std::size_t>(off + n));
            std::copy(static_cast<const std::uint8_t*>(buf), static_cast<const std::uint8_t*>(buf) + n,
                      d.begin() + static_cast<std::ptrdiff_t>(off));
        }
        std::uint64_t size() override { return e_.data->size(); }
        // Resizing past the end fills the new bytes with zeros.
        void truncate(std::uint64_t s) override { e_.data->resize(static_cast<std::size_t>(s)); }
        void sync() override {}
        // Every lock is granted at once, so no two opens ever wait on each other.
        bool lock(std::uint64_t, std::uint64_t, LockKind, bool) override { return true; }
        void unlock(std::uint64_t, std::uint64_t) override {}
        bool writable() const override { return writable_; }
        std::pair<std::uint64_t, std::uint64_t> identity() override { return {1, e_.inode}; }

    private:
        Entry e_;
        bool writable_;
    };

    // Keyed by full path, as made by Path or passed to open.
    std::map<std::string, Entry> files_;
    // Pre-incremented when a file is made, so the first file gets inode 1.
    std::uint64_t inode_ = 0;
};

// Splits fuzz input into parts at a marker no table needs.
inline std::vector<std::vector<std::uint8_t>> SplitInput(const std::uint8_t* data, std::size_t size,
                                                         std::size_t parts)
{
    // Input bytes between markers become parts; the marker bytes themselves are dropped.
    static const std::string kMarker = "#TWSPLIT#";
    std::vector<std::vector<std::uint8_t>> out;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // At most parts − 1 cuts are made, so the last part keeps the rest, further markers included.
    while (out.size() + 1 < parts) {
        const auto at = rest.find(kMarker);
        if (at == std::string_view::npos)
            break;
        out.emplace_back(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(at));
        rest.remove_prefix(at + kMarker.size());
    }
    // Missing parts are padded with empty ones. "a#TWSPLIT#b" with 3 parts gives "a", "b" and "".
    // A parts of 0 or 1 returns the whole input as one part.
    out.emplace_back(rest.begin(), rest.end());
    while (out.size() < parts)
        out.emplace_back();
    return out;
}

}  // namespace tw::db::fuzz
