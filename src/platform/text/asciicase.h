#pragma once

// Letter case of the ASCII letters alone, the same on every desktop.
//
// Table and file names, index keys, field names, settings keys and format
// letters are compared and stored without regard to case. The C library's
// toupper and tolower follow the locale QApplication sets from the
// environment: under a Turkish locale 'i' does not become 'I' (its capital is
// the dotted İ) nor 'I' 'i', so "custinfo" and "CUSTINFO" would differ there
// and a key written on one workstation would not be found on another.
// These never look at the locale; bytes above 127 stay as they are.

#include <algorithm>
#include <string>
#include <string_view>

namespace tw::text {

constexpr char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiUpper(std::string s)
{
    for (char& c : s)
        c = AsciiUpper(c);
    return s;
}

inline std::string AsciiLower(std::string s)
{
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

constexpr bool AsciiEqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace tw::text
