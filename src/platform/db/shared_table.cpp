// The shared state of one open table file, and the rules that keep a table
// whole while several processes read and write it and any of them may die.
//
// Invariants (between operations, for every table file):
//  1. The .dbf is its header, then exactly `count` records of
//     `recordLength` bytes, then at most the 0x1A end mark. Bytes beyond
//     (an append of an older version or another program cut off before its
//     header write) are trimmed by the next writer under the header lock.
//  2. Every counted record holds all of one write: never part of one write
//     and part of another (the record journal, record_journal.h).
//  3. The change counter (header bytes 16-19) only grows. A record write
//     operation raises it twice: before it touches any record, and with the
//     new count when its records are in place.
//  4. So a record read without a lock is whole when the header, read after
//     it, still shows the count and counter this process last saw; else it is
//     read again under the shared header lock (readChecked).
//  5. The record journal (.twr) is empty except while a journaled operation
//     runs; a journal found non-empty is applied, dropped (cut off itself) or
//     refused (the table was written by another program since, or its head
//     is damaged) by the next holder of the exclusive header lock, before it
//     reads or writes records. It is written whole, its magic with it, and
//     flushed once before the table is touched; its head, which holds the
//     header as it was, lies in the first 512-byte sector, so a journal
//     whose checksum fails beside that header unchanged (3) was cut off
//     while it was written and never began (in a batch, the batch journal,
//     10, decides besides); one whose checksum fails beside the new header
//     it holds, or whose batch journal is gone beside a table holding all
//     it writes, was done, its clearing lost to a power cut. A journal just
//     made has its folder flushed before it is written. A journal of no
//     bytes at all is never this
//     program's doing once it has been written (it is cleared, never cut to
//     nothing): beside a table whose counter is odd (3), that it is not
//     older than and whose kept order (11) was not written for, it stands
//     for a write that touched the table, and is refused as a damaged head
//     is.
//  6. Memo blocks are written into fresh space and flushed before the
//     journal of the records that point at them; old blocks are never
//     overwritten, and the next-free pointer never lies past the file's end.
//  7. A replace journal (.twj, tableops.cpp) names only files of its own
//     table, by name, in the folder where it lies.
//  8. Inside this process, the cache, index orders and key maps hold what the
//     file holds at `hdr` plus this process's gathered writes (`pending_`).
//     A write this process abandoned vouches for nothing it saw: until a
//     look under the header lock gets through (its journal read through, or
//     found cleared), every read looks again (`lookAgain_`), for the table
//     may hold part of the write under the very header `hdr` holds.
//  9. No file of a table is opened through a symbolic link or as anything but
//     a plain file (fileio.h); a file the engine makes is created new or, the
//     record journal, created when missing and never emptied. A link in
//     place of one is reported as damage of the table (ForTable).
// 10. A batch journal (NAME.DBF.<pid>.<n>.twb, record_journal.h) is a new
//     file per batch over several tables, in the folder of the batch's first
//     table; it and the tables' journals name the files of their own folder
//     by name alone. It is whole on disk, and its folder flushed, before any table of
//     the batch is touched: that is the instant the batch happens. It is
//     removed once no table's journal names it any more (batch_commit.cpp).
// 11. The kept order (.two, read_order.cpp) is believed only when it was
//     written for the table's present count and counter and names every
//     record once; it is written anew, never flushed, after the table's
//     write is whole, so a lost or stale one costs the order, never a record.
// 12. The index definitions (.twi) and every file that replaces a table's
//     files whole (.twtmp, tableops.cpp) are written under a new name,
//     flushed, and put in place through a replace journal (7). Record
//     writes never touch the .twi.
// 13. The flushes of one write, in this order: the .dbt (6), the record
//     journal(s) (5), the batch journal and its folder (10), the .dbf. The
//     clearing of a journal, the removal of a batch journal and the kept
//     order (11) come after and are not flushed: whoever finds them undone
//     redoes the same write or falls back on the file. A failure before the
//     .dbf's flush is undone before it reaches the caller ("Nothing of the
//     change was written"); a failure after it is no failure of the write.
//     batch_commit.cpp has the steps.
// 14. Every operation on a file or folder of a table (open, read, write,
//     size, truncate, flush, lock, list, look, rename, remove) goes through
//     the one seam, fileio.h, so that a test can fail each of them; the
//     poll's stamp of a table (StampTable) too.
// 15. Only one write goes unflushed: a single record inside one 512-byte
//     sector, outside a batch, that needs no journal, when its writer asks
//     (Table::Flush::Later, the test-and-set of a lock flag whose loss to a
//     power cut costs nothing). A power cut leaves that record old or new and
//     the header's counter odd or even (3), never part of it; every process
//     sees it at once. Anything wider is journaled and flushed (13).
// 16. A journaled write lets each run of its new records go once the journal
//     holds it, and writes the table from what the journal gives back,
//     checked against the journal's own hash of those bytes; a journal that
//     does not give them back whole fails the write before the .dbf's flush
//     (13), and it is undone.
// 17. What this process holds of a table's records (8) was read after the
//     table's look was taken (record_cache.h): at the open, whenever
//     everything held is dropped, and after each write of this process that
//     found the file as the look said. A closed table's runs, key maps and
//     write log (Table::writtenSince) are taken back by an open only when
//     KeptReadsTrusted finds the file looking as it did then, so another
//     program's write, made while the table was open or after, is seen by
//     the next open. While the table stays open such a write is seen only
//     when it moves the count (8).
//
// Locks (open-file-description locks on bytes of the .dbf beyond any data;
// docs/table-files.md has the offsets) and the states of one process:
//
//   closed --open--> open (open lock shared; exclusive for an exclusive open,
//                    pack, sort, copy over, create over, delete)
//   open --edit/delete--> editing record n (record lock n, not waited for;
//                    test-and-set waits; none of its own while an editing
//                    pass holds the locks of records 1..count as one range)
//   editing --post--> writing memos (memo lock, waited for, released before
//                    the header lock is taken)
//                --> writing records (header lock exclusive, waited for)
//                --> open (header lock released when the write, or the
//                    batch that gathered it, is committed; record lock last)
//   open --refresh that saw a change, load, confirming read--> header lock
//                    shared for the read, released at once.
//
// Order: open lock, then record lock, then memo lock (released), then header
// lock. A single write holds one table's header lock. A batch over several
// tables holds the header lock of every table it wrote until it commits; it
// waits for the first without end and for each further one at most ten
// seconds, then drops the whole batch (batch_commit.cpp), so two processes'
// batches never wait on each other for ever. No process waits for a record
// lock while it holds a header lock (test-and-set commits the batch first).

#include "platform/db/shared_table.h"

#include "platform/db/record_journal.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>


namespace tw::db::detail {

namespace {

// A table nobody sees yet (MarkUnseenTable) is written in runs of this many
// gathered blocks (about a megabyte) rather than held whole until its batch ends.
constexpr std::size_t kRunBlocks = 16;

}  // namespace

namespace {

std::recursive_mutex g_registryMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<SharedTable>>& Registry()
{
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<SharedTable>> r;
    return r;
}

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string s)
{
    for (auto& c : s)
        c = Upper(c);
    return s;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

class HeaderLock {
public:
    HeaderLock(File& f, LockKind k) : f_(f) { f_.lock(kLockHeader, 1, k, true); }
    ~HeaderLock() { f_.unlock(kLockHeader, 1); }

private:
    File& f_;
};

}  // namespace

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::string NormalizeTableName(const std::string& name)
{
    // A table is a file of the database folder: a name that names a folder
    // (or climbs out of it) would let create, copy, pack and delete act on
    // files elsewhere.
    if (!IsPlainFileName(name))
        throw DbError(
            ErrorCode::InvalidArgument,
            "Invalid table name \"" + name + "\": a table name is a plain file name, without folders", name);
    std::string n = name;
    if (n.find('.') == std::string::npos)
        n += ".dbf";
    return n;
}

TableFiles FindTableFiles(const std::string& folder, const std::string& name)
{
    TableFiles t;
    std::string n = NormalizeTableName(name);
    t.folder = folder;
    t.base = n.substr(0, n.find_last_of('.'));
    // One listing of the folder finds every file of the family; an exact
    // name wins over one that differs in case.
    const std::string wantDbf = UpperAscii(n);
    std::string dbf, memo, index, journal, records;
    auto take = [](std::string& slot, const std::string& found, const std::string& exact) {
        if (slot.empty() || found == exact)
            slot = found;
    };
    const auto names = Fs().list(t.folder);
    // A name without an extension is first looked for as given: another
    // dBase program may keep a table in a file without one ("wo1").
    if (n != name) {
        const std::string wantBare = UpperAscii(name);
        for (const auto& f : names)
            if (UpperAscii(f) == wantBare && !Fs().isDirectory(JoinPath(t.folder, f)))
                take(dbf, f, name);
    }
    if (dbf.empty())
        for (const auto& f : names)
            if (UpperAscii(f) == wantDbf)
                take(dbf, f, n);
    if (!dbf.empty())
        t.base = dbf.substr(0, dbf.find_last_of('.'));
    const std::string upBase = UpperAscii(t.base);
    const std::string upDbf = UpperAscii(dbf.empty() ? n : dbf) + ".";
    for (const auto& f : names) {
        const std::string u = UpperAscii(f);
        if (u.size() > upDbf.size() + 4 && u.rfind(upDbf, 0) == 0 && u.compare(u.size() - 4, 4, ".TWB") == 0)
            t.batches.push_back(JoinPath(t.folder, f));
        if (u == upBase + ".DBT")
            take(memo, f, t.base + ".dbt");
        else if (u == upBase + ".TWI")
            take(index, f, t.base + ".twi");
        else if (u == upBase + ".TWJ")
            take(journal, f, t.base + ".twj");
        else if (u == upBase + ".TWR")
            take(records, f, t.base + ".twr");
    }
    if (!dbf.empty())
        t.dbf = JoinPath(t.folder, dbf);
    if (!memo.empty())
        t.memo = JoinPath(t.folder, memo);
    if (!index.empty())
        t.index = JoinPath(t.folder, index);
    if (!journal.empty())
        t.journal = JoinPath(t.folder, journal);
    if (!records.empty())
        t.records = JoinPath(t.folder, records);
    return t;
}

bool ParseIndexExpression(const std::string& expr, std::string& field, bool& upper)
{
    std::string e = Trim(expr);
    std::string u = UpperAscii(e);
    upper = false;
    if (u.rfind("UPPER(", 0) == 0 && !u.empty() && u.back() == ')') {
        upper = true;
        u = Trim(u.substr(6, u.size() - 7));
    }
    if (u.empty())
        return false;
    for (char c : u)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    field = u;
    return true;
}

std::vector<IndexDef> ReadIndexDefs(const std::string& path)
{
    std::vector<IndexDef> defs;
    if (path.empty())
        return defs;
    auto f = Fs().open(path, OpenMode::ReadOnly);
    std::uint64_t size = f->size();
    if (size > 1 << 20)
        throw DbError(ErrorCode::IndexError, "Index definitions too large: " + path, path);
    std::string text(size, '\0');
    f->readAt(0, text.data(), text.size());
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            first = false;
            if (line.rfind("TARNWICK-INDEX", 0) != 0)
                throw DbError(ErrorCode::IndexError, "Not an index definition file: " + path, path);
            continue;
        }
        if (Trim(line).empty())
            continue;
        auto t1 = line.find('\t');
        auto t2 = t1 == std::string::npos ? std::string::npos : line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            throw DbError(ErrorCode::IndexError, "Damaged index definition in " + path, path);
        IndexDef d;
        d.name = line.substr(0, t1);
        d.expression = line.substr(t1 + 1, t2 - t1 - 1);
        d.descending = UpperAscii(Trim(line.substr(t2 + 1))) == "DESC";
        defs.push_back(d);
    }
    return defs;
}

std::string IndexDefsText(const std::vector<IndexDef>& defs)
{
    std::string s = "TARNWICK-INDEX 1\n";
    for (const auto& d : defs)
        s += d.name + "\t" + d.expression + "\t" + (d.descending ? "DESC" : "ASC") + "\n";
    return s;
}

// ---------------------------------------------------------- gathered records

void PendingRecords::setRecordLength(std::size_t n)
{
    if (std::max<std::size_t>(1, n) != length_)
        spare_.clear();
    length_ = std::max<std::size_t>(1, n);
    perBlock_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, ((std::size_t{128} << 10) - 1) / length_));
}

const std::uint8_t* PendingRecords::find(std::uint32_t recno) const
{
    auto it = slots_.find(recno);
    return it == slots_.end() ? nullptr : at(it->second);
}

void PendingRecords::put(std::uint32_t recno, const std::uint8_t* rec)
{
    auto [it, added] = slots_.emplace(recno, static_cast<std::uint32_t>(slots_.size()));
    const std::uint32_t slot = it->second;
    if (added) {
        // A new slot is always the next one of the last block: the record is
        // appended to it rather than copied over zeros written first (a push
        // or an upgrade gathers tens of megabytes).
        if (slot / perBlock_ == blocks_.size()) {
            if (spare_.empty()) {
                blocks_.emplace_back();
                blocks_.back().reserve(static_cast<std::size_t>(perBlock_) * length_ + 1);
            } else {
                blocks_.push_back(std::move(spare_.back()));
                spare_.pop_back();
                blocks_.back().clear();
            }
        }
        AppendBytes(blocks_.back(), rec, length_);
        return;
    }
    std::memcpy(blocks_[slot / perBlock_].data() + static_cast<std::size_t>(slot % perBlock_) * length_, rec,
                length_);
}

bool PendingRecords::takeRun(std::uint64_t recordsAt, std::vector<RecordWrite>& writes)
{
    if (slots_.empty() || last() - first() + 1 != slots_.size())
        return false;
    for (const auto& [recno, slot] : slots_)
        if (slot != recno - first())
            return false;
    const std::uint64_t at = recordsAt + static_cast<std::uint64_t>(first() - 1) * length_;
    std::size_t left = slots_.size();
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const std::size_t n = std::min<std::size_t>(left, perBlock_);
        blocks_[b].resize(n * length_);
        writes.push_back({at + static_cast<std::uint64_t>(b) * perBlock_ * length_, std::move(blocks_[b])});
        left -= n;
    }
    clear();
    return true;
}

void PendingRecords::recycle(std::vector<RecordWrite>& writes)
{
    const std::size_t capacity = static_cast<std::size_t>(perBlock_) * length_;
    for (RecordWrite& w : writes)
        if (spare_.size() < kRunBlocks && w.bytes.capacity() >= capacity)
            spare_.push_back(std::move(w.bytes));
}

void PendingRecords::clear()
{
    slots_.clear();
    blocks_.clear();
}

// ------------------------------------------------------------------ opening

namespace {
std::set<std::pair<std::uint64_t, std::uint64_t>>& UnseenTables()
{
    static std::set<std::pair<std::uint64_t, std::uint64_t>> tables;
    return tables;
}
}  // namespace

std::multiset<std::pair<std::uint64_t, std::uint64_t>>& UnseenFolders()
{
    static std::multiset<std::pair<std::uint64_t, std::uint64_t>> folders;
    return folders;
}

void MarkUnseenFolder(std::pair<std::uint64_t, std::uint64_t> identity, bool unseen)
{
    std::lock_guard<std::recursive_mutex> guard(g_registryMutex);
    if (unseen) {
        UnseenFolders().insert(identity);
    } else {
        auto it = UnseenFolders().find(identity);
        if (it != UnseenFolders().end())
            UnseenFolders().erase(it);
    }
}

bool IsUnseenFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> guard(g_registryMutex);
    return !UnseenFolders().empty() && UnseenFolders().count(Fs().identity(folder)) != 0;
}

void MarkUnseenTable(std::pair<std::uint64_t, std::uint64_t> identity, bool unseen)
{
    std::lock_guard<std::recursive_mutex> guard(g_registryMutex);
    if (unseen)
        UnseenTables().insert(identity);
    else
        UnseenTables().erase(identity);
}

std::shared_ptr<SharedTable> SharedTable::Acquire(const TableFiles& files, bool exclusive)
{
    const std::string& path = files.dbf;
    std::lock_guard<std::recursive_mutex> guard(g_registryMutex);
    auto id = Fs().identity(path);
    auto it = Registry().find(id);
    if (id.second != 0 && it != Registry().end()) {
        if (auto t = it->second.lock()) {
            if (exclusive)
                t->upgradeToExclusive();
            return t;
        }
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::shared_ptr<SharedTable> t(new SharedTable());
        t->path = path;
        t->name = FileNameOf(path);
        t->file = ForTable(path, [&] { return Fs().open(path, OpenMode::ReadWrite); });
        const bool canWrite = t->file->writable();
        LockKind kind = (exclusive && canWrite) ? LockKind::Exclusive : LockKind::Shared;
        if (!t->file->lock(kLockOpen, 1, kind, false)) {
            throw DbError(ErrorCode::TableInUse,
                          exclusive
                              ? "Table " + path + " is open by another user; it cannot be opened exclusively"
                              : "Table " + path + " is opened exclusively by another user",
                          path);
        }
        // A pack, sort or copy may have renamed a new file into place while we
        // opened the old one: then open again.
        t->identity_ = t->file->identity();
        if (t->identity_ != Fs().identity(path))
            continue;
        if (exclusive && canWrite)
            t->exclusiveHolders = 1;
        t->unseen_ = UnseenTables().count(t->identity_) != 0
            || (!UnseenFolders().empty() && UnseenFolders().count(Fs().identity(files.folder)) != 0);
        ForTable(path, [&] { t->load(files); });
        t->takeWhatWasKept();
        Registry()[t->identity_] = t;
        return t;
    }
    throw DbError(ErrorCode::TableInUse, "Table " + path + " keeps being replaced by another user", path);
}

bool SharedTable::OpenInProcess(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(g_registryMutex);
    auto id = Fs().identity(path);
    auto it = Registry().find(id);
    return it != Registry().end() && !it->second.expired();
}

void SharedTable::keepWhatWasRead()
{
    KeptOfTable k;
    k.identity = identity_;
    // Only what tells the truth of the file as it is now: nothing while a
    // dead writer's journal is read through, or of a table nobody sees, or
    // when someone unseen may have written since it was read.
    if (!unseen_ && !overlay_ && !writing_ && identity_.second != 0 && cache_.readStamp()) {
        for (auto& [id, m] : keyMaps_)
            if (m.valid)
                k.maps.emplace(id, std::move(m));
        k.runs = cache_.releaseRuns(k.runBytes);
        k.look = {prefix_, cache_.readStamp()};
        k.writeEpoch = writeEpoch;
        k.writeLog = std::move(writeLog);
    }
    KeepOfClosedTable(std::move(k));
}

void SharedTable::takeWhatWasKept()
{
    std::optional<KeptOfTable> k = TakeKeptOfTable(identity_);
    if (!k || !KeptReadsTrusted(k->look, {prefix_, cache_.readStamp()}, overlay_ != nullptr, unseen_))
        return;
    keyMaps_ = std::move(k->maps);
    if (!k->runs.empty())
        cache_.adoptRuns(std::move(k->runs));
    // The marks given out before the close still tell: nobody else wrote
    // since (the look is the same), and nothing of this process wrote
    // without an open table.
    if (k->writeEpoch != 0) {
        writeEpoch = k->writeEpoch;
        writeLog = std::move(k->writeLog);
    }
}

SharedTable::~SharedTable()
{
    // A batch holds its tables until it commits: a table that goes away
    // while writing has nothing gathered that anyone was told was written.
    if (writing_) {
        try {
            abandonWrites();
        } catch (...) {
        }
    }
    std::lock_guard<std::recursive_mutex> guard(g_registryMutex);
    try {
        keepWhatWasRead();
    } catch (...) {
    }
    auto it = Registry().find(identity_);
    if (it != Registry().end() && it->second.expired())
        Registry().erase(it);
}

void SharedTable::upgradeToExclusive()
{
    if (exclusiveHolders == 0 && file->writable()) {
        if (!file->lock(kLockOpen, 1, LockKind::Exclusive, false))
            throw DbError(ErrorCode::TableInUse,
                          "Table " + path + " is open by another user; it cannot be opened exclusively",
                          path);
    }
    ++exclusiveHolders;
}

void SharedTable::releaseExclusive()
{
    if (exclusiveHolders > 0 && --exclusiveHolders == 0 && file->writable())
        file->lock(kLockOpen, 1, LockKind::Shared, true);
}

void SharedTable::load(const TableFiles& files)
{
    journalPath_ = files.records.empty() ? JoinPath(files.folder, files.base + ".twr") : files.records;
    orderPath_ = ReadOrderPath(files.folder, files.base);
    if (!files.records.empty() && openJournal() && file->writable()) {
        // A write cut off by a crash is finished (or found to be foreign)
        // before anyone reads the records it was writing; an empty journal
        // too may stand for one (EmptyJournalHidesAWrite).
        HeaderLock hl(*file, LockKind::Exclusive);
        recoverJournal();
    }
    HeaderLock hl(*file, LockKind::Shared);
    stampReads();  // before anything is read
    refreshOverlay();  // one this process may not apply is read through
    // A batch journal named after this table exists only while its writer
    // holds this header lock: one seen here was left by a writer that died
    // once every table's journal was done with it.
    if (file->writable())
        for (const auto& b : files.batches)
            RemoveBatchWhenDone(b);
    const std::uint64_t size = fileSize();
    if (size < kHeaderPrefix)
        throw DbError(ErrorCode::CorruptFile, "Corrupt table " + path + ": the file is shorter than a header",
                      path);
    // Some seventy tables are opened at a start, most of them small: a
    // small table is read whole with its header, in one read, and its
    // records are kept as its first run (read under the header lock, they
    // are what the header counts); of a larger one the header is read
    // whole in one read but for a table of very many fields.
    constexpr std::uint64_t kWholeTableBytes = 136 * 1024, kHeaderRead = 8192;
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(size <= kWholeTableBytes ? size : std::min<std::uint64_t>(size, kHeaderRead)));
    const std::size_t got = readBytes(0, head.data(), head.size());
    if (got < kHeaderPrefix)
        throw DbError(ErrorCode::CorruptFile, "Corrupt table " + path + ": the header is cut short", path);
    std::uint16_t hlen = HeaderLengthOf(head.data());
    if (hlen > size || hlen < kHeaderPrefix + 1)
        throw DbError(ErrorCode::CorruptFile,
                      "Corrupt table " + path + ": header length " + std::to_string(hlen)
                          + " does not fit the file",
                      path);
    if (hlen > got) {
        head.resize(hlen);
        if (readBytes(0, head.data(), hlen) != hlen)
            throw DbError(ErrorCode::CorruptFile, "Corrupt table " + path + ": the header is cut short", path);
    }
    const std::size_t read = std::max<std::size_t>(got, hlen);
    std::vector<std::uint8_t> records;
    if (read > hlen) {
        records.assign(head.begin() + hlen, head.begin() + static_cast<std::ptrdiff_t>(read));
        head.resize(hlen);
    }
    layout = ParseLayout(head, size, path);
    std::memcpy(prefix_.data(), head.data(), kHeaderPrefix);
    hdr = ParseHeaderState(head.data());
    for (const auto& f : layout.fields)
        fieldDefs.push_back(f.def);
    cache_.setRecordLength(layout.recordLength);
    pending_.setRecordLength(layout.recordLength);
    const std::size_t recordBytes = static_cast<std::size_t>(hdr.recordCount) * layout.recordLength;
    if (hdr.recordCount > 0 && hdr.recordCount <= cache_.runRecords() && recordBytes <= records.size()) {
        KeptRuns first;
        RecordBytes run;
        AppendBytes(run, records.data(), recordBytes);
        first.emplace(0, std::move(run));
        cache_.adoptRuns(std::move(first));
    }

    if (layout.hasMemoFields()) {
        if (files.memo.empty())
            throw DbError(ErrorCode::NotFound, "Memo file " + files.base + ".dbt of " + path + " is missing",
                          path);
        memo = std::make_unique<MemoFile>(Fs().open(files.memo, OpenMode::ReadWrite), layout.memo);
        if (unseen_)
            memo->setPrivate();
    }
    indexDefs = ReadIndexDefs(files.index);
    for (const auto& d : indexDefs) {
        std::string fname;
        bool up = false;
        if (!ParseIndexExpression(d.expression, fname, up) || layout.fieldIndex(fname) < 0)
            throw DbError(ErrorCode::IndexError,
                          "Index " + d.name + " of " + path + " names an unknown field: " + d.expression,
                          path);
    }
}

// ------------------------------------------------------------------- header

bool SharedTable::readHeader(bool locked)
{
    // While this process writes (a batch), it holds the header lock: nobody
    // else can have changed the table, and the disk does not yet show what
    // the batch gathered.
    if (writing_)
        return false;
    std::uint8_t p[kHeaderPrefix];
    std::size_t n = file->readAt(0, p, kHeaderPrefix);
    if (!locked && n == kHeaderPrefix) {
        // Unchanged needs no lock: a read torn by a concurrent header write
        // cannot show all of the old count and counter unless it read before
        // the write. A change is confirmed under the header lock.
        HeaderState quick = ParseHeaderState(p);
        if (!lookAgain_ && quick.recordCount == hdr.recordCount && quick.changeCounter == hdr.changeCounter)
            return false;
        HeaderLock hl(*file, LockKind::Shared);
        refreshOverlay();
        n = readBytes(0, p, kHeaderPrefix);
    } else if (locked) {
        refreshOverlay();
        n = readBytes(0, p, kHeaderPrefix);
    }
    if (n != kHeaderPrefix)
        throw DbError(ErrorCode::CorruptFile, "Corrupt table " + path + ": the header is cut short", path);
    HeaderState st = ParseHeaderState(p);
    std::memcpy(prefix_.data(), p, kHeaderPrefix);
    if (st.recordCount == hdr.recordCount && st.changeCounter == hdr.changeCounter)
        return false;
    assert(st.recordCount >= hdr.recordCount || st.changeCounter != hdr.changeCounter);  // 3
    const std::uint64_t need =
        layout.headerLength + static_cast<std::uint64_t>(st.recordCount) * layout.recordLength;
    if (need > fileSize())
        throw DbError(ErrorCode::CorruptFile,
                      "Corrupt table " + path + ": the header counts more records than the file holds", path);
    hdr = st;
    invalidate();
    return true;
}

void SharedTable::stampReads()
{
    std::optional<FileStamp> stamp = unseen_ ? std::nullopt : StampOfFile(path, identity_);
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (stamp && StampTooRecent(*stamp, now.count()))
        stamp.reset();
    cache_.setReadStamp(stamp);
}

void SharedTable::invalidate()
{
    stampReads();  // whatever is read from now on is read after it
    cache_.clear();
    lastRecno_ = 0;
    for (auto& [k, o] : orders_) {
        o.valid = false;
        o.order.clear();
        o.nkeys.clear();
        o.skeys.clear();
    }
    for (auto& [k, m] : keyMaps_) {
        m.valid = false;
        m.map.clear();
    }
    alongWalk_.reset();
    live_ = -1;
    orderState_ = OrderState::Unknown;
    readOrder_ = ReadOrder{};
    ++dataGen;
    startWriteEpoch();
}

std::uint64_t SharedTable::NewWriteEpoch()
{
    // Tables are opened and refreshed on worker threads too: two epochs
    // handed out at once must still differ.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void SharedTable::startWriteEpoch()
{
    writeEpoch = NewWriteEpoch();
    writeLog.clear();
}

// ------------------------------------------------------------------ records

const std::uint8_t* SharedTable::record(std::uint32_t recno)
{
    const std::uint8_t* rec = readRecord(recno);
    if (alongWalk_ && recno == alongWalk_->next)
        feedAlongWalk(recno, rec);
    return rec;
}

const std::uint8_t* SharedTable::readRecord(std::uint32_t recno)
{
    if (recno == 0 || recno > hdr.recordCount)
        throw DbError(ErrorCode::NoCurrentRecord,
                      "Record " + std::to_string(recno) + " does not exist in " + path, path);
    assert(!writing_ || base_.recordCount <= hdr.recordCount);  // 8
    const std::uint32_t prev = lastRecno_;
    lastRecno_ = recno;
    if (const std::uint8_t* p = cache_.find(recno))
        return p;
    if (writing_)
        if (const std::uint8_t* pend = pending_.find(recno))
            return pend;
    const bool sequential = prev != 0 && (recno == prev + 1 || recno + 1 == prev);
    if (!sequential) {
        // Random access (locate, goTo): read just this record.
        std::vector<std::uint8_t> buf(layout.recordLength);
        readRecordFromDisk(recno, buf.data());
        return cache_.keepSingle(recno, std::move(buf));
    }
    return readRuns(recno, prev);
}

std::uint8_t* SharedTable::readRuns(std::uint32_t recno, std::uint32_t prev)
{
    RecordCache::RunRead r;
    cache_.beginRunRead(r, recno, prev, hdr.recordCount);
    const std::uint32_t runRecords = cache_.runRecords(), firstRec = r.firstRecord, n = r.records;
    const auto at = [&](std::uint32_t rec) { return r.at(rec, runRecords, layout.recordLength); };
    const std::uint64_t off =
        layout.headerLength + static_cast<std::uint64_t>(firstRec - 1) * layout.recordLength;
    // Records a batch of this process gathered are not on disk yet.
    const std::uint32_t onDisk = writing_ ? base_.recordCount : hdr.recordCount;
    const std::uint32_t fromDisk = firstRec > onDisk ? 0 : std::min(n, onDisk - firstRec + 1);
    if (fromDisk > 0) {
        std::array<ReadPart, RecordCache::kReadAheadRuns> parts;
        std::size_t count = 0;
        for (std::uint32_t done = 0; done < fromDisk; done += runRecords, ++count)
            parts[count] = {r.data[count],
                            static_cast<std::size_t>(std::min(runRecords, fromDisk - done)) * layout.recordLength};
        readChecked(off, parts.data(), count, 0);
    }
    for (std::uint32_t rec = firstRec + fromDisk; rec < firstRec + n; ++rec)  // gathered only, laid over zeros
        std::memset(at(rec), 0, layout.recordLength);
    if (writing_)
        pending_.forRange(firstRec, firstRec + n, [&](std::uint32_t rec, const std::uint8_t* bytes) {
            std::memcpy(at(rec), bytes, layout.recordLength);
        });
    return cache_.endRunRead(r, recno);
}

void SharedTable::readRecordFromDisk(std::uint32_t recno, std::uint8_t* out)
{
    if (writing_) {
        if (const std::uint8_t* pend = pending_.find(recno)) {
            std::memcpy(out, pend, layout.recordLength);
            return;
        }
    }
    const std::uint64_t off =
        layout.headerLength + static_cast<std::uint64_t>(recno - 1) * layout.recordLength;
    readChecked(off, out, layout.recordLength, recno);
}

void SharedTable::readChecked(std::uint64_t off, std::uint8_t* out, std::size_t n, std::uint32_t recno)
{
    ReadPart part{out, n};
    readChecked(off, &part, 1, recno);
}

void SharedTable::readChecked(std::uint64_t off, const ReadPart* parts, std::size_t count, std::uint32_t recno)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n += parts[i].bytes;
    auto cutShort = [&] {
        throw DbError(ErrorCode::CorruptFile,
                      "Corrupt table " + path + ": "
                          + (recno ? "record " + std::to_string(recno) + " is cut short"
                                   : std::string("records are cut short")),
                      path);
    };
    if (readBytes(off, parts, count) != n)
        cutShort();
    if (writing_)
        return;  // this process holds the header lock: nobody writes
    // Every writer changes the header before it touches a record (invariant
    // 4): a header that still shows what this process last saw proves that
    // no write overlapped the read, without taking a lock. Otherwise read
    // again under the shared header lock, which no writer holds half way.
    std::uint8_t p[kHeaderPrefix];
    if (file->readAt(0, p, kHeaderPrefix) == kHeaderPrefix) {
        const HeaderState now = ParseHeaderState(p);
        if (!lookAgain_ && now.recordCount == hdr.recordCount && now.changeCounter == hdr.changeCounter)
            return;
    }
    HeaderLock hl(*file, LockKind::Shared);
    refreshOverlay();
    if (readBytes(off, parts, count) != n)
        cutShort();
}

bool SharedTable::openJournal()
{
    // Gone meanwhile: a pack or copy that replaced the table removed it (it
    // cannot come back while this process holds the table open).
    if (!journal_)
        journal_ = ForTable(path, [&] { return OpenIfPresent(journalPath_); });
    return journal_ != nullptr;
}

void SharedTable::refreshOverlay()
{
    readOverlay();
    // While a journal is read through, the header on disk is not the one
    // the reads show, and may be the one hdr held before: every read looks.
    lookAgain_ = lookAgain_ && overlay_ != nullptr;
}

void SharedTable::readOverlay()
{
    // Only a writer that died, or one that could not undo its failed write,
    // leaves a journal non-empty where a header lock can be had. The stamp
    // (its size and checksum) spares reading it again while it stays the same.
    if (!journal_ && (!Fs().exists(journalPath_) || !openJournal())) {
        overlay_.reset();
        return;
    }
    std::uint8_t magic[8] = {};
    const std::uint64_t size = journal_->size();
    if (size < 16 || journal_->readAt(0, magic, 8) != 8
        || std::all_of(magic, magic + 8, [](std::uint8_t c) { return c == 0; })) {
        overlay_.reset();
        return;
    }
    std::uint8_t tail[8] = {};
    journal_->readAt(size - 8, tail, 8);
    std::uint64_t stamp = size * 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 8; ++i)
        stamp ^= static_cast<std::uint64_t>(tail[i]) << (8 * i);
    if (overlay_ && stamp == overlayStamp_)
        return;
    overlay_.reset();
    auto pending = std::make_unique<PendingJournal>();
    try {
        if (ReadRecordJournal(*file, *journal_, *pending) == JournalState::Pending) {
            overlay_ = std::move(pending);
            overlayStamp_ = stamp;
        }
    } catch (const DbError& e) {
        // A journal that cannot be read says nothing of whether the table
        // holds half of its write: the read fails rather than show records
        // that may be torn, and is tried again when next wanted.
        if (e.code() == ErrorCode::IoError)
            throw;
        // Not to be trusted: read the table as it is; whoever may write
        // next reports it and clears it.
    }
}

std::size_t SharedTable::readBytes(std::uint64_t off, std::uint8_t* out, std::size_t n)
{
    ReadPart part{out, n};
    return readBytes(off, &part, 1);
}

std::size_t SharedTable::readBytes(std::uint64_t off, const ReadPart* parts, std::size_t count)
{
    std::size_t got = count == 1 ? file->readAt(off, parts[0].at, parts[0].bytes)
                                 : file->readAtParts(off, parts, count);
    if (!overlay_)
        return got;
    std::uint64_t partOff = off;
    for (std::size_t i = 0; i < count; partOff += parts[i].bytes, ++i) {
        auto* out = static_cast<std::uint8_t*>(parts[i].at);
        const std::size_t n = parts[i].bytes;
        for (const auto& w : overlay_->writes) {
            const std::uint64_t a = std::max(partOff, w.offset), b = std::min(partOff + n, w.offset + w.length);
            if (a >= b)
                continue;
            std::memcpy(out + (a - partOff), w.bytes + (a - w.offset), static_cast<std::size_t>(b - a));
            got = std::max(got, static_cast<std::size_t>(b - off));
        }
        if (partOff < 32)
            std::memcpy(out, overlay_->newHeader.data() + partOff,
                        static_cast<std::size_t>(std::min<std::uint64_t>(32 - partOff, n)));
    }
    return got;
}

std::uint64_t SharedTable::fileSize()
{
    const std::uint64_t size = file->size();
    return overlay_ ? std::max(size, overlay_->endOfRecords + 1) : size;
}

// ------------------------------------------------------------------ writing

bool SharedTable::dropFinishedJournal()
{
    if (!Fs().exists(journalPath_))
        return true;
    if (!file->writable() || writing_ || InWriteBatch())
        return false;
    // Our own open lock is the only one left when it can be made exclusive.
    const bool upgrade = exclusiveHolders == 0;
    if (upgrade && !file->lock(kLockOpen, 1, LockKind::Exclusive, false))
        return false;
    bool dropped = false;
    try {
        HeaderLock hl(*file, LockKind::Exclusive);
        recoverJournal();  // a write cut off here is finished first
        std::uint8_t magic[8] = {};
        if (!journal_ || journal_->size() < 8
            || (journal_->readAt(0, magic, 8) == 8
                && std::all_of(magic, magic + 8, [](std::uint8_t c) { return c == 0; }))) {
            journal_.reset();
            overlay_.reset();
            Fs().remove(journalPath_);
            dropped = true;
        }
    } catch (...) {
        if (upgrade)
            file->lock(kLockOpen, 1, LockKind::Shared, true);
        throw;
    }
    if (upgrade)
        file->lock(kLockOpen, 1, LockKind::Shared, true);
    return dropped;
}

void SharedTable::readyJournal()
{
    if (!file->writable() || writing_ || InWriteBatch())
        return;
    // Another process may be writing its journal into the file. Never
    // waited for: the next write grows the file as it always could.
    if (!file->lock(kLockHeader, 1, LockKind::Exclusive, false))
        return;
    try {
        // Not made yet, it is made as the first write would make it (never
        // through a link) and its name flushed with its folder, before it
        // has a byte: a write finds a journal with bytes named on disk.
        const bool made = !Fs().exists(journalPath_);
        if (made) {
            journal_ = ForTable(path, [&] { return Fs().open(journalPath_, OpenMode::OpenOrCreate); });
            const std::string folder = FolderOf(journalPath_);
            ForTable(path, [&] { Fs().syncFolder(folder); });
        }
        if (openJournal())
            ReadyRecordJournal(*journal_, made);
    } catch (const DbError&) {
        // Zeros past a cleared journal's end, written or not, change
        // nothing; a journal left with no bytes is one the next write
        // finds as it finds one it made itself, and flushes its folder for.
    }
    file->unlock(kLockHeader, 1);
}

void SharedTable::recoverJournal()
{
    overlay_.reset();
    if (!journal_ && (!Fs().exists(journalPath_) || !openJournal()))
        return;
    if (RecoverJournalOf(*file, *journal_) == JournalState::Applied)
        invalidate();
}

void SharedTable::trimUncounted()
{
    // An append cut off before its header write (by an earlier version, or
    // by another program) leaves a record that other dBase readers would
    // show: the end of the table is where the header says.
    const std::uint64_t end =
        layout.headerLength + static_cast<std::uint64_t>(hdr.recordCount) * layout.recordLength;
    const std::uint64_t size = file->size();
    if (size <= end + 1)
        return;
    file->truncate(end);
    const std::uint8_t eof = 0x1A;
    file->writeAt(end, &eof, 1);
}

std::uint32_t SharedTable::writeRecord(std::uint32_t recno, const std::uint8_t* rec, bool durable,
                                       const std::uint8_t* expected, bool flushNow)
{
    if (!file->writable())
        throw DbError(ErrorCode::ReadOnly, "Table " + path + " is read only", path);
    const bool batched = InWriteBatch() && !durable;
    auto& batch = BatchTables();
    if (!batched && !batch.empty())
        CommitPendingWrites();  // a durable write never waits behind a batch's locks
    const bool began = !writing_;
    if (began) {
        try {
            beginWrite(batched && !batch.empty());
        } catch (const DbError& e) {
            if (e.code() == ErrorCode::Locked && batched)
                AbandonPendingWrites();  // all or nothing: nothing
            throw;
        }
        // A table written in runs (below) is in the batch already.
        if (batched && std::find(batch.begin(), batch.end(), shared_from_this()) == batch.end())
            batch.push_back(shared_from_this());
    }
    const bool isAppend = recno == 0;
    // The record as it was goes into a buffer the table keeps for it: a
    // block of a record's size taken and given back at every write came
    // slowly from a heap that many small blocks share (a first open writes
    // every record of the schedule). A write inside a write would take one
    // of its own.
    std::vector<std::uint8_t> ownOld;
    const bool keptOld = !oldRecordHeld_;
    std::vector<std::uint8_t>& old = keptOld ? oldRecord_ : ownOld;
    oldRecordHeld_ = true;
    struct LetGo {
        bool& held;
        bool kept;
        ~LetGo()
        {
            if (kept)
                held = false;
        }
    } letGo{oldRecordHeld_, keptOld};
    old.clear();
    try {
        if (!isAppend) {
            const std::uint8_t* cur = record(recno);
            old.assign(cur, cur + layout.recordLength);
            if (expected && std::memcmp(cur, expected, layout.recordLength) != 0) {
                // Against the file itself (or what this batch gathered) before
                // refusing: a program that writes without raising the counter
                // leaves the cache behind.
                std::vector<std::uint8_t> now(layout.recordLength);
                readRecordFromDisk(recno, now.data());
                if (std::memcmp(now.data(), expected, layout.recordLength) != 0)
                    throw DbError(
                        ErrorCode::Locked,
                        "Record " + std::to_string(recno) + " of " + path
                            + " was changed since it was read (a write that had been cut off was "
                              "finished, or another program wrote it). Nothing was written; read it "
                              "again and repeat the change",
                        path);
            }
        }
    } catch (...) {
        if (began && pending_.empty()) {
            if (batched)
                batch.pop_back();
            abandonWrites();
        }
        throw;
    }
    // Known before the table changes, so that the order can follow it.
    const bool ordered = readOrder() != nullptr;
    if (isAppend) {
        recno = hdr.recordCount + 1;
        if (ordered)
            placeAppended(recno, rec);
        ++hdr.recordCount;
    }
    pending_.put(recno, rec);
    // A table nobody sees yet needs no all-or-nothing: its records go to
    // its file in runs, in the same memory each time.
    if (!batched || (unseen_ && pending_.size() >= kRunBlocks * pending_.blockRecords())) {
        flushLater_ = !batched && !flushNow;
        try {
            commitWrites();
        } catch (...) {
            flushLater_ = false;
            throw;
        }
        flushLater_ = false;
    }
    try {
        if (isAppend) {
            cache_.forgetRun((recno - 1) / cache_.runRecords());
            recordChanged(recno, nullptr, rec);
        } else {
            if (std::uint8_t* p = cache_.find(recno))
                std::memcpy(p, rec, layout.recordLength);
            recordChanged(recno, &old, rec);
        }
    } catch (const DbError&) {
        if (batched)
            throw;  // gathered only: the batch that fails with it writes nothing
        // The write is whole on disk and must not be reported as failed (the
        // caller would make it twice): what this process keeps of the table
        // is read again when next wanted.
        invalidate();
    }
    return recno;
}

void SharedTable::commitWrites()
{
    if (writing_)
        CommitTables({this});
}

std::uint32_t SharedTable::writeMemo(const Bytes& data)
{
    if (!memo)
        throw DbError(ErrorCode::MemoCorrupt, "Table " + path + " has no memo file", path);
    if (unseen_) {
        // Nobody else writes the file: no lock, and the memo waits in memory.
        std::uint32_t b = memo->append(data);
        memoDirty_ = true;
        return b;
    }
    file->lock(kLockMemo, 1, LockKind::Exclusive, true);
    try {
        std::uint32_t b = memo->append(data);
        memoDirty_ = true;
        file->unlock(kLockMemo, 1);
        return b;
    } catch (...) {
        file->unlock(kLockMemo, 1);
        throw;
    }
}

Bytes SharedTable::readMemo(const FieldLayout& f, const std::uint8_t* rec)
{
    return readMemoHead(f, rec, SIZE_MAX).bytes;
}

MemoFile::Head SharedTable::readMemoHead(const FieldLayout& f, const std::uint8_t* rec, std::size_t most)
{
    const std::uint32_t block = DecodeMemoBlock(f, rec);
    if (block == 0)
        return {};
    if (block == kBadMemoPointer) {
        std::string raw(reinterpret_cast<const char*>(rec + f.offset), static_cast<std::size_t>(f.def.width));
        for (auto& c : raw)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                c = '?';
        throw DbError(ErrorCode::MemoCorrupt,
                      "Damaged record in " + path + ": field " + f.def.name + " holds \"" + raw
                          + "\" where a memo block number belongs",
                      path);
    }
    if (!memo)
        throw DbError(ErrorCode::MemoCorrupt, "Table " + path + " has no memo file", path);
    try {
        return memo->readHead(block, most);
    } catch (const DbError& e) {
        // The user repairs a table, not its memo file: the start's box and
        // a restore's refusal name the table.
        if (e.code() != ErrorCode::MemoCorrupt)
            throw;
        throw DbError(ErrorCode::MemoCorrupt,
                      "Table " + path + " is damaged: field " + f.def.name + ": " + e.what(), path);
    }
}

bool SharedTable::lockRecord(std::uint32_t recno, bool wait)
{
    if (lockedInProcess.count(recno))
        return false;
    if (file->writable() && !recordHeld(recno)
        && !file->lock(kLockRecords + recno, 1, LockKind::Exclusive, wait))
        return false;
    lockedInProcess.insert(recno);
    return true;
}

bool SharedTable::lockRecordBriefly(std::uint32_t recno)
{
    // Well above a write's hold on a record (a flush at most), and short
    // enough that a user pressing a button on a record kept by someone
    // typing elsewhere is told so at once. The tries sleep in between.
    constexpr auto kLongestWait = std::chrono::milliseconds(1000);
    constexpr auto kBetweenTries = std::chrono::milliseconds(5);
    if (lockedInProcess.count(recno))
        return false;
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (!lockRecord(recno, false)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(kBetweenTries);
    }
    return true;
}

void SharedTable::unlockRecord(std::uint32_t recno)
{
    if (lockedInProcess.erase(recno) && file->writable() && !recordHeld(recno))
        file->unlock(kLockRecords + recno, 1);
}

void SharedTable::beginEditingPass()
{
    if (editingPasses_++ > 0 || !file->writable())
        return;
    const std::uint32_t n = hdr.recordCount;
    try {
        // Locked first, then looked at: a change another process makes
        // between the two is to records this pass does not hold.
        if (n == 0 || !file->lock(kLockRecords + 1, n, LockKind::Exclusive, false))
            return;
        heldRecords_ = n;
        readHeader(false);
    } catch (...) {
        endEditingPass();
        throw;
    }
}

void SharedTable::endEditingPass()
{
    if (--editingPasses_ > 0 || heldRecords_ == 0)
        return;
    // The records that cursors of this program still edit stay locked.
    std::uint32_t from = 1;
    for (auto it = lockedInProcess.begin(); it != lockedInProcess.end() && *it <= heldRecords_; ++it) {
        if (*it > from)
            file->unlock(kLockRecords + from, *it - from);
        from = *it + 1;
    }
    if (from <= heldRecords_)
        file->unlock(kLockRecords + from, heldRecords_ - from + 1);
    heldRecords_ = 0;
}

void SharedTable::readRecordForEdit(std::uint32_t recno, std::uint8_t* out)
{
    if (recordHeld(recno))
        std::memcpy(out, readRecord(recno), layout.recordLength);
    else
        readRecordFromDisk(recno, out);
}

std::int64_t SharedTable::liveCount()
{
    if (live_ < 0) {
        std::int64_t n = 0;
        for (std::uint32_t r = 1; r <= hdr.recordCount; ++r)
            if (!Deleted(record(r)))
                ++n;
        live_ = n;
    }
    return live_;
}

// ------------------------------------------------------------------ indexes

bool SharedTable::Order::less(std::uint32_t a, std::uint32_t b) const
{
    int c = 0;
    if (numeric) {
        double x = nkeys[a], y = nkeys[b];
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        c = skeys[a].compare(skeys[b]);
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (def.descending)
        c = -c;
    if (c != 0)
        return c < 0;
    return a < b;
}

std::size_t SharedTable::Order::positionOf(std::uint32_t recno) const
{
    auto it = std::lower_bound(order.begin(), order.end(), recno,
                               [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    if (it != order.end() && *it == recno)
        return static_cast<std::size_t>(it - order.begin());
    auto lin = std::find(order.begin(), order.end(), recno);
    return static_cast<std::size_t>(lin - order.begin());
}

void SharedTable::setKeys(Order& o, std::uint32_t recno, const std::uint8_t* rec)
{
    const FieldLayout& f = layout.fields[static_cast<std::size_t>(o.field)];
    if (o.numeric) {
        if (o.nkeys.size() <= recno)
            o.nkeys.resize(recno + 1, 0.0);
        double v = -HUGE_VAL;
        if (f.def.type == FieldType::Date) {
            Value dv = DecodeValue(f, rec);
            if (auto* d = std::get_if<DateValue>(&dv))
                v = d->days;
        } else if (f.def.type == FieldType::Logical) {
            Value lv = DecodeValue(f, rec);
            v = (std::holds_alternative<bool>(lv) && std::get<bool>(lv)) ? 1 : 0;
        } else {
            double x;
            if (DecodeNumber(f, rec, x))
                v = x;
        }
        o.nkeys[recno] = v;
    } else {
        if (o.skeys.size() <= recno)
            o.skeys.resize(recno + 1);
        std::string s(StoredText(f, rec));
        if (o.upper)
            for (auto& c : s) {
                auto u = static_cast<unsigned char>(c);
                if (u >= 'a' && u <= 'z')
                    c = static_cast<char>(u - 32);
                else if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
                    c = static_cast<char>(u - 32);
            }
        o.skeys[recno] = std::move(s);
    }
}

void SharedTable::buildOrder(Order& o)
{
    const std::uint32_t n = hdr.recordCount;
    o.nkeys.clear();
    o.skeys.clear();
    // Room for the records added next, as the key maps keep (KeyHashIndex).
    const std::size_t room = KeyHashIndex::GrowthRoom(n);
    if (o.numeric) {
        o.nkeys.reserve(n + 1 + room);
        o.nkeys.assign(n + 1, 0.0);
    } else {
        o.skeys.reserve(n + 1 + room);
        o.skeys.assign(n + 1, std::string());
    }
    o.order.reserve(n + room);
    o.order.resize(n);
    for (std::uint32_t r = 1; r <= n; ++r) {
        setKeys(o, r, record(r));
        o.order[r - 1] = r;
    }
    std::stable_sort(o.order.begin(), o.order.end(),
                     [&o](std::uint32_t a, std::uint32_t b) { return o.less(a, b); });
    o.valid = true;
}

SharedTable::Order* SharedTable::order(const std::string& tag)
{
    std::string key = UpperAscii(tag);
    auto it = orders_.find(key);
    if (it == orders_.end()) {
        const IndexDef* def = nullptr;
        for (const auto& d : indexDefs)
            if (UpperAscii(d.name) == key) {
                def = &d;
                break;
            }
        if (!def)
            return nullptr;
        Order o;
        o.def = *def;
        std::string fname;
        ParseIndexExpression(def->expression, fname, o.upper);
        o.field = layout.fieldIndex(fname);
        const auto t = layout.fields[static_cast<std::size_t>(o.field)].def.type;
        o.numeric = t == FieldType::Float || t == FieldType::Smallint || t == FieldType::Date
            || t == FieldType::Logical;
        it = orders_.emplace(key, std::move(o)).first;
    }
    if (!it->second.valid)
        buildOrder(it->second);
    return &it->second;
}

void SharedTable::adoptIndexDefs(const std::vector<IndexDef>& defs)
{
    for (const IndexDef& d : defs) {
        const std::string key = UpperAscii(d.name);
        const bool known = std::any_of(indexDefs.begin(), indexDefs.end(),
                                       [&](const IndexDef& x) { return UpperAscii(x.name) == key; });
        if (known)
            continue;
        // Another program's copy of the table may lack a field of the
        // layout: that tag is not there, and only a cursor that asks for it
        // is refused (IndexError naming it).
        std::string fname;
        bool up = false;
        if (!d.name.empty() && ParseIndexExpression(d.expression, fname, up) && layout.fieldIndex(fname) >= 0)
            indexDefs.push_back(d);
    }
}

// ---------------------------------------------------------------- key maps

std::string SharedTable::keyOf(const std::vector<int>& fields, const std::uint8_t* rec, bool foldCase) const
{
    std::string key;
    keyOf(fields, rec, foldCase, key);
    return key;
}

void SharedTable::keyOf(const std::vector<int>& fields, const std::uint8_t* rec, bool foldCase, std::string& key) const
{
    key.clear();
    for (int fi : fields) {
        const FieldLayout& f = layout.fields[static_cast<std::size_t>(fi)];
        switch (f.def.type) {
        case FieldType::Float:
        case FieldType::Smallint: {
            double v;
            if (!DecodeNumber(f, rec, v)) {
                key += 'B';
            } else {
                if (v == 0)
                    v = 0;  // no negative zero
                key += 'N';
                key.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
            break;
        }
        case FieldType::Logical: {
            Value lv = DecodeValue(f, rec);
            key += (std::holds_alternative<bool>(lv) && std::get<bool>(lv)) ? 'T' : 'F';
            break;
        }
        default: {
            const std::string_view text = StoredText(f, rec);
            key += 'S';
            key += static_cast<char>(text.size() & 0xFF);
            key += static_cast<char>(text.size() >> 8);
            const std::size_t at = key.size();
            key.append(text);
            if (foldCase)
                for (std::size_t i = at; i < key.size(); ++i)
                    key[i] = Upper(key[i]);
            break;
        }
        }
    }
}

std::string SharedTable::KeyMapId(const std::vector<int>& fields, bool foldCase)
{
    std::string id = foldCase ? "U" : "";
    for (int f : fields)
        id += std::to_string(f) + ";";
    return id;
}

bool SharedTable::candidatesReady(const std::vector<int>& fields, bool foldCase) const
{
    const auto it = keyMaps_.find(KeyMapId(fields, foldCase));
    return it != keyMaps_.end() && it->second.valid;
}

void SharedTable::prepareCandidatesAlongWalk(const std::vector<int>& fields, bool foldCase)
{
    std::string id = KeyMapId(fields, foldCase);
    KeyMap& m = keyMaps_[id];
    if (m.valid)
        return;
    m.fields = fields;
    m.foldCase = foldCase;
    m.map.clear();
    if (hdr.recordCount == 0) {
        m.valid = true;
        return;
    }
    m.map.reserve(hdr.recordCount);
    alongWalk_ = AlongWalk{std::move(id), 1, 0};
}

void SharedTable::feedAlongWalk(std::uint32_t recno, const std::uint8_t* rec)
{
    KeyMap& m = keyMaps_[alongWalk_->id];
    if (m.valid) {  // already whole: nothing to add
        alongWalk_.reset();
        return;
    }
    if (!Deleted(rec))
        ++alongWalk_->live;
    keyOf(m.fields, rec, m.foldCase, keyScratch_);
    m.map.insert(KeyHashIndex::Hash(keyScratch_), recno);
    if (++alongWalk_->next <= hdr.recordCount)
        return;
    m.valid = true;
    if (live_ < 0)
        live_ = alongWalk_->live;
    alongWalk_.reset();
}

KeyMap& SharedTable::keyMap(const std::vector<int>& fields, bool foldCase)
{
    KeyMap& m = keyMaps_[KeyMapId(fields, foldCase)];
    if (!m.valid) {
        // A walk of its own builds it as a walk asked to would (one that was
        // asked has not come, or not read it whole): each record looked at
        // once, read through, not kept, the live records counted on the way.
        prepareCandidatesAlongWalk(fields, foldCase);
        struct PassThrough {
            SharedTable& table;
            const bool was;
            explicit PassThrough(SharedTable& t) : table(t), was(t.exchangePassingThrough(true)) {}
            ~PassThrough() { table.exchangePassingThrough(was); }
        } pass(*this);
        for (std::uint32_t r = 1; r <= hdr.recordCount; ++r)
            record(r);
    }
    return m;
}

const std::vector<std::uint32_t>* SharedTable::candidates(const std::vector<int>& fields,
                                                          const std::string& key, bool foldCase)
{
    const KeyMap& m = keyMap(fields, foldCase);
    // The records under the key's hash, for the caller to compare keys.
    found_.clear();
    m.map.forEach(KeyHashIndex::Hash(key), [&](std::uint32_t r) { found_.push_back(r); });
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    return found_.empty() ? nullptr : &found_;
}

void SharedTable::recordChanged(std::uint32_t recno, const std::vector<std::uint8_t>* oldRec,
                                const std::uint8_t* newRec)
{
    // A map half built would miss the change (or know the record's old key).
    if (alongWalk_) {
        keyMaps_[alongWalk_->id].map.clear();
        alongWalk_.reset();
    }
    // A reader that missed this many writes reads the table whole anyway.
    constexpr std::size_t kWriteLogLimit = 16384;
    if (writeLog.size() >= kWriteLogLimit)
        startWriteEpoch();
    writeLog.push_back(recno);
    for (auto& entry : orders_) {
        Order& o = entry.second;
        if (!o.valid)
            continue;
        if (oldRec) {
            std::size_t pos = o.positionOf(recno);
            if (pos < o.order.size())
                o.order.erase(o.order.begin() + static_cast<std::ptrdiff_t>(pos));
        }
        setKeys(o, recno, newRec);
        auto it = std::upper_bound(o.order.begin(), o.order.end(), recno,
                                   [&o](std::uint32_t a, std::uint32_t b) { return o.less(a, b); });
        o.order.insert(it, recno);
    }
    for (auto& [k, m] : keyMaps_) {
        if (!m.valid)
            continue;
        if (oldRec) {
            keyOf(m.fields, oldRec->data(), m.foldCase, keyScratch_);
            m.map.erase(KeyHashIndex::Hash(keyScratch_), recno);
        }
        keyOf(m.fields, newRec, m.foldCase, keyScratch_);
        m.map.insert(KeyHashIndex::Hash(keyScratch_), recno);
    }
    if (live_ < 0 && !oldRec && recno == 1)
        live_ = 0;  // the first record of an empty table: it had none
    if (live_ >= 0) {
        const bool wasLive = oldRec && !Deleted(oldRec->data());
        const bool isLive = !Deleted(newRec);
        live_ += (isLive ? 1 : 0) - (wasLive ? 1 : 0);
    }
}


}  // namespace tw::db::detail
