/*
 * Tests the record helpers: clock-based unique keys, copying one record into another table by
 * field name, emptying a table, writing assignment rows and spotting network paths. Each test runs
 * in a fresh temporary folder that SetUp creates with a keys.dbf table (a float KEY and a char
 * NAME) and TearDown deletes with everything the test wrote. RecordKeys takes its clock as a
 * function, so the tests fix the time and can trace every candidate key. UniqueKeyValue is checked
 * for the key it returns and for the state it leaves the table's cursor and open state in.
 */
#include "data/services/recordservices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "data/layouts/layouts.h"
#include "platform/datetime/datetime.h"
#include "platform/db/tableops.h"

namespace tw::data {
namespace {

namespace fs = std::filesystem;
using db::FieldType;

class RecordServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing X's in place, so the template must be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/twrecXXXXXX";
        folder_ = ::mkdtemp(tmpl);
        // Every test starts with keys.dbf present: KEY is a float field of width 20 with 8
        // decimals, and NAME is a char field of width 10.
        db::CreateTable(folder_, "keys.dbf",
                        {{"KEY", FieldType::Float, 20, 8}, {"NAME", FieldType::Char, 10, 0}});
    }
    // Removes the folder and every table written into it, so no key or file carries over into the
    // next test.
    void TearDown() override { fs::remove_all(folder_); }

    // The folder and the table name are set before open, since open locates the file from both.
    void Open(db::Table& t, const std::string& name)
    {
        t.setFolder(folder_);
        t.setTableName(name);
        t.open();
    }
    // Uses its own Table, which goes out of scope when it returns, so a test reads the added keys
    // through a Table it opens afterwards.
    void AddKeys(std::initializer_list<int> keys)
    {
        db::Table t;
        Open(t, "keys.dbf");
        for (int k : keys) {
            t.append();
            t.fieldByName("KEY").setAsInteger(k);
            t.post();
        }
    }

    std::string folder_;
};

// A clock standing at 0:00:01.000, so the n-th key of the run is 1000 + n.
TDateTime OneSecondPastMidnight()
{
    return EncodeDate(2026, 12, 10) + EncodeTime(0, 0, 1, 0);
}

// With the clock at one second, the candidates are 1001, 1002 and 1003, which are all taken, and
// then 1004, which is free. The cursor is left on key 5 beforehand so the test can see that the
// lookups bring it back to that record.
TEST_F(RecordServicesTest, AKeyThatIsTakenIsDrawnAgainAndTheCursorComesBack)
{
    AddKeys({1001, 1002, 1003, 5});
    db::Table t;
    Open(t, "keys.dbf");
    ASSERT_TRUE(t.locate("KEY", db::Value(5.0)));
    RecordKeys keys(&OneSecondPastMidnight);
    EXPECT_EQ(UniqueKeyValue(keys, t, "KEY"), 1004);
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.fieldByName("KEY").asInteger(), 5);
}

// The table is never opened. The first call returns 1001 from an empty table. The same keys object
// then goes on to candidate 1002, which AddKeys has just taken, and settles on 1003. After both
// calls the table is still closed.
TEST_F(RecordServicesTest, AnEmptyOrClosedTableIsLeftAsItWasFound)
{
    db::Table t;
    t.setFolder(folder_);
    t.setTableName("keys.dbf");
    RecordKeys keys(&OneSecondPastMidnight);
    EXPECT_EQ(UniqueKeyValue(keys, t, "KEY"), 1001);  // empty: no lookup
    EXPECT_FALSE(t.active());
    AddKeys({1002});
    EXPECT_EQ(UniqueKeyValue(keys, t, "KEY"), 1003);
    EXPECT_FALSE(t.active());
}

TEST_F(RecordServicesTest, AClockThatKeepsMeetingTakenKeysEndsInAnErrorNotADuplicate)
{
    AddKeys({7000});
    db::Table t;
    Open(t, "keys.dbf");
    // Each reading of the clock is one millisecond earlier than the last, so
    // time plus counter stays 7000: every candidate is the taken key.
    int calls = 0;
    // calls is captured by reference, so each reading subtracts one more millisecond: 6999 ms with
    // counter 1, 6998 ms with counter 2, and so on. Every sum is 7000.
    RecordKeys keys([&] { return EncodeDate(2026, 12, 10) + (7000.0 - ++calls) / kMSecsPerDay; });
    EXPECT_THROW(UniqueKeyValue(keys, t, "KEY"), std::runtime_error);
}

TEST_F(RecordServicesTest, CopyRecordCarriesFieldsByNameAndSkipsWhatTheTargetCannotHold)
{
    // The two tables list their fields in different orders, and EXTRA exists only in the source.
    // DESC is 30 wide in the source but only 10 in the target, so copying has to match fields by
    // name and check whether each value fits.
    db::CreateTable(folder_, "src.dbf",
                    {{"ID", FieldType::Float, 20, 8},
                     {"DESC", FieldType::Char, 30, 0},
                     {"SD", FieldType::Date, 8, 0},
                     {"DONE", FieldType::Logical, 1, 0},
                     {"NOTES", FieldType::Memo, 10, 0},
                     {"EXTRA", FieldType::Char, 5, 0},
                     {"N", FieldType::Smallint, 6, 0}});
    db::CreateTable(folder_, "dst.dbf",
                    {{"DESC", FieldType::Char, 10, 0},
                     {"ID", FieldType::Float, 20, 8},
                     {"SD", FieldType::Date, 8, 0},
                     {"DONE", FieldType::Logical, 1, 0},
                     {"NOTES", FieldType::Memo, 10, 0},
                     {"N", FieldType::Smallint, 6, 0}});
    db::Table src;
    db::Table dst;
    Open(src, "src.dbf");
    Open(dst, "dst.dbf");
    src.append();
    src.fieldByName("ID").setAsInteger(42);
    src.fieldByName("DESC").setAsString("far too long for ten");
    src.fieldByName("DONE").setAsBoolean(true);
    src.fieldByName("NOTES").setAsString("line one\r\nline two");
    src.fieldByName("EXTRA").setAsString("x");
    src.fieldByName("N").setAsInteger(-3);
    src.post();

    // With append set, copy_record adds the target record and posts it itself, so the target holds
    // exactly one record afterwards.
    copy_record(true, src, dst);
    ASSERT_EQ(dst.recordCount(), 1);
    dst.first();
    EXPECT_EQ(dst.fieldByName("ID").asInteger(), 42);
    EXPECT_TRUE(dst.fieldByName("DESC").isNull());  // did not fit: skipped
    EXPECT_TRUE(dst.fieldByName("SD").isNull());    // no date stays no date
    EXPECT_TRUE(dst.fieldByName("DONE").asBoolean());
    EXPECT_EQ(dst.fieldByName("NOTES").asString(), "line one\r\nline two");
    EXPECT_EQ(dst.fieldByName("N").asInteger(), -3);

    // Without append the caller edits and posts.
    src.edit();
    src.fieldByName("DESC").setAsString("short");
    src.fieldByName("SD").setAsDateTime(EncodeDate(2026, 12, 8));
    src.post();
    dst.edit();
    // Without append, the copy goes into the record the caller has put in edit. The count stays at
    // 1, "short" now fits in ten characters, and the newly set date is carried over.
    copy_record(false, src, dst);
    dst.post();
    EXPECT_EQ(dst.recordCount(), 1);
    EXPECT_EQ(dst.fieldByName("DESC").asString(), "short");
    EXPECT_DOUBLE_EQ(dst.fieldByName("SD").asDateTime(), EncodeDate(2026, 12, 8));
}

TEST_F(RecordServicesTest, EmptyTableDeletesEveryRecord)
{
    AddKeys({1, 2, 3});
    db::Table t;
    Open(t, "keys.dbf");
    // After every record is deleted, the cursor is at end of file.
    EmptyTable(t);
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
}

// The assignment table as the program makes it: the rows of a task and of a
// job summary read back with their keys and kind.
TEST_F(RecordServicesTest, AssignmentRowsReadBackWithTheirKeysAndKind)
{
    const TableLayout* layout = FindLayout("ICrews.DBF");
    ASSERT_NE(layout, nullptr);
    db::CreateTable(folder_, layout->fileName, layout->fields);
    db::Table rows;
    Open(rows, layout->fileName);
    struct Row {
        std::int32_t key, item, resource, job;
        bool jobRow;
    };
    // The second row is the job-summary kind (jobRow true). Both rows are read back in the order
    // they were appended.
    const Row written[] = {{1001, 120, 7, 40, false}, {1002, 121, 8, 40, true}};
    for (const Row& r : written)
        AppendAssignmentRow(rows, r.key, r.item, r.resource, r.job, r.jobRow);
    ASSERT_EQ(rows.recordCount(), 2);
    rows.first();
    for (const Row& r : written) {
        // Labels each failure with the key of the row being checked.
        SCOPED_TRACE(r.key);
        EXPECT_EQ(rows.fieldByName("ICREWID").asInteger(), r.key);
        EXPECT_EQ(rows.fieldByName("CHARTSID").asInteger(), r.item);
        EXPECT_EQ(rows.fieldByName("CREWID").asInteger(), r.resource);
        EXPECT_EQ(rows.fieldByName("JID").asInteger(), r.job);
        EXPECT_EQ(rows.fieldByName("JOB").asBoolean(), r.jobRow);
        rows.next();
    }
}

TEST(IsNetworkPath, UncPathsAreNetworkAndLocalFoldersAreNot)
{
    EXPECT_TRUE(IsNetworkPath("//server/share/schedule"));
    // Inside the C++ literal each doubled backslash is one character, so the path tested begins
    // with two backslashes, the Windows form of the double-slash prefix above.
    EXPECT_TRUE(IsNetworkPath("\\\\server\\share"));
    EXPECT_FALSE(IsNetworkPath("/tmp"));
    EXPECT_FALSE(IsNetworkPath("/"));
}

}  // namespace
}  // namespace tw::data
