#pragma once

#include <string>

#include "platform/datetime/datetime.h"

namespace tw::data {

// The instant in the locale's short date and long time formats without the
// seconds ("12/8/2026 10:15 AM"); exactly midnight reads "12/8/2026 midnight".
std::string DateTimeText(TDateTime value);

// Whether a date typed for a task is one a task can take: 1/1/1900 to
// 12/31/2099. Before 30 December 1899 an instant's fraction counts the time
// of day backwards and no working time can be counted on it (6/15/1899
// 9:00 AM came back as 6/16); a date centuries from the others stretches
// every chart that shows both until each real bar is a hairline.
bool IsTaskDate(TDateTime date);
// The first and the last of those dates (1/1/1900, 12/31/2099).
TDateTime FirstTaskDate();
TDateTime LastTaskDate();
// Why a typed date was refused, naming the dates that are taken, in the
// locale's short date form.
std::string TaskDateRefusal(TDateTime typed);

}  // namespace tw::data
