/*
 * Checks the table layouts of the scheduler, parameters and estimator databases against fixed
 * expectations: per-file field and index counts, field naming, index expressions that resolve to
 * fields, record sizes, and lookup by name. Derived layouts are checked by writing their fields as
 * compact text such as "DESC C80, SD F". ParseFields turns that text into FieldDefs through
 * MakeField, and Describe turns both sides into strings whose vectors gtest can diff field by
 * field. Reference twin names and their pairing with live tables are checked through
 * ReferenceTables, ReferenceTableName and SameTableName. The last test repeats name lookups with
 * the C library locale pinned to each name in kStoringLocales.
 */
#include "data/layouts/layouts.h"
#include "support/clibrarylocale.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tw::data {
namespace {

using db::FieldDef;
using db::FieldType;

// The loops that check every table walk only these three databases, so a database left out of this
// array is not checked by them.
const Database kAllDatabases[] = {Database::Scheduler, Database::Parameters, Database::Estimator};

// One text per field, so that a mismatch shows which field differs and how.
std::vector<std::string> Describe(const std::vector<FieldDef>& fields)
{
    // Each entry holds the name, the type as its enum integer, then width and decimals, so a
    // mismatch points at the one field and attribute that differ.
    std::vector<std::string> texts;
    for (const FieldDef& f : fields)
        texts.push_back(f.name + " type " + std::to_string(static_cast<int>(f.type)) + " "
                        + std::to_string(f.width) + "," + std::to_string(f.decimals));
    return texts;
}

// "CHARTSID F, DESC C80, RPERIOD N, PARENT L, SDD D, NOTES M, IMAGE B": a
// layout written the way the table descriptions read (N is a Smallint).
std::vector<FieldDef> ParseFields(const std::string& text)
{
    // Malformed text fails loudly: an empty type makes at(0) throw, an unknown letter makes
    // kTypes.at throw, and a "C" with no digits makes stoi throw std::invalid_argument.
    std::vector<FieldDef> fields;
    std::istringstream in(text);
    std::string item;
    // Items are split on commas only, and the >> reads below skip the space that follows each
    // comma.
    while (std::getline(in, item, ',')) {
        std::istringstream parts(item);
        std::string name, type;
        parts >> name >> type;
        static const std::map<char, FieldType> kTypes = {{'C', FieldType::Char},     {'F', FieldType::Float},
                                                         {'N', FieldType::Smallint}, {'D', FieldType::Date},
                                                         {'L', FieldType::Logical},  {'M', FieldType::Memo},
                                                         {'B', FieldType::Binary}};
        FieldType t = kTypes.at(type.at(0));
        // Only Char reads its width from the text, so "DESC C80" becomes MakeField("DESC", Char,
        // 80). Every other type passes 0 and takes the engine's fixed size, for example Float with
        // 20,8.
        fields.push_back(MakeField(name, t, t == FieldType::Char ? std::stoi(type.substr(1)) : 0));
    }
    return fields;
}

// Gives the names alone, so a test can check field order without comparing types and widths.
std::vector<std::string> Names(const std::vector<FieldDef>& fields)
{
    std::vector<std::string> names;
    for (const FieldDef& f : fields)
        names.push_back(f.name);
    return names;
}

// Linear search that returns the first field with this name, or nullptr. For bid.dbf's repeated
// CONTACT1 only the first is found. The pointer refers into layout.fields and is valid only while
// that layout exists.
const FieldDef* Field(const TableLayout& layout, const std::string& name)
{
    for (const FieldDef& f : layout.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// ---- The engine's field sizes ---------------------------------------------

TEST(MakeFieldTest, EachLogicalTypeGetsTheEnginesWidthAndDecimals)
{
    struct Case {
        FieldType type;
        // charWidth is the argument passed to MakeField. width and decimals are what the resulting
        // field must hold.
        int charWidth, width, decimals;
    };
    // Char keeps whatever width it is given, from 1 up to 254. The other types ignore the 0 passed
    // in and get fixed sizes: Float 20,8, Smallint 6, Date 8, Logical 1, Memo and Binary 10.
    const Case cases[] = {
        {FieldType::Char, 1, 1, 0},     {FieldType::Char, 254, 254, 0}, {FieldType::Float, 0, 20, 8},
        {FieldType::Smallint, 0, 6, 0}, {FieldType::Date, 0, 8, 0},     {FieldType::Logical, 0, 1, 0},
        {FieldType::Memo, 0, 10, 0},    {FieldType::Binary, 0, 10, 0},
    };
    for (const Case& c : cases) {
        FieldDef f = MakeField("X", c.type, c.charWidth);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.width, c.width) << "type " << static_cast<int>(c.type);
        EXPECT_EQ(f.decimals, c.decimals) << "type " << static_cast<int>(c.type);
    }
}

TEST(MakeFieldTest, RefusesWidthsTheFileCannotHold)
{
    // A Char with no width argument throws, 255 throws one past the 254 that passes above, and
    // Float throws when it is given any width at all.
    EXPECT_THROW(MakeField("X", FieldType::Char), std::invalid_argument);
    EXPECT_THROW(MakeField("X", FieldType::Char, 255), std::invalid_argument);
    EXPECT_THROW(MakeField("X", FieldType::Float, 20), std::invalid_argument);
}

// ---- Every table ------------------------------------------------------------

TEST(LayoutsTest, EveryTableHasItsFieldAndIndexCount)
{
    struct Case {
        Database database;
        const char* file;
        std::size_t fields, indexes;
    };
    // File names keep the exact spelling stored in the layouts, including mixed case and the
    // extension-less wo1 and wo2. Charts.DBF appears twice: with 31 fields in Scheduler and 53 in
    // Parameters.
    const Case cases[] = {
        {Database::Scheduler, "customers.dbf", 46, 1},
        {Database::Scheduler, "jobs.dbf", 8, 2},
        {Database::Scheduler, "crews.dbf", 16, 3},
        {Database::Scheduler, "ICharts.DBF", 51, 0},
        {Database::Scheduler, "ITasks.dbf", 47, 7},
        {Database::Scheduler, "ICrews.DBF", 5, 2},
        {Database::Scheduler, "calendar.DBF", 24, 0},
        {Database::Scheduler, "holidays.dbf", 3, 0},
        {Database::Scheduler, "custom.dbf", 6, 2},
        {Database::Scheduler, "photos.dbf", 5, 0},
        {Database::Scheduler, "mycomp.dbf", 35, 0},
        {Database::Scheduler, "Access.dbf", 5, 0},
        {Database::Scheduler, "Charts.DBF", 31, 7},
        {Database::Parameters, "params.dbf", 33, 0},
        {Database::Parameters, "eparams.dbf", 15, 0},
        {Database::Parameters, "qbsetup.dbf", 6, 0},
        {Database::Parameters, "printer.dbf", 3, 0},
        {Database::Parameters, "Charts.DBF", 53, 7},
        {Database::Parameters, "Tasks.DBF", 48, 7},
        {Database::Estimator, "bid.dbf", 37, 4},
        {Database::Estimator, "company.dbf", 23, 1},
        {Database::Estimator, "projects.DBF", 9, 1},
        {Database::Estimator, "iproj.dbf", 3, 1},
        {Database::Estimator, "estimate.dbf", 24, 9},
        {Database::Estimator, "labor.dbf", 10, 5},
        {Database::Estimator, "rates.DBF", 5, 1},
        {Database::Estimator, "hourssum.DBF", 5, 3},
        {Database::Estimator, "matssum.DBF", 6, 2},
        {Database::Estimator, "wo1", 8, 0},
        {Database::Estimator, "wo2", 8, 0},
    };
    // Counting the rows per database lets the check after the loop prove that Layouts returns no
    // table missing from this list: 13 for Scheduler, 6 for Parameters and 11 for Estimator.
    std::map<Database, std::size_t> perDatabase;
    for (const Case& c : cases) {
        ++perDatabase[c.database];
        const TableLayout* layout = FindLayout(c.database, c.file);
        ASSERT_NE(layout, nullptr) << c.file;
        EXPECT_EQ(layout->fileName, c.file) << "spelled as the program shows it";
        EXPECT_EQ(layout->fields.size(), c.fields) << c.file;
        EXPECT_EQ(layout->indexes.size(), c.indexes) << c.file;
    }
    for (Database database : kAllDatabases)
        EXPECT_EQ(Layouts(database).size(), perDatabase[database]) << "no table more or less";
}

TEST(LayoutsTest, FieldNamesFitTheFileAndRepeatOnlyWhereTheTableDoes)
{
    // Only bid.dbf may repeat a field name, and only CONTACT1. Every other table must end with an
    // empty set of repeated names.
    const std::map<std::string, std::set<std::string>> repeated = {{"bid.dbf", {"CONTACT1"}}};
    for (Database database : kAllDatabases) {
        for (const TableLayout& layout : Layouts(database)) {
            std::set<std::string> seen, twice;
            for (const FieldDef& f : layout.fields) {
                // A name must be 1 to 10 characters long. The character ranges below are plain
                // ASCII comparisons, so lowercase letters fail whatever the locale.
                EXPECT_TRUE(!f.name.empty() && f.name.size() <= 10) << layout.fileName << " " << f.name;
                for (char c : f.name)
                    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
                        << layout.fileName << " " << f.name;
                // insert returns false in .second when the name was already seen. A name that
                // occurs three times still leaves a single entry in twice.
                if (!seen.insert(f.name).second)
                    twice.insert(f.name);
            }
            auto it = repeated.find(layout.fileName);
            EXPECT_EQ(twice, it == repeated.end() ? std::set<std::string>{} : it->second) << layout.fileName;
        }
    }
}

TEST(LayoutsTest, EveryIndexIsOnAFieldOrTheUpperCaseOfACharField)
{
    for (Database database : kAllDatabases) {
        for (const TableLayout& layout : Layouts(database)) {
            std::set<std::string> tags;
            for (const db::IndexDef& index : layout.indexes) {
                EXPECT_TRUE(!index.name.empty() && index.name.size() <= 10) << layout.fileName;
                EXPECT_TRUE(tags.insert(index.name).second) << layout.fileName << " tag " << index.name;
                std::string expr = index.expression;
                // "UPPER(DESC)" has 11 characters, and substr(6, 4) strips the six-character
                // "UPPER(" and the closing ")" to leave "DESC". Any other expression must be a
                // bare field name, or the lookup below fails.
                bool upper = expr.starts_with("UPPER(") && expr.ends_with(")");
                if (upper)
                    expr = expr.substr(6, expr.size() - 7);
                const FieldDef* field = Field(layout, expr);
                ASSERT_NE(field, nullptr) << layout.fileName << " " << index.expression;
                if (upper) {
                    // UPPER is only accepted on a Char field.
                    EXPECT_EQ(field->type, FieldType::Char) << layout.fileName << " " << index.expression;
                }
            }
        }
    }
}

TEST(LayoutsTest, RecordsFitTheFile)
{
    for (Database database : kAllDatabases) {
        for (const TableLayout& layout : Layouts(database)) {
            // Each field adds its width. The work-order layout, for example, sums to
            // 20+20+10+60+20+20+6+20 = 176, so its record is 177 bytes with the flag. Every record
            // must stay under 4000 bytes and have at most 255 fields.
            int width = 1;  // the deletion flag
            for (const FieldDef& f : layout.fields)
                width += f.width;
            EXPECT_LT(width, 4000) << layout.fileName;
            EXPECT_LE(layout.fields.size(), 255u) << layout.fileName;
        }
    }
}

// The indexes that table components of the data module select by name.
TEST(LayoutsTest, IndexesChosenByTheTableComponentsExist)
{
    const std::pair<const char*, const char*> cases[] = {
        {"customers.dbf", "NAME"}, {"jobs.dbf", "DESC"},     {"crews.dbf", "DESC"},
        {"custom.dbf", "NAME"},    {"custom.dbf", "FNAME"},  {"bid.dbf", "DESC"},
        {"company.dbf", "NAME"},   {"hourssum.DBF", "RATE"}, {"iproj.dbf", "BIDID"},
    };
    for (const auto& [file, tag] : cases) {
        // The one-argument FindLayout searches by name alone. For Charts.DBF it gives the 53-field
        // Parameters copy, as LookupTest shows.
        const TableLayout* layout = FindLayout(file);
        ASSERT_NE(layout, nullptr) << file;
        bool found = false;
        // Once a match sets found, the || keeps it true for the rest of the loop.
        for (const db::IndexDef& index : layout->indexes)
            found = found || index.name == tag;
        EXPECT_TRUE(found) << file << " " << tag;
    }
}

// ---- Layouts cut from another one ----------------------------------------

const char* const kICharts =
    "CHARTSID F, HOURS F, SD F, ED F, DESC C80, COST F, BIDID F, TCOST F, OFFSET F, CHILD F, PARENT L, "
    "SHOWIT L, ORDER F, PID F, USED L, TID F, CID F, JID F, SDD D, EDD D, CREWID F, TDESC C80, "
    "CUSTNAME C80, JOBNAME C80, OSD F, OED F, OHOURS F, JOB L, LISTID C25, JLID C25, NOTES M, UPDATE F, "
    "DG F, DGN F, NEW L, PIN F, LINK F, CHAIN F, RESOURCE F, ROOT L, RPERIOD N, RCOUNT N, REPEAT F, "
    "CREPEATH F, CFV1 C40, CFV2 C40, CFV3 C40, CFV4 C40, CFV5 C40, CFV6 C40, CFV7 C40";

// Differs from kICharts in two ways: UPDATE comes before NOTES, and DG, DGN, NEW and PIN are
// dropped, which turns 51 fields into 47.
const char* const kITasks =
    "CHARTSID F, HOURS F, SD F, ED F, DESC C80, COST F, BIDID F, TCOST F, OFFSET F, CHILD F, PARENT L, "
    "SHOWIT L, ORDER F, PID F, USED L, TID F, CID F, JID F, SDD D, EDD D, CREWID F, TDESC C80, "
    "CUSTNAME C80, JOBNAME C80, OSD F, OED F, OHOURS F, JOB L, LISTID C25, JLID C25, UPDATE F, NOTES M, "
    "LINK F, CHAIN F, RESOURCE F, ROOT L, RPERIOD N, RCOUNT N, REPEAT F, CREPEATH F, CFV1 C40, CFV2 C40, "
    "CFV3 C40, CFV4 C40, CFV5 C40, CFV6 C40, CFV7 C40";

// 23 fields, where FULLNAME takes the largest Char width that MakeField accepts.
const char* const kCompany =
    "NAME C80, CONTACT1 C80, PHONE1 C20, PHONE2 C20, FAX C20, ADDR1 C40, ADDR2 C40, CITY C40, STATE C15, "
    "ZIP5 F, ZIP6 F, CID F, CONTACT2 C80, EMAIL1 C50, EMAIL2 C50, S1 L, S2 L, POSTAL C20, COUNTRY C20, "
    "CUSTID F, S3 L, LISTID C25, FULLNAME C254";

// Shared by wo1 and wo2, whose two layouts must be identical field for field.
const char* const kWorkOrder = "PID F, WID F, NOTES M, TITLE C60, SECTION C20, LOCATION C20, PF N, NLINES F";

TEST(DerivedLayoutsTest, MatchTheirFieldTables)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ICharts.DBF", kICharts}, {"ITasks.dbf", kITasks}, {"company.dbf", kCompany},
        {"wo1", kWorkOrder},       {"wo2", kWorkOrder},
    };
    for (const auto& [file, table] : cases) {
        const TableLayout* layout = FindLayout(file);
        ASSERT_NE(layout, nullptr) << file;
        // Vectors compare element by element, so both the order of the fields and their sizes must
        // match the text.
        EXPECT_EQ(Describe(layout->fields), Describe(ParseFields(table))) << file;
    }
}

TEST(DerivedLayoutsTest, TaskListKeepsTheScheduleItemFieldsInItsOwnOrder)
{
    // Follows kITasks order, with UPDATE before NOTES, and adds S2 at the end, making 48 fields.
    // Charts keeps NOTES before UPDATE, so only the attributes are compared against it below, not
    // the positions.
    const std::vector<std::string> taskNames = {
        "CHARTSID", "HOURS", "SD",       "ED",     "DESC",    "COST",   "BIDID",    "TCOST",
        "OFFSET",   "CHILD", "PARENT",   "SHOWIT", "ORDER",   "PID",    "USED",     "TID",
        "CID",      "JID",   "SDD",      "EDD",    "CREWID",  "TDESC",  "CUSTNAME", "JOBNAME",
        "OSD",      "OED",   "OHOURS",   "JOB",    "LISTID",  "JLID",   "UPDATE",   "NOTES",
        "LINK",     "CHAIN", "RESOURCE", "ROOT",   "RPERIOD", "RCOUNT", "REPEAT",   "CREPEATH",
        "CFV1",     "CFV2",  "CFV3",     "CFV4",   "CFV5",    "CFV6",   "CFV7",     "S2"};
    const TableLayout* charts = FindLayout(Database::Parameters, "Charts.DBF");
    const TableLayout* tasks = FindLayout(Database::Parameters, "Tasks.DBF");
    ASSERT_NE(charts, nullptr);
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(Names(tasks->fields), taskNames);
    // Each task field must also exist in the working copy with the same type, width and decimals.
    for (const FieldDef& f : tasks->fields) {
        const FieldDef* same = Field(*charts, f.name);
        ASSERT_NE(same, nullptr) << f.name;
        EXPECT_EQ(Describe({f}), Describe({*same}));
    }
}

TEST(DerivedLayoutsTest, WorkingCopyIsTheSharedScheduleWithTheChartFields)
{
    const TableLayout* charts = FindLayout("Charts.DBF");
    ASSERT_NE(charts, nullptr);
    std::vector<FieldDef> expected = ParseFields(kICharts);
    // Index 8 is OFFSET in kICharts, so PTR becomes the ninth field, between TCOST and OFFSET.
    // With S2 appended the 51 fields grow to 53, the Parameters Charts.DBF count.
    expected.insert(expected.begin() + 8, MakeField("PTR", FieldType::Float));
    expected.push_back(MakeField("S2", FieldType::Logical));
    EXPECT_EQ(Describe(charts->fields), Describe(expected));
}

TEST(DerivedLayoutsTest, TaskListsCarryTheSevenIndexesOfTheWorkingCopy)
{
    // Gathers (name, expression) pairs into a set, so the order in which the indexes are listed
    // does not matter.
    auto tags = [](const char* file) {
        std::set<std::pair<std::string, std::string>> set;
        for (const db::IndexDef& index : FindLayout(file)->indexes)
            set.insert({index.name, index.expression});
        return set;
    };
    // Of the seven indexes, only DESC is on an upper-cased expression. The others are bare field
    // names.
    const std::set<std::pair<std::string, std::string>> expected = {
        {"DESC", "UPPER(DESC)"}, {"HOURS", "HOURS"},       {"SD", "SD"},          {"ED", "ED"},
        {"ORDER", "ORDER"},      {"CUSTNAME", "CUSTNAME"}, {"JOBNAME", "JOBNAME"}};
    EXPECT_EQ(tags("Charts.DBF"), expected);
    EXPECT_EQ(tags("Tasks.DBF"), expected);
    EXPECT_EQ(tags("ITasks.dbf"), expected);
    // ICharts carries the schedule item fields without any index, matching its count of 0 above.
    EXPECT_TRUE(FindLayout("ICharts.DBF")->indexes.empty());
}

// ---- Look-ups ---------------------------------------------------------------

TEST(LookupTest, FindsTablesWithoutRegardToCaseOrExtension)
{
    struct Case {
        const char* name;
        const char* file;  // nullptr: none
        std::size_t fields;
    };
    // Case is ignored and a missing ".dbf" may be left off, but "customers.db" finds nothing. A
    // twin name such as rcustomers.dbf is not a layout, and neither is an empty name.
    const Case cases[] = {
        {"CUSTOMERS.DBF", "customers.dbf", 46},
        {"customers", "customers.dbf", 46},
        {"charts.dbf", "Charts.DBF", 53},  // the working copy, not the older layout
        {"itasks.DBF", "ITasks.dbf", 47},
        {"WO1.DBF", "wo1", 8},
        {"Wo2", "wo2", 8},
        {"rcustomers.dbf", nullptr, 0},
        {"customers.db", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const Case& c : cases) {
        const TableLayout* layout = FindLayout(c.name);
        if (!c.file) {
            EXPECT_EQ(layout, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(layout, nullptr) << c.name;
        EXPECT_EQ(layout->fileName, c.file);
        EXPECT_EQ(layout->fields.size(), c.fields) << c.name;
    }
}

TEST(LookupTest, EachDatabaseKnowsOnlyItsOwnTables)
{
    // With a database given, the same name picks that database's own layout: 31 fields for the
    // older schedule, 53 for the working copy.
    EXPECT_EQ(FindLayout(Database::Scheduler, "CHARTS.DBF")->fields.size(), 31u);
    EXPECT_EQ(FindLayout(Database::Parameters, "CHARTS.DBF")->fields.size(), 53u);
    EXPECT_EQ(FindLayout(Database::Scheduler, "params.dbf"), nullptr);
    EXPECT_EQ(FindLayout(Database::Parameters, "customers.dbf"), nullptr);
    EXPECT_EQ(FindLayout(Database::Estimator, "customers.dbf"), nullptr);
}

TEST(ReferenceTablesTest, TwinNamesAreSpelledAsTheProgramFolderHoldsThem)
{
    // The result is the twin's stored spelling. Estimator tables, a twin's own name and unknown
    // names give an empty string, meaning no twin.
    const std::pair<const char*, const char*> cases[] = {
        {"params.dbf", "rparams.DBF"},
        {"PARAMS.DBF", "rparams.DBF"},
        {"charts.dbf", "RCharts.DBF"},
        {"icrews.dbf", "RICrews.dbf"},
        {"calendar.dbf", "Rcalendar.DBF"},
        {"Access", "RAccess.DBF"},
        {"customers.dbf", "rcustomers.dbf"},
        {"crews.dbf", "Rcrews.dbf"},
        {"bid.dbf", ""},
        {"company.dbf", ""},
        {"wo1", ""},
        {"rparams.DBF", ""},
        {"nosuch.dbf", ""},
    };
    for (const auto& [live, twin] : cases)
        EXPECT_EQ(ReferenceTableName(live), twin) << live;
}

TEST(ReferenceTablesTest, EveryTableOfTheProgramAndScheduleHasATwinExceptTheOlderSchedule)
{
    std::vector<std::string> twins;
    for (const ReferenceTable& pair : ReferenceTables()) {
        const TableLayout* layout = FindLayout(pair.database, pair.liveFile);
        ASSERT_NE(layout, nullptr) << pair.liveFile;
        EXPECT_EQ(layout->fileName, pair.liveFile);
        ASSERT_FALSE(pair.referenceFile.empty());
        // A twin is its live name with an 'R' or 'r' in front. The rest is compared case-blind, so
        // "RICrews.dbf" pairs with "ICrews.DBF".
        EXPECT_TRUE(pair.referenceFile[0] == 'R' || pair.referenceFile[0] == 'r') << pair.referenceFile;
        EXPECT_TRUE(SameTableName(pair.referenceFile.substr(1), pair.liveFile)) << pair.referenceFile;
        // The twins share the program folder, so their names must differ beyond case.
        for (const std::string& other : twins)
            EXPECT_FALSE(SameTableName(other, pair.referenceFile)) << other;
        // Every earlier twin name is kept so that each later one is compared against all of them.
        twins.push_back(pair.referenceFile);
    }
    // The older schedule shares the name Charts.DBF with the working copy, whose twin is
    // RCharts.DBF. A second twin of that name would fail the uniqueness check above, so it is
    // skipped here.
    const TableLayout* olderSchedule = FindLayout(Database::Scheduler, "Charts.DBF");
    std::size_t checked = 0;
    for (Database database : {Database::Scheduler, Database::Parameters}) {
        for (const TableLayout& layout : Layouts(database)) {
            if (&layout == olderSchedule)
                continue;
            ++checked;
            bool paired = false;
            for (const ReferenceTable& pair : ReferenceTables())
                paired = paired || (pair.database == database && pair.liveFile == layout.fileName);
            EXPECT_TRUE(paired) << layout.fileName;
        }
    }
    // Every counted table was found paired, and the sizes are equal (12 scheduler tables plus 6
    // parameter tables). Together these mean ReferenceTables lists exactly those tables and
    // nothing more.
    EXPECT_EQ(ReferenceTables().size(), checked);
    for (const TableLayout& layout : Layouts(Database::Estimator))
        EXPECT_EQ(ReferenceTableName(layout.fileName), "") << layout.fileName;
}

}  // namespace
// A table is found by its name in any letter case on every desktop, the
// names with an i (ICharts, ITasks, ICrews) under a Turkish locale too.
TEST(FindLayoutTest, NamesInAnyCaseFindTheirTableUnderEveryLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        {"icharts.dbf", "ICharts.DBF"}, {"ITASKS.DBF", "ITasks.dbf"}, {"iCrews", "ICrews.DBF"},
        {"HOLIDAYS.dbf", "holidays.dbf"},
    };
    for (const char* name : testing::kStoringLocales) {
        testing::CLibraryLocale pinned(name);
        // The test stops here if the locale cannot be set, since the lookups below would otherwise
        // run under the wrong locale.
        ASSERT_TRUE(pinned.Set());
        for (const auto& [typed, stored] : cases) {
            const TableLayout* layout = FindLayout(Database::Scheduler, typed);
            ASSERT_NE(layout, nullptr) << name << ": " << typed;
            EXPECT_EQ(layout->fileName, stored) << name;
            EXPECT_TRUE(SameTableName(typed, stored)) << name << ": " << typed;
        }
        // SameTableName compares whole names, so a name that merely ends with another table's name
        // does not match it.
        EXPECT_FALSE(SameTableName("icharts.dbf", "charts.dbf")) << name;
    }
}

}  // namespace tw::data
