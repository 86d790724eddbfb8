#pragma once
// Lenient readers for typed dates and times, as the date-time edits use them.
//
// They take digits with or without separators, month names, a missing year or
// day and AM/PM markers, and return 0 for a text that names no possible date
// or time rather than failing:
//
//   StrToDateEx("Dec 5")   -> 5 December of this year
//   StrToDateEx("1225")    -> 25 December of this year (month-day order)
//   StrToDateEx("2/31/05") -> 0
//   StrToTimeEx("1230 a")  -> 0:30
//
// Field order comes from the short date format (dates) and the long time
// format (times). A digit run too long for a 32-bit integer throws
// tw::locale::EConvertError. The overloads without formats read
// tw::locale::Formats() and today's date.

#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"

#include <string_view>

namespace tw::controls {

TDateTime StrToDateEx(std::string_view text, const tw::locale::LocaleFormats& formats, TDateTime today);
TDateTime StrToTimeEx(std::string_view text, const tw::locale::LocaleFormats& formats);

TDateTime StrToDateEx(std::string_view text);
TDateTime StrToTimeEx(std::string_view text);

}  // namespace tw::controls
