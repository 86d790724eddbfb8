#pragma once
// The dark pixels of one day's cell of the month calendar as it is drawn: a
// bold day leaves more of them than the same day drawn plain.

#include "controls/calendar/fccalendar.h"

#include <QImage>

namespace tw::testing {

// The cell of a day of the viewed month, in calendar coordinates.
inline QRect CellOfDay(const controls::TFcCalendar& calendar, int day)
{
    const DateFields view = DecodeDate(calendar.ViewDate());
    const int index = static_cast<int>(EncodeDate(view.year, view.month, day) - calendar.FirstViewDate());
    const controls::TFcCalendarLayout l = calendar.CalcAreas();
    const controls::TRect r =
        controls::CalendarDayCell(l[controls::caDays], l.CellWidth, l.CellHeight, index / 7, index % 7);
    return {r.Left, r.Top, r.Width(), r.Height()};
}

// -1 when the shown month has no such day.
inline int InkOfDay(controls::TFcCalendar& calendar, int day)
{
    const DateFields view = DecodeDate(calendar.ViewDate());
    if (day < 1 || day > DaysInMonth(view.year, view.month))
        return -1;
    const QImage image = calendar.grab().toImage();
    const QRect cell = CellOfDay(calendar, day);
    int ink = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

}  // namespace tw::testing
