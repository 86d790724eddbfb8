/*
 * Inserts a block of working time into the schedule, for one resource or, with id 0, for every
 * resource, and builds the texts that report the result. InsertBlock resets the per-insert state,
 * walks the stored records resource by resource in start order, and lets DecideSlotOutcome
 * protect, delay or split the first task of each resource that the block reaches. A split adds a
 * new piece and, for a chained task, plans a relink. It then plans the push-back of every later
 * unprotected task (repeat series are re-dated by their rule), adds other crews' tasks that follow
 * moved tasks, lays the tasks so that no crew's moved tasks overlap, and drops followers left in
 * place. Nothing reaches the tables until the date and clash checks pass; WritePlan then runs the
 * writes in plan order inside one WriteBatch, and protectedSet_ keeps any record from being moved
 * twice in one insert.
 */
#include "schedule/slots/insertslot.h"
#include "data/records/scheduleitemrecord.h"

#include <algorithm>
#include <utility>

#include "data/datetimetext.h"
#include "data/slotnotes.h"
#include "data/textroutines.h"
#include "data/quartergrid.h"
#include "data/services/recordservices.h"
#include "data/updatecount.h"
#include "platform/datetime/localetexts.h"
#include "schedule/repeat/repeatdates.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::timeblocks {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

namespace {

std::int32_t Int(db::Table& t, std::int32_t ScheduleItemRecord::*member)
{
    return ScheduleItemField(t, member).asInteger();
}

double Real(db::Table& t, double ScheduleItemRecord::*member)
{
    return ScheduleItemField(t, member).asFloat();
}

}  // namespace

std::string InsertSlotStatusText(bool allResources, const std::string& resourceName)
{
    // The name stands last: "Push back New resource resource" read as nonsense.
    return allResources ? std::string("Push back all resources") : "Push back the tasks of " + resourceName;
}

std::string InsertSlotNothingMovedText(NothingPushed why, bool allResources, const std::string& resourceName,
                                       TDateTime start, TDateTime end)
{
    const auto text = [](TDateTime t) { return SlotTimeText(t); };
    // whose is empty for every resource; for a resource named N the text reads "no task of N runs
    // …".
    const std::string whose = allResources ? std::string() : "of " + resourceName + " ";
    switch (why) {
    // Moved breaks out to the empty return, so no text is given when something did move.
    case NothingPushed::Moved: break;
    case NothingPushed::NoTaskLater:
        return "Nothing was pushed back: no task " + whose + "runs at or after " + text(start);
    case NothingPushed::NoTaskInBlock:
        // The later tasks move by the time a task in the block loses; with
        // none there, "no task runs after" would be plainly untrue.
        return "Nothing was pushed back: no task " + whose + "runs from " + text(start) + " to " + text(end);
    case NothingPushed::NoWorkingTime:
        return "Nothing was pushed back: " + text(start) + " to " + text(end) + " holds no working time";
    }
    return {};
}

std::string InsertSlotAlsoMovedText(const std::vector<std::string>& crews, const std::string& resourceName)
{
    std::string names;
    for (std::size_t i = 0; i < crews.size(); ++i)
        names += (i == 0 ? "" : i + 1 == crews.size() ? " and " : ", ") + crews[i];
    return "Also moved: later tasks of " + names + ", to follow the tasks shared with " + resourceName;
}

// a and b are the task's start and end, s and e the block's. All comparisons go through
// SameInstant, so near-equal instants count as equal, and the first test that matches wins. For
// example, with a block from 10:00 to 12:00, a task from 9:00 to 11:00 gives SplitAtStart, 9:00 to
// 12:00 gives SplitRemainder, 11:00 to 13:00 gives Delay, 8:00 to 10:00 gives Protect, and 12:00
// to 14:00 gives None. Any shape not listed, such as a zero-length task at s, also gives None.
SlotOutcome DecideSlotOutcome(TDateTime a, TDateTime b, TDateTime s, TDateTime e)
{
    auto eq = [](TDateTime x, TDateTime y) { return SameInstant(x, y); };
    auto lt = [&](TDateTime x, TDateTime y) { return x < y && !eq(x, y); };
    auto gt = [&](TDateTime x, TDateTime y) { return x > y && !eq(x, y); };
    auto ne = [&](TDateTime x, TDateTime y) { return !eq(x, y); };

    if (eq(a, s) && ne(a, e) && eq(b, e) && ne(b, s))
        return SlotOutcome::Delay;
    if (lt(a, s) && lt(a, e) && gt(b, s) && gt(b, e))
        return SlotOutcome::SplitAtStart;
    if (gt(a, s) && lt(a, e) && gt(b, s) && lt(b, e))
        return SlotOutcome::Delay;
    if (lt(a, s) && lt(a, e) && gt(b, s) && lt(b, e))
        return SlotOutcome::SplitAtStart;
    if (gt(a, s) && lt(a, e) && gt(b, s) && gt(b, e))
        return SlotOutcome::Delay;
    if (lt(a, s) && lt(a, e) && eq(b, s) && lt(b, e))
        return SlotOutcome::Protect;
    if (eq(a, e) && gt(a, s) && gt(b, s) && gt(b, e))
        return SlotOutcome::None;
    if (lt(a, s) && lt(a, e) && lt(b, s) && lt(b, e))
        return SlotOutcome::Protect;
    if (gt(a, s) && gt(a, e) && gt(b, s) && gt(b, e))
        return SlotOutcome::None;
    if (eq(a, s) && lt(a, e) && gt(b, s) && lt(b, e))
        return SlotOutcome::Delay;
    if (gt(a, s) && lt(a, e) && gt(b, s) && eq(b, e))
        return SlotOutcome::Delay;
    if (eq(a, s) && lt(a, e) && gt(b, s) && gt(b, e))
        return SlotOutcome::Delay;
    if (lt(a, s) && lt(a, e) && gt(b, s) && eq(b, e))
        return SlotOutcome::SplitRemainder;
    return SlotOutcome::None;
}

// charts_, on ChartsTable5, drives the walks; other_, on ChartsTable3, does the lookups and chain
// edits, so charts_ stays on the record being planned.
InsertSlot::InsertSlot(SlotServices services, PendingInsertState& pending)
    : s_(std::move(services)),
      pending_(pending),
      charts_(s_.Tables.ChartsTable5),
      other_(s_.Tables.ChartsTable3)
{}

bool InsertSlot::IsProtected(std::int32_t key) const
{
    return protectedSet_.count(key) > 0;
}

void InsertSlot::Protect(std::int32_t key)
{
    // ProtectedTasks keeps the order of first protection; protecting a key again changes nothing.
    if (protectedSet_.insert(key).second)
        ProtectedTasks.push_back(key);
}

std::string InsertSlot::NoteLine(const std::string& text) const
{
    // Each note line is stamped with the current time from the time service.
    return data::SlotNoteLine(s_.Time.Now(), text);
}

bool InsertSlot::InsertBlock(const SlotBlock& block, std::int32_t selectedResourceId)
{
    // Every piece of plan state is cleared, so nothing from a previous insert or refusal carries
    // into this one.
    SelectedResourceId = selectedResourceId;
    ProtectedTasks.clear();
    protectedSet_.clear();
    ChangedResources.clear();
    writes_.clear();
    pieces_.clear();
    pieceOrder_.clear();
    links_.clear();
    hours_.clear();
    Refusal.reset();
    AlsoMoved.clear();
    std::vector<std::pair<TDateTime, TDateTime>> ends;  // old end, new end of each changed record
    const TDateTime S = block.Start;
    const TDateTime E = block.End;
    bool later = false;  // a task of the chosen resources ends after the block's start
    pushedHours_ = 0;
    Pushed = NothingPushed::Moved;

    // The stored record numbers are taken once, before any write; pieces the insert adds are never
    // in this list.
    stored_ = StoredRecordNumbers(charts_);
    blockStart_ = S;
    const std::unordered_set<std::int32_t> chosen =
        TasksOfResource(s_.Tables, charts_, stored_, selectedResourceId);
    for (std::uint32_t recno : ByStartForEachResource()) {
        charts_.goTo(recno);
        // Job summary rows follow their tasks; splitting one would make a
        // task out of a summary.
        if (ScheduleItemField(charts_, &ScheduleItemRecord::JOB).asBoolean())
            continue;
        const std::int32_t key = Int(charts_, &ScheduleItemRecord::CHARTSID);
        const std::int32_t crew = Int(charts_, &ScheduleItemRecord::CREWID);
        // The chosen resource's tasks go with it, those it helps on too.
        if (chosen.count(key) == 0) {
            Protect(key);
            continue;
        }
        // Starts and ends are rounded up to the quarter hour everywhere in this class, so every
        // comparison uses the same grid.
        const TDateTime a = data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::SD));
        const TDateTime b = data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::ED));
        // Stored order is no time order: a task before the block may come after one of its
        // resource's changed tasks, and the push-back would otherwise move it onto the block.
        if (b < S || SameInstant(b, S)) {
            Protect(key);
            continue;
        }
        later = true;
        // Only the first task of each resource, in start order, that reaches past the block's
        // start is delayed or split here; the resource's later tasks are left unprotected for
        // PlanPushBack. For example, with a block from 10:00 to 12:00 and a crew's tasks at
        // 9:00–11:00 and 13:00–15:00, the first is split and the second is pushed back later.
        if (std::find(ChangedResources.begin(), ChangedResources.end(), crew) != ChangedResources.end())
            continue;
        const float h = static_cast<float>(Real(charts_, &ScheduleItemRecord::HOURS));
        const int rcount = Int(charts_, &ScheduleItemRecord::RCOUNT);
        // What lies at or after the block's start moves by the working time
        // the block holds on the task's own calendar, a task that starts
        // inside the block too: it keeps its place after the block's start,
        // so that removing the same block later puts it back where it was.
        const float w = s_.Time.WorkingHoursBetween(crew, S, E);

        switch (DecideSlotOutcome(a, b, S, E)) {
        case SlotOutcome::Protect: Protect(key); break;
        case SlotOutcome::Delay: {
            // The new start is the old start plus w working hours on the crew's calendar. For
            // example, a 1-hour task at 10:00 with a 2-hour block moves to 12:00 and ends at 13:00
            // when those hours are all working time.
            TDateTime start = Later(crew, a, w);
            const TDateTime end = s_.Time.ComputeTaskEnd(crew, start, start, h);
            Protect(key);
            ChangedResources.push_back(crew);
            DelayOrSplitTask(false, rcount, a, start, end, h);
            // Only whether ends is empty is used below.
            ends.emplace_back(b, end);
            break;
        }
        case SlotOutcome::SplitAtStart:
        case SlotOutcome::SplitRemainder: {
            // The outcome is decided again only to tell the two kinds of split apart.
            const bool remainder = DecideSlotOutcome(a, b, S, E) == SlotOutcome::SplitRemainder;
            // h1, the hours before the block, stays on the original record. The piece gets h2: the
            // hours from the block's start to the old end for SplitAtStart, or h - h1 for
            // SplitRemainder, where the old end is the block's end. For example, with a block from
            // 10:00 to 12:00, a 2-hour task from 9:00 to 11:00 keeps 1 hour and its piece gets 1
            // hour starting at 12:00; a 3-hour task from 9:00 to 12:00 keeps 1 hour and its piece
            // gets 2.
            const float h1 = s_.Time.WorkingHoursBetween(crew, a, S);
            const float h2 = remainder ? h - h1 : s_.Time.WorkingHoursBetween(crew, S, b);
            // The new key is drawn against other_ and the session's key store before anything is
            // written.
            const std::int32_t newKey = data::UniqueKeyValue(
                s_.State.Keys, other_, data::ScheduleItemFieldName(&ScheduleItemRecord::CHARTSID));
            const std::int32_t repeat = Int(charts_, &ScheduleItemRecord::REPEAT);
            const int rperiod = Int(charts_, &ScheduleItemRecord::RPERIOD);
            const std::int32_t crepeath = Int(charts_, &ScheduleItemRecord::CREPEATH);
            Protect(key);
            ChangedResources.push_back(crew);
            // Both halves carry rcount + 1, since the series gains a piece.
            DelayOrSplitTask(true, rcount + 1, a, a, S, h1);
            // charts_ is put back on the split record before the piece copies its fields.
            charts_.goTo(recno);
            const TDateTime end =
                AppendSplitOffTask(repeat, newKey, Later(crew, S, w), h2, rperiod, rcount + 1, crepeath);
            ends.emplace_back(b, end);
            break;
        }
        case SlotOutcome::None: break;
        }
    }

    if (ends.empty()) {
        // later tells whether the chosen resources had tasks past the start at all, which selects
        // the refusal text.
        Pushed = later ? NothingPushed::NoTaskInBlock : NothingPushed::NoTaskLater;
        return false;
    }
    // The count from before the push-back shows whether PlanPushBack protected, and so moved,
    // anything.
    const std::size_t before = ProtectedTasks.size();
    // Every later task by the block's working time on its own calendar, as
    // a removal of the block measures it; not by what the first changed
    // task happened to move, which a task starting inside the block or a
    // crew on another calendar makes more or less than the block.
    PlanPushBack(S, E);
    // Tasks after the block that keep their starts: the block cost them no working time.
    if (ProtectedTasks.size() > before && pushedHours_ <= 0)
        Pushed = NothingPushed::NoWorkingTime;
    // Followers are planned after the push-back so that they see every moved task. Lay must run
    // before the drop, because only after laying is it known whether a follower moved.
    PlanFollowers();
    Lay();
    DropUnmovedFollowers();
    // Clash runs only when the dates are in range. Both checks look at the plan alone, so a
    // refusal leaves the tables untouched; Pushed goes back to Moved because the refusal, not a
    // lack of tasks, is the reason.
    if ((Refusal = OutOfTaskDates()) || (Refusal = Clash())) {
        Pushed = NothingPushed::Moved;
        return false;
    }
    {
        // The whole insert reaches the files with one flush per table.
        db::WriteBatch batch;
        WritePlan();
        batch.commit();
    }
    // The cursors are refreshed so they show the appended pieces and the edited records.
    for (db::Table* t : {&charts_, &other_, &s_.Tables.ChartsTable, &s_.Tables.ChartsTable2})
        t->refresh();
    // The pending state is set only after a successful write and holds the block as it was typed.
    pending_.PendingInsertStart = S;
    pending_.PendingInsertHours = block.Hours;
    pending_.PendingInsertUnit = block.Unit;
    pending_.PendingInsert = true;
    return true;
}

TDateTime InsertSlot::Later(std::int32_t crew, TDateTime from, float hours)
{
    // Where the work begins is discarded: the result is where `hours` of work from `from` ends,
    // which is used as a shifted start.
    TDateTime ignored = from;
    return s_.Time.ComputeTaskEnd(crew, ignored, from, hours);
}

void InsertSlot::DelayOrSplitTask(bool split, int rcount, TDateTime oldStart, TDateTime newStart,
                                  TDateTime newEnd, float hours)
{
    const std::int32_t crew = Int(charts_, &ScheduleItemRecord::CREWID);
    Write write;
    if (split) {
        write.line = NoteLine("This task has been split to accomodate an inserted slot");
    } else {
        // The delay is measured on the crew's calendar between the old and new starts; Lay
        // rewrites this line if it moves the task further.
        const float d = s_.Time.WorkingHoursBetween(crew, oldStart, newStart);
        write.line = NoteLine("This task has been delayed " + ShortestNumberText(d)
                              + " hours to accomodate an inserted slot");
    }
    write.recno = charts_.recNo();
    write.key = Int(charts_, &ScheduleItemRecord::CHARTSID);
    write.start = newStart;
    write.end = newEnd;
    write.hours = hours;
    write.rcount = rcount;
    // The piece before the block stays where it is.
    write.lays = !split;
    write.crew = crew;
    write.wasStart = oldStart;
    write.wasEnd = data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::ED));
    write.length = hours;
    write.note = split ? Write::Note::Kept : Write::Note::Delayed;
    // hours_ lets HoursOf see the new length before the record is written.
    hours_[write.key] = hours;
    writes_.push_back(std::move(write));
}

TDateTime InsertSlot::AppendSplitOffTask(std::int32_t repeat, std::int32_t newKey, TDateTime start,
                                         float hours, int rperiod, int rcount, std::int32_t crepeath)
{
    const std::int32_t crew = Int(charts_, &ScheduleItemRecord::CREWID);
    TDateTime movedStart = start;
    // movedStart is moved to the crew's next working moment.
    const TDateTime end = s_.Time.ComputeTaskEnd(crew, movedStart, start, hours);
    Protect(newKey);

    schedule::NewScheduleItem item;
    item.Key = newKey;
    item.ResourceId = crew;
    item.ResourceName = ScheduleItemField(charts_, &ScheduleItemRecord::TDESC).asString();
    item.CustomerName = ScheduleItemField(charts_, &ScheduleItemRecord::CUSTNAME).asString();
    item.JobName = ScheduleItemField(charts_, &ScheduleItemRecord::JOBNAME).asString();
    item.CustomerKey = Int(charts_, &ScheduleItemRecord::CID);
    item.JobKey = Int(charts_, &ScheduleItemRecord::JID);
    item.Description = ScheduleItemField(charts_, &ScheduleItemRecord::DESC).asString();
    item.Notes = std::vector<std::string>{NoteLine("This task has been split off from " + item.Description)};
    item.Start = movedStart;
    item.End = end;
    item.Hours = hours;
    item.HourlyRate = Real(charts_, &ScheduleItemRecord::COST);
    item.TotalCost = Real(charts_, &ScheduleItemRecord::TCOST);
    item.RepeatRule = repeat;
    item.RepeatHours = crepeath;
    item.RepeatPeriod = rperiod;
    item.RepeatCount = rcount;
    // The piece is the work of every crew of the task: a helper's row goes
    // with it, or the helper's time after the block would show free.
    {
        const std::int32_t key = Int(charts_, &ScheduleItemRecord::CHARTSID);
        // The map is seeded with this key so that AddFurtherResources fills in the task's helpers;
        // the task's own crew and any repeated helper are left out.
        std::unordered_map<std::int32_t, std::vector<std::int32_t>> crewsOf{{key, {}}};
        schedule::AddFurtherResources(s_.Tables, crewsOf);
        for (std::int32_t further : crewsOf[key])
            if (further != crew
                && std::find(item.FurtherResources.begin(), item.FurtherResources.end(), further)
                    == item.FurtherResources.end())
                item.FurtherResources.push_back(further);
    }
    const std::int32_t chain = Int(charts_, &ScheduleItemRecord::CHAIN);
    item.Chain = chain;
    item.JobStatus = Int(charts_, &ScheduleItemRecord::BIDID);
    item.LengthUnit = Int(charts_, &ScheduleItemRecord::PIN);
    // The piece's place in its chain comes from the Relink write, not from the item.
    item.Link = 0;
    item.Root = false;
    item.Row = 0;
    item.New = false;
    item.Active = true;
    item.JobRow = false;
    item.SingleAdd = false;
    item.FindOrCreate = true;

    // The Piece keeps what later planning needs about a task that has no record yet: its crew,
    // chain, hours, description and helpers.
    pieces_[newKey] = Piece{crew, chain, 0, hours, item.Description, item.FurtherResources};
    pieceOrder_.push_back(newKey);
    Write write;
    write.kind = Write::Kind::Append;
    write.key = newKey;
    write.start = movedStart;
    write.end = end;
    write.item = std::move(item);
    write.lays = true;
    write.crew = crew;
    // The old start given is the block's start, so Lay orders the piece with the tasks that
    // started at the block.
    write.wasStart = blockStart_;
    write.wasEnd = data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::ED));
    write.length = hours;
    writes_.push_back(std::move(write));

    if (chain > 0)
        PlanRelink(chain);
    return end;
}

// The chain's new order is its stored members in stored order, followed by the pieces in the order
// they were added; each points to the next, and the last points to 0. For example, members 5 and 8
// and piece 20 give 5→8, 8→20 and 20→0. Only links_ changes here; the Relink write edits the
// records.
void InsertSlot::PlanRelink(std::int32_t chain)
{
    // The members in stored order, the pieces added so far after every stored record.
    std::vector<std::int32_t> keys;
    for (std::uint32_t recno : stored_) {
        other_.goTo(recno);
        if (Int(other_, &ScheduleItemRecord::CHAIN) == chain)
            keys.push_back(Int(other_, &ScheduleItemRecord::CHARTSID));
    }
    for (std::int32_t key : pieceOrder_)
        if (pieces_.at(key).chain == chain)
            keys.push_back(key);
    for (std::size_t i = 0; i < keys.size(); ++i)
        links_[keys[i]] = i + 1 < keys.size() ? keys[i + 1] : 0;
    Write write;
    write.kind = Write::Kind::Relink;
    write.key = chain;
    writes_.push_back(std::move(write));
}

std::int32_t InsertSlot::LinkOf(std::int32_t key, std::int32_t stored) const
{
    const auto relinked = links_.find(key);
    return relinked != links_.end() ? relinked->second : stored;
}

float InsertSlot::HoursOf(std::int32_t key, float stored) const
{
    const auto written = hours_.find(key);
    return written != hours_.end() ? written->second : stored;
}

void InsertSlot::RelinkChain(std::int32_t chain)
{
    std::vector<std::uint32_t> members;
    // The record numbers are read again at write time, so pieces appended earlier in WritePlan are
    // part of the chain.
    for (std::uint32_t recno : StoredRecordNumbers(other_)) {
        other_.goTo(recno);
        if (Int(other_, &ScheduleItemRecord::CHAIN) == chain)
            members.push_back(recno);
    }
    std::vector<std::int32_t> keys;
    for (std::uint32_t recno : members) {
        other_.goTo(recno);
        keys.push_back(Int(other_, &ScheduleItemRecord::CHARTSID));
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        other_.goTo(members[i]);
        // Each edited record gets the next update count, and the session's counter follows it.
        const double update =
            data::NextUpdateCount(static_cast<float>(Real(other_, &ScheduleItemRecord::UPDATE)));
        s_.State.UpdateCounter = static_cast<float>(update);
        other_.edit();
        ScheduleItemField(other_, &ScheduleItemRecord::UPDATE).setAsFloat(update);
        ScheduleItemField(other_, &ScheduleItemRecord::LINK).setAsInteger(i + 1 < keys.size() ? keys[i + 1] : 0);
        // ROOT is set false on the first member and true on every later one.
        ScheduleItemField(other_, &ScheduleItemRecord::ROOT).setAsBoolean(i != 0);
        other_.post();
    }
    // charts_ is refreshed because the edits were made through other_.
    charts_.refresh();
}

// Plans and writes at once a push-back by the working time between the two ends. protectedSet_ is
// not cleared, so a record already moved by the preceding insert is not moved again.
void InsertSlot::PushBackDependants(TDateTime oldEnd, TDateTime newEnd)
{
    // What an insert added is stored by now, with its links and hours.
    stored_ = StoredRecordNumbers(charts_);
    pieces_.clear();
    pieceOrder_.clear();
    links_.clear();
    hours_.clear();
    writes_.clear();
    PlanPushBack(oldEnd, newEnd);
    db::WriteBatch batch;
    WritePlan();
    batch.commit();
}

void InsertSlot::PlanPushBack(TDateTime oldEnd, TDateTime newEnd)
{
    // After the first call every record is protected: the later calls of one
    // insert have nothing left to move.
    if (protectedSet_.size() >= stored_.size() + pieceOrder_.size())
        return;
    // The pieces are protected; only stored records are left to move.
    for (std::uint32_t recno : stored_) {
        charts_.goTo(recno);
        const std::int32_t key = Int(charts_, &ScheduleItemRecord::CHARTSID);
        if (IsProtected(key) || ScheduleItemField(charts_, &ScheduleItemRecord::JOB).asBoolean())
            continue;
        const std::int32_t crew = Int(charts_, &ScheduleItemRecord::CREWID);
        const std::int32_t repeat = Int(charts_, &ScheduleItemRecord::REPEAT);
        const int rperiod = Int(charts_, &ScheduleItemRecord::RPERIOD);
        const std::int32_t crepeath = Int(charts_, &ScheduleItemRecord::CREPEATH);
        std::int32_t link = LinkOf(key, Int(charts_, &ScheduleItemRecord::LINK));
        // d is measured on each record's own calendar; pushedHours_ keeps the largest, so 0 means
        // the block held no working time for any task that was pushed.
        const float d = s_.Time.WorkingHoursBetween(crew, oldEnd, newEnd);
        pushedHours_ = std::max(pushedHours_, d);
        Protect(key);

        const float h = HoursOf(key, static_cast<float>(Real(charts_, &ScheduleItemRecord::HOURS)));
        const TDateTime s = data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::SD));
        TDateTime ignored = s;
        // x is the old start shifted by d working hours, and the task then runs h hours from
        // there. For example, a 3-hour task at 13:00 with d = 2 gets x = 15:00 and ends at 18:00
        // when all those hours are working time.
        const TDateTime x = s_.Time.ComputeTaskEnd(crew, ignored, s, d);
        TDateTime start = x;
        const TDateTime end = s_.Time.ComputeTaskEnd(crew, start, x, h);
        const std::string line = NoteLine("This task has been pushed back " + ShortestNumberText(d)
                                          + " hours to accomodate an inserted slot");
        Write moved;
        moved.recno = recno;
        moved.key = key;
        moved.start = start;
        moved.end = end;
        moved.line = line;
        moved.lays = true;
        moved.crew = crew;
        moved.wasStart = s;
        moved.wasEnd = data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::ED));
        moved.length = h;
        moved.note = Write::Note::PushedBack;
        // moved is kept as the template for the chain's later occurrences.
        writes_.push_back(moved);

        // A series without a known period has no rule to re-date by.
        if (repeat <= 0 || rperiod < schedule::kRepeatDaily || rperiod > schedule::kRepeatCustom)
            continue;
        // The later occurrences follow the moved one by their rule, not by d.
        schedule::RepeatCalendar calendar;
        calendar.ComputeTaskEnd = [&](TDateTime& startOut, TDateTime from, float hours) {
            return s_.Time.ComputeTaskEnd(crew, startOut, from, hours);
        };
        // The repeat calendar works on this record's crew.
        calendar.LoadedHoursPerDay = s_.Time.LoadedHoursPerDay();
        TDateTime prevStart = start;
        TDateTime prevEnd = end;
        // other_ is refreshed so the chain lookups see the current records.
        other_.refresh();
        // A chain that loops back on itself ends at the first key seen twice.
        std::vector<std::int32_t> walked{key};
        while (link > 0 && std::find(walked.begin(), walked.end(), link) == walked.end()) {
            const std::int32_t current = link;
            std::uint32_t at = 0;  // a piece the insert adds has no record yet
            float hours = 0;
            if (const auto piece = pieces_.find(current); piece != pieces_.end()) {
                hours = piece->second.hours;
                link = LinkOf(current, piece->second.link);
            } else {
                if (!data::LocateScheduleItem(other_, current))
                    break;
                at = other_.recNo();
                hours = HoursOf(current, static_cast<float>(Real(other_, &ScheduleItemRecord::HOURS)));
                link = LinkOf(current, Int(other_, &ScheduleItemRecord::LINK));
            }
            walked.push_back(current);
            Protect(current);
            TDateTime nextStart = prevStart;
            TDateTime nextEnd = prevEnd;
            // When no next date comes out, the occurrence stays protected but is not rewritten,
            // and the next one is dated from the same previous occurrence.
            if (!schedule::NextRepeatDate(calendar, true, crepeath, prevEnd, prevStart, rperiod, hours,
                                          nextStart, nextEnd))
                continue;
            // A copy of the head's write, so the occurrence gets the same note line and note kind.
            Write next = moved;
            next.recno = at;
            next.key = current;
            next.start = nextStart;
            next.end = nextEnd;
            next.length = hours;
            if (at != 0) {
                next.wasStart = data::RoundUpToQuarterHour(Real(other_, &ScheduleItemRecord::SD));
                next.wasEnd = data::RoundUpToQuarterHour(Real(other_, &ScheduleItemRecord::ED));
            } else {
                next.lays = false;  // a piece of this insert, laid as it was added
            }
            writes_.push_back(std::move(next));
            prevStart = nextStart;
            prevEnd = nextEnd;
        }
    }
}

// Returns the stored record numbers with each resource's positions, taken in stored order,
// refilled by that resource's records sorted by start; other resources' positions are untouched.
// For example, [r1 (crew 1, 14:00), r2 (crew 2, 9:00), r3 (crew 1, 8:00)] becomes [r3, r2, r1].
// The sort is stable, so equal starts keep their stored order.
std::vector<std::uint32_t> InsertSlot::ByStartForEachResource()
{
    // Stored order is no time order: a resource's task stored before the one
    // that runs into the block would be pushed back by it, and stay in the block.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> places;  // by resource
    std::vector<std::pair<std::int32_t, TDateTime>> of(stored_.size());
    for (std::size_t i = 0; i < stored_.size(); ++i) {
        charts_.goTo(stored_[i]);
        of[i] = {Int(charts_, &ScheduleItemRecord::CREWID),
                 data::RoundUpToQuarterHour(Real(charts_, &ScheduleItemRecord::SD))};
        places[of[i].first].push_back(i);
    }
    std::vector<std::uint32_t> visit(stored_.size());
    for (auto& [crew, at] : places) {
        std::vector<std::size_t> sorted = at;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&of](std::size_t x, std::size_t y) { return of[x].second < of[y].second; });
        for (std::size_t i = 0; i < at.size(); ++i)
            visit[at[i]] = stored_[sorted[i]];
    }
    return visit;
}

void InsertSlot::Lay()
{
    // Only each task's last write counts, since that write leaves the task where it lands.
    std::unordered_map<std::int32_t, std::size_t> last;  // the write that leaves each task where it lands
    for (std::size_t i = 0; i < writes_.size(); ++i)
        if (writes_[i].kind != Write::Kind::Relink)
            last[writes_[i].key] = i;
    std::vector<std::size_t> order;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> resourcesOf;
    for (const auto& [key, i] : last)
        if (writes_[i].lays) {
            order.push_back(i);
            resourcesOf[key] = {writes_[i].crew};
        }
    // The writes that lay are taken by old start, with ties kept in plan order.
    std::sort(order.begin(), order.end(), [this](std::size_t x, std::size_t y) {
        const Write& a = writes_[x];
        const Write& b = writes_[y];
        return SameInstant(a.wasStart, b.wasStart) ? x < y : a.wasStart < b.wasStart;
    });
    schedule::AddFurtherResources(s_.Tables, resourcesOf);

    struct Busy {
        TDateTime wasEnd = 0, end = 0;  // the latest ends of the resource's moved tasks, before and after
    };
    std::unordered_map<std::int32_t, Busy> busy;
    // For each crew the walk keeps the latest old and new ends of the tasks laid so far. A task
    // that followed a crew's earlier task before the insert starts no earlier than that task's new
    // end. For example, a crew whose task A (9:00–11:00) now runs 12:00–14:00 and whose task B
    // (11:00–12:00) was planned for 13:00 gets B laid again from 14:00.
    for (std::size_t i : order) {
        Write& w = writes_[i];
        const std::vector<std::int32_t>& crews = resourcesOf[w.key];
        TDateTime from = w.start;
        for (std::int32_t crew : crews) {
            const auto b = busy.find(crew);
            if (b == busy.end())
                continue;
            // Tasks that overlapped before the insert are none of its doing; a piece overlapped nothing.
            const bool followed = w.kind == Write::Kind::Append || w.wasStart > b->second.wasEnd
                || SameInstant(w.wasStart, b->second.wasEnd);
            if (followed && b->second.end > from && !SameInstant(b->second.end, from))
                from = b->second.end;
        }
        if (from > w.start && !SameInstant(from, w.start)) {
            TDateTime start = from;
            w.end = s_.Time.ComputeTaskEnd(w.crew, start, from, w.length);
            w.start = start;
            // The item times are updated too, so an appended piece is added at its laid times.
            w.item.Start = w.start;
            w.item.End = w.end;
            // The note counts the hours the task truly moved.
            const std::string hours =
                ShortestNumberText(s_.Time.WorkingHoursBetween(w.crew, w.wasStart, start));
            if (w.note == Write::Note::Delayed)
                w.line = NoteLine("This task has been delayed " + hours
                                  + " hours to accomodate an inserted slot");
            else if (w.note == Write::Note::PushedBack)
                w.line = NoteLine("This task has been pushed back " + hours
                                  + " hours to accomodate an inserted slot");
        }
        // Every crew of the task is updated, whether or not the task moved.
        for (std::int32_t crew : crews) {
            Busy& b = busy[crew];
            b.wasEnd = std::max(b.wasEnd, w.wasEnd);
            b.end = std::max(b.end, w.end);
        }
    }
}

// For a single resource, other crews that share a moved task have their later tasks added as
// follow writes with unchanged times; Lay then decides whether they move.
void InsertSlot::PlanFollowers()
{
    // Every task at or after the block moves already when the block is for every resource.
    if (SelectedResourceId == 0)
        return;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> crewsOf;
    std::unordered_map<std::int32_t, std::uint32_t> recnoOf;
    for (std::uint32_t recno : stored_) {
        other_.goTo(recno);
        if (ScheduleItemField(other_, &ScheduleItemRecord::JOB).asBoolean())
            continue;
        const std::int32_t key = Int(other_, &ScheduleItemRecord::CHARTSID);
        crewsOf[key] = {Int(other_, &ScheduleItemRecord::CREWID)};
        recnoOf[key] = recno;
    }
    schedule::AddFurtherResources(s_.Tables, crewsOf);
    for (std::int32_t key : pieceOrder_) {
        const Piece& piece = pieces_.at(key);
        std::vector<std::int32_t>& crews = crewsOf[key];
        // Pieces have no record, so their crews come from the Piece.
        crews = {piece.crew};
        crews.insert(crews.end(), piece.further.begin(), piece.further.end());
    }
    // From when each other crew's tasks follow a moved task of it.
    std::unordered_map<std::int32_t, TDateTime> from;
    std::unordered_set<std::int32_t> moving;
    bool grew = false;
    const auto moved = [&](std::int32_t key, TDateTime wasStart) {
        moving.insert(key);
        for (std::int32_t crew : crewsOf[key]) {
            // The selected resource is skipped because its later tasks are already in the
            // push-back.
            if (crew == SelectedResourceId)
                continue;
            const auto f = from.find(crew);
            // from keeps, for each crew, the earliest old start among the moved tasks; grew
            // reports a new or earlier time, which calls for another pass over the records.
            if (f == from.end() || wasStart < f->second) {
                from[crew] = wasStart;
                grew = true;
            }
        }
    };
    for (const Write& w : writes_)
        if (w.kind != Write::Kind::Relink && w.lays)
            moved(w.key, w.wasStart);
    // A crew's later task may have crews of its own, whose tasks follow it in turn.
    while (grew) {
        grew = false;
        // A task already moving is skipped, so each task gets at most one follow write, and the
        // loop ends once a pass adds none.
        for (const auto& [key, recno] : recnoOf) {
            if (moving.count(key) != 0)
                continue;
            other_.goTo(recno);
            const TDateTime start = data::RoundUpToQuarterHour(Real(other_, &ScheduleItemRecord::SD));
            const bool follows = std::any_of(crewsOf[key].begin(), crewsOf[key].end(), [&](std::int32_t crew) {
                const auto f = from.find(crew);
                return f != from.end() && (start > f->second || SameInstant(start, f->second));
            });
            if (!follows)
                continue;
            Write w;
            w.recno = recno;
            w.key = key;
            w.start = start;
            w.end = data::RoundUpToQuarterHour(Real(other_, &ScheduleItemRecord::ED));
            w.lays = true;
            w.follows = true;
            w.crew = Int(other_, &ScheduleItemRecord::CREWID);
            w.wasStart = start;
            w.wasEnd = w.end;
            w.length = static_cast<float>(Real(other_, &ScheduleItemRecord::HOURS));
            w.note = Write::Note::PushedBack;
            writes_.push_back(std::move(w));
            moved(key, start);
        }
    }
}

void InsertSlot::DropUnmovedFollowers()
{
    // A follower Lay left where it was is not rewritten, nor noted.
    std::vector<std::int32_t> crews;
    // The crews of the followers that did move are collected once each, in write order.
    writes_.erase(std::remove_if(writes_.begin(), writes_.end(),
                                 [&](const Write& w) {
                                     if (!w.follows)
                                         return false;
                                     if (SameInstant(w.start, w.wasStart))
                                         return true;
                                     if (std::find(crews.begin(), crews.end(), w.crew) == crews.end())
                                         crews.push_back(w.crew);
                                     return false;
                                 }),
                  writes_.end());
    db::Table& names = s_.Tables.CrewsTable2;
    // Each crew is named from CrewsTable2 by CREWID, with blanks trimmed; when the table is
    // inactive or has no match, a generic name is used.
    for (std::int32_t crew : crews)
        AlsoMoved.push_back(names.active() && names.locate("CREWID", db::Value(static_cast<double>(crew)))
                                ? data::TrimBlanks(names.fieldByName("DESC").asString())
                                : std::string("A resource"));
}

std::optional<std::string> InsertSlot::OutOfTaskDates()
{
    // The first write whose start or end is not a task date gives the refusal; Relink writes carry
    // no times.
    for (const Write& write : writes_) {
        if (write.kind == Write::Kind::Relink)
            continue;
        if (data::IsTaskDate(write.start) && data::IsTaskDate(write.end))
            continue;
        // A piece's description comes from its item; a stored record's comes from the record.
        std::string desc = write.item.Description;
        if (write.recno != 0) {
            other_.goTo(write.recno);
            desc = ScheduleItemField(other_, &ScheduleItemRecord::DESC).asString();
        }
        // Stored, the task would hold a date its own editor refuses.
        const TDateTime outside = data::IsTaskDate(write.start) ? write.end : write.start;
        return "The time cannot be inserted: \"" + data::TrimBlanks(desc) + "\" would move to "
            + locale::DateToStr(outside) + ", and a task takes dates from " + locale::DateToStr(EncodeDate(1900, 1, 1))
            + " to " + locale::DateToStr(EncodeDate(2099, 12, 31));
    }
    return std::nullopt;
}

std::optional<std::string> InsertSlot::Clash()
{
    // Moved records are keyed by record number and pieces by key, each at its planned span;
    // PlannedClash checks these against the stored tasks.
    std::unordered_map<std::uint32_t, schedule::PlannedSpan> moves;
    std::unordered_map<std::int32_t, schedule::PlannedSpan> pieceSpans;
    for (const Write& write : writes_) {
        if (write.kind == Write::Kind::Relink)
            continue;
        const schedule::PlannedSpan span{write.start, write.end};
        if (write.recno != 0)
            moves[write.recno] = span;
        else
            pieceSpans[write.key] = span;
    }
    std::vector<schedule::PlannedTask> added;
    for (std::int32_t key : pieceOrder_) {
        const Piece& piece = pieces_.at(key);
        added.push_back({key, piece.crew, pieceSpans[key], piece.desc, piece.further});
    }
    return schedule::PlannedClash(s_.Tables, charts_, stored_, moves, added);
}

void InsertSlot::WritePlan()
{
    // The writes run in plan order. A Move with record number 0 is a piece found by its key; its
    // Append write comes earlier in writes_, so the record exists by then, and a key that cannot
    // be found is skipped.
    for (const Write& write : writes_) {
        switch (write.kind) {
        case Write::Kind::Move:
            if (write.recno != 0)
                charts_.goTo(write.recno);
            else if (!data::LocateScheduleItem(charts_, write.key))
                continue;
            WriteMovedRecord(charts_, s_.State, write.start, write.end, write.line, write.hours,
                             write.rcount);
            break;
        case Write::Kind::Append:
            // The cursor is refreshed so that later locates find the new record.
            s_.Adder.AddTaskToSchedule(write.item);
            charts_.refresh();
            break;
        case Write::Kind::Relink: RelinkChain(write.key); break;
        }
    }
    // The plan is cleared, so a second call writes nothing twice.
    writes_.clear();
}

}  // namespace tw::timeblocks
