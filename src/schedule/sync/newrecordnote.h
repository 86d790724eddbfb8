#pragma once
// The note of a new customer, job or resource this workstation made and is
// waiting to be named ("New.txt" beside the working copy). The record goes
// into the shared table at once ("+" writes it with the name the program
// proposes: "Customer, New", "… job n", "New resource"), since the page's
// fields and the other workstations work on a stored record; a name the user
// never typed is not to stay there. Escape and a refused name take the
// record away while the program runs; should it end meanwhile, killed or cut
// off, the next start finds the note and takes the record away then, unless
// somebody has made it theirs since: a name or other text typed into it (here
// or on another workstation), a job or task that names it.
//
// The note is written before the record, so that no record is left without
// it, and removed once the record is named, taken away or kept by the user.
// It is written whole under another name and put in place; one that does not
// read whole is taken as none (the record then stays, as it did before).
// Texts go as hex, keys as decimal: nothing follows the locale.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "schedule/sync/schedulesync.h"
#include "schedule/sync/scheduletables.h"

namespace tw::schedule {

enum class NewRecordKind { Customer, Job, Resource };

// One new record: its key, and its text fields as the program filled them.
// Each must read so still for the record to be taken away; a field not
// listed is not looked at.
struct NewRecordMark {
    NewRecordKind Kind = NewRecordKind::Job;
    std::int32_t Key = 0;
    std::vector<std::pair<std::string, std::string>> Proposed;
};

std::string NewRecordNotePath(const std::string& workingFolder);

// Notes the record, in place of any earlier one of its kind (a page has one
// new row open at a time). Throws when the note cannot be written: the
// record is then not to be made.
void NoteNewRecord(const std::string& workingFolder, const NewRecordMark& mark);
// The record is the user's now, or gone: forgotten. Key 0: whatever of the
// kind is noted. Never throws (a note left behind only costs a look at the
// next start).
void ForgetNewRecord(const std::string& workingFolder, NewRecordKind kind, std::int32_t key = 0);
// Every one: the program closes, and what the user left as it was stays.
void ForgetNewRecords(const std::string& workingFolder);
// What the note holds; nothing when there is none or it does not read whole.
std::vector<NewRecordMark> ReadNewRecordNote(const std::string& workingFolder);

// The start's part, once the working copy is level with the shared tables:
// each noted record still as the program made it and named by no job, task
// or assignment, here or in the shared tables, is deleted; the note goes.
// The names of the records deleted.
std::vector<std::string> DropLeftNewRecords(ScheduleTables& tables, ScheduleSync& sync);

}  // namespace tw::schedule
