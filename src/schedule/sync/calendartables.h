#pragma once
// The working-time engine fed from the tables: a resource's record of
// calendar.DBF becomes the loaded calendar, and every task of the working
// copy can be laid onto its resource's calendar again. The holiday list is
// the main window's, which the work calendar tab fills from holidays.dbf;
// followed (FollowHolidays), the engine takes holidays.dbf in again whenever
// it changed, here or on another workstation, as it takes in calendar.DBF.
//
// Which record is a resource's depends on WorkCalendarMode: 0 means the one
// calendar with CREWID 0 for everybody.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "platform/db/table.h"
#include "schedule/holidaylist.h"
#include "schedule/resourceworkingtime.h"
#include "schedule/sync/resourceoverlap.h"
#include "schedule/sync/scheduletables.h"
#include "schedule/workcalendar.h"

namespace tw::schedule {

class ScheduleSync;

class CalendarTables {
public:
    CalendarTables(db::Table& calendarTable, HolidayList& holidays, const data::MainScreenState& state);

    // The holidays.dbf the holiday list comes from, read again before the
    // engine's next use whenever it changed: a task laid on a list older
    // than the table (a holiday another workstation set since) was written
    // over that holiday for every workstation to see.
    void FollowHolidays(db::Table& holidaysTable) { holidaysTable_ = &holidaysTable; }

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

    // A change of the calendars not saved yet: the record typed for a
    // resource (the common one in mode 0), or another WorkCalendarMode.
    struct PlannedCalendars {
        std::optional<std::pair<std::int32_t, CalendarRecord>> Record;
        std::optional<int> Mode;
        // The records the change would add for resources that have none.
        std::vector<std::pair<std::int32_t, CalendarRecord>> Added;
    };
    // Why RecomputeAllTaskEnds on the planned calendars would book a
    // resource twice (PlannedClash over the tasks whose start or end would
    // change); nothing when it would not. Nothing is written.
    std::optional<std::string> RelayClash(ScheduleTables& tables, db::Table& chartsTable5,
                                          const PlannedCalendars& planned);
    // A change of the calendars saved and every task laid on them again, in
    // one take of the network lock (ScheduleSync::CheckThenWrite): what the
    // other workstations pushed is taken in first, the plan is judged
    // (RelayClash) against the whole schedule as it then stands, and only
    // then does save write the calendar records (and the choice of mode);
    // when it did (true), every task of the working copy is laid onto them,
    // and the moved tasks are pushed. The refusal when the plan would book a resource twice:
    // nothing was saved or moved then. Nothing when it was saved. An
    // exception of save or of the re-lay goes on to the caller once the lock
    // is free.
    std::optional<std::string> SaveAndRelay(ScheduleSync& sync, const PlannedCalendars& planned,
                                            const std::function<bool()>& save);
    // Every task of the working copy laid onto its resource's calendar as
    // the calendars stand, judged, written and pushed in one take of the
    // network lock: a task that the new times would put over another task of
    // one of its crews (here, or in the shared schedule as another
    // workstation pushed it) stays where it is; the others are written and
    // pushed. The
    // refusals, one for each task left where it was ("<crew> would have
    // <task> and <task> at the same time"), are for the caller to say once
    // the lock is free; none when every task lies on its calendar.
    // `shown` is put back on the item it showed.
    std::vector<std::string> Relay(ScheduleSync& sync, db::Table& shown);
    // Says the refusals of Relay, when there are any, in one box (with the
    // lock free).
    static void TellRelayRefusals(data::UserInterface& ui, const std::vector<std::string>& refused);

    const WorkCalendar& Loaded() const { return loaded_; }

    // See WorkingTimePass.
    void BeginPass();
    void EndPass();

private:
    // The new times of the records of chartsTable5 (the working copy) that
    // a lay onto the calendars would move, by record number; `stored` gets
    // every record number.
    std::unordered_map<std::uint32_t, PlannedSpan> PlanRelay(db::Table& chartsTable5,
                                                             std::vector<std::uint32_t>& stored);
    // The resource's record, CalendarTable positioned on it; none when absent.
    std::optional<CalendarRecord> LocateCalendar(std::int32_t resourceId);
    // The holiday list as holidays.dbf holds it now (once a pass).
    void TakeInHolidays();

    db::Table& calendar_;
    HolidayList& holidays_;
    db::Table* holidaysTable_ = nullptr;
    std::optional<db::Table::ChangeMark> holidaysReadAt_;
    bool holidaysLookedInPass_ = false;
    const data::MainScreenState& state_;
    WorkCalendar loaded_;
    // The records read since the calendar table last changed (here or
    // anywhere else), by record number: a pass over every task asks for the
    // same few calendars thousands of times, and reading one is costly.
    db::Table::ChangeMark readAt_{};
    std::unordered_map<std::uint32_t, CalendarRecord> read_;
    // The record each resource's calendar was found on in the outermost
    // pass under way, while the table is as it was then.
    std::unordered_map<std::int32_t, std::uint32_t> locatedInPass_;
    // The calendars a plan lays the tasks on in place of the stored ones.
    PlannedCalendars planned_;
    int Mode() const { return planned_.Mode.value_or(state_.WorkCalendarMode); }
    int passes_ = 0;              // passes begun and not ended
    bool lookedInPass_ = false;  // the calendar table looked at since the outermost began
};

}  // namespace tw::schedule
