#pragma once
// Records whose name other records keep a copy of: a resource's in its tasks
// (TDESC), a customer's in its tasks and jobs (CUSTNAME), a job's in its
// tasks (JOBNAME). Whatever renames one hands the new name on, so that every
// copy follows (schedule/sync/namecopies.h writes and pushes them).

#include <cstdint>
#include <functional>
#include <string>

namespace tw::data {

enum class NamedRecord {
    Resource,  // crews.dbf, by CREWID
    Customer,  // customers.dbf, by CID
    Job,       // jobs.dbf, by JID
};

// Renames a record with every copy of its name, here and on the other
// workstations, as one write (schedule/sync/namecopies.h); the session
// provides it to the data module. writeRecord posts the new name into the
// record and gives it back as stored. False when nothing was written (the
// user was told why); the record may then be left in edit state, for the
// caller to cancel.
class RenameFollower {
public:
    virtual bool Rename(NamedRecord kind, std::int32_t key, const std::function<std::string()>& writeRecord) = 0;

protected:
    ~RenameFollower() = default;
};

}  // namespace tw::data
