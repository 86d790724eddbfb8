/*
 * Trims, searches and splits text, cuts seconds from a time, swaps password letters, and reads
 * numbers and amounts the user typed. ParseNumber and ParseAmount both go through DecimalText,
 * which turns the desk's grouped form or a lone decimal comma into digits with '.'. A text that
 * could be read two ways is left as it is, so the parse refuses it.
 */
#include "data/textroutines.h"

#include "platform/datetime/localetexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tw::data {

std::string TrimBlanks(std::string_view text)
{
    // Every byte up to the space, tabs and CR included, counts as blank; the unsigned cast keeps
    // bytes from 128 up as text.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

bool ContainsText(std::string_view text, std::string_view part)
{
    // Empty text never contains anything, not even an empty part; an empty part in non-empty text
    // is found at once.
    if (text.empty() || part.size() > text.size())
        return false;
    return text.find(part) != std::string_view::npos;
}

std::string SwapPasswordLetters(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        // Walks the text backwards; each byte is read as signed, so one from 128 up is negative
        // and takes the +96 branch. Example: 'a' (97) becomes 1, and 1 becomes 97.
        int code = static_cast<std::int8_t>(*it);
        if (code > 96)
            code -= 96;
        else if (code < 27)
            code += 96;
        result += static_cast<char>(static_cast<std::uint8_t>(code));
    }
    return result;
}

std::string DropSeconds(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    int colons = 0;
    bool skipping = false;
    // Example: "10:15:30 AM" keeps "10:15", drops the second colon and "30", and resumes at the
    // space, giving "10:15 AM"; with no space after, everything from the second colon on is
    // dropped.
    for (char c : text) {
        if (skipping) {
            if (c != ' ')
                continue;
            skipping = false;
        } else if (c == ':' && ++colons == 2) {
            skipping = true;
            continue;
        }
        result += c;
    }
    return result;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        // Splits on line feeds only, so a CR stays at the end of its line; a final feed adds no
        // empty line, while "a\n\nb" gives three lines.
        const size_t feed = text.find('\n');
        if (feed == std::string_view::npos) {
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, feed));
        text.remove_prefix(feed + 1);
    }
    return lines;
}

namespace {

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A number in the desk's own grouped form ("1.234,5" under a decimal comma,
// "1,234.5" under a decimal point) as digits with '.' for the point; nothing
// when the text is not in that form.
std::optional<std::string> DeskGroupedText(const std::string& trimmed)
{
    const locale::LocaleFormats& formats = locale::Formats();
    const char point = formats.decimalSeparator, group = formats.thousandSeparator;
    if (point == group || trimmed.find(group) == std::string::npos)
        return std::nullopt;
    std::string_view rest = trimmed;
    std::string plain;
    if (rest.front() == '-' || rest.front() == '+') {
        plain += rest.front();
        rest.remove_prefix(1);
    }
    std::string_view whole = rest, fraction;
    const std::size_t at = rest.find(point);
    if (at != std::string_view::npos) {
        whole = rest.substr(0, at);
        fraction = rest.substr(at + 1);
        if (!AllDigits(fraction))
            return std::nullopt;
    }
    // Digits, then groups of exactly three after each separator.
    int groups = 0;
    // Example with ',' as point and '.' as group: "1.234,5" gives lead "1", leaves "234" as the
    // last group and returns "1234.5".
    for (std::size_t sep = whole.find(group); sep != std::string_view::npos; sep = whole.find(group)) {
        const std::string_view lead = whole.substr(0, sep);
        if (!AllDigits(lead) || (groups == 0 && lead.size() > 3) || (groups > 0 && lead.size() != 3))
            return std::nullopt;
        plain += lead;
        whole.remove_prefix(sep + 1);
        ++groups;
    }
    if (whole.size() != 3 || !AllDigits(whole))
        return std::nullopt;
    // One separator and no point ("1,000", "1.000") is a thousand to one user
    // and one to another; the program's own texts carry "1.234" as a point.
    if (groups == 1 && at == std::string_view::npos)
        return std::nullopt;
    plain += whole;
    if (!fraction.empty())
        plain += "." + std::string(fraction);
    return plain;
}

}  // namespace

std::string DecimalText(std::string_view text)
{
    std::string trimmed = TrimBlanks(text);
    if (std::optional<std::string> grouped = DeskGroupedText(trimmed))
        return *grouped;
    if (trimmed.find('.') != std::string::npos || std::count(trimmed.begin(), trimmed.end(), ',') != 1)
        return trimmed;
    // "1,000" is a thousand to an en_US user and one to a decimal-comma one:
    // left as it is (and so refused) rather than guessed. The program's own
    // texts never carry three decimals.
    const std::size_t comma = trimmed.find(',');
    const std::string_view after = std::string_view(trimmed).substr(comma + 1);
    // Example: "2,5" becomes "2.5", while "1,000" stays and then fails in from_chars at the comma.
    if (after.size() == 3 && AllDigits(after))
        return trimmed;
    trimmed[comma] = '.';
    return trimmed;
}

std::optional<double> ParseNumber(std::string_view text)
{
    const std::string trimmed = DecimalText(text);
    if (trimmed.empty())
        return std::nullopt;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars takes a minus but not a plus, so a leading plus is stepped over; fixed format
    // also refuses an exponent such as "1e5".
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Currency> ParseAmount(std::string_view text)
{
    const std::string plain = DecimalText(text);
    std::string_view rest = plain;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
        rest.remove_prefix(1);
    const std::size_t point = rest.find('.');
    const std::string_view whole = rest.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Digits only on each side of the point, at least one digit in all and at most four decimals:
    // "-.5" passes, "." and "1.23456" do not.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction) || fraction.size() > 4)
        return std::nullopt;
    return Currency::FromText(plain);
}

}  // namespace tw::data
