#pragma once
// The working-time engine fed from the tables: a resource's record of
// calendar.DBF becomes the loaded calendar, and every task of the working
// copy can be laid onto its resource's calendar again. The holiday list is
// the main window's, which the work calendar tab fills from holidays.dbf.
//
// Which record is a resource's depends on WorkCalendarMode: 0 means the one
// calendar with CREWID 0 for everybody.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/services/mainstate.h"
#include "platform/db/table.h"
#include "schedule/holidaylist.h"
#include "schedule/resourceworkingtime.h"
#include "schedule/sync/resourceoverlap.h"
#include "schedule/workcalendar.h"

namespace tw::schedule {

class CalendarTables {
public:
    CalendarTables(db::Table& calendarTable, const HolidayList& holidays, const data::MainScreenState& state);

    // With locate, moves CalendarTable to the resource's record (or the
    // common one in mode 0) and loads it, or the defaults when there is
    // none; without, loads the record CalendarTable stands on.
    void LoadWorkCalendar(bool locate, std::int32_t resourceId);
    // The engine on the resource's calendar, which is loaded afterwards.
    TDateTime ComputeTaskEnd(std::int32_t resourceId, TDateTime& startOut, TDateTime start, float hours);
    float WorkingHoursBetween(std::int32_t resourceId, TDateTime start, TDateTime end);

    // Lays every record of the working copy (through chartsTable5, job rows
    // included) onto its resource's calendar: SD, ED, SDD, EDD. UPDATE and
    // NOTES stay; nothing is pushed. chartsTable is put back on the item it
    // showed.
    void RecomputeAllTaskEnds(db::Table& chartsTable5, db::Table& chartsTable);

    // What RecomputeAllTaskEnds would write were `record` the calendar of
    // resourceId (the common one in mode 0), before it is saved: the new
    // spans of the records whose start or end would change, by record
    // number, and every record number in `stored`. Nothing is written.
    std::unordered_map<std::uint32_t, PlannedSpan> PlanAllTaskEnds(db::Table& chartsTable5,
                                                                   std::int32_t resourceId,
                                                                   const CalendarRecord& record,
                                                                   std::vector<std::uint32_t>& stored);

    const WorkCalendar& Loaded() const { return loaded_; }

    // See WorkingTimePass.
    void BeginPass();
    void EndPass();

private:
    // The resource's record, CalendarTable positioned on it; none when absent.
    std::optional<CalendarRecord> LocateCalendar(std::int32_t resourceId);

    db::Table& calendar_;
    const HolidayList& holidays_;
    const data::MainScreenState& state_;
    WorkCalendar loaded_;
    // The records read since the calendar table last changed (here or
    // anywhere else), by record number: a pass over every task asks for the
    // same few calendars thousands of times, and reading one is costly.
    db::Table::ChangeMark readAt_{};
    std::unordered_map<std::uint32_t, CalendarRecord> read_;
    // The calendar a plan lays the tasks on in place of the stored one.
    std::optional<std::pair<std::int32_t, CalendarRecord>> planned_;
    int passes_ = 0;              // passes begun and not ended
    bool lookedInPass_ = false;  // the calendar table looked at since the outermost began
};

}  // namespace tw::schedule
