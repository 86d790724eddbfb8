#pragma once
// Internal: what one process keeps in memory of a table's records (the
// RecordCache of a SharedTable, below it), what a closed table leaves for
// its next open, and when what was kept may stand for the file.
//
// Invariants:
//  1. Everything a table holds of its records (runs, single records, and
//     the key maps its owner builds from them) was read after its look
//     (TableLook) was taken: the look is taken at the open before the first
//     read, again whenever everything held is dropped, and again after each
//     write of this process that found the file still as the look said (a
//     write that found it otherwise leaves the table without a look: nothing
//     it holds is kept over its close).
//  2. What a closed table kept is taken back by an open only when
//     KeptReadsTrusted says so: the look kept is the look the file has as
//     the open reads it. A program that knows nothing of the change counter
//     still moves the file's time of last status change, which no program
//     sets back, so a change made at any time after the kept records were
//     read (while the table was open too) makes the file look otherwise.
//     A look taken within a tick of the file's last change on a file system
//     with coarse times vouches for nothing (StampTooRecent): the table has
//     no look then, and keeps nothing over its close.
//  3. A record is held at most once: a run read supersedes the single
//     copies of its records, and a run already kept is never read again
//     into another buffer.
//  4. Memory: a table keeps its runs within RunBudget (beyond it a walk reads
//     into one spare buffer of at most kReadAheadRuns runs, used again), its
//     single records within a megabyte. Dropped runs go to a pool of eight
//     buffers for the next runs. Closed tables keep their runs within the
//     same budget all together, the newest first, and give them back first
//     when new runs need memory the process never touched (run_memory.h's
//     reclaimer); their key maps stay for the sixteen tables closed last.
//     Run memory comes in large pages (run_memory.h) once a table of more
//     than 4 MB of records is read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/keyhashindex.h"
#include "platform/db/run_memory.h"

namespace tw::db::detail {

// What a file looks like from outside: its size, its time of last change
// and its time of last status change.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the plain file at path when it is still the file of that
// identity (device, inode); none when it cannot be looked at or is another.
// Through the engine's file seam (fileio.h).
std::optional<FileStamp> StampOfFile(const std::string& path, std::pair<std::uint64_t, std::uint64_t> identity);

// Whether a stamp taken at nowNs (the wall clock) is too recent to vouch for
// reads made after it: on a file system whose times move a second at a time
// (FAT keeps two, many network shares one) another program may change a
// record in place within the same tick and leave the file looking the same.
// Such a stamp vouches only once its times lie a whole tick before the read
// ("racily clean" otherwise). Times with a fraction of a second move finely
// enough to show such a change.
bool StampTooRecent(const FileStamp& stamp, std::int64_t nowNs);

// A table file as its records were read: its header's first 32 bytes
// (record count and change counter, which every write of this program
// raises) and the stamp of the file (none: unknown).
struct TableLook {
    std::array<std::uint8_t, 32> prefix{};
    std::optional<FileStamp> stamp;
};

// Whether what was read of a table when it looked as kept may stand for its
// file that an open finds looking as opened: both looks known and equal, no
// dead writer's journal read through (its bytes are not the file's) and not
// a table nobody sees (nobody keeps what it read).
bool KeptReadsTrusted(const TableLook& kept, const TableLook& opened, bool journalReadThrough, bool unseen);

// The bytes of runs a table keeps in memory for its walks, and the runs of
// closed tables kept, all together. A walk over a larger table reads what
// lies beyond it from the file again. Tests of such walks set a smaller one.
std::size_t RunBudget();
void SetRunBudget(std::size_t bytes);

// The look-up of records by the key of some fields (SharedTable::candidates).
struct KeyMap {
    std::vector<int> fields;
    bool foldCase = false;
    bool valid = false;
    KeyHashIndex map;  // by the hash of SharedTable::keyOf
};

using KeptRuns = std::unordered_map<std::uint32_t, RecordBytes>;

// What a table left at its close for its next open in this process: the
// shared tables are opened for each push and closed after it, a refresh
// closes and opens every table, and one opened again unchanged takes these
// back instead of reading every record again. Its write log goes with them
// (SharedTable::writeLog): opened again unchanged, the table's log still
// names everything written to it since its marks, all of it this process's.
struct KeptOfTable {
    std::pair<std::uint64_t, std::uint64_t> identity;
    TableLook look;  // the file as what is kept was read
    std::map<std::string, KeyMap> maps;
    KeptRuns runs;
    std::size_t runBytes = 0;
    std::uint64_t writeEpoch = 0;  // 0: no log kept
    std::vector<std::uint32_t> writeLog;
};
// Keeps what a table left (its runs within the budget, the newest first),
// in place of what was kept of that file before; nothing of that file is
// kept when k holds no maps, no runs and no write written in its log.
void KeepOfClosedTable(KeptOfTable k);
// Takes out what was kept of the file of that identity, if anything.
std::optional<KeptOfTable> TakeKeptOfTable(std::pair<std::uint64_t, std::uint64_t> identity);

// The records one open table holds in memory: runs of about 128 KB for
// walks, kept within the budget or read into the spare buffer beyond it,
// and single records for random access.
class RecordCache {
public:
    // A walk that goes on from one run into the next reads this many runs
    // at once (one call to the system and one look at the header for each
    // megabyte rather than for every 128 KB).
    static constexpr std::uint32_t kReadAheadRuns = 8;

    void setRecordLength(std::size_t length);
    std::uint32_t runRecords() const { return runRecords_; }

    // The record's bytes when held, else nullptr.
    std::uint8_t* find(std::uint32_t recno)
    {
        const std::uint32_t run = (recno - 1) / runRecords_;
        const std::size_t at = static_cast<std::size_t>((recno - 1) % runRecords_) * length_;
        if (run == lastRun_ && lastRunData_)
            return lastRunData_ + at;
        auto it = runs_.find(run);
        if (it != runs_.end())
            return it->second.data() + at;
        if (spareRuns_ > 0 && run >= spareFirst_ && run - spareFirst_ < spareRuns_)
            return spare_.data() + static_cast<std::size_t>(run - spareFirst_) * runRecords_ * length_ + at;
        if (recno == lastSingle_ && lastSingleData_)
            return lastSingleData_;
        return findSingle(recno);
    }

    // Keeps a record read alone (random access) as a single record (all of
    // them dropped first when they fill their megabyte); its bytes.
    std::uint8_t* keepSingle(std::uint32_t recno, std::vector<std::uint8_t> bytes);

    // A read of the run that holds a record, and of the runs after it when
    // a walk goes on into them: beginRunRead gives the buffers to fill (kept
    // ones within the budget, else the spare buffer), endRunRead puts them
    // in place once they are filled.
    struct RunRead {
        std::uint32_t run = 0, runs = 1;               // the first run, how many
        std::uint32_t firstRecord = 1, records = 0;    // the records they hold
        bool keep = false;
        std::array<std::uint8_t*, kReadAheadRuns> data{};
        std::array<RecordBytes, kReadAheadRuns> kept;
        std::uint8_t* at(std::uint32_t recno, std::uint32_t runRecords, std::size_t length) const
        {
            const std::uint32_t i = recno - firstRecord;
            return data[i / runRecords] + static_cast<std::size_t>(i % runRecords) * length;
        }
    };
    // prev: the record read before (0: none), recordCount: the table's count.
    void beginRunRead(RunRead& r, std::uint32_t recno, std::uint32_t prev, std::uint32_t recordCount);
    // The bytes of recno, in the runs now held.
    std::uint8_t* endRunRead(RunRead& r, std::uint32_t recno);

    // Forgets a run kept or in the spare buffer (a record appended to it).
    void forgetRun(std::uint32_t run);
    // Drops every run (to the pool) and single record.
    void clear();
    // Drops the runs alone, for runs taken back from a close.
    void dropRuns();
    bool holdsRun(std::uint32_t run) const { return runs_.count(run) != 0; }

    // While set, runs read go to the spare buffer and are not kept: a walk
    // that looks at each record once (a key map's build) reads through a
    // megabyte instead of taking the table's size in fresh memory.
    bool exchangePassingThrough(bool on) { return std::exchange(passingThrough_, on); }

    // The file as what is held was read (invariant 1); none when a change
    // of someone unseen may have come between.
    const std::optional<FileStamp>& readStamp() const { return readStamp_; }
    void setReadStamp(std::optional<FileStamp> stamp) { readStamp_ = stamp; }

    // The runs kept, handed over at the close (none when they exceed the
    // budget); their bytes in runBytes.
    KeptRuns releaseRuns(std::size_t& runBytes);
    // Runs kept of the same file, taken back at an open.
    void adoptRuns(KeptRuns runs);

private:
    std::uint8_t* findSingle(std::uint32_t recno);

    std::size_t length_ = 1;
    std::uint32_t runRecords_ = 1;
    KeptRuns runs_;
    std::unordered_map<std::uint32_t, std::vector<std::uint8_t>> singles_;
    // The single record read or found last: a record compared field by
    // field is looked for once, not once per field.
    std::uint32_t lastSingle_ = 0;
    std::uint8_t* lastSingleData_ = nullptr;
    std::vector<RecordBytes> pool_;  // run buffers to reuse (no fresh pages per run)
    // The runs read last beyond the budget, one after another: from
    // spareFirst_ on, spareRuns_ of them (none when 0).
    RecordBytes spare_;
    std::uint32_t spareFirst_ = 0;
    std::uint32_t spareRuns_ = 0;
    bool passingThrough_ = false;
    std::uint32_t lastRun_ = UINT32_MAX;
    std::uint8_t* lastRunData_ = nullptr;
    std::optional<FileStamp> readStamp_;
};

}  // namespace tw::db::detail
