// The calendar's and popup's geometry without a window: masks, first view
// dates, areas and sizes, hit tests, key targets, the arrow schedule, the
// month list's scrolling, popup placement and the spin pair's parts.

#include "controls/calendar/fccalendargeometry.h"
#include "controls/foundation/fcroutines.h"
#include "controls/spin/fcspingeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw::controls {

// Each test feeds fixed inputs to one window-free geometry or date function and compares the
// result with hand-worked values, mostly from a table of named cases so a failure names its case.
// The functions are pure, so the tests share no state and can run in any order. PrintTo lets gtest
// print a TRect as its four edges when a comparison fails. Day turns a date into text so expected
// dates can be written as strings.
void PrintTo(const TRect& r, std::ostream* os)
{
    *os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

namespace {

// Formats without zero padding, so 1 February 2027 gives "2027-2-1", the form the expected strings
// use.
std::string Day(TDateTime d)
{
    const DateFields f = DecodeDate(d);
    return std::to_string(f.year) + "-" + std::to_string(f.month) + "-" + std::to_string(f.day);
}

TEST(CalendarGeometry, DaysToBitmask)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> days;
        std::uint32_t mask;
    };
    // Day n sets bit n-1: day 1 gives 0x1, day 15 gives 0x4000 and day 31 gives bit 30,
    // 0x40000000; in the last case only 3 and 2 count, giving bits 2 and 1, 0x6.
    const Case cases[] = {
        {"none", {}, 0},
        {"first and last day", {1, 31}, 0x40000001u},
        {"three days", {1, 15, 31}, 0x40004001u},
        {"0 and 32 are no days", {0, 32}, 0},
        {"numbers past 31 are ignored, repeats set one bit", {255, 3, 3, 2}, 0x6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysToBitmask(c.days), c.mask) << c.name;
}

TEST(CalendarGeometry, FirstViewDateForEveryStartingWeekdayAndFirstWeekday)
{
    // January to July 2027 start on Friday, Monday, Monday, Thursday,
    // Saturday, Tuesday and Thursday; with August (Sunday) and September
    // (Wednesday) every weekday starts a month.
    for (int firstWeekday = 0; firstWeekday < 7; ++firstWeekday) {
        for (int month = 1; month <= 9; ++month) {
            SCOPED_TRACE("month " + std::to_string(month) + " first weekday " + std::to_string(firstWeekday));
            const TDateTime first = EncodeDate(2027, month, 1);
            // Adding 13.25 moves to the middle of the month with a quarter-day fraction, so the
            // view date must come from the month alone, whatever the day and time.
            const TDateTime view = FirstViewDate(first + 13.25, firstWeekday);
            // Monday = 0: DayOfWeek counts Sunday = 1.
            EXPECT_EQ((DayOfWeek(view) + 5) % 7, firstWeekday);
            EXPECT_GE(first - view, 1) << "the first day never stands top-left";
            // A month that starts on the first weekday gets seven leading days, which is why the
            // gap reaches 7 and never 0.
            EXPECT_LE(first - view, 7);
        }
    }
    struct Case {
        int year, month, firstWeekday;
        const char* expected;
    };
    // February 2027 starts on a Monday, so with Monday first the view begins 7 days earlier on 25
    // January; December 2026 starts on a Tuesday, one day after the Monday 30 November.
    const Case cases[] = {
        {2027, 2, 0, "2027-1-25"},   // starts on a Monday: a whole week of January
        {2027, 2, 6, "2027-1-31"},   // Sunday first
        {2026, 11, 6, "2026-10-25"}, // starts on a Sunday, weeks from Sunday
        {2026, 12, 0, "2026-11-30"}, // starts on a Tuesday
    };
    for (const Case& c : cases)
        EXPECT_EQ(Day(FirstViewDate(EncodeDate(c.year, c.month, 15), c.firstWeekday)), c.expected);
}

TEST(CalendarGeometry, AutoSizeForElementSets)
{
    // The last two values act as the Today and Clear caption widths, as the wide-caption cases
    // below show.
    const TFcCalendarMeasures m{6, 13, 30, 28};
    struct Case {
        const char* name;
        TFcCalendarElements elements;
        TFcCalendarMeasures measures;
        TFcCalendarSize size;
    };
    // Clears the bit of each listed element; the cast is needed because & and ~ yield an integer,
    // not the set type.
    const auto without = [](TFcCalendarElements all, std::initializer_list<TFcCalendarElement> out) {
        for (const auto e : out)
            all = static_cast<TFcCalendarElements>(all & ~ElementBit(e));
        return all;
    };
    // Against the default 143 x 159, week numbers add 17 to the width only, dropping both buttons
    // and the weekday row takes 46 off the height, and dropping the caption takes 18.
    const Case cases[] = {
        {"the default set", kDefaultCalendarElements, m, {143, 159}},
        {"with week numbers", kAllCalendarElements, m, {160, 159}},
        {"no buttons, no weekday row", without(kDefaultCalendarElements, {ceTodayButton, ceClearButton, ceDaysOfWeek}),
         m, {143, 113}},
        {"no caption", without(kDefaultCalendarElements, {ceYear, ceMonth}), m, {143, 141}},
        {"a wide Today caption alone widens it", without(kDefaultCalendarElements, {ceClearButton}),
         {6, 13, 100, 28}, {158, 159}},
        {"both wide captions", kDefaultCalendarElements, {6, 13, 60, 60}, {183, 159}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarAutoSize(c.elements, c.measures), c.size) << c.name;
}

TEST(CalendarGeometry, AreasForElementSets)
{
    const TFcCalendarMeasures m{6, 13, 30, 28};
    struct Case {
        const char* name;
        TFcCalendarElements elements;
        TRect client;
        std::vector<std::pair<TFcCalendarArea, TRect>> areas;
        int cellWidth, cellHeight;
    };
    // The default and week-number clients are the auto sizes above less two pixels on each side;
    // areas missing from the set come back as an empty rectangle.
    const Case cases[] = {
        {"the default set",
         kDefaultCalendarElements,
         {2, 2, 141, 157},
         {{caMonthYear, {2, 2, 141, 20}},
          {caPrevMonth, {2, 2, 20, 20}},
          {caNextMonth, {123, 2, 141, 20}},
          {caTodayButton, {17, 131, 64, 151}},
          {caClearButton, {78, 131, 123, 151}},
          {caWeekNumbers, {}},
          {caDaysOfWeek, {13, 20, 128, 34}},
          {caDays, {13, 36, 128, 125}},
          {caNone, {}}},
         16,
         14},
        {"with week numbers",
         kAllCalendarElements,
         {2, 2, 158, 157},
         {{caNextMonth, {140, 2, 158, 20}},
          {caTodayButton, {21, 131, 68, 151}},
          {caClearButton, {91, 131, 136, 151}},
          {caWeekNumbers, {13, 34, 35, 125}},
          {caDaysOfWeek, {35, 20, 145, 34}},
          {caDays, {35, 36, 145, 125}}},
         15,
         14},
        {"month only",
         ElementBit(ceMonth),
         {2, 2, 141, 111},
         {{caMonthYear, {2, 2, 141, 20}},
          {caPrevMonth, {}},
          {caTodayButton, {}},
          {caDaysOfWeek, {}},
          {caDays, {13, 20, 128, 111}}},
         16,
         15},
        {"Clear alone is centred in the whole band",
         static_cast<TFcCalendarElements>(ElementBit(ceClearButton) | ElementBit(ceDaysOfWeek)),
         {2, 2, 141, 139},
         {{caMonthYear, {}}, {caClearButton, {48, 113, 93, 133}}, {caDaysOfWeek, {13, 2, 128, 16}}},
         16,
         14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is indexed by area; each case checks only the areas it lists.
        const TFcCalendarLayout l = CalcCalendarAreas(c.client, c.elements, m);
        for (const auto& [area, r] : c.areas)
            EXPECT_EQ(l[area], r) << "area " << area;
        EXPECT_EQ(l.CellWidth, c.cellWidth);
        EXPECT_EQ(l.CellHeight, c.cellHeight);
    }
}

// Cells are counted from the first view date, 25 January: the last-day point lies in column (112 -
// 13) / 16 = 6 and row (93 - 35) / 14 = 4, so 25 January + 4 * 7 + 6 = 28 February, and (120, 110)
// lands in column 6, row 5, 41 days on, 7 March.
TEST(CalendarGeometry, HitTest)
{
    // The default layout: days (13, 36, 128, 125), cells 16 x 14 from y 35.
    const TRect days{13, 36, 128, 125};
    const TDateTime view = EncodeDate(2027, 2, 10);
    const TDateTime first = FirstViewDate(view, 0);  // 25 January
    struct Case {
        const char* name;
        TPoint p;
        bool fill;
        const char* expected;  // "" for none
    };
    // x 126 is still inside the days rectangle, yet (126 - 13) / 16 = 7 is an eighth column; y 35
    // is above the rectangle's top at 36.
    const Case cases[] = {
        {"a day of the month", {14, 50}, false, "2027-2-1"},
        {"the month's last day", {13 + 16 * 6 + 3, 35 + 14 * 4 + 2}, false, "2027-2-28"},
        {"a January fill day, fill days off", {14, 37}, false, ""},
        {"a January fill day, fill days on", {14, 37}, true, "2027-1-25"},
        {"the last cell, a March day", {120, 110}, true, "2027-3-7"},
        {"past the seventh column", {126, 50}, true, ""},
        {"above the grid", {14, 35}, true, ""},
        {"left of the grid", {5, 50}, true, ""},
    };
    for (const Case& c : cases) {
        // A result of 0 means no day was hit.
        const TDateTime hit = CalendarHitTest(days, 16, 14, c.p, first, view, c.fill);
        EXPECT_EQ(hit == 0 ? std::string() : Day(hit), c.expected) << c.name;
    }
}

TEST(CalendarGeometry, KeyTargets)
{
    const TDateTime today = EncodeDate(2026, 12, 10);
    const TDateTime withTime = EncodeDate(2027, 1, 31) + 0.5;
    struct Case {
        const char* name;
        Qt::Key key;
        TDateTime from;
        bool month;
        std::optional<TDateTime> expected;
    };
    // A from value of 0 stands for no date, so the moves start from today, 10 December 2026; Up
    // and Down move a week, and the page keys move a month only when the month flag is set.
    const Case cases[] = {
        {"Home from clear: today's month", Qt::Key_Home, 0, true, EncodeDate(2026, 12, 1)},
        {"End from clear", Qt::Key_End, 0, true, EncodeDate(2026, 12, 31)},
        {"Left from clear", Qt::Key_Left, 0, true, EncodeDate(2026, 12, 9)},
        {"Right from clear", Qt::Key_Right, 0, true, EncodeDate(2026, 12, 11)},
        {"Up from clear", Qt::Key_Up, 0, true, EncodeDate(2026, 12, 3)},
        {"Down from clear", Qt::Key_Down, 0, true, EncodeDate(2026, 12, 17)},
        {"Page Up from clear", Qt::Key_PageUp, 0, true, EncodeDate(2026, 11, 10)},
        {"Page Down from clear", Qt::Key_PageDown, 0, true, EncodeDate(2027, 1, 10)},
        {"Page Down without the month", Qt::Key_PageDown, 0, false, std::nullopt},
        {"another key", Qt::Key_A, 0, true, std::nullopt},
        {"Page Down keeps the time, clamps the day", Qt::Key_PageDown, withTime, true, EncodeDate(2027, 2, 28) + 0.5},
        {"Right keeps the time", Qt::Key_Right, withTime, true, EncodeDate(2027, 2, 1) + 0.5},
        {"Home gives a whole day", Qt::Key_Home, withTime, true, EncodeDate(2027, 1, 1)},
        {"End gives a whole day", Qt::Key_End, withTime, true, EncodeDate(2027, 1, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarKeyTarget(c.key, c.from, today, c.month), c.expected) << c.name;
}

TEST(CalendarGeometry, HeldArrowStepsFasterTheLongerItIsHeld)
{
    // Ticks every 50 ms from the press (tick 0).
    std::vector<int> firstSecondAndABit;
    // Steps fall on ticks 0, 5, 10, 15 and 20, every 250 ms, then on every second tick.
    for (int tick = 0; tick < 30; ++tick)
        if (ArrowStepsOnTick(tick))
            firstSecondAndABit.push_back(tick * 50);
    EXPECT_EQ(firstSecondAndABit, (std::vector<int>{0, 250, 500, 750, 1000, 1100, 1200, 1300, 1400}));
    int upToTen = 0;
    // Ticks 20 to 199 are 180 ticks, and a step on every other one gives 90.
    for (int tick = 20; tick < 200; ++tick)
        upToTen += ArrowStepsOnTick(tick);
    EXPECT_EQ(upToTen, 90) << "every 100 ms from 1 s to 10 s";
    for (int tick = 200; tick < 260; ++tick)
        EXPECT_TRUE(ArrowStepsOnTick(tick)) << "every 50 ms from 10 s on, tick " << tick;
}

TEST(CalendarGeometry, MonthListScrollsFasterFurtherAway)
{
    struct Case {
        int y;
        TFcMonthScroll expected;
    };
    // The first value is -1 above the list, 0 inside rows 0 to 99 and 1 from 100 on; outside, the
    // second value drops with the distance: 5 at 5, 3 at 25, 2 at 35 and 0 at 100 or more.
    const Case cases[] = {
        {-5, {-1, 5}}, {-25, {-1, 3}}, {-100, {-1, 0}}, {0, {0, 5}}, {50, {0, 5}},
        {99, {0, 5}}, {100, {1, 5}}, {135, {1, 2}}, {400, {1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonthListScroll(c.y, 100), c.expected) << "y " << c.y;
}

TEST(PopupGeometry, PlacementAtEachEdgeAndAlignment)
{
    const TRect screen{0, 0, 1000, 800};
    struct Case {
        const char* name;
        TRect control;
        int w, h;
        TAlignment alignment;
        TRect work;
        TPoint expected;
    };
    // The popup opens under the control's bottom, 120: right justified it starts at 200 - 150 =
    // 50, centred at 150 - 75 = 75. At the bottom, 770 + 80 passes 800, so it goes to 750 - 80 =
    // 670; on the right, 900 + 150 passes 1000, so it moves to 850; on the left, 60 - 150 would be
    // -90, so it moves to 0.
    const Case cases[] = {
        {"right edges line up", {100, 100, 200, 120}, 150, 80, taRightJustify, screen, {50, 120}},
        {"left edges line up", {100, 100, 200, 120}, 150, 80, taLeftJustify, screen, {100, 120}},
        {"centred", {100, 100, 200, 120}, 150, 80, taCenter, screen, {75, 120}},
        {"near the bottom it opens above", {100, 750, 200, 770}, 150, 80, taLeftJustify, screen, {100, 670}},
        {"near the right it is pushed left", {900, 100, 990, 120}, 150, 80, taLeftJustify, screen, {850, 120}},
        {"near the left it is pushed right", {0, 100, 60, 120}, 150, 80, taRightJustify, screen, {0, 120}},
        {"taller than the room either way: the top", {100, 10, 200, 30}, 150, 790, taLeftJustify, screen, {100, 0}},
        {"a screen at negative coordinates", {-50, 100, -10, 120}, 150, 80, taLeftJustify, {-1000, 0, 0, 800},
         {-150, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupPlacement(c.control, c.w, c.h, c.alignment, c.work), c.expected) << c.name;
}

TEST(SpinGeometry, PartsInBothOrientations)
{
    struct Case {
        int w, h;
        TOrientation o;
        TFcSpinParts expected;
    };
    // Vertically the height less one is halved, 24 / 2 = 12, and UpRight is the top half;
    // horizontally the width is halved, 17 / 2 = 8, the height loses one, and UpRight is the right
    // half.
    const Case cases[] = {
        {16, 25, orVertical, {{0, 0, 16, 12}, {0, 12, 16, 24}}},
        {15, 11, orVertical, {{0, 0, 15, 5}, {0, 5, 15, 10}}},
        {32, 25, orHorizontal, {{16, 0, 32, 24}, {0, 0, 16, 24}}},
        {17, 9, orHorizontal, {{8, 0, 17, 8}, {0, 0, 8, 8}}},
    };
    for (const Case& c : cases) {
        const TFcSpinParts parts = SpinPartRects(c.w, c.h, c.o);
        EXPECT_EQ(parts.UpRight, c.expected.UpRight) << c.w << "x" << c.h;
        EXPECT_EQ(parts.DownLeft, c.expected.DownLeft) << c.w << "x" << c.h;
    }
}

TEST(SpinGeometry, ArrowGlyphCuts)
{
    EXPECT_EQ(ScrollArrowCut(scsUp), (TFcArrowCut{9, 6, {4, 5}}));
    EXPECT_EQ(ScrollArrowCut(scsDown), (TFcArrowCut{9, 6, {4, 6}}));
    EXPECT_EQ(ScrollArrowCut(scsLeft), (TFcArrowCut{9, 9, {4, 4}}));
    EXPECT_EQ(ScrollArrowCut(scsRight), (TFcArrowCut{9, 9, {6, 4}}));
}

}  // namespace
}  // namespace tw::controls
