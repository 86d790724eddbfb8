/*
 * Picks a unit for a number of working hours and writes the number with the locale's decimal
 * separator. FixedNumberText writes through std::to_chars in fixed form, and DurationText divides
 * by the calendar's hours per unit before writing.
 */
#include "data/durationtext.h"

#include <charconv>

#include "platform/datetime/localetexts.h"

namespace tw::data {

std::string FixedNumberText(double value, int decimals)
{
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // If to_chars fails, the text is empty.
    std::string text(buffer, written.ec == std::errc() ? written.ptr : buffer);
    for (char& c : text) {
        if (c == '.')
            c = locale::Formats().decimalSeparator;
    }
    return text;
}

std::string DurationText(const CalendarHours& calendar, int& unit, float hours, std::string& unitWord)
{
    if (unit < 0) {
        // With the default calendar, 100 hours is more than 80 but no more than 173.5, so unit 1
        // is chosen, and it is written as "12.5" with " days".
        if (hours <= 2 * calendar.HoursPerWeek)
            unit = 0;
        else if (hours <= calendar.HoursPerMonth)
            unit = 1;
        else if (hours <= calendar.HoursPerYear)
            unit = 2;
        else
            unit = 3;
    }
    // As the locale writes numbers, with two decimals for hours and one for the larger units.
    std::string number;
    switch (unit) {
    case 0:
        number = FixedNumberText(static_cast<double>(hours), 2);
        unitWord = " hours";
        break;
    case 1:
        number = FixedNumberText(static_cast<double>(hours / calendar.HoursPerDay), 1);
        unitWord = " days";
        break;
    case 2:
        number = FixedNumberText(static_cast<double>(hours / calendar.HoursPerWeek), 1);
        unitWord = " weeks";
        break;
    // Any unit of 3 or above shows months.
    default:
        number = FixedNumberText(static_cast<double>(hours / calendar.HoursPerMonth), 1);
        unitWord = " months";
        break;
    }
    return number;
}

}  // namespace tw::data
