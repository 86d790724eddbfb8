#pragma once
// Whether a resource is free over an interval: no other task of the
// resource, or of the task's further resources, overlaps it strictly.
// Touching intervals are free; job summary rows and tasks of the same
// dependency chain do not count. Judged by the assignment rows (ICrews.DBF)
// and this workstation's working copy, through the cursors ICrewsTable3 and
// ChartsTable7; a task of the rows that the working copy lacks is looked up
// in the shared schedule (IChartsTable3), so that another workstation's
// booking counts from its push, not only from this one's next pull. Of a
// task whose two records differ (its shared change counter is not the
// working one's), the record of the workstation that changed it since the
// two were last in step counts (ScheduleTables::ChartsMemory tells): another
// workstation's pushed change, not this one's stale copy; this one's change
// waiting for its push, not the shared record it replaces; both records
// when both changed it. Of two records of one task in the working copy, the
// one a look-up by its key finds (the one the push sends) is the task. The
// check keeps the tasks of the resources it was asked about between calls
// (GUI thread only) and reads only what was written since, so its cost does
// not grow with the resource's tasks. Within one take of the network lock
// a shared file is looked at once, until this process writes to that table.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/services/userinterface.h"
#include "platform/datetime/datetime.h"
#include "schedule/sync/scheduletables.h"

namespace tw::schedule {

// Files the resource's tasks for the check ahead of its first use: one walk
// of its assignment rows, and the read of the shared schedule's times, that
// the first check on the resource would make.
void PrepareOverlapCheck(ScheduleTables& tables, std::int32_t resourceId);

// The shared schedule's times read along a walk over the whole shared table
// that a caller makes anyway, the pull's: the checks after it take them
// rather than read the file again, unless it changed since (judged as
// every reading of theirs: by the file's stamp, and by this process's
// changes to the table). Made on the walk's cursor, refreshed, before the
// walk from its first record; Take() on each record the walk stands on,
// Finish() once it went past the last. One that ends unfinished (the walk
// stopped or failed) leaves the checks to read the file themselves, and a
// filtered or ordered cursor's walk gives them nothing. GUI thread only, as
// the checks.
class SharedTimesAlongWalk {
public:
    explicit SharedTimesAlongWalk(db::Table& shared);
    ~SharedTimesAlongWalk();
    SharedTimesAlongWalk(const SharedTimesAlongWalk&) = delete;
    SharedTimesAlongWalk& operator=(const SharedTimesAlongWalk&) = delete;
    void Take();
    void Finish();

private:
    db::Table& shared_;
    bool taking_ = false;
};

// taskKey is the CHARTSID of the task being checked (0 for one not stored
// yet). Unless quiet, an overlap is reported in a message box first. A
// resource about to leave the task (`leaving`, 0 for none) is not checked
// with it.
bool ResourcesAreFree(ScheduleTables& tables, data::UserInterface& ui, bool quiet, std::int32_t resourceId,
                      TDateTime start, TDateTime end, std::int32_t taskKey, std::int32_t leaving = 0);

// ResourcesAreFree without the box: its text when the resources are not
// free, for a caller that holds the network lock and shows it once the lock
// is free (ShowResourceClash).
std::optional<std::string> ResourceClash(ScheduleTables& tables, std::int32_t resourceId, TDateTime start,
                                         TDateTime end, std::int32_t taskKey, std::int32_t leaving = 0);
void ShowResourceClash(data::UserInterface& ui, const std::string& text);
// For a new task of the resource alone over [start, end): the end of a task
// it would meet, as ResourceClash judges (to the quarter hour); none when the
// resource is free. A task of the same working hours laid from any earlier
// start meets that one too: the resource's first free time is at or after it.
std::optional<TDateTime> ClashEnd(ScheduleTables& tables, std::int32_t resourceId, TDateTime start,
                                  TDateTime end);

// Adds to each task of `resourcesOf` (by CHARTSID) the further resources of
// its assignment rows, in the file and waiting for a push; job rows left out.
void AddFurtherResources(ScheduleTables& tables,
                         std::unordered_map<std::int32_t, std::vector<std::int32_t>>& resourcesOf);

// A change that moves many tasks at once (a block of time inserted or
// removed, a calendar saved) is checked whole before any task is written:
// a resource booked twice half way through could not be taken back.
struct PlannedSpan {
    TDateTime Start = 0, End = 0;
};
// A task the change adds, on its primary resource and its further ones.
struct PlannedTask {
    std::int32_t Key = 0;
    std::int32_t Resource = 0;
    PlannedSpan Span;
    std::string Description;
    std::vector<std::int32_t> Further;
};
// The first two tasks of one resource (its primary one or one of its further
// resources, in the file or waiting for a push) that the change would put
// over each other when they were not before, as the refusal that names them:
// "<resource> would have <task> and <task> at the same time", the task that
// moves first. `stored` are the record numbers of `charts` (the working
// copy), `moves` the new spans of some of them. Job rows and tasks of one
// chain never clash; tasks that overlapped already are none of the change's doing.
std::optional<std::string> PlannedClash(ScheduleTables& tables, db::Table& charts,
                                        const std::vector<std::uint32_t>& stored,
                                        const std::unordered_map<std::uint32_t, PlannedSpan>& moves,
                                        const std::vector<PlannedTask>& added = {});

// The moves of a relay judged one at a time, in the order given: each is
// laid when it brings no two tasks of a resource over each other as the
// schedule stands with the moves laid before it, as PlannedClash judges
// those moves with it, and refused (with PlannedClash's text) when it does.
// The two read the schedule alike (the same tasks, the records of a task
// chosen as a single task's check chooses them), and it once: judged by
// PlannedClash move by move, a relay of a few thousand tasks read the whole
// schedule once for each of them. A move of a job row, or of a record of a
// task that is not the task's, books nobody and is laid.
struct JudgedMoves {
    std::unordered_map<std::uint32_t, PlannedSpan> Laid;
    std::vector<std::string> Refused;  // in the order of the moves
};
JudgedMoves JudgeMovesOneByOne(ScheduleTables& tables, db::Table& charts, const std::vector<std::uint32_t>& stored,
                               const std::vector<std::pair<std::uint32_t, PlannedSpan>>& moves);

}  // namespace tw::schedule
