#include "data/layouts/numberfit.h"

#include "data/textroutines.h"

#include <charconv>
#include <cmath>

namespace tw::data {

bool FloatFieldHolds(double value)
{
    if (!std::isfinite(value))
        return false;
    // Written as the table writes it (eight decimals, rounded), so that a
    // number just under the limit that rounds up to it is counted as it lands.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    if (written.ec != std::errc())
        return false;
    const std::string_view digits(text, static_cast<std::size_t>(written.ptr - text));
    return digits.find('.') <= static_cast<std::size_t>(kFloatFieldWholePlaces);
}

std::string NumberRefusal(std::string_view typed, double value, std::string_view what)
{
    if (FloatFieldHolds(value))
        return {};
    return std::string(what) + " cannot be kept: '" + TrimBlanks(typed) + "' has more than "
        + std::to_string(value < 0 ? kFloatFieldWholePlaces - 1 : kFloatFieldWholePlaces)
        + " digits before the decimal point";
}

}  // namespace tw::data
