/*
 * Implements the cursor side of a table file. A Table keeps its own position (record number plus
 * bof/eof flags), filter, index name, listeners and edit buffer. The file's layout, cached
 * records, orders, write log, memo store and locks sit in a SharedTable that other cursors of this
 * process on the same file may also hold. Moves go through step(), which walks a named index, the
 * shared read order or plain record numbers, skipping deleted and filtered-out records and caching
 * filter verdicts until writes invalidate them. Editing reads the current record into a buffer
 * that Field setters encode into, and doPost writes it back. Listeners are told of scrolls, state
 * changes and field sets.
 */
#include "platform/db/table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <span>

#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"
#include "platform/db/shared_table.h"
#include "platform/db/tableops.h"

namespace tw::db {

using detail::SharedTable;

namespace {

// Guards the function-local resolver below; SetDatabaseResolver and ResolveDatabase both take it
// before touching Resolver().
std::mutex g_resolverMutex;
// A function-local static, so it is built on first use; both callers hold g_resolverMutex while
// they read or replace it.
DatabaseResolver& Resolver()
{
    static DatabaseResolver r;
    return r;
}

// Up to 15 significant digits, no trailing zeros.
std::string FormatFloat(double v)
{
    // 64 bytes hold any double in general format at 15 digits, and r.ptr marks where the text
    // ends. For example 0.1 gives "0.1" and 1e20 gives "1e+20", because its exponent reaches the
    // precision.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// Only spaces are trimmed, and one leading '+' is dropped because from_chars rejects it. The whole
// remainder must be consumed, so " +3.5 " gives 3.5, while "3.5x", "" and "   " give false and
// leave out unspecified.
bool ParseDouble(std::string_view s, double& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Splits on ';' or ',' and drops every space anywhere in a name. Empty pieces are kept, so "Name;
// City" gives {"Name","City"}, "A,,B" gives {"A","","B"}, and an empty string gives one empty
// name.
std::vector<std::string> SplitNames(std::string_view s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ';' || c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Lets a filter expression read a raw record (usually cached bytes of the shared table) without
// moving the cursor, decoding fields through the shared layout.
class RawAccessor final : public RecordAccessor {
public:
    RawAccessor(const Table& t, const std::uint8_t* rec, SharedTable& st) : t_(t), rec_(rec), st_(st) {}
    Value fieldValue(std::size_t index) const override
    {
        // at() throws std::out_of_range for an index past the layout's fields.
        const FieldLayout& f = st_.layout.fields.at(index);
        Value v = DecodeValue(f, rec_);
        // A memo or binary field that decodes as null holds no block reference, so the memo store
        // is read only when one is present; memo text is converted from ANSI to UTF-8.
        if ((f.def.type == FieldType::Memo || f.def.type == FieldType::Binary)
            && !std::holds_alternative<std::monostate>(v)) {
            Bytes b = st_.readMemo(f, rec_);
            if (f.def.type == FieldType::Binary)
                return b;
            return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        }
        (void)t_;
        return v;
    }

private:
    const Table& t_;
    // Points into bytes owned elsewhere, which must stay in place for as long as the accessor is
    // used.
    const std::uint8_t* rec_;
    SharedTable& st_;
};

// A filter's errors name the table it was set on.
auto ParseFilterOf(const std::string& text, const SharedTable& st)
{
    // A parse failure is rethrown with the same error code and the table's path appended to the
    // message and given as the error's file, so a bad filter names the table it was set on.
    try {
        return Filter::parse(text, st.fieldDefs);
    } catch (const DbError& e) {
        throw DbError(e.code(), std::string(e.what()) + " (filter of " + st.path + ")", st.path);
    }
}

}  // namespace

void SetDatabaseResolver(DatabaseResolver resolver)
{
    // An empty resolver makes every later ResolveDatabase fail with the "no database names are set
    // up" message.
    std::lock_guard<std::mutex> g(g_resolverMutex);
    Resolver() = std::move(resolver);
}

std::string ResolveDatabase(const std::string& name)
{
    // The resolver is copied under the lock and called outside it, so a slow lookup does not hold
    // the mutex and a resolver that calls SetDatabaseResolver does not block on it.
    DatabaseResolver r;
    {
        std::lock_guard<std::mutex> g(g_resolverMutex);
        r = Resolver();
    }
    if (!r)
        throw DbError(ErrorCode::InvalidAlias,
                      "Unknown database name \"" + name + "\" (no database names are set up)");
    std::string folder = r(name);
    // An empty folder from the resolver counts as an unknown name.
    if (folder.empty())
        throw DbError(ErrorCode::InvalidAlias, "Unknown database name \"" + name + "\"");
    return folder;
}

// ============================================================== WriteBatch

WriteBatch::WriteBatch() : exceptions_(std::uncaught_exceptions())
{
    // exceptions_ counts the exceptions in flight when the batch begins, so the destructor can
    // tell an unwinding that started inside the batch's scope from one that was already under way.
    detail::BeginWriteBatch();
}

// noexcept(false) lets a commit failure on a normal scope exit reach the caller. During unwinding,
// pending writes are abandoned and any failure to end the batch is swallowed, since a second
// exception escaping a destructor would terminate the program.
WriteBatch::~WriteBatch() noexcept(false)
{
    if (!open_)
        return;
    if (std::uncaught_exceptions() > exceptions_) {
        // Whatever failed, the batch is all or nothing: nothing.
        detail::AbandonPendingWrites();
        try {
            detail::EndWriteBatch();
        } catch (...) {
        }
        return;
    }
    // A normal exit commits; a batch already committed returns at the open_ check above.
    commit();
}

void WriteBatch::commit()
{
    if (!open_)
        return;
    // Cleared before ending the batch, so if EndWriteBatch throws, the destructor does not end it
    // a second time, and a second commit() is a no-op.
    open_ = false;
    detail::EndWriteBatch();
}

// =================================================================== Table

Table::Table() = default;

Table::~Table()
{
    try {
        // close() cancels an edit rather than posting it. Any failure is swallowed because a
        // destructor is implicitly noexcept.
        close();
    } catch (...) {
    }
}

void Table::requireActive() const
{
    // shared_ is set only between a successful open() and close(), so every accessor that calls
    // this throws InvalidArgument on a closed table.
    if (!shared_)
        throw DbError(ErrorCode::InvalidArgument, "Table " + tableName_ + " is not open");
}

void Table::addListener(TableListener* listener)
{
    listeners_.push_back(listener);
    // Forgets what listeners were last told, so the next refresh() notifies even when nothing
    // moved; the new listener has not seen the current position yet.
    told_ = {};
}

void Table::removeListener(TableListener* listener)
{
    // Also works while listeners are being told, because notifyListeners checks membership before
    // each call.
    std::erase(listeners_, listener);
}

void Table::notifyListeners(TableEvent event, int field)
{
    // Only Scrolled and StateChanged record the position and change mark in told_, which refresh()
    // compares to skip a notice nobody needs. On a closed table told_ becomes invalid.
    if (event == TableEvent::Scrolled || event == TableEvent::StateChanged)
        told_ = shared_ ? Told{true, position(), changeMark()} : Told{};
    // A listener may add or remove listeners while it is told: those there
    // now are told, each while it is still there. The few a cursor has are
    // held on the stack: a walk or a pull tells them at every record, and a
    // block taken from the heap each time cost more than telling them.
    constexpr std::size_t kFew = 8;
    std::array<TableListener*, kFew> few{};
    std::vector<TableListener*> many;
    std::span<TableListener* const> listeners;
    if (listeners_.size() <= kFew) {
        std::copy(listeners_.begin(), listeners_.end(), few.begin());
        listeners = std::span<TableListener* const>(few.data(), listeners_.size());
    } else {
        many = listeners_;
        listeners = many;
    }
    // Each snapshot entry is called only if it is still registered. A listener removed by an
    // earlier one is skipped, and one added during the loop is not called this round.
    for (TableListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
            l->TableChanged(*this, event, field);
}

namespace {

bool SamePosition(const Table::Position& a, const Table::Position& b)
{
    // Positions match only when the record number and both flags are equal; record 5 with eof set
    // differs from record 5 without it.
    return a.recno == b.recno && a.bof == b.bof && a.eof == b.eof;
}

bool SameMark(const Table::ChangeMark& a, const Table::ChangeMark& b)
{
    // An equal epoch and an equal write-log length mean nothing was written between the two marks.
    return a.epoch == b.epoch && a.written == b.written;
}

}  // namespace

Table::QuietReading::QuietReading(Table& table)
    : table_(table),
      start_(table.position()),
      state_(table.state()),
      mark_(table.shared_ ? table.changeMark() : ChangeMark{}),
      exceptions_(std::uncaught_exceptions())
{
    // Readings nest through quiet_; the snapshot taken above is compared only when the outermost
    // one ends. The change mark is a default one when the table was not open.
    ++table_.quiet_;
}

Table::QuietReading::~QuietReading() noexcept(false)
{
    // Only the outermost reading sends a notice. When both the state and the position changed, one
    // StateChanged is sent rather than a Scrolled; when nothing changed, none is sent.
    if (--table_.quiet_ != 0)
        return;
    const bool stateChanged = table_.state() != state_;
    const bool changed = stateChanged || !SamePosition(table_.position(), start_)
        || (table_.shared_ && !SameMark(table_.changeMark(), mark_));
    if (!changed)
        return;
    const TableEvent event = stateChanged ? TableEvent::StateChanged : TableEvent::Scrolled;
    // A failure on its way out of the reading goes on; the watchers are
    // still told where it left the cursor, as they would have been.
    if (std::uncaught_exceptions() > exceptions_) {
        try {
            // notify() may throw; during unwinding that second exception is swallowed so the first
            // one keeps going instead of terminating the program.
            table_.notify(event);
        } catch (...) {
        }
        return;
    }
    table_.notify(event);
}

std::string Table::path() const
{
    // Empty when closed, unlike filePath(), which looks the file up without opening it.
    return shared_ ? shared_->path : std::string();
}

std::string Table::folderInUse() const
{
    // An explicit folder_ wins; otherwise the database name is resolved, which throws DbError for
    // an unknown name.
    return folder_.empty() ? ResolveDatabase(databaseName_) : folder_;
}

// On an open table this is the opened path. On a closed one it finds the file an open() would
// find, and any std::exception, such as an unknown database name or an unreadable folder, gives an
// empty string.
std::string Table::filePath() const
{
    if (shared_)
        return shared_->path;
    if (tableName_.empty())
        return {};
    try {
        const std::string folder = folderInUse();
        // A plain file of exactly the table's name is what the listing would
        // find, since an exact name wins over one that differs in case: the
        // poll asks for the files of closed tables every few seconds, and a
        // look at one name is much cheaper than reading the whole folder.
        if (const std::string exact = detail::NormalizeTableName(tableName_); exact == tableName_) {
            const std::string path = JoinPath(folder, exact);
            if (Fs().status(path).kind == FileStatus::Kind::PlainFile)
                return path;
        }
        // The general lookup, which may match a name that differs in case.
        return detail::FindTableFiles(folder, tableName_).dbf;
    } catch (const std::exception&) {
        return {};
    }
}

const std::vector<FieldDef>& Table::fieldDefs() const
{
    requireActive();
    return shared_->fieldDefs;
}

Table::ChangeMark Table::changeMark() const
{
    requireActive();
    // A mark pairs the shared write epoch with the number of writes logged so far; writtenSince()
    // turns two marks into the records written between them.
    return {shared_->writeEpoch, shared_->writeLog.size()};
}

std::optional<std::vector<std::uint32_t>> Table::writtenSince(const ChangeMark& mark) const
{
    requireActive();
    // A different epoch, or a mark ahead of the log, cannot be answered from the log, so callers
    // must recheck everything. For example, with mark {epoch 3, written 5} and an eight-entry log
    // in epoch 3, the entries at 5, 6 and 7 are returned.
    if (mark.epoch != shared_->writeEpoch || mark.written > shared_->writeLog.size())
        return std::nullopt;
    const auto& log = shared_->writeLog;
    return std::vector<std::uint32_t>(log.begin() + static_cast<std::ptrdiff_t>(mark.written), log.end());
}

const std::vector<IndexDef>& Table::indexDefs() const
{
    requireActive();
    return shared_->indexDefs;
}

int Table::fieldIndex(std::string_view name) const
{
    requireActive();
    // Negative when no field has that name, which fieldByName and findField test for.
    return shared_->layout.fieldIndex(name);
}

Field Table::fieldByName(std::string_view name)
{
    int i = fieldIndex(name);
    if (i < 0)
        throw DbError(ErrorCode::FieldNotFound,
                      "Field " + std::string(name) + " not found in " + shared_->path, shared_->path);
    return Field(this, i);
}

std::optional<Field> Table::findField(std::string_view name)
{
    int i = fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

Field Table::field(int index)
{
    requireActive();
    // The valid range is 0 to fieldCount()-1; anything else throws FieldNotFound.
    if (index < 0 || index >= fieldCount())
        throw DbError(ErrorCode::FieldNotFound,
                      "Field number " + std::to_string(index) + " not in " + shared_->path, shared_->path);
    return Field(this, index);
}

void Table::setIndexName(std::string tag)
{
    // When open, a pending edit is posted first and the tag must exist; an empty tag returns moves
    // to the read order. The cursor is not moved or notified, so the next move steps through the
    // new order. A closed table only stores the tag, which open() checks.
    if (shared_) {
        checkBrowseMode();
        if (!tag.empty() && !shared_->order(tag))
            throw DbError(ErrorCode::IndexError, "Index " + tag + " not found for " + shared_->path,
                          shared_->path);
    }
    indexName_ = std::move(tag);
}

void Table::setFilter(std::string text)
{
    filterText_ = std::move(text);
    // Parsing waits for an open table; with filterParsed_ false, open() parses the stored text. A
    // parse failure here leaves the new text stored with no expression and filterParsed_ still
    // false.
    filterParsed_ = false;
    filterExpr_.reset();
    if (shared_) {
        filterExpr_ = ParseFilterOf(filterText_, *shared_);
        filterParsed_ = true;
        // The records shown changed: whoever shows them, or offers moves
        // between them, is told even when the cursor stayed where it was.
        if (filtered_) {
            repositionAfterChange();
            notify(TableEvent::Scrolled);
        }
    }
}

void Table::setFiltered(bool v)
{
    // Toggling while open posts a pending edit and then moves to the first record shown, which
    // notifies listeners. While closed, only the flag is stored.
    if (v == filtered_)
        return;
    if (shared_)
        checkBrowseMode();
    filtered_ = v;
    if (shared_)
        first();
}

void Table::setOnFilterRecord(FilterCallback cb)
{
    // Runs in passesFilter after the filter expression, and only while filtered_ is set.
    onFilter_ = std::move(cb);
}

void Table::open()
{
    if (shared_)
        return;
    if (tableName_.empty())
        throw DbError(ErrorCode::InvalidArgument, "No table name given");
    // An unknown database name throws from folderInUse before the folder is checked.
    std::string folder = folderInUse();
    if (!Fs().isDirectory(folder))
        throw DbError(ErrorCode::NotFound,
                      "Folder " + folder + " of database \"" + databaseName_ + "\" not found", folder);
    detail::TableFiles files = detail::FindTableFiles(folder, tableName_);
    // A journal left beside the table is recovered first, and the files are looked up again so the
    // rest of the open sees them as recovery left them.
    if (!files.journal.empty()) {
        RecoverTable(folder, tableName_);
        files = detail::FindTableFiles(folder, tableName_);
    }
    if (files.dbf.empty())
        throw DbError(ErrorCode::NotFound,
                      "Table " + detail::NormalizeTableName(tableName_) + " not found in " + folder,
                      JoinPath(folder, detail::NormalizeTableName(tableName_)));
    // The returned pointer may be shared with other cursors of this process on the same file;
    // exclusive_ asks for an exclusive hold, which this cursor must later release.
    auto st = SharedTable::Acquire(files, exclusive_);
    holdsExclusive_ = exclusive_;
    try {
        // Another cursor of this process may have had the file open since
        // before another workstation wrote it: a cursor opened now reads the
        // file as it stands, not what that one read then. (A file opened
        // afresh has just had its header read.)
        if (st.use_count() > 1)
            st->readHeader(false);
        if (!filterParsed_) {
            filterExpr_ = ParseFilterOf(filterText_, *st);
            filterParsed_ = true;
        }
        // With no index file found, the index definitions this cursor already knows are handed to
        // the shared table.
        if (files.index.empty() && !knownIndexes_.empty())
            st->adoptIndexDefs(knownIndexes_);
        if (!indexName_.empty() && !st->order(indexName_))
            throw DbError(ErrorCode::IndexError, "Index " + indexName_ + " not found for " + st->path,
                          st->path);
    } catch (...) {
        // On any failure the exclusive hold is released and the filter is marked unparsed. shared_
        // is assigned only after every check, so the cursor stays closed.
        if (holdsExclusive_)
            st->releaseExclusive();
        holdsExclusive_ = false;
        filterParsed_ = false;
        throw;
    }
    shared_ = std::move(st);
    state_ = State::Browse;
    // first() positions the cursor and sends its own Scrolled notice; the StateChanged notice then
    // follows it.
    first();
    notify(TableEvent::StateChanged);
}

void Table::close()
{
    if (!shared_)
        return;
    // An edit in progress is cancelled, not posted, and the record lock and exclusive hold are
    // released before this cursor's reference to the shared table is dropped.
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    releaseRecordLock();
    if (holdsExclusive_)
        shared_->releaseExclusive();
    holdsExclusive_ = false;
    shared_.reset();
    state_ = State::Inactive;
    recno_ = 0;
    eof_ = bof_ = true;
    buffer_.clear();
    pendingMemos_.clear();
    filterParsed_ = false;
    filterExpr_.reset();
    // With shared_ now null, notifyListeners resets told_ to invalid.
    notify(TableEvent::StateChanged);
}

void Table::checkBrowseMode()
{
    // A move leaves the record as the edit left it: one that changed
    // nothing (a key typed and taken back) is not written.
    if (state_ == State::Edit || state_ == State::Insert)
        postIfChanged();
}

bool Table::dropFinishedJournal()
{
    // A closed table has no journal of its own, so it reports true.
    if (!shared_)
        return true;
    return shared_->dropFinishedJournal();
}

void Table::prepareJournal()
{
    requireActive();
    shared_->readyJournal();
}

void Table::refresh()
{
    requireActive();
    checkBrowseMode();
    // Rereads the header to see what other workstations wrote. The cursor moves only if its record
    // is no longer in range or no longer shown.
    shared_->readHeader(false);
    repositionAfterChange();
    // Watchers already showing this record, with nothing written since, would
    // only fill themselves with it again; a refresh after every move (to see
    // other workstations' writes) redrew every bound control twice a move.
    if (told_.valid && SamePosition(told_.position, position()) && SameMark(told_.mark, changeMark()))
        return;
    notify(TableEvent::Scrolled);
}

void Table::repositionAfterChange()
{
    // The current record stays if it is in range and visible. Otherwise the next visible record in
    // order is taken, then the previous one, then the first. For example, if record 7 is now
    // filtered out and 9 is the next one shown, the cursor moves to 9. Only recno_ changes here,
    // unless first() runs.
    if (recno_ != 0 && recno_ <= shared_->count() && visible(recno_))
        return;
    if (recno_ != 0 && recno_ <= shared_->count()) {
        std::uint32_t n = step(recno_, true);
        if (n != 0) {
            recno_ = n;
            return;
        }
        std::uint32_t p = step(recno_, false);
        if (p != 0) {
            recno_ = p;
            return;
        }
    }
    first();
}

bool Table::passesFilter(std::uint32_t recno, const std::uint8_t* rec) const
{
    (void)recno;
    // Deleted records are excluded by visible(); here an unfiltered cursor passes everything, and
    // the expression is tried before the callback.
    if (!filtered_)
        return true;
    if (filterExpr_) {
        RawAccessor acc(*this, rec, *shared_);
        if (!filterExpr_->matches(acc))
            return false;
    }
    if (onFilter_) {
        // A copy: the callback may move other cursors on this file, which
        // may drop the cached bytes that rec points into.
        std::vector<std::uint8_t> copy(rec, rec + shared_->layout.recordLength);
        // evalRecord_ makes currentRecord() return the copy, so Field reads inside the callback
        // see the candidate record, not the cursor's. It is restored on both paths, so evaluations
        // nested in other evaluations get their own record back.
        const std::uint8_t* saved = evalRecord_;
        evalRecord_ = copy.data();
        bool ok = false;
        try {
            ok = onFilter_(*this);
        } catch (...) {
            evalRecord_ = saved;
            throw;
        }
        evalRecord_ = saved;
        return ok;
    }
    return true;
}

bool Table::visible(std::uint32_t recno) const
{
    // record() returns the shared table's bytes for that record; a leading deletion mark hides it
    // before any filter runs.
    const std::uint8_t* rec = shared_->record(recno);
    if (SharedTable::Deleted(rec))
        return false;
    return passesFilter(recno, rec);
}

namespace {

// The verdicts kept per record in seen_.said: not yet evaluated, shown, or left out by the filter.
constexpr std::uint8_t kNotLookedAt = 0, kFilterShows = 1, kFilterLeavesOut = 2;

}  // namespace

std::vector<std::uint8_t>* Table::seenRecords() const
{
    // No cache when countsByRecordAlone() is false; visibleAsSeen then evaluates every record each
    // time.
    if (!countsByRecordAlone())
        return nullptr;
    const ChangeMark mark = changeMark();
    Seen& s = seen_;
    // A different expression or filter text makes every verdict stale. With the same filter, only
    // the records written since the last mark are reset, and if the log cannot answer (another
    // epoch), all of them are.
    if (s.filter != filterExpr_.get() || s.filterText != filterText_) {
        s.filter = filterExpr_.get();
        s.filterText = filterText_;
        s.said.clear();
    } else if (!SameMark(s.mark, mark)) {
        if (const auto written = writtenSince(s.mark)) {
            for (const std::uint32_t r : *written)
                if (r < s.said.size())
                    s.said[r] = kNotLookedAt;
        } else {
            s.said.clear();
        }
    }
    s.mark = mark;
    // Indexed by record number, with slot 0 unused, so a 100-record table needs 101 slots. Growth
    // adds slots marked not yet evaluated, and shrinking drops the ones past the end.
    const std::size_t size = static_cast<std::size_t>(shared_->count()) + 1;
    if (s.said.size() != size)
        s.said.resize(size, kNotLookedAt);
    return &s.said;
}

bool Table::visibleAsSeen(std::vector<std::uint8_t>* seen, std::uint32_t recno) const
{
    if (!seen)
        return visible(recno);
    // recno must be at most count(), since the vector holds count()+1 slots; each record is
    // evaluated at most once until a write resets its slot.
    std::uint8_t& said = (*seen)[recno];
    if (said == kNotLookedAt)
        said = visible(recno) ? kFilterShows : kFilterLeavesOut;
    return said == kFilterShows;
}

std::uint32_t Table::step(std::uint32_t from, bool forward) const
{
    // Returns the next (forward) or previous visible record after or before from, or 0 if there is
    // none. A from of 0 starts at the beginning going forward or at the end going back. The order
    // is the named index, else the shared read order, else plain record numbers.
    const std::uint32_t n = shared_->count();
    std::vector<std::uint8_t>* const seen = seenRecords();
    const auto shown = [this, seen](std::uint32_t r) { return visibleAsSeen(seen, r); };
    if (indexName_.empty()) {
        if (const SharedTable::ReadOrder* o = shared_->readOrder()) {
            const std::vector<std::uint32_t>& order = o->order;
            if (forward) {
                // Forward starts just after from's place in the read order; from 0 starts at its
                // first entry.
                for (std::size_t i = from == 0 ? 0 : o->positionOf(from) + 1; i < order.size(); ++i)
                    if (shown(order[i]))
                        return order[i];
            } else {
                // The `i-- > 0` test decrements before the body, so the loop visits places
                // positionOf(from)-1 down to 0; from 0 starts with the last entry.
                for (std::size_t i = from == 0 ? order.size() : o->positionOf(from); i-- > 0;)
                    if (shown(order[i]))
                        return order[i];
            }
            return 0;
        }
        if (forward) {
            for (std::uint32_t r = from + 1; r <= n; ++r)
                if (shown(r))
                    return r;
        } else {
            // from is clamped to n+1, so a record number past the end starts from the last record.
            // With n=5, from=3 visits 2 and then 1, and from=0 visits 5 down to 1.
            for (std::uint32_t r = from == 0 ? n + 1 : std::min(from, n + 1); r-- > 1;)
                if (shown(r))
                    return r;
        }
        return 0;
    }
    auto* o = shared_->order(indexName_);
    std::size_t pos;
    if (from == 0) {
        // Forward from 0 sets pos to SIZE_MAX, so pos+1 wraps to 0 (unsigned wrap is defined) and
        // the scan starts at the index's first entry.
        pos = forward ? static_cast<std::size_t>(-1) : o->order.size();
    } else {
        pos = o->positionOf(from);
    }
    if (forward) {
        for (std::size_t i = pos + 1; i < o->order.size(); ++i)
            if (shown(o->order[i]))
                return o->order[i];
    } else {
        for (std::size_t i = pos; i-- > 0;)
            if (shown(o->order[i]))
                return o->order[i];
    }
    return 0;
}

std::uint32_t Table::firstInOrder(bool fromStart) const
{
    // Going forward from 0 gives the first visible record; going back from 0 gives the last.
    return step(0, fromStart);
}

void Table::first()
{
    requireActive();
    checkBrowseMode();
    recno_ = firstInOrder(true);
    // bof_ is set even when a record is found, marking the cursor as having arrived from the
    // start; eof_ is set only when nothing is shown.
    bof_ = true;
    eof_ = recno_ == 0;
    // Starts a counting walk: the mark, filter and index are recorded, and each next() that stays
    // on the walk adds one to walk_.seen. An empty result immediately stores a filtered count of
    // 0.
    walk_.on = countsByRecordAlone();
    if (walk_.on) {
        walk_.mark = changeMark();
        walk_.at = recno_;
        walk_.seen = recno_ != 0 ? 1 : 0;
        walk_.filter = filterExpr_.get();
        walk_.index = indexName_;
        if (recno_ == 0) {
            noteFilteredCount(walk_.mark, 0);
            walk_.on = false;
        }
    }
    notify(TableEvent::Scrolled);
}

void Table::last()
{
    requireActive();
    checkBrowseMode();
    recno_ = firstInOrder(false);
    // Mirrors first(): eof_ is set with the cursor on the last record, and bof_ is set only when
    // nothing is shown.
    eof_ = true;
    bof_ = recno_ == 0;
    notify(TableEvent::Scrolled);
}

void Table::next()
{
    advance(true);
}

void Table::prior()
{
    advance(false);
}

void Table::advance(bool forward)
{
    requireActive();
    checkBrowseMode();
    // Refers to eof_ when moving forward and to bof_ when moving back, so one branch below serves
    // both directions.
    bool& pastEnd = forward ? eof_ : bof_;
    // Already past that end with no record, so there is nothing to move to; listeners are not
    // told.
    if (pastEnd && recno_ == 0)
        return;
    // A cursor put elsewhere meanwhile and back on the walk's record goes on
    // as well: with nothing written, the order it steps through is the same.
    const bool walking = walk_.on && forward && !eof_ && recno_ == walk_.at && countsByRecordAlone()
        && filterExpr_.get() == walk_.filter && indexName_ == walk_.index;
    // Turned off before stepping and turned back on only if the move kept the walk going, so any
    // other move ends it.
    walk_.on = false;
    const std::uint32_t to = step(recno_, forward);
    if (to == 0) {
        // No neighbour: the cursor keeps its record and only the flag for that end is set.
        pastEnd = true;
    } else {
        recno_ = to;
        eof_ = false;
        bof_ = false;
    }
    // A walk that reaches the end with nothing written since it began stores how many records it
    // passed as the filtered count. For example, if first() lands on record 2 (seen 1) and next()
    // on 5 (seen 2), the next next() finds none and stores 2 for recordCount to reuse.
    if (walking && to != 0) {
        walk_.on = true;
        walk_.at = to;
        ++walk_.seen;
    } else if (walking && SameMark(changeMark(), walk_.mark)) {
        noteFilteredCount(walk_.mark, walk_.seen);
    }
    notify(TableEvent::Scrolled);
}

void Table::noteFilteredCount(const ChangeMark& mark, std::int64_t count)
{
    // Stored on the shared table and keyed by filter text and change mark, so another cursor with
    // the same filter text may reuse it.
    shared_->filteredCount = {filterText_, mark.epoch, mark.written, count};
}

bool Table::hasNeighbour(bool forward) const
{
    requireActive();
    // A cursor with no record, or one past the current count, has no neighbour in either
    // direction.
    if (recno_ == 0 || recno_ > shared_->count())
        return false;
    return step(recno_, forward) != 0;
}

bool Table::isEmpty()
{
    requireActive();
    // Empty here means no visible record, so deleted and filtered-out records do not count.
    return firstInOrder(true) == 0;
}

std::int64_t Table::recordCount()
{
    requireActive();
    // Without filtering, or with filtering on but no expression and no callback, this is the
    // shared count of records not deleted.
    if (!filtered_ || (!filterExpr_ && !onFilter_))
        return shared_->liveCount();
    const ChangeMark mark = changeMark();
    const SharedTable::FilteredCount& known = shared_->filteredCount;
    // A count stored for the same filter text and the same change mark is reused; otherwise every
    // record is checked, using the verdict cache when one exists.
    if (countsByRecordAlone() && known.count >= 0 && known.epoch == mark.epoch && known.written == mark.written
        && known.filter == filterText_)
        return known.count;
    std::int64_t n = 0;
    std::vector<std::uint8_t>* const seen = seenRecords();
    for (std::uint32_t r = 1; r <= shared_->count(); ++r)
        if (visibleAsSeen(seen, r))
            ++n;
    if (countsByRecordAlone())
        noteFilteredCount(mark, n);
    return n;
}

void Table::goTo(std::uint32_t recno)
{
    // Clears both flags; setPosition throws unless the record is live.
    setPosition({recno, false, false});
}

bool Table::recordPassesFilter() const
{
    requireActive();
    // Unlike the moves, this tests the current record against both the deletion mark and the
    // filter on demand.
    return recNo() != 0 && recNo() <= shared_->count() && visible(recNo());
}

std::optional<std::size_t> Table::readPosition(std::uint32_t recno) const
{
    requireActive();
    if (recno == 0 || recno > shared_->count())
        return std::nullopt;
    if (indexName_.empty()) {
        if (const SharedTable::ReadOrder* o = shared_->readOrder()) {
            // The read order may not list every record, so the record's place is confirmed to
            // point back to it before use; any mismatch gives nullopt.
            if (recno >= o->positions.size() || o->positions[recno] >= o->order.size()
                || o->order[o->positions[recno]] != recno)
                return std::nullopt;
            return o->positionOf(recno);
        }
        // With no read order, the zero-based place is the record number less one, so record 1 is
        // at place 0.
        return recno - 1;
    }
    const SharedTable::Order* o = shared_->order(indexName_);
    const std::size_t pos = o->positionOf(recno);
    // A place at or past the end of the index means the record is not in it.
    if (pos >= o->order.size())
        return std::nullopt;
    return pos;
}

void Table::setPosition(const Position& position)
{
    requireActive();
    checkBrowseMode();
    const std::uint32_t recno = position.recno;
    // Record 0 is allowed only with a bof or eof flag, meaning no current record. Otherwise the
    // record must exist and not be deleted; the filter is not checked.
    const bool onNoRecord = recno == 0 && (position.bof || position.eof);
    const bool live = recno != 0 && recno <= shared_->count() && !SharedTable::Deleted(shared_->record(recno));
    if (!onNoRecord && !live)
        throw DbError(ErrorCode::NoCurrentRecord,
                      "Record " + std::to_string(recno) + " not available in " + shared_->path,
                      shared_->path);
    recno_ = recno;
    bof_ = position.bof;
    eof_ = position.eof;
    notify(TableEvent::Scrolled);
}

bool Table::locate(std::string_view fieldsText, const std::vector<Value>& values)
{
    return locateRecord(fieldsText, values, false);
}

bool Table::locateIgnoringCase(std::string_view fieldsText, const std::vector<Value>& values)
{
    return locateRecord(fieldsText, values, true);
}

std::vector<int> Table::locateFields(std::string_view fieldsText) const
{
    std::vector<int> fields;
    for (const std::string& name : SplitNames(fieldsText)) {
        // An unknown name throws FieldNotFound naming the table.
        const int fi = fieldIndex(name);
        if (fi < 0)
            throw DbError(ErrorCode::FieldNotFound, "Field " + name + " not found in " + shared_->path,
                          shared_->path);
        fields.push_back(fi);
    }
    return fields;
}

void Table::prepareLocate(std::string_view fields, bool ignoringCase)
{
    requireActive();
    // Builds the shared candidate lookup for these fields ahead of locates; an unknown field name
    // throws before anything is built.
    shared_->prepareCandidates(locateFields(fields), ignoringCase);
}

void Table::prepareLocateAlongWalk(std::string_view fields, bool ignoringCase)
{
    requireActive();
    shared_->prepareCandidatesAlongWalk(locateFields(fields), ignoringCase);
}

bool Table::locateReady(std::string_view fields, bool ignoringCase) const
{
    // False on a closed table without throwing, but an unknown field name still throws.
    return active() && shared_->candidatesReady(locateFields(fields), ignoringCase);
}

bool Table::locateRecord(std::string_view fieldsText, const std::vector<Value>& values, bool foldCase)
{
    requireActive();
    checkBrowseMode();
    // Builds a probe record encoded the way stored records are, takes its key, and fetches the
    // candidate records that share the key's hash. Each one is confirmed, and the earliest in the
    // current order wins.
    const std::vector<int> fields = locateFields(fieldsText);
    if (fields.size() != values.size())
        throw DbError(ErrorCode::InvalidArgument,
                      "Locate on " + std::string(fieldsText) + " needs " + std::to_string(fields.size())
                          + " values",
                      shared_->path);
    // Kept from one locate to the next: it is done with before anything
    // that could locate again is called.
    thread_local std::vector<std::uint8_t> probe;
    // Every field starts as spaces, so fields not located on, and null values, stay in that form
    // in the probe.
    probe.assign(shared_->layout.recordLength, ' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldLayout& f = shared_->layout.fields[static_cast<std::size_t>(fields[i])];
        const Value& v = values[i];
        if (std::holds_alternative<std::monostate>(v))
            continue;
        try {
            switch (f.def.type) {
            // A number field accepts a double, a bool as 1 or 0, a numeric string, or a date's day
            // count. A string that does not parse cannot match any stored number, so the locate
            // fails without throwing.
            case FieldType::Float:
            case FieldType::Smallint: {
                double d = 0;
                if (auto* p = std::get_if<double>(&v))
                    d = *p;
                else if (auto* b = std::get_if<bool>(&v))
                    d = *b ? 1 : 0;
                else if (auto* s = std::get_if<std::string>(&v)) {
                    if (!ParseDouble(*s, d))
                        return false;
                } else if (auto* dv = std::get_if<DateValue>(&v))
                    d = dv->days;
                else
                    return false;
                EncodeNumber(f, probe.data(), d, shared_->path);
                break;
            }
            // A number becomes text through FormatFloat, so 2.5 matches a stored "2.5".
            case FieldType::Char: {
                if (auto* s = std::get_if<std::string>(&v))
                    EncodeText(f, probe.data(), *s, shared_->path);
                else if (auto* d = std::get_if<double>(&v))
                    EncodeText(f, probe.data(), FormatFloat(*d), shared_->path);
                else
                    return false;
                break;
            }
            case FieldType::Date: {
                double days = 0;
                // A double is floored to a whole day, so 45000.75 looks for day 45000; day 0
                // leaves the field as spaces.
                if (auto* dv = std::get_if<DateValue>(&v))
                    days = dv->days;
                else if (auto* d = std::get_if<double>(&v))
                    days = std::floor(*d);
                else
                    return false;
                if (days != 0)
                    EncodeDate(f, probe.data(), static_cast<std::int64_t>(days), shared_->path);
                break;
            }
            case FieldType::Logical: {
                if (auto* b = std::get_if<bool>(&v))
                    EncodeLogical(f, probe.data(), *b);
                else
                    return false;
                break;
            }
            default: return false;  // memo and binary fields are not located
            }
        } catch (const DbError& e) {
            // A value too wide for its field cannot match any stored record, so the locate simply
            // fails; other errors still propagate.
            if (e.code() == ErrorCode::ValueDoesNotFit)
                return false;
            throw;
        }
    }
    // foldCase makes the key ignore case, which locateIgnoringCase relies on.
    const std::string key = shared_->keyOf(fields, probe.data(), foldCase);
    const auto* found = shared_->candidates(fields, key, foldCase);
    if (!found || found->empty())
        return false;
    // Copied: a filter callback may write and move the map. Most keys are
    // one record's, which a block taken for it at every locate cost more than.
    std::array<std::uint32_t, 4> few{};
    std::vector<std::uint32_t> many;
    std::span<const std::uint32_t> cands;
    if (found->size() <= few.size()) {
        std::copy(found->begin(), found->end(), few.begin());
        cands = std::span<const std::uint32_t>(few.data(), found->size());
    } else {
        many = *found;
        cands = many;
    }
    // A candidate only shares the key's hash: its own key is compared first,
    // and only a record that holds the key meets the filter.
    std::string own;
    // The candidate's key is built into own, which is reused across candidates.
    const auto holds = [&](std::uint32_t r) {
        shared_->keyOf(fields, shared_->record(r), foldCase, own);
        return own == key && visible(r);
    };
    std::uint32_t best = 0;
    if (indexName_.empty()) {
        const SharedTable::ReadOrder* o = shared_->readOrder();
        // Without a read order, the first confirmed candidate in the lookup's own order is taken.
        // With one, the confirmed candidate at the smallest place wins.
        std::size_t bestPos = SIZE_MAX;
        for (std::uint32_t r : cands) {
            if (!holds(r))
                continue;
            if (!o) {
                best = r;
                break;
            }
            if (o->positionOf(r) < bestPos) {
                bestPos = o->positionOf(r);
                best = r;
            }
        }
    } else {
        auto* o = shared_->order(indexName_);
        std::size_t bestPos = SIZE_MAX;
        for (std::uint32_t r : cands) {
            if (!holds(r))
                continue;
            std::size_t pos = o->positionOf(r);
            if (pos < bestPos) {
                bestPos = pos;
                best = r;
            }
        }
    }
    // When nothing is found, the cursor stays where it was, though a pending edit was already
    // posted by checkBrowseMode.
    if (best == 0)
        return false;
    recno_ = best;
    eof_ = bof_ = false;
    notify(TableEvent::Scrolled);
    return true;
}

// ------------------------------------------------------------------ editing

std::uint8_t* Table::editBuffer()
{
    // Every Field setter goes through this, so setting a field outside Edit or Insert throws
    // NotEditing.
    if (state_ != State::Edit && state_ != State::Insert)
        throw DbError(ErrorCode::NotEditing,
                      "Table " + (shared_ ? shared_->path : tableName_) + " is not in edit or insert mode",
                      shared_ ? shared_->path : std::string());
    return buffer_.data();
}

const std::uint8_t* Table::currentRecord() const
{
    // During filter evaluation the candidate record wins; during editing the buffer does;
    // otherwise the shared bytes of the current record, or null when there is none.
    if (evalRecord_)
        return evalRecord_;
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_.data();
    if (!shared_ || recno_ == 0 || recno_ > shared_->count())
        return nullptr;
    return shared_->record(recno_);
}

void Table::append()
{
    requireActive();
    checkBrowseMode();
    if (readOnly_ || !shared_->file->writable())
        throw DbError(ErrorCode::ReadOnly, "Table " + shared_->path + " is read only", shared_->path);
    // A new record starts as spaces with no lock taken. savedRecno_ lets cancel() put the cursor
    // back where it was.
    buffer_.assign(shared_->layout.recordLength, ' ');
    pendingMemos_.clear();
    savedRecno_ = recno_;
    state_ = State::Insert;
    notify(TableEvent::StateChanged);
}

void Table::edit()
{
    requireActive();
    // A second edit() while already editing is a no-op.
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    lockAndReadCurrent(false);
    state_ = State::Edit;
    notify(TableEvent::StateChanged);
}

void Table::lockAndReadCurrent(bool wait)
{
    if (readOnly_ || !shared_->file->writable())
        throw DbError(ErrorCode::ReadOnly, "Table " + shared_->path + " is read only", shared_->path);
    if (recno_ == 0 || (eof_ && bof_))
        throw DbError(ErrorCode::NoCurrentRecord, "No current record in " + shared_->path, shared_->path);
    // wait=true (testAndSet) waits for the lock, and failure then means another cursor of this
    // program holds it; wait=false (edit) tries briefly, and failure means another user holds it.
    if (!(wait ? shared_->lockRecord(recno_, true) : shared_->lockRecordBriefly(recno_)))
        throw DbError(ErrorCode::Locked,
                      "Record " + std::to_string(recno_) + " of " + shared_->path
                          + (wait ? " is being edited by another cursor of this program"
                                  : " is locked by another user"),
                      shared_->path);
    lockedRecno_ = recno_;
    try {
        buffer_.resize(shared_->layout.recordLength);
        shared_->readRecordForEdit(recno_, buffer_.data());
        // editBase_ is the record as read under the lock. postIfChanged compares the buffer with
        // it, and writeRecord receives it as the image of what was read.
        editBase_ = buffer_;
    } catch (...) {
        // A failed read releases the lock, so a failed edit holds nothing.
        releaseRecordLock();
        throw;
    }
    // The record as the file holds it now: deleted by another workstation
    // since this cursor read it, a write would put the user's text (or a
    // test-and-set's flag) into a record nobody sees again.
    if (SharedTable::Deleted(buffer_.data())) {
        releaseRecordLock();
        buffer_.clear();
        throw DbError(ErrorCode::NoCurrentRecord,
                      "Record " + std::to_string(recno_) + " of " + shared_->path
                          + " was deleted by another user",
                      shared_->path);
    }
    pendingMemos_.clear();
}

void Table::releaseRecordLock()
{
    // Idempotent: clearing lockedRecno_ lets close, cancel and the post paths all call it.
    if (lockedRecno_ != 0 && shared_)
        shared_->unlockRecord(lockedRecno_);
    lockedRecno_ = 0;
}

void Table::cancel()
{
    const bool editing = state_ == State::Edit || state_ == State::Insert;
    // An insert never had a record of its own, so the record the cursor was on is restored.
    if (state_ == State::Insert)
        recno_ = savedRecno_;
    if (state_ == State::Edit)
        releaseRecordLock();
    if (editing)
        state_ = State::Browse;
    buffer_.clear();
    pendingMemos_.clear();
    // Listeners are told only when an edit ended: Cancelled first, then StateChanged; in browse
    // mode this just clears buffers.
    if (editing) {
        notify(TableEvent::Cancelled);
        notify(TableEvent::StateChanged);
    }
}

void Table::post()
{
    // BeforePost lets listeners push values still held elsewhere into the fields before they are
    // written.
    if (state_ == State::Edit || state_ == State::Insert)
        notify(TableEvent::BeforePost);
    doPost(false);
}

bool Table::postIfChanged()
{
    if (state_ == State::Edit || state_ == State::Insert)
        notify(TableEvent::BeforePost);
    // An edit whose bytes equal what was read, with no memo set, is cancelled (releasing the lock)
    // and reports false. An insert is always posted. The state is checked after BeforePost, since
    // a listener may have changed it.
    if (state_ == State::Edit && pendingMemos_.empty() && buffer_ == editBase_) {
        cancel();
        return false;
    }
    doPost(false);
    // True when the record was written and the cursor is back in browse mode.
    return state_ == State::Browse;
}

void Table::doPost(bool durable, Flush flush)
{
    requireActive();
    if (state_ != State::Edit && state_ != State::Insert)
        return;  // nothing to post in browse mode
    // The edit buffer itself is written: a record's worth of memory taken
    // and given back at every post came slowly from a heap that many small
    // blocks share (a first open writes every record of the schedule). Only
    // memo blocks written now go into a copy, so that a post that fails
    // after them leaves the buffer as the user's edit left it.
    const std::uint8_t* rec = buffer_.data();
    std::vector<std::uint8_t> withMemos;
    if (!pendingMemos_.empty()) {
        withMemos = buffer_;
        for (auto& [index, data] : pendingMemos_) {
            const FieldLayout& f = shared_->layout.fields[static_cast<std::size_t>(index)];
            std::uint32_t block = 0;
            // Null or empty memo data stores block 0, clearing the field's reference; otherwise
            // the data is written to the memo store before the record.
            if (data && !data->empty())
                block = shared_->writeMemo(*data);
            EncodeMemoBlock(f, withMemos.data(), block, shared_->path);
        }
        rec = withMemos.data();
    }
    if (state_ == State::Insert) {
        // Record number 0 makes writeRecord add a record, and the cursor takes the number it
        // returns.
        recno_ = shared_->writeRecord(0, rec, durable, nullptr, flush == Flush::Now);
    } else {
        shared_->writeRecord(recno_, rec, durable, editBase_.data(), flush == Flush::Now);
        releaseRecordLock();
    }
    state_ = State::Browse;
    buffer_.clear();
    pendingMemos_.clear();
    // Both flags are cleared so the cursor sits on the posted record.
    eof_ = bof_ = false;
    // The record is written (or gathered into the open batch): a read that
    // fails now, to see whether the cursor may stay on it, is no failure of
    // the post, which the caller would then make twice. The cursor stays; its
    // next move reads again and reports what it finds.
    try {
        if (!visible(recno_))
            repositionAfterChange();
    } catch (const DbError&) {
    }
    notify(TableEvent::StateChanged);
}

void Table::deleteRecord()
{
    requireActive();
    // Deleting an unposted insert just cancels it.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    const bool wasEditing = state_ == State::Edit;
    // The edit's lock is kept and reused for the deletion; only its changes are dropped, so
    // cancel() is not called.
    if (wasEditing) {
        // Delete the record being edited: drop the changes, keep the lock.
        buffer_.clear();
        pendingMemos_.clear();
        state_ = State::Browse;
    } else {
        if (readOnly_ || !shared_->file->writable())
            throw DbError(ErrorCode::ReadOnly, "Table " + shared_->path + " is read only", shared_->path);
        if (recno_ == 0 || (eof_ && bof_))
            throw DbError(ErrorCode::NoCurrentRecord, "No current record in " + shared_->path, shared_->path);
        if (!shared_->lockRecordBriefly(recno_))
            throw DbError(ErrorCode::Locked,
                          "Record " + std::to_string(recno_) + " of " + shared_->path
                              + " is locked by another user",
                          shared_->path);
        lockedRecno_ = recno_;
    }
    try {
        // The record is reread under the lock, and the prior bytes go to writeRecord as the before
        // image, so only the deletion mark ('*' in the first byte) changes. Any failure releases
        // the lock.
        std::vector<std::uint8_t> rec(shared_->layout.recordLength);
        shared_->readRecordForEdit(recno_, rec.data());
        const std::vector<std::uint8_t> before = rec;
        rec[0] = '*';
        shared_->writeRecord(recno_, rec.data(), false, before.data());
    } catch (...) {
        releaseRecordLock();
        throw;
    }
    releaseRecordLock();
    // The cursor moves to the next visible record, else the previous one, else no record with both
    // flags set.
    std::uint32_t n = step(recno_, true);
    if (n != 0) {
        recno_ = n;
        eof_ = bof_ = false;
    } else {
        std::uint32_t p = step(recno_, false);
        recno_ = p;
        eof_ = p == 0;
        bof_ = p == 0;
    }
    // StateChanged when the delete also ended an edit, otherwise Scrolled.
    notify(wasEditing ? TableEvent::StateChanged : TableEvent::Scrolled);
}

void Table::pack()
{
    requireActive();
    checkBrowseMode();
    detail::CommitPendingWrites();  // a batch must not keep the file open
    // Packing needs this cursor's exclusive hold and no other cursor of this process on the file,
    // since the file is closed and rewritten.
    if (!holdsExclusive_)
        throw DbError(ErrorCode::TableInUse,
                      "Table " + shared_->path + " must be open exclusively to be packed", shared_->path);
    if (shared_.use_count() > 1)
        throw DbError(ErrorCode::TableInUse,
                      "Table " + shared_->path + " is open in another cursor of this program", shared_->path);
    const std::string folder = FolderOf(shared_->path);
    const std::string name = FileNameOf(shared_->path);
    // The table is reopened even when packing failed, which leaves the cursor on its first record,
    // and only then is the pack's failure rethrown.
    close();
    std::exception_ptr failure;
    try {
        PackTable(folder, name);
    } catch (...) {
        failure = std::current_exception();
    }
    open();
    if (failure)
        std::rethrow_exception(failure);
}

bool Table::testAndSet(const std::function<bool(Table&)>& change, Flush flush)
{
    requireActive();
    checkBrowseMode();
    // Never wait for a record lock while holding a header lock.
    detail::CommitPendingWrites();
    // Waits for the record lock, then enters Edit without a StateChanged notice.
    lockAndReadCurrent(true);
    try {
        state_ = State::Edit;
        // change edits the fields and says whether it changed anything. True posts durably with
        // the given flush; false cancels, which notifies Cancelled and StateChanged.
        bool changed = change(*this);
        if (changed)
            doPost(true, flush);
        else
            cancel();
        return changed;
    } catch (...) {
        // If change or the post throws, an edit still open is cancelled and the lock released
        // before the exception goes on.
        if (state_ == State::Edit)
            cancel();
        releaseRecordLock();
        throw;
    }
}

Value Table::readValue(int index) const
{
    const FieldLayout& f = shared_->layout.fields.at(static_cast<std::size_t>(index));
    const bool isMemo = f.def.type == FieldType::Memo || f.def.type == FieldType::Binary;
    // While editing, a memo set but not posted is read back in place of the stored one, except
    // during filter evaluation, which reads the candidate record.
    if (isMemo && (state_ == State::Edit || state_ == State::Insert) && !evalRecord_) {
        for (const auto& [i, data] : pendingMemos_)
            if (i == index) {
                if (!data || data->empty())
                    return std::monostate{};
                if (f.def.type == FieldType::Binary)
                    return *data;
                return AnsiToUtf8(
                    std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
            }
    }
    const std::uint8_t* rec = currentRecord();
    if (!rec)
        return std::monostate{};
    Value v = DecodeValue(f, rec);
    if (isMemo && !std::holds_alternative<std::monostate>(v)) {
        Bytes b = shared_->readMemo(f, rec);
        // An empty memo reads as null, whether stored or pending; memo text is converted from ANSI
        // to UTF-8, and binary data is returned as it is.
        if (b.empty())
            return std::monostate{};
        if (f.def.type == FieldType::Binary)
            return b;
        return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    return v;
}

Field::TextHead Table::readMemoHead(int index, std::size_t most) const
{
    const FieldLayout& f = shared_->layout.fields.at(static_cast<std::size_t>(index));
    // Code page 1252 gives one character for each byte.
    const auto head = [most](const std::uint8_t* bytes, std::size_t count) {
        return Field::TextHead{
            AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), std::min(count, most))), count};
    };
    // A pending memo answers from memory with its full size as the whole length; a null one gives
    // an empty head.
    if ((state_ == State::Edit || state_ == State::Insert) && !evalRecord_) {
        for (const auto& [i, data] : pendingMemos_)
            if (i == index)
                return data ? head(data->data(), data->size()) : Field::TextHead{};
    }
    const std::uint8_t* rec = currentRecord();
    if (!rec || std::holds_alternative<std::monostate>(DecodeValue(f, rec)))
        return {};
    // Only the first `most` bytes are read, and read.whole reports the full length, so a long memo
    // is never read whole just to show its start.
    MemoFile::Head read = shared_->readMemoHead(f, rec, most);
    Field::TextHead text = head(read.bytes.data(), read.bytes.size());
    text.wholeLength = read.whole;
    return text;
}

void Table::writeMemo(int index, std::optional<Bytes> data)
{
    // Called only for its check: a memo can be set only while editing.
    editBuffer();
    // One pending entry per field: a later write replaces the earlier data.
    for (auto& [i, d] : pendingMemos_)
        if (i == index) {
            d = std::move(data);
            return;
        }
    pendingMemos_.emplace_back(index, std::move(data));
}

// =================================================================== Field

const FieldDef& Field::def() const
{
    // fieldDefs() throws on a closed table.
    return table_->fieldDefs().at(static_cast<std::size_t>(index_));
}

Value Field::value() const
{
    table_->requireActive();
    return table_->readValue(index_);
}

bool Table::copyStoredRecord(const Table& source)
{
    requireActive();
    source.requireActive();
    const TableLayout& to = shared_->layout;
    const TableLayout& from = source.shared_->layout;
    // The layouts must match field by field (offset, name, type, width and decimals). On any
    // mismatch this returns false and leaves the edit buffer untouched.
    if (to.recordLength != from.recordLength || to.fields.size() != from.fields.size())
        return false;
    for (std::size_t i = 0; i < to.fields.size(); ++i) {
        const FieldLayout& a = to.fields[i];
        const FieldLayout& b = from.fields[i];
        if (a.offset != b.offset || a.def.name != b.def.name || a.def.type != b.def.type
            || a.def.width != b.def.width || a.def.decimals != b.def.decimals)
            return false;
    }
    const std::uint8_t* rec = source.currentRecord();
    if (!rec)
        throw DbError(ErrorCode::NoCurrentRecord, "Table " + source.shared_->path + " has no current record",
                      source.shared_->path);
    // Throws NotEditing unless this table is in Edit or Insert; the source's record is checked
    // before.
    std::uint8_t* out = editBuffer();
    // The deletion mark stays this record's own.
    std::memcpy(out + 1, rec + 1, to.recordLength - 1);
    for (std::size_t i = 0; i < to.fields.size(); ++i) {
        const FieldLayout& f = to.fields[i];
        // Memo block numbers in the copied bytes refer to the source's memo store, so the content
        // is read and set as a pending memo, which doPost writes into this table's store.
        if (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary) {
            // A memo that cannot be read is left out, as a field-by-field copy leaves it.
            std::optional<Bytes> b;
            try {
                b = source.shared_->readMemo(from.fields[i], rec);
            } catch (const DbError&) {
            }
            if (b && b->empty())
                b.reset();
            writeMemo(static_cast<int>(i), std::move(b));
        }
        // Every field, memo or not, sends a FieldChanged notice with its index.
        notify(TableEvent::FieldChanged, static_cast<int>(i));
    }
    return true;
}

std::string_view Table::storedRecord() const
{
    requireActive();
    const std::uint8_t* rec = currentRecord();
    if (!rec)
        return {};
    // The raw record, deletion byte included; the view points into the edit buffer or the shared
    // bytes and holds only until they change.
    return {reinterpret_cast<const char*>(rec), shared_->layout.recordLength};
}

std::size_t Table::storedOffset(int index) const
{
    requireActive();
    return shared_->layout.fields.at(static_cast<std::size_t>(index)).offset;
}

std::string_view Field::storedBytes() const
{
    table_->requireActive();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    const std::uint8_t* rec = table_->currentRecord();
    if (!rec)
        return {};
    // Exactly the field's stored width, starting at its offset in the current record.
    return {reinterpret_cast<const char*>(rec + f.offset), static_cast<std::size_t>(f.def.width)};
}

bool Field::isNull() const
{
    // Reads the full value, so a memo field's content is fetched from the memo store.
    return std::holds_alternative<std::monostate>(value());
}

std::string Field::asString() const
{
    Value v = value();
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* d = std::get_if<double>(&v))
        return FormatFloat(*d);
    // A bool reads as "True" or "False", a date is formatted by the locale, bytes are copied byte
    // for byte, and null gives an empty string.
    if (auto* b = std::get_if<bool>(&v))
        return *b ? "True" : "False";
    if (auto* dv = std::get_if<DateValue>(&v))
        return tw::locale::DateToStr(dv->days);
    if (auto* by = std::get_if<Bytes>(&v))
        return std::string(by->begin(), by->end());
    return std::string();
}

Field::TextHead Field::asStringHead(std::size_t most) const
{
    table_->requireActive();
    // A memo head comes from readMemoHead without reading the whole memo; binary fields take the
    // asString path below.
    if (type() == FieldType::Memo)
        return table_->readMemoHead(index_, most);
    TextHead head{asString(), 0};
    // Counted and cut by characters, never within one.
    std::size_t cut = head.text.size();
    for (std::size_t i = 0; i < head.text.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so only the first byte of each
        // character is counted. For "héllo" with most=2, the count reaches 2 at the first 'l',
        // byte 3, giving "hé" with wholeLength 5.
        if ((static_cast<unsigned char>(head.text[i]) & 0xC0) == 0x80)
            continue;
        if (head.wholeLength++ == most)
            cut = i;
    }
    head.text.resize(cut);
    return head;
}

double Field::asFloat() const
{
    // A number field straight from its stored bytes, as value() decodes it:
    // the walks over every record read their numbers through here, and a
    // Value made and let go for each costs as much as the reading.
    table_->requireActive();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    if (f.def.type == FieldType::Float || f.def.type == FieldType::Smallint) {
        const std::uint8_t* rec = table_->currentRecord();
        double number = 0;
        // Blank or undecodable stored numbers read as 0.
        return rec != nullptr && DecodeNumber(f, rec, number) ? number : 0;
    }
    Value v = value();
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* dv = std::get_if<DateValue>(&v))
        return dv->days;
    if (auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    // A text value must parse fully as a number, or InvalidArgument is thrown naming the field and
    // table; null and other types give 0.
    if (auto* s = std::get_if<std::string>(&v)) {
        double out;
        if (ParseDouble(*s, out))
            return out;
        throw DbError(ErrorCode::InvalidArgument,
                      "\"" + *s + "\" in field " + name() + " of " + table_->path() + " is not a number",
                      table_->path());
    }
    return 0;
}

std::int32_t Field::asInteger() const
{
    double d = asFloat();
    // nearbyint uses the current rounding mode, by default ties to even, so 2.5 gives 2 and 3.5
    // gives 4. Values outside the 32-bit range throw.
    double r = std::nearbyint(d);
    if (r < -2147483648.0 || r > 2147483647.0)
        throw DbError(ErrorCode::ValueDoesNotFit,
                      "Value " + FormatFloat(d) + " of field " + name() + " of " + table_->path()
                          + " is out of the integer range",
                      table_->path());
    return static_cast<std::int32_t>(r);
}

double Field::asDate() const
{
    // Keeps the whole day: 45000.75 gives 45000, and -0.5 gives -1.
    return std::floor(asDateTime());
}

double Field::asDateTime() const
{
    Value v = value();
    if (auto* dv = std::get_if<DateValue>(&v))
        return dv->days;
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* s = std::get_if<std::string>(&v)) {
        double out;
        // Text is parsed as a date by the locale; text that does not parse, and null, give 0.
        if (tw::locale::TryStrToDate(*s, out))
            return out;
    }
    return 0;
}

bool Field::asBoolean() const
{
    Value v = value();
    if (auto* b = std::get_if<bool>(&v))
        return *b;
    if (auto* d = std::get_if<double>(&v))
        return *d != 0;
    if (auto* s = std::get_if<std::string>(&v))
        return !s->empty()
            && (s->front() == 'T' || s->front() == 't' || s->front() == 'Y' || s->front() == 'y');
    return false;
}

Bytes Field::asBytes() const
{
    Value v = value();
    if (auto* b = std::get_if<Bytes>(&v))
        return *b;
    if (auto* s = std::get_if<std::string>(&v))
        return Bytes(s->begin(), s->end());
    if (std::holds_alternative<std::monostate>(v))
        return {};
    // Other values become bytes through their asString text, so a double 2.5 gives the bytes of
    // "2.5".
    std::string s = asString();
    return Bytes(s.begin(), s.end());
}

namespace {

// Tells the table's listeners that a field was set, once the setter is done
// (not when it failed).
class FieldSetNotice {
public:
    FieldSetNotice(Table* table, int index) : table_(table), index_(index) {}
    // The notice is sent only when no exception began since construction, so a setter that throws
    // tells no one. A setter that calls another, such as setAsFloat into setAsString, sends one
    // notice from each, inner first.
    ~FieldSetNotice() noexcept(false)
    {
        if (std::uncaught_exceptions() == exceptions_)
            table_->notifyFieldSet(index_);
    }

private:
    Table* table_;
    int index_;
    // Counted when the notice is built, before the setter does anything.
    int exceptions_ = std::uncaught_exceptions();
};

}  // namespace

void Field::setValue(const Value& v)
{
    // Each alternative goes to its setter, so a null value clears the field and a DateValue is set
    // by its day count.
    if (std::holds_alternative<std::monostate>(v))
        clear();
    else if (auto* s = std::get_if<std::string>(&v))
        setAsString(*s);
    else if (auto* d = std::get_if<double>(&v))
        setAsFloat(*d);
    else if (auto* b = std::get_if<bool>(&v))
        setAsBoolean(*b);
    else if (auto* dv = std::get_if<DateValue>(&v))
        setAsDateTime(dv->days);
    else if (auto* by = std::get_if<Bytes>(&v))
        setAsBytes(*by);
}

void Field::setStoredBytes(std::string_view bytes)
{
    const FieldSetNotice notice(table_, index_);
    std::uint8_t* rec = table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    // Only non-memo fields take raw bytes, and the length must equal the field's width exactly.
    if (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary
        || bytes.size() != static_cast<std::size_t>(f.def.width))
        throw DbError(ErrorCode::InvalidArgument,
                      "Stored bytes do not fit field " + f.def.name + " of " + table_->shared_->path,
                      table_->shared_->path);
    std::memcpy(rec + f.offset, bytes.data(), bytes.size());
}

void Field::clear()
{
    const FieldSetNotice notice(table_, index_);
    std::uint8_t* rec = table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    // A memo or binary field is cleared by a null pending memo, which doPost stores as block 0.
    if (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary)
        table_->writeMemo(index_, std::nullopt);
    else
        EncodeBlank(f, rec);
}

void Field::setAsString(std::string_view v)
{
    const FieldSetNotice notice(table_, index_);
    std::uint8_t* rec = table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    const std::string& file = table_->shared_->path;
    switch (f.def.type) {
    case FieldType::Char: EncodeText(f, rec, v, file); break;
    case FieldType::Memo: {
        std::string ansi;
        // Memo text is stored in ANSI; text with characters ANSI cannot hold throws
        // ValueDoesNotFit, quoting the text by way of WithoutAnsiCodeText.
        if (!Utf8ToAnsi(v, ansi))
            throw DbError(ErrorCode::ValueDoesNotFit,
                          "Value does not fit field " + f.def.name + " of " + file + ": "
                              + WithoutAnsiCodeText(v),
                          file);
        table_->writeMemo(index_, Bytes(ansi.begin(), ansi.end()));
        break;
    }
    case FieldType::Binary: table_->writeMemo(index_, Bytes(v.begin(), v.end())); break;
    case FieldType::Float:
    case FieldType::Smallint: {
        double d;
        std::string s(v);
        // An empty or all-space string stores the field blank instead of failing to parse.
        if (s.find_first_not_of(' ') == std::string::npos) {
            EncodeBlank(f, rec);
            break;
        }
        if (!ParseDouble(s, d))
            throw DbError(ErrorCode::ValueDoesNotFit,
                          "\"" + s + "\" is not a number for field " + f.def.name + " of " + file, file);
        EncodeNumber(f, rec, d, file);
        break;
    }
    case FieldType::Date: {
        double d;
        std::string s(v);
        if (s.find_first_not_of(' ') == std::string::npos) {
            EncodeBlank(f, rec);
            break;
        }
        if (!tw::locale::TryStrToDate(s, d))
            throw DbError(ErrorCode::ValueDoesNotFit,
                          "\"" + s + "\" is not a date for field " + f.def.name + " of " + file, file);
        // The parsed date goes through setAsDateTime, which sends its own notice as well.
        setAsDateTime(d);
        break;
    }
    case FieldType::Logical: {
        // An empty string stores blank; otherwise only a first character of T, t, Y or y stores
        // true, so "no" stores false.
        std::string s(v);
        if (s.empty())
            EncodeBlank(f, rec);
        else
            EncodeLogical(f, rec, s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
        break;
    }
    }
}

void Field::setAsInteger(std::int64_t v)
{
    // Values beyond 2^53 in size lose precision in the conversion to double.
    setAsFloat(static_cast<double>(v));
}

void Field::setAsFloat(double v)
{
    const FieldSetNotice notice(table_, index_);
    std::uint8_t* rec = table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    const std::string& file = table_->shared_->path;
    switch (f.def.type) {
    case FieldType::Float:
    case FieldType::Smallint: EncodeNumber(f, rec, v, file); break;
    // A Date field takes the number as a day count; a Logical field stores true for any nonzero
    // value; other types get FormatFloat's text.
    case FieldType::Date: setAsDateTime(v); break;
    case FieldType::Logical: EncodeLogical(f, rec, v != 0); break;
    default: setAsString(FormatFloat(v)); break;
    }
}

void Field::setAsDateTime(double v)
{
    const FieldSetNotice notice(table_, index_);
    std::uint8_t* rec = table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    const std::string& file = table_->shared_->path;
    if (f.def.type == FieldType::Date) {
        if (!std::isfinite(v))
            throw DbError(ErrorCode::ValueDoesNotFit, "Not a date for field " + f.def.name + " of " + file,
                          file);
        // The fraction is cut toward zero, and day 0 stores blank, so 0.9 leaves the field blank
        // and 45000.75 stores day 45000. NaN and infinities throw first.
        const double day = std::trunc(v);
        if (day == 0)
            EncodeBlank(f, rec);
        else
            EncodeDate(f, rec, static_cast<std::int64_t>(day), file);
        return;
    }
    if (f.def.type == FieldType::Float || f.def.type == FieldType::Smallint) {
        EncodeNumber(f, rec, v, file);
        return;
    }
    if (f.def.type == FieldType::Char) {
        // A text field gets the locale's date-and-time text; memo, binary and logical fields
        // throw.
        setAsString(tw::locale::DateTimeToStr(v));
        return;
    }
    throw DbError(ErrorCode::ValueDoesNotFit, "Field " + f.def.name + " of " + file + " does not hold a date",
                  file);
}

void Field::setAsBoolean(bool v)
{
    const FieldSetNotice notice(table_, index_);
    std::uint8_t* rec = table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    // A text field gets "T" or "F"; other fields get 1 or 0 through setAsFloat, so a Date field
    // gets day 1 or blank.
    if (f.def.type == FieldType::Logical)
        EncodeLogical(f, rec, v);
    else if (f.def.type == FieldType::Char)
        setAsString(v ? "T" : "F");
    else
        setAsFloat(v ? 1 : 0);
}

void Field::setAsBytes(const Bytes& v)
{
    const FieldSetNotice notice(table_, index_);
    table_->editBuffer();
    const FieldLayout& f = table_->shared_->layout.fields.at(static_cast<std::size_t>(index_));
    // Memo and binary fields take the bytes as pending memo data; other fields take them as text
    // through setAsString.
    if (f.def.type == FieldType::Memo || f.def.type == FieldType::Binary)
        table_->writeMemo(index_, v);
    else
        setAsString(std::string(v.begin(), v.end()));
}

// The comma operator runs requireActive() before shared_ is copied, so a closed table throws
// before the flag is touched. The previous flag is kept, so nested passes restore each other's
// value in turn.
ReadingThrough::ReadingThrough(Table& table)
    : table_((table.requireActive(), table.shared_)), was_(table_->exchangePassingThrough(true))
{
}

ReadingThrough::~ReadingThrough()
{
    // The held shared table outlives a close() of the cursor, so the flag is restored on the same
    // shared table.
    table_->exchangePassingThrough(was_);
}

EditingPass::EditingPass(Table& table) : table_(table.shared_)
{
    // A closed table starts no pass. Holding the shared table makes the end reach the same table
    // that began the pass.
    if (table_)
        table_->beginEditingPass();
}

EditingPass::~EditingPass()
{
    if (table_)
        table_->endEditingPass();
}

}  // namespace tw::db
