// A record journal of no bytes at all: left by a crash before the journal's
// first write, or by an earlier version that emptied large journals, beside a
// table that is whole; or cut to nothing after its write had touched the
// table, beside a record that may be torn. The table's header tells them
// apart: the first open quietly, the second reported once, like a journal
// whose head is damaged.
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>

#include "cutoff_util.h"
#include "platform/db/shared_table.h"

using namespace tw::db;
using namespace tw::db::test;
namespace fs = std::filesystem;

namespace {

void CutJournal(const std::string& twr, std::uintmax_t length)
{
    fs::resize_file(twr, length);
}

// The journal left behind long before the table's last change.
void MakeOlderThanTheTable(const std::string& twr, const std::string& dbf)
{
    fs::last_write_time(twr, fs::last_write_time(dbf) - std::chrono::hours(1));
}

void ExpectReported(const std::string& folder, const std::string& name)
{
    const std::string dbf = folder + "/" + name + ".dbf";
    const auto before = ReadBytes(dbf);
    Table t;
    try {
        OpenTable(t, folder, name);
        ADD_FAILURE() << "opened without a word";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::CorruptFile);
        EXPECT_NE(std::string(e.what()).find(dbf), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("the records it was writing may be damaged"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadBytes(dbf), before) << "something was written over the table";
    // Reported once; the table stands as it is and takes writes again.
    Table again;
    ASSERT_NO_THROW(OpenTable(again, folder, name)) << "reported a second time";
    again.last();
    again.edit();
    again.fieldByName("ID").setAsFloat(again.fieldByName("ID").asFloat());
    EXPECT_NO_THROW(again.post());
}

// A small table whose records lie inside one sector: single-record edits of
// it go without the journal.
std::vector<FieldDef> SmallFields()
{
    return {{"ID", FieldType::Float, 0, 0}, {"NAME", FieldType::Char, 20, 0}};
}

// Appends one record a key, named after it.
void AppendIds(Table& t, std::initializer_list<int> ids)
{
    for (int id : ids) {
        t.append();
        t.fieldByName("ID").setAsFloat(id);
        t.fieldByName("NAME").setAsString("n" + std::to_string(id));
        t.post();
    }
}

void EditName(Table& t, double id, const std::string& name)
{
    ASSERT_TRUE(t.locate("ID", std::vector<Value>{id}));
    t.edit();
    t.fieldByName("NAME").setAsString(name);
    t.post();
}

}  // namespace

TEST(EmptyJournals, AJournalCutToNothingAfterItsWriteTouchedTheTableIsReported)
{
    // An edit of one record and a batch that edits three and appends one,
    // each stopped at every write of the table after its journal is on disk
    // (the first is the header that says a write has begun), then the
    // journal cut to nothing.
    for (const std::string what : {"edit", "batch"}) {
        for (int dieAt = 2;; ++dieAt) {
            SCOPED_TRACE(what + ", stopped at table write " + std::to_string(dieAt));
            TempDir dir;
            CreateTable(dir.path(), "big", BigFields());
            {
                Table t;
                OpenTable(t, dir.path(), "big");
                FillBig(t, 3);
            }
            const std::string dbf = dir.file("big.dbf"), twr = dir.file("big.twr");
            FailingFs failing;
            int dbfWrites = 0;
            failing.dieAt = [&](const std::string& p) { return p == dbf && ++dbfWrites == dieAt; };
            SetFileSystem(&failing);
            bool stopped = false;
            {
                Table t;
                OpenTable(t, dir.path(), "big");
                try {
                    if (what == "batch") {
                        WriteBatch batch;
                        for (double id : {1.0, 2.0, 3.0})
                            EditToVersion1(t, id);
                        t.append();
                        t.fieldByName("ID").setAsFloat(4);
                        t.fieldByName("VER").setAsFloat(1);
                        t.post();
                        batch.commit();
                    } else {
                        EditToVersion1(t, 2);
                    }
                } catch (const DbError&) {
                    stopped = true;
                    t.cancel();
                }
            }
            SetFileSystem(nullptr);
            if (!stopped)
                break;  // every write of the table was done
            ASSERT_GT(fs::file_size(twr), 100U);
            CutJournal(twr, 0);
            ExpectReported(dir.path(), "big");
        }
    }
}

TEST(EmptyJournals, AnEmptyJournalBesideAWholeTableOpensQuietly)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;
    };
    const Case cases[] = {
        // Made by a write that was stopped before it wrote its journal's first byte.
        {"created, then the writer stopped",
         [](const TempDir& d) {
             CreateTable(d.path(), "small", SmallFields());
             Table t;
             OpenTable(t, d.path(), "small");
             AppendIds(t, {1, 2, 3});
             t.close();
             fs::remove(d.file("small.twr"));
             WriteBytes(d.file("small.twr"), {});
         }},
        // The same after a sort (which removes the journal): the append
        // that makes it anew is stopped at its first write.
        {"sorted, then created and the writer stopped",
         [](const TempDir& d) {
             CreateTable(d.path(), "small", SmallFields());
             {
                 Table t;
                 OpenTable(t, d.path(), "small");
                 AppendIds(t, {3, 1, 2});
             }
             SortTable(d.path(), "small", {1});
             ASSERT_FALSE(fs::exists(d.file("small.twr")));
             FailingFs failing;
             failing.dieAt = [&](const std::string& p) { return p == d.file("small.twr"); };
             SetFileSystem(&failing);
             {
                 Table t;
                 OpenTable(t, d.path(), "small");
                 t.append();
                 t.fieldByName("ID").setAsFloat(4);
                 EXPECT_THROW(t.post(), DbError);
                 t.cancel();
             }
             SetFileSystem(nullptr);
         }},
        // An earlier version emptied the journal of a write of more than a
        // megabyte; single-record edits followed, which need no journal.
        {"emptied by an earlier version, then edits",
         [](const TempDir& d) {
             CreateTable(d.path(), "small", SmallFields());
             Table t;
             OpenTable(t, d.path(), "small");
             {
                 WriteBatch batch;
                 for (int id = 1; id <= 30000; ++id) {
                     t.append();
                     t.fieldByName("ID").setAsFloat(id);
                     t.fieldByName("NAME").setAsString("n" + std::to_string(id));
                     t.post();
                 }
                 batch.commit();
             }
             EXPECT_EQ(fs::file_size(d.file("small.twr")), 512U) << "a large journal was cut to nothing";
             EditName(t, 2, "edited");
             EditName(t, 3, "edited too");
             t.close();
             // As that version left it: emptied before the edits.
             CutJournal(d.file("small.twr"), 0);
             MakeOlderThanTheTable(d.file("small.twr"), d.file("small.dbf"));
         }},
        // The same where an earlier version's sort left the counter odd.
        {"emptied by an earlier version, counter odd, then an edit",
         [](const TempDir& d) {
             CreateTable(d.path(), "small", SmallFields());
             Table t;
             OpenTable(t, d.path(), "small");
             for (int id = 1; id <= 3; ++id) {
                 t.append();
                 t.fieldByName("ID").setAsFloat(id);
                 t.post();
             }
             t.close();
             auto b = ReadBytes(d.file("small.dbf"));
             b[16] |= 1;
             WriteBytes(d.file("small.dbf"), b);
             OpenTable(t, d.path(), "small");
             EditName(t, 2, "edited");
             t.close();
             CutJournal(d.file("small.twr"), 0);
             MakeOlderThanTheTable(d.file("small.twr"), d.file("small.dbf"));
         }},
        // A table kept in sort order, whose counter an earlier version's
        // sort left odd, and whose last write (its order file written for
        // it) was large enough for that version to empty the journal.
        {"kept in order, counter odd, emptied by its last write",
         [](const TempDir& d) {
             CreateTable(d.path(), "small", SmallFields());
             {
                 Table t;
                 OpenTable(t, d.path(), "small");
                 AppendIds(t, {3, 1, 2});
             }
             SortTableKeptInOrder(d.path(), "small", {1});
             auto b = ReadBytes(d.file("small.dbf"));
             b[16] |= 1;
             WriteBytes(d.file("small.dbf"), b);
             detail::WriteReadOrderFile(d.file("small.two"), {1}, {3, HeaderWord(d.file("small.dbf"), 16)},
                                        {1, 2, 3});
             Table t;
             OpenTable(t, d.path(), "small");
             {
                 WriteBatch batch;
                 for (int id = 4; id <= 30000; ++id) {
                     t.append();
                     t.fieldByName("ID").setAsFloat(id);
                     t.post();
                 }
                 batch.commit();
             }
             t.close();
             ASSERT_EQ(HeaderWord(d.file("small.dbf"), 16) % 2, 1U);
             ASSERT_TRUE(fs::exists(d.file("small.two")));
             CutJournal(d.file("small.twr"), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        ASSERT_EQ(fs::file_size(dir.file("small.twr")), 0U);
        const auto before = ReadBytes(dir.file("small.dbf"));
        Table t;
        ASSERT_NO_THROW(OpenTable(t, dir.path(), "small"));
        EXPECT_EQ(ReadBytes(dir.file("small.dbf")), before);
        ASSERT_TRUE(t.locate("ID", std::vector<Value>{2.0}));
        const std::string name = t.fieldByName("NAME").asString();
        EXPECT_TRUE(name == "edited" || name == "n2") << name;
        EditName(t, 1, "after");
        t.close();
        Table r;
        OpenTable(r, dir.path(), "small");
        ASSERT_TRUE(r.locate("ID", std::vector<Value>{1.0}));
        EXPECT_EQ(r.fieldByName("NAME").asString(), "after");
        EXPECT_NE(DbfRead(dir.file("small.dbf")).find("\n1 after\n"), std::string::npos);
    }
}

TEST(EmptyJournals, ATornRecordIsReportedWhereverItsJournalWasCut)
{
    // The journal of a write whose record was torn, cut to every length
    // from nothing to one byte short of whole.
    std::vector<std::uint8_t> dbf, journal;
    {
        CutOffEdit e;
        e.tear(e.offset, (e.offset / 512 + 2) * 512);
        dbf = ReadBytes(e.dbf());
        journal = ReadBytes(e.cut.file("big.twr"));
        journal.resize(JournalLength(journal));  // the old bytes past its end are no part of it
        ASSERT_EQ(DbfRead(e.dbf()), "3\n1 0\n2 1 torn\n3 0\n");
    }
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n < journal.size(); n += n < 160 ? 1 : 97)
        lengths.push_back(n);
    lengths.push_back(journal.size() - 1);
    for (std::size_t n : lengths) {
        SCOPED_TRACE("journal cut to " + std::to_string(n) + " bytes");
        TempDir dir;
        WriteBytes(dir.file("big.dbf"), dbf);
        WriteBytes(dir.file("big.twr"), std::vector<std::uint8_t>(journal.begin(), journal.begin() + n));
        ExpectReported(dir.path(), "big");
    }
}
