#pragma once
// Numbers as the user's locale writes them: formatting with a display
// pattern, fixed-point texts and reading a number back. The separators come
// from tw::locale::Formats() (decimalSeparator, thousandSeparator), so tests
// that pin a locale get the same texts everywhere.
//
// FormatFloat patterns hold up to three sections separated by ';': for
// positive numbers, for negative numbers (shown without their sign) and for
// zero. A missing or empty negative section uses the first with a leading
// "-"; a missing zero section uses the first. Within a section:
//   0        a digit, or 0 where the number has none
//   #        a digit, or nothing
//   .        the decimal separator (the first one; its place splits the
//            integer and fraction placeholders)
//   ,        anywhere among the integer placeholders: thousands separators
//   "..." '...'  literal text; any other character stands for itself
// The number is rounded half away from zero to the fraction placeholders,
// from its nearest 15-digit decimal. FormatFloat(",0;(,0)", -1234.5) gives
// "(1,235)" in en_US.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tw::locale {

// A text that does not read as a number.
class EConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

std::string FormatFloat(std::string_view pattern, double value);
// The number with exactly `digits` decimals (0..18), the locale's decimal
// separator and no thousands separators; rounded as FormatFloat rounds.
std::string FloatToStrF(double value, int digits);
// The shortest text that reads back as the same number (15 significant
// digits at most), with the locale's decimal separator.
std::string FloatToStr(double value);
// Reads an optional sign, digits with at most one decimal separator (the
// locale's) and an optional exponent ("E-3"); blanks around it are allowed.
// Throws EConvertError for anything else.
double StrToFloat(std::string_view text);
// A decimal integer that fits 32 bits, with an optional sign. Throws
// EConvertError otherwise.
int StrToInt(std::string_view text);

}  // namespace tw::locale
