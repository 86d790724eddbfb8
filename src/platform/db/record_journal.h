#pragma once
// Internal: the record journal (NAME.twr) that makes every record write of a
// table all-or-nothing across a killed process and a power cut, and the
// batch journal (*.twb) that makes a batch over several tables one write.
//
// A write operation (one post, or a batch such as a push) first writes the
// new bytes of every record it changes and the new header into the journal,
// its magic first and a checksum over all of it last, and flushes the
// journal once; only then does it touch the .dbf, flushes that, and marks the
// journal empty (its magic zero). The head, which holds the table's header
// as it was before the write, lies in the first 512-byte sector, which a
// power cut leaves either old or new, and the journal is written so only
// over a file that is empty or at least as long as its head: so a journal
// whose magic is there has its head whole. The table's header shows whether
// the write had begun (it raises the counter before it touches any record):
// a journal whose checksum fails beside a header still the one its head
// holds was cut off while it was written, its table never touched, and is
// dropped; beside the new header its head holds, its write was whole on disk
// and the next write's journal was cut off over it before its clearing
// reached the disk (a power cut keeps no order between the two), and it is
// dropped too; beside a header the write has moved part way it was damaged
// after it was whole, the record it was writing may be torn, and that is
// reported. A
// journal whose first bytes are zero was cleared, or never written as far
// as its first sector. One whose first bytes are not zero but whose head
// does not hold together was damaged after it was written: whether its write
// had begun cannot be told, and that is reported too. A journal of no bytes
// at all is one made but never written (or cut to nothing by an earlier
// version once its write was whole) unless the table's header shows a write
// stopped half way: then it was lost after its write touched the table, and
// that is reported too.
//
// Earlier versions wrote a journal of one table in two steps, and this one
// still does
// where the head would not fit the first sector or the journal file is
// shorter than the head (earlier versions cut large journals to 8 bytes):
// the magic zero, the journal flushed, then the magic written (the journal
// armed) and flushed again. Such a journal reads as any other once armed,
// and as empty before.
//
// A journal is only ever non-empty while its writer holds the table's header
// lock exclusively, so a journal found non-empty by anyone who holds that
// lock (shared or exclusive) was left by a writer that died, or by one whose
// failed write could not be undone (B1, T1):
//  - the next holder of the exclusive lock writes its bytes again (redo is
//    idempotent) or drops it when it was cut off itself;
//  - a reader that may not write reads the table through it, in memory;
//    so does the writer's own process from its next read on, whatever the
//    header it last saw (it is the one the write began with);
//  - a reader that finds it armed but cannot read it reads nothing of the
//    table (the read fails, and is tried again when next wanted): the
//    table may hold part of the write.
//
// A batch over several tables writes one record journal per table, each
// naming the batch journal, and then the batch journal, which lists every
// table's journal by its checksum: the batch journal reaching the disk whole
// is the instant the batch happens. A table's journal that names a batch
// journal that is missing, damaged or does not list it was never committed
// and is dropped, unless its table's header shows the write had begun: then
// the batch journal was removed once the batch was whole, and that removal
// reached the disk before this journal's clearing did; the table holds every
// byte the journal writes (else it is reported), and the journal is dropped.
// A table's journal in a batch is written and flushed as a journal of one
// table is, before the batch journal. Each names the files of its own folder
// by name alone (the batch journal its tables, a table's journal its batch
// journal), so that a workstation that reaches the folder by another path
// finishes the batch too; a file of another folder by its whole path, as
// earlier versions named every file.
//
// Invariants kept by every commit (batch_commit.cpp) and every opener:
//  B1. A batch is one write. No table of a batch is touched before every
//      table's journal and the batch journal are written whole; from then
//      on either every journal stands armed beside the whole batch journal
//      (the next opener of any table completes the batch on every one, over
//      old, torn or new bytes alike), or the batch journal is gone, or was
//      never whole, and no table holds a byte of the batch. A failed commit
//      that cannot give one table its old bytes back drops no journal and
//      keeps the batch journal ("it will be completed when the table is
//      next opened"); one that restores them all removes the batch journal
//      before it clears any journal ("Nothing of the change was written").
//      So no table's journal is ever cleared while another of its batch may
//      be applied. The engine completes the batch and nothing else: a caller
//      whose change goes on past the batch (a working copy written ahead of
//      its push) keeps the rest of it itself once told the batch completes
//      (the schedule's note of unsent changes), and writes nothing back over
//      it that it read before it (the chart's bars are drawn again), or the
//      next open completes half of what the user was told.
//  B2. A journal whose batch journal is gone, beside a table whose header
//      moved, is done (the table holds all it writes, the header it holds as
//      new) or undone (the table holds its old bytes, its old count, the
//      counter raised by two, no more than its old size); anything else is
//      reported.
//  T1. The journal's tail, the old bytes past its length that an undo
//      restores, is laid only once the journal is flushed, is never flushed
//      itself, is read by no reader of the journal, only by the writer that
//      laid it to undo its own failed write while it still holds the header
//      lock, and each of its blocks is checked against its hash before any
//      of it is written back: a tail that cannot be read whole undoes
//      nothing, and the write goes forward (B1).
//
// Other dBase programs know nothing of the journal. So that a journal is
// never applied over their later writes, it also holds a hash of every
// 512-byte piece of the old bytes it will overwrite: each piece must still
// read as the old bytes or as the new ones (a write torn at a page or sector
// boundary leaves exactly that), and the header must be ours; anything else
// means the table was written since, and the journal is discarded and the
// fact reported. Every field of a journal is bounded by the table's own
// header and size before any of it is believed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/fileio.h"
#include "platform/db/run_memory.h"

namespace tw::db::detail {

inline constexpr std::size_t kJournalPiece = 512;

struct RecordWrite {
    std::uint64_t offset = 0;
    detail::RecordBytes bytes;
};

// Hash of a byte range (several lanes of multiply-rotate rounds; fast enough
// to checksum a push of tens of megabytes).
std::uint64_t Hash64(const std::uint8_t* p, std::size_t n, std::uint64_t seed = 0);

// The batch a table's journal belongs to: the path of the batch journal and
// the batch's number. An empty path: a write of one table.
struct BatchRef {
    std::string path;
    std::uint64_t id = 0;
};

// The old bytes a write overwrites (what a failed write restores), laid in
// its journal file past the journal's own end, where no reader of a journal
// looks: a push of a whole table would otherwise hold them in memory beside
// its new bytes. They are written in blocks of up to a megabyte, each with
// its hash, and hold the ranges of the table in the order of the writes.
struct UndoImage {
    struct Range {
        std::uint64_t offset = 0;  // in the table
        std::uint64_t length = 0;
        std::size_t write = 0;  // the index of the write that overwrites it
    };
    struct Block {
        std::uint64_t at = 0;  // in the journal
        std::uint64_t length = 0;
        std::uint64_t hash = 0;
        std::size_t ranges = 0;  // how many of the ranges, after those of the blocks before
    };
    std::vector<Range> ranges;
    std::vector<Block> blocks;
};

// Where a write lies in the table, for when its buffer is gone.
struct WriteSpan {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Lays the old bytes the writes at spans overwrite (those before oldSize)
// into journal from at, its own length on, a range of bounded size at a
// time as they are read from table, noting in undo where. Called once the
// journal is flushed: they need no flush (a power cut leaves the journal to
// write the change again, never to undo it), and a large journal is cut to
// its first sector once its write is whole, before the system writes them.
void LayUndoImage(File& table, File& journal, std::uint64_t oldSize, std::uint64_t at,
                  const std::vector<WriteSpan>& spans, UndoImage& undo);

// Writes back into table the old bytes of the writes before firstUntouched
// (those a failed write may have reached). Throws IoError when the journal
// does not give a block back whole, before any of that block is written.
void RestoreUndoImage(File& table, File& journal, const UndoImage& undo, std::size_t firstUntouched);

// Writes the journal for writes onto table (whose current size is oldSize)
// into journal from its start: reads the old bytes each write overwrites, in
// ranges of bounded size, to hash them (LayUndoImage keeps them). Gives the
// journal's length in journalLength.
// headerLength covers the field descriptors the journal is bound to. The
// headers are the 32-byte prefixes before and after the operation. Writes it
// armed, magic and all (only a head past the first sector, or a journal
// file shorter than the head, is flushed before its magic is written); the
// caller flushes it before it touches the table. Returns the journal's
// checksum (what a batch journal lists).
//
// With inJournal, each write large enough to go to the journal straight from
// its buffer is handed over once it is there: inJournal(i, at, hash) with
// writes[i]'s index, where its bytes start in the journal and their hash.
// The caller may let that buffer go (and read the bytes back from the
// journal when it writes the table): the old bytes of the next writes are
// then read into its memory rather than into memory never touched.
struct JournaledBytes {
    std::uint64_t at = 0;  // in the journal
    std::uint64_t hash = 0;
};
using InJournal = std::function<void(std::size_t index, const JournaledBytes& where)>;
std::uint64_t WriteRecordJournal(File& table, File& journal, std::uint64_t oldSize,
                                 std::uint16_t headerLength, const std::uint8_t* oldHeader,
                                 const std::uint8_t* newHeader, const std::vector<RecordWrite>& writes,
                                 const BatchRef& batch, std::uint64_t* journalLength,
                                 const InJournal& inJournal = {});

// What a journal left by a cut-off write will write.
struct PendingJournal {
    std::vector<std::uint8_t> raw;  // the journal; the writes point into it
    struct Write {
        std::uint64_t offset;
        const std::uint8_t* bytes;
        std::size_t length;
    };
    std::vector<Write> writes;
    std::array<std::uint8_t, 32> newHeader{};
    std::uint64_t endOfRecords = 0;  // the end of the records once applied, end mark excluded
    BatchRef batch;
};

enum class JournalState { Empty, Pending, Discarded, Applied };

// Reads and judges the journal left by a cut-off write; the caller holds the
// table's header lock (shared is enough). Empty when there is nothing to do;
// Discarded for a journal cut off itself, or of a batch never committed (the
// table was not touched: whoever may write clears it); Pending with what it
// writes. Throws CorruptFile naming the table for a journal that cannot be
// trusted: it does not fit the table, the table was written by another
// program since, it is damaged although its write had begun, or its head is
// damaged (then whether it had begun cannot be told).
JournalState ReadRecordJournal(File& table, File& journal, PendingJournal& out);

// Applies a journal left by a cut-off write; the caller holds the table's
// header lock exclusively. Pending is never returned: Applied, or Empty, or
// Discarded. A journal that cannot be trusted is cleared, then reported.
JournalState RecoverRecordJournal(File& table, File& journal);

// Writes the pending journal's bytes and header into the table and flushes it.
void ApplyPendingJournal(File& table, const PendingJournal& pending);

// Recomputes the head's hash and the checksum of a journal held in memory
// (the tests and fuzz targets craft journals with it); nothing when its
// layout does not hold together.
void SealRecordJournal(std::vector<std::uint8_t>& journal);

// Marks the journal empty after the write it describes is on disk (or was
// undone): zero magic, a large one cut to its first sector; never to less
// (one of no bytes gets a cleared sector).
void ClearRecordJournal(File& journal);

// A cleared journal shorter than a block of the disk (a sector after a
// large write's cut) made that long and flushed, its new bytes zero: the
// next small write lies inside it, and its flush writes that write's bytes
// alone, not the file's new length besides. Readers never look past a
// journal's own length, so the zeros are no part of any journal. One the
// caller has just made (no bytes, justMade) is made that long the same way.
// An armed journal, or one of fewer than 8 bytes found (judged by the
// table's header), is left as it is; false then.
bool ReadyRecordJournal(File& journal, bool justMade = false);

// The batch a table's journal names; an empty path for none (also for an
// empty or damaged journal).
BatchRef JournalBatch(File& journal);

// One table's part of a batch: the path of its .dbf and its journal's checksum.
struct BatchPart {
    std::string table;
    std::uint64_t checksum = 0;
};

// Writes the batch journal at path (a new file) and flushes it and its folder.
// written is called once its bytes are written whole, before they are
// flushed: from then on the batch stands unless the file is removed.
void WriteBatchJournal(const std::string& path, std::uint64_t id, const std::vector<BatchPart>& parts,
                       const std::function<void()>& written = {});

// Reads a batch journal; false when it is missing, cut off or damaged (the
// batch was never committed), or not of batch id (0: of any batch).
bool ReadBatchJournal(const std::string& path, std::uint64_t id, std::vector<BatchPart>& parts);

// A new batch journal's path in folder, unique to this process and moment.
BatchRef NewBatchRef(const std::string& folder, const std::string& base);

}  // namespace tw::db::detail
