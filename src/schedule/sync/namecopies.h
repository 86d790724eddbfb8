#pragma once
// A resource's, customer's or job's name lives in its own record and, copied,
// in every record that names it: TDESC, CUSTNAME and JOBNAME of the schedule
// items (Charts.DBF, ICharts.DBF) and of the task list (Tasks.DBF,
// ITasks.dbf), and CUSTNAME of the customer's jobs (jobs.dbf). The lists,
// reports, "Reuse a task" and the other workstations read the copies, so
// every path that renames one of these records hands the new name here.
//
//   schedule::FollowRename(tables, sync, data::NamedRecord::Resource, crewId, newName);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "data/services/namedrecord.h"
#include "schedule/sync/schedulesync.h"
#include "schedule/sync/scheduletables.h"

namespace tw::schedule {

using data::NamedRecord;

// Writes the name into every copy of it in this workstation's working copy
// and task list and, for a customer, its jobs; a copy that holds it already
// is left alone (a rewrite would wake every workstation). Each schedule
// record written counts its UPDATE one up. No write batch of its own: the
// caller's holds the rename and its copies together. The items whose record
// or task-list entry was written, for the push.
std::set<std::int32_t> WriteNameCopies(ScheduleTables& tables, NamedRecord kind, std::int32_t key,
                                       const std::string& name);

// The copies of a name the record holds already: RenameWithCopies with
// nothing more to write into the record.
void FollowRename(ScheduleTables& tables, ScheduleSync& sync, NamedRecord kind, std::int32_t key,
                  const std::string& name);

// A rename whole or not at all: writeRecord writes the new name into the
// record itself (the resource, customer or job; it posts and gives back the
// name as stored), and the record, every copy of the name here and those
// copies in the shared tables are written in one write batch under one take
// of the lock (ScheduleSync::WriteThenPush). A kill at any instant leaves
// the old name everywhere or the new one everywhere. A failure is thrown,
// with nothing written; false when the lock could not be had (the user was
// told, nothing written).
bool RenameWithCopies(ScheduleTables& tables, ScheduleSync& sync, NamedRecord kind, std::int32_t key,
                      const std::function<std::string()>& writeRecord);

// The start's repair: every copy of a resource's, customer's or job's name
// that differs from its record (a database left so by a run killed between
// a rename and its copies) is brought into line, here and in the shared
// tables, in one write batch. A copy whose record is gone is left alone.
// Reads only when every copy agrees. The number of copies written.
std::size_t MendNameCopies(ScheduleTables& tables, ScheduleSync& sync);

}  // namespace tw::schedule
