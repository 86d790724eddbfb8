#pragma once
// The cursor on one table: what the data module's table components are.
// Its members are the table components' properties and methods:
// DatabaseName/TableName/Exclusive/ReadOnly/IndexName/Filter/Filtered/
// OnFilterRecord; Open/Close/Refresh/First/Next/Prior/Last/Eof/Bof/
// RecordCount/Locate/Append/Edit/Post/Cancel/Delete/FieldByName.
//
// Several cursors of one process on the same file share its open file, record
// cache, index orders and key maps; each keeps its own position, index,
// filter and read-only flag. The file format, locks and crash rules are
// described in docs/table-files.md. The engine is used from one thread (the
// GUI thread, as the program's design has it); cursors are not thread-safe.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/filter.h"
#include "platform/db/types.h"

namespace tw::db {

namespace detail {
class SharedTable;
}

class Table;

// What a table tells the objects that watch it (the data links of the
// windows' controls): a move to another record, a change of state (open,
// close, edit, insert, post, cancel), a field of the record being edited
// set, a post about to write (the watchers write what they hold first) and a
// cancel. A table nobody watches tells nothing and pays for nothing but one
// test of an empty list.
enum class TableEvent { Scrolled, StateChanged, FieldChanged, BeforePost, Cancelled };

class TableListener {
public:
    // field: the field's index for FieldChanged, otherwise -1.
    virtual void TableChanged(Table& table, TableEvent event, int field) = 0;

protected:
    ~TableListener() = default;
};

// Resolves a database name or alias to its folder; an empty result means the
// name is unknown. The alias layer installs it; tests may install their own.
using DatabaseResolver = std::function<std::string(const std::string&)>;
void SetDatabaseResolver(DatabaseResolver resolver);
// The folder of a database name through the resolver; throws InvalidAlias
// naming it when there is no resolver or the name is unknown.
std::string ResolveDatabase(const std::string& name);

// Gathers the record writes of one operation (a push of many records) so
// that they reach the files as one write: all of them, over every table the
// batch touched, or none, whatever dies when (one journal and one flush per
// table instead of two flushes per record, and a batch journal when it
// touches several tables). While a batch is open, the tables it wrote stay
// locked against other processes' writes (not their reads). The end of the
// outermost batch commits: call commit() to see its errors; the destructor
// commits too, and drops everything gathered when an exception is already on
// its way. A commit that fails leaves nothing written, now or later.
// Batches nest; only the outermost commits.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch() noexcept(false);
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    void commit();

private:
    bool open_ = true;
    int exceptions_ = 0;
};

// One field of the cursor's current record (or of the record being edited).
class Field {
public:
    Field(Table* table, int index) : table_(table), index_(index) {}
    const FieldDef& def() const;
    const std::string& name() const { return def().name; }
    FieldType type() const { return def().type; }
    int index() const { return index_; }

    Value value() const;
    bool isNull() const;
    std::string asString() const;
    std::int32_t asInteger() const;
    double asFloat() const;
    double asCurrency() const { return asFloat(); }
    double asDate() const;      // whole days; 0 when blank
    double asDateTime() const;  // days with the time of day as the fraction; 0 when blank
    bool asBoolean() const;
    std::string asMemo() const { return asString(); }
    // The beginning of the field's text, at most `most` characters, and the
    // number of characters of the whole text. A memo is read no further
    // than that: a memo of megabytes shown in part costs what is shown.
    struct TextHead {
        std::string text;
        std::uint64_t wholeLength = 0;
    };
    TextHead asStringHead(std::size_t most) const;
    Bytes asBytes() const;
    // The field's bytes as the record stores them (of a memo: the number of
    // its block); empty without a current record. Two fields defined alike
    // whose stored bytes are equal hold the same value.
    std::string_view storedBytes() const;

    void setValue(const Value& v);
    void setAsString(std::string_view v);
    void setAsInteger(std::int64_t v);
    void setAsFloat(double v);
    void setAsCurrency(double v) { setAsFloat(v); }
    void setAsDate(double v) { setAsDateTime(v); }
    void setAsDateTime(double v);  // a Date field keeps the day; day part 0 writes blank
    void setAsBoolean(bool v);
    void setAsMemo(std::string_view v) { setAsString(v); }
    void setAsBytes(const Bytes& v);
    void clear();
    // Sets the field's bytes as the record stores them (storedBytes), exactly
    // the field's width of them; not for a Memo or Binary field, whose bytes
    // number a block of another file (DbError InvalidArgument).
    void setStoredBytes(std::string_view bytes);

private:
    Table* table_;
    int index_;
};

class Table {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using FilterCallback = std::function<bool(const Table&)>;

    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Settings (change them while the table is closed; index, filter and
    // filtered may change while it is open).
    void setDatabaseName(std::string name) { databaseName_ = std::move(name); }
    const std::string& databaseName() const { return databaseName_; }
    // A folder given directly wins over the database name.
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    // The folder given, empty for a table named by its database.
    const std::string& folder() const { return folder_; }
    // The folder the table's files are in: the folder given, or else the one
    // its database name stands for (throws as ResolveDatabase does).
    std::string folderInUse() const;
    void setTableName(std::string name) { tableName_ = std::move(name); }
    const std::string& tableName() const { return tableName_; }
    void setExclusive(bool v) { exclusive_ = v; }
    bool exclusive() const { return exclusive_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    bool readOnly() const { return readOnly_; }
    void setIndexName(std::string tag);
    const std::string& indexName() const { return indexName_; }
    // The tags of a table that another dBase program writes and that comes
    // without our index definitions beside it: their orders are built in
    // memory like any other and never written anywhere. Definitions found
    // beside the table win; a tag over a field the table lacks is left out.
    void setKnownIndexes(std::vector<IndexDef> defs) { knownIndexes_ = std::move(defs); }
    void setFilter(std::string text);
    const std::string& filter() const { return filterText_; }
    void setFiltered(bool v);
    bool filtered() const { return filtered_; }
    void setOnFilterRecord(FilterCallback cb);

    void open();
    void close();  // cancels an unposted edit or insert
    bool active() const { return shared_ != nullptr; }
    State state() const { return state_; }
    // Re-reads the header; when the table changed anywhere, drops what was
    // cached. Keeps the position (or moves to the next visible record).
    void refresh();
    // For a table of another program's folder: removes the record journal
    // its writes left beside it, once they are done and no other process has
    // the table open; true when none is left.
    bool dropFinishedJournal();
    // Readies the record journal for the next small write, where the wait
    // does not matter: its file made a block of the disk long and flushed,
    // so that the flush of the write's journal does not write the file's
    // new length as well; one not made yet is made so, its name flushed with
    // its folder first. Nothing when the table cannot be written or another
    // process is writing it.
    void prepareJournal();

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Whether a step from the current record would reach another one: the
    // start and end marks are set only by a move that found nothing, so on
    // the last record reached by next() eof() is still false. False on no
    // record.
    bool hasNeighbour(bool forward) const;
    bool isEmpty();
    // Records that pass the filter; deleted ones never count.
    std::int64_t recordCount();
    // Physical record number of the current record (1-based), 0 when none.
    std::uint32_t recNo() const { return state_ == State::Insert ? 0 : recno_; }
    // Moves to a physical record (it must exist and not be deleted).
    void goTo(std::uint32_t recno);
    // Whether the filter lets the current record through, as a step of the
    // cursor would find it (a goTo reaches records it leaves out); false on
    // no record. Reads that one record only.
    bool recordPassesFilter() const;
    // Where a record stands in the order this cursor reads in (its index's,
    // the table's kept read order, or the file's): a record read before
    // another has the smaller position. The filter plays no part, so that a
    // caller who knows the records a step would reach can tell which of them
    // lie next to a record without stepping over the others. None for a
    // record number the table does not have.
    std::optional<std::size_t> readPosition(std::uint32_t recno) const;
    // Where the cursor stands: its record and whether it is at its start
    // (after first(), or a prior() with nothing before) or at its end (after
    // last(), or a next() with nothing after). Whoever moves a cursor away to
    // read another record puts it back with setPosition, which a goTo cannot
    // do: the start and end marks are what the next move starts from.
    struct Position {
        std::uint32_t recno = 0;
        bool bof = true, eof = true;
    };
    Position position() const { return {recNo(), bof_, eof_}; }
    // The record must still exist and not be deleted (as for goTo); a
    // position on no record is put back as it was.
    void setPosition(const Position& position);

    // Exact, case-sensitive; numbers by value. fields is "A" or "A;B;C".
    bool locate(std::string_view fields, const std::vector<Value>& values);
    bool locate(std::string_view field, const Value& value)
    {
        return locate(field, std::vector<Value>{value});
    }
    // The same, with texts compared ignoring letter case (a-z folded as
    // UPPER() of an index folds them); still whole values, never a prefix.
    bool locateIgnoringCase(std::string_view fields, const std::vector<Value>& values);
    bool locateIgnoringCase(std::string_view field, const Value& value)
    {
        return locateIgnoringCase(field, std::vector<Value>{value});
    }

    void append();
    void insert() { append(); }
    // edit and deleteRecord lock the record; one that another process
    // holds is waited for up to a second (its write lets go within
    // milliseconds) and then refused with ErrorCode::Locked.
    void edit();
    void post();  // nothing in browse mode
    // Posts an edit that changed the record from what the file held when
    // the edit began (after the watchers wrote what they hold, as post()
    // lets them); an edit that changed nothing is cancelled, and nothing is
    // written: false then. An insert is always posted.
    bool postIfChanged();
    void cancel();
    void deleteRecord();  // the cursor moves to the next record

    // Packs the table through this cursor (a pack on an exclusive
    // cursor): it must be open exclusively and be the only cursor of this
    // process on the file. It is closed, packed and opened again at its first
    // record.
    void pack();

    // When a test-and-set's write reaches the disk. Now: flushed before the
    // call returns. Later: when the system writes it back, or with the
    // table's next flush; for a flag whose loss to a power cut costs nothing
    // (every process sees the write at once either way). A write that needs
    // its journal (a record across a sector boundary) is flushed whatever
    // is asked: its all-or-nothing depends on it.
    enum class Flush { Now, Later };

    // Locks the current record (waiting for it), re-reads it from the file,
    // lets change() edit its fields and, when change() returns true, writes it
    // at once (outside any write batch); then unlocks. Returns what change()
    // returned. A record deleted since the cursor read it is refused, as an
    // edit of it is (NoCurrentRecord), and nothing is written.
    bool testAndSet(const std::function<bool(Table&)>& change, Flush flush = Flush::Now);

    // What this process wrote to the table since a mark, through any of its
    // cursors: the record numbers in the order written, repeats included
    // (a record may have been deleted since). None when that does not tell
    // everything: another program wrote (seen at a refresh or an open), it was
    // closed and what its close kept was let go, too much was written, or its
    // kept read order was lost (the records read in file order again).
    struct ChangeMark {
        std::uint64_t epoch = 0;
        std::size_t written = 0;
    };
    ChangeMark changeMark() const;
    std::optional<std::vector<std::uint32_t>> writtenSince(const ChangeMark& mark) const;

    // For a reader that walks the cursor over other records and puts it back
    // (a grid reading its rows): while a hold lasts the watchers are told
    // nothing, so the edits and navigator bound to the cursor are not filled
    // with every record read. A hold that ends where it began tells nothing;
    // one that ends elsewhere (or at another start or end mark, or in another
    // state) tells of that one change. Holds nest; only the outermost tells.
    class QuietReading {
    public:
        explicit QuietReading(Table& table);
        ~QuietReading() noexcept(false);
        QuietReading(const QuietReading&) = delete;
        QuietReading& operator=(const QuietReading&) = delete;

    private:
        Table& table_;
        Position start_;
        State state_;
        ChangeMark mark_;
        int exceptions_;
    };

    // Copies source's current record into the record being edited (after
    // append() or edit()) as the file stores it: every field's bytes as they
    // are, memo texts written anew into this table's memo file when posted.
    // Only between tables of the same fields (names, types, widths,
    // decimals, in order); returns false, copying nothing, for any other.
    bool copyStoredRecord(const Table& source);

    // The current record as the file stores it (the record being edited,
    // while editing); empty without a current record. Field i's stored bytes
    // (Field::storedBytes) start at storedOffset(i) in it.
    std::string_view storedRecord() const;
    std::size_t storedOffset(int index) const;

    // Fields and indexes in file order.
    const std::vector<FieldDef>& fieldDefs() const;
    const std::vector<IndexDef>& indexDefs() const;
    int fieldCount() const { return static_cast<int>(fieldDefs().size()); }
    int fieldIndex(std::string_view name) const;  // -1 when absent; first of repeated names
    Field fieldByName(std::string_view name);     // throws FieldNotFound
    std::optional<Field> findField(std::string_view name);
    Field field(int index);

    // The file of the table (after open).
    std::string path() const;
    // The file open() would open, or has open; empty when the database name
    // or the table cannot be found. Opens nothing, so it neither recovers an
    // unfinished write nor waits for another writer.
    std::string filePath() const;

    // What the first locate (or locateIgnoringCase) on these fields would
    // build, built now: a walk over every record, done where the wait does
    // not matter so that the look-up a user waits for finds it ready. It
    // stays ready while the table stays open (or closes and opens again
    // unchanged); the cursor does not move.
    void prepareLocate(std::string_view fields, bool ignoringCase = false);
    // The same look-up built from the records the next walk over the whole
    // table reads anyway (first to eof in file order, nothing written
    // meanwhile), without a walk of its own; if that walk does not come, a
    // locate or prepareLocate builds it as before.
    void prepareLocateAlongWalk(std::string_view fields, bool ignoringCase = false);
    bool locateReady(std::string_view fields, bool ignoringCase = false) const;

    // The watchers, told in the order they were added. A listener removes
    // itself before it goes; the table never owns one.
    void addListener(TableListener* listener);
    void removeListener(TableListener* listener);
    // For the field setters: a field of the record being edited was set.
    void notifyFieldSet(int field) { notify(TableEvent::FieldChanged, field); }

private:
    friend class Field;
    friend class ReadingThrough;
    friend class EditingPass;
    friend class detail::SharedTable;
    struct Impl;

    bool locateRecord(std::string_view fields, const std::vector<Value>& values, bool foldCase);
    std::vector<int> locateFields(std::string_view fields) const;
    void requireActive() const;
    void checkBrowseMode();
    const std::uint8_t* currentRecord() const;
    std::uint8_t* editBuffer();
    bool visible(std::uint32_t recno) const;
    bool passesFilter(std::uint32_t recno, const std::uint8_t* rec) const;
    std::uint32_t step(std::uint32_t from, bool forward) const;  // 0 at the end
    void advance(bool forward);                                  // next or prior
    std::uint32_t firstInOrder(bool fromStart) const;
    void repositionAfterChange();
    Value readValue(int index) const;
    // A Memo field's first `most` characters (Field::asStringHead).
    Field::TextHead readMemoHead(int index, std::size_t most) const;
    void writeMemo(int index, std::optional<Bytes> data);
    void doPost(bool durable, Flush flush = Flush::Now);
    void releaseRecordLock();
    // Locks the current record for writing and reads it afresh from the file
    // into the edit buffer. wait: wait for another process's lock (only
    // another cursor of this program is refused), as a test-and-set does;
    // otherwise, as an edit, only briefly (SharedTable::lockRecordBriefly).
    // A record deleted meanwhile is refused (NoCurrentRecord), unlocked.
    void lockAndReadCurrent(bool wait);
    const void* currentIndex() const;
    void notify(TableEvent event, int field = -1)
    {
        if (!listeners_.empty() && quiet_ == 0)
            notifyListeners(event, field);
    }
    void notifyListeners(TableEvent event, int field);

    std::string databaseName_, folder_, tableName_, indexName_, filterText_;
    std::vector<IndexDef> knownIndexes_;
    bool exclusive_ = false, readOnly_ = false, filtered_ = false;
    FilterCallback onFilter_;
    std::shared_ptr<const Filter> filterExpr_;
    bool filterParsed_ = false;

    std::shared_ptr<detail::SharedTable> shared_;
    bool holdsExclusive_ = false;
    State state_ = State::Inactive;
    std::uint32_t recno_ = 0, savedRecno_ = 0, lockedRecno_ = 0;
    bool eof_ = true, bof_ = true;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> editBase_;  // the record as its edit read it
    std::vector<std::pair<int, std::optional<Bytes>>> pendingMemos_;
    mutable const std::uint8_t* evalRecord_ = nullptr;
    std::vector<TableListener*> listeners_;
    int quiet_ = 0;  // QuietReading holds open
    // Where the cursor stood and how far the table's writes had come when
    // the watchers were last told of a move or a change of state: a refresh
    // that finds both as they were has nothing new for them.
    struct Told {
        bool valid = false;
        Position position;
        ChangeMark mark;
    };
    Told told_;
    // A walk from first() on, one next() at a time, with a filter that
    // reads only the record: the records it has stood on, so that a walk
    // to the end with nothing written meanwhile leaves the filter's count
    // (SharedTable::filteredCount) and a count after it reads no record.
    struct Walk {
        bool on = false;
        ChangeMark mark;
        std::uint32_t at = 0;
        std::int64_t seen = 0;
        const Filter* filter = nullptr;
        std::string index;
    };
    Walk walk_;
    // What the filter said of each record a step has looked at, while it
    // reads only the record: a step over thousands of records the filter
    // leaves out (the navigator asks whether a move would reach another
    // record after every change) then reads none of them again. A record
    // written since is looked at afresh; anything else that changes the
    // table's records (another program's writes) starts a new log and so a
    // new look at every record.
    struct Seen {
        const Filter* filter = nullptr;
        std::string filterText;
        ChangeMark mark;
        std::vector<std::uint8_t> said;  // by record number: not looked at, shown, left out
    };
    mutable Seen seen_;
    std::vector<std::uint8_t>* seenRecords() const;  // none without such a filter
    bool visibleAsSeen(std::vector<std::uint8_t>* seen, std::uint32_t recno) const;
    bool countsByRecordAlone() const { return filtered_ && filterExpr_ && !onFilter_; }
    void noteFilteredCount(const ChangeMark& mark, std::int64_t count);
};

// The cursor is open and stands on a record: neither the table nor its
// filter is empty.
inline bool HasRecord(const Table& t)
{
    return t.active() && !(t.eof() && t.bof());
}

// While one lives, the records of the table open in that cursor are read
// through one buffer used again for each run rather than kept: for a walk
// that looks at each record once and needs none of them afterwards, so that
// a table of 25 MB does not take 25 MB of memory the process never touched.
// Records kept already still serve; a record read again later is read from
// the file. What was in force before comes back at its end, even when the
// cursor was closed meanwhile.
class ReadingThrough {
public:
    explicit ReadingThrough(Table& table);  // the cursor is open
    ~ReadingThrough();
    ReadingThrough(const ReadingThrough&) = delete;
    ReadingThrough& operator=(const ReadingThrough&) = delete;

private:
    std::shared_ptr<detail::SharedTable> table_;
    bool was_;
};

// A pass that edits many records of one table (a chart's build giving each
// record its bar, a push): while it lives, every record the table holds as it
// begins is locked for this program by one lock, so that an edit neither
// locks its record nor reads it from the file again: no other process can
// change those records meanwhile, and what one changed before is seen as the
// pass begins. Records appended since are locked one by one as ever, and so
// is every record when another process has one of them locked as the pass
// begins. A record another cursor of this program still edits stays locked
// after the pass. Passes over one table nest; the outermost lets go. Over
// a cursor that is not open, the pass holds nothing.
class EditingPass {
public:
    explicit EditingPass(Table& table);
    ~EditingPass();
    EditingPass(const EditingPass&) = delete;
    EditingPass& operator=(const EditingPass&) = delete;

private:
    std::shared_ptr<detail::SharedTable> table_;
};

}  // namespace tw::db
