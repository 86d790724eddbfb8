#include "schedule/sync/resourceoverlap.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "data/services/networklock.h"
#include "data/textroutines.h"
#include "platform/db/fileio.h"
#include "schedule/sync/changestamp.h"
#include "schedule/sync/schedulesync.h"

namespace tw::schedule {

namespace {

// When a shared table was last found as it stands: under which take of the
// network lock, and at which of this process's changes to that table's files.
// While both are as they were, nobody can have written the table since
// (another workstation only writes it under its own take of the lock, and
// every write of this process to it changes its files): the checks of one
// take (the bars a chart's write-back lays again, a relay's tasks, an
// import's run of tasks placed where their crews are free) look at each file
// once, not once for every task, however much they write of the working
// copy meanwhile. A push of this process changes the shared files, and the
// next check looks again: its own writes are read as they are, never taken
// for another workstation's change.
struct SteadyMark {
    const db::Table* table = nullptr;  // the cursor it was found through
    std::uint64_t take = 0;
    std::uint64_t changes = 0;

    static SteadyMark Now(const db::Table& table)
    {
        // By its name: the data module keeps a shared table closed between uses.
        return {&table, data::NetworkLock::HeldTake(), db::TableFileChangesSoFar(table.tableName())};
    }
    // Whether the table, found as it stood at this mark, still stands so.
    bool StillHolds(const db::Table& of) const { return take != 0 && *this == Now(of); }
    bool operator==(const SteadyMark&) const = default;
};

// Refreshes a cursor on a shared table (to see what other workstations
// wrote) unless nothing can have changed since `seen`.
void RefreshShared(db::Table& table, SteadyMark& seen)
{
    if (seen.StillHolds(table))
        return;
    const SteadyMark now = SteadyMark::Now(table);
    table.refresh();
    seen = now;
}

// The tasks of each resource that a check asked about, filed by start and
// kept level with the assignment rows and the working copy: each check reads
// only the records written since the check before (the tables' write logs)
// and walks only the tasks that start early enough to reach into the span.
// A resource is filed at its first check, by one walk of its assignment rows
// (what every check used to cost); when a log cannot tell what changed
// (another program wrote, a table was reopened), everything is filed again.
// Each task of the shared schedule as it stands there, read again whenever
// its file changed: what another workstation did to a task this one holds
// reaches the check from its push, not only from this one's next pull. When
// only this process wrote to it since (its own pushes: the table's write
// log tells), only the records written are read again.
class SharedTimes {
public:
    struct Span {
        TDateTime start, end;  // rounded up to the quarter hour, as the check compares them
        double group;
        bool job;
        float counter;
    };
    // True when the table was read again (it changed since it was read).
    bool Update(db::Table& shared);
    const Span* Find(std::int32_t item) const
    {
        const auto it = byItem_.find(item);
        return it == byItem_.end() ? nullptr : &it->second;
    }
    void Reset()
    {
        stamp_.reset();
        steady_ = {};
        mark_.reset();
        byItem_.clear();
        itemAt_.clear();
        walk_.reset();
    }
    // What ReadWhole reads, read by a walk of the whole table through
    // another cursor (SharedTimesAlongWalk): begun before it (false when its
    // cursor walks in another order or hides records), each record as the
    // walk stands on it, ended past the last.
    bool BeginWalk(db::Table& shared);
    void TakeAlongWalk(db::Table& shared)
    {
        repeated_ = repeated_ || byItem_.count(shared.field(walk_->fields.key).asInteger()) != 0;
        Take(shared, walk_->fields);
    }
    void EndWalk();

private:
    struct Fields {
        explicit Fields(const db::Table& shared)
            : key(shared.fieldIndex("CHARTSID")),
              start(shared.fieldIndex("SD")),
              end(shared.fieldIndex("ED")),
              group(shared.fieldIndex("DG")),
              job(shared.fieldIndex("JOB")),
              counter(shared.fieldIndex("UPDATE"))
        {}
        int key, start, end, group, job, counter;
    };
    // The record the cursor stands on, filed under its item.
    void Take(db::Table& shared, const Fields& f)
    {
        const std::int32_t item = shared.field(f.key).asInteger();
        byItem_[item] = Span{data::RoundUpToQuarterHour(shared.field(f.start).asFloat()),
                             data::RoundUpToQuarterHour(shared.field(f.end).asFloat()),
                             shared.field(f.group).asFloat(), shared.field(f.job).asBoolean(),
                             static_cast<float>(shared.field(f.counter).asFloat())};
        itemAt_[shared.recNo()] = item;
    }
    void ReadWhole(db::Table& shared);
    // Only the records written since the mark; false when that cannot be
    // told, or when an item is held by two records (the walk's last one
    // counts, which only a walk knows).
    bool ReadWritten(db::Table& shared);

    struct Walk {
        Fields fields;
        ChangeStamp stamp;
        db::Table::ChangeMark mark;
    };
    std::optional<Walk> walk_;  // under way
    std::optional<ChangeStamp> stamp_;
    SteadyMark steady_;  // when the stamp was last found as the file's
    std::optional<db::Table::ChangeMark> mark_;  // the table's, as what is filed was read
    std::unordered_map<std::int32_t, Span> byItem_;
    std::unordered_map<std::uint32_t, std::int32_t> itemAt_;  // the record each item was read from
    bool repeated_ = false;  // an item held by two records
};

bool SharedTimes::Update(db::Table& shared)
{
    if (stamp_ && steady_.StillHolds(shared))
        return false;
    const SteadyMark steady = SteadyMark::Now(shared);  // taken before the look at the file
    const std::optional<ChangeStamp> now = ReadChangeStamp(shared);
    if (now && stamp_ == now) {
        steady_ = steady;
        return false;
    }
    const bool wasRead = stamp_.has_value();
    stamp_.reset();
    steady_ = {};
    const CursorForWork open(shared);  // the data module keeps it closed between uses
    shared.refresh();
    // Whatever is written from here on is read at the next update.
    const db::Table::ChangeMark mark = shared.changeMark();
    if (!wasRead || !ReadWritten(shared))
        ReadWhole(shared);
    mark_ = mark;
    // Read before the walk: a write during it reads the table again next time.
    stamp_ = now;
    steady_ = now ? steady : SteadyMark{};
    return true;
}

bool SharedTimes::BeginWalk(db::Table& shared)
{
    if (shared.filtered() || !shared.indexName().empty())
        return false;
    // Read before the walk, as Update reads it: a write during it reads the
    // table again next time.
    const std::optional<ChangeStamp> now = ReadChangeStamp(shared);
    if (!now)
        return false;
    Reset();  // nothing stands until the walk is over
    repeated_ = false;
    walk_.emplace(Walk{Fields(shared), *now, shared.changeMark()});
    return true;
}

void SharedTimes::EndWalk()
{
    stamp_ = walk_->stamp;
    mark_ = walk_->mark;
    steady_ = {};  // the next check looks at the file: it may have changed since
    walk_.reset();
}

void SharedTimes::ReadWhole(db::Table& shared)
{
    byItem_.clear();
    itemAt_.clear();
    repeated_ = false;
    const Fields f(shared);
    const db::ReadingThrough once(shared);
    for (shared.first(); !shared.eof(); shared.next()) {
        repeated_ = repeated_ || byItem_.count(shared.field(f.key).asInteger()) != 0;
        Take(shared, f);
    }
}

bool SharedTimes::ReadWritten(db::Table& shared)
{
    if (!mark_ || repeated_ || shared.filtered() || !shared.indexName().empty())
        return false;
    std::optional<std::vector<std::uint32_t>> written = shared.writtenSince(*mark_);
    if (!written)
        return false;
    std::sort(written->begin(), written->end());
    written->erase(std::unique(written->begin(), written->end()), written->end());
    // A written record no longer holds what it held; then it holds what it
    // holds now, unless it was deleted.
    for (const std::uint32_t record : *written)
        if (const auto was = itemAt_.find(record); was != itemAt_.end()) {
            byItem_.erase(was->second);
            itemAt_.erase(was);
        }
    const Fields f(shared);
    for (const std::uint32_t record : *written) {
        try {
            shared.goTo(record);
        } catch (const db::DbError& e) {
            if (e.code() != db::ErrorCode::NoCurrentRecord)
                throw;
            continue;  // deleted since
        }
        if (byItem_.count(shared.field(f.key).asInteger()) != 0)
            return false;  // held by another record too
        Take(shared, f);
    }
    return true;
}

// Which of a task's two records count when the working copy's counter and
// the shared schedule's differ: the workstation that changed the task since
// the two were last in step holds the one that stands. Another workstation's
// change, pushed, wins over this one's stale copy; this one's own change,
// waiting for its push, wins over the shared record that the push replaces.
// When both changed (the push merges the two), or nothing tells, both count.
struct CountingRecords {
    bool working = true;
    bool shared = true;
};

CountingRecords RecordsThatCount(const SharedMemory* memory, std::int32_t item, float working, float shared)
{
    if (memory == nullptr || working == shared)
        return {};
    const auto inStep = memory->inStep.find(item);
    if (inStep == memory->inStep.end())
        return {};
    const bool theirs = shared != inStep->second;
    const bool ours = working != inStep->second || memory->bases.count(item) != 0;
    if (theirs && !ours)
        return {false, true};
    if (ours && !theirs)
        return {true, false};
    return {};
}

class OverlapIndex {
public:
    struct Conflict {
        std::uint32_t row = 0;  // the first assignment row in the table wins, as a walk meets it
        std::int32_t item = 0;
    };

    // Brings the filed resources level with the two cursors (refreshed by
    // the caller).
    void Update(db::Table& charts, db::Table& rows);
    // After a failure half way.
    void Reset()
    {
        Forget();
        charts_ = rows_ = nullptr;
    }
    // Files the resource's tasks unless they are filed already.
    void File(db::Table& charts, db::Table& rows, std::int32_t resource);
    bool HasRows(std::int32_t resource) const
    {
        const auto it = resources_.find(resource);
        return it != resources_.end() && it->second.rows > 0;
    }
    // The first task of a filed resource (not a job row, not `self`, not of
    // the chain `ownGroup`) whose quarter-hour span overlaps [s, e) strictly
    // where the working copy has it: not a stale copy of another
    // workstation's change (RecordsThatCount, as last compared).
    std::optional<Conflict> FirstOverlap(std::int32_t resource, TDateTime s, TDateTime e, std::int32_t self,
                                         double ownGroup, const SharedMemory* memory) const;
    // The first task of a filed resource whose shared counter differs from
    // the working one and that overlaps [s, e) strictly where the shared
    // schedule has it now, judged as FirstOverlap judges: unless the shared
    // record is only what this workstation's own change, waiting for its
    // push, replaces (RecordsThatCount).
    std::optional<Conflict> MovedOverlap(std::int32_t resource, TDateTime s, TDateTime e, std::int32_t self,
                                         double ownGroup, const SharedMemory* memory) const;
    // Which of the placed item's records count (RecordsThatCount): both for
    // an item whose two counters agree.
    CountingRecords Counting(std::int32_t item, const SharedMemory* memory) const;
    // Notes again which placed items the shared schedule holds changed,
    // after it was read again; each item placed later is noted as it is.
    void Compare(const SharedTimes& shared);
    // The items of a filed resource's rows that the working copy does not
    // hold: another workstation's tasks that this one has not pulled yet.
    std::vector<std::int32_t> Unplaced(std::int32_t resource) const
    {
        const auto it = unplaced_.find(resource);
        if (it == unplaced_.end())
            return {};
        return {it->second.begin(), it->second.end()};
    }

private:
    struct Entry {
        TDateTime end;
        double group;
        std::int32_t item;
        std::uint32_t row;
    };
    struct Resource {
        std::multimap<TDateTime, Entry> byStart;
        // No filed task is longer: it only grows until everything is filed
        // again, which keeps it an upper bound without tracking each length.
        TDateTime longest = -std::numeric_limits<TDateTime>::infinity();
        int rows = 0;
    };
    struct Row {
        std::int32_t resource, item;
    };
    // An item's record in the working copy as the check finds it (a locate
    // on the check's own cursor), with its times rounded up to the quarter
    // hour as the check compares them.
    struct Placement {
        std::uint32_t record;
        TDateTime start, end;
        double group;
        bool job;  // a job row spans its tasks and never stands in their way
        float counter;  // UPDATE, in single precision as the synchronisation compares it
    };

    void Forget();
    void NoteMoved(std::int32_t item, const Placement& p);
    void Track(db::Table& charts, std::uint32_t row, std::int32_t resource, std::int32_t item);
    void Untrack(std::uint32_t row);
    void Place(db::Table& charts, std::int32_t item);
    void Unplace(std::int32_t item);
    void AddEntry(std::uint32_t row, const Row& r);
    void RemoveEntry(std::uint32_t row, const Row& r);

    const db::Table *charts_ = nullptr, *rows_ = nullptr;
    db::Table::ChangeMark chartsMark_, rowsMark_;
    std::string chartsIndex_;
    int key_ = -1, start_ = -1, end_ = -1, group_ = -1, job_ = -1, counter_ = -1, rowResource_ = -1,
        rowItem_ = -1;

    std::unordered_map<std::int32_t, Resource> resources_;                 // the filed resources
    std::unordered_map<std::uint32_t, Row> rowAt_;                         // their assignment rows
    std::unordered_map<std::int32_t, std::vector<std::uint32_t>> rowsOf_;  // an item's rows among them
    std::unordered_map<std::int32_t, Placement> placed_;                   // by item
    std::unordered_map<std::uint32_t, std::int32_t> itemAt_;               // placed records' items
    std::unordered_map<std::int32_t, std::set<std::int32_t>> unplaced_;    // by resource
    const SharedTimes* shared_ = nullptr;                                  // as last compared
    std::set<std::int32_t> moved_;  // placed items whose shared counter differs from the working one
};

void OverlapIndex::Forget()
{
    resources_.clear();
    rowAt_.clear();
    rowsOf_.clear();
    placed_.clear();
    itemAt_.clear();
    unplaced_.clear();
    moved_.clear();
}

void OverlapIndex::Compare(const SharedTimes& shared)
{
    shared_ = &shared;
    moved_.clear();
    for (const auto& [item, p] : placed_)
        NoteMoved(item, p);
}

void OverlapIndex::NoteMoved(std::int32_t item, const Placement& p)
{
    const SharedTimes::Span* there = shared_ ? shared_->Find(item) : nullptr;
    if (there != nullptr && there->counter != p.counter && !there->job && !p.job)
        moved_.insert(item);
    else
        moved_.erase(item);
}

void OverlapIndex::AddEntry(std::uint32_t row, const Row& r)
{
    const auto p = placed_.find(r.item);
    if (p == placed_.end() || p->second.job)
        return;
    Resource& resource = resources_[r.resource];
    resource.byStart.emplace(p->second.start, Entry{p->second.end, p->second.group, r.item, row});
    resource.longest = std::max(resource.longest, p->second.end - p->second.start);
}

void OverlapIndex::RemoveEntry(std::uint32_t row, const Row& r)
{
    const auto p = placed_.find(r.item);
    if (p == placed_.end() || p->second.job)
        return;
    auto& byStart = resources_[r.resource].byStart;
    auto [from, to] = byStart.equal_range(p->second.start);
    for (auto it = from; it != to; ++it)
        if (it->second.item == r.item && it->second.row == row) {
            byStart.erase(it);
            return;
        }
}

void OverlapIndex::Place(db::Table& charts, std::int32_t item)
{
    Unplace(item);
    const auto rows = rowsOf_.find(item);
    if (rows == rowsOf_.end())
        return;
    const bool inCopy = charts.locate("CHARTSID", db::Value(static_cast<double>(item)));
    for (std::uint32_t row : rows->second) {
        auto& unplaced = unplaced_[rowAt_.at(row).resource];
        if (inCopy)
            unplaced.erase(item);
        else
            unplaced.insert(item);
    }
    if (!inCopy)
        return;
    const Placement p{charts.recNo(), data::RoundUpToQuarterHour(charts.field(start_).asFloat()),
                      data::RoundUpToQuarterHour(charts.field(end_).asFloat()), charts.field(group_).asFloat(),
                      charts.field(job_).asBoolean(), static_cast<float>(charts.field(counter_).asFloat())};
    placed_.emplace(item, p);
    itemAt_[p.record] = item;
    NoteMoved(item, p);
    for (std::uint32_t row : rows->second)
        AddEntry(row, rowAt_.at(row));
}

void OverlapIndex::Unplace(std::int32_t item)
{
    const auto p = placed_.find(item);
    if (p == placed_.end())
        return;
    const auto rows = rowsOf_.find(item);
    if (rows != rowsOf_.end())
        for (std::uint32_t row : rows->second)
            RemoveEntry(row, rowAt_.at(row));
    itemAt_.erase(p->second.record);
    placed_.erase(p);
    moved_.erase(item);
}

void OverlapIndex::Track(db::Table& charts, std::uint32_t row, std::int32_t resource, std::int32_t item)
{
    const Row r{resource, item};
    rowAt_[row] = r;
    auto& of = rowsOf_[item];
    of.insert(std::upper_bound(of.begin(), of.end(), row), row);
    ++resources_[resource].rows;
    if (placed_.count(item))
        AddEntry(row, r);
    else
        Place(charts, item);
}

void OverlapIndex::Untrack(std::uint32_t row)
{
    const auto at = rowAt_.find(row);
    if (at == rowAt_.end())
        return;
    const Row r = at->second;
    RemoveEntry(row, r);
    --resources_[r.resource].rows;
    rowAt_.erase(at);
    auto& of = rowsOf_[r.item];
    of.erase(std::find(of.begin(), of.end(), row));
    const auto sameResource = [&](std::uint32_t other) { return rowAt_.at(other).resource == r.resource; };
    if (std::none_of(of.begin(), of.end(), sameResource))
        unplaced_[r.resource].erase(r.item);
    if (of.empty()) {
        Unplace(r.item);
        rowsOf_.erase(r.item);
    }
}

void OverlapIndex::File(db::Table& charts, db::Table& rows, std::int32_t resource)
{
    if (resources_.count(resource))
        return;
    resources_[resource];
    // The rows of the resource only: the cursor walks its tag on CREWID.
    const std::string savedIndex = rows.indexName();
    rows.setIndexName("CREWID");
    if (rows.locate("CREWID", db::Value(static_cast<double>(resource))))
        for (; !rows.eof() && rows.field(rowResource_).asInteger() == resource; rows.next())
            Track(charts, rows.recNo(), resource, rows.field(rowItem_).asInteger());
    rows.setIndexName(savedIndex);
}

// Moves to a record that a log named; false when it was deleted since.
bool GoTo(db::Table& table, std::uint32_t recno)
{
    try {
        table.goTo(recno);
        return true;
    } catch (const db::DbError& e) {
        if (e.code() != db::ErrorCode::NoCurrentRecord)
            throw;
        return false;
    }
}

template <typename T>
void SortUnique(std::vector<T>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

void OverlapIndex::Update(db::Table& charts, db::Table& rows)
{
    key_ = charts.fieldIndex("CHARTSID");
    start_ = charts.fieldIndex("SD");
    end_ = charts.fieldIndex("ED");
    group_ = charts.fieldIndex("DG");
    job_ = charts.fieldIndex("JOB");
    counter_ = charts.fieldIndex("UPDATE");
    rowResource_ = rows.fieldIndex("CREWID");
    rowItem_ = rows.fieldIndex("CHARTSID");

    // A filter may hide what the logs name, and the cursor's index decides
    // which of two records of one item a locate finds: a filtered cursor, or
    // another index, files everything again.
    std::optional<std::vector<std::uint32_t>> chartsWritten, rowsWritten;
    if (charts_ == &charts && rows_ == &rows && chartsIndex_ == charts.indexName() && !charts.filtered()
        && !rows.filtered()) {
        chartsWritten = charts.writtenSince(chartsMark_);
        rowsWritten = rows.writtenSince(rowsMark_);
    }
    if (!chartsWritten || !rowsWritten) {
        Forget();
        charts_ = &charts;
        rows_ = &rows;
        chartsIndex_ = charts.indexName();
    } else {
        // A written row leaves the resource it was filed under and joins the
        // one it names now, if that one is filed.
        SortUnique(*rowsWritten);
        for (std::uint32_t row : *rowsWritten) {
            Untrack(row);
            if (!GoTo(rows, row))
                continue;  // deleted since
            const std::int32_t resource = rows.field(rowResource_).asInteger();
            if (resources_.count(resource))
                Track(charts, row, resource, rows.field(rowItem_).asInteger());
        }
        // A written record moves the item it held and the item it holds.
        SortUnique(*chartsWritten);
        std::vector<std::int32_t> items;
        for (std::uint32_t record : *chartsWritten) {
            if (const auto was = itemAt_.find(record); was != itemAt_.end())
                items.push_back(was->second);
            if (!GoTo(charts, record))
                continue;
            const std::int32_t item = charts.field(key_).asInteger();
            if (rowsOf_.count(item))
                items.push_back(item);
        }
        SortUnique(items);
        for (std::int32_t item : items)
            Place(charts, item);
    }
    chartsMark_ = charts.changeMark();
    rowsMark_ = rows.changeMark();
}

CountingRecords OverlapIndex::Counting(std::int32_t item, const SharedMemory* memory) const
{
    if (moved_.count(item) == 0)
        return {};
    return RecordsThatCount(memory, item, placed_.at(item).counter, shared_->Find(item)->counter);
}

std::optional<OverlapIndex::Conflict> OverlapIndex::FirstOverlap(std::int32_t resource, TDateTime s,
                                                                 TDateTime e, std::int32_t self,
                                                                 double ownGroup,
                                                                 const SharedMemory* memory) const
{
    const auto found = resources_.find(resource);
    if (found == resources_.end())
        return std::nullopt;
    const Resource& r = found->second;
    // A minute of slack against the rounding of start + length.
    constexpr TDateTime kSlack = 1.0 / (24 * 60);
    std::optional<Conflict> first;
    for (auto it = r.byStart.lower_bound(e); it != r.byStart.begin();) {
        --it;
        if (it->first + r.longest + kSlack <= s)
            break;  // neither this task nor any that starts earlier reaches s
        const Entry& entry = it->second;
        if (entry.item == self || (ownGroup > 0 && entry.group == ownGroup))
            continue;
        if (!SpansOverlap(it->first, entry.end, s, e))
            continue;
        if (!moved_.empty() && !Counting(entry.item, memory).working)
            continue;  // another workstation moved it from there
        if (!first || entry.row < first->row)
            first = Conflict{entry.row, entry.item};
    }
    return first;
}

std::optional<OverlapIndex::Conflict> OverlapIndex::MovedOverlap(std::int32_t resource, TDateTime s,
                                                                 TDateTime e, std::int32_t self,
                                                                 double ownGroup,
                                                                 const SharedMemory* memory) const
{
    std::optional<Conflict> first;
    for (std::int32_t item : moved_) {
        const SharedTimes::Span* there = shared_->Find(item);
        if (item == self || (ownGroup > 0 && there->group == ownGroup)
            || !SpansOverlap(there->start, there->end, s, e) || !Counting(item, memory).shared)
            continue;
        for (std::uint32_t row : rowsOf_.at(item))
            if (rowAt_.at(row).resource == resource && (!first || row < first->row))
                first = Conflict{row, item};
    }
    return first;
}

// The resource's trimmed name for a refusal, as the plan's check words it.
std::string CrewName(ScheduleTables& t, std::int32_t crew)
{
    db::Table& crews = t.CrewsTable2;
    const db::Value crewKey(static_cast<double>(crew));
    return crews.active() && crews.locate("CREWID", crewKey) ? data::TrimBlanks(crews.fieldByName("DESC").asString())
                                                              : std::string("A resource");
}

std::string ResourceName(db::Table& crews, std::int32_t resourceId)
{
    if (crews.active() && crews.locate("CREWID", db::Value(static_cast<double>(resourceId))))
        return crews.fieldByName("DESC").asString();
    return "unknown";
}

// The values of `wanted` in the rows whose `field` equals value, in table
// order. The cursor walks the tag on `field`, so only those rows are read;
// its own index and position are put back.
std::vector<std::int32_t> RowsWhere(db::Table& table, const char* field, std::int32_t value,
                                    const char* wanted, SteadyMark& seen)
{
    std::vector<std::int32_t> out;
    const std::string savedIndex = table.indexName();
    table.setIndexName(field);
    RefreshShared(table, seen);
    if (table.locate(field, db::Value(static_cast<double>(value)))) {
        const int f = table.fieldIndex(field);
        const int w = table.fieldIndex(wanted);
        for (; !table.eof() && table.field(f).asInteger() == value; table.next())
            out.push_back(table.field(w).asInteger());
    }
    table.setIndexName(savedIndex);
    return out;
}

// Whether the task the cursor stands on overlaps [s, e) strictly, judged as
// the index judges the filed ones: never a job row or a task of the chain
// `ownGroup`.
bool CurrentOverlaps(db::Table& t, TDateTime s, TDateTime e, double ownGroup)
{
    if (t.fieldByName("JOB").asBoolean())
        return false;
    if (ownGroup > 0 && t.fieldByName("DG").asFloat() == ownGroup)
        return false;
    const TDateTime start = data::RoundUpToQuarterHour(t.fieldByName("SD").asFloat());
    const TDateTime end = data::RoundUpToQuarterHour(t.fieldByName("ED").asFloat());
    return SpansOverlap(start, end, s, e);
}

// The first item of a row that waits for its push (after every row of the
// file, as they were added after it) overlapping [s, e) strictly, judged as
// the index judges the filed ones.
std::optional<std::int32_t> HeldOverlap(db::Table& charts, const data::HeldAssignments* held,
                                        std::int32_t resource, TDateTime s, TDateTime e, std::int32_t self,
                                        double ownGroup)
{
    if (held == nullptr)
        return std::nullopt;
    for (std::int32_t item : held->ItemsOf(resource))
        if (item != self && charts.locate("CHARTSID", db::Value(static_cast<double>(item)))
            && CurrentOverlaps(charts, s, e, ownGroup))
            return item;
    return std::nullopt;
}

// The first of `items` (a resource's tasks that the working copy lacks) that
// the shared schedule holds overlapping [s, e) strictly: another workstation
// booked it and pushed it, and this one has not pulled it yet.
std::optional<std::int32_t> SharedOverlap(db::Table& shared, const std::vector<std::int32_t>& items,
                                          TDateTime s, TDateTime e, std::int32_t self, double ownGroup)
{
    shared.refresh();
    for (std::int32_t item : items)
        if (item != self && shared.locate("CHARTSID", db::Value(static_cast<double>(item)))
            && CurrentOverlaps(shared, s, e, ownGroup))
            return item;
    return std::nullopt;
}

// The shared schedule's times, as the checks last read them.
SharedTimes& MovedTimes()
{
    static SharedTimes times;
    return times;
}

// The one index of the program's checks.
OverlapIndex& TheIndex()
{
    static OverlapIndex index;
    return index;
}

// The index brought up to the tables and with the resource's tasks filed.
OverlapIndex& FiledIndex(db::Table& charts, db::Table& rows, std::int32_t resourceId)
{
    OverlapIndex& index = TheIndex();
    static SteadyMark rowsSeen;
    charts.refresh();  // the working copy: this workstation's alone, but not under the lock
    RefreshShared(rows, rowsSeen);
    try {
        index.Update(charts, rows);
        index.File(charts, rows, resourceId);
    } catch (...) {
        index.Reset();  // half filed: the next check files everything again
        throw;
    }
    return index;
}

// The shared schedule's times as they stand now (read again only when its
// file changed), and the filed items another workstation moved noted.
void ReadSharedTimes(ScheduleTables& t, OverlapIndex& index)
{
    SharedTimes& there = MovedTimes();
    try {
        if (there.Update(t.IChartsTable3))
            index.Compare(there);
    } catch (...) {
        there.Reset();
        index.Compare(there);
        throw;
    }
}

// The first task of the resource that only the shared schedule shows over
// [s, e) strictly: one another workstation pushed and this one has not
// pulled yet, or one of the working copy that another workstation changed
// since, where the shared schedule has it now. The shared cursor is opened
// into `open` and left on that task. timesRead: the check read the shared
// schedule's times already.
std::optional<std::int32_t> SharedOnlyOverlap(ScheduleTables& t, OverlapIndex& index, std::int32_t resource,
                                              TDateTime s, TDateTime e, std::int32_t self, double ownGroup,
                                              std::optional<CursorForWork>& open, bool timesRead = false)
{
    if (!index.HasRows(resource))
        return std::nullopt;
    if (!timesRead)
        ReadSharedTimes(t, index);
    if (const auto moved = index.MovedOverlap(resource, s, e, self, ownGroup, t.ChartsMemory)) {
        open.emplace(t.IChartsTable3);
        t.IChartsTable3.refresh();
        t.IChartsTable3.locate("CHARTSID", db::Value(static_cast<double>(moved->item)));
        return moved->item;
    }
    const std::vector<std::int32_t> unplaced = index.Unplaced(resource);
    if (unplaced.empty())
        return std::nullopt;
    open.emplace(t.IChartsTable3);
    const std::optional<std::int32_t> found = SharedOverlap(t.IChartsTable3, unplaced, s, e, self, ownGroup);
    if (found)
        t.IChartsTable3.locate("CHARTSID", db::Value(static_cast<double>(*found)));
    return found;
}

}  // namespace

void PrepareOverlapCheck(ScheduleTables& t, std::int32_t resourceId)
{
    if (!t.ChartsTable7.active() || !t.ICrewsTable3.active())
        return;
    OverlapIndex& index = FiledIndex(t.ChartsTable7, t.ICrewsTable3, resourceId);
    // The shared schedule's times too: the first check of a session would
    // otherwise read the whole shared table (megabytes at 20,000 tasks)
    // while the user waits for Done. A file changed by then is read again.
    if (index.HasRows(resourceId))
        ReadSharedTimes(t, index);
}

SharedTimesAlongWalk::SharedTimesAlongWalk(db::Table& shared) : shared_(shared)
{
    taking_ = MovedTimes().BeginWalk(shared);
}

SharedTimesAlongWalk::~SharedTimesAlongWalk()
{
    if (!taking_)
        return;
    // Half read: the next check reads the file itself.
    MovedTimes().Reset();
    TheIndex().Compare(MovedTimes());
}

void SharedTimesAlongWalk::Take()
{
    if (taking_)
        MovedTimes().TakeAlongWalk(shared_);
}

void SharedTimesAlongWalk::Finish()
{
    if (!taking_)
        return;
    taking_ = false;
    MovedTimes().EndWalk();
    TheIndex().Compare(MovedTimes());
}

namespace {

// The overlap found, and unless quiet the text of the box that reports it
// (empty when quiet). With clashEnd, the end of the task met, to the quarter
// hour as the check compares it.
std::optional<std::string> FindClash(ScheduleTables& t, bool quiet, std::int32_t resourceId, TDateTime start,
                                     TDateTime end, std::int32_t taskKey, std::int32_t leaving,
                                     TDateTime* clashEnd = nullptr)
{
    db::Table& charts = t.ChartsTable7;
    db::Table& rows = t.ICrewsTable3;
    OverlapIndex& index = FiledIndex(charts, rows, resourceId);
    const TDateTime s = data::RoundUpToQuarterHour(start);
    const TDateTime e = data::RoundUpToQuarterHour(end);

    std::vector<std::int32_t> resources{resourceId};
    double ownGroup = -1.0;
    try {
        // A resource without rows is free, but the task's further resources
        // are asked about all the same: a record carried over from an older
        // schedule table, or one whose row was lost, has none for its primary.
        const data::HeldAssignments* held = t.HeldRows;
        if (taskKey == 0 && !index.HasRows(resourceId)
            && (held == nullptr || held->ItemsOf(resourceId).empty()))
            return std::nullopt;

        // A chain is known by its DG; DGN is only the task's place in it.
        if (charts.locate("CHARTSID", db::Value(static_cast<double>(taskKey))))
            ownGroup = charts.fieldByName("DG").asFloat();

        static SteadyMark rowsSeen;
        std::vector<std::int32_t> assigned = RowsWhere(t.ICrewsTable2, "CHARTSID", taskKey, "CREWID", rowsSeen);
        if (held != nullptr)
            for (std::int32_t crew : held->ResourcesOf(taskKey))
                assigned.push_back(crew);
        for (std::int32_t crew : assigned)
            if (crew != resources.back() && (leaving == 0 || crew != leaving)) {
                resources.push_back(crew);
                index.File(charts, rows, crew);
            }
    } catch (...) {
        index.Reset();  // half filed: the next check files everything again
        throw;
    }
    // Read before the working copy is looked at: where a task stands there
    // may be a stale copy of another workstation's change.
    const bool timesRead =
        std::any_of(resources.begin(), resources.end(), [&](std::int32_t r) { return index.HasRows(r); });
    if (timesRead)
        ReadSharedTimes(t, index);

    for (std::int32_t resource : resources) {
        std::optional<std::int32_t> conflict;
        if (const auto filed = index.FirstOverlap(resource, s, e, taskKey, ownGroup, t.ChartsMemory))
            conflict = filed->item;
        else
            conflict = HeldOverlap(charts, t.HeldRows, resource, s, e, taskKey, ownGroup);
        db::Table* holder = &charts;
        std::optional<CursorForWork> sharedOpen;  // the data module keeps it closed between uses
        if (!conflict) {
            conflict = SharedOnlyOverlap(t, index, resource, s, e, taskKey, ownGroup, sharedOpen, timesRead);
            holder = &t.IChartsTable3;
        }
        if (!conflict)
            continue;
        if (quiet && clashEnd == nullptr)
            return std::string();
        holder->locate("CHARTSID", db::Value(static_cast<double>(*conflict)));
        if (clashEnd != nullptr)
            *clashEnd = data::RoundUpToQuarterHour(holder->fieldByName("ED").asFloat());
        if (quiet)
            return std::string();
        return "Task dates overlap customer " + holder->fieldByName("CUSTNAME").asString()
            + "\nTask:  " + holder->fieldByName("DESC").asString()
            + "\nResource:  " + ResourceName(t.CrewsTable2, resource);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ResourceClash(ScheduleTables& t, std::int32_t resourceId, TDateTime start,
                                         TDateTime end, std::int32_t taskKey, std::int32_t leaving)
{
    return FindClash(t, false, resourceId, start, end, taskKey, leaving);
}

std::optional<TDateTime> ClashEnd(ScheduleTables& t, std::int32_t resourceId, TDateTime start, TDateTime end)
{
    TDateTime clashEnd = 0;
    if (!FindClash(t, true, resourceId, start, end, 0, 0, &clashEnd))
        return std::nullopt;
    return clashEnd;
}

void ShowResourceClash(data::UserInterface& ui, const std::string& text)
{
    ui.ShowMessage(text, "Choose a different resource or time", data::MessageIcon::Stop);
}

bool ResourcesAreFree(ScheduleTables& t, data::UserInterface& ui, bool quiet, std::int32_t resourceId,
                      TDateTime start, TDateTime end, std::int32_t taskKey, std::int32_t leaving)
{
    const std::optional<std::string> clash = FindClash(t, quiet, resourceId, start, end, taskKey, leaving);
    if (clash && !quiet)
        ShowResourceClash(ui, *clash);
    return !clash;
}

void AddFurtherResources(ScheduleTables& t,
                         std::unordered_map<std::int32_t, std::vector<std::int32_t>>& resourcesOf)
{
    db::Table& rows = t.ICrewsTable2;
    if (rows.active()) {
        rows.refresh();
        for (rows.first(); !rows.eof(); rows.next()) {
            const auto of = resourcesOf.find(rows.fieldByName("CHARTSID").asInteger());
            if (of != resourcesOf.end() && !rows.fieldByName("JOB").asBoolean())
                of->second.push_back(rows.fieldByName("CREWID").asInteger());
        }
    }
    if (t.HeldRows != nullptr)
        for (const data::HeldAssignment& row : t.HeldRows->Rows())
            if (const auto of = resourcesOf.find(row.item); of != resourcesOf.end())
                of->second.push_back(row.resource);
}

namespace {

// How a planned change that brings two tasks of a resource over each other
// is refused; the task that moves is named first.
std::string PlannedClashText(ScheduleTables& t, std::int32_t crew, const std::string& moving,
                             const std::string& other)
{
    return CrewName(t, crew) + " would have " + moving + " and " + other + " at the same time";
}

// A booking of the crew that another workstation pushed and this one has
// not pulled, or changed since, which the task's planned span [start, end)
// would meet, judged as a single task's check judges it over the crew's
// filed index (FiledIndex): its text, or none.
// A booking the task overlapped already (over was, for a task that was
// there before) is none of the change's doing.
std::optional<std::string> PlannedSharedClash(ScheduleTables& t, OverlapIndex& index, std::int32_t crew,
                                              std::int32_t key, TDateTime start, TDateTime end, double group,
                                              const std::string& desc,
                                              std::optional<std::pair<TDateTime, TDateTime>> was)
{
    std::optional<CursorForWork> open;
    if (!SharedOnlyOverlap(t, index, crew, start, end, key, group, open))
        return std::nullopt;
    db::Table& shared = t.IChartsTable3;
    const TDateTime sharedStart = data::RoundUpToQuarterHour(shared.fieldByName("SD").asFloat());
    const TDateTime sharedEnd = data::RoundUpToQuarterHour(shared.fieldByName("ED").asFloat());
    if (was && SpansOverlap(was->first, was->second, sharedStart, sharedEnd))
        return std::nullopt;
    return PlannedClashText(t, crew, desc, data::TrimBlanks(shared.fieldByName("DESC").asString()));
}

}  // namespace

namespace {

// A task of the working copy as a planned change's checks read it.
struct PlanItem {
    std::int32_t key = 0;
    std::size_t at = 0;  // its place in the walk of the file: of two tasks of one start, the first met
    TDateTime wasStart = 0, wasEnd = 0, start = 0, end = 0;
    double group = 0;
    std::string desc;
    bool moved = false;
    bool isNew = false;
    // A stale copy of another workstation's change (RecordsThatCount): where
    // the shared schedule has it counts, not where it stands here, unless
    // the change moves it. Told when first asked (CountsHere).
    std::optional<bool> stale;
    float counter = 0;                // UPDATE, in single precision as the synchronisation compares it
    std::vector<std::int32_t> crews;  // ascending, once each
};

// Every task of the working copy with the resources that work on it (its
// primary one and those of its assignment rows, in the file and waiting for
// a push), and the tasks a change adds, read once for a plan's checks: the
// whole plan at once (PlannedClash) and a relay's moves one by one
// (JudgeMovesOneByOne) judge the same tasks. A task is its first record in
// the cursor's order, the one a look-up by its key finds: the record the
// push sends to the other workstations, a pull writes over and the single
// task's check files. A later record of the key books nobody, as a job row
// books nobody; its move is laid unjudged.
struct PlanItems {
    std::vector<PlanItem> items;
    std::unordered_map<std::uint32_t, std::size_t> ofRecord;  // the records that stand for a task
    std::map<std::int32_t, std::vector<std::size_t>> byCrew;  // each crew's tasks, as read
    bool sharedLooked = false;                                // at the shared schedule's times
};

PlanItems ReadPlanItems(ScheduleTables& t, db::Table& charts, const std::vector<std::uint32_t>& stored,
                        const std::vector<PlannedTask>& added = {})
{
    using data::ScheduleItemField;
    using data::ScheduleItemRecord;
    PlanItems plan;
    std::unordered_map<std::int32_t, std::size_t> ofKey;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> crewsOf;
    const db::Field job = ScheduleItemField(charts, &ScheduleItemRecord::JOB),
                    sd = ScheduleItemField(charts, &ScheduleItemRecord::SD),
                    ed = ScheduleItemField(charts, &ScheduleItemRecord::ED),
                    chartsId = ScheduleItemField(charts, &ScheduleItemRecord::CHARTSID),
                    dg = ScheduleItemField(charts, &ScheduleItemRecord::DG),
                    desc = ScheduleItemField(charts, &ScheduleItemRecord::DESC),
                    crewId = ScheduleItemField(charts, &ScheduleItemRecord::CREWID),
                    update = ScheduleItemField(charts, &ScheduleItemRecord::UPDATE);
    plan.items.reserve(stored.size() + added.size());
    ofKey.reserve(stored.size() + added.size());
    for (std::uint32_t recno : stored) {
        charts.goTo(recno);
        if (job.asBoolean())
            continue;
        const std::int32_t key = chartsId.asInteger();
        if (!ofKey.emplace(key, plan.items.size()).second)
            continue;  // a later record of the key
        PlanItem item;
        item.key = key;
        item.at = plan.items.size();
        item.wasStart = item.start = data::RoundUpToQuarterHour(sd.asFloat());
        item.wasEnd = item.end = data::RoundUpToQuarterHour(ed.asFloat());
        item.group = dg.asFloat();
        item.desc = data::TrimBlanks(desc.asString());
        item.counter = static_cast<float>(update.asFloat());
        crewsOf[key].push_back(crewId.asInteger());
        plan.ofRecord.emplace(recno, plan.items.size());
        plan.items.push_back(std::move(item));
    }
    AddFurtherResources(t, crewsOf);
    // A new task was nowhere before; it overlapped nothing.
    for (const PlannedTask& task : added) {
        const auto [found, isNewKey] = ofKey.emplace(task.Key, plan.items.size());
        if (isNewKey) {
            plan.items.emplace_back();
            plan.items.back().at = found->second;
        }
        PlanItem& item = plan.items[found->second];
        item.key = task.Key;
        item.start = data::RoundUpToQuarterHour(task.Span.Start);
        item.end = data::RoundUpToQuarterHour(task.Span.End);
        item.desc = data::TrimBlanks(task.Description);
        item.moved = item.isNew = true;
        std::vector<std::int32_t>& crews = crewsOf[task.Key];
        crews.push_back(task.Resource);
        crews.insert(crews.end(), task.Further.begin(), task.Further.end());
    }
    for (PlanItem& item : plan.items) {
        std::vector<std::int32_t>& crews = crewsOf[item.key];
        std::sort(crews.begin(), crews.end());
        crews.erase(std::unique(crews.begin(), crews.end()), crews.end());
        item.crews = std::move(crews);
        for (std::int32_t crew : item.crews)
            plan.byCrew[crew].push_back(item.at);
    }
    return plan;
}

// Whether the task counts where the working copy has it: moved by the
// change, or not a stale copy of another workstation's change, as a single
// task's check tells. Asked only of a task that the change would bring over
// another, so that the shared schedule is looked at once a plan meets one.
bool CountsHere(ScheduleTables& t, PlanItems& plan, PlanItem& item)
{
    if (item.moved)
        return true;
    if (!item.stale) {
        item.stale = false;
        if (t.ChartsMemory != nullptr && t.ChartsTable7.active() && t.ICrewsTable3.active()) {
            if (!plan.sharedLooked) {
                ReadSharedTimes(t, TheIndex());
                plan.sharedLooked = true;
            }
            if (const SharedTimes::Span* shared = MovedTimes().Find(item.key);
                shared != nullptr && !shared->job)
                item.stale =
                    !RecordsThatCount(t.ChartsMemory, item.key, item.counter, shared->counter).working;
        }
    }
    return !*item.stale;
}

// Whether the plan's change brings x and y (of one crew) over each other
// when they were not before: tasks of one chain never clash, and tasks that
// overlapped already are none of the change's doing.
bool NewlyOverlap(const PlanItem& x, const PlanItem& y)
{
    return !(x.group > 0 && x.group == y.group) && SpansOverlap(x.start, x.end, y.start, y.end)
        && (x.isNew || y.isNew || !SpansOverlap(x.wasStart, x.wasEnd, y.wasStart, y.wasEnd));
}

// The refusal for two tasks of the crew found over each other, x the one
// that starts first: the task that moves is named first.
std::string PairClashText(ScheduleTables& t, std::int32_t crew, const PlanItem& x, const PlanItem& y)
{
    const bool yMovedOnly = y.moved && !x.moved;
    return PlannedClashText(t, crew, yMovedOnly ? y.desc : x.desc, yMovedOnly ? x.desc : y.desc);
}

}  // namespace

std::optional<std::string> PlannedClash(ScheduleTables& t, db::Table& charts,
                                        const std::vector<std::uint32_t>& stored,
                                        const std::unordered_map<std::uint32_t, PlannedSpan>& moves,
                                        const std::vector<PlannedTask>& added)
{
    PlanItems plan = ReadPlanItems(t, charts, stored, added);
    std::vector<PlanItem>& items = plan.items;
    for (const auto& [recno, span] : moves) {
        const auto found = plan.ofRecord.find(recno);
        if (found == plan.ofRecord.end())
            continue;  // a job row, or a later record of a task, books nobody
        PlanItem& item = items[found->second];
        item.moved = true;
        item.start = data::RoundUpToQuarterHour(span.Start);
        item.end = data::RoundUpToQuarterHour(span.End);
    }

    for (auto& [crew, tasks] : plan.byCrew) {
        std::stable_sort(tasks.begin(), tasks.end(),
                         [&](std::size_t x, std::size_t y) { return items[x].start < items[y].start; });
        for (std::size_t i = 0; i < tasks.size(); ++i)
            for (std::size_t j = i + 1; j < tasks.size() && items[tasks[j]].start < items[tasks[i]].end;
                 ++j) {
                PlanItem& x = items[tasks[i]];
                PlanItem& y = items[tasks[j]];
                if ((x.moved || y.moved) && NewlyOverlap(x, y) && CountsHere(t, plan, x)
                    && CountsHere(t, plan, y))
                    return PairClashText(t, crew, x, y);
            }
    }
    // What the working copy does not show: each crew's tasks that another
    // workstation pushed and this one has not pulled, and those it changed
    // since, judged as a single task's check judges them.
    if (!t.ChartsTable7.active() || !t.ICrewsTable3.active())
        return std::nullopt;
    for (const auto& [crew, tasks] : plan.byCrew) {
        if (std::none_of(tasks.begin(), tasks.end(), [&](std::size_t x) { return items[x].moved; }))
            continue;
        OverlapIndex& index = FiledIndex(t.ChartsTable7, t.ICrewsTable3, crew);
        for (std::size_t at : tasks) {
            const PlanItem& x = items[at];
            if (!x.moved)
                continue;
            const std::pair<TDateTime, TDateTime> wasSpan{x.wasStart, x.wasEnd};
            if (std::optional<std::string> clash =
                    PlannedSharedClash(t, index, crew, x.key, x.start, x.end, x.group, x.desc,
                                       x.isNew ? std::nullopt : std::optional(wasSpan)))
                return clash;
        }
    }
    return std::nullopt;
}

JudgedMoves JudgeMovesOneByOne(ScheduleTables& t, db::Table& charts, const std::vector<std::uint32_t>& stored,
                               const std::vector<std::pair<std::uint32_t, PlannedSpan>>& moves)
{
    PlanItems plan = ReadPlanItems(t, charts, stored);
    std::vector<PlanItem>& items = plan.items;
    const bool sharedToo = t.ChartsTable7.active() && t.ICrewsTable3.active();

    // Only the pairs the new move is in can meet: the moves laid before it
    // met nothing. Of those, the one PlannedClash's walk finds first (its
    // resources in order, each one's tasks by start, then as read): a task
    // before the move that it meets, else the first after it.
    const auto clashOf = [&](const PlanItem& c) -> std::optional<std::string> {
        const auto before = [](const PlanItem& x, const PlanItem& y) {
            return x.start != y.start ? x.start < y.start : x.at < y.at;
        };
        for (std::int32_t crew : c.crews) {
            const PlanItem* first = nullptr;
            bool firstBefore = false;
            for (std::size_t other : plan.byCrew[crew]) {
                PlanItem& y = items[other];
                if (&y == &c || !NewlyOverlap(c, y) || !CountsHere(t, plan, y))
                    continue;
                const bool isBefore = before(y, c);
                // The walk pairs a task only with those that start before it ends.
                if (!(isBefore ? c.start < y.end : y.start < c.end))
                    continue;
                if (first == nullptr || (isBefore && !firstBefore) || (isBefore == firstBefore && before(y, *first))) {
                    first = &y;
                    firstBefore = isBefore;
                }
            }
            if (first != nullptr)
                return firstBefore ? PairClashText(t, crew, *first, c) : PairClashText(t, crew, c, *first);
        }
        if (!sharedToo)
            return std::nullopt;
        for (std::int32_t crew : c.crews) {
            OverlapIndex& index = FiledIndex(t.ChartsTable7, t.ICrewsTable3, crew);
            if (std::optional<std::string> clash = PlannedSharedClash(t, index, crew, c.key, c.start, c.end, c.group,
                                                                      c.desc, std::pair(c.wasStart, c.wasEnd)))
                return clash;
        }
        return std::nullopt;
    };

    JudgedMoves judged;
    for (const auto& [recno, span] : moves) {
        const auto found = plan.ofRecord.find(recno);
        if (found == plan.ofRecord.end()) {
            // A job row, or a later record of a task, books nobody.
            judged.Laid.emplace(recno, span);
            continue;
        }
        PlanItem& c = items[found->second];
        c.moved = true;
        c.start = data::RoundUpToQuarterHour(span.Start);
        c.end = data::RoundUpToQuarterHour(span.End);
        if (std::optional<std::string> clash = clashOf(c)) {
            c.moved = false;
            c.start = c.wasStart;
            c.end = c.wasEnd;
            judged.Refused.push_back(std::move(*clash));
        } else {
            judged.Laid.emplace(recno, span);
        }
    }
    return judged;
}

}  // namespace tw::schedule
