/*
 * Turns what the insert and remove dialogs are given into a SlotBlock, and blocks and numbers back
 * into text. A typed length is parsed, or its refusal worded. ComputeSlotBlock then derives the
 * quarter-hour start, the end and the wall-clock hours for the chosen unit. SlotBlockRefusal
 * checks that end against the last task date, and the remaining helpers format instants and
 * numbers for status text and notes.
 */
#include "schedule/slots/slotblock.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "data/datetimetext.h"
#include "data/quartergrid.h"
#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"

namespace tw::timeblocks {

std::optional<float> SlotLengthFromText(std::string_view text)
{
    const std::optional<double> value = data::ParseNumber(text);
    // The negated comparison also turns away NaN, and values above the largest float are refused
    // so the cast below cannot overflow.
    if (!value || !(*value > 0) || *value > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*value);
}

std::string SlotLengthRefusal(std::string_view text)
{
    const std::string trimmed = data::TrimBlanks(text);
    // Built with the locale's decimal separator, so the example reads as a number the user can
    // type back.
    const std::string example = "1" + std::string(1, locale::Formats().decimalSeparator) + "5";
    if (trimmed.empty())
        return "Enter the length of the block of time, such as " + example;
    return "'" + trimmed + "' is not a length: enter a number above 0, such as " + example;
}

void AdvancePastMonthEnd(int& year, int& month, int& day)
{
    if (month < 1 || month > 12 || day <= DaysInMonth(year, month))
        return;
    day = 1;
    if (++month > 12) {
        month = 1;
        ++year;
    }
}

SlotBlock ComputeSlotBlock(TDateTime start, float length, int unit)
{
    SlotBlock block;
    block.Unit = unit;
    TDateTime end = start;
    switch (unit) {
    case kSlotHours:
        // TDateTime counts in days, so a length of 6 hours adds 0.25.
        end = start + static_cast<double>(length) / 24.0;
        block.Hours = length;
        break;
    case kSlotDays:
        end = start + length;
        block.Hours = 24 * length;
        break;
    case kSlotWeeks:
        end = start + 7.0 * length;
        block.Hours = 168 * length;
        break;
    case kSlotMonths: {
        DateFields date = DecodeDate(start);
        int year = date.year;
        int month = date.month;
        float hours = 0;
        // Counted no further than the last date a task can take: a length
        // of millions of months ran for seconds and then encoded no date.
        for (int i = 0; static_cast<float>(i) < length && data::IsTaskDate(EncodeDate(year, month, 1)); ++i) {
            hours += 24.0f * static_cast<float>(DaysInMonth(year, month));
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        int day = date.day;
        AdvancePastMonthEnd(year, month, day);
        // The end keeps the start's time of day on the advanced date.
        end = ComposeDateTime(EncodeDate(year, month, day), TimePart(start));
        block.Hours = hours;
        break;
    }
    default: break;
    }
    block.Start = data::RoundUpToQuarterHour(start);
    // An end past every date a task can take is no instant of the grid: left
    // as it is for SlotBlockRefusal to refuse.
    block.End = data::IsTaskDate(end) ? data::RoundUpToQuarterHour(end) : end;
    return block;
}

std::string SlotBlockRefusal(const SlotBlock& block, std::string_view typed)
{
    if (data::IsTaskDate(block.End))
        return {};
    return "'" + data::TrimBlanks(typed) + "' is too long: the block of time must end by "
        + locale::DateToStr(data::LastTaskDate()) + ", the last date a task can take";
}

std::string SlotTimeText(TDateTime instant)
{
    const locale::LocaleFormats& f = locale::Formats();
    return locale::FormatDateTime(f.shortDateFormat + ' ' + f.shortTimeFormat, instant);
}

std::string ShortestNumberText(float value)
{
    char buffer[32];
    // std::to_chars without a format gives the shortest text that reads back as the same float,
    // and 32 characters hold any float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace tw::timeblocks
