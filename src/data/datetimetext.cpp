/*
 * Turns instants into the locale's text and bounds which dates a task may take. That range is
 * half-open, from kFirstTaskDate up to but not including kAfterLastTaskDate, and the refusal
 * message names its ends.
 */
#include "data/datetimetext.h"

#include "data/textroutines.h"
#include "platform/datetime/localetexts.h"

namespace tw::data {

std::string DateTimeText(TDateTime value)
{
    std::string text = locale::DateTimeToStr(value);
    // The word is added before DropSeconds, so the seconds are dropped from the text that already
    // carries it.
    if (TimePart(value) == 0)
        text += " midnight";
    return DropSeconds(text);
}

namespace {

// 1/1/1900 and the day after 12/31/2099.
constexpr double kFirstTaskDate = 2.0;
constexpr double kAfterLastTaskDate = 73051.0;

}  // namespace

bool IsTaskDate(TDateTime date)
{
    // The upper bound is exclusive, so any time of day on the last allowed date is still accepted.
    return date >= kFirstTaskDate && date < kAfterLastTaskDate;
}

TDateTime FirstTaskDate()
{
    return kFirstTaskDate;
}

TDateTime LastTaskDate()
{
    // Subtracting 1 gives the last allowed whole day, rather than the day after it.
    return kAfterLastTaskDate - 1;
}

std::string TaskDateRefusal(TDateTime typed)
{
    return locale::DateToStr(typed) + " is not a date a task can take: enter a date from "
        + locale::DateToStr(kFirstTaskDate) + " to " + locale::DateToStr(kAfterLastTaskDate - 1) + ".";
}

}  // namespace tw::data
