#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <unordered_map>

#include <sys/stat.h>

#include "db_test_util.h"
#include "failing_fs.h"
#include "platform/db/dbf_format.h"
#include "platform/db/keyhashindex.h"
#include "platform/db/shared_table.h"
#include "process_util.h"
#include "platform/datetime/datetime.h"
#include "platform/datetime/localetexts.h"
#include "support/mappedbytes.h"
#include "support/synccountingfs.h"

using namespace tw::db;
using namespace tw::db::test;

TEST(TableRoundTrip, EveryFieldType)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    const double when = tw::EncodeDate(2026, 12, 10);
    Bytes pic = {0, 1, 2, 0x1A, 0xFF, 0x1F, 7};
    {
        Table t;
        OpenTable(t, dir.path(), "PEOPLE.DBF");
        t.append();
        t.fieldByName("ID").setAsFloat(4294967295.0);
        t.fieldByName("NAME").setAsString("Zoë  ");
        t.fieldByName("QTY").setAsInteger(-32768);
        t.fieldByName("DAY").setAsDateTime(when + 0.75);
        t.fieldByName("OK").setAsBoolean(true);
        t.fieldByName("NOTES").setAsString("line 1\r\nline 2");
        t.fieldByName("PIC").setAsBytes(pic);
        t.post();
        t.append();
        t.post();  // all blank
    }
    Table t;
    OpenTable(t, dir.path(), "people");
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.fieldByName("ID").asFloat(), 4294967295.0);
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Zoë");
    EXPECT_EQ(t.fieldByName("QTY").asInteger(), -32768);
    EXPECT_EQ(t.fieldByName("DAY").asDateTime(), when);
    EXPECT_TRUE(t.fieldByName("OK").asBoolean());
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "line 1\r\nline 2");
    EXPECT_EQ(t.fieldByName("PIC").asBytes(), pic);
    t.next();
    EXPECT_TRUE(t.fieldByName("ID").isNull());
    EXPECT_EQ(t.fieldByName("ID").asFloat(), 0.0);
    EXPECT_TRUE(t.fieldByName("NAME").isNull());
    EXPECT_EQ(t.fieldByName("NAME").asString(), "");
    EXPECT_TRUE(t.fieldByName("DAY").isNull());
    EXPECT_EQ(t.fieldByName("DAY").asDateTime(), 0.0);
    EXPECT_FALSE(t.fieldByName("OK").asBoolean());
    EXPECT_TRUE(t.fieldByName("NOTES").isNull());
    EXPECT_TRUE(t.fieldByName("PIC").asBytes().empty());
}

// A stored copy between tables of the same fields, one of them in a private
// folder whose memos wait in memory: every value and memo arrives, memos read
// back before and after the write, and other fields are refused.
TEST(TableRoundTrip, StoredRecordCopiesBetweenTablesOfTheSameFields)
{
    TempDir dir;
    const std::string staging = dir.path() + "/staging";
    std::filesystem::create_directory(staging);
    CreateTable(dir.path(), "people", PeopleFields());
    CreateTable(staging, "people", PeopleFields());
    CreateTable(dir.path(), "other", {{"ID", FieldType::Float, 0, 0}, {"NAME", FieldType::Char, 21, 0}});
    const Bytes pic = {0, 1, 0x1A, 0xFF};
    const std::string longText(3000, 'x');
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        t.append();
        t.fieldByName("ID").setAsFloat(7);
        t.fieldByName("NAME").setAsString("Zoë");
        t.fieldByName("QTY").setAsInteger(-3);
        t.fieldByName("OK").setAsBoolean(true);
        t.fieldByName("NOTES").setAsString(longText);
        t.fieldByName("PIC").setAsBytes(pic);
        t.post();
        t.append();
        t.post();  // all blank
    }
    Table source;
    source.setReadOnly(true);
    OpenTable(source, dir.path(), "people");
    {
        UnseenFolder unseen(staging);
        Table target;
        OpenTable(target, staging, "people");
        WriteBatch batch;
        for (source.first(); !source.eof(); source.next()) {
            target.append();
            ASSERT_TRUE(target.copyStoredRecord(source));
            target.post();
        }
        target.first();
        EXPECT_EQ(target.fieldByName("NOTES").asString(), longText) << "read while gathered";
        batch.commit();
    }
    Table copy;
    OpenTable(copy, staging, "people");
    ASSERT_EQ(copy.recordCount(), 2);
    copy.first();
    EXPECT_EQ(copy.fieldByName("ID").asFloat(), 7.0);
    EXPECT_EQ(copy.fieldByName("NAME").asString(), "Zoë");
    EXPECT_EQ(copy.fieldByName("QTY").asInteger(), -3);
    EXPECT_TRUE(copy.fieldByName("OK").asBoolean());
    EXPECT_EQ(copy.fieldByName("NOTES").asString(), longText);
    EXPECT_EQ(copy.fieldByName("PIC").asBytes(), pic);
    copy.next();
    EXPECT_TRUE(copy.fieldByName("ID").isNull());
    EXPECT_TRUE(copy.fieldByName("NOTES").isNull());
    EXPECT_TRUE(copy.fieldByName("PIC").asBytes().empty());

    Table other;
    OpenTable(other, dir.path(), "other");
    other.append();
    source.first();
    EXPECT_FALSE(other.copyStoredRecord(source));
    other.cancel();
    EXPECT_EQ(other.recordCount(), 0);
}

// A field's stored bytes go into the record as they are, exactly the
// field's width of them; a memo's block number is never set that way.
TEST(TableRoundTrip, StoredBytesAreSetAsTheyAre)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    t.append();
    Field name = t.fieldByName("NAME");
    const std::string stored = "Ann" + std::string(static_cast<std::size_t>(name.def().width) - 3, ' ');
    name.setStoredBytes(stored);
    EXPECT_THROW(name.setStoredBytes("Ann"), DbError);
    EXPECT_THROW(t.fieldByName("NOTES").setStoredBytes(std::string(10, ' ')), DbError);
    t.post();
    t.first();
    EXPECT_EQ(t.fieldByName("NAME").storedBytes(), stored);
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Ann");
}

TEST(TableRoundTrip, FieldDefsFollowTheMapping)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields(), {{"NAME", "UPPER(NAME)", false}, {"ID", "ID", true}});
    Table t;
    OpenTable(t, dir.path(), "people");
    const auto& f = t.fieldDefs();
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[0].type, FieldType::Float);
    EXPECT_EQ(f[0].width, 20);
    EXPECT_EQ(f[0].decimals, 8);
    EXPECT_EQ(f[2].type, FieldType::Smallint);
    EXPECT_EQ(f[2].width, 6);
    EXPECT_EQ(f[5].type, FieldType::Memo);
    EXPECT_EQ(f[6].type, FieldType::Binary);
    ASSERT_EQ(t.indexDefs().size(), 2u);
    EXPECT_EQ(t.indexDefs()[0].expression, "UPPER(NAME)");
    EXPECT_TRUE(t.indexDefs()[1].descending);
    auto bytes = ReadBytes(dir.file("people.dbf"));
    EXPECT_EQ(bytes[0], 0x8B);
    EXPECT_EQ(bytes[28], 0);  // no production index claimed
}

TEST(TableRoundTrip, InstantsKeysAndMoney)
{
    TempDir dir;
    CreateTable(dir.path(), "t", {{"V", FieldType::Float, 0, 0}});
    Table t;
    OpenTable(t, dir.path(), "t");
    std::vector<double> values;
    for (int q = 0; q < 96 * 3; q += 7)
        values.push_back(46000.0 + q / 96.0);                    // quarter-hour instants
    values.push_back(46000.0 + 123456789.0 / tw::kMSecsPerDay);  // odd milliseconds
    values.push_back(2147483647.0);
    values.push_back(-2147483648.0);
    values.push_back(12345.6789);
    for (double v : values) {
        t.append();
        t.fieldByName("V").setAsFloat(v);
        t.post();
    }
    t.close();
    OpenTable(t, dir.path(), "t");
    std::size_t i = 0;
    for (t.first(); !t.eof(); t.next(), ++i) {
        double got = t.fieldByName("V").asFloat();
        EXPECT_LT(std::fabs(got - values[i]) * tw::kMSecsPerDay, 1.0) << i;
        EXPECT_EQ(std::llround(got * 96), std::llround(values[i] * 96)) << i;
    }
    EXPECT_EQ(i, values.size());
    t.first();
    for (std::size_t k = 0; k + 3 < values.size(); ++k)
        t.next();
    EXPECT_EQ(t.fieldByName("V").asFloat(), 2147483647.0);
    t.next();
    EXPECT_EQ(t.fieldByName("V").asInteger(), -2147483647 - 1);
    t.next();
    EXPECT_EQ(t.fieldByName("V").asCurrency(), 12345.6789);
}

TEST(TableRoundTrip, ValuesThatDoNotFitAreRefused)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    t.append();
    try {
        t.fieldByName("NAME").setAsString(std::string(21, 'x'));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::ValueDoesNotFit);
        EXPECT_NE(std::string(e.what()).find("people.dbf"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("NAME"), std::string::npos);
    }
    EXPECT_THROW(t.fieldByName("QTY").setAsInteger(40000), DbError);
    EXPECT_THROW(t.fieldByName("ID").setAsFloat(1e15), DbError);
    EXPECT_THROW(t.fieldByName("ID").setAsFloat(NAN), DbError);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST(TableRoundTrip, DateTimeWithDayZeroIsBlank)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    t.append();
    t.fieldByName("DAY").setAsDateTime(0.5);
    t.post();
    EXPECT_TRUE(t.fieldByName("DAY").isNull());
}

TEST(TableNames, CaseAndExtensionDoNotMatter)
{
    TempDir dir;
    CreateTable(dir.path(), "ICharts.DBF", {{"A", FieldType::Float, 0, 0}});
    for (const char* n : {"ICharts.DBF", "ICharts.dbf", "icharts.dbf", "ICHARTS"}) {
        Table t;
        OpenTable(t, dir.path(), n);
        EXPECT_TRUE(t.active()) << n;
    }
    CreateTable(dir.path(), "wo1", {{"A", FieldType::Float, 0, 0}});
    EXPECT_TRUE(std::filesystem::exists(dir.file("wo1.dbf")));
    Table t;
    t.setFolder(dir.path());
    t.setTableName("missing");
    try {
        t.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::NotFound);
        EXPECT_NE(std::string(e.what()).find("missing.dbf"), std::string::npos);
    }
}

// A closed table's file (what the poll reads the header of) is the one its
// open opens; a file of exactly the table's name is found without reading
// the whole folder.
TEST(TableNames, AClosedTablesFileIsTheOneItsOpenOpens)
{
    struct Case {
        std::vector<std::string> files;
        std::string name;
        std::string found;
        bool listed;
    };
    const Case cases[] = {
        {{"ICharts.DBF"}, "ICharts.DBF", "ICharts.DBF", false},
        {{"icharts.dbf"}, "ICharts.DBF", "icharts.dbf", true},
        {{"ICharts.DBF", "icharts.dbf"}, "icharts.dbf", "icharts.dbf", false},
        {{"ICharts.DBF"}, "Icharts.dbf", "ICharts.DBF", true},
        // Without an extension, a file of the bare name comes first.
        {{"wo1.dbf", "wo1"}, "wo1", "wo1", true},
        {{"wo1.dbf"}, "wo1", "wo1.dbf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " among " + c.files.front());
        TempDir dir;
        CreateTable(dir.path(), "made", {{"A", FieldType::Float, 0, 0}});
        for (const std::string& file : c.files)
            std::filesystem::copy_file(dir.file("made.dbf"), dir.file(file));
        Table t;
        t.setFolder(dir.path());
        t.setTableName(c.name);
        std::string closed;
        int listings = 0;
        {
            tw::testing::CountSyncs counting;
            closed = t.filePath();
            for (const auto& [folder, count] : counting.Counted().Listings)
                listings += count;
        }
        EXPECT_EQ(closed, dir.file(c.found));
        EXPECT_EQ(listings > 0, c.listed);
        t.open();
        EXPECT_EQ(t.path(), closed);
    }
}

TEST(TableNames, RepeatedFieldNameFindsTheFirst)
{
    TempDir dir;
    CreateTable(dir.path(), "bid",
                {{"CONTACT1", FieldType::Char, 10, 0}, {"CONTACT1", FieldType::Smallint, 0, 0}});
    Table t;
    OpenTable(t, dir.path(), "bid");
    t.append();
    t.fieldByName("CONTACT1").setAsString("Ann");
    t.field(1).setAsInteger(5);
    t.post();
    EXPECT_EQ(t.fieldByName("contact1").asString(), "Ann");
    EXPECT_EQ(t.field(1).asInteger(), 5);
}

TEST(TableNames, DatabaseNamesGoThroughTheResolver)
{
    TempDir dir;
    CreateTable(dir.path(), "x", {{"A", FieldType::Float, 0, 0}});
    SetDatabaseResolver(nullptr);
    Table t;
    t.setDatabaseName("scheduler");
    t.setTableName("x");
    try {
        t.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidAlias);
        EXPECT_NE(std::string(e.what()).find("scheduler"), std::string::npos);
    }
    std::string folder = dir.path();
    SetDatabaseResolver([folder](const std::string& n) { return n == "scheduler" ? folder : std::string(); });
    t.open();
    EXPECT_TRUE(t.active());
    Table u;
    u.setDatabaseName("estimator");
    u.setTableName("x");
    EXPECT_THROW(u.open(), DbError);
    SetDatabaseResolver(nullptr);
}

TEST(TableCursor, NavigationDeleteAndCount)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.isEmpty());
    for (int i = 1; i <= 5; ++i)
        AddPerson(t, i, "P" + std::to_string(i));
    EXPECT_EQ(t.recordCount(), 5);
    t.first();
    EXPECT_TRUE(t.bof());
    t.next();
    t.next();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "P3");
    t.deleteRecord();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "P4");
    EXPECT_EQ(t.recordCount(), 4);
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.fieldByName("NAME").asString(), "P5");
    t.deleteRecord();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "P4");
    t.prior();
    t.prior();
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.fieldByName("NAME").asString(), "P1");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"P1", "P2", "P4"}));
    // Deleting everything from the start ends at eof.
    t.first();
    while (!t.eof())
        t.deleteRecord();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST(TableCursor, EditPostCancel)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    AddPerson(t, 1, "Ann");
    t.edit();
    t.fieldByName("NAME").setAsString("Bob");
    t.fieldByName("NOTES").setAsString("memo");
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Bob");
    t.cancel();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Ann");
    EXPECT_TRUE(t.fieldByName("NOTES").isNull());
    t.edit();
    t.fieldByName("NAME").setAsString("Bob");
    t.fieldByName("NOTES").setAsString("memo");
    t.post();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Bob");
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "memo");
    EXPECT_THROW(t.fieldByName("NAME").setAsString("x"), DbError);
    t.append();
    t.cancel();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Bob");
    EXPECT_EQ(t.recordCount(), 1);
}

TEST(TableCursor, ReadOnlyRefusesWrites)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table w;
    OpenTable(w, dir.path(), "people");
    AddPerson(w, 1, "Ann");
    Table r;
    r.setReadOnly(true);
    OpenTable(r, dir.path(), "people");
    EXPECT_THROW(r.append(), DbError);
    EXPECT_THROW(r.edit(), DbError);
    EXPECT_THROW(r.deleteRecord(), DbError);
}

TEST(TableCursor, TwoCursorsSeeEachOtherAndLockRecords)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table a, b;
    OpenTable(a, dir.path(), "people");
    OpenTable(b, dir.path(), "people");
    AddPerson(a, 1, "Ann");
    b.refresh();
    b.first();
    EXPECT_EQ(b.fieldByName("NAME").asString(), "Ann");
    a.edit();
    try {
        b.edit();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Locked);
    }
    a.fieldByName("NAME").setAsString("Anne");
    a.post();
    b.refresh();
    EXPECT_EQ(b.fieldByName("NAME").asString(), "Anne");
    b.edit();
    b.cancel();
}

TEST(TableCursor, CallbackFilter)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    for (int i = 1; i <= 6; ++i)
        AddPerson(t, i, "P" + std::to_string(i), i);
    t.setOnFilterRecord(
        [](const Table& x) { return const_cast<Table&>(x).fieldByName("QTY").asInteger() % 2 == 0; });
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"P2", "P4", "P6"}));
    EXPECT_FALSE(t.locate("ID", Value(3.0)));
    EXPECT_TRUE(t.locate("ID", Value(4.0)));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 6);
}

TEST(TableLocate, OneAndSeveralFields)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    for (int i = 1; i <= 100; ++i)
        AddPerson(t, i * 10.0, "N" + std::to_string(i % 7), i % 3);
    EXPECT_TRUE(t.locate("ID", Value(500.0)));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 500);
    EXPECT_TRUE(t.locate("ID", Value(std::string("500"))));
    EXPECT_FALSE(t.locate("ID", Value(501.0)));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 500);  // stays put
    EXPECT_TRUE(t.locate("NAME;QTY", {Value(std::string("N3")), Value(1.0)}));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 100);           // first match: i = 10
    EXPECT_FALSE(t.locate("NAME", Value(std::string("n3"))));  // case-sensitive
    // The key map follows edits, appends and deletes.
    t.edit();
    t.fieldByName("ID").setAsFloat(7777);
    t.post();
    EXPECT_FALSE(t.locate("ID", Value(100.0)));
    EXPECT_TRUE(t.locate("ID", Value(7777.0)));
    t.deleteRecord();
    EXPECT_FALSE(t.locate("ID", Value(7777.0)));
    AddPerson(t, 8888, "New");
    t.first();
    EXPECT_TRUE(t.locate("ID", Value(8888.0)));
    EXPECT_THROW(t.locate("NOPE", Value(1.0)), DbError);
}

// Thousands of records under one key (a blank field) and a few under their
// own: the first in file order is found, and moving a record on or off the
// shared key is followed.
TEST(TableLocate, ManyRecordsUnderOneKey)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    {
        WriteBatch batch;
        for (int i = 1; i <= 3000; ++i)
            AddPerson(t, i, i % 1000 == 0 ? "N" + std::to_string(i) : std::string(), 1);
        batch.commit();
    }
    EXPECT_TRUE(t.locate("NAME", Value(std::string())));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    t.edit();
    t.fieldByName("NAME").setAsString("First");
    t.post();
    EXPECT_TRUE(t.locate("NAME", Value(std::string())));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    EXPECT_TRUE(t.locate("NAME", Value(std::string("N2000"))));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2000);
    t.edit();
    t.fieldByName("NAME").setAsString("");
    t.post();
    EXPECT_FALSE(t.locate("NAME", Value(std::string("N2000"))));
    EXPECT_TRUE(t.locate("NAME", Value(std::string("First"))));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    EXPECT_TRUE(t.locate("NAME;ID", {Value(std::string()), Value(2000.0)}));
    EXPECT_FALSE(t.locate("NAME;ID", {Value(std::string()), Value(1.0)}));
}

// Two names whose keys share a hash (found by search): each locate finds
// its own record and never the other's.
TEST(TableLocate, KeysThatShareAHashAreToldApart)
{
    const auto keyOf = [](const std::string& name) {
        std::string key = "S";
        key += static_cast<char>(name.size() & 0xFF);
        key += static_cast<char>(name.size() >> 8);
        return key + name;
    };
    std::unordered_map<std::uint32_t, std::string> seen;
    std::string a, b;
    for (std::uint32_t i = 0; a.empty(); ++i) {
        const std::string name = "K" + std::to_string(i);
        const auto [it, fresh] = seen.emplace(detail::KeyHashIndex::Hash(keyOf(name)), name);
        if (!fresh) {
            a = it->second;
            b = name;
        }
    }
    ASSERT_NE(a, b);
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    AddPerson(t, 1, a, 1);
    AddPerson(t, 2, b, 2);
    EXPECT_TRUE(t.locate("NAME", Value(b)));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    EXPECT_TRUE(t.locate("NAME", Value(a)));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    t.locate("NAME", Value(a));
    t.deleteRecord();
    EXPECT_FALSE(t.locate("NAME", Value(a)));
    EXPECT_TRUE(t.locate("NAME", Value(b)));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
}

TEST(TableLocate, IgnoringCaseMatchesWholeValuesOnly)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    AddPerson(t, 1, "Smith", 1);
    AddPerson(t, 2, "smith jr", 2);
    AddPerson(t, 3, "\xC3\x89mile", 3);  // a letter beyond a-z keeps its case, as UPPER() keeps it
    struct Case {
        const char* name;
        double found;  // 0: none
    };
    const Case cases[] = {
        {"SMITH", 1}, {"smith", 1}, {"sMiTh  ", 1},  // trailing blanks are the field's padding
        {"smi", 0},                                   // no prefix match
        {"Smith Jr", 2}, {"\xC3\x89MILE", 3}, {"\xC3\xA9mile", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        t.first();
        EXPECT_EQ(t.locateIgnoringCase("NAME", Value(std::string(c.name))), c.found != 0) << c.name;
        if (c.found != 0) {
            EXPECT_EQ(t.fieldByName("ID").asFloat(), c.found) << c.name;
        }
    }
    EXPECT_FALSE(t.locate("NAME", Value(std::string("SMITH"))));  // the exact locate stays exact
    EXPECT_TRUE(t.locateIgnoringCase("NAME;QTY", {Value(std::string("SMITH JR")), Value(2.0)}));
    EXPECT_FALSE(t.locateIgnoringCase("NAME;QTY", {Value(std::string("SMITH JR")), Value(1.0)}));
    // The folded key map follows edits and appends, also those still pending in a write batch.
    {
        WriteBatch batch;
        t.locate("ID", Value(1.0));
        t.edit();
        t.fieldByName("NAME").setAsString("Jones");
        t.post();
        AddPerson(t, 4, "Brown");
        EXPECT_FALSE(t.locateIgnoringCase("NAME", Value(std::string("smith"))));
        EXPECT_TRUE(t.locateIgnoringCase("NAME", Value(std::string("JONES"))));
        EXPECT_TRUE(t.locateIgnoringCase("NAME", Value(std::string("brown"))));
        EXPECT_EQ(t.fieldByName("ID").asInteger(), 4);
        batch.commit();
    }
}

TEST(TableLocate, SeesOtherCursorsAfterRefresh)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table a, b;
    OpenTable(a, dir.path(), "people");
    OpenTable(b, dir.path(), "people");
    AddPerson(a, 1, "A");
    EXPECT_TRUE(b.locate("ID", Value(1.0)));
    AddPerson(a, 2, "B");
    b.refresh();
    EXPECT_TRUE(b.locate("ID", Value(2.0)));
}

// A look-up built ahead is the one every cursor's locate then uses: ready
// for each set of fields and case rule on its own, kept over a close of an
// unchanged table, following writes like one a locate built, and gone when
// the file changed behind the table's back. The cursor stays where it was.
TEST(TableLocate, PreparedAheadIsTheOneALocateUses)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t, other;
    OpenTable(t, dir.path(), "people");
    OpenTable(other, dir.path(), "people");
    for (int i = 1; i <= 50; ++i)
        AddPerson(t, i, "N" + std::to_string(i));
    t.first();
    t.next();
    EXPECT_FALSE(t.locateReady("ID"));
    t.prepareLocate("ID");
    t.prepareLocate("NAME;QTY");
    t.prepareLocate("NAME", true);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    EXPECT_TRUE(other.locateReady("ID"));  // one per table, not per cursor
    EXPECT_TRUE(t.locateReady("NAME;QTY"));
    EXPECT_TRUE(t.locateReady("NAME", true));
    EXPECT_FALSE(t.locateReady("NAME"));
    EXPECT_FALSE(t.locateReady("QTY;NAME"));
    EXPECT_THROW(t.prepareLocate("NOPE"), DbError);

    AddPerson(other, 51, "late");
    t.refresh();
    EXPECT_TRUE(t.locate("ID", Value(51.0)));
    EXPECT_TRUE(t.locateIgnoringCase("NAME", Value(std::string("LATE"))));

    t.close();
    other.close();
    OpenTable(t, dir.path(), "people");
    EXPECT_TRUE(t.locateReady("ID"));
    EXPECT_TRUE(t.locate("ID", Value(51.0)));
    t.close();
    {
        // Written by someone else while closed: built again at the next use.
        Table writer;
        OpenTable(writer, dir.path(), "people");
        EXPECT_TRUE(writer.locateReady("ID"));
        writer.close();
        std::vector<std::uint8_t> bytes = ReadBytes(dir.file("people.dbf"));
        WriteBytes(dir.file("people.dbf"), bytes);
        namespace fs = std::filesystem;
        fs::last_write_time(dir.file("people.dbf"), fs::last_write_time(dir.file("people.dbf")) + std::chrono::seconds(2));
    }
    OpenTable(t, dir.path(), "people");
    EXPECT_FALSE(t.locateReady("ID"));
    EXPECT_TRUE(t.locate("ID", Value(51.0)));
    EXPECT_TRUE(t.locateReady("ID"));
}

// The walk that builds a look-up ahead also counts the live records: the
// count it leaves is the table's, deleted records left out, and follows the
// writes after it, whoever makes them.
TEST(TableLocate, PreparedAheadCountsTheLiveRecords)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        for (int i = 1; i <= 40; ++i)
            AddPerson(t, i, "N" + std::to_string(i));
        for (t.first(); !t.eof();) {
            if (t.fieldByName("ID").asInteger() % 3 == 0)
                t.deleteRecord();
            else
                t.next();
        }
    }
    {
        // Written again behind the tables' back: nothing of it is kept, and
        // the look-up's walk is the first to count.
        std::vector<std::uint8_t> bytes = ReadBytes(dir.file("people.dbf"));
        WriteBytes(dir.file("people.dbf"), bytes);
        namespace fs = std::filesystem;
        fs::last_write_time(dir.file("people.dbf"), fs::last_write_time(dir.file("people.dbf")) + std::chrono::seconds(2));
    }
    Table t, other;
    OpenTable(t, dir.path(), "people");
    OpenTable(other, dir.path(), "people");
    t.prepareLocate("ID");
    EXPECT_EQ(t.recordCount(), 27);
    EXPECT_EQ(other.recordCount(), 27);
    t.prepareLocate("NAME");  // a second walk leaves the count as it is
    EXPECT_EQ(t.recordCount(), 27);

    AddPerson(other, 41, "late");
    ASSERT_TRUE(t.locate("ID", Value(2.0)));
    t.deleteRecord();
    t.refresh();
    EXPECT_EQ(t.recordCount(), 27);
    EXPECT_EQ(other.recordCount(), 27);
    EXPECT_FALSE(t.locate("ID", Value(2.0)));
    EXPECT_TRUE(t.locate("ID", Value(41.0)));
}

// A look-up asked for along a walk is built from what a walk over every
// record reads anyway, and only from such a walk: one cut short, one that
// goes backwards, one that another cursor writes in the middle of, leave
// it to the first locate, and every locate finds what the table holds.
TEST(TableLocate, AskedAlongAWalkIsBuiltOnlyByAWalkOverEveryRecord)
{
    struct Case {
        const char* walk;
        bool ready;
    };
    for (const Case& c : {Case{"whole", true}, Case{"half", false}, Case{"backwards", false},
                          Case{"edited behind it", false}, Case{"appended ahead of it", false},
                          Case{"deleted ahead of it", false}}) {
        SCOPED_TRACE(c.walk);
        const std::string walk = c.walk;
        TempDir dir;
        CreateTable(dir.path(), "people", PeopleFields());
        Table t, other;
        OpenTable(t, dir.path(), "people");
        OpenTable(other, dir.path(), "people");
        for (int i = 1; i <= 60; ++i)
            AddPerson(t, i, "N" + std::to_string(i));
        // A deleted record is walked over but not counted.
        for (t.first(); t.fieldByName("ID").asInteger() != 20; t.next()) {
        }
        t.deleteRecord();
        t.prepareLocateAlongWalk("ID");
        EXPECT_FALSE(t.locateReady("ID"));
        std::set<int> expected;
        for (int i = 1; i <= 60; ++i)
            if (i != 20)
                expected.insert(i);
        int seen = 0;
        if (walk == "backwards") {
            for (t.last(); !t.bof(); t.prior())
                ++seen;
        } else {
            for (t.first(); !t.eof() && !(walk == "half" && seen == 30); t.next()) {
                ++seen;
                if (seen != 40)
                    continue;
                // The other cursor finds its record without a locate, which
                // would build the look-up itself.
                const auto moveTo = [&](int id) {
                    for (other.first(); other.fieldByName("ID").asInteger() != id; other.next()) {
                    }
                };
                if (walk == "edited behind it") {
                    moveTo(10);
                    other.edit();
                    other.fieldByName("ID").setAsInteger(110);
                    other.post();
                    expected.erase(10);
                    expected.insert(110);
                } else if (walk == "appended ahead of it") {
                    AddPerson(other, 61, "late");
                    expected.insert(61);
                } else if (walk == "deleted ahead of it") {
                    moveTo(50);
                    other.deleteRecord();
                    expected.erase(50);
                }
            }
        }
        EXPECT_EQ(t.locateReady("ID"), c.ready);
        for (int id = 1; id <= 111; ++id)
            EXPECT_EQ(t.locate("ID", Value(static_cast<double>(id))), expected.count(id) == 1) << id;
        EXPECT_TRUE(t.locateReady("ID"));
        EXPECT_EQ(t.recordCount(), static_cast<std::int64_t>(expected.size()));
        AddPerson(other, 200, "after");
        t.refresh();
        EXPECT_TRUE(t.locate("ID", Value(200.0)));
    }
}

// Another program's edit: from replaced by to where it first stands in the
// file, written over the file in place, the time of last change then moved
// by moved from what it was before (0: set back to it).
static void RewriteInPlace(const std::string& file, const std::string& from, const std::string& to,
                           std::chrono::seconds moved)
{
    namespace fs = std::filesystem;
    std::vector<std::uint8_t> bytes = ReadBytes(file);
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
    const auto written = fs::last_write_time(file);
    WriteBytes(file, bytes);
    fs::last_write_time(file, written + moved);
}

// The look-up keys of a table outlive its last cursor; an open takes them
// back only when the file is as the close left it, whoever changed it since.
TEST(TableLocate, KeysKeptOverACloseFollowWhatChangedMeanwhile)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* meanwhile;
        std::function<void(const std::string& folder)> change;
        std::map<std::string, double> found;  // name: ID, 0 when not found
        bool whileOpen = false;               // made before the close, once the keys were built
    };
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&) {}, {{"alice", 1}, {"bobby", 2}, {"carol", 3}, {"erica", 0}}},
        {"while it was open, another program rewrote a name in place and set the old time back",
         [](const std::string& folder) {
             RewriteInPlace(folder + "/people.dbf", "bobby", "frank", std::chrono::seconds(0));
         },
         {{"alice", 1}, {"bobby", 0}, {"frank", 2}},
         true},
        {"another cursor renamed one and added one",
         [](const std::string& folder) {
             Table other;
             OpenTable(other, folder, "people");
             ASSERT_TRUE(other.locate("NAME", Value(std::string("bobby"))));
             other.edit();
             other.fieldByName("NAME").setAsString("erica");
             other.post();
             AddPerson(other, 4, "frank");
         },
         {{"alice", 1}, {"bobby", 0}, {"erica", 2}, {"frank", 4}, {"carol", 3}}},
        {"another program rewrote a name in place, counter and size unchanged",
         [](const std::string& folder) {
             RewriteInPlace(folder + "/people.dbf", "carol", "erica", std::chrono::seconds(2));
         },
         {{"alice", 1}, {"carol", 0}, {"erica", 3}}},
        {"the file was replaced by another",
         [](const std::string& folder) {
             CreateTable(folder, "other", PeopleFields());
             {
                 Table other;
                 OpenTable(other, folder, "other");
                 AddPerson(other, 7, "carol");
             }
             fs::rename(folder + "/other.dbf", folder + "/people.dbf");
             fs::rename(folder + "/other.dbt", folder + "/people.dbt");
         },
         {{"alice", 0}, {"carol", 7}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CreateTable(dir.path(), "people", PeopleFields());
        {
            Table t;
            OpenTable(t, dir.path(), "people");
            AddPerson(t, 1, "alice");
            AddPerson(t, 2, "bobby");
            AddPerson(t, 3, "carol");
            EXPECT_TRUE(t.locate("NAME", Value(std::string("carol"))));  // the keys are built
            if (c.whileOpen) {
                WaitForTheFileClock(dir.file("people.dbf"));
                c.change(dir.path());
            }
        }
        if (!c.whileOpen)
            c.change(dir.path());
        Table t;
        OpenTable(t, dir.path(), "people");
        for (const auto& [name, id] : c.found) {
            const bool found = t.locate("NAME", Value(name));
            EXPECT_EQ(found, id != 0) << c.meanwhile << ": " << name;
            if (found) {
                EXPECT_EQ(t.fieldByName("ID").asFloat(), id) << c.meanwhile << ": " << name;
            }
        }
    }
}

// The records read of a table outlive its last cursor too (a refresh closes
// and opens every table): a walk after the open reads what the file holds,
// whoever changed it meanwhile, in a table of several runs of records. That
// holds for a change made while the table was still open by a program that
// knows nothing of the change counter: the records kept were read before it.
TEST(TableWalk, RecordsKeptOverACloseAreTheFilesRecords)
{
    namespace fs = std::filesystem;
    constexpr int kRecords = 6000;
    const auto name = [](int id) { return "p" + std::to_string(id); };
    const auto rename = [](const std::string& folder, const std::string& table, std::uint32_t recno,
                           const std::string& to) {
        Table other;
        OpenTable(other, folder, table);
        other.goTo(recno);
        other.edit();
        other.fieldByName("NAME").setAsString(to);
        other.post();
    };
    struct Case {
        const char* meanwhile;
        std::function<void(const std::string& folder)> change;
        std::map<int, std::string> changed;  // record number: its name now
        bool whileOpen = false;              // made before the table's close, after its walk
    };
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&) {}, {}},
        {"while it was open, another program rewrote a name in place, counter and size unchanged",
         [&](const std::string& folder) {
             RewriteInPlace(folder + "/people.dbf", name(4321) + " ", "q4321 ", std::chrono::seconds(2));
         },
         {{4321, "q4321"}},
         true},
        {"while it was open, another program rewrote a name in place and set the old time back",
         [&](const std::string& folder) {
             RewriteInPlace(folder + "/people.dbf", name(17) + " ", "r17 ", std::chrono::seconds(0));
         },
         {{17, "r17"}},
         true},
        {"another cursor renamed one far into the table",
         [&](const std::string& folder) { rename(folder, "people", 5000, "renamed"); },
         {{5000, "renamed"}}},
        {"another workstation renamed one",
         [](const std::string& folder) {
             ASSERT_EQ(Wait(Spawn({"rename", folder, "people", "3500", "elsewhere"})), 0);
         },
         {{3500, "elsewhere"}}},
        {"another program rewrote a name in place, counter and size unchanged",
         [&](const std::string& folder) {
             RewriteInPlace(folder + "/people.dbf", name(4321) + " ", "q4321 ", std::chrono::seconds(2));
         },
         {{4321, "q4321"}}},
        {"another program rewrote a name in place and set the old time back",
         [&](const std::string& folder) {
             RewriteInPlace(folder + "/people.dbf", name(2222) + " ", "r2222 ", std::chrono::seconds(0));
         },
         {{2222, "r2222"}}},
        {"the file was replaced by a copy with one record changed",
         [&](const std::string& folder) {
             fs::copy_file(folder + "/people.dbf", folder + "/other.dbf");
             fs::copy_file(folder + "/people.dbt", folder + "/other.dbt");
             rename(folder, "other", 3, "copied");
             fs::rename(folder + "/other.dbf", folder + "/people.dbf");
             fs::rename(folder + "/other.dbt", folder + "/people.dbt");
         },
         {{3, "copied"}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CreateTable(dir.path(), "people", PeopleFields());
        {
            Table t;
            OpenTable(t, dir.path(), "people");
            {
                WriteBatch batch;
                for (int id = 1; id <= kRecords; ++id)
                    AddPerson(t, id, name(id));
                batch.commit();
            }
            int walked = 0;
            for (t.first(); !t.eof(); t.next())  // every run is read
                ++walked;
            ASSERT_EQ(walked, kRecords);
            if (c.whileOpen) {
                WaitForTheFileClock(dir.file("people.dbf"));
                c.change(dir.path());
            }
        }
        if (!c.whileOpen) {
            WaitForTheFileClock(dir.file("people.dbf"));
            c.change(dir.path());
        }
        Table t;
        OpenTable(t, dir.path(), "people");
        int recno = 0, wrong = 0;
        for (t.first(); !t.eof(); t.next()) {
            ++recno;
            const auto it = c.changed.find(recno);
            const std::string expected = it == c.changed.end() ? name(recno) : it->second;
            if (t.fieldByName("NAME").asString() != expected && ++wrong < 4)
                ADD_FAILURE() << c.meanwhile << ": record " << recno << " reads "
                              << t.fieldByName("NAME").asString() << ", the file holds " << expected;
        }
        EXPECT_EQ(recno, kRecords) << c.meanwhile;
        EXPECT_EQ(wrong, 0) << c.meanwhile;
    }
}

TEST(TableIndex, AscendingDescendingUpper)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields(),
                {{"NAME", "UPPER(NAME)", false},
                 {"RAWNAME", "NAME", false},
                 {"IDDESC", "ID", true},
                 {"DAY", "DAY", false}});
    Table t;
    OpenTable(t, dir.path(), "people");
    AddPerson(t, 3, "bravo");
    AddPerson(t, 1, "Charlie");
    AddPerson(t, 2, "alpha");
    AddPerson(t, 5, "Alpha");
    t.setIndexName("NAME");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"alpha", "Alpha", "bravo", "Charlie"}));
    t.setIndexName("RAWNAME");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Alpha", "Charlie", "alpha", "bravo"}));
    t.setIndexName("IDDESC");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Alpha", "bravo", "alpha", "Charlie"}));
    // Kept current on writes.
    t.first();
    t.edit();
    t.fieldByName("ID").setAsFloat(0);
    t.post();
    AddPerson(t, 4, "delta");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"delta", "bravo", "alpha", "Charlie", "Alpha"}));
    t.setIndexName("");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"bravo", "Charlie", "alpha", "Alpha", "delta"}));
    EXPECT_THROW(t.setIndexName("NOSUCH"), DbError);
    // Another cursor's writes show after refresh.
    Table u;
    u.setIndexName("NAME");
    OpenTable(u, dir.path(), "people");
    AddPerson(t, 9, "aardvark");
    u.refresh();
    u.first();
    EXPECT_EQ(u.fieldByName("NAME").asString(), "aardvark");
    // Locate in index order picks the first in that order.
    t.setIndexName("IDDESC");
    AddPerson(t, 10, "alpha");
    EXPECT_TRUE(t.locate("NAME", Value(std::string("alpha"))));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 10);
}

TEST(TableRefresh, KeepsPositionAndSeesChanges)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table a, b;
    OpenTable(a, dir.path(), "people");
    for (int i = 1; i <= 3; ++i)
        AddPerson(a, i, "P" + std::to_string(i));
    OpenTable(b, dir.path(), "people");
    b.next();
    EXPECT_EQ(b.fieldByName("NAME").asString(), "P2");
    a.locate("ID", Value(2.0));
    a.deleteRecord();
    b.refresh();
    EXPECT_EQ(b.fieldByName("NAME").asString(), "P3");
    EXPECT_EQ(b.recordCount(), 2);
}

// The controls bound to a cursor fill themselves at every move they are
// told of. A refresh (after every move of a page, to see what other
// workstations wrote) that finds the record and the table as the watchers
// were last told of them tells them nothing; whatever changed since, a write
// through another cursor of this program included, is told once.
TEST(TableRefresh, TellsTheWatchersOnlyWhatIsNew)
{
    class Watcher : public TableListener {
    public:
        void TableChanged(Table&, TableEvent, int) override { ++Told; }
        int Told = 0;
    };
    const struct {
        const char* Name;
        std::function<void(Table& other)> Change;
        int Told;
        const char* Shown;
    } cases[] = {
        {"nothing", [](Table&) {}, 0, "P2"},
        {"the record shown written",
         [](Table& o) {
             ASSERT_TRUE(o.locate("ID", Value(2.0)));
             o.edit();
             o.fieldByName("NAME").setAsString("Q2");
             o.post();
         },
         1, "Q2"},
        {"another record written",
         [](Table& o) {
             ASSERT_TRUE(o.locate("ID", Value(3.0)));
             o.edit();
             o.fieldByName("NAME").setAsString("Q3");
             o.post();
         },
         1, "P2"},
        {"a record added", [](Table& o) { AddPerson(o, 4, "P4"); }, 1, "P2"},
        {"the record shown taken out",
         [](Table& o) {
             ASSERT_TRUE(o.locate("ID", Value(2.0)));
             o.deleteRecord();
         },
         1, "P3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        CreateTable(dir.path(), "people", PeopleFields());
        Table other, shown;
        OpenTable(other, dir.path(), "people");
        for (int i = 1; i <= 3; ++i)
            AddPerson(other, i, "P" + std::to_string(i));
        OpenTable(shown, dir.path(), "people");
        Watcher watcher;
        shown.addListener(&watcher);
        shown.first();
        shown.next();
        c.Change(other);
        watcher.Told = 0;
        shown.refresh();
        EXPECT_EQ(watcher.Told, c.Told);
        EXPECT_EQ(shown.fieldByName("NAME").asString(), c.Shown);
        // And a second refresh has nothing new.
        watcher.Told = 0;
        shown.refresh();
        EXPECT_EQ(watcher.Told, 0);
        shown.removeListener(&watcher);
    }
}

TEST(TableSharing, ExclusiveInOneProcessIsShared)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table a, b;
    a.setExclusive(true);
    OpenTable(a, dir.path(), "people");
    OpenTable(b, dir.path(), "people");
    AddPerson(a, 1, "x");
    b.refresh();
    EXPECT_EQ(b.recordCount(), 1);
}

TEST(TableTestAndSet, ChangesOnlyWhenTheCallbackSays)
{
    TempDir dir;
    CreateTable(dir.path(), "access", {{"ACCID", FieldType::Float, 0, 0}, {"USE", FieldType::Logical, 0, 0}});
    Table t;
    OpenTable(t, dir.path(), "access");
    t.append();
    t.fieldByName("ACCID").setAsFloat(1);
    t.post();
    auto take = [](Table& x) {
        if (x.fieldByName("USE").asBoolean())
            return false;
        x.fieldByName("USE").setAsBoolean(true);
        return true;
    };
    EXPECT_TRUE(t.testAndSet(take));
    EXPECT_FALSE(t.testAndSet(take));
    EXPECT_TRUE(t.fieldByName("USE").asBoolean());
    EXPECT_EQ(t.state(), Table::State::Browse);
}

// A test-and-set asked to flush later writes a record inside one sector
// without a flush, and another cursor reads it from the file at once; a
// record across a sector boundary needs its journal and is flushed anyway,
// as is every write asked to flush now.
TEST(TableTestAndSet, FlushesLaterOnlyWhatNeedsNoJournal)
{
    const struct {
        const char* name;
        int width;  // of each text field: 200 puts the first record across a sector boundary
        Table::Flush flush;
        bool flushed;
    } cases[] = {
        {"one sector, later", 10, Table::Flush::Later, false},
        {"one sector, now", 10, Table::Flush::Now, true},
        {"across sectors, later", 200, Table::Flush::Later, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CreateTable(dir.path(), "access",
                    {{"ACCID", FieldType::Float, 0, 0},
                     {"USE", FieldType::Logical, 0, 0},
                     {"NOTE", FieldType::Char, c.width, 0},
                     {"MORE", FieldType::Char, c.width, 0}});
        // The table's files opened through the spy, which counts its flushes.
        FailingFs spy;
        int flushes = 0;
        spy.failOp = [&](FailingFs::Op op, const std::string& path) {
            flushes += op == FailingFs::Op::Sync && path.find("access.dbf") != std::string::npos;
            return false;
        };
        SetFileSystem(&spy);
        struct Unset {
            ~Unset() { SetFileSystem(nullptr); }
        } unset;
        Table t, other;
        OpenTable(t, dir.path(), "access");
        for (int id = 1; id <= 2; ++id) {
            t.append();
            t.fieldByName("ACCID").setAsFloat(id);
            t.post();
        }
        ASSERT_TRUE(t.locate("ACCID", Value(1.0)));
        flushes = 0;
        EXPECT_TRUE(t.testAndSet(
            [](Table& r) {
                r.fieldByName("USE").setAsBoolean(true);
                return true;
            },
            c.flush));
        SetFileSystem(nullptr);
        EXPECT_EQ(flushes > 0, c.flushed) << flushes << " flushes";
        // Read from the file again, as another process reads it.
        t.close();
        OpenTable(other, dir.path(), "access");
        ASSERT_TRUE(other.locate("ACCID", Value(1.0)));
        EXPECT_TRUE(other.fieldByName("USE").asBoolean());
    }
}

// ------------------------------------------------- filters in the cursor

namespace {

void FilterFill(Table& t)
{
    for (int i = 1; i <= 8; ++i) {
        t.append();
        t.fieldByName("ID").setAsFloat(i);
        t.fieldByName("NAME").setAsString("N" + std::to_string(i));
        t.fieldByName("QTY").setAsInteger(i % 3);
        t.fieldByName("OK").setAsBoolean(i % 2 == 0);
        t.fieldByName("DAY").setAsDateTime(tw::EncodeDate(2026, 12, i));
        t.post();
    }
}

}  // namespace

TEST(TableFilter, CountAndNavigationSkipFilteredRecords)
{
    tw::locale::PinLocale("en_US");
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields(), {{"IDDESC", "ID", true}});
    Table t;
    OpenTable(t, dir.path(), "people");
    FilterFill(t);
    t.setFilter("NOT OK");
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"N1", "N3", "N5", "N7"}));
    t.last();
    t.prior();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "N5");
    t.setFilter("(ID = 2) OR (ID = 5) OR (ID = 7)");
    EXPECT_EQ(t.recordCount(), 3);
    t.setIndexName("IDDESC");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"N7", "N5", "N2"}));
    t.setIndexName("");
    t.setFilter("(DAY >= '12/3/2026') AND (DAY <= '12/5/2026') AND QTY <> 0");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"N4", "N5"}));
    EXPECT_FALSE(t.locate("ID", Value(3.0)));  // filtered out
    EXPECT_TRUE(t.locate("ID", Value(5.0)));
    // Filter text and callback together.
    t.setOnFilterRecord(
        [](const Table& x) { return const_cast<Table&>(x).fieldByName("ID").asInteger() != 4; });
    EXPECT_EQ(Names(t), (std::vector<std::string>{"N5"}));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 8);
}

// A cursor that has walked the table to its end with a filter leaves the
// count: another cursor of the file with the same filter counts without
// reading a record (a chart's build walks the tasks with the query's filter
// reading through, and the status bar counts them right after). Whatever
// moves the write mark between the walk and the count is counted afresh.
TEST(TableFilter, AWalkToTheEndCountsForTheNextCountUntilSomethingIsWritten)
{
    const int records = 6000;  // 262 bytes each: several runs
    const auto add = [](Table& t, int id, bool even) {
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.fieldByName("EVEN").setAsBoolean(even);
        t.post();
    };
    struct Case {
        const char* between;  // what happens after the walk, before the count
        std::int64_t count;
        bool readsNone;
    };
    for (const Case& c : {Case{"nothing", 3000, true}, Case{"an append it lets through", 3001, false},
                          Case{"an append it leaves out", 3000, false},
                          Case{"an edit that takes one out", 2999, false},
                          Case{"a delete of one it lets through", 2999, false},
                          Case{"the walk broken off by a step back", 3000, false},
                          Case{"another filter on the counter", 3000, false},
                          Case{"another program's write seen", 3000, false}}) {
        SCOPED_TRACE(c.between);
        const std::string between = c.between;
        TempDir dir;
        CreateTable(dir.path(), "walk", {{"ID", FieldType::Float, 10, 0}, {"TEXT", FieldType::Char, 250, 0},
                                        {"EVEN", FieldType::Logical, 0, 0}});
        const std::string dbf = dir.file("walk.dbf");
        {
            Table t;
            OpenTable(t, dir.path(), "walk");
            AppendNumbered(t, records, [](Table& r, int id) { r.fieldByName("EVEN").setAsBoolean(id % 2 == 0); });
        }
        ForgetKeptOfClosedTables();  // the walk reads the records from the file
        tw::testing::CountSyncs counting;
        Table walker, counter, writer;
        OpenTable(walker, dir.path(), "walk");
        OpenTable(counter, dir.path(), "walk");
        OpenTable(writer, dir.path(), "walk");
        for (Table* t : {&walker, &counter}) {
            t->setFilter("EVEN");
            t->setFiltered(true);
        }
        std::int64_t walked = 0;
        {
            const ReadingThrough once(walker);
            for (walker.first(); !walker.eof(); walker.next())
                if (++walked == 100 && between == "the walk broken off by a step back") {
                    walker.prior();
                    walker.next();
                }
        }
        EXPECT_EQ(walked, 3000);
        if (between == "an append it lets through") {
            add(writer, records + 1, true);
        } else if (between == "an append it leaves out") {
            add(writer, records + 1, false);
        } else if (between == "an edit that takes one out") {
            ASSERT_TRUE(writer.locate("ID", Value(2.0)));
            writer.edit();
            writer.fieldByName("EVEN").setAsBoolean(false);
            writer.post();
        } else if (between == "a delete of one it lets through") {
            ASSERT_TRUE(writer.locate("ID", Value(2.0)));
            writer.deleteRecord();
        } else if (between == "another filter on the counter") {
            counter.setFilter("NOT EVEN");
        } else if (between == "another program's write seen") {
            std::vector<std::uint8_t> bytes = ReadBytes(dbf);
            ++bytes[16];  // the header's change counter
            WriteBytes(dbf, bytes);
            counter.refresh();
        }
        const int before = counting.Counted().ReadsOf(dbf);
        EXPECT_EQ(counter.recordCount(), c.count);
        if (c.readsNone) {
            EXPECT_EQ(counting.Counted().ReadsOf(dbf), before) << "the count read the table again";
        }
        // A count that read the table serves the next one as well.
        const int counted = counting.Counted().ReadsOf(dbf);
        EXPECT_EQ(counter.recordCount(), c.count);
        EXPECT_EQ(walker.recordCount(), between == "another filter on the counter" ? 3000 : c.count);
        if (between != "another filter on the counter") {
            EXPECT_EQ(counting.Counted().ReadsOf(dbf), counted);
        }
    }
}

// Whether a step from a record would reach another one, asked again after
// each kind of change (the navigator asks after every write, from a record
// with thousands the filter leaves out on either side): a record written
// since the last ask, by this program or another, is looked at afresh; with
// nothing written the second ask reads no record of the file.
TEST(TableFilter, ANeighbourIsLookedForAgainOnlyWhereRecordsChanged)
{
    const int records = 6000;
    const auto add = [](Table& t, int id, bool in) {
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.fieldByName("IN").setAsBoolean(in);
        t.post();
    };
    struct Case {
        const char* between;  // what happens after the first ask, before the second
        bool prior, next;
        bool readsNone;
    };
    for (const Case& c : {Case{"nothing", false, false, true}, Case{"an append it lets through", false, true, false},
                          Case{"an append it leaves out", false, false, false},
                          Case{"an edit that lets one after it through", false, true, false},
                          Case{"an edit that lets one before it through", true, false, false},
                          Case{"another filter", true, true, false},
                          Case{"another program's edit seen", true, false, false}}) {
        SCOPED_TRACE(c.between);
        const std::string between = c.between;
        TempDir dir;
        CreateTable(dir.path(), "near", {{"ID", FieldType::Float, 10, 0}, {"TEXT", FieldType::Char, 250, 0},
                                        {"IN", FieldType::Logical, 0, 0}});
        const std::string dbf = dir.file("near.dbf");
        {
            Table t;
            OpenTable(t, dir.path(), "near");
            AppendNumbered(t, records, [](Table& r, int id) { r.fieldByName("IN").setAsBoolean(id == 3000); });
        }
        ForgetKeptOfClosedTables();
        tw::testing::CountSyncs counting;
        Table cursor, writer;
        OpenTable(cursor, dir.path(), "near");
        OpenTable(writer, dir.path(), "near");
        const ReadingThrough through(cursor);  // every record read is read from the file
        cursor.setFilter("IN");
        cursor.setFiltered(true);
        ASSERT_EQ(cursor.fieldByName("ID").asInteger(), 3000);
        EXPECT_FALSE(cursor.hasNeighbour(false));
        EXPECT_FALSE(cursor.hasNeighbour(true));
        const auto edit = [&writer](int id, bool in) {
            ASSERT_TRUE(writer.locate("ID", Value(static_cast<double>(id))));
            writer.edit();
            writer.fieldByName("IN").setAsBoolean(in);
            writer.post();
        };
        if (between == "an append it lets through") {
            add(writer, records + 1, true);
        } else if (between == "an append it leaves out") {
            add(writer, records + 1, false);
        } else if (between == "an edit that lets one after it through") {
            edit(5000, true);
        } else if (between == "an edit that lets one before it through") {
            edit(10, true);
        } else if (between == "another filter") {
            cursor.setFilter("IN OR ID = 1 OR ID = 6000");
        } else if (between == "another program's edit seen") {
            std::vector<std::uint8_t> bytes = ReadBytes(dbf);
            const std::size_t header = bytes[8] | (bytes[9] << 8), length = bytes[10] | (bytes[11] << 8);
            // IN is the third field: after the deletion mark and the first two.
            const std::size_t in = 1 + bytes[32 + 16] + bytes[64 + 16];
            bytes[header + (10 - 1) * length + in] = 'T';  // record 10's IN
            ++bytes[16];                                 // the header's change counter
            WriteBytes(dbf, bytes);
            cursor.refresh();
        }
        ASSERT_EQ(cursor.fieldByName("ID").asInteger(), 3000);
        const int before = counting.Counted().ReadsOf(dbf);
        EXPECT_EQ(cursor.hasNeighbour(false), c.prior);
        EXPECT_EQ(cursor.hasNeighbour(true), c.next);
        if (c.readsNone) {
            EXPECT_EQ(counting.Counted().ReadsOf(dbf), before) << "the ask read the table again";
        }
        // What the steps find agrees with what was said.
        cursor.prior();
        EXPECT_EQ(cursor.bof(), !c.prior);
    }
}

// Whether the filter lets the current record through, asked of records a
// goTo reaches whatever the filter, with and without a filter and on no
// record; a step would have stopped on exactly those it lets through.
TEST(TableFilter, TheCurrentRecordPassesTheFilterAsAStepWouldFindIt)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    for (int i = 1; i <= 6; ++i)
        AddPerson(t, i, "P" + std::to_string(i), i % 2);
    const auto passing = [&t] {
        std::vector<int> ids;
        for (std::uint32_t r = 1; r <= 6; ++r) {
            t.goTo(r);
            if (t.recordPassesFilter())
                ids.push_back(t.fieldByName("ID").asInteger());
        }
        return ids;
    };
    EXPECT_EQ(passing(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    t.setFilter("QTY = 1");
    t.setFiltered(true);
    EXPECT_EQ(passing(), (std::vector<int>{1, 3, 5}));
    std::vector<int> stepped;
    for (t.first(); !t.eof(); t.next())
        stepped.push_back(t.fieldByName("ID").asInteger());
    EXPECT_EQ(passing(), stepped);
    t.setFilter("ID = 99");
    t.first();
    EXPECT_EQ(t.recNo(), 0u);
    EXPECT_FALSE(t.recordPassesFilter());
    EXPECT_EQ(passing(), std::vector<int>{});
}

TEST(TableFilter, RefreshWithAFilterSeesOtherCursorsChanges)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table a, b;
    OpenTable(a, dir.path(), "people");
    FilterFill(a);
    b.setFilter("QTY = 1");
    b.setFiltered(true);
    OpenTable(b, dir.path(), "people");
    EXPECT_EQ(b.recordCount(), 3);  // 1, 4, 7
    EXPECT_EQ(b.fieldByName("NAME").asString(), "N1");
    a.first();  // N1 leaves the filter
    a.edit();
    a.fieldByName("QTY").setAsInteger(2);
    a.post();
    AddPerson(a, 9, "N9", 1);
    b.refresh();
    EXPECT_EQ(b.recordCount(), 3);  // 4, 7, 9
    EXPECT_EQ(b.fieldByName("NAME").asString(), "N4");
    EXPECT_EQ(Names(b), (std::vector<std::string>{"N4", "N7", "N9"}));
}

TEST(TableFilter, MalformedFilterIsRefused)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    try {
        t.setFilter("(ID = ");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::InvalidFilter);
    }
    Table u;
    u.setFilter("NOSUCH = 1");
    u.setFiltered(true);
    u.setFolder(dir.path());
    u.setTableName("people");
    EXPECT_THROW(u.open(), DbError);
    EXPECT_FALSE(u.active());
}

TEST(TableFields, TextsOfNumbersAndConversions)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    t.post();  // nothing to post: no error
    t.append();
    t.fieldByName("ID").setAsString("1234.5678");
    t.fieldByName("NAME").setAsFloat(12.5);
    t.fieldByName("QTY").setAsFloat(2.5);  // rounds half to even
    t.fieldByName("OK").setAsString("True");
    t.post();
    EXPECT_EQ(t.fieldByName("ID").asString(), "1234.5678");
    EXPECT_EQ(t.fieldByName("NAME").asString(), "12.5");
    EXPECT_EQ(t.fieldByName("NAME").asFloat(), 12.5);
    EXPECT_EQ(t.fieldByName("QTY").asInteger(), 2);
    EXPECT_EQ(t.fieldByName("OK").asString(), "True");
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1235);
    t.edit();
    EXPECT_THROW(t.fieldByName("ID").setAsString("abc"), DbError);
    t.fieldByName("ID").setAsString("");
    t.post();
    EXPECT_TRUE(t.fieldByName("ID").isNull());
    EXPECT_THROW(t.fieldByName("NOPE"), DbError);
    EXPECT_FALSE(t.findField("NOPE").has_value());
}

// A dBase III table (0x83) with a memo, laid out by hand as another program
// writes it: read, then extended in the dBase III memo layout.
TEST(TableDbase3, ReadAndExtendADbase3TableWithMemo)
{
    TempDir dir;
    std::vector<std::uint8_t> h(32 + 2 * 32 + 1, 0);
    h[0] = 0x83;
    h[4] = 1;  // one record
    h[8] = static_cast<std::uint8_t>(h.size());
    h[10] = 1 + 10 + 10;  // record length
    auto field = [&](int i, const char* n, char type, int w) {
        std::memcpy(&h[32 + 32 * i], n, std::strlen(n));
        h[32 + 32 * i + 11] = static_cast<std::uint8_t>(type);
        h[32 + 32 * i + 16] = static_cast<std::uint8_t>(w);
    };
    field(0, "NAME", 'C', 10);
    field(1, "NOTES", 'M', 10);
    h.back() = 0x0D;
    std::string rec = " Old       " + std::string("         1");
    std::vector<std::uint8_t> dbf = h;
    dbf.insert(dbf.end(), rec.begin(), rec.end());
    dbf.push_back(0x1A);
    WriteBytes(dir.file("OLD.DBF"), dbf);
    std::vector<std::uint8_t> dbt(1024, 0);
    dbt[0] = 2;
    const std::string memo = "dBase III memo";
    std::memcpy(&dbt[512], memo.data(), memo.size());
    dbt[512 + memo.size()] = 0x1A;
    dbt[513 + memo.size()] = 0x1A;
    WriteBytes(dir.file("OLD.DBT"), dbt);

    Table t;
    OpenTable(t, dir.path(), "old");
    EXPECT_EQ(t.fieldByName("NAME").asString(), "Old");
    EXPECT_EQ(t.fieldByName("NOTES").asString(), memo);
    t.append();
    t.fieldByName("NAME").setAsString("New");
    t.fieldByName("NOTES").setAsString("second memo");
    t.post();
    t.close();
    auto bytes = ReadBytes(dir.file("OLD.DBF"));
    EXPECT_EQ(bytes[0], 0x83);  // stays dBase III
    auto m = ReadBytes(dir.file("OLD.DBT"));
    ASSERT_GE(m.size(), 1024u + 13);
    EXPECT_EQ(std::string(m.begin() + 1024, m.begin() + 1035), "second memo");
    EXPECT_EQ(m[1035], 0x1A);
    OpenTable(t, dir.path(), "OLD.dbf");
    t.last();
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "second memo");
    t.first();
    EXPECT_EQ(t.fieldByName("NOTES").asString(), memo);
}

// A smaller budget of kept runs while it lives, as for a table larger than the one in force.
class RunBudgetOf {
public:
    explicit RunBudgetOf(std::size_t bytes) : was_(tw::db::detail::RunBudget()) { tw::db::detail::SetRunBudget(bytes); }
    ~RunBudgetOf() { tw::db::detail::SetRunBudget(was_); }

private:
    std::size_t was_;
};

// A table larger than a process keeps in memory (about 37 MB of records,
// the budget 32 MB): walks forwards and back, again and again, see every
// record as written, also one edited by another cursor and one appended in
// the middle of a walk, however the runs beyond the memory budget are read.
TEST(TableCache, WalksOverATableLargerThanTheCacheSeeEveryRecordAsWritten)
{
    const RunBudgetOf budget(std::size_t{32} << 20);
    TempDir dir;
    CreateTable(dir.path(), "big", {{"ID", FieldType::Float, 0, 0}, {"TEXT", FieldType::Char, 250, 0},
                                   {"MORE", FieldType::Char, 250, 0}, {"REST", FieldType::Char, 250, 0}});
    const int records = 48000;
    std::map<int, std::string> expected;
    Table a, b;
    OpenTable(a, dir.path(), "big");
    {
        WriteBatch batch;
        for (int id = 1; id <= records; ++id) {
            a.append();
            a.fieldByName("ID").setAsInteger(id);
            expected[id] = "record " + std::to_string(id);
            a.fieldByName("TEXT").setAsString(expected[id]);
            a.fieldByName("REST").setAsString(expected[id]);
            a.post();
        }
        batch.commit();
    }
    OpenTable(b, dir.path(), "big");
    auto check = [&](Table& t, int id) {
        ASSERT_EQ(t.fieldByName("ID").asInteger(), id);
        ASSERT_EQ(t.fieldByName("TEXT").asString(), expected[id]) << id;
        ASSERT_EQ(t.fieldByName("REST").asString(), "record " + std::to_string(id)) << id;
    };
    for (int walk = 0; walk < 3; ++walk) {
        SCOPED_TRACE(walk);
        int id = 0;
        for (a.first(); !a.eof(); a.next()) {
            check(a, ++id);
            if (walk == 1 && id == records / 2) {
                // Another cursor edits a record ahead of the walk and one behind it.
                for (int edited : {id - 3000, id + 3000}) {
                    ASSERT_TRUE(b.locate("ID", Value(static_cast<double>(edited))));
                    b.edit();
                    expected[edited] = "edited " + std::to_string(edited);
                    b.fieldByName("TEXT").setAsString(expected[edited]);
                    b.post();
                }
                b.append();
                b.fieldByName("ID").setAsInteger(records + 1);
                expected[records + 1] = "record " + std::to_string(records + 1);
                b.fieldByName("TEXT").setAsString(expected[records + 1]);
                b.fieldByName("REST").setAsString(expected[records + 1]);
                b.post();
            }
        }
        EXPECT_EQ(id, static_cast<int>(expected.size()));
        for (b.last(); !b.bof(); b.prior())
            check(b, id--);
        EXPECT_EQ(id, 0);
    }
}

// A walk over a table of 4 MB, started afresh, reads its records a
// megabyte at a time once it is under way, with one look at the header for
// each read (not 128 KB and a look each time: some thirty reads and thirty
// looks), and sees every record in order; so does the walk that builds a
// locate's key map through the spare buffer, keeping none of them, and a
// walk of the caller's that reads through (a pull's pass over a shared
// table): it keeps none of the records, so that the next walk reads them
// again, but the look-up asked for along it serves a locate at once.
TEST(TableCache, AWalkReadsItsRecordsInLargeBlocks)
{
    TempDir dir;
    CreateTable(dir.path(), "walk", {{"ID", FieldType::Float, 10, 0}, {"TEXT", FieldType::Char, 250, 0},
                                    {"MORE", FieldType::Char, 140, 0}});
    const int records = 10000;  // 401 bytes each
    {
        Table t;
        OpenTable(t, dir.path(), "walk");
        AppendNumbered(t, records);
    }
    const std::string dbf = dir.file("walk.dbf");
    struct Case {
        const char* walk;
        int mostReads;
    };
    // Reading through first: the walks after it take back what their
    // forerunners' cursors kept over their close.
    for (const Case& c : {Case{"through", 12}, Case{"step", 12}, Case{"locate", 12}}) {
        SCOPED_TRACE(c.walk);
        const std::string walk = c.walk;
        tw::testing::CountSyncs counting;
        const auto reads = [&] { return counting.Counted().ReadsOf(dbf); };
        Table t;
        OpenTable(t, dir.path(), "walk");
        const int atOpen = reads();
        const auto walkAll = [&] {
            int id = 0;
            for (t.first(); !t.eof(); t.next())
                EXPECT_EQ(t.fieldByName("ID").asInteger(), ++id);
            EXPECT_EQ(id, records);
        };
        if (walk == "step") {
            walkAll();
        } else if (walk == "through") {
            t.prepareLocateAlongWalk("ID");
            const ReadingThrough once(t);
            walkAll();
        } else {
            ASSERT_TRUE(t.locate("ID", Value(static_cast<double>(records))));
            EXPECT_EQ(t.fieldByName("TEXT").asString(), "record " + std::to_string(records));
        }
        EXPECT_LE(reads() - atOpen, c.mostReads);
        if (walk != "through")
            continue;
        const int walked = reads();
        ASSERT_TRUE(t.locate("ID", Value(4321.0)));
        EXPECT_EQ(t.fieldByName("TEXT").asString(), "record 4321");
        EXPECT_LE(reads() - walked, 2) << "the locate walked the table again";
        const int located = reads();
        walkAll();
        EXPECT_GE(reads() - located, 4) << "the walk that read through kept the records";
    }
}

// What a closed table kept for its next open (its runs) goes when the
// program says no open follows (its close, before the closing's backup):
// the memory is given back, and a table opened after all the same reads its
// records from the file and sees every one.
TEST(TableCache, RecordsKeptOverACloseAreForgottenWhenNoOpenFollows)
{
    TempDir dir;
    CreateTable(dir.path(), "walk", {{"ID", FieldType::Float, 10, 0}, {"TEXT", FieldType::Char, 250, 0},
                                    {"MORE", FieldType::Char, 140, 0}});
    const int records = 30000;  // 401 bytes each, 12 MB
    {
        Table t;
        OpenTable(t, dir.path(), "walk");
        AppendNumbered(t, records);
    }
    const std::string dbf = dir.file("walk.dbf");
    const auto walkAll = [&](Table& t) {
        int id = 0;
        for (t.first(); !t.eof(); t.next())
            EXPECT_EQ(t.fieldByName("ID").asInteger(), ++id);
        EXPECT_EQ(id, records);
    };
    {
        Table t;
        OpenTable(t, dir.path(), "walk");
        walkAll(t);
    }
    GiveBackSpareRecordMemory();
    const long long keeping = tw::testing::MappedBytes();
    ASSERT_GT(keeping, 0);
    ForgetKeptOfClosedTables();
    GiveBackSpareRecordMemory();
    EXPECT_GE(keeping - tw::testing::MappedBytes(), 4LL << 20) << "the runs kept of the closed table are still held";

    tw::testing::CountSyncs counting;
    Table t;
    OpenTable(t, dir.path(), "walk");
    const int atOpen = counting.Counted().ReadsOf(dbf);
    walkAll(t);
    EXPECT_GE(counting.Counted().ReadsOf(dbf) - atOpen, 8) << "the walk found records kept of the closed table";
}

// A working copy of 35,000 tasks (44 MB of records) is read from the file
// once: the next walks over it (a start makes a dozen) read nothing more but
// the header's looks. With a budget of a quarter as much, each walk read
// what lay beyond it again.
TEST(TableCache, WalksOverALargeWorkingCopyReadItOnce)
{
    TempDir dir;
    CreateTable(dir.path(), "charts", {{"ID", FieldType::Float, 10, 0}, {"TEXT", FieldType::Char, 250, 0},
                                      {"MORE", FieldType::Char, 250, 0}, {"REST", FieldType::Char, 250, 0},
                                      {"LAST", FieldType::Char, 254, 0}, {"END", FieldType::Char, 246, 0}});
    const int records = 35000;  // 1,261 bytes each, as the schedule's
    {
        Table t;
        OpenTable(t, dir.path(), "charts");
        AppendNumbered(t, records);
    }
    tw::testing::CountSyncs counting;
    const std::string dbf = dir.file("charts.dbf");
    Table t;
    OpenTable(t, dir.path(), "charts");
    std::vector<int> reads;
    for (int walk = 0; walk < 3; ++walk) {
        const int before = counting.Counted().ReadsOf(dbf);
        int id = 0;
        for (t.first(); !t.eof(); t.next())
            ASSERT_EQ(t.fieldByName("ID").asInteger(), ++id);
        EXPECT_EQ(id, records);
        reads.push_back(counting.Counted().ReadsOf(dbf) - before);
    }
    // The first walk reads 44 MB a megabyte at a time, with a look at the header each.
    EXPECT_GE(reads[0], 40);
    EXPECT_LE(reads[1], 2);
    EXPECT_LE(reads[2], 2);
}

// A small table (a settings table, a list of crews) is read whole with its
// header by one read at its open: a walk over it and a look-up read nothing
// more, and a write through another cursor is seen in what was read.
TEST(TableCache, ASmallTableIsReadWholeAtItsOpen)
{
    TempDir dir;
    CreateTable(dir.path(), "small", {{"ID", FieldType::Float, 10, 0}, {"NAME", FieldType::Char, 40, 0}});
    {
        Table t;
        OpenTable(t, dir.path(), "small");
        WriteBatch batch;
        for (int id = 1; id <= 200; ++id) {
            t.append();
            t.fieldByName("ID").setAsInteger(id);
            t.fieldByName("NAME").setAsString("crew " + std::to_string(id));
            t.post();
        }
    }
    const std::string dbf = dir.file("small.dbf");
    tw::testing::CountSyncs counting;
    Table t;
    OpenTable(t, dir.path(), "small");
    int id = 0;
    for (t.first(); !t.eof(); t.next())
        ASSERT_EQ(t.fieldByName("NAME").asString(), "crew " + std::to_string(++id));
    EXPECT_EQ(id, 200);
    ASSERT_TRUE(t.locate("ID", Value(150.0)));
    EXPECT_EQ(t.fieldByName("NAME").asString(), "crew 150");
    EXPECT_EQ(counting.Counted().ReadsOf(dbf), 1);

    Table other;
    OpenTable(other, dir.path(), "small");
    ASSERT_TRUE(other.locate("ID", Value(7.0)));
    other.edit();
    other.fieldByName("NAME").setAsString("renamed");
    other.post();
    ASSERT_TRUE(t.locate("ID", Value(7.0)));
    EXPECT_EQ(t.fieldByName("NAME").asString(), "renamed");
}

// The letters a text loses to Windows ANSI, as a writer names them to the
// user: each once, in the order typed; none when everything fits, the
// letters of code page 1252's 0x80..0x9F row (€, –, Œ) included. The table
// refuses such a text whole, naming them, and keeps what it held.
TEST(TableTest, LettersWithoutAnAnsiCodeAreNamedAndRefused)
{
    struct Case {
        const char* text;
        const char* lost;
    };
    const Case cases[] = {
        {"Müller, Zoë – Köln €", ""},
        {"Œuvre „Süd“ ‰", ""},
        {"O'Brien & \"Sons\" <Ltd> Łódź", "Łź"},
        {"Αθήνα", "Αθήνα"},
        {"Łódź Łódź", "Łź"},
        {"日本 😀", "日本😀"},
        {"bad \xff byte", "\xEF\xBF\xBD"},
    };
    TempDir dir;
    CreateTable(dir.path(), "letters", {{"NAME", FieldType::Char, 40, 0}});
    Table t;
    OpenTable(t, dir.path(), "letters");
    t.append();
    t.fieldByName("NAME").setAsString("before");
    t.post();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CharactersWithoutAnsiCode(c.text), c.lost);
        t.edit();
        if (*c.lost == '\0') {
            t.fieldByName("NAME").setAsString(c.text);
            t.post();
            EXPECT_EQ(t.fieldByName("NAME").asString().substr(0, std::strlen(c.text)), c.text);
            t.edit();
            t.fieldByName("NAME").setAsString("before");
            t.post();
            continue;
        }
        try {
            t.fieldByName("NAME").setAsString(c.text);
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::ValueDoesNotFit);
            EXPECT_NE(std::string(e.what()).find("field NAME"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.lost + "\""), std::string::npos)
                << e.what();
        }
        t.cancel();
        t.refresh();
        EXPECT_EQ(t.fieldByName("NAME").asString().substr(0, 6), "before");
    }
}
