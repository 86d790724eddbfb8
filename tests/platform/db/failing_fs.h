#pragma once
// A file system in front of the real one that fails chosen writes, for the
// tests of what a failed write (a full disk, an I/O error) leaves behind, and
// that can make reads slow, for the tests of reads that overlap writes. Any
// other operation of the seam can be failed too (failOp).

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/fileio.h"
#include "platform/db/types.h"

namespace tw::db::test {

class FailingFs final : public FileSystem {
public:
    // Every operation of the seam that can report a failure.
    enum class Op {
        Open,        // an existing file
        Create,      // a new file, or one opened to be made when missing
        Read,
        Write,
        Size,
        Truncate,
        Sync,
        Lock,
        Rename,      // by the name it gets
        Remove,
        SyncFolder,
        List,
        Status,
    };
    // When set, each operation it accepts fails (DbError IoError, as an I/O
    // error of the disk) before anything of it is done.
    std::function<bool(Op op, const std::string& path)> failOp;
    // The file name of a path failOp is given, in lower case: the tables'
    // files are named in either case ("Charts.DBF", "crews.dbf").
    static std::string LowerName(const std::string& path)
    {
        std::string name = FileNameOf(path);
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return name;
    }
    void maybeFail(Op op, const std::string& path)
    {
        if (failOp && failOp(op, path))
            throw DbError(ErrorCode::IoError, "Cannot reach " + path + ": Input/output error (injected)", path);
    }

    // Writes allowed before one fails; -1 = never fail by count.
    int budget = -1;
    // When set, every write to a file whose path it accepts fails ("No space
    // left on device", as the real file system words it).
    std::function<bool(const std::string& path)> diskFullFor;
    // When set, the write it accepts is where the process dies (a kill): that
    // write and every later write, truncation and flush of any file are
    // lost, and the caller sees them fail.
    std::function<bool(const std::string& path)> dieAt;
    bool dead = false;
    // When above 0, the process really ends (exit code 9, as a kill) at this
    // step: the n-th write, truncation, rename or removal, which is not done
    // (or, with tearAtExit, a write is done in part: up to the file's last
    // 512-byte sector boundary in its first half). The moves and removals of
    // a folder handle (the restore swap's, once it is decided) are no steps:
    // the swap's own crash test stops it at each of them (onStep).
    int exitAtStep = 0;
    bool tearAtExit = false;
    void step()
    {
        if (exitAtStep > 0 && --exitAtStep == 0)
            ::_exit(9);
    }
    // A read-only mount: every file opens read-only, nothing can be created.
    bool readOnly = false;
    // Flushes of files and folders return at once, done: for tests that
    // open thousands of rebuilt tables and need no durability.
    bool skipFlushes = false;
    // Names the folder listing leaves out (a file that appears only after
    // someone looked), and what happens right after a rename (another
    // process acting in between).
    std::function<bool(const std::string& name)> hideFromList;
    std::function<void(const std::string& from, const std::string& to)> afterRename;
    std::function<void(const std::string& path)> beforeOpen;
    // When above 0, the times a look at a path gives are cut to multiples
    // of this many nanoseconds, as a file system with coarse times keeps them.
    std::int64_t timeTickNs = 0;
    // When above 0, a read of more than one header reads its two halves with
    // this pause between them, as a slow disk or a preempted reader would.
    int pauseInReadsMicros = 0;

    std::unique_ptr<File> open(const std::string& p, OpenMode m) override
    {
        if (beforeOpen)
            beforeOpen(p);
        const bool creates = m == OpenMode::CreateNew || m == OpenMode::OpenOrCreate;
        maybeFail(creates ? Op::Create : Op::Open, p);
        if (dead && creates)
            throw DbError(ErrorCode::IoError, "the process died", p);
        if (readOnly && creates)
            throw DbError(ErrorCode::IoError, "Cannot open " + p + ": Read-only file system", p);
        if (readOnly)
            m = OpenMode::ReadOnly;
        return std::make_unique<FailingFile>(RealFileSystem().open(p, m), *this);
    }
    bool exists(const std::string& p) override { return RealFileSystem().exists(p); }
    bool isDirectory(const std::string& p) override { return RealFileSystem().isDirectory(p); }
    std::vector<std::string> list(const std::string& f) override
    {
        maybeFail(Op::List, f);
        auto names = RealFileSystem().list(f);
        if (hideFromList)
            names.erase(std::remove_if(names.begin(), names.end(), hideFromList), names.end());
        return names;
    }
    void rename(const std::string& a, const std::string& b) override
    {
        if (dead)
            throw DbError(ErrorCode::IoError, "the process died", b);
        maybeFail(Op::Rename, b);
        step();
        RealFileSystem().rename(a, b);
        if (afterRename)
            afterRename(a, b);
    }
    void remove(const std::string& p) override
    {
        if (dead)
            throw DbError(ErrorCode::IoError, "the process died", p);
        maybeFail(Op::Remove, p);
        step();
        RealFileSystem().remove(p);
    }
    void syncFolder(const std::string& f) override
    {
        maybeFail(Op::SyncFolder, f);
        if (!skipFlushes)
            RealFileSystem().syncFolder(f);
    }
    std::pair<std::uint64_t, std::uint64_t> identity(const std::string& p) override
    {
        return RealFileSystem().identity(p);
    }
    FileStatus status(const std::string& p) override
    {
        maybeFail(Op::Status, p);
        FileStatus st = RealFileSystem().status(p);
        if (timeTickNs > 0) {
            st.modifiedNs -= st.modifiedNs % timeTickNs;
            st.changedNs -= st.changedNs % timeTickNs;
        }
        return st;
    }
    std::unique_ptr<Folder> openFolder(const std::string& p, bool followLink) override
    {
        maybeFail(Op::Open, p);
        auto inner = RealFileSystem().openFolder(p, followLink);
        return inner ? std::make_unique<FailingFolder>(std::move(inner), *this) : nullptr;
    }
    std::string makeUniqueFolder(const std::string& prefix) override
    {
        maybeFail(Op::Create, prefix);
        return RealFileSystem().makeUniqueFolder(prefix);
    }
    void removeTree(const std::string& p) override
    {
        maybeFail(Op::Remove, p);
        RealFileSystem().removeTree(p);
    }

private:
    class FailingFolder final : public Folder {
    public:
        FailingFolder(std::unique_ptr<Folder> inner, FailingFs& fs)
            : Folder(inner->path()),
              inner_(std::move(inner)),
              fs_(fs)
        {}
        std::vector<std::string> list() override
        {
            fs_.maybeFail(Op::List, path());
            return inner_->list();
        }
        FileStatus status(const std::string& n) override
        {
            fs_.maybeFail(Op::Status, JoinPath(path(), n));
            return inner_->status(n);
        }
        void renameTo(const std::string& n, Folder& to, const std::string& newName) override
        {
            fs_.maybeFail(Op::Rename, JoinPath(to.path(), newName));
            auto* other = dynamic_cast<FailingFolder*>(&to);
            inner_->renameTo(n, other ? *other->inner_ : to, newName);
        }
        void remove(const std::string& n) override
        {
            fs_.maybeFail(Op::Remove, JoinPath(path(), n));
            inner_->remove(n);
        }
        void sync() override
        {
            fs_.maybeFail(Op::SyncFolder, path());
            inner_->sync();
        }
        std::unique_ptr<RunLock> takeRunLock(const std::string& n, bool isFolder) override
        {
            fs_.maybeFail(Op::Lock, n.empty() ? path() : JoinPath(path(), n));
            return inner_->takeRunLock(n, isFolder);
        }

    private:
        std::unique_ptr<Folder> inner_;
        FailingFs& fs_;
    };

    class FailingFile final : public File {
    public:
        FailingFile(std::unique_ptr<File> inner, FailingFs& fs)
            : File(inner->path()),
              inner_(std::move(inner)),
              fs_(fs)
        {}
        std::size_t readAt(std::uint64_t o, void* b, std::size_t n) override
        {
            fs_.maybeFail(Op::Read, path());
            if (fs_.pauseInReadsMicros <= 0 || n <= 32)
                return inner_->readAt(o, b, n);
            const std::size_t half = n / 2;
            const std::size_t got = inner_->readAt(o, b, half);
            if (got < half)
                return got;
            ::usleep(static_cast<useconds_t>(fs_.pauseInReadsMicros));
            return got + inner_->readAt(o + half, static_cast<char*>(b) + half, n - half);
        }
        void writeAt(std::uint64_t o, const void* b, std::size_t n) override
        {
            if (!fs_.dead && fs_.dieAt && fs_.dieAt(path()))
                fs_.dead = true;
            if (fs_.dead)
                throw DbError(ErrorCode::IoError, "the process died writing " + path(), path());
            if (fs_.exitAtStep == 1 && fs_.tearAtExit) {
                const std::uint64_t cut = (o + n / 2) / 512 * 512;  // a sector boundary of the file
                if (cut > o)
                    inner_->writeAt(o, b, static_cast<std::size_t>(cut - o));
            }
            fs_.maybeFail(Op::Write, path());
            fs_.step();
            if (fs_.budget >= 0 && fs_.budget-- == 0)
                throw DbError(ErrorCode::IoError, "injected failure writing " + path(), path());
            if (fs_.diskFullFor && fs_.diskFullFor(path()))
                throw DbError(ErrorCode::IoError, "Cannot write " + path() + ": No space left on device",
                              path());
            inner_->writeAt(o, b, n);
        }
        std::uint64_t size() override
        {
            fs_.maybeFail(Op::Size, path());
            return inner_->size();
        }
        void truncate(std::uint64_t s) override
        {
            if (fs_.dead)
                throw DbError(ErrorCode::IoError, "the process died", path());
            fs_.maybeFail(Op::Truncate, path());
            fs_.step();
            inner_->truncate(s);
        }
        void sync() override
        {
            if (fs_.dead)
                throw DbError(ErrorCode::IoError, "the process died", path());
            fs_.maybeFail(Op::Sync, path());
            if (!fs_.skipFlushes)
                inner_->sync();
        }
        bool lock(std::uint64_t o, std::uint64_t l, LockKind k, bool w) override
        {
            fs_.maybeFail(Op::Lock, path());
            return inner_->lock(o, l, k, w);
        }
        void unlock(std::uint64_t o, std::uint64_t l) override { inner_->unlock(o, l); }
        bool writable() const override { return inner_->writable(); }
        std::pair<std::uint64_t, std::uint64_t> identity() override { return inner_->identity(); }

    private:
        std::unique_ptr<File> inner_;
        FailingFs& fs_;
    };
};

// Fails one counted write of a table file and, when the journal is lost,
// every later read of that table's journal (a write that cannot be undone):
// for the tests that fail each write of an operation in turn.
struct NthWriteFault {
    bool failed = false;
    int writes = 0;       // the counted writes seen, the failed one included
    std::string journal;  // the failed table's journal, in lower case

    // Write `at` (counted from 1; 0 fails none and counts them) of the files
    // `counted` accepts (given the lower-case name) fails on fs.
    void Arm(FailingFs& fs, int at, bool journalLost, std::function<bool(const std::string& name)> counted)
    {
        failed = false;
        writes = 0;
        fs.failOp = [this, at, journalLost, counted = std::move(counted)](FailingFs::Op op,
                                                                           const std::string& path) {
            const std::string name = FailingFs::LowerName(path);
            if (failed)
                return journalLost && op == FailingFs::Op::Read && name == journal;
            failed = op == FailingFs::Op::Write && counted(name) && ++writes == at;
            if (failed)
                journal = name.substr(0, name.size() - 3) + "twr";
            return failed;
        };
    }
};

}  // namespace tw::db::test
