/*
 * Drives the lenient date and time readers over typed texts in two locales. Each case pins a
 * locale only long enough to copy its formats, then hands the copy and a fixed today to
 * StrToDateEx or StrToTimeEx, so the readers work from the copy rather than the live locale. Dates
 * are compared as year-month-day strings, with "0" for no date; times are compared as encoded day
 * fractions.
 */
#include "controls/entry/fcdateparse.h"

#include "platform/datetime/localenumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::controls {
namespace {

using tw::locale::EConvertError;
using tw::locale::LocaleFormats;

// Tuesday, 8 December 2026 stands for today in every case.
const TDateTime kToday = EncodeDate(2026, 12, 8);

// Pins the named locale, copies its formats and pins en_US again, so the global locale is en_US
// after each call whatever name was asked for.
LocaleFormats Pinned(const char* name)
{
    tw::locale::PinLocale(name);
    LocaleFormats f = tw::locale::Formats();
    tw::locale::PinLocale("en_US");
    return f;
}

std::string Shown(TDateTime v)
{
    // Zero is the readers' no-date value; it is shown as "0" so it stays apart from any decoded
    // day.
    if (v == 0)
        return "0";
    const DateFields d = DecodeDate(v);
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

struct DateCase {
    const char* locale;
    const char* text;
    const char* expected;  // year-month-day, or "0"
};

TEST(LenientDates, ReadTypedDatesInTheLocalesOrder)
{
    // Missing parts come from kToday: "5" is month 5 with today's day 8 and year 2026. Two-digit
    // years: 49 reads as 2049, while 50 and 99 read as 1950 and 1999.
    const DateCase cases[] = {
        // Month-day-year.
        {"en_US", "12/25/99", "1999-12-25"},
        {"en_US", "12/25/49", "2049-12-25"},
        {"en_US", "1/1/50", "1950-1-1"},
        {"en_US", "25/12/2005", "2005-12-25"},  // 25 cannot be a month
        {"en_US", "13/5/2020", "2020-5-13"},
        {"en_US", "1225", "2026-12-25"},        // 2 + 2 digits
        {"en_US", "704", "2026-7-4"},           // 1 + 2
        {"en_US", "51299", "1999-5-12"},        // 1 + 2 + 2
        {"en_US", "051299", "1999-5-12"},       // 2 + 2 + 2
        {"en_US", "7/4", "2026-7-4"},
        {"en_US", "5", "2026-5-8"},             // today's day and year
        {"en_US", "Dec 5", "2026-12-5"},
        {"en_US", "december 5, 2027", "2027-12-5"},
        {"en_US", "5 Dec", "2026-12-5"},        // the number before the name is the day
        {"en_US", "5 Dec 2027", "2027-12-5"},
        {"en_US", "Mar", "2026-3-8"},
        {"en_US", "2/31/2005", "0"},
        {"en_US", "", "0"},
        {"en_US", "   ", "0"},
        {"en_US", "12/0/2005", "0"},
        // Day-month-year.
        {"de_DE", "25.12.2005", "2005-12-25"},
        {"de_DE", "5.12.", "2026-12-5"},
        {"de_DE", "0512", "2026-12-5"},
        {"de_DE", "5 Dezember", "2026-12-5"},
        {"de_DE", "Dezember 5", "2026-12-5"},
        {"de_DE", "3. März 2027", "2027-3-3"},
        {"de_DE", "5 Dec", "2026-12-5"},         // US English names always read
        {"de_DE", "1.1.49", "2049-1-1"},
        {"de_DE", "31.2.2005", "0"},
    };
    // Pinned runs per case, so each case reads only its own locale's order and month names.
    for (const auto& c : cases) {
        const LocaleFormats f = Pinned(c.locale);
        EXPECT_EQ(Shown(StrToDateEx(c.text, f, kToday)), c.expected) << c.locale << " '" << c.text << "'";
    }
}

TEST(LenientDates, MonthTakenByANumberGoesToTheDayWhenANameFollows)
{
    const LocaleFormats us = Pinned("en_US");
    // Without the hand-over the 5 was lost and today's day (8) stayed.
    EXPECT_EQ(Shown(StrToDateEx("5 December", us, kToday)), "2026-12-5");
    EXPECT_EQ(Shown(StrToDateEx("5-dec-2025", us, kToday)), "2025-12-5");
}

TEST(LenientDates, DigitRunTooLongForThirtyTwoBitsThrows)
{
    const LocaleFormats us = Pinned("en_US");
    // Eleven nines pass the largest 32-bit signed value, 2147483647, which has only ten digits;
    // the date and the time readers both throw rather than wrap.
    EXPECT_THROW(StrToDateEx("99999999999", us, kToday), EConvertError);
    EXPECT_THROW(StrToDateEx("1/1/99999999999", us, kToday), EConvertError);
    EXPECT_THROW(StrToTimeEx("99999999999", us), EConvertError);
}

struct TimeCase {
    const char* locale;
    const char* text;
    int hour, minute, second, msec;
};

TEST(LenientTimes, ReadTypedTimesWithMarkersAndFixUps)
{
    // Twelve with an AM marker is hour 0 and with PM stays 12; seven with PM is 19. Texts with no
    // digits, such as "" and "noon", read as midnight, and de_DE still takes the English p.
    const TimeCase cases[] = {
        {"en_US", "930", 9, 30, 0, 0},
        {"en_US", "1230 a", 0, 30, 0, 0},
        {"en_US", "7p", 19, 0, 0, 0},
        {"en_US", "7 pm", 19, 0, 0, 0},
        {"en_US", "12:15 PM", 12, 15, 0, 0},
        {"en_US", "12 am", 0, 0, 0, 0},
        {"en_US", "25:70", 1, 0, 0, 0},       // hour less 24, minutes over 59 are 0
        {"en_US", "10:61:75", 10, 0, 0, 0},
        {"en_US", "9:30:15", 9, 30, 15, 0},
        {"en_US", "1:2:3:4", 1, 2, 3, 0},     // no field left for the fourth number
        {"en_US", "", 0, 0, 0, 0},
        {"en_US", "noon", 0, 0, 0, 0},
        {"de_DE", "14:30", 14, 30, 0, 0},
        {"de_DE", "1430", 14, 30, 0, 0},
        {"de_DE", "7p", 19, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const LocaleFormats f = Pinned(c.locale);
        EXPECT_DOUBLE_EQ(StrToTimeEx(c.text, f), EncodeTime(c.hour, c.minute, c.second, c.msec))
            << c.locale << " '" << c.text << "'";
    }
}

TEST(LenientTimes, MillisecondsShrinkByTensUntilTheyFit)
{
    LocaleFormats f = Pinned("en_US");
    f.longTimeFormat = "hh:nn:ss.zzz";
    // 12345 is cut by tens to 1234, then to 123, the first value under 1000.
    EXPECT_DOUBLE_EQ(StrToTimeEx("1:2:3.12345", f), EncodeTime(1, 2, 3, 123));
    // Three and four digits are cut like "930" and "1230" wherever they stand.
    EXPECT_DOUBLE_EQ(StrToTimeEx("1:2:3.999", f), EncodeTime(1, 2, 3, 9));
    EXPECT_DOUBLE_EQ(StrToTimeEx("1:2:3.99", f), EncodeTime(1, 2, 3, 99));
}

TEST(LenientTimes, TheLocalesOwnMarkersCount)
{
    // The markers are replaced on the copy only; the English PM still reads beside them.
    LocaleFormats f = Pinned("en_US");
    f.timeAMString = "vorm.";
    f.timePMString = "nachm";
    EXPECT_DOUBLE_EQ(StrToTimeEx("3 nachm", f), EncodeTime(15, 0, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTimeEx("3 PM", f), EncodeTime(15, 0, 0, 0));
}

}  // namespace
}  // namespace tw::controls
