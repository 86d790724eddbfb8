/*
 * Does the arithmetic and the text conversions for Currency, which is a count of ten-thousandths.
 * FromText parses decimal text into that count without going through binary, and FromDouble goes
 * through FromText so a double keeps the digits it prints as. The operators round halves away from
 * zero, while the HalfEven and Truncated members follow the accounting rules. Every path keeps the
 * count within plus or minus the int64 maximum, so negating an amount can never overflow.
 */
#include "data/currency.h"

#include "platform/datetime/localetexts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tw {
namespace {

// kPowers holds the divisors used to go from four decimals down to 0 to 4; it is indexed by 4 -
// decimals or by decimals.
constexpr std::int64_t kPowers[] = {1, 10, 100, 1000, 10000};

// Division of a signed amount with halves rounded away from zero.
std::int64_t DivideRounded(std::int64_t value, std::int64_t divisor)
{
    // The divisor here is always a positive power of ten. For example, -15 divided by 10 gives q =
    // -1 and r = -5; since 2 × 5 ≥ 10, q becomes -2.
    std::int64_t q = value / divisor;
    std::int64_t r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += value < 0 ? -1 : 1;
    return q;
}

std::int64_t ClampToRaw(long double scaled)
{
    constexpr long double kMax = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    // NaN becomes zero. Scaled values at or beyond the limits clamp before the cast, so the cast
    // is only applied to values in range.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= kMax)
        return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -kMax)
        return -std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::round(scaled));  // std::round: halves away from zero
}

std::int64_t ClampWide(__int128 value)
{
    // The same symmetric range as ClampToRaw, used for results that were computed in 128 bits.
    constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
    if (value > kMax)
        return static_cast<std::int64_t>(kMax);
    if (value < -kMax)
        return static_cast<std::int64_t>(-kMax);
    return static_cast<std::int64_t>(value);
}

}  // namespace

Currency Currency::FromDoubleHalfEven(double value)
{
    // The binary value itself is rounded, as the accounting side does it:
    // 2.00005 is a hair below the half and goes down, 0.5 of a count goes to even.
    long double scaled = static_cast<long double>(value) * Scale;
    if (std::isnan(scaled))
        return FromRaw(0);
    constexpr long double kMax = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    if (scaled >= kMax)
        return FromRaw(std::numeric_limits<std::int64_t>::max());
    if (scaled <= -kMax)
        return FromRaw(-std::numeric_limits<std::int64_t>::max());
    // With the default rounding mode, a scaled value of exactly 2.5 counts becomes 2, and 3.5
    // becomes 4.
    return FromRaw(static_cast<std::int64_t>(std::nearbyintl(scaled)));  // default mode: halves to even
}

Currency Currency::TruncatedProduct(Currency other) const
{
    // The 128-bit product cannot overflow for any two int64 counts. For example, 0.0001 × 0.5
    // gives 1 × 5000 = 5000, and 5000 / 10000 truncates to 0.
    __int128 product = static_cast<__int128>(raw_) * other.raw_;
    return FromRaw(ClampWide(product / Scale));  // C++ division truncates toward zero
}

std::optional<Currency> Currency::TruncatedQuotient(Currency divisor) const
{
    if (divisor.raw_ == 0)
        return std::nullopt;
    // The dividend is scaled up first so the quotient stays in ten-thousandths. For example, 1 / 3
    // gives 100000000 / 30000 = 3333, which is 0.3333.
    __int128 dividend = static_cast<__int128>(raw_) * Scale;
    return FromRaw(ClampWide(dividend / divisor.raw_));
}

Currency Currency::FromDouble(double value)
{
    // Through the shortest decimal text first so that 0.00005 (stored a hair
    // below the half) still rounds up as the user typed it. std::to_chars
    // writes a point whatever the desktop's locale: printf would write a
    // German comma, which FromText refuses.
    char buffer[64];
    // Fifteen significant digits are enough for the 64-byte buffer in both fixed and exponent
    // form.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (written.ec == std::errc()) {
        if (auto parsed = FromText(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer))))
            return *parsed;
    }
    // This fallback catches text that FromText refuses. For example, 1e300 prints as "1e+300",
    // which needs more than 19 digits, so it lands here and clamps to the maximum; NaN and
    // infinity end up here too.
    return FromRaw(ClampToRaw(static_cast<long double>(value) * Scale));
}

std::optional<Currency> Currency::FromText(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Exponent forms come from %g of very small or large doubles.
    int exponent = 0;
    // The exponent is limited to four digits, so it can never overflow an int. The size check
    // further down decides whether the value fits.
    if (auto e = text.find_first_of("eE"); e != std::string_view::npos) {
        std::string_view expText = text.substr(e + 1);
        text = text.substr(0, e);
        bool expNegative = false;
        if (!expText.empty() && (expText.front() == '-' || expText.front() == '+')) {
            expNegative = expText.front() == '-';
            expText.remove_prefix(1);
        }
        if (expText.empty() || expText.size() > 4)
            return std::nullopt;
        for (char c : expText) {
            if (c < '0' || c > '9')
                return std::nullopt;
            exponent = exponent * 10 + (c - '0');
        }
        if (expNegative)
            exponent = -exponent;
    }
    std::string digits;
    int fractionDigits = 0;
    bool seenPoint = false;
    // A second point, a sign after the first character, or any other character rejects the whole
    // text.
    for (char c : text) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
            if (seenPoint)
                ++fractionDigits;
        } else {
            return std::nullopt;
        }
    }
    // A text with no digits, such as "", "-" or ".", gives nothing.
    if (digits.empty())
        return std::nullopt;
    // value = digits x 10^(exponent - fractionDigits); we want it x 10^4.
    int shift = exponent - fractionDigits + 4;
    std::size_t firstNonZero = digits.find_first_not_of('0');
    // All zeros, "-0" included, give plain zero without a sign.
    if (firstNonZero == std::string::npos)
        return FromRaw(0);
    digits = digits.substr(firstNonZero);
    // For example, "12" has shift 4 and becomes "120000". More than 19 digits in total is refused
    // before any arithmetic is done.
    if (shift > 0) {
        if (digits.size() + static_cast<std::size_t>(shift) > 19)
            return std::nullopt;
        digits.append(static_cast<std::size_t>(shift), '0');
        shift = 0;
    }
    // Drop the digits below a ten-thousandth, remembering the first for rounding.
    bool roundUp = false;
    if (shift < 0) {
        std::size_t drop = static_cast<std::size_t>(-shift);
        // If every digit lies below a half ten-thousandth, the result is 0. For example,
        // "0.000001" keeps only "1" after a drop of 2.
        if (drop > digits.size()) {
            digits = "0";
        } else {
            // For example, "0.12345" keeps "12345" with shift -1. The dropped '5' rounds up, so
            // "1234" becomes 1235, which is 0.1235. Likewise, "0.00005" drops its only digit and
            // becomes 1.
            roundUp = digits[digits.size() - drop] >= '5';
            digits.resize(digits.size() - drop);
            if (digits.empty())
                digits = "0";
        }
    }
    if (digits.size() > 19)
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (char c : digits)
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (roundUp)
        ++magnitude;
    // Nineteen digits always fit in 64 unsigned bits even after the round-up, so this single check
    // is what keeps the result within the int64 maximum.
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    auto raw = static_cast<std::int64_t>(magnitude);
    return FromRaw(negative ? -raw : raw);
}

Currency Currency::Rounded(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals >= 4)
        return *this;
    // For example, Rounded(2) of 1.2350 divides 12350 by 100 with a remainder of 50, which rounds
    // up to 124 and gives 1.24. Meanwhile 1.2345 gives 1.23.
    std::int64_t unit = kPowers[4 - decimals];
    return FromRaw(DivideRounded(raw_, unit) * unit);
}

std::string Currency::ToText(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    // Rounding happens before the sign is split off, so -0.0040 with 2 decimals reads "0.00", with
    // no minus sign.
    std::int64_t scaled = DivideRounded(raw_, kPowers[4 - decimals]);
    bool negative = scaled < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t unit = static_cast<std::uint64_t>(kPowers[decimals]);
    std::string text = std::to_string(magnitude / unit);
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % unit);
        text += '.';
        // The fraction is zero-padded on the left. For example, raw 10500 with 2 decimals gives
        // 105, which is written as "1" then "." then "05".
        text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return negative ? "-" + text : text;
}

Currency Currency::operator*(double factor) const
{
    // Hours come as doubles; the factor is brought to ten-thousandths as typed
    // and the exact product rounded once.
    return *this * FromDouble(factor);
}

Currency Currency::operator*(Currency other) const
{
    __int128 product = static_cast<__int128>(raw_) * other.raw_;
    __int128 q = product / Scale;
    __int128 r = product % Scale;
    // For example, 0.0001 × 0.5 leaves a remainder of 5000, which is half of Scale, so it rounds
    // up to 0.0001 where TruncatedProduct gives 0.
    if (2 * (r < 0 ? -r : r) >= Scale)
        q += product < 0 ? -1 : 1;
    constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
    if (q > kMax)
        q = kMax;
    if (q < -kMax)
        q = -kMax;
    return FromRaw(static_cast<std::int64_t>(q));
}

std::string ShownAmount(Currency amount, int decimals)
{
    std::string text = amount.ToText(decimals);
    // ToText writes at most one point, and none at all for 0 decimals, so only that one character
    // is swapped for the locale's separator.
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text[point] = locale::Formats().decimalSeparator;
    return text;
}

}  // namespace tw
