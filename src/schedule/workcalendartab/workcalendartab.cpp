#include "schedule/workcalendartab/workcalendartab.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/services/busyscopes.h"
#include "data/services/recordservices.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"
#include "schedule/sync/calendarrecordio.h"

namespace tw::schedule {

namespace {

// Leaves no half-written record behind when a write fails.
template <typename Write>
void WriteRecord(db::Table& table, Write&& write)
{
    try {
        write();
        table.post();
    } catch (...) {
        if (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert)
            table.cancel();
        throw;
    }
}

bool IsNoDate(TDateTime date)
{
    return std::trunc(date) <= 0;
}

// The calendar's Clear leaves no day selected; a press that silently did
// nothing would look like a button that does not work.
constexpr const char* kChooseADay = "Click a day on the calendar first, then press the button again";

}  // namespace

WorkCalendarTab::WorkCalendarTab(Tables tables, data::MainScreenState& state, HolidayList& holidays,
                                 data::UserInterface& ui, CalendarSchedule& schedule)
    : t_(tables),
      state_(state),
      holidays_(holidays),
      ui_(ui),
      schedule_(schedule)
{}

void WorkCalendarTab::FillCalendarResourceList(bool allResources)
{
    names_.clear();
    ids_.clear();
    if (allResources) {
        names_.push_back("Default for all resources");
        ids_.push_back(0);
        return;
    }
    db::Table& crews = t_.CrewsTable2;
    crews.refresh();
    for (crews.first(); !crews.eof(); crews.next()) {
        names_.push_back(data::TrimBlanks(crews.fieldByName("DESC").asString()));
        ids_.push_back(crews.fieldByName("CREWID").asInteger());
    }
}

std::optional<int> WorkCalendarTab::SelectCalendarResource(double resourceId) const
{
    const auto found = std::find(ids_.begin(), ids_.end(), resourceId);
    if (found == ids_.end())
        return std::nullopt;
    return static_cast<int>(found - ids_.begin());
}

namespace {

// The calendar's records for all resources: the text that tells the user
// when there is more than one, else nothing.
std::string DefaultRecordsNotice(db::Table& calendar)
{
    int defaults = 0;
    for (calendar.first(); !calendar.eof(); calendar.next())
        defaults += calendar.fieldByName("CREWID").asFloat() == 0;
    if (defaults < 2)
        return {};
    return std::to_string(defaults) + " calendars for all resources: the first one is used";
}

}  // namespace

std::optional<WorkCalendarTab::ShownCalendar> WorkCalendarTab::ShowWorkCalendar(double resourceId)
{
    db::Table& calendar = t_.CalendarTable;
    // What this process read of the table before may be older than what
    // another workstation saved since.
    calendar.refresh();
    // A second calendar for all resources (a restored backup, another
    // program) is kept: it is the user's data. The first one is the one used
    // everywhere, and the user is told.
    if (const std::string notice = DefaultRecordsNotice(calendar); !notice.empty())
        ui_.SetStatusText(0, notice);
    if (!calendar.locate("CREWID", resourceId)) {
        const double workId = data::UniqueKeyValue(state_.Keys, t_.CalendarTable2, "WORKID");
        calendar.append();
        WriteRecord(calendar,
                    [&] { SaveWorkCalendar(calendar, DefaultCalendarRecord(workId, resourceId, Today())); });
        calendar.refresh();
    }
    if (!calendar.locate("CREWID", resourceId))
        return std::nullopt;

    shown_ = ReadCalendarRecord(calendar);
    savedElsewhere_.reset();
    ShownCalendar shown;
    shown.Controls = ControlsFromRecord(*shown_);
    const std::string name = CalendarName(resourceId);
    shown.HoursPanel = "Working hours for " + name;
    shown.WorkingDaysPanel = "Working days for " + name;
    return shown;
}

std::string WorkCalendarTab::CalendarName(double resourceId)
{
    data::BusyScope busy(state_);
    if (state_.WorkCalendarMode == 0)
        return "all";
    db::Table& crews = t_.CrewsTable2;
    if (crews.active() && crews.locate("CREWID", resourceId))
        return data::TrimBlanks(crews.fieldByName("DESC").asString());
    return "unknown";
}

bool WorkCalendarTab::CalendarOkClick(CalendarControls& controls, int selectedEntry)
{
    RoundPickerTimes(controls);
    savedElsewhere_.reset();
    refused_ = RefuseCalendarControls(controls);
    if (refused_) {
        // Said in the status bar, the times kept as typed: Save comes by a key
        // as the user types, and the keys typed on answered a box.
        data::ShowOutcome(ui_, refused_->Text, "Work calendar not saved");
        return false;
    }
    // With the schedule's tables closed (a database that did not open, or a
    // read-only folder) the resource list is empty too; asking for a choice
    // there would send the user looking in the wrong place.
    if (!t_.CalendarTable.active()) {
        ui_.ShowMessage("The work calendar cannot be saved: the schedule database's tables are not open",
                        kWorkCalendarErrorCaption, data::MessageIcon::Stop);
        return false;
    }
    if (selectedEntry < 0 || selectedEntry >= static_cast<int>(ids_.size())) {
        ui_.ShowMessage("Choose the calendar to save in the resource list", kWorkCalendarErrorCaption,
                        data::MessageIcon::Information);
        return false;
    }
    {
        data::BusyScope busy(state_);
        const std::int32_t crewId = ids_[static_cast<std::size_t>(selectedEntry)];
        db::Table& calendar = t_.CalendarTable;
        double workId = 0;
        const bool stored = calendar.locate("CREWID", static_cast<double>(crewId));
        if (stored)
            workId = calendar.fieldByName("WORKID").asFloat();
        // Checked before the save, in the take of the lock that saves: once
        // saved, the calendar moves every task of its resources, and no
        // single task could be refused then.
        std::optional<CalendarRecord> savedElsewhere;
        const auto save = [&] {
            calendar.refresh();
            const bool found = calendar.locate("CREWID", static_cast<double>(crewId));
            // Written over, what another workstation saved since this one
            // showed the calendar would be undone without anybody seeing it.
            if (found && shown_ && shown_->CREWID == crewId) {
                const CalendarRecord now = ReadCalendarRecord(calendar);
                if (!(now == *shown_)) {
                    savedElsewhere = now;
                    return false;
                }
            }
            if (found) {
                workId = calendar.fieldByName("WORKID").asFloat();
                calendar.edit();
            } else {
                // Deleted since it was shown (another workstation): saving it
                // anew keeps what the user entered, where writing nothing would
                // still report it saved.
                workId = data::UniqueKeyValue(state_.Keys, t_.CalendarTable2, "WORKID");
                calendar.append();
            }
            const CalendarRecord record = RecordFromControls(controls, workId, crewId);
            WriteRecord(calendar, [&] { SaveWorkCalendar(calendar, record); });
            calendar.refresh();
            if (calendar.locate("CREWID", static_cast<double>(crewId)))
                shown_ = ReadCalendarRecord(calendar);
            return true;
        };
        if (const std::optional<std::string> clash =
                schedule_.SaveCalendar(crewId, RecordFromControls(controls, workId, crewId), save)) {
            ui_.ShowMessage(*clash + "\nThe work calendar is not saved.", kWorkCalendarErrorCaption,
                            data::MessageIcon::Stop);
            return false;
        }
        if (savedElsewhere) {
            // The typed entries stay on the page, unsaved, for the user to
            // choose: a box here took them away and was answered by the next
            // typed key. Taken as seen, the other workstation's calendar is
            // what a second Save writes over.
            shown_ = *savedElsewhere;
            savedElsewhere_ = ControlsFromRecord(*savedElsewhere);
            const std::string name = state_.WorkCalendarMode == 0 ? "all resources" : CalendarName(crewId);
            data::ShowOutcome(ui_,
                              "The work calendar of " + name
                                  + " was saved on another workstation since it was shown here: Save writes "
                                    "yours over it; Esc shows theirs.",
                              "Work calendar not saved");
            return false;
        }
        data::ShowOutcome(ui_, "Schedule tasks updated", "Work calendar saved");
    }
    state_.ChartRefreshNeeded = true;
    return true;
}

void WorkCalendarTab::Create247Click(CalendarControls& controls)
{
    SetAllDayEveryDay(controls);
    // A calendar round the clock has no days off; the holidays, which are
    // every resource's, go only when the user says so.
    if (!AllowRemovingAllHolidays("A calendar round the clock has no holidays. "))
        return;
    data::EmptyTable(t_.HolidaysTable);
    LoadHolidays();
}

bool WorkCalendarTab::AllowRemovingAllHolidays(const std::string& why)
{
    db::Table& holidays = t_.HolidaysTable;
    if (!holidays.active())
        return true;
    holidays.refresh();
    const std::int64_t count = holidays.isEmpty() ? 0 : holidays.recordCount();
    if (count == 0)
        return true;
    // Each is gone for every resource and cannot be brought back but by
    // specifying it again: one key must not take them all.
    const std::string what = count == 1 ? "the holiday" : "all " + std::to_string(count) + " holidays";
    return ui_.Choose(why + "Remove " + what + "? Removed holidays are working days again for every resource.",
                      kRemoveAllHolidaysCaption, "Yes", "No");
}

bool WorkCalendarTab::LocateHoliday(TDateTime date)
{
    return t_.HolidaysTable.locate("DATE", db::DateValue{static_cast<std::int32_t>(std::trunc(date))});
}

void WorkCalendarTab::ReportHoliday(const std::string& text)
{
    data::ShowOutcome(ui_, text, "");
}

void WorkCalendarTab::SetHolidayClick(TDateTime date)
{
    if (IsNoDate(date)) {
        ReportHoliday(kChooseADay);
        return;
    }
    const double day = std::trunc(date);
    const std::string text = locale::DateToStr(day);
    if (LocateHoliday(day)) {
        ReportHoliday("");
        return;
    }
    db::Table& holidays = t_.HolidaysTable;
    const std::int32_t holiId = data::UniqueKeyValue(state_.Keys, t_.HolidaysTable2, "HOLIID");
    holidays.append();
    WriteRecord(holidays, [&] {
        holidays.fieldByName("HOLIID").setAsInteger(holiId);
        holidays.fieldByName("DATE").setAsDate(day);
    });
    holidays.refresh();
    holidays_.Add(DayNumber(day));
    ReportHoliday(text + " added as holiday");
}

void WorkCalendarTab::ClearHolidayClick(TDateTime date)
{
    if (IsNoDate(date)) {
        ReportHoliday(kChooseADay);
        return;
    }
    const double day = std::trunc(date);
    const std::string text = locale::DateToStr(day);
    if (!LocateHoliday(day)) {
        ReportHoliday("");
        return;
    }
    t_.HolidaysTable.deleteRecord();
    t_.HolidaysTable.refresh();
    holidays_.Remove(DayNumber(day));
    ReportHoliday(text + " removed as holiday");
}

void WorkCalendarTab::ClearAllHolidaysClick()
{
    if (!AllowRemovingAllHolidays("")) {
        ReportHoliday("No holiday removed");
        return;
    }
    // The table first: when it cannot be emptied the list still shows the
    // holidays that remain.
    data::EmptyTable(t_.HolidaysTable);
    holidays_.Assign({});
    ReportHoliday("All holidays removed");
}

void WorkCalendarTab::LoadHolidays()
{
    db::Table& holidays = t_.HolidaysTable;
    if (!holidays.active())
        return;
    holidays_.Assign(ReadHolidayDays(holidays));
}

std::vector<std::uint8_t> WorkCalendarTab::HolidayDaysOfMonth(int year, int month) const
{
    std::vector<std::uint8_t> days;
    if (!state_.StartupDone)
        return days;
    for (const std::int64_t day : holidays_.Days()) {
        const DateFields fields = DecodeDate(static_cast<TDateTime>(day));
        if (fields.year == year && fields.month == month && days.size() < 31)
            days.push_back(static_cast<std::uint8_t>(fields.day));
    }
    return days;
}

}  // namespace tw::schedule
