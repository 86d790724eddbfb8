#pragma once
// The block of time that the insert and remove dialogs name: a start, a
// length in hours, days, weeks or months, and the end that follows.

#include <optional>
#include <string>
#include <string_view>

#include "platform/datetime/datetime.h"

namespace tw::timeblocks {

enum SlotUnit : int { kSlotHours = 0, kSlotDays = 1, kSlotWeeks = 2, kSlotMonths = 3 };

struct SlotBlock {
    TDateTime Start = 0;  // S, on the quarter-hour grid
    TDateTime End = 0;    // E, on the quarter-hour grid
    float Hours = 0;      // H, wall-clock hours of the block, not rounded
    int Unit = kSlotDays;
};

// The typed length, read as every typed number of the program is
// (data::ParseNumber: "1,5" and "1.5" alike); nothing for a text that is no
// number or no length above 0, which the dialogs refuse rather than guess.
std::optional<float> SlotLengthFromText(std::string_view text);
// What the dialogs say of a typed length they cannot take.
std::string SlotLengthRefusal(std::string_view text);

// A day beyond its month's length becomes the 1st of the next month (no
// clamp: 31 January + 1 month is 1 March). February has 29 days in a leap year.
void AdvancePastMonthEnd(int& year, int& month, int& day);

// S, E and H of a block of `length` units from `start`. Months count every
// started month (2.5 months are three), each with its own length.
SlotBlock ComputeSlotBlock(TDateTime start, float length, int unit);
// Why the dialogs cannot take a block of the typed length: its end lies past
// the last date a task can take (the tasks it pushes back could go nowhere).
// Empty when it ends in time.
std::string SlotBlockRefusal(const SlotBlock& block, std::string_view typed);

// An instant as both dialogs and the status bar name a block's ends: the
// locale's short date and short time, without seconds.
std::string SlotTimeText(TDateTime instant);

// A number as its shortest decimal text ("4", "2.5"), as the notes show it.
std::string ShortestNumberText(float value);

}  // namespace tw::timeblocks
