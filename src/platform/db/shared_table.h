#pragma once
// Internal: one open table file of this process, shared by every cursor on
// it (the Table objects). Holds the open file and its locks, the record cache,
// the index orders and the key maps of Locate. Not part of the engine's API.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/dbf_format.h"
#include "platform/db/fileio.h"
#include "platform/db/keyhashindex.h"
#include "platform/db/record_cache.h"
#include "platform/db/record_journal.h"
#include "platform/db/run_memory.h"
#include "platform/db/types.h"

namespace tw::db::detail {

// The records a write gathers until it commits, by record number. They live
// in blocks of about 128 KB rather than one allocation each: a push or an
// upgrade gathers tens of thousands. A record keeps its place (and its
// pointer) until the whole set is cleared; gathering it again overwrites it.
class PendingRecords {
public:
    void setRecordLength(std::size_t n);
    bool empty() const { return slots_.empty(); }
    std::size_t size() const { return slots_.size(); }
    std::uint32_t first() const { return slots_.begin()->first; }
    std::uint32_t last() const { return slots_.rbegin()->first; }
    bool contains(std::uint32_t recno) const { return slots_.count(recno) != 0; }
    const std::uint8_t* find(std::uint32_t recno) const;
    void put(std::uint32_t recno, const std::uint8_t* rec);
    void clear();
    // Calls f(recno, bytes) for every record numbered from..to-1, in order.
    template <class F>
    void forRange(std::uint32_t from, std::uint32_t to, F f) const
    {
        for (auto it = slots_.lower_bound(from); it != slots_.end() && it->first < to; ++it)
            f(it->first, at(it->second));
    }
    // Calls f(recno, bytes) for every record in order, letting each block go
    // once every record in it has been handed over; empty afterwards.
    template <class F>
    void drain(F f)
    {
        std::vector<std::uint32_t> left(blocks_.size(), 0);
        for (const auto& [recno, slot] : slots_)
            ++left[slot / perBlock_];
        for (const auto& [recno, slot] : slots_) {
            f(recno, at(slot));
            if (--left[slot / perBlock_] == 0)
                RecordBytes().swap(blocks_[slot / perBlock_]);
        }
        clear();
    }
    // When the records are one run gathered in the order of their numbers
    // (appends, or a pass over the table), hands the blocks over as the
    // writes at their offsets (records start at recordsAt), without copying
    // them, and empties; else false and nothing changes.
    bool takeRun(std::uint64_t recordsAt, std::vector<RecordWrite>& writes);
    // Keeps the blocks of writes that takeRun handed over (up to a few) for
    // the next records: a table written in runs reuses the same memory.
    void recycle(std::vector<RecordWrite>& writes);
    std::size_t blockRecords() const { return perBlock_; }

private:
    const std::uint8_t* at(std::uint32_t slot) const
    {
        return blocks_[slot / perBlock_].data() + static_cast<std::size_t>(slot % perBlock_) * length_;
    }
    std::size_t length_ = 1;
    std::uint32_t perBlock_ = 1;
    std::map<std::uint32_t, std::uint32_t> slots_;
    std::vector<RecordBytes> blocks_;
    std::vector<RecordBytes> spare_;
};

// Lock bytes far beyond any real file size (see docs/table-files.md).
inline constexpr std::uint64_t kLockBase = 0x4000000000000000ULL;
inline constexpr std::uint64_t kLockOpen = kLockBase + 0;
inline constexpr std::uint64_t kLockHeader = kLockBase + 1;
inline constexpr std::uint64_t kLockMemo = kLockBase + 2;
// Held by the workstation whose Access.dbf record says it holds the network
// lock, for as long as it does (data/services/networklock.h).
inline constexpr std::uint64_t kLockHolder = kLockBase + 3;
inline constexpr std::uint64_t kLockRecords = kLockBase + 0x100;

// The file names of a table's family, found without regard to case.
struct TableFiles {
    std::string folder;
    std::string dbf;      // full path of the .dbf (empty when missing)
    std::string base;     // the .dbf's name without extension
    std::string memo;     // full path of the .dbt, empty when missing
    std::string index;    // full path of the index definitions (.twi), empty when missing
    std::string journal;  // full path of a replace journal (.twj), empty when none
    std::string records;  // full path of the record journal (.twr), empty when none
    // Batch journals (NAME.DBF.<pid>.<n>.twb) of batches that began with this
    // table: only while one runs, or after its writer died.
    std::vector<std::string> batches;
};
// True for a name without folders (no slash or backslash, not "." or "..").
bool IsPlainFileName(const std::string& name);
// name: with or without extension (none means ".dbf"); throws InvalidArgument
// for a name that is not a plain file name.
std::string NormalizeTableName(const std::string& name);
TableFiles FindTableFiles(const std::string& folder, const std::string& name);

// Runs f; a link (or anything but a plain file) met in place of one of the
// table's files is reported as damage of the table at dbf.
template <typename F>
decltype(auto) ForTable(const std::string& dbf, F&& f)
{
    try {
        return f();
    } catch (const NotAPlainFile& e) {
        throw DbError(ErrorCode::CorruptFile, "Table " + dbf + " is damaged: " + e.what(), dbf);
    }
}

std::vector<IndexDef> ReadIndexDefs(const std::string& path);

// How a sort compares one field of two records: ascending, texts without
// regard to letter case, blanks first.
int CompareForSort(const FieldLayout& f, const std::uint8_t* a, const std::uint8_t* b);
// A text's byte as that compare sees it: a-z and the Latin-1 small letters
// raised, a zero read as a blank.
constexpr std::uint8_t SortFolded(std::uint8_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<std::uint8_t>(c - 32);
    return c == 0 ? ' ' : c;
}
// The first bytes of a text field so folded, the first the highest, as one
// number: two texts whose numbers differ compare as their numbers do; equal
// numbers leave the bytes after these to CompareForSort.
inline constexpr int kSortPrefixBytes = 8;
std::uint64_t SortPrefix(const FieldLayout& f, const std::uint8_t* rec);
// Numbers, dates and logicals sort by a value (texts by their bytes): the
// value of the field in rec, false for a blank number, which sorts first.
bool SortsByValue(FieldType type);
bool SortValue(const FieldLayout& f, const std::uint8_t* rec, double& value);
// -1, 0, 1 for two values as SortValue gave them.
int CompareSortValues(bool hasA, double a, bool hasB, double b);

// The read order of a table kept in sort order (NAME.two): the order in which
// cursors without an index read the records, when it differs from the
// records' places in the file. Trusted only while the table's count and
// change counter are the ones it was written for; any other table state (a
// crash between the table's write and this file's, another program's write)
// reads the records in file order again, and the next sort puts them right.
std::string ReadOrderPath(const std::string& folder, const std::string& base);
// Whether the order file at path is whole and was written for st: it is
// written only once the table's write is whole, so it vouches for the header.
bool ReadOrderWrittenFor(const std::string& path, const HeaderState& st);
// Writes the file whole under a temporary name and renames it into place
// (no flush: losing it loses only the order, never a record).
void WriteReadOrderFile(const std::string& path, const std::vector<int>& fields, const HeaderState& st,
                        const std::vector<std::uint32_t>& order);
std::string IndexDefsText(const std::vector<IndexDef>& defs);
// The field an index expression names, and whether it is UPPER(field).
bool ParseIndexExpression(const std::string& expr, std::string& field, bool& upper);

// Write batches (WriteBatch in table.h): while one is open, record writes
// are gathered per table and written at the end as one write over every
// table the batch touched (one journal per table and a batch journal).
void BeginWriteBatch();
void EndWriteBatch();  // the outermost end commits; throws when that fails
// Commits the gathered writes now (before an operation on whole tables).
void CommitPendingWrites();
// Drops the gathered writes after a failure (their tables re-read the disk).
void AbandonPendingWrites();

// Tables being written whole under a temporary name (NewTable in
// tableops.h), by the identity of their .dbf: nobody else can open one, so
// their writes skip the record journal and the flushes, and reach the disk
// with one flush before they are renamed into place.
void MarkUnseenTable(std::pair<std::uint64_t, std::uint64_t> identity, bool unseen);
// The same for every table of a folder (by the folder's identity).
void MarkUnseenFolder(std::pair<std::uint64_t, std::uint64_t> identity, bool unseen);
// Whether the tables of folder are unseen (MarkUnseenFolder).
bool IsUnseenFolder(const std::string& folder);

// Finishes a record write that a crashed process left in the table's record
// journal (see record_journal.h); nothing when there is none.
void RecoverRecordWrites(const TableFiles& files);
// The same on an open table file whose header lock the caller holds
// exclusively; a write of a batch also finishes (or drops) the batch's
// writes on its other tables where it can.
JournalState RecoverJournalOf(File& table, File& journal);
// Removes a batch journal (by path) once no table's journal names it.
void RemoveBatchWhenDone(const std::string& batch);

class SharedTable : public std::enable_shared_from_this<SharedTable> {
public:
    // Opens (or joins this process's open of) the table file at path.
    static std::shared_ptr<SharedTable> Acquire(const TableFiles& files, bool exclusive);
    // True when a cursor of this process has the file at path open.
    static bool OpenInProcess(const std::string& path);
    ~SharedTable();

    void upgradeToExclusive();  // throws TableInUse
    void releaseExclusive();

    // Re-reads the header (under a shared header lock unless already locked);
    // when the counter or the count moved, everything cached is dropped.
    // Returns true when something changed.
    bool readHeader(bool locked);
    void invalidate();

    std::uint32_t count() const { return hdr.recordCount; }
    // The record's bytes (deletion flag first); valid until the next call.
    const std::uint8_t* record(std::uint32_t recno);
    void readRecordFromDisk(std::uint32_t recno, std::uint8_t* out);
    static bool Deleted(const std::uint8_t* rec) { return rec[0] == '*'; }

    // Writes a record (recno 0 appends) through the record journal under the
    // header lock, bumps the change counter, keeps caches, orders and key maps
    // current. Returns the record number. Inside a write batch the write is
    // gathered and reaches the file when the batch commits, unless durable.
    // expected: the record as it was read when its edit began; when the table
    // holds anything else by now (a cut-off write finished since, another
    // program), nothing is written and DbError Locked says so. flushNow
    // false: a write outside a batch that needs no journal (one record
    // inside one sector) is left to the system to write back (Table::Flush).
    std::uint32_t writeRecord(std::uint32_t recno, const std::uint8_t* rec, bool durable,
                              const std::uint8_t* expected = nullptr, bool flushNow = true);
    // Writes what was gathered (one journal, one flush of each file) and
    // releases the header lock. A failure leaves nothing of it, now or later.
    void commitWrites();
    // Drops what was gathered and releases the header lock.
    void abandonWrites();
    bool writing() const { return writing_; }
    // Removes the record journal once its last write is done, when no other
    // process has the table open (one that has may be about to use it);
    // true when no journal is left beside the table.
    bool dropFinishedJournal();
    // The record journal readied for the next small write
    // (ReadyRecordJournal), made first when there is none, under the header
    // lock if it is free at once; one being written is left, and so is one a
    // failure to write it leaves as it was.
    void readyJournal();
    std::uint32_t writeMemo(const Bytes& data);
    // The memo a Memo or Binary field of rec points at; throws MemoCorrupt
    // naming the table and the field for a pointer that is not a number.
    Bytes readMemo(const FieldLayout& f, const std::uint8_t* rec);
    // Its first `most` bytes and the whole memo's length (MemoFile::readHead).
    MemoFile::Head readMemoHead(const FieldLayout& f, const std::uint8_t* rec, std::size_t most);

    bool lockRecord(std::uint32_t recno, bool wait);
    // lockRecord without waiting for ever: another process that holds the
    // record for the milliseconds of its write is waited out, one that keeps
    // it (a user editing it) only for a bounded time. Never waits for a lock
    // of this process, which no other process lets go.
    bool lockRecordBriefly(std::uint32_t recno);
    void unlockRecord(std::uint32_t recno);
    // An editing pass (EditingPass in table.h): every record the table holds
    // as the outermost pass begins is locked by one lock, when no other
    // process has one of them locked; the pass's edits then lock nothing of
    // their own and take their records as kept (as another process can
    // change none of them, and what it changed before is seen as the pass
    // begins).
    void beginEditingPass();
    void endEditingPass();
    // The record as an edit begins from it: read again from the file, or as
    // kept while an editing pass holds its lock.
    void readRecordForEdit(std::uint32_t recno, std::uint8_t* out);

    std::int64_t liveCount();
    // How many records a filter let through when a cursor last counted them
    // or walked the table whole with it, while this process's writes stood
    // at a mark (Table::recordCount): good as long as the mark has not moved,
    // for the same filter reads only the record.
    struct FilteredCount {
        std::string filter;
        std::uint64_t epoch = 0;
        std::size_t written = 0;
        std::int64_t count = -1;
    };
    FilteredCount filteredCount;

    // The order cursors without an index read the records in, when the
    // table is kept in sort order (SortTableKeptInOrder): every record once,
    // an appended one in its sorted place. nullptr: in record-number order.
    struct ReadOrder {
        std::vector<int> fields;               // 1-based sort fields
        std::vector<std::uint32_t> order;      // record numbers
        std::vector<std::uint32_t> positions;  // by record number (index 0 unused)
        std::size_t positionOf(std::uint32_t recno) const { return positions[recno]; }
    };
    const ReadOrder* readOrder();

    // Index order of a tag (built when needed), all records in key order.
    struct Order {
        IndexDef def;
        int field = -1;
        bool upper = false;
        bool numeric = false;
        bool valid = false;
        std::vector<double> nkeys;       // by record number (index 0 unused)
        std::vector<std::string> skeys;  // by record number (index 0 unused)
        std::vector<std::uint32_t> order;
        bool less(std::uint32_t a, std::uint32_t b) const;
        std::size_t positionOf(std::uint32_t recno) const;
    };
    Order* order(const std::string& tag);  // nullptr when there is no such tag
    // Adds the tags not defined yet (a table without index definitions of
    // its own), except those over a field the table lacks.
    void adoptIndexDefs(const std::vector<IndexDef>& defs);

    // Record numbers (ascending) whose key has this key's hash, nullptr when
    // none has: the caller tells the records that hold the key itself by
    // comparing keyOf theirs. The list is good until the next call.
    // foldCase: texts compared with their letters a-z raised, as UPPER() of an index raises them.
    const std::vector<std::uint32_t>* candidates(const std::vector<int>& fields, const std::string& key,
                                                 bool foldCase = false);
    // The map candidates() looks in, built now when it is not yet: a walk
    // over every record that a later look-up then skips.
    void prepareCandidates(const std::vector<int>& fields, bool foldCase = false) { keyMap(fields, foldCase); }
    // The same map without a walk of its own: built from the records that
    // the next walk over the whole table reads anyway, when that walk reads
    // every record from the first in file order with nothing written or
    // changed meanwhile. Otherwise it is built when first asked for, as ever.
    // One such map waits at a time: asking for another one drops it.
    void prepareCandidatesAlongWalk(const std::vector<int>& fields, bool foldCase = false);
    bool candidatesReady(const std::vector<int>& fields, bool foldCase = false) const;
    // Reading through (RecordCache::exchangePassingThrough) on or off; what it was.
    bool exchangePassingThrough(bool on) { return cache_.exchangePassingThrough(on); }
    std::string keyOf(const std::vector<int>& fields, const std::uint8_t* rec, bool foldCase = false) const;
    // The same into key (emptied first), so that a walk reuses one string.
    void keyOf(const std::vector<int>& fields, const std::uint8_t* rec, bool foldCase, std::string& key) const;

    std::string path;
    std::string name;  // file name
    std::unique_ptr<File> file;
    std::unique_ptr<MemoFile> memo;
    TableLayout layout;
    std::vector<FieldDef> fieldDefs;
    std::vector<IndexDef> indexDefs;
    int exclusiveHolders = 0;
    std::set<std::uint32_t> lockedInProcess;
    std::uint64_t dataGen = 1;
    // What this process wrote to the table since it was last read whole:
    // record numbers in the order written (Table::writtenSince). A new epoch,
    // never used before in the process, starts whenever the log stops telling
    // everything: the table was re-read after another program's write, or the
    // log grew too long.
    std::uint64_t writeEpoch = NewWriteEpoch();
    std::vector<std::uint32_t> writeLog;
    static std::uint64_t NewWriteEpoch();
    void startWriteEpoch();

private:
    SharedTable() = default;
    void load(const TableFiles& files);
    bool recordHeld(std::uint32_t recno) const { return recno != 0 && recno <= heldRecords_; }
    void setKeys(Order& o, std::uint32_t recno, const std::uint8_t* rec);
    void buildOrder(Order& o);
    void recordChanged(std::uint32_t recno, const std::vector<std::uint8_t>* oldRec,
                       const std::uint8_t* newRec);

    std::array<std::uint8_t, 32> prefix_{};
    HeaderState hdr;
    RecordCache cache_;  // the records held (record_cache.h)
    // Editing passes open over the table, and the records the outermost one
    // holds locked (none when 0).
    int editingPasses_ = 0;
    std::uint32_t heldRecords_ = 0;
    std::uint32_t lastRecno_ = 0;
    // Reads the run that holds recno, and with it the runs after it when a
    // walk goes on into them; keeps them or puts them in the spare buffer.
    std::uint8_t* readRuns(std::uint32_t recno, std::uint32_t prev);
    std::map<std::string, Order> orders_;
    KeyMap& keyMap(const std::vector<int>& fields, bool foldCase);
    static std::string KeyMapId(const std::vector<int>& fields, bool foldCase);
    std::vector<std::uint32_t> found_;  // what candidates() found last
    std::string keyScratch_;
    // A written record as it was, for the orders and key maps (writeRecord),
    // and whether a write holds it.
    std::vector<std::uint8_t> oldRecord_;
    bool oldRecordHeld_ = false;
    std::map<std::string, KeyMap> keyMaps_;
    // The map a walk is building (prepareCandidatesAlongWalk): the record it
    // waits for next, and the live records it has met.
    struct AlongWalk {
        std::string id;
        std::uint32_t next = 1;
        std::int64_t live = 0;
    };
    std::optional<AlongWalk> alongWalk_;
    void feedAlongWalk(std::uint32_t recno, const std::uint8_t* rec);
    const std::uint8_t* readRecord(std::uint32_t recno);
    // The key maps and the runs read outlive the table's last cursor for a
    // while (KeptOfTable, record_cache.h).
    void keepWhatWasRead();
    void takeWhatWasKept();
    // Takes the file's stamp for what is read from now on (record_cache.h).
    void stampReads();
    std::int64_t live_ = -1;
    std::pair<std::uint64_t, std::uint64_t> identity_{};

    friend void CommitTables(const std::vector<SharedTable*>& tables);
    friend const char* UndoCommit(const std::vector<SharedTable*>& tables, const BatchRef& batch,
                                  bool batchWhole);

    // The write in progress (see the lock states at the top of shared_table.cpp).
    // bounded: other tables' header locks are held (a batch over several
    // tables): wait a while, never without end.
    void beginWrite(bool bounded);
    void recoverJournal();  // the header lock is held exclusively
    void trimUncounted();
    void readChecked(std::uint64_t off, std::uint8_t* out, std::size_t n, std::uint32_t recno);
    void readChecked(std::uint64_t off, const ReadPart* parts, std::size_t count, std::uint32_t recno);
    // Reads through a journal that a cut-off write left and this process may
    // not apply (see refreshOverlay).
    std::size_t readBytes(std::uint64_t off, std::uint8_t* out, std::size_t n);
    std::size_t readBytes(std::uint64_t off, const ReadPart* parts, std::size_t count);
    std::uint64_t fileSize();
    // With the header lock held (shared is enough): notes the journal a dead
    // writer left, so that reads show its bytes. Throws when the journal is
    // armed but cannot be read: the table may hold half of its write.
    void refreshOverlay();
    void readOverlay();
    bool openJournal();

    // The steps of a commit (CommitTables runs them over every table of a batch).
    void prepareWrite(bool alone);
    // The batch journal's folder flush, when batch names one, makes a new
    // journal's name durable in that folder too.
    std::uint64_t writeJournal(const BatchRef& batch);
    void writeTable();
    // A failed commit's undo, in two steps (UndoCommit): the table's old
    // bytes back, false when it keeps bytes of the write; then its journal
    // dropped, false when a journal stands that the next opener applies.
    bool restoreTable();
    bool dropJournal();
    bool clearJournal();  // false when the journal stays armed
    void finishWrite();

    enum class OrderState { Unknown, None, Loaded };
    OrderState orderState_ = OrderState::Unknown;
    ReadOrder readOrder_;
    std::string orderPath_;
    void loadReadOrder();
    void placeAppended(std::uint32_t recno, const std::uint8_t* rec);
    void saveReadOrder();  // under the exclusive header lock, once the table's write is whole

    std::string journalPath_;
    std::unique_ptr<File> journal_;
    std::unique_ptr<PendingJournal> overlay_;
    std::uint64_t overlayStamp_ = 0;
    // A write of this process was abandoned: the header it left on disk may
    // be the one hdr holds while the records hold part of the write, or its
    // journal may stand to be completed. Until a look under the header lock
    // (refreshOverlay) gets through, what hdr holds vouches for no read.
    bool lookAgain_ = false;
    bool writing_ = false;
    HeaderState base_;  // the header on disk when the write began
    std::array<std::uint8_t, 32> basePrefix_{};
    PendingRecords pending_;  // gathered records by number
    void copyRuns(bool appends);  // pending_ into writes_, one write per run of records
    bool memoDirty_ = false;  // memo blocks written since the last flush
    // The commit in progress.
    std::vector<RecordWrite> writes_;
    // What an undo restores: a write without a journal's one record, or the
    // old bytes a journaled write laid past its journal's end; and how many
    // of writes_ the table write reached.
    std::vector<RecordWrite> undo_;
    UndoImage undoImage_;
    std::size_t writesTouched_ = 0;
    // Writes whose bytes were let go once they were in the journal (length
    // 0: still in writes_), read back from it when the table is written.
    struct InJournalOnly {
        std::size_t length = 0;
        JournaledBytes where;
    };
    std::vector<InJournalOnly> inJournalOnly_;
    std::array<std::uint8_t, 32> during_{}, after_{};
    std::uint64_t oldSize_ = 0;
    bool journaled_ = false, touched_ = false;
    bool journalWhole_ = false;  // its journal is written whole (armed unless cleared since)
    bool flushLater_ = false;  // the write in progress may go unflushed (writeRecord)
    bool unseen_ = false;      // see MarkUnseenTable
};

// Commits the gathered writes of several tables as one write (batch_commit.cpp).
void CommitTables(const std::vector<SharedTable*>& tables);
// Whether a write batch is open, and the tables whose writes it gathers, in
// the order it began them; it holds each one's header lock until it commits.
bool InWriteBatch();
std::vector<std::shared_ptr<SharedTable>>& BatchTables();

}  // namespace tw::db::detail
