/*
 * Moves calendar.DBF records to and from CalendarRecord, and reads the holiday days of
 * holidays.dbf. Reading and writing walk one field list. Each visit passes a field name and a
 * member. The two ids carry a key flag of true, and the times and hour totals carry false. The day
 * flags carry no flag, so the visitor's overload is picked by member type and argument count.
 */
#include "schedule/sync/calendarrecordio.h"

#include <cstdint>
#include <utility>

#include "schedule/holidaylist.h"

namespace tw::schedule {

namespace {

// One table of field names for both directions, so that a field cannot be
// read but not written.
template <typename Record, typename Visit>
void ForEachField(Record& r, Visit&& visit)
{
    visit("WORKID", r.WORKID, true);
    visit("CREWID", r.CREWID, true);
    visit("SUNDAY", r.SUNDAY);
    visit("MONDAY", r.MONDAY);
    visit("TUESDAY", r.TUESDAY);
    visit("WEDNESDAY", r.WEDNESDAY);
    visit("THURSDAY", r.THURSDAY);
    visit("FRIDAY", r.FRIDAY);
    visit("SATURDAY", r.SATURDAY);
    visit("DAY1", r.DAY1);
    visit("DAY2", r.DAY2);
    visit("DAY3", r.DAY3);
    visit("DAY4", r.DAY4);
    visit("START1", r.START1, false);
    visit("END1", r.END1, false);
    visit("START2", r.START2, false);
    visit("END2", r.END2, false);
    visit("START3", r.START3, false);
    visit("END3", r.END3, false);
    visit("START4", r.START4, false);
    visit("END4", r.END4, false);
    visit("OVERRIDE", r.OVERRIDE);
    visit("THOURSDY", r.THOURSDY, false);
    visit("THOURSFC", r.THOURSFC, false);
}

struct Reader {
    db::Table& table;
    void operator()(const char* name, bool& flag) const { flag = table.fieldByName(name).asBoolean(); }
    void operator()(const char* name, double& number, bool /*key*/) const
    {
        number = table.fieldByName(name).asFloat();
    }
};

struct Writer {
    db::Table& table;
    void operator()(const char* name, bool flag) const { table.fieldByName(name).setAsBoolean(flag); }
    // Keys are stored through an integer cast, which drops any fraction, so a WORKID of 12.0 is
    // stored as 12. Every other number is written as a float.
    void operator()(const char* name, double number, bool key) const
    {
        if (key)
            table.fieldByName(name).setAsInteger(static_cast<std::int32_t>(number));
        else
            table.fieldByName(name).setAsFloat(number);
    }
};

}  // namespace

CalendarRecord ReadCalendarRecord(db::Table& table)
{
    CalendarRecord record;
    ForEachField(record, Reader{table});
    return record;
}

void SaveWorkCalendar(db::Table& table, const CalendarRecord& record)
{
    ForEachField(record, Writer{table});
}

std::vector<std::int64_t> ReadHolidayDays(db::Table& holidays)
{
    std::vector<std::int64_t> days;
    // Walks from the first record to eof and skips dates of 0, so a table of blank rows gives an
    // empty list.
    for (holidays.first(); !holidays.eof(); holidays.next()) {
        const TDateTime date = holidays.fieldByName("DATE").asDate();
        // A blank date marks no day.
        if (date != 0)
            days.push_back(DayNumber(date));
    }
    return days;
}

}  // namespace tw::schedule
