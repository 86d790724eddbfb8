#include "platform/db/record_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/db/fileio.h"

namespace tw::db::detail {

namespace {

// How much of a table one process keeps in memory: runs of 128 KB for scans
// and single records for random access, each within a budget of bytes. A
// working copy of 100,000 schedule records (about 125 MB) fits whole, so a
// restriction or a chart build walks it without going back to the file: a
// start walks it a dozen times, and with the budget at a quarter of that,
// each walk over 50,000 records copied 30 MB from the system's cache again
// (700 MB in all, a third of the start's system time). A walk over a larger
// table reads what lies beyond the budget again from the file, which the
// system keeps cached. Single records are read once each by the look-ups of
// a push or a restriction: keeping tens of thousands of them cost more
// memory than it saved reads.
std::atomic<std::size_t> g_runBudget{std::size_t{128} << 20};
constexpr std::size_t kCachedSingleBytes = std::size_t{1} << 20;
constexpr std::size_t kRunBytes = 131072;
// Run buffers dropped and kept for the next runs.
constexpr std::size_t kPooledRuns = 8;
// The tables closed last that had keys or runs to keep: a start opens and
// closes many before its first push.
constexpr std::size_t kKeptTables = 16;

// What closed tables kept. Recursive: the reclaimer may be asked for memory
// by the thread that holds it (it then finds what it may give back).
std::recursive_mutex g_keptMutex;

std::vector<KeptOfTable>& KeptOfClosedTables()
{
    // Never destroyed: a table may close while the program's statics go.
    static auto* kept = new std::vector<KeptOfTable>;
    return *kept;
}

bool GiveBackKeptRuns()
{
    // Never waits: whoever holds the kept tables may be the one asking.
    std::unique_lock lock(g_keptMutex, std::try_to_lock);
    if (!lock)
        return false;
    for (KeptOfTable& k : KeptOfClosedTables())
        if (!k.runs.empty()) {
            k.runs.clear();
            k.runBytes = 0;
            return true;
        }
    return false;
}

}  // namespace

std::optional<FileStamp> StampOfFile(const std::string& path, std::pair<std::uint64_t, std::uint64_t> identity)
{
    FileStatus st;
    try {
        st = Fs().status(path);
    } catch (const DbError&) {
        return std::nullopt;
    }
    if (st.kind != FileStatus::Kind::PlainFile || std::pair(st.device, st.inode) != identity)
        return std::nullopt;
    return FileStamp{st.size, st.modifiedNs, st.changedNs};
}

bool StampTooRecent(const FileStamp& stamp, std::int64_t nowNs)
{
    constexpr std::int64_t kSecond = 1'000'000'000;
    if (stamp.modifiedNs % kSecond != 0 || stamp.changedNs % kSecond != 0)
        return false;
    constexpr std::int64_t kCoarsestTick = 2 * kSecond;
    return std::max(stamp.modifiedNs, stamp.changedNs) > nowNs - kCoarsestTick;
}

bool KeptReadsTrusted(const TableLook& kept, const TableLook& opened, bool journalReadThrough, bool unseen)
{
    if (unseen || journalReadThrough || !kept.stamp || !opened.stamp)
        return false;
    return kept.prefix == opened.prefix && *kept.stamp == *opened.stamp;
}

// The runs kept of closed tables, all together, stay within the same budget:
// the memory a refresh of the chart reads its largest table into.
std::size_t RunBudget()
{
    return g_runBudget.load(std::memory_order_relaxed);
}

void SetRunBudget(std::size_t bytes)
{
    g_runBudget.store(bytes, std::memory_order_relaxed);
}

void KeepOfClosedTable(KeptOfTable k)
{
    std::lock_guard guard(g_keptMutex);
    std::vector<KeptOfTable>& kept = KeptOfClosedTables();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->identity == k.identity) {
            kept.erase(it);
            break;
        }
    if (k.maps.empty() && k.runs.empty() && k.writeLog.empty())
        return;
    if (!k.runs.empty())
        SetRunMemoryReclaimer(&GiveBackKeptRuns);  // memory for new runs comes first
    // The newest runs stay within the budget; older tables keep their maps.
    std::size_t runBytes = k.runBytes;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (runBytes + it->runBytes > RunBudget()) {
            it->runs.clear();
            it->runBytes = 0;
        }
        runBytes += it->runBytes;
    }
    kept.push_back(std::move(k));
    if (kept.size() > kKeptTables)
        kept.erase(kept.begin());
}

std::optional<KeptOfTable> TakeKeptOfTable(std::pair<std::uint64_t, std::uint64_t> identity)
{
    std::lock_guard guard(g_keptMutex);
    std::vector<KeptOfTable>& kept = KeptOfClosedTables();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->identity != identity)
            continue;
        KeptOfTable k = std::move(*it);
        kept.erase(it);
        return k;
    }
    return std::nullopt;
}

}  // namespace tw::db::detail

namespace tw::db {

void ForgetKeptOfClosedTables()
{
    // Moved out first: the runs go back to their pieces outside the lock,
    // which the run memory's reclaimer may want.
    std::vector<detail::KeptOfTable> forgotten;
    {
        std::lock_guard guard(detail::g_keptMutex);
        forgotten.swap(detail::KeptOfClosedTables());
    }
}

}  // namespace tw::db

namespace tw::db::detail {

// ------------------------------------------------------------- RecordCache

void RecordCache::setRecordLength(std::size_t length)
{
    length_ = std::max<std::size_t>(1, length);
    runRecords_ = static_cast<std::uint32_t>(std::max<std::size_t>(1, kRunBytes / length_));
}

std::uint8_t* RecordCache::findSingle(std::uint32_t recno)
{
    auto s = singles_.find(recno);
    if (s == singles_.end())
        return nullptr;
    lastSingle_ = recno;
    lastSingleData_ = s->second.data();
    return lastSingleData_;
}

std::uint8_t* RecordCache::keepSingle(std::uint32_t recno, std::vector<std::uint8_t> bytes)
{
    if (singles_.size() >= std::max<std::size_t>(64, kCachedSingleBytes / length_))
        singles_.clear();
    lastSingle_ = recno;
    lastSingleData_ = singles_.insert_or_assign(recno, std::move(bytes)).first->second.data();
    return lastSingleData_;
}

void RecordCache::beginRunRead(RunRead& r, std::uint32_t recno, std::uint32_t prev, std::uint32_t recordCount)
{
    const std::uint32_t run = (recno - 1) / runRecords_;
    const std::size_t runBytes = static_cast<std::size_t>(runRecords_) * length_;
    // Within the budget a run is kept. Beyond it the runs already kept stay
    // and this one is read into the spare buffer: a walk over a larger
    // table then reads again only what lies beyond the budget, not the whole
    // table (which dropping the kept runs to make room would cost).
    const std::size_t mostKept = std::max<std::size_t>(2, RunBudget() / runBytes);
    r.keep = !passingThrough_ && runs_.size() < mostKept;
    ExpectRunBytes(static_cast<std::size_t>(recordCount) * length_);
    // A walk that has just crossed into this run goes on into the next ones;
    // a look-up or a walk that is only starting reads this run alone.
    std::uint32_t runs = 1;
    if (prev != 0 && recno == prev + 1 && (prev - 1) / runRecords_ + 1 == run) {
        runs = r.keep ? static_cast<std::uint32_t>(std::min<std::size_t>(kReadAheadRuns, mostKept - runs_.size()))
                      : kReadAheadRuns;
        runs = std::min(runs, (recordCount - 1) / runRecords_ - run + 1);
        // A run held already stays the one copy of its records.
        for (std::uint32_t i = 1; i < runs; ++i)
            if (runs_.count(run + i)) {
                runs = i;
                break;
            }
    }
    r.run = run;
    r.runs = runs;
    r.firstRecord = run * runRecords_ + 1;
    r.records = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{runs} * runRecords_, recordCount - r.firstRecord + 1));
    if (r.keep) {
        for (std::uint32_t i = 0; i < runs; ++i) {
            if (!pool_.empty()) {
                r.kept[i] = std::move(pool_.back());
                pool_.pop_back();
            }
            const std::uint32_t inRun = std::min(runRecords_, r.records - i * runRecords_);
            r.kept[i].resize(static_cast<std::size_t>(inRun) * length_);  // not zeroed: filled by the reader
            r.data[i] = r.kept[i].data();
        }
    } else {
        spareRuns_ = 0;
        spare_.resize(static_cast<std::size_t>(r.records) * length_);  // not zeroed: filled by the reader
        for (std::uint32_t i = 0; i < runs; ++i)
            r.data[i] = spare_.data() + i * runBytes;
    }
}

std::uint8_t* RecordCache::endRunRead(RunRead& r, std::uint32_t recno)
{
    // Single copies of records in these runs are superseded by the runs.
    for (std::uint32_t rec = r.firstRecord; rec < r.firstRecord + r.records; ++rec)
        singles_.erase(rec);
    if (lastSingle_ >= r.firstRecord && lastSingle_ < r.firstRecord + r.records)
        lastSingleData_ = nullptr;
    if (r.keep)
        for (std::uint32_t i = 0; i < r.runs; ++i)
            runs_.emplace(r.run + i, std::move(r.kept[i]));
    else {
        spareFirst_ = r.run;
        spareRuns_ = r.runs;
    }
    lastRun_ = r.run;
    lastRunData_ = r.data[0];
    return lastRunData_ + static_cast<std::size_t>((recno - 1) % runRecords_) * length_;
}

void RecordCache::dropRuns()
{
    for (auto& [k, v] : runs_)
        if (pool_.size() < kPooledRuns)
            pool_.push_back(std::move(v));
    runs_.clear();
    spareRuns_ = 0;
    lastRun_ = UINT32_MAX;
    lastRunData_ = nullptr;
}

void RecordCache::forgetRun(std::uint32_t run)
{
    auto it = runs_.find(run);
    if (it != runs_.end()) {
        if (pool_.size() < kPooledRuns)
            pool_.push_back(std::move(it->second));
        runs_.erase(it);
    }
    if (spareRuns_ > 0 && run >= spareFirst_ && run - spareFirst_ < spareRuns_)
        spareRuns_ = 0;
    if (run == lastRun_) {
        lastRun_ = UINT32_MAX;
        lastRunData_ = nullptr;
    }
}

void RecordCache::clear()
{
    dropRuns();
    singles_.clear();
    lastSingleData_ = nullptr;
}

KeptRuns RecordCache::releaseRuns(std::size_t& runBytes)
{
    runBytes = 0;
    for (const auto& [run, bytes] : runs_)
        runBytes += bytes.size();
    if (runBytes > RunBudget()) {
        runBytes = 0;
        return {};
    }
    KeptRuns runs = std::move(runs_);
    runs_.clear();
    lastRun_ = UINT32_MAX;
    lastRunData_ = nullptr;
    return runs;
}

void RecordCache::adoptRuns(KeptRuns runs)
{
    dropRuns();
    runs_ = std::move(runs);
}

}  // namespace tw::db::detail
