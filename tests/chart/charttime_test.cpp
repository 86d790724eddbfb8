// Axis and gesture arithmetic: rounding dragged instants, the automatic label
// interval, stepped series and band parity, and the automatic hint text.

#include <gtest/gtest.h>

#include <cmath>

#include "chart/charttime.h"
#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"

using namespace tw::chart;

namespace {

// TDateTime counts days as whole units, so one second is 1/86400 of a unit and one hour is 1/24;
// each step and span below is built from these fractions.
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kAnHour = 1.0 / 24.0;

// Builds an instant on one fixed day, and dayOffset moves it by whole days: Clock(0, 0, 0, 1) is
// the midnight that begins the next day.
TDateTime Clock(int hour, int minute = 0, int second = 0, int dayOffset = 0)
{
    return tw::EncodeDate(2026, 3, 2) + dayOffset + tw::EncodeTime(hour, minute, second, 0);
}

}  // namespace

TEST(ChartTime, RoundToAQuarterHour)
{
    // Fifteen minutes as a fraction of a day (1440 minutes), so the grid runs :00, :15, :30, :45.
    const double quarter = 15.0 / 1440.0;
    struct Case {
        const char* name;
        TDateTime in;
        TDateTime out;
    };
    // Each input goes to the nearest multiple of the step. For example, 10:07:31 is 451 s past
    // 10:00, more than half of 900 s, so it goes up to 10:15. 23:53 is nearer to midnight than to
    // 23:45, so it crosses into the next day.
    const Case cases[] = {
        {"7:29 past rounds down", Clock(10, 7, 29), Clock(10)},
        {"7:31 past rounds up", Clock(10, 7, 31), Clock(10, 15)},
        {"on the grid stays", Clock(10, 15), Clock(10, 15)},
        {"22:30 past midnight-bound", Clock(23, 53), Clock(0, 0, 0, 1)},
    };
    // The tolerance is 1e-9 of a day, about 86 microseconds, because fractional days are not exact
    // in binary.
    for (const Case& c : cases)
        EXPECT_NEAR(RoundDateTimeToStep(c.in, quarter), c.out, 1e-9) << c.name;
    // Under half a second there is no step: the instant stays as it is.
    EXPECT_EQ(RoundDateTimeToStep(Clock(10, 7, 29), 0.4 * kSecond), Clock(10, 7, 29));
}

TEST(ChartTime, AutomaticLabelInterval)
{
    struct Case {
        const char* name;
        int labelWidth, plotWidth;
        double span;
        double interval;
    };
    // The expected values pin the function's choices. A plot with room for its end labels only
    // yields 0, and a plot narrower than one label yields -1. A zero label width yields a day-long
    // interval, not a division by zero.
    const Case cases[] = {
        {"one week on 900 px", 90, 900, 7.0, 1.0},
        {"two hours on 600 px", 60, 600, 2 * kAnHour, kAnHour},
        {"one minute", 60, 600, 60 * kSecond, 10 * kSecond},
        {"a day and a half", 60, 600, 1.5, 0.25},
        {"no room between the ends", 60, 100, 7.0, 0.0},
        {"labels wider than the plot", 60, 50, 7.0, -1.0},
        {"a zero-width label does not divide by zero", 0, 100, 7.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AutomaticLabelInterval(c.labelWidth, c.plotWidth, c.span), c.interval, 1e-12) << c.name;
}

TEST(ChartTime, FirstSteppedInstant)
{
    // With no base, multiples of the interval.
    EXPECT_NEAR(FirstSteppedInstant(0, 1.0, Clock(0)), Clock(0), 1e-9);
    // With a zero base the grid is the whole multiples of the interval. Thirteen o'clock lies past
    // midnight, so the next day's midnight is the first step at or after it.
    EXPECT_NEAR(FirstSteppedInstant(0, 1.0, Clock(13)), Clock(0, 0, 0, 1), 1e-9);
    // 10:20 on an hourly grid moves up to 11:00, not down to 10:00.
    EXPECT_NEAR(FirstSteppedInstant(0, kAnHour, Clock(10, 20)), Clock(11), 1e-9);
    // From a base, in either direction.
    EXPECT_NEAR(FirstSteppedInstant(Clock(7, 30, 0, 5), 1.0, Clock(0)), Clock(7, 30), 1e-9);
    // The base is five days behind the instant instead of ahead. Whole-day steps from 7:30 still
    // land on 7:30 of the shown day.
    EXPECT_NEAR(FirstSteppedInstant(Clock(7, 30, 0, -5), 1.0, Clock(0)), Clock(7, 30), 1e-9);
    // An instant that lies on the grid is returned as it is.
    EXPECT_NEAR(FirstSteppedInstant(Clock(7, 30), 1.0, Clock(7, 30)), Clock(7, 30), 1e-9);
}

TEST(ChartTime, BandsKeepTheirColourWhereverThePeriodStarts)
{
    // The first band drawn is an alternate one; a day's colour is its parity.
    for (int startDay = 0; startDay < 4; ++startDay) {
        const TDateTime start = Clock(5, 0, 0, startDay);
        const TDateTime first = FirstBandStart(0, 1.0, start);
        EXPECT_LE(first, start);
        // round() absorbs the fraction error, so an odd day number means the first band drawn is
        // the alternate one. This holds for every starting day.
        EXPECT_EQ(std::fmod(std::round(first), 2.0), 1.0) << startDay;
    }
    for (int startDay = 0; startDay < 4; ++startDay) {
        const TDateTime base = Clock(6);
        const TDateTime first = FirstBandStart(base + 10, 1.0, Clock(5, 0, 0, startDay));
        // fabs is needed because fmod keeps the sign of a negative difference. A band that starts
        // before the base would otherwise give -1.
        EXPECT_EQ(std::fabs(std::fmod(std::round(first - base), 2.0)), 1.0) << startDay;
    }
}

TEST(ChartTime, AutoHintText)
{
    // Pins the locale so that the formatted dates, times and AM/PM in the expected strings do not
    // depend on the machine.
    tw::locale::PinLocale("en_US");
    const TDateTime s = Clock(9, 30);
    struct Case {
        TDateTimeStyle style;
        TDateTime end;
        const char* text;
    };
    // The length in brackets reads h:mm:ss, with a day count in front once it reaches a day ("2
    // 0:30:00"). Styles that show dates drop the end's date when it falls on the start's day.
    // dtFirstDateAndTime never shows the end's date.
    const Case cases[] = {
        {dtTimeOnly, Clock(11), "9:30:00 AM - 11:00:00 AM (1:30:00)"},
        {dtDateOnly, Clock(11), "3/2/2026 - 3/2/2026 (1:30:00)"},
        {dtDateAndTime, Clock(14, 15), "3/2/2026 9:30:00 AM - 2:15:00 PM (4:45:00)"},
        {dtDateAndTime, Clock(10, 0, 0, 2), "3/2/2026 9:30:00 AM - 3/4/2026 10:00:00 AM (2 0:30:00)"},
        {dtTimeAndDate, Clock(11), "9:30:00 AM 3/2/2026 - 11:00:00 AM (1:30:00)"},
        {dtTimeAndDate, Clock(11, 0, 0, 1), "9:30:00 AM 3/2/2026 - 11:00:00 AM 3/3/2026 (1 1:30:00)"},
        {dtFirstDateAndTime, Clock(11, 0, 0, 1), "3/2/2026 9:30:00 AM - 11:00:00 AM (1 1:30:00)"},
        {dtTimeAndFirstDate, Clock(11), "9:30:00 AM 3/2/2026 - 11:00:00 AM (1:30:00)"},
        {dtNone, Clock(11), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoHintText(c.style, s, c.end, {}, {}).toStdString(), c.text) << c.style;
    // Own formats; the length still reads on a 24-hour clock.
    EXPECT_EQ(AutoHintText(dtTimeOnly, Clock(1), Clock(15, 20), {}, "hh:nn AMPM").toStdString(),
              "01:00 AM - 03:20 PM (14:20)");
    // An own date format replaces only the date part. The length still prints as "1:00:00".
    EXPECT_EQ(AutoHintText(dtDateOnly, Clock(1), Clock(2), "yyyy-mm-dd", {}).toStdString(),
              "2026-03-02 - 2026-03-02 (1:00:00)");
}
