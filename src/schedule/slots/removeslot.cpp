#include "schedule/slots/removeslot.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "data/textroutines.h"
#include "data/updatecount.h"
#include "platform/datetime/localetexts.h"

namespace tw::timeblocks {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

RemoveSlot::RemoveSlot(SlotServices services) : s_(std::move(services)), charts_(s_.Tables.ChartsTable5) {}

std::string RemoveSlotStatusText(bool allResources, const std::string& resourceName, TDateTime start)
{
    const std::string when = locale::DateTimeToStr(start);
    if (allResources)
        return "Push up all tasks to " + when;
    return "Push up " + resourceName + " tasks to " + when;
}

RemoveSlot::Result RemoveSlot::RemoveBlock(const SlotBlock& block, std::int32_t selectedResourceId,
                                           const std::string& resourceName, std::string& refusal)
{
    const TDateTime S = block.Start;
    const TDateTime E = block.End;
    struct Considered {
        std::uint32_t recno;
        std::int32_t key;
        std::int32_t crew;
        TDateTime a;
    };
    std::vector<Considered> considered;
    const std::vector<std::uint32_t> stored = StoredRecordNumbers(charts_);
    const db::Field crewId = ScheduleItemField(charts_, &ScheduleItemRecord::CREWID),
                    sd = ScheduleItemField(charts_, &ScheduleItemRecord::SD),
                    ed = ScheduleItemField(charts_, &ScheduleItemRecord::ED),
                    chartsId = ScheduleItemField(charts_, &ScheduleItemRecord::CHARTSID),
                    taskHours = ScheduleItemField(charts_, &ScheduleItemRecord::HOURS);
    for (std::uint32_t recno : stored) {
        charts_.goTo(recno);
        if (selectedResourceId != 0 && crewId.asInteger() != selectedResourceId)
            continue;
        const TDateTime a = data::RoundUpToQuarterHour(sd.asFloat());
        const TDateTime b = data::RoundUpToQuarterHour(ed.asFloat());
        const bool assigned = (a < E && !SameInstant(a, E) && b > S && !SameInstant(b, S))
            || (SameInstant(a, S) && SameInstant(b, E));
        if (assigned) {
            refusal = selectedResourceId == 0 ? "One or more resources are assigned during this period"
                                              : resourceName + " is assigned during this period";
            return Result::Refused;
        }
        considered.push_back({recno, chartsId.asInteger(), crewId.asInteger(), a});
    }

    TDateTime N = EncodeDate(9999, 12, 31);
    for (const Considered& c : considered)
        if ((c.a > E || SameInstant(c.a, E)) && c.a < N)
            N = c.a;
    TasksToMove.clear();
    for (const Considered& c : considered)
        if (c.a > N || SameInstant(c.a, N))
            TasksToMove.push_back(c.key);
    if (TasksToMove.empty())
        return Result::NothingToMove;

    // Each task keeps the working time between it and the first task after
    // the gap, on its own calendar. A shift by the gap's calendar length
    // instead lands tasks pushed over a night or a break onto the next working
    // moment together, one crew's tasks over each other, and does not take
    // back the working time an inserted block pushed them by. The tasks of a
    // resource are laid in start order, each from the one before, so that no
    // call walks more days than lie between two tasks.
    std::unordered_map<std::uint32_t, TDateTime> newStart;  // by record
    {
        std::unordered_map<std::int32_t, std::vector<const Considered*>> byCrew;
        const std::unordered_set<std::int32_t> moving(TasksToMove.begin(), TasksToMove.end());
        for (const Considered& c : considered)
            if (moving.count(c.key) != 0)
                byCrew[c.crew].push_back(&c);
        for (auto& [crew, tasks] : byCrew) {
            std::stable_sort(tasks.begin(), tasks.end(),
                             [](const Considered* x, const Considered* y) { return x->a < y->a; });
            TDateTime from = S;
            // A calendar without working time measures no gap: its tasks
            // move by the calendar time.
            const bool works = s_.Time.ComputeTaskEnd(crew, from, S, 1.0f) > from;
            TDateTime was = N, now = S;
            for (const Considered* c : tasks) {
                if (works) {
                    const float between = s_.Time.WorkingHoursBetween(crew, was, c->a);
                    now = s_.Time.ComputeTaskEnd(crew, from, now, between);
                    was = c->a;
                } else {
                    now = data::RoundUpToQuarterHour(c->a - (N - S));
                }
                newStart[c->recno] = now;
            }
        }
    }
    std::unordered_map<std::uint32_t, Placement> moves;
    for (const Considered& c : considered) {
        const auto moved = newStart.find(c.recno);
        if (moved == newStart.end())
            continue;
        charts_.goTo(c.recno);
        const float hours = static_cast<float>(taskHours.asFloat());
        TDateTime start = moved->second;
        const TDateTime end = s_.Time.ComputeTaskEnd(c.crew, start, start, hours);
        moves[c.recno] = {start, end};
    }
    if (std::optional<std::string> clash = Clash(stored, moves)) {
        refusal = std::move(*clash);
        return Result::Refused;
    }
    db::WriteBatch batch;  // one flush for the whole move
    for (const Considered& c : considered) {
        const auto moved = moves.find(c.recno);
        if (moved == moves.end())
            continue;
        charts_.goTo(c.recno);
        MoveTaskUp(c.a, moved->second.Start, moved->second.End);
    }
    batch.commit();
    for (db::Table* t : {&charts_, &s_.Tables.ChartsTable, &s_.Tables.ChartsTable2, &s_.Tables.ChartsTable3})
        t->refresh();
    return Result::Moved;
}

std::optional<std::string> RemoveSlot::Clash(const std::vector<std::uint32_t>& stored,
                                              const std::unordered_map<std::uint32_t, Placement>& moves)
{
    struct Item {
        TDateTime wasStart = 0, wasEnd = 0, start = 0, end = 0;
        double group = 0;
        std::string desc;
        bool moved = false;
    };
    const auto overlap = [](TDateTime s1, TDateTime e1, TDateTime s2, TDateTime e2) {
        return s1 < e2 && s2 < e1 && !SameInstant(s1, e2) && !SameInstant(s2, e1);
    };
    // Every task with the resources that work on it: its primary one and
    // those of its assignment rows, in the file and waiting for a push.
    std::vector<std::int32_t> keys;
    std::unordered_map<std::int32_t, Item> items;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> crewsOf;
    const db::Field job = ScheduleItemField(charts_, &ScheduleItemRecord::JOB),
                    sd = ScheduleItemField(charts_, &ScheduleItemRecord::SD),
                    ed = ScheduleItemField(charts_, &ScheduleItemRecord::ED);
    for (std::uint32_t recno : stored) {
        charts_.goTo(recno);
        if (job.asBoolean())
            continue;
        const std::int32_t key = ScheduleItemField(charts_, &ScheduleItemRecord::CHARTSID).asInteger();
        Item& item = items[key];
        item.wasStart = data::RoundUpToQuarterHour(sd.asFloat());
        item.wasEnd = data::RoundUpToQuarterHour(ed.asFloat());
        const auto moved = moves.find(recno);
        item.moved = moved != moves.end();
        item.start = item.moved ? data::RoundUpToQuarterHour(moved->second.Start) : item.wasStart;
        item.end = item.moved ? data::RoundUpToQuarterHour(moved->second.End) : item.wasEnd;
        item.group = ScheduleItemField(charts_, &ScheduleItemRecord::DG).asFloat();
        item.desc = data::TrimBlanks(ScheduleItemField(charts_, &ScheduleItemRecord::DESC).asString());
        keys.push_back(key);
        crewsOf[key].push_back(ScheduleItemField(charts_, &ScheduleItemRecord::CREWID).asInteger());
    }
    db::Table& rows = s_.Tables.ICrewsTable2;
    if (rows.active()) {
        rows.refresh();
        for (rows.first(); !rows.eof(); rows.next()) {
            const auto of = crewsOf.find(rows.fieldByName("CHARTSID").asInteger());
            if (of != crewsOf.end() && !rows.fieldByName("JOB").asBoolean())
                of->second.push_back(rows.fieldByName("CREWID").asInteger());
        }
    }
    if (s_.Tables.HeldRows != nullptr)
        for (const data::HeldAssignment& row : s_.Tables.HeldRows->Rows())
            if (const auto of = crewsOf.find(row.item); of != crewsOf.end())
                of->second.push_back(row.resource);

    std::map<std::int32_t, std::vector<const Item*>> byCrew;
    for (std::int32_t key : keys) {
        std::vector<std::int32_t>& crews = crewsOf[key];
        std::sort(crews.begin(), crews.end());
        crews.erase(std::unique(crews.begin(), crews.end()), crews.end());
        for (std::int32_t crew : crews)
            byCrew[crew].push_back(&items.at(key));
    }
    for (auto& [crew, tasks] : byCrew) {
        std::stable_sort(tasks.begin(), tasks.end(),
                         [](const Item* x, const Item* y) { return x->start < y->start; });
        for (std::size_t i = 0; i < tasks.size(); ++i)
            for (std::size_t j = i + 1; j < tasks.size() && tasks[j]->start < tasks[i]->end; ++j) {
                const Item& x = *tasks[i];
                const Item& y = *tasks[j];
                // Tasks of one chain, and tasks that overlapped already, are
                // none of the removal's doing.
                if ((!x.moved && !y.moved) || (x.group > 0 && x.group == y.group)
                    || !overlap(x.start, x.end, y.start, y.end)
                    || overlap(x.wasStart, x.wasEnd, y.wasStart, y.wasEnd))
                    continue;
                db::Table& crews = s_.Tables.CrewsTable2;
                const db::Value crewKey(static_cast<double>(crew));
                const std::string name = crews.active() && crews.locate("CREWID", crewKey)
                    ? data::TrimBlanks(crews.fieldByName("DESC").asString())
                    : std::string("A resource");
                // The task that moves is named first.
                const bool yMovedOnly = y.moved && !x.moved;
                return name + " would have " + (yMovedOnly ? y.desc : x.desc) + " and "
                    + (yMovedOnly ? x.desc : y.desc) + " at the same time";
            }
    }
    return std::nullopt;
}

void RemoveSlot::MoveTaskUp(TDateTime oldStart, TDateTime newStart, TDateTime newEnd)
{
    const std::int32_t crew = ScheduleItemField(charts_, &ScheduleItemRecord::CREWID).asInteger();
    const float m = s_.Time.WorkingHoursBetween(crew, newStart, oldStart);
    const std::string line = data::DateTimeText(s_.Time.Now()) + ":  This task has been moved up "
        + ShortestNumberText(m) + " hours.";
    WriteMovedRecord(charts_, s_.State, newStart, newEnd, line);
}

}  // namespace tw::timeblocks
