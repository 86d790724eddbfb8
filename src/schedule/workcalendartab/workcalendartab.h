#pragma once
// The Work calendar page's work on the tables: showing a calendar record
// (made with the default calendar when the identifier has none), saving the
// page's entries after their checks, the list of calendars to choose from,
// and the company holidays with the status texts that report them.
//
// The page owns the controls and hands their values in and out
// (CalendarControls); this class owns no table. It works on the data
// module's cursors, and a saved calendar moves the schedule's tasks through
// CalendarSchedule (the feature unit answers with the session's recompute):
//
//   WorkCalendarTab tab({CalendarTable, CalendarTable2, HolidaysTable, HolidaysTable2, CrewsTable2},
//                       state, holidayList, userInterface, schedule);
//   if (auto shown = tab.ShowWorkCalendar(0)) ...

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/services/mainstate.h"
#include "data/services/userinterface.h"
#include "platform/db/table.h"
#include "schedule/holidaylist.h"
#include "schedule/workcalendar.h"
#include "schedule/workcalendartab/calendarcontrols.h"

namespace tw::schedule {

inline constexpr const char* kWorkCalendarErrorCaption = "Work calendar error";
inline constexpr const char* kRemoveAllHolidaysCaption = "Remove all holidays";

// The schedule whose tasks follow the calendars.
class CalendarSchedule {
public:
    virtual ~CalendarSchedule() = default;
    // Saves `record` as the calendar of resourceId (save writes it, or
    // writes nothing and answers false) and, when it wrote, lays every task
    // of the schedule on the calendars again, judged first, all in one take
    // of the network lock. Why laying the tasks on it would book a resource
    // twice (the tasks of a resource laid over each other or over a task it
    // helps with, on any workstation), with nothing saved; nothing otherwise.
    virtual std::optional<std::string> SaveCalendar(std::int32_t resourceId, const CalendarRecord& record,
                                                    const std::function<bool()>& save) = 0;
};

class WorkCalendarTab {
public:
    struct Tables {
        db::Table& CalendarTable;
        db::Table& CalendarTable2;  // drawing WORKID keys
        db::Table& HolidaysTable;
        db::Table& HolidaysTable2;  // drawing HOLIID keys
        db::Table& CrewsTable2;     // resource names
    };

    WorkCalendarTab(Tables tables, data::MainScreenState& state, HolidayList& holidays,
                    data::UserInterface& ui, CalendarSchedule& schedule);

    // The entries of ResourceList and the identifier each one shows.
    void FillCalendarResourceList(bool allResources);
    const std::vector<std::string>& ResourceNames() const { return names_; }
    const std::vector<std::int32_t>& CalendarResourceIds() const { return ids_; }
    // The first entry showing that identifier; nothing when none does.
    std::optional<int> SelectCalendarResource(double resourceId) const;

    struct ShownCalendar {
        CalendarControls Controls;
        std::string HoursPanel;        // "Working hours for " + name
        std::string WorkingDaysPanel;  // "Working days for " + name
    };
    // Nothing when the record could not be found even after it was made.
    // More than one calendar for all resources are all kept; the first is
    // shown and used, and status panel 0 says so. The record is read as it
    // stands in the file: another workstation may have saved it since this
    // one last read it.
    std::optional<ShownCalendar> ShowWorkCalendar(double resourceId);

    // Saves the entries under the calendar of the selected entry of the list
    // (nothing selected: -1). The pickers are rounded in place first. False
    // when a check refused it; its message has been shown. A calendar that
    // another workstation saved since it was shown here is not saved over
    // unseen: the status bar says so, `controls` stay as entered and
    // SavedElsewhere holds that calendar as saved there; a second Save
    // writes the entries over it.
    bool CalendarOkClick(CalendarControls& controls, int selectedEntry);
    // The calendar another workstation saved meanwhile, when the last Save
    // was refused for it; nothing otherwise, or once a calendar is shown.
    const std::optional<CalendarControls>& SavedElsewhere() const { return savedElsewhere_; }
    // The check that refused the last Save, naming the control to mend;
    // nothing when it passed them.
    const std::optional<CalendarRefusal>& Refused() const { return refused_; }

    // The page's 24/7 button: the controls change, and the holidays go at
    // once when the user agrees to their removal (asked when there are any).
    void Create247Click(CalendarControls& controls);

    // Holidays on the date the month calendar has selected; a date whose
    // whole-day part is 0 or less is no date, and the status bar says to
    // choose a day.
    void SetHolidayClick(TDateTime date);
    void ClearHolidayClick(TDateTime date);
    // Every holiday removed once the user agrees (asked when there are any);
    // "No" keeps them, and the status bar says none was removed.
    void ClearAllHolidaysClick();
    // HolidayList from holidays.dbf; nothing when the table is closed.
    void LoadHolidays();
    // The holidays' day numbers in the shown month (at most 31), for the
    // month calendar's bold days; none before the start-up has loaded the
    // settings.
    std::vector<std::uint8_t> HolidayDaysOfMonth(int year, int month) const;

    const HolidayList& Holidays() const { return holidays_; }

private:
    std::string CalendarName(double resourceId);
    bool LocateHoliday(TDateTime date);
    // True when there is no holiday to remove or the user agrees to their
    // removal; why comes first in the question.
    bool AllowRemovingAllHolidays(const std::string& why);
    void ReportHoliday(const std::string& text);

    Tables t_;
    data::MainScreenState& state_;
    HolidayList& holidays_;
    data::UserInterface& ui_;
    CalendarSchedule& schedule_;
    std::vector<std::string> names_;
    std::vector<std::int32_t> ids_;
    // The record last shown (or saved) here, as the file held it then.
    std::optional<CalendarRecord> shown_;
    std::optional<CalendarRefusal> refused_;
    std::optional<CalendarControls> savedElsewhere_;
};

}  // namespace tw::schedule
