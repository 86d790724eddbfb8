#pragma once
// Every start and end that the program stores or compares lies on a
// 15-minute grid; this is the one rounding onto it.

#include "platform/datetime/datetime.h"

namespace tw::data {

// 15 minutes as a fraction of a day.
inline constexpr double kQuarterHour = 15.0 / kMinutesPerDay;
inline constexpr int kQuartersPerDay = 96;

// Rounds up to the next quarter hour; seconds and milliseconds are dropped,
// never rounded up (10:15:59 stays 10:15, 10:16 becomes 10:30, 23:46 becomes
// 0:00 of the next day). Instants before 1899 or beyond 9999 come back
// unchanged.
TDateTime RoundUpToQuarterHour(TDateTime value);

// The value to store for an instant on the grid in a table's number field of
// eight decimals. Most quarter hours (8:00 is a third of a day) have no
// exact decimal form, and the nearest text can lie below the instant: another
// program that turns the stored days into a clock time shows 7:59. The text
// is rounded up instead, so that it lies on the quarter hour or less than a
// millisecond after it; the program reads either back as the same instant.
// Instants off the grid come back unchanged.
TDateTime StoredInstant(TDateTime value);

}  // namespace tw::data
