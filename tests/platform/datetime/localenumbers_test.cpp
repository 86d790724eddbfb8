/*
 * Checks number formatting and parsing against locales pinned through PinLocale: sectioned
 * patterns, fixed decimals, shortest texts, reading with the locale's separator, 32-bit integers
 * and the separators each locale carries. Each case table is walked with its own locale pinned per
 * row, and failure messages name the locale and the input. The fixture pins en_US before and after
 * every test, so no test's pinning reaches the next one.
 */
#include "platform/datetime/localenumbers.h"

#include "platform/datetime/localetexts.h"
#include "support/clibrarylocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw::locale {
namespace {

class LocaleNumbers : public ::testing::Test {
protected:
    void SetUp() override { PinLocale("en_US"); }
    // Put back after each test, since several tests end with de_DE pinned.
    void TearDown() override { PinLocale("en_US"); }
};

struct FormatCase {
    const char* locale;
    const char* pattern;
    double value;
    const char* expected;
};

TEST_F(LocaleNumbers, FormatFloatSectionsThousandsAndRounding)
{
    // Patterns take up to three sections split by ';', for positive, negative and zero; a leading
    // ',' turns on grouping, and the separators come from the pinned locale, so the same pattern
    // gives '1.235' under de_DE.
    const FormatCase cases[] = {
        {"en_US", ",0;(,0)", 1234.5, "1,235"},
        {"en_US", ",0;(,0)", -1234, "(1,234)"},
        {"en_US", ",0;(,0)", 0, "0"},
        {"en_US", ",0;(,0)", -0.4, "0"},  // rounds to zero: no parentheses
        {"en_US", ",0;(,0)", 1234567, "1,234,567"},
        {"en_US", ",0;(,0)", 999.5, "1,000"},  // the carry reaches a new group
        {"en_US", "0", 2.5, "3"},                // half away from zero
        {"en_US", "0", -2.5, "-3"},              // no negative section: a minus
        {"en_US", "0.00", 1.005, "1.01"},        // the decimal typed, not its binary neighbour
        {"en_US", "0.00", 0.004, "0.00"},
        {"en_US", "#,##0.##", 1234.5, "1,234.5"},
        {"en_US", "#,##0.##", 1234, "1,234"},  // no fraction: no separator
        {"en_US", "#.##", 0.5, ".5"},
        {"en_US", "000", 7, "007"},
        {"en_US", "$#,##0.00", 1234.567, "$1,234.57"},
        {"en_US", "0.0;-0.0;'zero'", 0, "zero"},
        {"en_US", "0.0;-0.0;'zero'", 0.01, "zero"},  // zero once rounded
        {"en_US", "0.0;;'zero'", -1.25, "-1.3"},      // empty negative section
        {"en_US", "\"#\"0", 5, "#5"},                 // quoted placeholders are text
        {"en_US", "", 1.5, "1.5"},
        {"de_DE", ",0;(,0)", 1234.5, "1.235"},
        {"de_DE", "#,##0.00", 1234.5, "1.234,50"},
        {"de_DE", ",0;(,0)", -1234567, "(1.234.567)"},
    };
    for (const auto& c : cases) {
        // Pinned per row, since rows mix locales.
        PinLocale(c.locale);
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.locale << " " << c.pattern << " " << c.value;
    }
}

TEST_F(LocaleNumbers, FixedTextsCarryExactlyTheDecimalsAsked)
{
    struct Case {
        const char* locale;
        double value;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", 1.005, 2, "1.01"},
        {"en_US", -0.001, 2, "0.00"},  // no "-0.00"
        {"en_US", 2, 0, "2"},
        {"en_US", 1234.5, 1, "1234.5"},  // no thousands separators
        {"en_US", -99.95, 1, "-100.0"},
        {"de_DE", 1.5, 2, "1,50"},
    };
    for (const auto& c : cases) {
        PinLocale(c.locale);
        EXPECT_EQ(FloatToStrF(c.value, c.digits), c.expected) << c.value;
    }
}

TEST_F(LocaleNumbers, ReadingNumbersFollowsTheLocaleSeparator)
{
    struct Case {
        const char* locale;
        const char* text;
        double expected;  // NAN: the text is no number
    };
    const Case cases[] = {
        {"en_US", "1.5", 1.5},
        {"en_US", " -2 ", -2},
        {"en_US", "+3.25e2", 325},
        {"en_US", ".5", 0.5},
        {"en_US", "5.", 5},
        {"en_US", "", NAN},
        {"en_US", "-", NAN},
        {"en_US", "1.2.3", NAN},
        {"en_US", "1,5", NAN},
        {"en_US", "1e", NAN},
        {"en_US", "12abc", NAN},
        {"de_DE", "1,5", 1.5},
        {"de_DE", "1.5", NAN},
    };
    for (const auto& c : cases) {
        PinLocale(c.locale);
        // NAN never equals itself, so the sentinel is found with isnan and picks the throw branch.
        if (std::isnan(c.expected))
            EXPECT_THROW(StrToFloat(c.text), EConvertError) << c.locale << " '" << c.text << "'";
        else
            EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.expected) << c.locale << " '" << c.text << "'";
    }
}

// The texts follow the locale the program shows, never the C library's,
// which QApplication sets from LC_NUMERIC and may differ from it.
TEST_F(LocaleNumbers, ShortestTextsFollowTheShownLocaleAlone)
{
    const struct {
        double value;
        const char* us;
        const char* german;
    } cases[] = {
        {1.5, "1.5", "1,5"}, {-0.000001, "-1E-06", "-1E-06"}, {1234567.25, "1234567.25", "1234567,25"},
        {0.1, "0.1", "0,1"}, {1e20, "1E+20", "1E+20"}, {-2.5e-7, "-2.5E-07", "-2,5E-07"},
    };
    for (const char* name : testing::kStoringLocales) {
        // The C library's locale is set to each listed name for the whole inner loop, while
        // PinLocale changes only the shown one.
        testing::CLibraryLocale pinned(name);
        ASSERT_TRUE(pinned.Set());
        for (const auto& c : cases) {
            PinLocale("en_US");
            EXPECT_EQ(FloatToStr(c.value), c.us) << name;
            // Exact equality, not DOUBLE_EQ: the shortest text must read back as the very same
            // double, as 1234567.25 and -2.5E-07 have to.
            EXPECT_EQ(StrToFloat(FloatToStr(c.value)), c.value) << name;
            PinLocale("de_DE");
            EXPECT_EQ(FloatToStr(c.value), c.german) << name;
            EXPECT_EQ(StrToFloat(FloatToStr(c.value)), c.value) << name;
        }
    }
}

TEST_F(LocaleNumbers, IntegersMustFitThirtyTwoBits)
{
    // 2147483647 is the largest 32-bit int; one more, in the bad list, must throw instead of
    // wrapping.
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("+12"), 12);
    EXPECT_EQ(StrToInt("-12"), -12);
    // A fraction, trailing letters and empty text are refused just like overflow.
    for (const char* bad : {"2147483648", "99999999999", "12a", "", "1.0"})
        EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
}

TEST_F(LocaleNumbers, PinnedLocalesCarryTheirSeparators)
{
    // No PinLocale yet: these rely on SetUp having pinned en_US.
    EXPECT_EQ(Formats().decimalSeparator, '.');
    EXPECT_EQ(Formats().thousandSeparator, ',');
    PinLocale("de_DE");
    EXPECT_EQ(Formats().decimalSeparator, ',');
    EXPECT_EQ(Formats().thousandSeparator, '.');
    EXPECT_EQ(Formats().firstWeekday, 0);
    EXPECT_EQ(Formats().dayMonthNames.at(2), "März");
}

}  // namespace
}  // namespace tw::locale
