/*
 * Turns doubles into texts in the locale's notation and reads such texts back. Every formatter
 * first rounds the magnitude through ToDecimal into decimal digit strings, so FormatFloat and
 * FloatToStrF round alike. FormatFloat then splits its pattern with Sections, parses the chosen
 * section into placeholder items with Parse and lays the digits into them with Render. Separators
 * come from Formats() at each call. StrToFloat and StrToInt accept only a complete number and
 * throw EConvertError for anything else.
 */
#include "platform/datetime/localenumbers.h"

#include "platform/datetime/localetexts.h"
#include "platform/text/asciicase.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tw::locale {

namespace {

// A non-negative number rounded to `frac` decimals: its integer digits
// (empty for 0) and exactly `frac` fraction digits.
struct Decimal {
    // Empty when the rounded value is below one; otherwise it starts with a non-zero digit.
    std::string whole;
    // Always exactly the requested number of digits, padded with zeros past the fifteen
    // significant ones.
    std::string frac;
    bool IsZero() const
    {
        return whole.find_first_not_of('0') == std::string::npos
            && frac.find_first_not_of('0') == std::string::npos;
    }
};

Decimal ToDecimal(double v, int frac)
{
    Decimal d;
    // Zero, infinities and NaN all come out as zero with `frac` zeros, so FormatFloat renders them
    // through its zero branch.
    if (v == 0 || !std::isfinite(v)) {
        d.frac.assign(static_cast<size_t>(frac), '0');
        return d;
    }
    // Fifteen significant digits: what a double holds for certain, so that
    // 1.005 rounds as the decimal the user typed rather than its binary
    // neighbour 1.00499999999999989...
    char buf[64];
    // %.14e gives one digit, a point, fourteen digits and an exponent, e.g. 1.23400000000000e+03
    // for 1234; the next lines gather the fifteen digits without the point.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    // For 1234 the exponent is 3, so four digits stand before the point; for 0.05 it is -2, giving
    // -1.
    int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // digits before the point
    // keep is how many of the fifteen digits survive; a negative keep means the value is below a
    // tenth of the last fraction place and rounds to zero.
    const int keep = point + frac;
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        // Half away from zero: 1.005 to two places has digits 100 then 5, keep 3, so the kept 100
        // becomes 101 and the result is 1.01.
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            // Every kept digit was 9, or none was kept (keep 0), so the carry adds a leading
            // digit: 9.96 to one place becomes 10.0, and 0.6 to none becomes 1.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
    }
    // Positions before the first digit or past the last read as zero; this pads small fractions
    // (0.05 to three places: point -1, frac 050) and the whole part of large values.
    auto digitAt = [&](int idx) {
        return idx >= 0 && idx < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(idx)] : '0';
    };
    for (int i = 0; i < point; ++i)
        d.whole += digitAt(i);
    for (int k = 0; k < frac; ++k)
        d.frac += digitAt(point + k);
    return d;
}

// Splits at each ';' outside single or double quotes and keeps empty sections, so a section's
// position says what it is for; at least one section is always returned.
std::vector<std::string_view> Sections(std::string_view pattern)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(start));
    return out;
}

struct Item {
    // Literal carries its text, IntDigit and FracDigit their placeholder, and Point marks the
    // first decimal point.
    enum Kind { Literal, IntDigit, Point, FracDigit } kind;
    char placeholder = 0;  // '0' or '#'
    std::string text;
};

struct Section {
    std::vector<Item> items;
    // Set by a ',' anywhere before the point.
    bool thousands = false;
    int intPlaceholders = 0;
    // Integer placeholders from the first '0' onward: for "#0#" it is 2, so 5 shows as 05.
    int minInt = 0;
    int maxFrac = 0;
    // The position of the last '0' after the point; fraction digits up to it are shown even when
    // they are zeros.
    int minFrac = 0;
};

Section Parse(std::string_view s)
{
    Section sec;
    bool afterPoint = false;
    bool zeroSeen = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            size_t end = s.find(c, i + 1);
            if (end == std::string_view::npos)
                end = s.size();
            // An unterminated quote takes the rest of the section as literal text.
            sec.items.push_back({Item::Literal, 0, std::string(s.substr(i + 1, end - i - 1))});
            i = end;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                sec.items.push_back({Item::FracDigit, c, {}});
                ++sec.maxFrac;
                if (c == '0')
                    sec.minFrac = sec.maxFrac;
            } else {
                sec.items.push_back({Item::IntDigit, c, {}});
                ++sec.intPlaceholders;
                if (c == '0')
                    zeroSeen = true;
                if (zeroSeen)
                    ++sec.minInt;
            }
        } else if (c == '.') {
            // Only the first point becomes an item; later points are dropped, and the placeholders
            // after them still count as fraction.
            if (!afterPoint)
                sec.items.push_back({Item::Point, 0, {}});
            afterPoint = true;
        } else if (c == ',') {
            // A comma after the point has no effect.
            if (!afterPoint)
                sec.thousands = true;
        } else {
            sec.items.push_back({Item::Literal, 0, std::string(1, c)});
        }
    }
    return sec;
}

// Right-aligns the integer digits to the integer placeholders. The j-th placeholder shows digit j
// + (n - p), and the first placeholder also writes every digit no placeholder covers. Placeholders
// left of the number write nothing, because the minInt padding has already added their zeros.
std::string Render(const Section& sec, const Decimal& d)
{
    const LocaleFormats& f = Formats();
    std::string whole = d.whole;
    const size_t lead = whole.find_first_not_of('0');
    // Zero's whole part becomes empty here, so "#.##" writes 0.5 as ".5", while "0.##" pads it
    // back to "0.5".
    whole = lead == std::string::npos ? std::string() : whole.substr(lead);
    if (static_cast<int>(whole.size()) < sec.minInt)
        whole.insert(0, static_cast<size_t>(sec.minInt) - whole.size(), '0');
    std::string frac = d.frac;
    // Trailing zeros beyond the '0' placeholders are dropped: "0.0#" writes 2.50 as "2.5" and 2.00
    // as "2.0".
    while (static_cast<int>(frac.size()) > sec.minFrac && frac.back() == '0')
        frac.pop_back();

    const int n = static_cast<int>(whole.size());
    const int p = sec.intPlaceholders;
    std::string out;
    auto digit = [&](int i) {
        out += whole[static_cast<size_t>(i)];
        // A separator follows a digit when a positive multiple of three digits remains; for
        // 1234567 (n 7) that is after indexes 0 and 3, giving 1,234,567.
        if (sec.thousands && i < n - 1 && (n - 1 - i) % 3 == 0)
            out += f.thousandSeparator;
    };
    // With no integer placeholders the integer digits still appear once: before the first point or
    // fraction placeholder, or else at the end.
    bool wholeDone = p > 0;
    auto wholeWithoutPlaceholders = [&] {
        if (!wholeDone) {
            for (int i = 0; i < n; ++i)
                digit(i);
            wholeDone = true;
        }
    };
    int j = 0;
    int k = 0;
    for (const Item& item : sec.items) {
        switch (item.kind) {
        case Item::Literal: out += item.text; break;
        case Item::IntDigit: {
            const int i = j + (n - p);
            if (j == 0)
                for (int e = 0; e < i && e < n; ++e)
                    digit(e);
            if (i >= 0 && i < n)
                digit(i);
            ++j;
            break;
        }
        case Item::Point:
            wholeWithoutPlaceholders();
            // The separator is written only when a fraction digit is left to show, so "0.##"
            // writes 3 as "3".
            if (!frac.empty())
                out += f.decimalSeparator;
            break;
        case Item::FracDigit:
            wholeWithoutPlaceholders();
            if (k < static_cast<int>(frac.size()))
                out += frac[static_cast<size_t>(k)];
            ++k;
            break;
        }
    }
    wholeWithoutPlaceholders();
    return out;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value)
{
    // An empty pattern gives FloatToStr's text.
    if (pattern.empty())
        return FloatToStr(value);
    const std::vector<std::string_view> sections = Sections(pattern);
    const Section first = Parse(sections[0]);
    const bool negative = value < 0;
    // The negative section applies only when it exists and is non-empty; a value written through
    // it gets no sign.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].empty();
    const Section sec = ownNegative ? Parse(sections[1]) : first;
    // Rounding uses the places of the section that will render, so "0.00;(0)" writes -2.5 as
    // "(3)".
    const Decimal d = ToDecimal(std::fabs(value), sec.maxFrac);
    // A value that rounds to zero uses the zero section, or else the first section with no sign:
    // -0.004 with "0.00" gives "0.00".
    if (d.IsZero()) {
        if (sections.size() > 2 && !sections[2].empty())
            return Render(Parse(sections[2]), ToDecimal(0, 0));
        return Render(first, ToDecimal(0, first.maxFrac));
    }
    std::string out = Render(sec, d);
    return negative && !ownNegative ? "-" + out : out;
}

std::string FloatToStrF(double value, int digits)
{
    // Digits past about fifteen are the zeros of ToDecimal's padding.
    if (digits < 0)
        digits = 0;
    if (digits > 18)
        digits = 18;
    const Decimal d = ToDecimal(std::fabs(value), digits);
    // No sign when the value rounds to zero, so -0.004 to two places is "0.00".
    std::string out = value < 0 && !d.IsZero() ? "-" : "";
    out += d.whole.empty() ? "0" : d.whole;
    if (digits > 0) {
        out += Formats().decimalSeparator;
        out += d.frac;
    }
    return out;
}

std::string FloatToStr(double value)
{
    // std::to_chars writes a point and no locale's comma: printf would follow
    // the C library's LC_NUMERIC, which need not be the locale shown.
    char buf[64];
    // General format with precision 15 chooses fixed or exponent notation and drops trailing
    // zeros, as %g does.
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string out(buf, written.ptr);
    for (char& c : out) {
        if (c == '.')
            c = Formats().decimalSeparator;
        else
            c = text::AsciiUpper(c);  // 1E+20, INF and NAN as printf's %G has them
    }
    return out;
}

double StrToFloat(std::string_view text)
{
    // Blanks and tabs around the number are ignored; thousands separators are not accepted.
    const std::string_view s = Trimmed(text);
    const char sep = Formats().decimalSeparator;
    // plain collects the number in the form from_chars reads, '.' replacing the locale's
    // separator; in a comma locale "1,5E-3" becomes "1.5e-3".
    std::string plain;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        plain += s[i++];
    int mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        plain += s[i++];
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == sep) {
        plain += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            ++mantissaDigits;
        }
    }
    // At least one digit before or after the separator is required; this also rejects empty text
    // before plain[0] is read below.
    if (mantissaDigits == 0)
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            plain += s[i++];
        int expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            plain += s[i++];
            ++expDigits;
        }
        // An 'E' with no digits makes the check below fail for the whole text.
        if (expDigits == 0)
            i = std::string_view::npos;
    }
    if (i != s.size())
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    // from_chars accepts no leading '+', so it is skipped.
    const char* begin = plain.c_str() + (plain[0] == '+' ? 1 : 0);
    double out = 0;
    const auto r = std::from_chars(begin, plain.c_str() + plain.size(), out);
    // Values out of range, such as 1E400, fail here, since from_chars reports them as out of
    // range.
    if (r.ec != std::errc())
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return out;
}

int StrToInt(std::string_view text)
{
    std::string_view s = Trimmed(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int out = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole trimmed text must be one number that fits an int; empty text, trailing characters
    // and overflow all throw.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return out;
}

}  // namespace tw::locale
