#include "schedule/slots/removeslot.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "data/datetimetext.h"
#include "data/slotnotes.h"
#include "data/quartergrid.h"
#include "data/records/scheduleitemrecord.h"
#include "data/textroutines.h"
#include "data/updatecount.h"
#include "platform/datetime/localetexts.h"
#include "schedule/sync/resourceoverlap.h"

namespace tw::timeblocks {

using data::ScheduleItemField;
using data::ScheduleItemRecord;

RemoveSlot::RemoveSlot(SlotServices services) : s_(std::move(services)), charts_(s_.Tables.ChartsTable5) {}

std::string RemoveSlotStatusText(bool allResources, const std::string& resourceName, TDateTime start)
{
    // Worded as the insert's status, the crew's name last but for the time,
    // and the time as the pickers show it: no seconds the pickers never hold.
    const std::string when = SlotTimeText(start);
    if (allResources)
        return "Push up all tasks to " + when;
    return "Push up the tasks of " + resourceName + " to " + when;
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
    // The selected resource's tasks, those it helps on too: they are its
    // time, and an insert for it moved them with it.
    const std::unordered_set<std::int32_t> chosen =
        TasksOfResource(s_.Tables, charts_, stored, selectedResourceId);
    for (std::uint32_t recno : stored) {
        charts_.goTo(recno);
        if (chosen.count(chartsId.asInteger()) == 0)
            continue;
        const TDateTime a = data::RoundUpToQuarterHour(sd.asFloat());
        const TDateTime b = data::RoundUpToQuarterHour(ed.asFloat());
        const bool assigned = SpansOverlap(a, b, S, E);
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

    // Each task moves up by the working time the period holds on its own
    // calendar: it keeps the working time between it and the period's end,
    // now counted from the period's start. That is what an insert of the
    // same block pushed it by, so the removal puts every task back, one that
    // started inside the block included, each crew on its own calendar. A
    // shift by calendar time instead lands tasks pushed over a night or a
    // break onto the next working moment together, one crew's tasks over
    // each other; closing the gap up to the first later task instead takes
    // a task that started inside the block back to the block's start. The
    // tasks of a resource are laid in start order, each from the one before,
    // so that no call walks more days than lie between two tasks.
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
            TDateTime was = E, now = S;
            for (const Considered* c : tasks) {
                if (works) {
                    const float between = s_.Time.WorkingHoursBetween(crew, was, c->a);
                    now = s_.Time.ComputeTaskEnd(crew, from, now, between);
                    was = c->a;
                } else {
                    now = data::RoundUpToQuarterHour(c->a - (E - S));
                }
                newStart[c->recno] = now;
            }
        }
    }
    std::unordered_map<std::uint32_t, schedule::PlannedSpan> moves;
    for (const Considered& c : considered) {
        const auto moved = newStart.find(c.recno);
        if (moved == newStart.end())
            continue;
        charts_.goTo(c.recno);
        const float hours = static_cast<float>(taskHours.asFloat());
        TDateTime start = moved->second;
        const TDateTime end = s_.Time.ComputeTaskEnd(c.crew, start, start, hours);
        // A period without working time on the task's calendar moves it
        // nowhere: it is not rewritten, nor noted as moved up.
        if (SameInstant(start, c.a))
            continue;
        moves[c.recno] = {start, end};
    }
    if (moves.empty())
        return Result::NothingToMove;
    if (std::optional<std::string> clash = schedule::PlannedClash(s_.Tables, charts_, stored, moves)) {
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

void RemoveSlot::MoveTaskUp(TDateTime oldStart, TDateTime newStart, TDateTime newEnd)
{
    const std::int32_t crew = ScheduleItemField(charts_, &ScheduleItemRecord::CREWID).asInteger();
    const float m = s_.Time.WorkingHoursBetween(crew, newStart, oldStart);
    const std::string line =
        data::SlotNoteLine(s_.Time.Now(), "This task has been moved up " + ShortestNumberText(m) + " hours.");
    WriteMovedRecord(charts_, s_.State, newStart, newEnd, line);
}

}  // namespace tw::timeblocks
