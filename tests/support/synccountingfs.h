#pragma once
// The real file system with every flush to disk counted, for tests that make
// sure a bulk operation writes once per table and not once per record.

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/fileio.h"
#include "support/forwardingfs.h"

namespace tw::testing {

// The real file system with every flush to disk counted, file by file: a
// File::sync is one fdatasync, a folder sync one fsync of the folder. The
// reads are counted too, each call that reads one (readAt or readAtParts),
// and so are the opens of files, the listings of folders and the locks
// taken on files.
class SyncCountingFs final : public ForwardingFs {
    // Shared with the files: a file opened while the counting lasted may be
    // flushed after its end (a table kept open by the test).
    std::shared_ptr<std::map<std::string, int>> syncs_ = std::make_shared<std::map<std::string, int>>();

public:
    std::map<std::string, int>& Syncs = *syncs_;
    std::map<std::string, int> Opens, Listings;
    // Calls that read the file at path so far, and the bytes they asked for.
    int ReadsOf(const std::string& path) const { return CountOf(*reads_, path); }
    std::uint64_t BytesReadOf(const std::string& path) const
    {
        const auto found = bytesRead_->find(path);
        return found == bytesRead_->end() ? 0 : found->second;
    }
    // Locks taken (or refused) on the file at path so far.
    int LocksOf(const std::string& path) const { return CountOf(*locks_, path); }
    // Calls that wrote into a file so far, by path.
    const std::map<std::string, int>& Writes() const { return *writes_; }
    int Total() const
    {
        int total = 0;
        for (const auto& [path, count] : Syncs)
            total += count;
        return total;
    }
    std::string Listing() const
    {
        std::ostringstream out;
        for (const auto& [path, count] : Syncs)
            out << count << "  " << path << "\n";
        return out.str();
    }

    std::unique_ptr<db::File> open(const std::string& p, db::OpenMode m) override
    {
        ++Opens[p];
        return std::make_unique<CountingFile>(db::RealFileSystem().open(p, m), syncs_, reads_, locks_,
                                              bytesRead_, writes_);
    }
    std::vector<std::string> list(const std::string& f) override
    {
        ++Listings[f];
        return db::RealFileSystem().list(f);
    }
    void syncFolder(const std::string& f) override
    {
        ++Syncs[f + "/"];
        db::RealFileSystem().syncFolder(f);
    }

private:
    using Counts = std::shared_ptr<std::map<std::string, int>>;
    using ByteCounts = std::shared_ptr<std::map<std::string, std::uint64_t>>;
    static int CountOf(const std::map<std::string, int>& counts, const std::string& path)
    {
        const auto found = counts.find(path);
        return found == counts.end() ? 0 : found->second;
    }

    class CountingFile final : public db::File {
    public:
        CountingFile(std::unique_ptr<db::File> inner, Counts syncs, Counts reads, Counts locks,
                     ByteCounts bytesRead, Counts writes)
            : File(inner->path()),
              inner_(std::move(inner)),
              syncs_(std::move(syncs)),
              reads_(std::move(reads)),
              locks_(std::move(locks)),
              bytesRead_(std::move(bytesRead)),
              writes_(std::move(writes))
        {}
        std::size_t readAt(std::uint64_t o, void* b, std::size_t n) override
        {
            ++(*reads_)[path()];
            (*bytesRead_)[path()] += n;
            return inner_->readAt(o, b, n);
        }
        std::size_t readAtParts(std::uint64_t o, const db::ReadPart* parts, std::size_t count) override
        {
            ++(*reads_)[path()];
            for (std::size_t i = 0; i < count; ++i)
                (*bytesRead_)[path()] += parts[i].bytes;
            return inner_->readAtParts(o, parts, count);
        }
        void writeAt(std::uint64_t o, const void* b, std::size_t n) override
        {
            ++(*writes_)[path()];
            inner_->writeAt(o, b, n);
        }
        std::uint64_t size() override { return inner_->size(); }
        void truncate(std::uint64_t s) override { inner_->truncate(s); }
        void sync() override
        {
            ++(*syncs_)[path()];
            inner_->sync();
        }
        bool lock(std::uint64_t o, std::uint64_t l, db::LockKind k, bool w) override
        {
            ++(*locks_)[path()];
            return inner_->lock(o, l, k, w);
        }
        void unlock(std::uint64_t o, std::uint64_t l) override { inner_->unlock(o, l); }
        bool writable() const override { return inner_->writable(); }
        std::pair<std::uint64_t, std::uint64_t> identity() override { return inner_->identity(); }

    private:
        std::unique_ptr<db::File> inner_;
        // Shared: a file opened while the counting lasted may be read or
        // flushed after its end (a table kept open by the test's fixture).
        Counts syncs_, reads_, locks_;
        ByteCounts bytesRead_;
        Counts writes_;
    };

    Counts reads_ = std::make_shared<std::map<std::string, int>>();
    ByteCounts bytesRead_ = std::make_shared<std::map<std::string, std::uint64_t>>();
    Counts locks_ = std::make_shared<std::map<std::string, int>>();
    Counts writes_ = std::make_shared<std::map<std::string, int>>();
};

// Counts the flushes while it lives: the engine goes back to the real file
// system at its end.
class CountSyncs {
public:
    CountSyncs() { db::SetFileSystem(&fs_); }
    ~CountSyncs() { db::SetFileSystem(nullptr); }
    CountSyncs(const CountSyncs&) = delete;
    CountSyncs& operator=(const CountSyncs&) = delete;
    const SyncCountingFs& Counted() const { return fs_; }

private:
    SyncCountingFs fs_;
};

// A test fixture `Base` whose suite goes through one counting file system
// from before its first test to after its last: a window's reads and
// writes are counted from before it opens its tables, and the counts add up
// across the suite's tests (a test takes the difference it makes).
template <typename Base>
class CountedSuite : public Base {
protected:
    static void SetUpTestSuite() { db::SetFileSystem(&Counted()); }
    static void TearDownTestSuite() { db::SetFileSystem(nullptr); }
    static SyncCountingFs& Counted()
    {
        static SyncCountingFs fs;
        return fs;
    }
};

}  // namespace tw::testing
