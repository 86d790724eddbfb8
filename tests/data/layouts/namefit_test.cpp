// The rules by which a copied or composed name fits its field: a table of
// names of 40 to 80 characters and of letters the tables cannot keep.
#include "data/layouts/namefit.h"

#include <gtest/gtest.h>

namespace tw::data {
namespace {

// A name of exactly n characters, words of the given letters.
std::string NameOf(int n, char letter = 'a')
{
    std::string s;
    while (static_cast<int>(s.size()) < n)
        s += (s.size() % 8 == 3) ? ' ' : letter;
    if (s.back() == ' ')
        s.back() = letter;
    return s;
}

TEST(NameFit, WidthsComeFromTheLayouts)
{
    EXPECT_EQ(CharFieldWidth("jobs.dbf", "DESC"), 80);
    EXPECT_EQ(CharFieldWidth("jobs.dbf", "CUSTNAME"), 80);
    EXPECT_EQ(CharFieldWidth("customers.dbf", "NAME"), 80);
    EXPECT_EQ(CharFieldWidth("customers.dbf", "LAST"), 40);
    EXPECT_EQ(CharFieldWidth("customers.dbf", "FIRST"), 40);
    EXPECT_EQ(CharFieldWidth("ITasks.dbf", "TDESC"), 80);
    EXPECT_EQ(CharFieldWidth("Tasks.DBF", "JOBNAME"), 80);
    EXPECT_EQ(CharFieldWidth("jobs.dbf", "JID"), 0) << "not a character field";
}

TEST(NameFit, NumberedNamesKeepTheirNumberWithinTheWidth)
{
    for (const int n : {40, 41, 60, 73, 74, 75, 78, 79, 80}) {
        const std::string name = NumberedName(NameOf(n), " job 12", 80);
        EXPECT_LE(CharacterCount(name), 80) << n;
        EXPECT_TRUE(name.ends_with(" job 12")) << n;
        if (n + 7 <= 80) {
            EXPECT_EQ(name, NameOf(n) + " job 12") << n << ": a name that fits is not cut";
        }
    }
    // Never inside a letter of two bytes, never a blank before the number.
    const std::string accented = std::string("Ab\xC3\xA9") + "d";
    EXPECT_EQ(NumberedName(accented, " job 1", 9), "Ab\xC3\xA9 job 1");
    EXPECT_EQ(NumberedName("Ab d", " job 1", 9), "Ab job 1");
}

TEST(NameFit, RefusalsSayWhatDoesNotFitInTheUsersWords)
{
    EXPECT_EQ(NameRefusal(NameOf(80), 80, "The customer's name", "a job's name"), "");
    EXPECT_EQ(NameRefusal(std::string("Ama ") + NameOf(81), 80, "The customer's name", "a job's name"),
              "The customer's name \"Ama " + NameOf(81) + "\" has 85 characters; a job's name holds 80");
    const std::string refusal = NameRefusal("\xC5\x81ukasz", 40, "The first name", "a first name");
    EXPECT_EQ(
        refusal,
        "The first name \"\xC5\x81ukasz\" cannot be kept: Tarnwick's tables have no place for \"\xC5\x81\"");
    EXPECT_EQ(NameRefusal("Zo\xC3\xAB", 40, "The first name", "a first name"), "") << "\xC3\xAB is kept";
    EXPECT_EQ(refusal.find(".dbf"), std::string::npos);
}

TEST(NameFit, LongNamesSplitIntoPartsAndKeepTheWholeName)
{
    struct Case {
        std::string name, last, first;
        bool cut;
    };
    const std::string l41 = NameOf(41, 'l'), f37 = NameOf(37, 'f'), l80 = NameOf(80, 'c');
    const Case cases[] = {
        {NameOf(40, 'l'), NameOf(40, 'l'), "", false},
        {l41, NameOf(40, 'l'), "", true},
        {l80, NameOf(40, 'c'), "", true},
        {l41 + ", " + f37, NameOf(40, 'l'), f37, true},
        {"Quill, Ada", "Quill", "Ada", false},
    };
    for (const Case& c : cases) {
        const NameParts parts = SplitNameFits(c.name);
        EXPECT_EQ(parts.last, c.last) << c.name;
        EXPECT_EQ(parts.first, c.first) << c.name;
        EXPECT_EQ(parts.cut, c.cut) << c.name;
        // The name is rebuilt from the parts it was split into: it stays whole.
        const std::string rebuilt = CustomerNameOf(c.name, parts.last, parts.first);
        EXPECT_EQ(rebuilt, c.cut ? c.name : (c.first.empty() ? c.last : c.last + ", " + c.first)) << c.name;
    }
    // Parts the user changed give the composed name, at most 80 characters.
    EXPECT_EQ(CustomerNameOf(l41, "Quill", "Ada"), "Quill, Ada");
    const std::string l40 = NameOf(40, 'l'), f40 = NameOf(40, 'f');
    EXPECT_EQ(CustomerNameOf("", l40, f40), (l40 + ", " + f40).substr(0, 80));
    EXPECT_EQ(CustomerNameOf("  ", "Quill ", " Ada"), "Quill, Ada");
    // Only a first name: the name is that, not ", Ada".
    EXPECT_EQ(CustomerNameOf("", " ", " Ada"), "Ada");
}

}  // namespace
}  // namespace tw::data
