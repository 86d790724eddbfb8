/*
 * Checks the clock face's geometry and the minute-resolution time it edits, without any widget.
 * The hour and minute readers turn a pointer position into a value by its angle clockwise from
 * straight up around a fixed centre. The layout calculation places the time row, the AM, PM and
 * Set buttons and the clock circle inside a client rect. TFcClockTime holds the time and fires
 * Changed when a new value differs from the one held.
 */
#include "controls/entry/fcclockface.h"

#include <gtest/gtest.h>

namespace tw::controls {
namespace {

const TPoint kCenter{100, 100};

TEST(ClockFace, HourFromThePointersAngle)
{
    struct Case {
        int x, y, hour;
    };
    // (140,31) is dx 40, dy -69 from the centre, about 30 degrees; (130,20) is dx 30, dy -80,
    // about 20.6 degrees, so it already falls in hour one.
    const Case cases[] = {
        {100, 20, 12},   // straight up
        {100, 180, 6},   // straight down
        {100, 100, 12},  // the centre itself counts as up
        {180, 100, 3},
        {20, 100, 9},
        {140, 31, 1},    // towards one o'clock (30 degrees right of up)
        {169, 60, 2},
        {31, 140, 8},
        {130, 20, 1},    // 20 degrees past twelve: twelve owns only -15..15
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetHourFromXY(c.x, c.y, kCenter), c.hour) << c.x << "," << c.y;
}

TEST(ClockFace, MinutesFromThePointersAngleWithRestriction)
{
    struct Case {
        int x, y;
        bool restrict;
        int minute;
    };
    // Points at minute m on radius 80: angle m * 6 degrees clockwise from up.
    auto at = [](int m) { return ClockMinutePoint(kCenter, m, 80); };
    // With restrict on, minutes round to the nearest multiple of five: 17 gives 15, 43 gives 45,
    // and 58 reaches 60, which wraps to 0; without it the exact minute stays.
    const Case cases[] = {
        {180, 100, false, 15},
        {180, 100, true, 15},
        {at(17).x, at(17).y, false, 17},
        {at(17).x, at(17).y, true, 15},
        {at(58).x, at(58).y, false, 58},
        {at(58).x, at(58).y, true, 0},  // 60 wraps to 0
        {at(43).x, at(43).y, true, 45},
        {100, 20, false, 0},
        {100, 180, false, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMinuteFromXY(c.x, c.y, kCenter, c.restrict), c.minute) << c.x << "," << c.y << " " << c.restrict;
}

TEST(ClockFace, LayoutAndAutoSize)
{
    const TFcClockLayout l = CalcClockRects(160, 190, {2, 2, 158, 188}, 13, 14, 14);
    EXPECT_EQ(l.buttonHeight, 17);
    EXPECT_EQ(l.timeRow, (TRect{2, 2, 158, 17}));
    EXPECT_EQ(l.am, (TRect{5, 168, 33, 185}));
    EXPECT_EQ(l.pm, (TRect{38, 168, 66, 185}));
    // Set's left edge lies a third of the way from 66 to 155: 66 + 89 / 3 = 66 + 29 = 95.
    EXPECT_EQ(l.set, (TRect{66 + (155 - 66) / 3, 168, 155, 185}));
    // w = 150, h = 168 - 5 - 17 - 5 = 141: centre (80, 17 + 3 + 70), radius 70.
    EXPECT_EQ(l.center, (TPoint{80, 90}));
    EXPECT_EQ(l.radius, 70);
    // The clock rect is the circle's bounding square: centre 80,90 less and plus radius 70 gives
    // 10,20 to 150,160.
    EXPECT_EQ(l.clock, (TRect{10, 20, 150, 160}));

    struct Case {
        int w, h, setLength;
        TFcClockSize size;
    };
    const Case cases[] = {
        {6, 13, 0, {156, 190}},   // max(13 * 12, 12 * 6 + 12 * 6)
        {6, 13, 10, {216, 190}},  // (10 + 2) * 12 + 72
    };
    for (const auto& c : cases) {
        const TFcClockSize s = ClockAutoSize(c.w, c.h, c.setLength);
        EXPECT_EQ(s.width, c.size.width) << c.setLength;
        EXPECT_EQ(s.height, c.size.height) << c.setLength;
    }
}

struct ClockTimeTest : ::testing::Test {
    TFcClockTime clock;
    int changes = 0;
    void SetUp() override
    {
        clock.Changed = [this] { ++changes; };
    }
};

TEST_F(ClockTimeTest, KeepsWholeMinutesAndComparesTheValueAsGiven)
{
    clock.SetTime(EncodeTime(10, 30, 45, 0));
    EXPECT_DOUBLE_EQ(clock.Time(), EncodeTime(10, 30, 0, 0));
    EXPECT_EQ(changes, 1);
    // Setting 10:30:00 matches what is held, so the count stays at one; setting 10:30:45 again
    // differs from the held 10:30:00 as given and fires, though the kept time is the same.
    clock.SetTime(EncodeTime(10, 30, 0, 0));
    EXPECT_EQ(changes, 1);
    clock.SetTime(EncodeTime(10, 30, 45, 0));
    EXPECT_EQ(changes, 2);
    clock.SetTime(EncodeDate(2026, 1, 1) + EncodeTime(10, 30, 0, 0));  // the day is dropped
    EXPECT_EQ(changes, 2);
}

TEST_F(ClockTimeTest, FaceHoursFollowTheHalfOfTheDay)
{
    struct Case {
        int startHour;
        int faceHour;
        int hour;
    };
    // Face hours keep the current half: from 14:20 face 3 is 15 and face 12 is noon; from 9:20
    // face 12 is 0, and from midnight face 11 stays 11.
    const Case cases[] = {
        {14, 3, 15}, {14, 12, 12}, {9, 12, 0}, {9, 3, 3}, {0, 11, 11},
    };
    for (const auto& c : cases) {
        clock.SetTime(EncodeTime(c.startHour, 20, 0, 0));
        clock.SetHour(c.faceHour);
        EXPECT_EQ(clock.Hour(), c.hour) << c.startHour << " " << c.faceHour;
        EXPECT_EQ(clock.Minute(), 20);
    }
}

TEST_F(ClockTimeTest, HalvesAndStepsWrapRoundMidnight)
{
    clock.SetTime(EncodeTime(9, 15, 0, 0));
    clock.ChangeToPM();
    EXPECT_EQ(clock.Hour(), 21);
    EXPECT_TRUE(clock.Pm());
    clock.ChangeToAM();
    EXPECT_EQ(clock.Hour(), 9);
    // Noon switched to AM becomes hour 0, not 12.
    clock.SetTime(EncodeTime(12, 0, 0, 0));
    clock.ChangeToAM();
    EXPECT_EQ(clock.Hour(), 0);

    // 23:59 plus one minute wraps to 0:00 with no day added, and one hour back from there is 23;
    // 75 minutes set becomes 15.
    clock.SetTime(EncodeTime(23, 59, 0, 0));
    clock.AdjustMinute(1);
    EXPECT_DOUBLE_EQ(clock.Time(), 0);
    EXPECT_FALSE(clock.Pm());
    clock.AdjustHour(-1);
    EXPECT_EQ(clock.Hour(), 23);
    clock.SetMinutes(75);
    EXPECT_EQ(clock.Minute(), 15);
}

}  // namespace
}  // namespace tw::controls
