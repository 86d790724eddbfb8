#pragma once
// A power cut replayed. PowerCutRecorder stands in front of the real file
// system and records what a write does to the files of one folder and of
// the folders directly in it (writes, truncations, flushes, creations,
// renames, removals, folder flushes): a write may span a program folder and
// a shared one, both put in one folder for the replay. PowerCutStates then
// rebuilds every state of those files a power cut after any of those
// operations may leave on disk (a file named by its path below the folder):
//  - a file's bytes: each 512-byte sector holds any of the contents it had
//    since that file's last flush (the flushed one, or one a later write
//    left), whatever the other sectors hold;
//  - its size: any size it had since that flush; grown sectors that no
//    chosen write reached hold zeros;
//  - the names: the creations, renames and removals since their folder's
//    last flush happened up to any point, in their order (a flush of a file
//    does not make its name durable).
// The states of a crash point are all tried when they are few, and a seeded
// sample of them otherwise (the choices all old and all new among them), so
// a run is the same every time.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/db/fileio.h"
#include "platform/db/types.h"

namespace tw::db::test {

class PowerCutRecorder final : public FileSystem {
public:
    enum class Kind { Write, Truncate, Sync, Create, Rename, Remove, SyncFolder, Acknowledged };
    struct Op {
        Kind kind;
        int inode = -1;            // Write, Truncate, Sync, Create
        std::string name, to;      // Create, Rename (from, to), Remove; SyncFolder: the folder
        std::uint64_t offset = 0;  // Write; Truncate: the new size
        std::vector<std::uint8_t> bytes;
    };

    // The folders' files as they are now count as flushed, names and all.
    explicit PowerCutRecorder(std::string folder) : folder_(std::move(folder))
    {
        std::vector<std::string> names;
        for (const auto& name : RealFileSystem().list(folder_)) {
            if (!RealFileSystem().isDirectory(JoinPath(folder_, name))) {
                names.push_back(name);
                continue;
            }
            for (const auto& inner : RealFileSystem().list(JoinPath(folder_, name)))
                names.push_back(name + "/" + inner);
        }
        for (const auto& name : names) {
            auto f = RealFileSystem().open(JoinPath(folder_, name), OpenMode::ReadOnly);
            const int inode = inodeOf(f->identity());
            std::vector<std::uint8_t> bytes(f->size());
            bytes.resize(f->readAt(0, bytes.data(), bytes.size()));
            initialInodes_[inode] = std::move(bytes);
            initialNames_[name] = inode;
        }
    }

    const std::string& folder() const { return folder_; }
    const std::vector<Op>& ops() const { return ops_; }
    const std::map<std::string, int>& initialNames() const { return initialNames_; }
    const std::map<int, std::vector<std::uint8_t>>& initialInodes() const { return initialInodes_; }

    // A write the user was told is done: from here on it must survive.
    void acknowledge() { ops_.push_back(Op{Kind::Acknowledged, -1, {}, {}, 0, {}}); }

    std::unique_ptr<File> open(const std::string& p, OpenMode m) override
    {
        const bool existed = RealFileSystem().exists(p);
        auto f = RealFileSystem().open(p, m);
        if (!mine(p))
            return f;
        const int inode = inodeOf(f->identity());
        if (!existed)
            ops_.push_back(Op{Kind::Create, inode, nameOf(p), {}, 0, {}});
        return std::make_unique<RecordingFile>(std::move(f), *this, inode);
    }
    bool exists(const std::string& p) override { return RealFileSystem().exists(p); }
    bool isDirectory(const std::string& p) override { return RealFileSystem().isDirectory(p); }
    std::vector<std::string> list(const std::string& f) override { return RealFileSystem().list(f); }
    void rename(const std::string& a, const std::string& b) override
    {
        RealFileSystem().rename(a, b);
        if (mine(a) && mine(b) && FolderOf(a) == FolderOf(b))
            ops_.push_back(Op{Kind::Rename, -1, nameOf(a), nameOf(b), 0, {}});
        else if (mine(a) || mine(b))
            throw DbError(ErrorCode::InvalidArgument, "the replay keeps to one folder: " + a + " -> " + b, b);
    }
    void remove(const std::string& p) override
    {
        const bool existed = RealFileSystem().exists(p);
        RealFileSystem().remove(p);
        if (existed && mine(p))
            ops_.push_back(Op{Kind::Remove, -1, nameOf(p), {}, 0, {}});
    }
    void syncFolder(const std::string& f) override
    {
        // Recorded, not done: the states it leaves are rebuilt from the record.
        if (f == folder_ || FolderOf(f) == folder_)
            ops_.push_back(Op{Kind::SyncFolder, -1, f == folder_ ? std::string() : nameOf(f), {}, 0, {}});
    }
    std::pair<std::uint64_t, std::uint64_t> identity(const std::string& p) override
    {
        return RealFileSystem().identity(p);
    }
    FileStatus status(const std::string& p) override { return RealFileSystem().status(p); }
    std::unique_ptr<Folder> openFolder(const std::string& p, bool followLink) override
    {
        return RealFileSystem().openFolder(p, followLink);
    }
    std::string makeUniqueFolder(const std::string& prefix) override
    {
        return RealFileSystem().makeUniqueFolder(prefix);
    }
    void removeTree(const std::string& p) override { RealFileSystem().removeTree(p); }

private:
    class RecordingFile final : public File {
    public:
        RecordingFile(std::unique_ptr<File> inner, PowerCutRecorder& rec, int inode)
            : File(inner->path()),
              inner_(std::move(inner)),
              rec_(rec),
              inode_(inode)
        {}
        std::size_t readAt(std::uint64_t o, void* b, std::size_t n) override
        {
            return inner_->readAt(o, b, n);
        }
        void writeAt(std::uint64_t o, const void* b, std::size_t n) override
        {
            inner_->writeAt(o, b, n);
            const auto* p = static_cast<const std::uint8_t*>(b);
            rec_.ops_.push_back({Kind::Write, inode_, {}, {}, o, std::vector<std::uint8_t>(p, p + n)});
        }
        std::uint64_t size() override { return inner_->size(); }
        void truncate(std::uint64_t s) override
        {
            inner_->truncate(s);
            rec_.ops_.push_back(Op{Kind::Truncate, inode_, {}, {}, s, {}});
        }
        void sync() override
        {
            rec_.ops_.push_back(Op{Kind::Sync, inode_, {}, {}, 0, {}});
        }
        bool lock(std::uint64_t o, std::uint64_t l, LockKind k, bool w) override
        {
            return inner_->lock(o, l, k, w);
        }
        void unlock(std::uint64_t o, std::uint64_t l) override { inner_->unlock(o, l); }
        bool writable() const override { return inner_->writable(); }
        std::pair<std::uint64_t, std::uint64_t> identity() override { return inner_->identity(); }

    private:
        std::unique_ptr<File> inner_;
        PowerCutRecorder& rec_;
        int inode_;
    };

    bool mine(const std::string& p) const
    {
        return FolderOf(p) == folder_ || FolderOf(FolderOf(p)) == folder_;
    }
    // The path below the folder: a file of the folder's own by its name.
    std::string nameOf(const std::string& p) const { return p.substr(folder_.size() + 1); }
    int inodeOf(std::pair<std::uint64_t, std::uint64_t> id)
    {
        auto it = inodes_.find(id);
        if (it != inodes_.end())
            return it->second;
        const int n = static_cast<int>(inodes_.size());
        inodes_[id] = n;
        return n;
    }

    std::string folder_;
    std::vector<Op> ops_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> inodes_;
    std::map<std::string, int> initialNames_;
    std::map<int, std::vector<std::uint8_t>> initialInodes_;
};

// The folder's files by name.
using DiskState = std::map<std::string, std::vector<std::uint8_t>>;

class PowerCutStates {
public:
    explicit PowerCutStates(const PowerCutRecorder& rec) : rec_(rec) {}

    // Crash points: after 0 .. ops().size() operations.
    std::size_t crashPoints() const { return rec_.ops().size() + 1; }

    // The writes acknowledged before the crash point.
    int acknowledgedBefore(std::size_t k) const
    {
        int n = 0;
        for (std::size_t i = 0; i < k; ++i)
            n += rec_.ops()[i].kind == PowerCutRecorder::Kind::Acknowledged;
        return n;
    }

    // Calls visit with each state a power cut after the first k operations
    // may leave: every one when there are at most `all` of them, else
    // `samples` drawn with the seed.
    void forEachState(std::size_t k, std::uint64_t seed, std::uint64_t all, int samples,
                      const std::function<void(const DiskState&)>& visit) const
    {
        using Kind = PowerCutRecorder::Kind;
        std::map<std::string, int> names = rec_.initialNames();
        std::vector<const PowerCutRecorder::Op*> pendingNames;
        std::map<int, std::vector<std::vector<std::uint8_t>>> versions;  // [0]: as last flushed
        for (const auto& [inode, bytes] : rec_.initialInodes())
            versions[inode] = {bytes};
        for (std::size_t i = 0; i < k; ++i) {
            const auto& op = rec_.ops()[i];
            switch (op.kind) {
            case Kind::Write: {
                auto& v = versions[op.inode];
                if (v.empty())
                    v.emplace_back();
                std::vector<std::uint8_t> next = v.back();
                if (next.size() < op.offset + op.bytes.size())
                    next.resize(static_cast<std::size_t>(op.offset + op.bytes.size()), 0);
                std::copy(op.bytes.begin(), op.bytes.end(),
                          next.begin() + static_cast<std::ptrdiff_t>(op.offset));
                v.push_back(std::move(next));
                break;
            }
            case Kind::Truncate: {
                auto& v = versions[op.inode];
                if (v.empty())
                    v.emplace_back();
                std::vector<std::uint8_t> next = v.back();
                next.resize(static_cast<std::size_t>(op.offset), 0);
                v.push_back(std::move(next));
                break;
            }
            case Kind::Sync: {
                auto& v = versions[op.inode];
                if (!v.empty())
                    v.erase(v.begin(), v.end() - 1);
                break;
            }
            case Kind::Create:
                versions.try_emplace(op.inode, std::vector<std::vector<std::uint8_t>>{{}});
                pendingNames.push_back(&op);
                break;
            case Kind::Rename:
            case Kind::Remove: pendingNames.push_back(&op); break;
            case Kind::SyncFolder: {
                // Only the names of the flushed folder become durable.
                std::vector<const PowerCutRecorder::Op*> rest;
                for (const auto* n : pendingNames) {
                    const auto slash = n->name.find_last_of('/');
                    if ((slash == std::string::npos ? std::string() : n->name.substr(0, slash)) == op.name)
                        Apply(*n, names);
                    else
                        rest.push_back(n);
                }
                pendingNames = std::move(rest);
                break;
            }
            case Kind::Acknowledged: break;
            }
        }

        for (std::size_t prefix = 0; prefix <= pendingNames.size(); ++prefix) {
            std::map<std::string, int> at = names;
            for (std::size_t i = 0; i < prefix; ++i)
                Apply(*pendingNames[i], at);
            // The choices: per file its size, per sector its content.
            struct Choice {
                std::string name;
                int sector = -1;  // -1: the size
                std::vector<std::uint64_t> sizes;
                std::vector<std::vector<std::uint8_t>> sectors;
                std::size_t count() const { return sector < 0 ? sizes.size() : sectors.size(); }
            };
            std::vector<Choice> choices;
            std::map<std::pair<std::string, std::uint64_t>, std::vector<std::uint8_t>> fixed;
            for (const auto& [name, inode] : at) {
                const auto& v = versions[inode];
                Choice size{name, -1, {}, {}};
                std::uint64_t largest = 0;
                for (const auto& b : v) {
                    if (std::find(size.sizes.begin(), size.sizes.end(), b.size()) == size.sizes.end())
                        size.sizes.push_back(b.size());
                    largest = std::max<std::uint64_t>(largest, b.size());
                }
                choices.push_back(size);
                for (std::uint64_t s = 0; s * 512 < largest; ++s) {
                    Choice c{name, static_cast<int>(s), {}, {}};
                    for (const auto& b : v) {
                        std::vector<std::uint8_t> sector(512, 0);
                        for (std::size_t i = 0; i < 512 && s * 512 + i < b.size(); ++i)
                            sector[i] = b[static_cast<std::size_t>(s * 512 + i)];
                        if (std::find(c.sectors.begin(), c.sectors.end(), sector) == c.sectors.end())
                            c.sectors.push_back(std::move(sector));
                    }
                    if (c.sectors.size() > 1)
                        choices.push_back(std::move(c));
                    else
                        fixed[{name, s}] = c.sectors.front();
                }
            }
            auto build = [&](const std::vector<std::size_t>& pick) {
                DiskState state;
                std::map<std::string, std::uint64_t> sizes;
                for (std::size_t i = 0; i < choices.size(); ++i)
                    if (choices[i].sector < 0)
                        sizes[choices[i].name] = choices[i].sizes[pick[i]];
                for (const auto& [name, inode] : at) {
                    (void)inode;
                    std::vector<std::uint8_t>& bytes = state[name];
                    bytes.resize(static_cast<std::size_t>((sizes[name] + 511) / 512 * 512), 0);
                    for (std::size_t s = 0; s * 512 < bytes.size(); ++s) {
                        auto it = fixed.find({name, s});
                        if (it != fixed.end())
                            std::copy(it->second.begin(), it->second.end(),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(s * 512));
                    }
                }
                for (std::size_t i = 0; i < choices.size(); ++i) {
                    if (choices[i].sector < 0)
                        continue;
                    std::vector<std::uint8_t>& bytes = state[choices[i].name];
                    const std::size_t at = static_cast<std::size_t>(choices[i].sector) * 512;
                    if (at < bytes.size())
                        std::copy(choices[i].sectors[pick[i]].begin(), choices[i].sectors[pick[i]].end(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at));
                }
                for (auto& [name, bytes] : state)
                    bytes.resize(static_cast<std::size_t>(sizes[name]));
                visit(state);
            };
            std::uint64_t product = 1;
            for (const auto& c : choices)
                product = product > all ? product : product * c.count();
            std::vector<std::size_t> pick(choices.size(), 0);
            if (product <= all) {
                for (std::uint64_t n = 0; n < product; ++n) {
                    std::uint64_t rest = n;
                    for (std::size_t i = 0; i < choices.size(); ++i) {
                        pick[i] = static_cast<std::size_t>(rest % choices[i].count());
                        rest /= choices[i].count();
                    }
                    build(pick);
                }
            } else {
                std::mt19937_64 random(seed * 1000003 + k * 131 + prefix);
                for (int n = 0; n < samples + 2; ++n) {
                    for (std::size_t i = 0; i < choices.size(); ++i)
                        pick[i] = n == 0 ? 0
                            : n == 1     ? choices[i].count() - 1
                                         : static_cast<std::size_t>(random() % choices[i].count());
                    build(pick);
                }
            }
        }
    }

private:
    static void Apply(const PowerCutRecorder::Op& op, std::map<std::string, int>& names)
    {
        using Kind = PowerCutRecorder::Kind;
        if (op.kind == Kind::Create) {
            names[op.name] = op.inode;
        } else if (op.kind == Kind::Remove) {
            names.erase(op.name);
        } else if (op.kind == Kind::Rename) {
            auto it = names.find(op.name);
            if (it == names.end())
                return;
            const int inode = it->second;
            names.erase(it);
            names[op.to] = inode;
        }
    }

    const PowerCutRecorder& rec_;
};

}  // namespace tw::db::test
