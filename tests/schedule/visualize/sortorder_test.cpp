// The working copy's order check: the answer it gives from what it remembers
// must be the answer of reading the whole table, whatever happened to the
// table since the last check.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/table.h"
#include "platform/db/tableops.h"
#include "schedule/visualize/sortorder.h"

namespace tw::visualize {
namespace {

using Row = std::pair<const char*, double>;

// A small working copy: GRP (field 1) and START (field 2), sorted on both.
class OrderFixture {
public:
    // Builds six rows out of order in a fresh temporary folder, sorts them on GRP then START by
    // one of the two sort routines, and then opens the held cursor, so every case begins from a
    // sorted table with one cursor open.
    explicit OrderFixture(bool keptInOrder)
    {
        char tmpl[] = "/tmp/twsortXXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place and returns tmpl, so the path is copied
        // into folder_ before tmpl goes out of scope.
        folder_ = ::mkdtemp(tmpl);
        // The rows include a tie on START (B and a, both 1), letters in both cases and a blank
        // GRP, so the sort meets equal keys and empty text.
        Build(folder_, {{"b", 5}, {"A", 2}, {"c", 3}, {"B", 1}, {"a", 1}, {"", 4}});
        if (keptInOrder)
            db::SortTableKeptInOrder(folder_, "Charts.DBF", {1, 2});
        else
            db::SortTable(folder_, "Charts.DBF", {1, 2});
        // Opened only after the sort, so the held cursor is on the sorted file and not on the one
        // the sort replaced.
        Hold();
    }
    ~OrderFixture()
    {
        // The held cursor is closed before its files are removed.
        holder_.close();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path File() const { return std::filesystem::path(folder_) / "Charts.DBF"; }
    const std::string& Folder() const { return folder_; }

    // Writes a table of these rows, in this order, at folder/Charts.DBF.
    static void Build(const std::string& folder, const std::vector<Row>& rows)
    {
        // NOTE is in no sort key; the case that edits it checks that a change outside the sort
        // fields leaves the answer "in order".
        db::CreateTable(folder, "Charts.DBF",
                        {{"GRP", db::FieldType::Char, 8, 0}, {"START", db::FieldType::Float, 20, 8},
                         {"NOTE", db::FieldType::Char, 10, 0}},
                        {}, true);
        db::Table t;
        Open(t, folder);
        for (const auto& [grp, start] : rows) {
            t.append();
            t.fieldByName("GRP").setAsString(grp);
            t.fieldByName("START").setAsFloat(start);
            t.post();
        }
    }
    static void Open(db::Table& t, const std::string& folder)
    {
        t.setFolder(folder);
        t.setTableName("Charts.DBF");
        t.open();
    }

    // The record is written through a cursor of its own, not through holder_, so a check cannot
    // learn of it from the held cursor.
    void Append(const char* grp, double start)
    {
        db::Table t;
        Open(t, folder_);
        t.append();
        t.fieldByName("GRP").setAsString(grp);
        t.fieldByName("START").setAsFloat(start);
        t.post();
    }
    // Sets a field of the record holding grp/start, through a cursor of its own.
    void Edit(const char* grp, double start, const char* field, const db::Value& value)
    {
        db::Table t;
        Open(t, folder_);
        // If the record is not found, ASSERT_TRUE returns from this void method before any edit,
        // so no other record is changed.
        ASSERT_TRUE(t.locate("GRP;START", {db::Value(std::string(grp)), db::Value(start)}));
        t.edit();
        t.fieldByName(field).setValue(value);
        t.post();
    }
    void Delete(const char* grp, double start)
    {
        db::Table t;
        Open(t, folder_);
        ASSERT_TRUE(t.locate("GRP;START", {db::Value(std::string(grp)), db::Value(start)}));
        t.deleteRecord();
    }
    // The same edit, by another process.
    void EditElsewhere(const char* grp, double start, const char* field, const db::Value& value)
    {
        // The child makes the edit; it leaves with code 0 only when the record was found and
        // posted, and with 1 when it was not found or an exception was thrown.
        const pid_t child = ::fork();
        if (child == 0) {
            int code = 1;
            try {
                db::Table t;
                Open(t, folder_);
                if (t.locate("GRP;START", {db::Value(std::string(grp)), db::Value(start)})) {
                    t.edit();
                    t.fieldByName(field).setValue(value);
                    t.post();
                    code = 0;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child: %s\n", e.what());
            }
            ::_exit(code);
        }
        int status = 0;
        // The parent waits for that child alone, and the assertion fails unless the child exited
        // normally with code 0.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Sorts the working copy again, its cursors closed meanwhile.
    void Sort()
    {
        // The held cursor is closed before the sort and opened again after it, as in the
        // constructor.
        holder_.close();
        db::SortTableKeptInOrder(folder_, "Charts.DBF", {1, 2});
        Hold();
    }
    // Puts a table of these rows in the working copy's place, as a restore
    // does: the working copy's cursors closed, the files copied over.
    void Restore(const std::vector<Row>& rows)
    {
        // The backup folder lies inside folder_, so the destructor's remove_all deletes it as
        // well.
        const std::string other = folder_ + "/backup";
        std::filesystem::create_directory(other);
        Build(other, rows);
        holder_.close();
        // The files are copied while holder_ is closed; Hold then reopens it on the copied table.
        db::CopyTable(other, "Charts.DBF", folder_, "Charts.DBF");
        Hold();
    }
    // Another program renames a new file over the table while this process
    // still has the old one open.
    void RenameOver(const std::vector<Row>& rows)
    {
        // Unlike Restore, holder_ stays open here, so the held cursor may still refer to the file
        // that was renamed over.
        const std::string other = folder_ + "/new";
        std::filesystem::create_directory(other);
        Build(other, rows);
        std::filesystem::rename(std::filesystem::path(other) / "Charts.DBF", File());
    }

private:
    // The build's own cursor on the working copy stays open between checks,
    // as the page keeps it.
    void Hold() { Open(holder_, folder_); }

    std::string folder_;
    db::Table holder_;
};

// One scenario: how the table was sorted, what changes it after the first check, and the answer
// the full read must give.
struct Case {
    const char* Name;
    bool KeptInOrder;
    // Runs between the first check, always on kGrpStart, and the second check, on Fields.
    std::function<void(OrderFixture&)> Change;
    std::vector<int> Fields;  // of the check after the change
    bool Expected;
};

// Field 1 is GRP and field 2 is START, in that order of precedence.
const std::vector<int> kGrpStart{1, 2};

TEST(SortOrderCheck, RememberedAnswerIsTheFullReadsAnswer)
{
    const std::vector<Case> cases{
        {"nothing changed", true, [](OrderFixture&) {}, kGrpStart, true},
        {"nothing changed, plain sort", false, [](OrderFixture&) {}, kGrpStart, true},
        {"add placed in order", true, [](OrderFixture& f) { f.Append("b", 2); }, kGrpStart, true},
        {"add at the end, in order", false, [](OrderFixture& f) { f.Append("d", 0); }, kGrpStart, true},
        {"add at the end, out of order", false, [](OrderFixture& f) { f.Append("a", 0); }, kGrpStart, false},
        {"add in order, then one out of order", false,
         [](OrderFixture& f) {
             // d sorts after every existing GRP, so d 1 keeps the order; d 0 then follows it with
             // a smaller START and breaks the order.
             f.Append("d", 1);
             f.Append("d", 0);
         },
         kGrpStart, false},
        {"edit of a field it is not sorted on", true,
         [](OrderFixture& f) { f.Edit("B", 1, "NOTE", db::Value(std::string("moved"))); }, kGrpStart, true},
        {"edit of a sort field that keeps the order", true,
         [](OrderFixture& f) { f.Edit("B", 1, "START", db::Value(0.5)); }, kGrpStart, true},
        {"edit of a sort field by another cursor, out of order", true,
         [](OrderFixture& f) { f.Edit("A", 2, "GRP", db::Value(std::string("Z"))); }, kGrpStart, false},
        {"edit of the last record that keeps the order", true,
         [](OrderFixture& f) { f.Edit("c", 3, "START", db::Value(0.0)); }, kGrpStart, true},
        {"edit of the last record, out of order", true,
         [](OrderFixture& f) { f.Edit("c", 3, "GRP", db::Value(std::string("a"))); }, kGrpStart, false},
        {"edit of the first record, out of order", true,
         [](OrderFixture& f) { f.Edit("", 4, "GRP", db::Value(std::string("zz"))); }, kGrpStart, false},
        {"record deleted", true, [](OrderFixture& f) { f.Delete("B", 1); }, kGrpStart, true},
        {"record moved out of order, then deleted", true,
         [](OrderFixture& f) {
             // The edit puts x among the lower rows and leaves the order broken; the delete
             // removes that record, and the table is in order again.
             f.Edit("a", 1, "GRP", db::Value(std::string("x")));
             f.Delete("x", 1);
         },
         kGrpStart, true},
        {"another process writes out of order", true,
         [](OrderFixture& f) { f.EditElsewhere("b", 5, "START", db::Value(0.0)); }, kGrpStart, false},
        {"another process writes in order", true,
         [](OrderFixture& f) { f.EditElsewhere("b", 5, "START", db::Value(9.0)); }, kGrpStart, true},
        {"checked on other fields", true, [](OrderFixture&) {}, std::vector<int>{2}, false},
        {"checked on fewer fields", true, [](OrderFixture&) {}, std::vector<int>{1}, true},
        {"restored from an unsorted table", true,
         [](OrderFixture& f) { f.Restore({{"b", 1}, {"a", 1}}); }, kGrpStart, false},
        {"restored from a sorted table", true, [](OrderFixture& f) { f.Restore({{"a", 1}, {"b", 1}}); },
         kGrpStart, true},
        {"unsorted file renamed over it while open", true,
         [](OrderFixture& f) { f.RenameOver({{"b", 1}, {"a", 1}, {"c", 1}, {"a", 0}, {"d", 0}, {"b", 0}}); },
         kGrpStart, false},
    };
    // Each case gets a new fixture and a new check, so nothing remembered from one case carries
    // into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        OrderFixture fixture(c.KeptInOrder);
        SortOrderCheck check;
        // This first call gives the check something to remember; a newly sorted table must read as
        // in order.
        ASSERT_TRUE(check.InOrder(fixture.File(), kGrpStart));
        c.Change(fixture);
        const bool quick = check.InOrder(fixture.File(), c.Fields);
        // ScanInOrder reads every record and serves as the reference answer for the quick one.
        const bool full = ScanInOrder(fixture.File(), c.Fields);
        EXPECT_EQ(full, c.Expected);
        EXPECT_EQ(quick, full);
        // Asked again with nothing changed in between.
        EXPECT_EQ(check.InOrder(fixture.File(), c.Fields), full);
    }
}

// An answer "out of order" is not kept once the table is sorted again, and
// the remembered answer follows a table through several rounds of changes.
TEST(SortOrderCheck, FollowsTheTableThroughSortsAndWrites)
{
    OrderFixture fixture(true);
    SortOrderCheck check;
    EXPECT_TRUE(check.InOrder(fixture.File(), kGrpStart));
    // Renaming a to q breaks the order, and the next check must see this even though it remembers
    // an answer of in order.
    fixture.Edit("a", 1, "GRP", db::Value(std::string("q")));
    EXPECT_FALSE(check.InOrder(fixture.File(), kGrpStart));
    fixture.Append("b", 3);
    EXPECT_FALSE(check.InOrder(fixture.File(), kGrpStart));
    // Moving q back may or may not restore the order once b 3 has been appended, so the check is
    // compared with a full read rather than with a fixed value.
    fixture.Edit("q", 1, "GRP", db::Value(std::string("a")));
    EXPECT_EQ(check.InOrder(fixture.File(), kGrpStart), ScanInOrder(fixture.File(), kGrpStart));
    // After a sort, an earlier answer of out of order must not be kept.
    fixture.Sort();
    EXPECT_TRUE(check.InOrder(fixture.File(), kGrpStart));
    // The appends alternate c and A with START 10, 9, 8 and so on; the test expects each one to
    // leave this kept-in-order table in order.
    for (int i = 0; i < 20; ++i) {
        fixture.Append(i % 2 == 0 ? "c" : "A", 10 - i);
        ASSERT_TRUE(check.InOrder(fixture.File(), kGrpStart)) << i;
    }
    // A 7 came from i = 3; a START of 100 is larger than that of other A rows such as A 9 from i =
    // 1, so the table must read as out of order.
    fixture.Edit("A", 7, "START", db::Value(100.0));
    EXPECT_FALSE(check.InOrder(fixture.File(), kGrpStart));
    EXPECT_FALSE(ScanInOrder(fixture.File(), kGrpStart));
}

// The check reads the stored bytes of a record rather than its values: its
// answer must be what comparing the values as the sort does gives, for texts
// with letters in either case, trailing NULs, characters below the space and
// outside ASCII, and numbers blank, zero, negative or written two ways.
TEST(SortOrderCheck, StoredBytesCompareAsTheValues)
{
    // A number as its 20 stored characters, 8 of them decimals.
    const auto number = [](const char* text) {
        // The text is right-aligned in the 20-character field: 1.00000000 has 10 characters and
        // gets 10 leading spaces.
        std::string bytes(text);
        return std::string(20 - bytes.size(), ' ') + bytes;
    };
    struct Rows {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Records;  // GRP and START, as stored
        std::vector<int> Fields;
        bool Expected;
    };
    // Twenty spaces, the stored form of a number left blank.
    const std::string blankNumber(20, ' ');
    const std::string one = number("1.00000000");
    // Single-field checks: grp compares GRP alone, and start compares START alone.
    const std::vector<int> grp{1}, start{2};
    const std::vector<Rows> cases{
        {"letters in either case, in order", {{"a", one}, {"B", one}, {"c", one}}, grp, true},
        {"letters in either case, out of order", {{"b", one}, {"A", one}}, grp, false},
        {"the same text in other cases", {{"AB", one}, {"ab", one}, {"Ab", one}}, grp, true},
        {"blank text first", {{"", one}, {"a", one}}, grp, true},
        {"blank text last", {{"a", one}, {"", one}}, grp, false},
        {"a prefix first", {{"ab", one}, {"abc", one}}, grp, true},
        {"a prefix last", {{"abc", one}, {"ab", one}}, grp, false},
        {"trailing NULs read as the text without them",
         {{std::string("ab\0\0\0\0\0\0", 8), one}, {"ab", one}, {std::string("ab\0\0\0\0\0\0", 8), one}},
         grp,
         true},
        {"trailing NULs before a control character",
         {{std::string("ab\0\0\0\0\0\0", 8), one}, {"ab\x1f", one}},
         grp,
         false},
        {"a control character before trailing NULs",
         {{"ab\x1f", one}, {std::string("ab\0\0\0\0\0\0", 8), one}},
         grp,
         true},
        {"texts outside ASCII cannot be told apart", {{"\xe9", one}, {"\xe9", one}}, grp, false},
        {"outside ASCII after a difference", {{"a\xe9", one}, {"b\xe9", one}}, grp, true},
        {"outside ASCII against a letter", {{"e", one}, {"\xe9", one}}, grp, false},
        {"blank number first", {{"a", blankNumber}, {"a", number("0.00000000")}}, start, true},
        {"blank number last", {{"a", number("0.00000000")}, {"a", blankNumber}}, start, false},
        {"negative before zero", {{"a", number("-1.00000000")}, {"a", number("0.00000000")}}, start, true},
        {"minus zero and zero are equal",
         {{"a", number("0.00000000")}, {"a", number("-0.00000000")}, {"a", number("0")}},
         start,
         true},
        {"nine before ten", {{"a", number("9.00000000")}, {"a", number("10.00000000")}}, start, true},
        {"ten before nine", {{"a", number("10.00000000")}, {"a", number("9.00000000")}}, start, false},
        {"a number that comes back after another",
         {{"a", number("5.00000000")}, {"a", number("7.00000000")}, {"a", number("5.00000000")}},
         start,
         false},
        {"a number repeated, then a smaller one",
         {{"a", number("5.00000000")}, {"a", number("5.00000000")}, {"a", number("3.00000000")}},
         start,
         false},
        {"second key decides between equal texts",
         {{"a", number("2.00000000")}, {"A", number("1.00000000")}},
         kGrpStart,
         false},
        {"second key not read after the first decides",
         {{"a", number("2.00000000")}, {"b", number("1.00000000")}},
         kGrpStart,
         true},
    };
    // Each case writes its own table from raw stored bytes, with no sort, so the rows keep exactly
    // the order listed.
    for (const Rows& c : cases) {
        SCOPED_TRACE(c.Name);
        char tmpl[] = "/tmp/twsortbytesXXXXXX";
        const std::string folder = ::mkdtemp(tmpl);
        db::CreateTable(folder, "Charts.DBF",
                        {{"GRP", db::FieldType::Char, 8, 0}, {"START", db::FieldType::Float, 20, 8},
                         {"NOTE", db::FieldType::Char, 10, 0}},
                        {}, true);
        {
            db::Table t;
            OrderFixture::Open(t, folder);
            for (const auto& [grp, startBytes] : c.Records) {
                t.append();
                // GRP is padded with spaces to its width of 8, so ab becomes ab and six spaces;
                // the 8-byte strings with NULs need no padding.
                t.fieldByName("GRP").setStoredBytes(grp + std::string(8 - grp.size(), ' '));
                t.fieldByName("START").setStoredBytes(startBytes);
                t.post();
            }
        }
        const std::filesystem::path file = std::filesystem::path(folder) / "Charts.DBF";
        // The full read must give the answer expected from comparing the values.
        EXPECT_EQ(ScanInOrder(file, c.Fields), c.Expected);
        SortOrderCheck check;
        // A new check asked about this file for the first time must give the same answer from the
        // stored bytes.
        EXPECT_EQ(check.InOrder(file, c.Fields), c.Expected);
        // The folder is removed at the end of each case, so the next case starts in a new folder
        // of its own.
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
}  // namespace tw::visualize
