/*
 * Checks Filter::parse and Filter::matches against four fixed records. FilterTest holds eleven
 * field definitions and four rows in the same order. Its helper matching parses a text once and
 * runs the result over each row through RowAccessor, giving one character per row. Each test then
 * compares those strings, or the DbError a malformed text throws, with what it expects. The locale
 * is pinned before each test, so date literals are read in a known order.
 */
#include "platform/db/filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"
#include "support/clibrarylocale.h"

namespace tw::db {
namespace {

// Serves one row's values to the filter by field index. It keeps a reference, so the row must
// outlive the accessor. at() throws std::out_of_range for an index past the row.
class RowAccessor : public RecordAccessor {
public:
    explicit RowAccessor(const std::vector<Value>& row) : row_(row) {}
    Value fieldValue(std::size_t index) const override { return row_.at(index); }

private:
    const std::vector<Value>& row_;
};

// Floors whatever EncodeDate returns and narrows it to a 32-bit DateValue, so each record's dates
// hold whole day numbers.
Value Day(int year, int month, int day)
{
    return DateValue{static_cast<std::int32_t>(std::floor(tw::EncodeDate(year, month, day)))};
}

// Four schedule-like records: two tasks of customer 12345 (one a job row
// marked S1), one record of another customer crossing the year end, and one
// record whose every field is blank.
class FilterTest : public ::testing::Test {
protected:
    // en_US makes date literals read month/day/year, as in '12/1/2026'; DatesFollowTheLocalesOrder
    // repins de_DE inside its own test.
    void SetUp() override { locale::PinLocale("en_US"); }
    void TearDown() override { locale::PinLocale(""); }

    // Eleven fields, each at the index of its value in a row. CONTACT1 is listed twice: "CONTACT1
    // = 'Ann'" gives "1000" although row 2 holds Ann in the second one, so a name resolves to its
    // first definition. NOTES is a memo, which parse refuses.
    const std::vector<FieldDef> fields_ = {
        {"CHARTSID", FieldType::Float, 20, 8}, {"CID", FieldType::Float, 20, 8},
        {"BIDID", FieldType::Smallint, 6, 0},  {"DESC", FieldType::Char, 30, 0},
        {"SDD", FieldType::Date, 8, 0},        {"EDD", FieldType::Date, 8, 0},
        {"S1", FieldType::Logical, 1, 0},      {"JOB", FieldType::Logical, 1, 0},
        {"NOTES", FieldType::Memo, 10, 0},     {"CONTACT1", FieldType::Char, 20, 0},
        {"CONTACT1", FieldType::Char, 20, 0},
    };
    // Row order fixes the character order of every expected string. Row 3 has a blank S1 and an
    // empty DESC, row 4 is blank in every field, and row 2's DESC carries two trailing blanks.
    const std::vector<std::vector<Value>> rows_ = {
        {1.0, 12345.0, 3.0, std::string("Kitchen"), Day(2026, 12, 1), Day(2026, 12, 5), false, false,
         std::string("n"), std::string("Ann"), std::string("Zed")},
        {2.0, 12345.0, 0.0, std::string("Kitchen tiles  "), Day(2026, 11, 28), Day(2026, 12, 2), true, true,
         std::string(), std::string("Zed"), std::string("Ann")},
        {40.0, -2.5, 5.0, std::string(), Day(2026, 12, 31), Day(2027, 1, 3), std::monostate(), false,
         std::string(), std::string(), std::string()},
        std::vector<Value>(11, std::monostate()),
    };

    // "1" for each record the filter accepts, "0" for each it refuses.
    std::string matching(const std::string& text) const
    {
        // Blank text yields nullptr, reported as "no filter" so it can't pass for a row pattern.
        // Malformed text throws DbError out of this helper.
        const auto filter = Filter::parse(text, fields_);
        if (filter == nullptr)
            return "no filter";
        std::string result;
        // "1100" thus means rows 1 and 2 are accepted and rows 3 and 4 refused.
        for (const auto& row : rows_)
            result += filter->matches(RowAccessor(row)) ? '1' : '0';
        return result;
    }
};

// Blanks follow the comparison rather than always failing. "CID <> 12345" gives "0011", so the
// blank row passes <>, and "DESC = ''" gives "0011", so an empty text and a blank text both equal
// ''. Precedence, traced: "S1 OR JOB AND CHARTSID = 1" groups as S1 OR (JOB AND CHARTSID = 1). The
// right side holds nowhere, since row 2 has JOB but CHARTSID 2, so only row 2's S1 is left:
// "0100".
TEST_F(FilterTest, AcceptsTheRecordsEachConditionDescribes)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        // numbers by value; a blank number equals no literal
        {"CID = 12345", "1100"},
        {"cid = 12345", "1100"},
        {"CID = 12345.0", "1100"},
        {"CID = +12345", "1100"},
        {"CID = '12345'", "1100"},
        {"CID <> 12345", "0011"},
        {"CID < 0", "0010"},
        {"CID > -3", "1110"},
        {"CID <= -2.5", "0010"},
        {"CID >= 12345", "1100"},
        {"CHARTSID > 0", "1110"},
        {"CHARTSID = 0", "0000"},
        {"BIDID = 3", "1000"},
        {"BIDID >= 0", "1110"},
        // texts: exact and case-sensitive, trailing blanks ignored on both sides
        {"DESC = 'Kitchen'", "1000"},
        {"DESC = 'kitchen'", "0000"},
        {"DESC = 'Kitchen tiles'", "0100"},
        {"DESC = \"Kitchen tiles   \"", "0100"},
        {"DESC = ''", "0011"},
        {"DESC <> ''", "1100"},
        {"DESC > 'Kitchen'", "0100"},
        {"DESC < 'Kitchen tiles'", "1011"},
        {"CONTACT1 = 'Ann'", "1000"},
        // logical fields; a blank logical is false
        {"S1", "0100"},
        {"NOT S1", "1011"},
        {"NOT JOB", "1011"},
        {"JOB", "0100"},
        {"S1 = TRUE", "0100"},
        {"S1 <> true", "1011"},
        {"s1 = False", "1011"},
        {"TRUE", "1111"},
        {"FALSE OR S1", "0100"},
        {"(CID = 12345) AND (S1)", "0100"},
        // dates in the locale's short date order; a blank date equals no date
        {"SDD = '12/1/2026'", "1000"},
        {"SDD <> '12/1/2026'", "0111"},
        {"EDD > '12/31/2026'", "0010"},
        {"(SDD >= '12/1/2026') AND (EDD <= '12/31/2026')", "1000"},
        {"((SDD >= '12/1/2026') AND (EDD <= '12/31/2026')) OR ((SDD <= '12/1/2026') AND "
         "(EDD >= '12/1/2026')) OR ((SDD <= '12/31/2026') AND (EDD >= '12/31/2026'))",
         "1110"},
        // precedence NOT > AND > OR, parentheses, keywords in any case
        {"S1 OR JOB AND CHARTSID = 1", "0100"},
        {"(S1 OR JOB) AND CHARTSID = 1", "0000"},
        {"NOT S1 AND JOB", "0000"},
        {"NOT (S1 AND JOB)", "1011"},
        {"NOT S1 OR JOB", "1111"},
        {"NOT NOT S1", "0100"},
        {"NOT (S1 OR CHARTSID = 1)", "0011"},
        {"not s1 and not job", "1011"},
        {"((CID = 12345)) AND ((NOT JOB))", "1000"},
        {"(CID=12345)AND(NOT S1)", "1000"},
        {"  CID=12345  ", "1100"},
        // set-tested equality lists mixed with other terms
        {"(CHARTSID = 2) OR (CHARTSID = 4) OR (CHARTSID = 6) OR (CHARTSID = 8) OR (CHARTSID = 40)", "0110"},
        {"(CHARTSID = 3) OR (CHARTSID = 4) OR (CHARTSID = 6) OR (CHARTSID = 8) OR S1", "0100"},
        {"NOT ((CHARTSID = 1) OR (CHARTSID = 4) OR (CHARTSID = 6) OR (CHARTSID = 8))", "0111"},
        {"(CHARTSID = 1) OR (CHARTSID = 4) OR (CID = 12345) OR (CID = -2.5) OR (CID = 5) OR (CID = 6)",
         "1110"},
    };
    // Streaming the text names the failing case among dozens.
    for (const auto& c : cases)
        EXPECT_EQ(matching(c.text), c.expected) << c.text;
}

TEST_F(FilterTest, BlankTextIsNoFilter)
{
    // Empty text, blanks alone and other whitespace all count as no filter, not as an error.
    for (const char* text : {"", "   ", "\t\n "})
        EXPECT_EQ(Filter::parse(text, fields_), nullptr) << '"' << text << '"';
}

TEST_F(FilterTest, LongListsStayFlatAndExact)
{
    // The resource and search filters: hundreds of OR-joined key terms.
    std::string odd;
    // Builds CHARTSID 1, 3, …, 999, which is 500 terms. Only row 1 (CHARTSID 1) is among them, and
    // its NOT accepts the other three, the blank row included.
    for (int k = 1; k < 1000; k += 2)
        odd += (odd.empty() ? "(CHARTSID = " : " OR (CHARTSID = ") + std::to_string(k) + ")";
    EXPECT_EQ(matching(odd), "1000");
    EXPECT_EQ(matching("NOT (" + odd + ")"), "0111");
    EXPECT_EQ(matching("(" + odd + ") AND (NOT JOB)"), "1000");

    // 501 terms with the matching key first. Only row 3's CHARTSID 40 matches.
    std::string everyKey = "(CHARTSID = 40)";
    for (int k = 1000; k < 1500; ++k)
        everyKey += " OR (CHARTSID = " + std::to_string(k) + ")";
    EXPECT_EQ(matching(everyKey), "0010");

    // 2001 conjuncts. Every CID differs from 99, so the result is decided by CHARTSID > 0, which
    // the blank row fails.
    std::string conjunction = "CHARTSID > 0";
    for (int k = 0; k < 2000; ++k)
        conjunction += " AND CID <> 99";
    EXPECT_EQ(matching(conjunction), "1110");

    std::string nots;
    // 10001 NOTs are an odd count, so this equals NOT S1. The chain passes although 101 levels of
    // parentheses are refused below.
    for (int k = 0; k < 10001; ++k)
        nots += "NOT ";
    EXPECT_EQ(matching(nots + "S1"), "1011");

    // 100 levels are the deepest nesting accepted; the malformed cases show 101 rejected.
    EXPECT_EQ(matching(std::string(100, '(') + "S1" + std::string(100, ')')), "0100");
}

TEST_F(FilterTest, DatesFollowTheLocalesOrder)
{
    locale::PinLocale("de_DE");
    EXPECT_EQ(matching("SDD = '1.12.2026'"), "1000");
    EXPECT_EQ(matching("EDD >= '31.12.2026'"), "0010");
}

// Positions count from 1, and the end of the text is one past its last character. In "(CID = 1",
// eight characters long, the end is position 9.
TEST_F(FilterTest, MalformedFiltersNameThePositionAndWhatWasExpected)
{
    const struct {
        std::string text;
        int position;
        const char* says;
    } cases[] = {
        {"(CID = 1", 9, "expected ')' to close the '(' at position 1, found the end of the filter"},
        {"((S1) AND (JOB)", 16, "expected ')'"},
        {"CID = 1)", 8, "')' without a matching '('"},
        {"FOO = 1", 1, "unknown field 'FOO'"},
        {"S1 AND CHARTS = 1", 8, "unknown field 'CHARTS'"},
        {"CID =", 6, "expected a number after '=' for the field CID, found the end of the filter"},
        {"CID == 1", 6, "expected a number after '='"},
        {"CID = 1 AND", 12, "expected a field name, NOT or '(', found the end of the filter"},
        {"CID = 1 OR OR S1", 12, "expected a field name, NOT or '(', found 'OR'"},
        {"AND S1", 1, "expected a field name"},
        {"NOT", 4, "expected a field name"},
        {"CID 1", 5, "expected a comparison operator after CID, found '1'"},
        {"CID", 4, "expected a comparison operator after CID"},
        {"CID = 1 S1", 9, "expected AND, OR or the end of the filter, found 'S1'"},
        {"DESC = 'abc", 8, "unterminated quoted text"},
        {"DESC = \"abc'", 8, "unterminated quoted text"},
        {"()", 2, "expected a condition inside the parentheses, found ')'"},
        {"(S1) AND ()", 11, "expected a condition inside the parentheses"},
        {"SDD >= '13/45/2026'", 8, "invalid date '13/45/2026' for the field SDD"},
        {"SDD >= ''", 8, "invalid date"},
        {"SDD >= 12", 8, "expected a quoted date"},
        {"CID = 'abc'", 7, "expected a number"},
        {"CID = ''", 7, "expected a number"},
        {"CID = TRUE", 7, "expected a number"},
        {"DESC = 5", 8, "expected a quoted text"},
        {"DESC = JOB", 8, "expected a quoted text"},
        {"S1 < TRUE", 1, "can only be compared with = or <>"},
        {"S1 = 1", 6, "expected TRUE or FALSE"},
        {"NOTES = 'x'", 1, "the memo field NOTES cannot be used in a filter"},
        {"CID = 1 # 2", 9, "unexpected character '#'"},
        {"CID = 1 - 2", 9, "unexpected character '-'"},
        {"DESC = 'Café' AND X = 1", 19, "unknown field 'X'"},
        {std::string(101, '(') + "S1" + std::string(101, ')'), 101, "nested more than 100 deep"},
    };
    // Every case must throw. A returned filter is a failure, and the message must carry both "at
    // position N:" and the expected wording.
    for (const auto& c : cases) {
        try {
            Filter::parse(c.text, fields_);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidFilter) << c.text;
            const std::string message = e.what();
            // For 'Café' the expected 19 counts é, two bytes in UTF-8, as one position, so
            // positions are characters.
            EXPECT_NE(message.find("at position " + std::to_string(c.position) + ":"), std::string::npos)
                << c.text << "\n  " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.text << "\n  " << message;
        }
    }
}

// A field named in lower case is the same field on every desktop: under a
// Turkish locale the C library would not upper-case the i of "bidid".
TEST_F(FilterTest, FieldNamesMatchWithoutCaseUnderEveryLocale)
{
    // The same cases run under each locale in kStoringLocales. A locale the C library fails to set
    // stops the test.
    for (const char* name : testing::kStoringLocales) {
        testing::CLibraryLocale pinned(name);
        ASSERT_TRUE(pinned.Set());
        // "BidId = 5" picks row 3 and "bidid = 3" row 1, so a match comes from the field and not
        // from any record.
        const std::pair<const char*, const char*> cases[] = {
            {"bidid = 3", "1000"}, {"BidId = 5", "0010"}, {"chartsid = 2 and cid = 12345", "0100"},
            {"s1 = true", "0100"}, {"contact1 = 'Ann'", "1000"},
        };
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(matching(text), expected) << name << ": " << text;
    }
}

}  // namespace
}  // namespace tw::db
