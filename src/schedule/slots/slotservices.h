#pragma once
// What the insert and remove operations need of the program: the working
// copy's cursors, the run's state, the adder for split-off pieces and the
// working-time engine on each resource's own calendar.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/services/mainstate.h"
#include "platform/datetime/datetime.h"
#include "platform/db/table.h"
#include "schedule/resourceworkingtime.h"
#include "schedule/sync/addtask.h"
#include "schedule/sync/scheduletables.h"

namespace tw::timeblocks {

// The working-time engine on each resource's own calendar, and the clock the
// notes of moved tasks are dated by.
class SlotWorkingTime : public schedule::ResourceWorkingTime {
public:
    // Working hours per day of the calendar loaded in the main window.
    virtual float LoadedHoursPerDay() = 0;
    virtual TDateTime Now() = 0;
};

struct SlotServices {
    schedule::ScheduleTables& Tables;
    data::MainScreenState& State;
    schedule::ScheduleAdder& Adder;
    SlotWorkingTime& Time;
};

// The physical record numbers of the working copy in stored order, taken
// before a pass so that records it appends are not visited by it.
std::vector<std::uint32_t> StoredRecordNumbers(db::Table& table);

// The tasks that a block of time for `resource` moves (every task for 0),
// by CHARTSID: those it leads and those it helps on through an assignment
// row, in the file or waiting for a push. A crew off sick leaves both.
std::unordered_set<std::int32_t> TasksOfResource(schedule::ScheduleTables& tables, db::Table& charts,
                                                 const std::vector<std::uint32_t>& stored,
                                                 std::int32_t resource);

// The NOTES text trimmed, split into lines, with one line added.
std::string NotesWithLine(const std::string& notes, const std::string& line);

// Rewrites the current record of `table` with a new period, the next change
// count and one more line of notes; HOURS and RCOUNT only when given.
void WriteMovedRecord(db::Table& table, data::MainScreenState& state, TDateTime start, TDateTime end,
                      const std::string& noteLine, std::optional<float> hours = {},
                      std::optional<int> rcount = {});

using tw::SameInstant;

}  // namespace tw::timeblocks
