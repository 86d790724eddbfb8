#pragma once
// The note a workstation keeps beside its working copy while changes wait
// there for a later push (the push after a change could not reach the
// shared tables, or failed). Should the program
// end before that push, killed or cut off, the next start finds the note and
// sends what waits instead of pulling the shared state over it.
//
// It holds what the push needs to do then what it would have done: what
// this workstation knew of the shared records (so that another
// workstation's newer change or deletion still stands) and the assignment
// rows that wait for their items.

#include <optional>
#include <string>
#include <vector>

#include "data/services/heldassignments.h"
#include "schedule/sync/schedulesync.h"

namespace tw::schedule {

struct UnsentNote {
    SharedMemory Charts, Tasks;
    std::vector<data::HeldAssignment> Rows;
};

// The note's place beside the working copy whose folder is given.
std::string UnsentNotePath(const std::string& workingFolder);

// Written whole under another name, flushed, then put in place: a note is
// there complete or not at all.
void WriteUnsentNote(const std::string& path, const UnsentNote& note);
// None when there is no note. A note that does not read whole throws
// db::DbError: it cannot be sent, and the user is to hear of it.
std::optional<UnsentNote> ReadUnsentNote(const std::string& path);
void RemoveUnsentNote(const std::string& path);

}  // namespace tw::schedule
