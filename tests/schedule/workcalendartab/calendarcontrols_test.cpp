/*
 * Unit tests for the calendar controls' conversions and checks. They cover filling the controls
 * from a stored calendar record and back, the hours per day and per week shown, the rounding of
 * picker times, and the checks made before a save. Most cases start from EightToFive or
 * DefaultCalendarRecord, change a field or two, and call one function. The check and record tests
 * round the picker times first, so they judge what the rounded controls hold. Several tests load a
 * record into WorkCalendar to show that the engine reads the same hours as the controls display.
 */
#include "schedule/workcalendartab/calendarcontrols.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"
#include "schedule/workcalendar.h"

namespace tw::schedule {
namespace {

// Hours are typed and shown as the locale writes numbers: the cases are
// written in the American form unless they pin another.
class CalendarControlsTest : public ::testing::Test {
protected:
    // Each test starts in en_US because the hour figures are formatted with the locale's decimal
    // separator.
    void SetUp() override { locale::PinLocale("en_US"); }
    // Pinning back after each test keeps a case that pins de_DE or fr_FR from changing the
    // expected texts of later tests.
    void TearDown() override { locale::PinLocale("en_US"); }
};

// Pickers carry a date; the checks must look at the time of day only.
const double kPickerDate = EncodeDate(2026, 12, 10);

// Record times built on kPickerDate come back on that date, so At values compare exactly with what
// ControlsFromRecord returns.
TDateTime At(int h, int m)
{
    return kPickerDate + EncodeTime(h, m, 0, 0);
}

// Monday to Friday 08:00 to 17:00, no down times.
CalendarControls EightToFive()
{
    CalendarControls c;
    c.Weekdays = {false, true, true, true, true, true, false};
    c.StartDayTime = At(8, 0);
    c.EndDayTime = At(17, 0);
    // The three down times are 12:00, 13:00 and 14:00, each lasting half an hour and left
    // unchecked. The plain calendar is therefore 9 hours a day, and each down time switched on
    // takes 0.5 off.
    c.StartDownTime = {At(12, 0), At(13, 0), At(14, 0)};
    c.EndDownTime = {At(12, 30), At(13, 30), At(14, 30)};
    return c;
}

TEST_F(CalendarControlsTest, TheDefaultRecordShowsEightAndAHalfHoursADay)
{
    const TDateTime today = EncodeDate(2026, 12, 10);
    // The 0.3 time part of the date is dropped: the checks below expect every time on the bare
    // date, such as today plus 8:00.
    const CalendarRecord r = DefaultCalendarRecord(123, 77, today + 0.3);
    EXPECT_EQ(r.WORKID, 123);
    EXPECT_EQ(r.CREWID, 77);
    EXPECT_FALSE(r.SUNDAY);
    EXPECT_TRUE(r.MONDAY && r.TUESDAY && r.WEDNESDAY && r.THURSDAY && r.FRIDAY);
    EXPECT_FALSE(r.SATURDAY);
    EXPECT_TRUE(r.DAY1 && r.DAY2 && r.DAY3 && r.DAY4);
    EXPECT_DOUBLE_EQ(r.START1, today + EncodeTime(8, 0, 0, 0));
    EXPECT_DOUBLE_EQ(r.END1, today + EncodeTime(18, 0, 0, 0));
    EXPECT_DOUBLE_EQ(r.START2, today + EncodeTime(9, 0, 0, 0));
    EXPECT_DOUBLE_EQ(r.END2, today + EncodeTime(9, 30, 0, 0));
    EXPECT_DOUBLE_EQ(r.START3, today + EncodeTime(12, 0, 0, 0));
    EXPECT_DOUBLE_EQ(r.END3, today + EncodeTime(12, 30, 0, 0));
    EXPECT_DOUBLE_EQ(r.START4, today + EncodeTime(14, 0, 0, 0));
    EXPECT_DOUBLE_EQ(r.END4, today + EncodeTime(14, 30, 0, 0));
    EXPECT_FALSE(r.OVERRIDE);
    // 8:00 to 18:00 is 10 hours, less three half-hour down times, which gives 8.5. Times five
    // weekdays that is 42.5, and a factor of 1 means no override.
    EXPECT_EQ(r.THOURSDY, 42.5);
    EXPECT_EQ(r.THOURSFC, 1);

    const CalendarControls shown = ControlsFromRecord(r);
    const HoursFigures figures = CalendarControlsChanged(shown);
    EXPECT_EQ(figures.WorkingHours, "8.5");
    EXPECT_EQ(figures.WorkingHoursPerWeek, "42.5");
    // The engine reads the same hours from the record.
    WorkCalendar loaded;
    loaded.Load(r);
    // 8.5 is exact in a float, so the equality holds without a tolerance.
    EXPECT_EQ(loaded.HoursPerDay(), 8.5f);
}

TEST_F(CalendarControlsTest, ARecordShowsItsTimesRoundedUpAndTheTypedHoursOnlyWithTheOverride)
{
    CalendarRecord r = DefaultCalendarRecord(1, 0, kPickerDate);
    // 7:50 rounds up to the next quarter hour, which is 8:00.
    r.START1 = At(7, 50);
    r.THOURSDY = 6.25;
    CalendarControls c = ControlsFromRecord(r);
    EXPECT_DOUBLE_EQ(c.StartDayTime, At(8, 0));
    // Without the override, the stored 6.25 is ignored and the computed 8.5 is shown.
    EXPECT_EQ(c.WorkingHours, "8.5");

    r.OVERRIDE = true;
    c = ControlsFromRecord(r);
    EXPECT_EQ(c.WorkingHours, "6.25");
    // With the override on, 6.25 times five weekdays gives 31.25.
    EXPECT_EQ(CalendarControlsChanged(c).WorkingHoursPerWeek, "31.25");
}

TEST_F(CalendarControlsTest, HoursFigures)
{
    struct Case {
        const char* name;
        void (*change)(CalendarControls&);
        const char* perDay;
        const char* perWeek;
    };
    // Worked cases: switching on all three down times gives 9 − 1.5 = 7.5. An end at 16:50 rounds
    // up to 17:00, so it stays at 9. The typed " 7.3 " is trimmed and gives 36.5 a week. A down
    // time from 1:00 to 23:00 leaves less than nothing of the 9-hour day, so both figures are
    // blank.
    const Case cases[] = {
        {"nine hours on five days", [](CalendarControls&) {}, "9", "45"},
        {"a down time is taken off", [](CalendarControls& c) { c.SpecifyDownTime[0] = true; }, "8.5", "42.5"},
        {"every down time", [](CalendarControls& c) { c.SpecifyDownTime.fill(true); }, "7.5", "37.5"},
        {"picker times are rounded up", [](CalendarControls& c) { c.EndDayTime = At(16, 50); }, "9", "45"},
        {"no working day is the whole day", [](CalendarControls& c) { c.SpecifyWorkingDay = false; }, "24",
         "120"},
        {"one weekday",
         [](CalendarControls& c) { c.Weekdays = {true, false, false, false, false, false, false}; }, "9",
         "9"},
        {"the typed hours with the override",
         [](CalendarControls& c) {
             c.Override = true;
             c.WorkingHours = " 7.3 ";
         },
         "7.3", "36.5"},
        {"letters typed count as 0",
         [](CalendarControls& c) {
             c.Override = true;
             c.WorkingHours = "eight";
         },
         "0", "0"},
        {"a number followed by letters is no number",
         [](CalendarControls& c) {
             c.Override = true;
             c.WorkingHours = "8h";
         },
         "0", "0"},
        {"the typed hours are ignored without the override",
         [](CalendarControls& c) { c.WorkingHours = "3"; }, "9", "45"},
        {"down times longer than the day show no figures",
         [](CalendarControls& c) {
             c.SpecifyDownTime[0] = true;
             c.StartDownTime[0] = At(1, 0);
             c.EndDownTime[0] = At(23, 0);
         },
         "", ""},
    };
    for (const Case& k : cases) {
        CalendarControls c = EightToFive();
        k.change(c);
        const HoursFigures figures = CalendarControlsChanged(c);
        EXPECT_EQ(figures.WorkingHours, k.perDay) << k.name;
        EXPECT_EQ(figures.WorkingHoursPerWeek, k.perWeek) << k.name;
    }
}

TEST_F(CalendarControlsTest, TheOverrideSpreadsTheTypedHoursOverTheComputedOnes)
{
    CalendarControls c = EightToFive();
    c.Override = true;
    c.WorkingHours = "4.5";
    // The typed 4.5 over the computed 9 gives a factor of 0.5.
    const HoursPerDay perDay = CalcHoursPerDayFromControls(c);
    EXPECT_EQ(perDay.Hours, 4.5);
    ASSERT_TRUE(perDay.Factor.has_value());
    EXPECT_DOUBLE_EQ(*perDay.Factor, 0.5);

    c.Override = false;
    // Without the override no factor is given, and a stored record then carries a factor of 1.
    EXPECT_FALSE(CalcHoursPerDayFromControls(c).Factor.has_value());
}

// The hours per day are typed and shown as the locale writes numbers, as the
// rest of the program's numbers are; stored, they are numbers.
TEST_F(CalendarControlsTest, TypedAndShownHoursFollowTheLocale)
{
    struct Case {
        const char* locale;
        const char* typed;
        double hours;
        const char* perWeek;
    };
    // A comma is read in de_DE and fr_FR, and a dot is read in every locale. Text that is not
    // wholly a number reads as 0.
    const Case cases[] = {
        {"en_US", "4.5", 4.5, "22.5"},
        {"de_DE", "4,5", 4.5, "22,5"},
        // The C form too, as every typed number of the program is read.
        {"de_DE", "4.5", 4.5, "22,5"},
        {"fr_FR", "4,5", 4.5, "22,5"},
        {"de_DE", "4x", 0, "0"},  // no number: refused
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.locale) + " " + k.typed);
        locale::PinLocale(k.locale);
        CalendarControls c = EightToFive();
        c.Override = true;
        c.WorkingHours = k.typed;
        const HoursPerDay perDay = CalcHoursPerDayFromControls(c);
        EXPECT_EQ(perDay.Hours, k.hours);
        // 4.5 times five weekdays is 22.5, written with the locale's own decimal separator.
        EXPECT_EQ(HoursPerWeekText(c, perDay.Hours), k.perWeek);
    }
}

TEST_F(CalendarControlsTest, SaveChecksInTheirOrder)
{
    struct Case {
        const char* name;
        void (*change)(CalendarControls&);
        const char* message;  // nullptr: accepted
    };
    // Only the first failing check is reported. The order is weekdays, then the day's end, then
    // down times 1 to 3 (each start, then its end), then the hours left. A down time must start
    // after the day starts and after the previous down time's start, even when that one is off. An
    // overlap with the previous down time's end is not refused.
    const Case cases[] = {
        {"the plain calendar", [](CalendarControls&) {}, nullptr},
        {"no weekday", [](CalendarControls& c) { c.Weekdays.fill(false); }, "No working days are checked"},
        {"no weekday is told before a wrong day end",
         [](CalendarControls& c) {
             c.Weekdays.fill(false);
             c.EndDayTime = c.StartDayTime;
         },
         "No working days are checked"},
        {"end equal to start", [](CalendarControls& c) { c.StartDayTime = c.EndDayTime = At(17, 0); },
         "End day time is incorrect"},
        {"end before start", [](CalendarControls& c) { c.EndDayTime = At(7, 0); },
         "End day time is incorrect"},
        {"08:00 to 08:10 rounds to a quarter hour and stands",
         [](CalendarControls& c) { c.EndDayTime = At(8, 10); }, nullptr},
        {"no working day: its times are not checked",
         [](CalendarControls& c) {
             c.SpecifyWorkingDay = false;
             c.EndDayTime = c.StartDayTime;
         },
         nullptr},
        {"down time 1 at the day's start",
         [](CalendarControls& c) {
             c.SpecifyDownTime[0] = true;
             c.StartDownTime[0] = At(8, 0);
         },
         "Start down time 1 is incorrect"},
        {"down time 1 ending at its start",
         [](CalendarControls& c) {
             c.SpecifyDownTime[0] = true;
             c.EndDownTime[0] = c.StartDownTime[0];
         },
         "End down time 1 is incorrect"},
        {"down time 2 inside down time 1 stands",
         [](CalendarControls& c) {
             c.SpecifyDownTime = {true, true, false};
             c.StartDownTime[0] = At(12, 0);
             c.EndDownTime[0] = At(13, 0);
             c.StartDownTime[1] = At(12, 15);
             c.EndDownTime[1] = At(12, 45);
         },
         nullptr},
        {"down time 2 starting with down time 1",
         [](CalendarControls& c) {
             c.SpecifyDownTime = {true, true, false};
             c.StartDownTime[1] = c.StartDownTime[0];
         },
         "Start down time 2 is incorrect"},
        {"down time 2 is compared with down time 1 even when that is off",
         [](CalendarControls& c) {
             c.SpecifyDownTime = {false, true, false};
             c.StartDownTime[0] = At(15, 0);
         },
         "Start down time 2 is incorrect"},
        {"down time 2 ending before its start",
         [](CalendarControls& c) {
             c.SpecifyDownTime = {true, true, false};
             c.EndDownTime[1] = At(12, 0);
         },
         "End down time 2 is incorrect"},
        {"down time 3 starting before down time 2",
         [](CalendarControls& c) {
             c.SpecifyDownTime.fill(true);
             c.StartDownTime[2] = At(12, 45);
         },
         "Start down time 3 is incorrect"},
        {"down time 3 ending at its start",
         [](CalendarControls& c) {
             c.SpecifyDownTime.fill(true);
             c.EndDownTime[2] = c.StartDownTime[2];
         },
         "End down time 3 is incorrect"},
        {"down times that take more than the whole day",
         [](CalendarControls& c) {
             // The day runs from 8:00 to 9:00, which is 60 minutes. The down times take 45 + 30 =
             // 75 minutes, so no working hours remain.
             c.EndDayTime = At(9, 0);
             c.SpecifyDownTime = {true, true, false};
             c.StartDownTime[0] = At(8, 15);
             c.EndDownTime[0] = At(9, 0);
             c.StartDownTime[1] = At(8, 30);
             c.EndDownTime[1] = At(9, 0);
         },
         "Work calendar has no working hours"},
        {"letters typed with the override",
         [](CalendarControls& c) {
             c.Override = true;
             c.WorkingHours = "abc";
         },
         "Work calendar has no working hours"},
        {"negative typed hours",
         [](CalendarControls& c) {
             c.Override = true;
             c.WorkingHours = "-2";
         },
         "Work calendar has no working hours"},
        {"typed hours over a day whose down times eat it whole",
         [](CalendarControls& c) {
             c.Override = true;
             c.WorkingHours = "8";
             c.EndDayTime = At(9, 0);
             c.SpecifyDownTime[0] = true;
             c.StartDownTime[0] = At(8, 15);
             // Typed hours do not rescue a day whose computed hours are none.
             c.EndDownTime[0] = At(20, 0);
         },
         "Work calendar has no working hours"},
    };
    for (const Case& k : cases) {
        CalendarControls c = EightToFive();
        k.change(c);
        // With rounding, 08:10 becomes 08:15, so the "08:00 to 08:10" case ends after its start
        // and stands.
        RoundPickerTimes(c);
        const std::optional<std::string> refusal = CheckCalendarControls(c);
        // value_or gives an accepted case a readable text in the failure message.
        if (k.message)
            EXPECT_EQ(refusal.value_or("(accepted)"), k.message) << k.name;
        else
            EXPECT_FALSE(refusal.has_value()) << k.name << ": " << refusal.value_or("");
    }
}

TEST_F(CalendarControlsTest, TheSavedRecordIsWhatTheControlsShow)
{
    CalendarControls c = EightToFive();
    // Index 6 is Saturday, because index 0 is Sunday.
    c.Weekdays[6] = true;
    // DAY2 to DAY4 record down times 1 to 3, so {true, false, true} reads back as DAY2, not DAY3,
    // DAY4.
    c.SpecifyDownTime = {true, false, true};
    c.EndDayTime = At(16, 50);
    RoundPickerTimes(c);
    const CalendarRecord r = RecordFromControls(c, 11, 22);
    EXPECT_EQ(r.WORKID, 11);
    EXPECT_EQ(r.CREWID, 22);
    EXPECT_TRUE(r.SATURDAY);
    EXPECT_FALSE(r.SUNDAY);
    EXPECT_TRUE(r.DAY2 && !r.DAY3 && r.DAY4);
    EXPECT_DOUBLE_EQ(r.END1, At(17, 0));
    EXPECT_DOUBLE_EQ(r.START4, At(14, 0));
    EXPECT_FALSE(r.OVERRIDE);
    EXPECT_EQ(r.THOURSDY, 8);  // the computed hours: 9 less two half hours
    EXPECT_EQ(r.THOURSFC, 1);
    // Shown again, the record gives back the same controls.
    CalendarControls again = ControlsFromRecord(r);
    // Only the hours text is carried over before comparing. Every other control must survive the
    // round trip through the record unchanged.
    c.WorkingHours = again.WorkingHours;
    EXPECT_EQ(again, c);

    c.Override = true;
    c.WorkingHours = "4";
    const CalendarRecord typed = RecordFromControls(c, 11, 22);
    EXPECT_TRUE(typed.OVERRIDE);
    EXPECT_EQ(typed.THOURSDY, 4);
    // The typed 4 over the computed 8 gives a factor of 0.5.
    EXPECT_DOUBLE_EQ(typed.THOURSFC, 0.5);
}

TEST_F(CalendarControlsTest, TwentyFourSevenIsEveryDayAllDay)
{
    CalendarControls c = EightToFive();
    c.SpecifyDownTime.fill(true);
    // Every day becomes all day with all down times cleared, which is why the down times switched
    // on above come back off.
    SetAllDayEveryDay(c);
    const HoursFigures figures = CalendarControlsChanged(c);
    EXPECT_EQ(figures.WorkingHours, "24");
    EXPECT_EQ(figures.WorkingHoursPerWeek, "168");
    EXPECT_EQ(c.WorkingHours, "24");
    EXPECT_FALSE(c.SpecifyDownTime[0] || c.SpecifyDownTime[1] || c.SpecifyDownTime[2]);

    WorkCalendar loaded;
    loaded.Load(RecordFromControls(c, 1, 0));
    // The engine counts 24 hours on each of the seven days, which is 168.
    EXPECT_EQ(loaded.HoursPerWeek(), 168);
}

}  // namespace
}  // namespace tw::schedule
