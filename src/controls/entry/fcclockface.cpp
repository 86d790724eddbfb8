/*
 * Maps the dial's geometry both ways: pointer positions become hours or minutes, and hours or
 * minutes become points at a given radius. Angles start at three o'clock and grow clockwise,
 * because screen y grows downwards. TFcClockTime keeps whole minutes of one day plus a PM flag.
 * Each of its setters ends in SetTime, which recomputes the flag and fires Changed.
 */
#include "controls/entry/fcclockface.h"

#include "controls/foundation/fcroutines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tw::controls {

namespace {

constexpr double kPi = std::numbers::pi;

// 0 at three o'clock, growing clockwise (y grows downwards), in 0..2 pi.
double NormalizedArcTan(int dx, int dy)
{
    // Callers handle dx == 0 before calling. The quadrant fixes map atan's -pi/2..pi/2 onto the
    // full turn: up-right gets 2 pi added and the left half gets pi.
    const double a = std::atan(static_cast<double>(dy) / dx);
    if (dx > 0 && dy < 0)
        return a + 2 * kPi;
    if (dx >= 0)
        return a;
    return a + kPi;
}

double Degrees(double radians)
{
    return radians * 180 / kPi;
}

}  // namespace

TFcClockLayout CalcClockRects(int width, int height, const TRect& client, int minFontHeight, int amWidth,
    int pmWidth)
{
    TFcClockLayout l;
    const int b = minFontHeight + 4;
    l.buttonHeight = b;
    l.timeRow = {client.Left, client.Top, client.Right, b};
    const int top = height - 5 - b;
    l.am = {5, top, 5 + amWidth + 14, top + b};
    l.pm = {l.am.Right + 5, top, l.am.Right + 5 + pmWidth + 14, top + b};
    // The Set button starts a third of the way into the space right of the PM caption and runs to
    // the right margin.
    l.set = {l.pm.Right + (width - 5 - l.pm.Right) / 3, top, width - 5, top + b};
    // Example: width 200, height 220 and minimum font height 12 give b = 16, buttons at y 199, h =
    // 173, w = 190, centre (100, 105) and radius 86.
    const int w = width - 10;
    const int h = l.am.Top - 5 - b - 5;
    l.center = {w / 2 + 5, b + 3 + h / 2};
    l.radius = std::max(0, std::min(w / 2, h / 2));
    l.clock = {l.center.x - l.radius, l.center.y - l.radius, l.center.x + l.radius, l.center.y + l.radius};
    return l;
}

TFcClockSize ClockAutoSize(int zeroWidth, int zeroHeight, int setCaptionLength)
{
    const int s = setCaptionLength > 0 ? (setCaptionLength + 2) * 2 * zeroWidth : 12 * zeroWidth;
    return {std::max(13 * (zeroWidth + 6), s + 12 * zeroWidth), 10 * zeroHeight + 4 * (zeroHeight + 2)};
}

int GetHourFromXY(int x, int y, TPoint center)
{
    const int dx = x - center.x;
    const int dy = y - center.y;
    if (dx == 0)
        return dy <= 0 ? 12 : 6;
    // Adding 60 degrees (two hours), then 15, rounds to the nearest 30-degree sector. Three
    // o'clock gives 60, floor(75/30) = 2, so hour 3; the % 12 turns the sector just past 12 into
    // hour 1.
    double s = NormalizedArcTan(dx, dy) + kPi / 3;
    if (s > 2 * kPi)
        s -= 2 * kPi;
    return static_cast<int>(std::floor((Degrees(s) + 15) / 30)) % 12 + 1;
}

int GetMinuteFromXY(int x, int y, TPoint center, bool restrict)
{
    const int dx = x - center.x;
    const int dy = y - center.y;
    int m = 0;
    if (dx == 0) {
        m = dy <= 0 ? 0 : 30;
    } else {
        double s = NormalizedArcTan(dx, dy) + kPi / 2;
        if (s > 2 * kPi)
            s -= 2 * kPi;
        // Each minute is 6 degrees and +3 rounds to the nearest one; the 90-degree shift makes
        // three o'clock minute 15, and a reading of 60 wraps to 0.
        m = static_cast<int>(std::floor((Degrees(s) + 3) / 6)) % 60;
    }
    if (restrict)
        m = static_cast<int>(std::lround(m / 5.0)) * 5 % 60;
    return m;
}

TPoint ClockHourPoint(TPoint center, double hour, int r)
{
    // Hour 0 or 12 gives -pi/2, straight up since y grows downwards; hour 3 gives 0, to the right.
    const double a = hour * kPi / 6 - kPi / 2;
    return {center.x + static_cast<int>(std::lround(r * std::cos(a))),
        center.y + static_cast<int>(std::lround(r * std::sin(a)))};
}

TPoint ClockMinutePoint(TPoint center, double minute, int r)
{
    return ClockHourPoint(center, minute / 5, r);
}

void TFcClockTime::SetTime(TDateTime value, bool forced)
{
    const double frac = TimePart(value);
    if (frac == time_ && !forced)
        return;
    const TimeFields t = DecodeTime(frac);
    time_ = EncodeTime(t.hour % 24, t.minute, 0, 0);
    pm_ = t.hour % 24 >= 12;
    if (Changed)
        Changed();
}

void TFcClockTime::SetHour(int hour)
{
    if (pm_ && hour < 12)
        hour += 12;
    else if (!pm_ && hour == 12)
        hour = 0;
    SetTime(EncodeTime(hour % 24, Minute(), 0, 0));
}

void TFcClockTime::SetMinutes(int minutes)
{
    SetTime(EncodeTime(Hour(), minutes % 60, 0, 0));
}

void TFcClockTime::ChangeToAM()
{
    if (!pm_)
        return;
    // The flag drops before SetHour so that SetHour does not add 12 back: 15:00 becomes
    // SetHour(3), hence 3:00, and noon becomes SetHour(0).
    pm_ = false;
    SetHour(Hour() - 12);
}

void TFcClockTime::ChangeToPM()
{
    if (pm_)
        return;
    pm_ = true;
    SetHour(Hour() + 12);
}

void TFcClockTime::AdjustHour(std::int64_t delta)
{
    // Today() supplies a date so the step can cross midnight; SetTime keeps only the time part, so
    // 23:30 plus one hour becomes 0:30.
    SetTime(IncHour(Today() + time_, delta));
}

void TFcClockTime::AdjustMinute(std::int64_t delta)
{
    SetTime(IncMinute(Today() + time_, delta));
}

}  // namespace tw::controls
