#pragma once
// Numbers a user types that are stored in a Float field (F(20,8), eleven
// places before the point with the sign among them, docs/table-files.md):
// an hourly rate and what it adds up to, a work calendar's hours per day.
// A number past them was taken by the window and refused by the table at the
// write, in a box naming the table's file that the keys typed on answered;
// every such number goes through the rule here before anything is written.

#include <string>
#include <string_view>

namespace tw::data {

// The places a Float field holds before the decimal point, the sign included.
inline constexpr int kFloatFieldWholePlaces = 11;

// True when value is stored in a Float field as it is.
bool FloatFieldHolds(double value);

// Why a typed number cannot be kept, in the words of someone who typed it:
// what names it ("The hourly rate"). Empty when it fits.
std::string NumberRefusal(std::string_view typed, double value, std::string_view what);

}  // namespace tw::data
