#pragma once
// The lines Insert time and Remove time add to the notes of a task they move
// ("12/8/2026 10:15 AM:  This task has been delayed 2 hours to accomodate an
// inserted slot"). They are the schedule's own bookkeeping, written into the
// notes the user types: a printed sheet leaves them out, so a crew reads
// only what was written for it.

#include <string>
#include <string_view>

#include "platform/datetime/datetime.h"

namespace tw::data {

// The line for a move made at `now`; `what` starts "This task has been ".
std::string SlotNoteLine(TDateTime now, std::string_view what);
// Whether the line (a line feed or CR LF at its end or not) is one of them.
bool IsSlotNoteLine(std::string_view line);
// The notes without those lines, each other line as it stands (CR LF read
// as one line end).
std::string WithoutSlotNoteLines(std::string_view notes);

}  // namespace tw::data
