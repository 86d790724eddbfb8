/*
 * Converts and checks what the task editor's length, rate, description and repeat fields hold.
 * Lengths in hours, days, weeks or months become hours through the work calendar, and costs
 * multiply a Currency rate by hours in fixed point. ValidateTaskInput reports only the first
 * refusal, together with the field it concerns. The description limit is the narrowest DESC column
 * of four tables, measured once per run.
 */
#include "tasks/editor/lengthrules.h"

#include <algorithm>
#include <cmath>

#include "data/durationtext.h"
#include "data/layouts/namefit.h"
#include "data/layouts/numberfit.h"
#include "data/nametexts.h"
#include "data/textroutines.h"

namespace tw::tasks {

float LengthToHours(const schedule::WorkCalendar& calendar, int unit, std::string_view lengthText)
{
    // Text that is not a number counts as 0, and a negative value becomes 0. With 8 hours a day
    // and 5 days a week, 2 weeks give 80 hours and 1 month gives 40 × 52 / 12 ≈ 173.33 hours.
    // Hours and any other unit pass through unchanged.
    double value = data::ParseNumber(lengthText).value_or(0.0);
    if (value < 0)
        value = 0;
    const double perDay = calendar.HoursPerDay();
    double hours = value;
    switch (unit) {
    case UnitDays: hours = value * perDay; break;
    case UnitWeeks: hours = value * calendar.DaysPerWeek() * perDay; break;
    case UnitMonths: hours = value * calendar.DaysPerWeek() * perDay * 52.0 * (1.0 / 12.0); break;
    default: break;
    }
    return schedule::CeilQuarterHour(1.0f, static_cast<float>(hours));
}

std::string SpinLength(std::string_view lengthText, int unit, bool up)
{
    const bool inHours = unit == UnitHours;
    const double step = inHours ? 0.25 : 1.0;
    double value = data::ParseNumber(lengthText).value_or(0.0);
    // Going down, the value stops at one step: 0.25 hours stays 0.25, and 3 days become 2. Text
    // that is not a number counts as 0, so going up gives one step.
    value = up ? value + step : std::max(value - step, step);
    // As the length is shown when the editor opens: the desk's separator, whatever the C locale says.
    return data::FixedNumberText(value, inHours ? 2 : 1);
}

std::string WholeLength(std::string_view lengthText)
{
    const std::optional<double> value = data::ParseNumber(lengthText);
    if (!value)
        return std::string(lengthText);
    // Truncates toward zero: 3.7 gives "3" and -2.5 gives "-2".
    return std::to_string(static_cast<long long>(std::trunc(*value)));
}

int DescriptionWidth()
{
    static const int width = [] {
        int narrowest = 0;
        for (const char* table : {"Charts.DBF", "ICharts.DBF", "Tasks.DBF", "ITasks.dbf"}) {
            const int w = data::CharFieldWidth(table, "DESC");
            narrowest = narrowest == 0 ? w : std::min(narrowest, w);
        }
        return narrowest;
    }();
    return width;
}

std::string SeriesDescriptionRefusal(std::string_view description, int count)
{
    // Numbers only grow along a series, so its last description is the longest. A count of 12
    // checks "<description> 12"; a count below 1 is taken as 1.
    return data::NameRefusal(NumberedDescription(description, std::max(count, 1) - 1), DescriptionWidth(),
                             "The series' last description", "a task's description");
}

Validation ValidateTaskInput(std::string_view lengthText, std::string_view rateText,
                             std::string_view descriptionText)
{
    // The checks run in the order length, rate, rate digits, description. A length must be above
    // zero, but a rate of zero passes. Input is set only when every check passes.
    Validation v;
    const std::optional<double> length = data::ParseNumber(lengthText);
    if (!length || *length <= 0) {
        v.Refusal = "Enter task length";
        v.Refused = Validation::Field::Length;
        return v;
    }
    const std::optional<Currency> rate = data::ParseAmount(rateText);
    if (!rate || *rate < Currency()) {
        v.Refusal = "Enter task hourly rate";
        v.Refused = Validation::Field::Rate;
        return v;
    }
    if (std::string refusal = data::NumberRefusal(rateText, rate->ToDouble(), "The hourly rate"); !refusal.empty()) {
        v.Refusal = std::move(refusal);
        v.Refused = Validation::Field::Rate;
        return v;
    }
    // The description is checked and stored trimmed.
    std::string description = data::TrimBlanks(descriptionText);
    if (description.empty()) {
        v.Refusal = "Enter task description";
        v.Refused = Validation::Field::Description;
        return v;
    }
    // Refused before anything is written: a letter the tables cannot hold
    // failed the write of the first item, a series' or the task list's; a
    // description cut at the write lost its end without a word.
    if (std::string refusal = data::NameRefusal(description, DescriptionWidth(), "The task's description",
                                                "a task's description");
        !refusal.empty()) {
        v.Refusal = std::move(refusal);
        v.Refused = Validation::Field::Description;
        return v;
    }
    v.Input = TaskInput{*rate, std::move(description)};
    return v;
}

std::string RepeatCountRefusal(std::string_view typed, int maximum)
{
    const std::string trimmed = data::TrimBlanks(typed);
    // At most nine digits keeps std::stoi within a 32-bit int. Signs and empty text fail. With a
    // maximum of 20, "0" and "12" pass and "25" fails.
    const bool whole = !trimmed.empty() && trimmed.size() <= 9
        && trimmed.find_first_not_of("0123456789") == std::string::npos;
    if (whole && std::stoi(trimmed) <= maximum)
        return {};
    return "'" + trimmed + "' is not a number of occurrences this repeat can make: enter a whole number up to "
        + std::to_string(maximum);
}

Currency TotalCost(Currency rate, float hours)
{
    // Both raw values are fixed point with Currency::Scale units per one. The 128-bit product
    // cannot overflow before the division, which truncates, brings it back to that scale. For
    // example, 2.5 hours at 40.00 give 100.00.
    const __int128 product =
        static_cast<__int128>(Currency::FromDouble(hours).Raw()) * rate.Raw() / Currency::Scale;
    return Currency::FromRaw(static_cast<std::int64_t>(product));
}

// n counts from 0: "Paint" with 0 gives "Paint 1".
std::string NumberedDescription(std::string_view description, int n)
{
    // Every occurrence is numbered from the user's own description, so that
    // one number never follows another and no word of it gives way.
    return std::string(description) + " " + std::to_string(n + 1);
}

}  // namespace tw::tasks
