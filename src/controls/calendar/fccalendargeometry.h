#pragma once
// The window-free half of the month calendar and the drop-down popup: where
// each part of the calendar lies for a set of shown elements and a font's
// measures, the size it needs, the day in the top-left cell, which day a
// point hits, where a key moves the selection, when a held arrow steps, how
// the month list scrolls, and where a popup opens beside its control.
//
//   TFcCalendarMeasures m{6, 13, 30, 28};   // widths of "0", "Today", "Clear"; height of "0"
//   TFcCalendarLayout layout = CalcCalendarAreas(client, kDefaultCalendarElements, m);
//   TDateTime first = FirstViewDate(viewDate, 0);   // weeks start on Monday

#include "controls/foundation/fctypes.h"
#include "platform/datetime/datetime.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tw::controls {

enum TFcCalendarElement {
    ceYear,
    ceMonth,
    ceArrows,
    ceWeekNumbers,
    ceDaysOfWeek,
    ceFillDays,
    ceTodayButton,
    ceClearButton
};
// One bit per element, in the order above.
using TFcCalendarElements = std::uint8_t;
inline constexpr TFcCalendarElements ElementBit(TFcCalendarElement e)
{
    return static_cast<TFcCalendarElements>(1u << e);
}
inline constexpr bool HasElement(TFcCalendarElements set, TFcCalendarElement e)
{
    return (set & ElementBit(e)) != 0;
}
inline constexpr TFcCalendarElements kAllCalendarElements = 0xFF;
inline constexpr TFcCalendarElements kDefaultCalendarElements =
    static_cast<TFcCalendarElements>(kAllCalendarElements & ~ElementBit(ceWeekNumbers));

enum TFcFirstDayOfWeek {
    fdowMonday,
    fdowTuesday,
    fdowWednesday,
    fdowThursday,
    fdowFriday,
    fdowSaturday,
    fdowSunday,
    fdowLocale
};

// The parts of the calendar; the order is the index into the area table.
enum TFcCalendarArea {
    caMonthYear,
    caPrevMonth,
    caNextMonth,
    caWeekNumbers,
    caDays,
    caDaysOfWeek,
    caNone,
    caTodayButton,
    caClearButton
};
inline constexpr int kCalendarAreaCount = 9;

// What the layout takes of the font.
struct TFcCalendarMeasures {
    int CharWidth = 0;   // width of "0"
    int CharHeight = 0;  // height of "0"
    int TodayWidth = 0;  // width of the Today caption
    int ClearWidth = 0;  // width of the Clear caption
};

struct TFcCalendarLayout {
    std::array<TRect, kCalendarAreaCount> Areas{};
    int CellWidth = 0;
    int CellHeight = 0;
    const TRect& operator[](TFcCalendarArea a) const { return Areas[a]; }
};

// The parts inside client (the rectangle inside the frames).
TFcCalendarLayout CalcCalendarAreas(const TRect& client, TFcCalendarElements elements,
                                    const TFcCalendarMeasures& m);

struct TFcCalendarSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TFcCalendarSize&, const TFcCalendarSize&) = default;
};
// The size the content needs, frames included; also the smallest size.
TFcCalendarSize CalendarAutoSize(TFcCalendarElements elements, const TFcCalendarMeasures& m);

// The day of the top-left cell for a view of value's month with weeks
// starting on firstWeekday (0 = Monday .. 6 = Sunday). The month's first day
// never stands there: a month starting on the first weekday shows a whole
// week of the month before.
TDateTime FirstViewDate(TDateTime value, int firstWeekday);

// The 42 cells of the day grid: row and column of a cell, and its rectangle.
TRect CalendarDayCell(const TRect& days, int cellWidth, int cellHeight, int row, int column);

// The date of the cell under point (0 for none): a day of the viewed month,
// or with fill days any day of the grid.
TDateTime CalendarHitTest(const TRect& days, int cellWidth, int cellHeight, TPoint point,
                          TDateTime firstViewDate, TDateTime viewDate, bool fillDays);

// Where a key moves the selection from date (0: a clear calendar, which starts
// from today); nothing for keys that do not move it. Arrow and page keys keep
// the time of day, Home and End give whole days; page keys only with the month
// shown.
std::optional<TDateTime> CalendarKeyTarget(Qt::Key key, TDateTime date, TDateTime today, bool monthShown);

// A held month arrow, on the timer's tick number counter (0 on the press):
// one step at once, then every fifth tick for the first second, every second
// tick up to ten seconds, then every tick.
bool ArrowStepsOnTick(int counter);

// The month list while the caption is held: the month step and the ticks to
// wait before the next scroll, for the pointer at y relative to the list's
// top (height: the list's height). Above the list one month back, below it
// one forward, inside nothing; the further away, the sooner the next step.
struct TFcMonthScroll {
    int Step = 0;
    int Delay = 0;
    friend bool operator==(const TFcMonthScroll&, const TFcMonthScroll&) = default;
};
TFcMonthScroll MonthListScroll(int y, int height);

// Bit d - 1 for every day d from 1 to 31; other numbers are ignored.
std::uint32_t DaysToBitmask(std::span<const std::uint8_t> days);

// Where a width by height popup opens for a control at controlRect (screen
// coordinates): below it, or above when there is no room below; its left edge
// on the control's (taLeftJustify), its right edge on the control's
// (taRightJustify) or centred (taCenter); kept inside the work area.
TPoint PopupPlacement(const TRect& controlRect, int width, int height, TAlignment alignment,
                      const TRect& workArea);

}  // namespace tw::controls
