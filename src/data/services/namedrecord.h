#pragma once
// Records whose name other records keep a copy of: a resource's in its tasks
// (TDESC), a customer's in its tasks and jobs (CUSTNAME), a job's in its
// tasks (JOBNAME). Whatever renames one hands the new name on, so that every
// copy follows (schedule/sync/namecopies.h writes and pushes them).

#include <cstdint>
#include <string>

namespace tw::data {

enum class NamedRecord {
    Resource,  // crews.dbf, by CREWID
    Customer,  // customers.dbf, by CID
    Job,       // jobs.dbf, by JID
};

// Makes the copies of a renamed record's name follow it, here and on the
// other workstations; the session provides it to the data module.
class RenameFollower {
public:
    virtual void FollowRename(NamedRecord kind, std::int32_t key, const std::string& name) = 0;

protected:
    ~RenameFollower() = default;
};

}  // namespace tw::data
