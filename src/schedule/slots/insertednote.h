#pragma once
// The note of the last blocks of time this workstation inserted, kept in its
// working folder ("Inserted.txt") so that removing the same block later, the
// program started again between, takes back exactly what the insert
// changed: its records' fields as they were, its pieces deleted.
//
// The note is written whole to a ".part" file and renamed over the old one:
// a crash leaves the old note or the new, never a torn one. A note that does
// not read whole is taken as none (the removal is then the plain one); the
// schedule never depends on it. Numbers go as their bits, texts as hex:
// no locale or rounding changes them.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/types.h"
#include "schedule/slots/insertslot.h"

namespace tw::timeblocks {

// What one insert changed.
struct InsertedBlock {
    std::uint64_t id = 0;             // the insert's number on this workstation
    std::int32_t resource = 0;        // the resource it was for; 0 for every one
    TDateTime start = 0, end = 0;     // the block
    PendingInsertState block;         // the block as typed, for the words and the next new task
    std::map<std::int32_t, float> after;  // every changed or added record's counter once pushed
    std::set<std::int32_t> added;         // the pieces the insert added
    // The fields the insert wrote into each changed record, by name: as they
    // were, and as it left them.
    std::map<std::int32_t, std::map<std::string, std::pair<db::Value, db::Value>>> fields;
};

// The note's path in the working folder.
std::string InsertedNotePath(const std::string& workingFolder);
// The inserts the note holds, the last last; none when there is no note or
// it does not read whole.
std::vector<InsertedBlock> ReadInsertedNote(const std::string& path);
// Writes the last `keep` inserts of `blocks`.
void WriteInsertedNote(const std::string& path, const std::vector<InsertedBlock>& blocks, std::size_t keep = 20);

}  // namespace tw::timeblocks
