#pragma once
// The clock face's geometry and its time of day, without windows.
//
// The face reads hours from the left button and minutes from the right one by
// the angle of the pointer round the centre: straight up is 12 (or minute 0),
// three o'clock is 3 (or minute 15), the angle growing clockwise.

#include "controls/foundation/fctypes.h"
#include "platform/datetime/datetime.h"

#include <cstdint>
#include <functional>

namespace tw::controls {

struct TFcClockLayout {
    int buttonHeight = 0;  // the minimum font height + 4
    TRect timeRow;         // the time as text, along the top
    TRect am, pm, set;     // the captions and the Set button along the bottom
    TRect clock;           // the square round the face
    TPoint center;
    int radius = 0;
};

// width and height are the control's; client is its adjusted client area;
// amWidth and pmWidth the captions' text widths.
TFcClockLayout CalcClockRects(int width, int height, const TRect& client, int minFontHeight, int amWidth,
    int pmWidth);

// The smallest size that shows the face, from the size of "0" in the font and
// the length of the Set caption (0 for none).
struct TFcClockSize {
    int width = 0;
    int height = 0;
};
TFcClockSize ClockAutoSize(int zeroWidth, int zeroHeight, int setCaptionLength);

// 1..12 for the pointer at (x, y).
int GetHourFromXY(int x, int y, TPoint center);
// 0..59; with restrict, the nearest multiple of 5 (60 becomes 0).
int GetMinuteFromXY(int x, int y, TPoint center, bool restrict);
// The point at hour h (or, with minutes, minute m) on radius r.
TPoint ClockHourPoint(TPoint center, double hour, int r);
TPoint ClockMinutePoint(TPoint center, double minute, int r);

// The picked time: whole minutes of one day, with its half of the day.
class TFcClockTime {
public:
    TDateTime Time() const { return time_; }
    bool Pm() const { return pm_; }
    int Hour() const { return DecodeTime(time_).hour; }
    int Minute() const { return DecodeTime(time_).minute; }

    // Keeps the whole minutes of the time of day. A value equal to the one
    // held (as given, seconds and all) changes nothing unless forced.
    void SetTime(TDateTime value, bool forced = false);
    // 1..12 from the face (in the current half of the day) or 0..23.
    void SetHour(int hour);
    void SetMinutes(int minutes);
    void ChangeToAM();
    void ChangeToPM();
    // Steps that wrap round midnight.
    void AdjustHour(std::int64_t delta);
    void AdjustMinute(std::int64_t delta);

    std::function<void()> Changed;

private:
    TDateTime time_ = 0;
    bool pm_ = false;
};

}  // namespace tw::controls
