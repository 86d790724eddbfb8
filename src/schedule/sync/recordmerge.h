#pragma once
// The three-way merge of a working record with its shared twin when both
// changed since the two were last in step, whoever changed them: a field
// changed only here is written, a field changed only on another workstation
// is kept (and taken into the working copy, so that this workstation shows
// it), a field changed on both to different values is a collision that the
// user settles. The times of a task (start, end, length) go as one: when
// both sides moved or stretched it, the change made here is laid onto the
// other workstation's times, as a gesture on the chart made after the other
// one would have been.
//
//   RecordBase base = ReadBase(working);            // before the first change here
//   ... the working record changes, another workstation pushes ...
//   MergePlan plan = PlanMerge(copier, working, shared, base, taskEnd);
//   working.edit(); ApplyMerge(plan, copier, working, shared, keepMine); working.post();

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime/datetime.h"
#include "platform/db/table.h"
#include "schedule/sync/recordcopier.h"

namespace tw::schedule {

// A working record's values by the working table's field index.
using RecordBase = std::vector<db::Value>;
RecordBase ReadBase(db::Table& working);

// A record base kept for long (SharedMemory::bases: one for every record
// changed since its last push, every record of the schedule after a first
// open), its values packed into one buffer: as values a schedule record
// takes some 2 KB, packed about a quarter of that.
class PackedBase {
public:
    PackedBase() = default;
    explicit PackedBase(const RecordBase& base);
    // The working record's base packed straight from its stored bytes: the
    // same bytes as PackedBase(ReadBase(working)), without a value of each
    // field made and let go on the way.
    explicit PackedBase(db::Table& working);
    RecordBase Unpack() const;
    friend bool operator==(const PackedBase&, const PackedBase&) = default;

private:
    std::string bytes_;
};

// The end of a task of hours laid onto its resource's working time from
// start, which may move to the first working quarter hour.
using TaskEndFunction = std::function<TDateTime(std::int32_t resource, TDateTime& start, float hours)>;

struct MergePlan {
    // Copier entries whose shared value goes into the working record.
    std::vector<const RecordCopier::FieldCopy*> theirs;
    // Copier entries changed on both sides to different values, and the
    // words the question names them by.
    std::vector<const RecordCopier::FieldCopy*> collided;
    std::vector<std::string> collidedNames;
    // Both sides changed the times: this side's move and change of length
    // laid onto the other's times.
    struct Times {
        TDateTime start = 0, end = 0;
        double hours = 0;
    };
    std::optional<Times> times;
};

// copier: working into shared (RecordCopier::ChartToShared or TaskList).
MergePlan PlanMerge(const RecordCopier& copier, db::Table& working, db::Table& shared, const RecordBase& base,
                    const TaskEndFunction& taskEnd);
// Writes the plan into the working record, which the caller has put into
// edit state; keepMine settles the collisions.
void ApplyMerge(const MergePlan& plan, db::Table& working, db::Table& shared, bool keepMine);

}  // namespace tw::schedule
