// The arithmetic of the task editor's length, spin, validation and cost.
#include <gtest/gtest.h>

#include "platform/datetime/localetexts.h"
#include "schedule/calendars.h"
#include "tasks/editor/lengthrules.h"

namespace tw::tasks {
namespace {

using schedule::testing::Time;

// Monday to Friday, 8:00 to 16:00.
schedule::WorkCalendar EightHourWeekdays()
{
    schedule::CalendarRecord r;
    r.START1 = Time(8, 0);
    r.END1 = Time(16, 0);
    return schedule::testing::Loaded(r);
}

TEST(LengthRules, LengthsInEveryUnitBecomeQuarterHoursOfTheCalendar)
{
    const schedule::WorkCalendar calendar = EightHourWeekdays();
    const struct {
        const char* length;
        int unit;
        float hours;
    } rows[] = {
        {"1", UnitDays, 8.0f},      {"1", UnitWeeks, 40.0f},
        {"1", UnitMonths, 173.5f},  // 40 x 52 / 12 = 173.33, up to the quarter
        {"0.1", UnitHours, 0.25f},  {"2.25", UnitHours, 2.25f},
        {" 1.5 ", UnitDays, 12.0f}, {"abc", UnitDays, 0.0f},  // not a number: no hours, no failure
        {"-3", UnitHours, 0.0f},    {"", UnitHours, 0.0f},
        {"1,5", UnitHours, 1.5f},  // as a decimal-comma locale writes it
        {"1,5.0", UnitHours, 0.0f}, {"1,000,5", UnitHours, 0.0f},
        {"1,000", UnitHours, 0.0f},  // a thousand or one: refused, not guessed
        {"1,25", UnitHours, 1.25f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(LengthToHours(calendar, row.unit, row.length), row.hours)
            << row.length << " in unit " << row.unit;
}

TEST(LengthRules, SpinButtonsStopAtTheirLowerLimits)
{
    locale::PinLocale("en_US");
    const struct {
        const char* length;
        int unit;
        bool up;
        const char* result;
    } rows[] = {
        {"0.50", UnitHours, false, "0.25"},     {"0.25", UnitHours, false, "0.25"},
        {"0.1", UnitHours, false, "0.25"},      {"0.25", UnitHours, true, "0.50"},
        {"19200", UnitHours, true, "19200.25"},  // the limit is the length handler's business
        {"1.0", UnitDays, false, "1.0"},        {"2", UnitWeeks, false, "1.0"},
        {"2", UnitMonths, true, "3.0"},         {"x", UnitDays, true, "1.0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SpinLength(row.length, row.unit, row.up), row.result)
            << row.length << (row.up ? " up" : " down") << " in unit " << row.unit;
}

// The stepped length is written as the editor shows lengths, the desk's
// separator whichever the typist used.
TEST(LengthRules, SpinButtonsWriteTheDesksDecimalSeparator)
{
    const struct {
        const char* locale;
        const char* length;
        int unit;
        const char* result;
    } rows[] = {
        {"de_DE", "1,5", UnitHours, "1,75"}, {"de_DE", "1.5", UnitHours, "1,75"},
        {"de_DE", "2", UnitDays, "3,0"},     {"fr_FR", "0,25", UnitHours, "0,50"},
        {"en_US", "1,5", UnitHours, "1.75"},
    };
    for (const auto& row : rows) {
        locale::PinLocale(row.locale);
        EXPECT_EQ(SpinLength(row.length, row.unit, true), row.result) << row.locale << " " << row.length;
    }
    locale::PinLocale("en_US");
}

TEST(LengthRules, WholeLengthKeepsTextThatIsNoNumber)
{
    EXPECT_EQ(WholeLength("2.75"), "2");
    EXPECT_EQ(WholeLength("-1.5"), "-1");
    EXPECT_EQ(WholeLength("two"), "two");
}

TEST(LengthRules, ValidationRefusesWithTheTextTheUserSees)
{
    const struct {
        const char* length;
        const char* rate;
        const char* description;
        const char* refusal;
    } rows[] = {
        {"0", "10", "Paint", "Enter task length"},       {"-1", "10", "Paint", "Enter task length"},
        {"one", "10", "Paint", "Enter task length"},     {"1", "-5", "Paint", "Enter task hourly rate"},
        {"1", "ten", "Paint", "Enter task hourly rate"}, {"1", "", "Paint", "Enter task hourly rate"},
        {"1", "10", "   ", "Enter task description"}, {"1", "1,000", "Paint", "Enter task hourly rate"},
        // Read as Import from QuickBooks reads its rate: a fifth decimal is
        // not rounded away unseen, an exponent is no form the desk shows.
        {"1", "0.12345", "Paint", "Enter task hourly rate"}, {"1", "1e3", "Paint", "Enter task hourly rate"},
    };
    for (const auto& row : rows) {
        const Validation v = ValidateTaskInput(row.length, row.rate, row.description);
        EXPECT_FALSE(v.Input.has_value()) << row.refusal;
        EXPECT_EQ(v.Refusal, row.refusal);
    }
    // A description is stored whole, trimmed, to the width every table
    // holds; one longer is refused in words, never cut.
    ASSERT_EQ(DescriptionWidth(), 80);
    const Validation ok = ValidateTaskInput("1", " 37.5 ", "  " + std::string(80, 'x') + " ");
    ASSERT_TRUE(ok.Input.has_value());
    EXPECT_EQ(ok.Input->Description, std::string(80, 'x'));
    const Validation tooLong = ValidateTaskInput("1", "10", std::string(81, 'x'));
    EXPECT_FALSE(tooLong.Input.has_value());
    EXPECT_EQ(tooLong.Refusal, "The task's description \"" + std::string(81, 'x')
                                   + "\" has 81 characters; a task's description holds 80");
    EXPECT_EQ(ok.Input->HourlyRate.ToText(2), "37.50");
    EXPECT_TRUE(ValidateTaskInput("1", "0", "Free work").Input.has_value());
    EXPECT_EQ(ValidateTaskInput("1,5", "37,25", "Paint").Input->HourlyRate.ToText(2), "37.25");
}

TEST(LengthRules, TotalCostCutsTheProductToFourDecimals)
{
    EXPECT_EQ(TotalCost(*Currency::FromText("37.5"), 7.25f).ToText(), "271.8750");
    // 0.3333 x 0.25 = 0.083325: cut, not rounded, at the fourth decimal.
    EXPECT_EQ(TotalCost(*Currency::FromText("0.3333"), 0.25f).ToText(), "0.0833");
    EXPECT_EQ(TotalCost(Currency(), 19200.0f).ToText(), "0.0000");
}

// An occurrence's number follows the user's whole description: no word of
// it gives way, a number of its own included.
TEST(LengthRules, NumberedDescriptionKeepsEveryWord)
{
    const struct {
        const char* description;
        int n;
        const char* numbered;
    } cases[] = {
        {"Weekly boiler check", 0, "Weekly boiler check 1"},
        {"Weekly boiler check", 3, "Weekly boiler check 4"},
        {"Mow", 2, "Mow 3"},
        {"Service flat 2", 1, "Service flat 2 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberedDescription(c.description, c.n), c.numbered) << c.description;
}

// A series is refused before its first write when its last, longest
// numbered description has no room; a description that fits with its
// number goes.
TEST(LengthRules, ASeriesWhoseLastNumberHasNoRoomIsRefused)
{
    const struct {
        std::size_t length;
        int count;
        bool refused;
    } cases[] = {{78, 9, false}, {78, 10, true}, {77, 10, false}, {79, 2, true}, {80, 1, true}, {10, 99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters, " + std::to_string(c.count) + " occurrences");
        const std::string refusal = SeriesDescriptionRefusal(std::string(c.length, 'w'), c.count);
        EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
    }
}

}  // namespace
}  // namespace tw::tasks
