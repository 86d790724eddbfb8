/*
 * Works out the calendar's layout and behaviour rules as pure functions of rectangles, dates and
 * counters, with no widget or state of its own. CalcCalendarAreas cuts the client rectangle in
 * order: the caption band, the side margins, the button band at the bottom, the week-number column
 * and the weekday strip, and what is left becomes the day grid. CalendarDayCell and
 * CalendarHitTest then divide that grid into 6 x 7 cells, using the cell size the layout returns.
 * Each remaining function answers one question: the size, the first shown day, a key's target,
 * arrow timing, month-list scrolling, the day mask or the popup position.
 */
#include "controls/calendar/fccalendargeometry.h"

#include "controls/foundation/fcroutines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tw::controls {

namespace {

TRect Centered(const TRect& part, int width, int height)
{
    // Halves are taken with integer division: a 40-wide box in a 101-wide part starts 30 in and
    // leaves 31 on the right.
    const int left = part.Left + (part.Width() - width) / 2;
    const int top = part.Top + (part.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

}  // namespace

TFcCalendarLayout CalcCalendarAreas(const TRect& client, TFcCalendarElements elements,
                                    const TFcCalendarMeasures& m)
{
    TFcCalendarLayout layout;
    // Areas of elements not shown keep their value-initialised rectangles; caNone is never set.
    auto& a = layout.Areas;
    const int w = m.CharWidth;
    const int h = m.CharHeight;
    TRect r = client;

    if (HasElement(elements, ceYear) || HasElement(elements, ceMonth)) {
        // The caption band is one text line plus 5 pixels high, and each arrow is a square of that
        // height at one of its ends.
        a[caMonthYear] = {r.Left, r.Top, r.Right, r.Top + h + 5};
        if (HasElement(elements, ceArrows)) {
            const TRect& c = a[caMonthYear];
            a[caPrevMonth] = {c.Left, c.Top, c.Left + h + 5, c.Bottom};
            a[caNextMonth] = {c.Right - (h + 5), c.Top, c.Right, c.Bottom};
        }
        r.Top = a[caMonthYear].Bottom;
    }

    // The side margins are about two digit widths each, the right one two pixels wider.
    r.Left += 2 * w - 1;
    r.Right -= 2 * w + 1;

    const bool today = HasElement(elements, ceTodayButton);
    const bool clear = HasElement(elements, ceClearButton);
    if (today || clear) {
        const TRect band{r.Left, r.Bottom - (h + 18), r.Right, r.Bottom};
        TRect todayPart = band;
        TRect clearPart = band;
        if (today && clear) {
            // Centres the pair in the band with a 5-pixel gap: for a band from 0 to 200 with Today
            // 30 and Clear 28, (200 - 63) / 2 + 30 gives 98 for Today's right edge, and Clear
            // starts at 103.
            todayPart.Right = (band.Left + band.Right - m.TodayWidth - m.ClearWidth - 5) / 2 + m.TodayWidth;
            clearPart.Left = todayPart.Right + 5;
        }
        // Each button is its caption plus 17 pixels wide and one line plus 7 high, centred in its
        // part.
        if (today)
            a[caTodayButton] = Centered(todayPart, m.TodayWidth + 17, h + 7);
        if (clear)
            a[caClearButton] = Centered(clearPart, m.ClearWidth + 17, h + 7);
        // One pixel is left between the grid and the button band.
        r.Bottom = band.Top - 1;
    }

    if (HasElement(elements, ceWeekNumbers)) {
        a[caWeekNumbers] = {r.Left, r.Top, r.Left + 2 * w + 10, r.Bottom};
        r.Left = a[caWeekNumbers].Right;
    }

    const bool daysOfWeek = HasElement(elements, ceDaysOfWeek);
    const int rows = daysOfWeek ? 7 : 6;
    // Integer division leaves spare pixels at the right and bottom of the grid. With the weekday
    // strip there are 7 rows and 2 pixels for lines: a height of 130 gives (130 - 2) / 7 = 18.
    layout.CellWidth = r.Width() / 7;
    layout.CellHeight = (r.Height() - (daysOfWeek ? 2 : 1)) / rows;

    if (daysOfWeek) {
        a[caDaysOfWeek] = {r.Left, r.Top, r.Right, r.Top + layout.CellHeight};
        if (HasElement(elements, ceWeekNumbers))
            a[caWeekNumbers].Top = a[caDaysOfWeek].Bottom;
        // The grid starts two pixels below the strip, matching the 2 taken off when the cell
        // height was worked out.
        r.Top = a[caDaysOfWeek].Bottom + 2;
    }
    a[caDays] = r;
    return layout;
}

TFcCalendarSize CalendarAutoSize(TFcCalendarElements elements, const TFcCalendarMeasures& m)
{
    const int w = m.CharWidth;
    const int h = m.CharHeight;
    const bool caption = HasElement(elements, ceYear) || HasElement(elements, ceMonth);
    const bool today = HasElement(elements, ceTodayButton);
    const bool clear = HasElement(elements, ceClearButton);

    // For m{6, 13, 30, 28} with every element: the height is 95 + 18 + 16 + 30 = 159, and the
    // width is max(7 * 17 + 17, 97) + 24 = 160.
    int height = 4 + 6 * (h + 2) + 1;
    if (caption)
        height += h + 5;
    if (HasElement(elements, ceDaysOfWeek))
        height += h + 3;
    if (today || clear)
        height += h + 17;

    int width = 7 * (2 * w + 5);
    if (HasElement(elements, ceWeekNumbers))
        width += 2 * w + 5;
    int buttons = 0;
    if (today && clear)
        buttons = m.TodayWidth + m.ClearWidth + 39;
    else if (today)
        buttons = 34 + m.TodayWidth;
    else if (clear)
        buttons = 34 + m.ClearWidth;
    width = std::max(width, buttons) + 4 * w;
    return {width, height};
}

TDateTime FirstViewDate(TDateTime value, int firstWeekday)
{
    const DateFields f = DecodeDate(value);
    // last is the day before the month's first day; k, always in 0..6, steps back from it to the
    // first weekday, so the top-left cell always lies in the month before.
    const TDateTime last = EncodeDate(f.year, f.month, 1) - 1;
    const int k = (DayOfWeek(last) + 5 - firstWeekday) % 7;
    return last - k;
}

TRect CalendarDayCell(const TRect& days, int cellWidth, int cellHeight, int row, int column)
{
    const int left = days.Left + column * cellWidth;
    // Rows begin one pixel above the grid's top: with 20 x 18 cells, row 2, column 3 starts 60
    // pixels right and 35 down.
    const int top = days.Top - 1 + row * cellHeight;
    return {left, top, left + cellWidth, top + cellHeight};
}

TDateTime CalendarHitTest(const TRect& days, int cellWidth, int cellHeight, TPoint point,
                          TDateTime firstViewDate, TDateTime viewDate, bool fillDays)
{
    if (!days.Contains(point))
        return 0;
    const int viewMonth = DecodeDate(viewDate).month;
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column) {
            const TDateTime date = firstViewDate + row * 7 + column;
            if (!CalendarDayCell(days, cellWidth, cellHeight, row, column).Contains(point))
                continue;
            // A day of a neighbouring month counts only with fill days; otherwise its cell gives
            // 0, like empty space.
            if (fillDays || DecodeDate(date).month == viewMonth)
                return date;
        }
    }
    // This is also reached for a point in the spare pixels past the last column or row.
    return 0;
}

std::optional<TDateTime> CalendarKeyTarget(Qt::Key key, TDateTime date, TDateTime today, bool monthShown)
{
    // A date whose whole-day part is 0 counts as clear, so the move starts from today.
    const TDateTime base = std::trunc(date) == 0 ? today : date;
    const DateFields f = DecodeDate(base);
    switch (key) {
    case Qt::Key_Home:
        // Home and End are rebuilt from year and month, which drops the time of day; the other
        // moves add to base and keep it.
        return EncodeDate(f.year, f.month, 1);
    case Qt::Key_End:
        return EncodeDate(f.year, f.month, DaysInMonth(f.year, f.month));
    case Qt::Key_Left:
        return base - 1;
    case Qt::Key_Right:
        return base + 1;
    case Qt::Key_Up:
        return base - 7;
    case Qt::Key_Down:
        return base + 7;
    case Qt::Key_PageUp:
        // Without the month caption the page keys do nothing.
        if (monthShown)
            return IncMonth(base, -1);
        return std::nullopt;
    case Qt::Key_PageDown:
        if (monthShown)
            return IncMonth(base, 1);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool ArrowStepsOnTick(int counter)
{
    // With the calendar's 50 ms timer, counters 0, 5, 10 and 15 step in the first second, then
    // every even counter below 200, then every tick.
    if (counter < 20)
        return counter % 5 == 0;
    if (counter < 200)
        return counter % 2 == 0;
    return true;
}

TFcMonthScroll MonthListScroll(int y, int height)
{
    // Inside the list the step is 0 and the delay is the longest, 5.
    int step = 0;
    int distance = 0;
    if (y < 0) {
        step = -1;
        distance = -y;
    } else if (y >= height) {
        step = 1;
        distance = y - height;
    }
    // The delay drops by one for every 10 pixels beyond the edge: 25 pixels above gives step -1
    // and delay 3, while 50 or more gives 0.
    return {step, std::max(0, 5 - distance / 10)};
}

std::uint32_t DaysToBitmask(std::span<const std::uint8_t> days)
{
    std::uint32_t mask = 0;
    for (const std::uint8_t d : days) {
        // Numbers outside 1..31 are skipped, and a repeated day sets the same bit again: {3, 3,
        // 40} gives 4.
        if (d >= 1 && d <= 31)
            mask |= std::uint32_t{1} << (d - 1);
    }
    return mask;
}

TPoint PopupPlacement(const TRect& controlRect, int width, int height, TAlignment alignment,
                      const TRect& workArea)
{
    int x = controlRect.Left;
    if (alignment == taRightJustify)
        x = controlRect.Right - width;
    else if (alignment == taCenter)
        x = (controlRect.Left + controlRect.Right - width) / 2;
    int y = controlRect.Bottom;
    // The popup is pushed left to fit the right edge and moved above the control when it would
    // overflow the bottom; the left and top clamps come last, so they win for a popup larger than
    // the work area.
    if (x + width > workArea.Right)
        x = workArea.Right - width;
    if (y + height > workArea.Bottom)
        y = controlRect.Top - height;
    x = std::max(x, workArea.Left);
    y = std::max(y, workArea.Top);
    return {x, y};
}

}  // namespace tw::controls
