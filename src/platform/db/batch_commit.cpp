// Committing a table's gathered writes, alone or as one write batch over
// several tables (CommitTables), and finishing a batch whose writer died.
//
// The order of a commit; each step is done, flushed where it says so, before
// the next begins ("flushed": File::sync, fdatasync):
//  C1. The memo blocks the records point at are in the .dbt (a private
//      table's, gathered in memory, are written now), and the .dbt is flushed.
//  C2. Each journaled table's record journal (.twr) is written whole, armed
//      (its magic, its head in the first sector), and flushed once: one cut
//      off before its flush fails its checksum beside a table whose header
//      has not moved, and is dropped (only a head past the first sector, or
//      a journal file shorter than the head, is armed after a first flush).
//      Then the bytes the write overwrites go past the journal's end, for an
//      undo, not flushed: no reader of a journal looks there.
//      A journal file of no bytes (just made) has its folder flushed before
//      it is written: a power cut could lose its name and keep the table's
//      writes.
//  C3. A batch over several tables writes its batch journal (.twb, a new
//      file listing each table's journal by checksum, a table of its own
//      folder by name alone), flushes it and then its folder. That flush
//      is the instant the batch happens: a kill before it leaves journals
//      that name a missing or unfinished batch journal, which every opener
//      drops; a kill after it leaves journals that every opener applies, on
//      its own table and on the others.
//  C4. Each .dbf: the header with the counter raised, the records, the
//      header with the new count; then the .dbf is flushed (a table nobody
//      sees yet, MarkUnseenTable, is flushed once when it is put in place).
//      Runs of records let go once in the journal (C2) are read back from
//      it; one it cannot give back whole fails the write.
//  C5. Each journal's magic is cleared, not flushed: a journal found armed
//      after a power cut writes the same bytes again. Nor is the next
//      write's journal waited for: one cut off over this one, beside the
//      header this write left, is dropped.
//  C6. The batch journal is removed, after every journal is cleared: a batch
//      journal seen by the holder of one of its tables' header locks was
//      left by a writer that died. A power cut may keep the removal and
//      lose the clearings: a journal naming a batch journal that is gone,
//      beside a table that holds every byte it writes, is dropped. When a
//      journal could not be cleared the batch journal stays: that table's
//      next opener applies the journal again (the same bytes), which it does
//      only for a batch whose journal lists it, and then removes the batch
//      journal.
//  C7. Each kept order (.two) is written anew: a new temporary file renamed
//      over it, neither flushed (every opener checks it against the header
//      and falls back on the file order).
//  C8. The header locks are released.
//
// What a failure means: one in C1-C4 has not happened and will not happen
// later. Every table gets its old bytes (those the write reached, read back
// from past its journal's end), its old size and its old count back
// (the counter raised again, so that readers look again), flushed; then the
// batch journal goes (its folder flushed), and only then is each journal
// cleared and flushed (or removed); and the caller gets the error with
// "Nothing of the change was written". Only when that undo fails (a table
// keeps bytes it cannot have back, or the batch journal cannot be removed,
// or a lone table's journal cannot be dropped) does the error say the
// change will be completed when the table is next opened: then every
// journal of the batch stands, armed, beside the batch journal, and the
// next opener of any of its tables applies it whole on every one
// (record_journal.h, B1). A lone record written without a journal has none
// to complete it: when its old bytes cannot go back, the error says the
// record may or may not hold the change, for the next open reads it as the
// failure left it. A failure in C5-C7 is no failure of the write,
// which is whole on disk: the journal is finished again by the next writer
// (changing nothing), the batch journal is removed by that writer (C6), and
// the table reads in file order until its next sort. Nor is a read after it
// (to place the cursor, to keep its caches): what fails there is read again
// when next wanted.

#include "platform/db/shared_table.h"

#include "platform/db/record_journal.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

namespace tw::db::detail {

namespace {

int g_batchDepth = 0;

// Where a write's old bytes lie in its journal, beyond this many ranges, is
// let go once the write is whole.
constexpr std::size_t kKeptUndoRanges = 4096;

// How long a batch that holds other tables waits for one more: two
// processes' batches may each hold a table the other wants. The one that
// gives up first writes nothing and says so.
constexpr auto kBatchLockWait = std::chrono::seconds(10);

}  // namespace

bool InWriteBatch()
{
    return g_batchDepth > 0;
}

std::vector<std::shared_ptr<SharedTable>>& BatchTables()
{
    static std::vector<std::shared_ptr<SharedTable>> t;
    return t;
}

void BeginWriteBatch()
{
    ++g_batchDepth;
}

void EndWriteBatch()
{
    if (g_batchDepth > 0 && --g_batchDepth == 0)
        CommitPendingWrites();
}

void CommitPendingWrites()
{
    auto tables = std::move(BatchTables());
    BatchTables().clear();
    std::vector<SharedTable*> raw;
    for (auto& t : tables)
        raw.push_back(t.get());
    CommitTables(raw);
}

void AbandonPendingWrites()
{
    auto tables = std::move(BatchTables());
    BatchTables().clear();
    for (auto& t : tables)
        t->abandonWrites();
}

namespace {

// The record journal of a table, when there is one.
std::unique_ptr<File> OpenJournalOf(const std::string& dbf)
{
    const std::string folder = FolderOf(dbf), name = FileNameOf(dbf);
    const std::string records = FindTableFiles(folder, name).records;
    return records.empty() ? nullptr : OpenIfPresent(records);
}

}  // namespace

// Removes a batch journal once no table's journal names it any more.
void RemoveBatchWhenDone(const std::string& batch)
{
    std::vector<BatchPart> parts;
    const auto self = Fs().identity(batch);
    if (self.second == 0)
        return;
    if (ReadBatchJournal(batch, 0, parts)) {
        for (const auto& p : parts) {
            try {
                auto j = OpenJournalOf(p.table);
                if (j && Fs().identity(JournalBatch(*j).path) == self)
                    return;  // that table's opener still needs it
            } catch (const DbError&) {
                return;
            }
        }
    }
    // Done, or never committed: its writer died before it was whole (a live
    // writer would hold the header lock of the table that led here).
    try {
        Fs().remove(batch);
    } catch (const DbError&) {
    }
}

namespace {

// A committed batch whose writer died: its part on each other table is
// finished now where that table's header lock can be had at once; the
// others are finished by their own next opener.
void FinishBatch(const BatchRef& batch, std::pair<std::uint64_t, std::uint64_t> self)
{
    std::vector<BatchPart> parts;
    if (!ReadBatchJournal(batch.path, batch.id, parts))
        return;
    for (const auto& p : parts) {
        try {
            if (Fs().identity(p.table) == self)
                continue;
            auto j = OpenJournalOf(p.table);
            if (!j || JournalBatch(*j).id != batch.id)
                continue;
            auto t = Fs().open(p.table, OpenMode::ReadWrite);
            if (!t->writable() || !j->writable() || !t->lock(kLockHeader, 1, LockKind::Exclusive, false))
                continue;
            try {
                RecoverRecordJournal(*t, *j);
            } catch (const DbError&) {
                // Reported to that table's own opener.
            }
            t->unlock(kLockHeader, 1);
        } catch (const DbError&) {
        }
    }
}

}  // namespace

JournalState RecoverJournalOf(File& table, File& journal)
{
    const BatchRef batch = JournalBatch(journal);
    JournalState state;
    try {
        state = RecoverRecordJournal(table, journal);
    } catch (const DbError&) {
        if (!batch.path.empty())
            RemoveBatchWhenDone(batch.path);
        throw;
    }
    if (!batch.path.empty() && state != JournalState::Empty) {
        if (state == JournalState::Applied)
            FinishBatch(batch, table.identity());
        RemoveBatchWhenDone(batch.path);
    }
    return state;
}

void RecoverRecordWrites(const TableFiles& files)
{
    if (files.records.empty() || files.dbf.empty())
        return;
    auto journal = OpenIfPresent(files.records);  // a pack or copy may have removed it meanwhile
    if (!journal || !journal->writable())
        return;
    auto table = Fs().open(files.dbf, OpenMode::ReadWrite);
    if (!table->writable())
        return;
    table->lock(kLockHeader, 1, LockKind::Exclusive, true);
    try {
        RecoverJournalOf(*table, *journal);
    } catch (...) {
        table->unlock(kLockHeader, 1);
        throw;
    }
    table->unlock(kLockHeader, 1);
}

void SharedTable::beginWrite(bool bounded)
{
    if (!bounded) {
        file->lock(kLockHeader, 1, LockKind::Exclusive, true);
    } else {
        const auto until = std::chrono::steady_clock::now() + kBatchLockWait;
        while (!file->lock(kLockHeader, 1, LockKind::Exclusive, false)) {
            if (std::chrono::steady_clock::now() > until)
                throw DbError(ErrorCode::Locked,
                              "Table " + path
                                  + " is being written by another user; the change was cancelled and nothing "
                                    "of it was written. Please try again",
                              path);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    try {
        recoverJournal();
        readHeader(true);
        // A program that does not raise the counter may have written since
        // what this process holds was read: then nothing it holds may
        // outlive the close, as this write's own stamp would vouch for it.
        if (cache_.readStamp() && StampOfFile(path, identity_) != cache_.readStamp())
            cache_.setReadStamp(std::nullopt);
        trimUncounted();
    } catch (...) {
        file->unlock(kLockHeader, 1);
        throw;
    }
    writing_ = true;
    base_ = hdr;
    basePrefix_ = prefix_;
    assert(pending_.empty());
}






void SharedTable::copyRuns(bool appends)
{
    std::vector<std::size_t> runs;
    std::uint32_t prev = 0;
    pending_.forRange(0, UINT32_MAX, [&](std::uint32_t recno, const std::uint8_t*) {
        if (runs.empty() || recno != prev + 1)
            runs.push_back(0);
        runs.back() += layout.recordLength;
        prev = recno;
    });
    prev = 0;
    pending_.drain([&](std::uint32_t recno, const std::uint8_t* bytes) {
        if (writes_.empty() || recno != prev + 1) {
            writes_.push_back(
                {layout.headerLength + static_cast<std::uint64_t>(recno - 1) * layout.recordLength, {}});
            const bool last = writes_.size() == runs.size();
            writes_.back().bytes.reserve(runs[writes_.size() - 1] + (last && appends ? 1 : 0));
        }
        AppendBytes(writes_.back().bytes, bytes, layout.recordLength);
        prev = recno;
    });
}

void SharedTable::prepareWrite(bool alone)
{
    assert(hdr.recordCount >= base_.recordCount);                                     // 1: appends only grow
    assert(pending_.empty() || pending_.last() <= hdr.recordCount);                    // 8
    assert(hdr.recordCount == base_.recordCount || pending_.contains(hdr.recordCount));  // appends are gathered
    // Records gathered in the order of their numbers (appends, a pass over
    // the table) are written from the blocks they were gathered in; others
    // are copied into one write per run of contiguous records, each sized
    // first and each gathered block let go once copied. Either way a write
    // of the whole table holds one copy of it. The end mark follows the last.
    const std::size_t gathered = pending_.size();
    const bool appends = hdr.recordCount > base_.recordCount;
    writes_.clear();
    inJournalOnly_.clear();
    if (!pending_.takeRun(layout.headerLength, writes_))
        copyRuns(appends);
    if (appends)
        writes_.back().bytes.push_back(0x1A);
    // The header twice: the counter raised before any record is touched
    // (so a reader can tell that its read may overlap this write), then
    // the new count with the counter raised again.
    during_ = basePrefix_;
    after_ = basePrefix_;
    StoreHeaderState(during_.data(), {base_.recordCount, base_.changeCounter + 1});
    StoreHeaderState(after_.data(), {hdr.recordCount, base_.changeCounter + 2});
    oldSize_ = file->size();
    touched_ = false;
    if (memo)
        memo->flush();  // memos gathered in memory (a private table's), before the records pointing at them
    if (memoDirty_ && memo && !unseen_)
        memo->file().sync();  // the blocks the records point at, first
    memoDirty_ = false;
    if (unseen_) {
        // Nobody sees the file before it is flushed whole and renamed into
        // place: no journal, no flush per write.
        journaled_ = false;
        return;
    }
    // One record inside one 512-byte sector of existing bytes cannot be torn
    // (a kill stops a write only between pages, a power cut only between
    // sectors), and the header moves only the counter: no journal needed.
    // Appends, anything wider and every write of more than one record (or of
    // a batch over several tables) go through the journal.
    journaled_ = !alone || hdr.recordCount != base_.recordCount || gathered != 1
        || writes_.front().offset / kJournalPiece
            != (writes_.front().offset + writes_.front().bytes.size() - 1) / kJournalPiece;
}

std::uint64_t SharedTable::writeJournal(const BatchRef& batch)
{
    // Made when missing, never emptied nor followed through a link: a
    // planted link would have the journal overwrite whatever it points at.
    if (!journal_)
        journal_ = ForTable(path, [&] { return Fs().open(journalPath_, OpenMode::OpenOrCreate); });
    // A journal just made is found after a power cut only once its folder
    // is flushed; without it a write that touched the table would leave no
    // trace. One of no bytes may be new: its name is flushed first, or with
    // the batch journal's when that lies beside it (before any table is
    // touched).
    const std::string folder = FolderOf(journalPath_);
    if (journal_->size() == 0 && (batch.path.empty() || FolderOf(batch.path) != folder))
        ForTable(path, [&] { Fs().syncFolder(folder); });
    // A write of the whole table would otherwise hold its new bytes and its
    // old ones at once: each run of new bytes goes once it is in the journal,
    // and the old bytes go to the journal file, past its end, as they are read.
    inJournalOnly_.assign(writes_.size(), {});
    std::vector<WriteSpan> spans(writes_.size());
    for (std::size_t i = 0; i < writes_.size(); ++i)
        spans[i] = {writes_[i].offset, writes_[i].bytes.size()};
    const auto letGo = [this](std::size_t i, const JournaledBytes& where) {
        inJournalOnly_[i] = {writes_[i].bytes.size(), where};
        RecordBytes().swap(writes_[i].bytes);
    };
    std::uint64_t length = 0;
    const std::uint64_t checksum =
        WriteRecordJournal(*file, *journal_, oldSize_, layout.headerLength, basePrefix_.data(), after_.data(),
                           writes_, batch, &length, letGo);
    journalWhole_ = true;
    journal_->sync();
    // What an undo restores, once the journal is on disk: a power cut then
    // leaves the journal to write the change again, so they go unflushed.
    LayUndoImage(*file, *journal_, oldSize_, length, spans, undoImage_);
    return checksum;
}

void SharedTable::writeTable()
{
    if (!journaled_) {
        // What an undo restores.
        const auto& w = writes_.front();
        undo_.resize(1);
        undo_[0].offset = w.offset;
        undo_[0].bytes.resize(w.bytes.size());
        undo_[0].bytes.resize(file->readAt(w.offset, undo_[0].bytes.data(), w.bytes.size()));
    }
    touched_ = true;
    writesTouched_ = 0;
    file->writeAt(0, during_.data(), during_.size());
    RecordBytes back;  // a run let go, read back from the journal
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        const RecordWrite& w = writes_[i];
        if (i >= inJournalOnly_.size() || inJournalOnly_[i].length == 0) {
            writesTouched_ = i + 1;
            file->writeAt(w.offset, w.bytes.data(), w.bytes.size());
            continue;
        }
        const InJournalOnly& j = inJournalOnly_[i];
        back.resize(j.length);  // not zeroed: filled below
        if (journal_->readAt(j.where.at, back.data(), back.size()) != back.size()
            || Hash64(back.data(), back.size()) != j.where.hash)
            throw DbError(ErrorCode::IoError,
                          "Table " + path + ": its journal " + journalPath_
                              + " did not give back the records just written to it",
                          path);
        writesTouched_ = i + 1;
        file->writeAt(w.offset, back.data(), back.size());
    }
    file->writeAt(0, after_.data(), after_.size());
    // A write without a journal is one record inside one sector, which a
    // power cut leaves old or new, its header's counter odd or even: asked
    // to, it may wait for the system to write it back.
    if (!unseen_ && !(flushLater_ && !journaled_))
        file->sync();
}

bool SharedTable::restoreTable()
{
    if (!touched_)
        return true;
    try {
        // The old bytes and the old count, with the counter raised so that
        // every reader looks again. A journaled write's come back from its
        // journal, for the records the write reached: when the journal
        // cannot give them, it stands, and the next opener completes the
        // write (UndoCommit).
        if (!journaled_) {
            for (const auto& u : undo_)
                file->writeAt(u.offset, u.bytes.data(), u.bytes.size());
        } else if (journal_) {
            RestoreUndoImage(*file, *journal_, undoImage_, writesTouched_);
        } else {
            throw DbError(ErrorCode::IoError, "Table " + path + " has no journal to undo its write", path);
        }
        if (file->size() > oldSize_)
            file->truncate(oldSize_);
        std::array<std::uint8_t, 32> back = basePrefix_;
        StoreHeaderState(back.data(), {base_.recordCount, base_.changeCounter + 2});
        file->writeAt(0, back.data(), back.size());
        file->sync();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool SharedTable::dropJournal()
{
    if (!journaled_ || !journal_)
        return true;
    // The journal goes, so that nobody finishes the write later: its file,
    // when it cannot be cleared (cut to nothing only as a last resort: an
    // empty journal is judged by the table's header).
    try {
        ClearRecordJournal(*journal_);
        journal_->sync();
        journalWhole_ = false;
        return true;
    } catch (const DbError&) {
    }
    try {
        Fs().remove(journalPath_);
        journal_.reset();
        journalWhole_ = false;
        return true;
    } catch (const DbError&) {
    }
    try {
        journal_->truncate(0);
        journalWhole_ = false;
        return true;
    } catch (const DbError&) {
    }
    // One never written whole is dropped by its next opener (its checksum
    // fails beside a table it never reached).
    return !journalWhole_;
}

bool SharedTable::clearJournal()
{
    if (journaled_) {
        try {
            ClearRecordJournal(*journal_);
        } catch (const DbError&) {
            // The write is whole on disk: its journal, finished again by
            // the next writer, changes nothing.
            return false;
        }
    }
    return true;
}

void SharedTable::finishWrite()
{
    prefix_ = after_;
    hdr.changeCounter = base_.changeCounter + 2;
    pending_.clear();
    if (unseen_)
        pending_.recycle(writes_);
    writes_.clear();
    inJournalOnly_.clear();
    // Where the old bytes lay mattered only until the write was whole. A
    // small write's lists serve the next one; a scattered push's would stay
    // for as long as the table is open.
    if (undoImage_.ranges.capacity() > kKeptUndoRanges)
        undoImage_ = UndoImage();
    // The file as this write left it, what is held having been read from it.
    if (cache_.readStamp())
        stampReads();
    writing_ = false;
    file->unlock(kLockHeader, 1);
}

// A failed commit is undone, or left whole for the next opener to complete:
// never half (the batch invariant, record_journal.h). The text that says
// which: kNothingWritten, kCompletedAtNextOpen, or kPerhapsWritten for a lone
// record written without a journal that cannot have its old bytes back.
const char* UndoCommit(const std::vector<SharedTable*>& ts, const BatchRef& batch, bool batchWhole)
{
    bool restored = true;
    for (auto* t : ts)
        restored = t->restoreTable() && restored;
    if (!restored && ts.size() == 1 && !ts[0]->journaled_)
        return kPerhapsWritten;
    if (!restored) {
        // A table keeps bytes of the write that it cannot have back. The
        // write goes forward instead: no table was touched before every
        // journal and the batch journal were whole, and none of them is
        // dropped now, so the next opener of any table writes it on every
        // one (over the old bytes of those restored, as over untouched ones).
        assert(ts.size() == 1 || batchWhole);
        return kCompletedAtNextOpen;
    }
    if (batch.path.empty())
        return ts[0]->dropJournal() ? kNothingWritten : kCompletedAtNextOpen;
    if (batchWhole) {
        // Once the batch journal is gone the batch never happened: a
        // journal left naming it beside a table holding its old bytes is
        // dropped by its opener. While it stands, every journal must too,
        // for then the next opener completes the batch on every table.
        try {
            Fs().remove(batch.path);
        } catch (const DbError&) {
            return kCompletedAtNextOpen;
        }
        try {
            Fs().syncFolder(FolderOf(batch.path));
        } catch (const DbError&) {
            // The journals' clearing below, flushed, keeps it undone.
        }
    } else {
        try {
            Fs().remove(batch.path);  // what there is of it: it lists nothing whole
        } catch (const DbError&) {
        }
    }
    for (auto* t : ts)
        t->dropJournal();
    return kNothingWritten;
}

void CommitTables(const std::vector<SharedTable*>& tables)
{
    std::vector<SharedTable*> ts;
    for (auto* t : tables) {
        if (t->writing_ && t->pending_.empty())
            t->abandonWrites();  // nothing gathered: nothing to write
        else if (t->writing_)
            ts.push_back(t);
    }
    if (ts.empty())
        return;
    BatchRef batch;
    bool batchWhole = false;  // the batch journal's bytes are written whole
    for (auto* t : ts)
        t->journalWhole_ = false;
    try {
        for (auto* t : ts)
            t->prepareWrite(ts.size() == 1);
        if (ts.size() == 1) {
            if (ts[0]->journaled_)
                ts[0]->writeJournal(batch);
        } else {
            // Each table's journal names the batch; the batch journal, whole
            // on disk, is the instant the batch happens.
            batch = NewBatchRef(FolderOf(ts[0]->path), FileNameOf(ts[0]->path));
            std::vector<BatchPart> parts;
            for (auto* t : ts)
                if (t->journaled_)
                    parts.push_back({t->path, t->writeJournal(batch)});
            ForTable(ts[0]->path,
                     [&] { WriteBatchJournal(batch.path, batch.id, parts, [&] { batchWhole = true; }); });
        }
        for (auto* t : ts) {
            // No table is touched before its batch is whole (B1).
            assert(!t->journaled_ || t->journalWhole_);
            assert(ts.size() == 1 || batchWhole || !t->journaled_);
            t->writeTable();
        }
    } catch (const DbError& e) {
        // A failed write has not happened and will not happen later: every
        // table gets its old bytes back and loses its journal; or, when that
        // cannot be, every journal stands and the next open completes it.
        const char* outcome = UndoCommit(ts, batch, batchWhole);
        for (auto* t : ts)
            t->abandonWrites();
        throw DbError(e.code(), std::string(e.what()) + outcome, e.file());
    } catch (...) {
        UndoCommit(ts, batch, batchWhole);
        for (auto* t : ts)
            t->abandonWrites();
        throw;
    }
    // Every journal is done with before the batch journal goes, and that
    // before the locks: so a batch journal seen by the holder of one of its
    // tables' header locks was left by a writer that died.
    bool cleared = true;
    for (auto* t : ts)
        cleared = t->clearJournal() && cleared;
    // A journal left armed is applied again by its table's next opener, who
    // then needs the batch journal to tell a committed batch from one that
    // never was: it stays, and that opener removes it.
    if (!batch.path.empty() && cleared) {
        try {
            Fs().remove(batch.path);
        } catch (const DbError&) {
        }
    }
    for (auto* t : ts)
        t->saveReadOrder();
    for (auto* t : ts)
        t->finishWrite();
}

void SharedTable::abandonWrites()
{
    if (!writing_)
        return;
    pending_.clear();
    writes_.clear();
    inJournalOnly_.clear();
    writing_ = false;
    file->unlock(kLockHeader, 1);
    // What was gathered is gone: everything cached is re-read from disk. A
    // failed undo leaves the header of the write's start on disk, which is
    // what hdr now holds, over records it reached in part; a journal left to
    // complete the write stands whatever the header shows: so the next read
    // looks at the journal first, as another process's reader does.
    hdr = base_;
    ++hdr.changeCounter;
    lookAgain_ = true;
    invalidate();
    try {
        readHeader(false);
    } catch (...) {
    }
}

}  // namespace tw::db::detail
