#pragma once
// A resource's, customer's or job's name lives in its own record and, copied,
// in every record that names it: TDESC, CUSTNAME and JOBNAME of the schedule
// items (Charts.DBF, ICharts.DBF) and of the task list (Tasks.DBF,
// ITasks.dbf), and CUSTNAME of the customer's jobs (jobs.dbf). The lists,
// reports, "Reuse a task" and the other workstations read the copies, so
// every path that renames one of these records hands the new name here.
//
//   schedule::FollowRename(tables, sync, data::NamedRecord::Resource, crewId, newName);

#include <cstdint>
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

// WriteNameCopies in one write batch, then the items and their task-list
// entries to the shared tables in one push.
void FollowRename(ScheduleTables& tables, ScheduleSync& sync, NamedRecord kind, std::int32_t key,
                  const std::string& name);

}  // namespace tw::schedule
