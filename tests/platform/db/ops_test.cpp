#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>

#include "db_test_util.h"
#include "failing_fs.h"
#include "platform/db/fileio.h"
#include "support/synccountingfs.h"

using namespace tw::db;
using namespace tw::db::test;

namespace {

void Fill(const std::string& folder, int n)
{
    CreateTable(folder, "people", PeopleFields(), {{"NAME", "UPPER(NAME)", false}});
    Table t;
    OpenTable(t, folder, "people");
    for (int i = 0; i < n; ++i) {
        t.append();
        t.fieldByName("ID").setAsFloat(i);
        t.fieldByName("NAME").setAsString(
            std::string(1, static_cast<char>(i % 2 ? 'a' + (i % 5) : 'A' + (i % 5))));
        t.fieldByName("QTY").setAsInteger(i % 3);
        t.fieldByName("NOTES").setAsString("memo of " + std::to_string(i)
                                           + std::string(static_cast<std::size_t>(i * 37 % 900), '.'));
        t.post();
    }
}

std::string WholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(TableOps, PackDropsDeletedAndCompactsMemos)
{
    TempDir dir;
    Fill(dir.path(), 30);
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        for (int i = 0; i < 30; i += 2) {
            ASSERT_TRUE(t.locate("ID", Value(double(i))));
            t.deleteRecord();
        }
        // Rewritten memos leave dead blocks behind.
        ASSERT_TRUE(t.locate("ID", Value(1.0)));
        t.edit();
        t.fieldByName("NOTES").setAsString("changed");
        t.post();
    }
    auto before = std::filesystem::file_size(dir.file("people.dbt"));
    PackTable(dir.path(), "PEOPLE");
    EXPECT_LT(std::filesystem::file_size(dir.file("people.dbt")), before);
    Table t;
    t.setIndexName("NAME");
    OpenTable(t, dir.path(), "people");
    EXPECT_EQ(t.recordCount(), 15);
    t.setIndexName("");
    int i = 1;
    for (t.first(); !t.eof(); t.next(), i += 2) {
        EXPECT_EQ(t.fieldByName("ID").asInteger(), i);
        std::string want = i == 1
            ? "changed"
            : "memo of " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 37 % 900), '.');
        EXPECT_EQ(t.fieldByName("NOTES").asString(), want);
    }
    EXPECT_EQ(t.indexDefs().size(), 1u);
    auto bytes = ReadBytes(dir.file("people.dbf"));
    EXPECT_EQ(bytes[4], 15);
    // No litter.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().extension() == ".dbf" || e.path().extension() == ".dbt"
                    || e.path().extension() == ".twi")
            << e.path();
}

TEST(TableOps, SortIsStableCaseInsensitiveAndCarriesMemos)
{
    TempDir dir;
    Fill(dir.path(), 20);
    SortTable(dir.path(), "people", {2, 0, 0, 0});
    Table t;
    OpenTable(t, dir.path(), "people");
    std::string prev;
    double prevId = -1;
    for (t.first(); !t.eof(); t.next()) {
        std::string n = t.fieldByName("NAME").asString();
        std::string u = n;
        for (auto& c : u)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        double id = t.fieldByName("ID").asFloat();
        ASSERT_LE(prev, u);
        if (prev == u) {
            EXPECT_GT(id, prevId);  // stable
        }
        prev = u;
        prevId = id;
        int i = static_cast<int>(id);
        EXPECT_EQ(t.fieldByName("NOTES").asString(),
                  "memo of " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 37 % 900), '.'));
    }
    EXPECT_EQ(t.recordCount(), 20);
}

// A text sorts by all its bytes with letters folded and a zero read as a
// blank, whatever the bytes the sort looks at first: keys alike in their
// first eight bytes and apart after them, a key that ends before another
// (its blanks padding it, which sort above some bytes and below others),
// letters above ASCII, and a text narrower than eight bytes as the first of
// two sort fields. Equal keys keep their records' order.
TEST(TableOps, TextsSortByEveryByteFoldedWhereverTheyDiffer)
{
    TempDir dir;
    CreateTable(dir.path(), "keys",
                {{"ID", FieldType::Float, 0, 0},
                 {"KEY", FieldType::Char, 12, 0},
                 {"CODE", FieldType::Char, 3, 0}});
    const std::string keys[] = {
        "abcdefghZ",                        // 0: apart from 1 and 3 only after the eighth byte
        "ABCDEFGHa",                        // 1
        "ABCDEFGH",                         // 2: ends where the others go on
        "ABCDEFGH2",                        // 3
        "ABC",                              // 4
        "abc",                              // 5: as 4, folded
        std::string("ABC\0\0", 5),          // 6: as 4, a zero read as a blank
        "ab",                               // 7
        "\xE9t\xE9",                        // 8: Latin-1 small letters raised
        "\xC9T\xC9",                        // 9: as 8
        "\xF7",                             // 10: the division sign, not a letter
        "\xFF",                             // 11: not raised
        "\xFE",                             // 12: raised to 0xDE
        "",                                 // 13: blank, first
        "ABCDEFGH ",                        // 14: as 2
        "ABCDEFGHIJKL",                     // 15: the whole width
        "ABCDEFGHIJKl",                     // 16: as 15
        "ABCDEFGH!",                        // 17: after the blanks that pad 2
        "ABCDEFGH\x1F",                     // 18: before them
        std::string("ABCDEFGH\0\0\0x", 12), // 19: a zero inside, read as a blank
    };
    const int count = static_cast<int>(std::size(keys));
    const auto code = [](int id) { return id % 3 == 0 ? "b" : (id % 3 == 1 ? "A" : "a"); };
    {
        Table t;
        OpenTable(t, dir.path(), "keys");
        for (int id = 0; id < count; ++id) {
            t.append();
            t.fieldByName("ID").setAsFloat(id);
            std::string stored = keys[id];
            stored.resize(12, ' ');
            t.fieldByName("KEY").setStoredBytes(stored);
            t.fieldByName("CODE").setAsString(code(id));
            t.post();
        }
    }
    const std::vector<int> byKey{13, 7, 4, 5, 6, 18, 2, 14, 19, 17, 3, 1, 15, 16, 0, 8, 9, 12, 10, 11};
    std::vector<int> byCode;
    for (const char* first : {"A", "B"})
        for (int id : byKey)
            if (std::toupper(static_cast<unsigned char>(*code(id))) == *first)
                byCode.push_back(id);
    const struct {
        std::vector<int> fields;
        const std::vector<int>& ids;
    } cases[] = {{{2}, byKey}, {{3, 2}, byCode}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.front());
        SortTable(dir.path(), "keys", c.fields);
        Table t;
        OpenTable(t, dir.path(), "keys");
        std::vector<int> got;
        for (t.first(); !t.eof(); t.next())
            got.push_back(t.fieldByName("ID").asInteger());
        EXPECT_EQ(got, c.ids);
    }
}

TEST(TableOps, SortOfEmptyTableAndOnSeveralFields)
{
    TempDir dir;
    CreateTable(dir.path(), "e", PeopleFields());
    SortTable(dir.path(), "e", {1, 2, 3, 4});
    Table t;
    OpenTable(t, dir.path(), "e");
    EXPECT_EQ(t.recordCount(), 0);
    t.close();
    Fill(dir.path(), 12);
    SortTable(dir.path(), "people", {3, 1});
    OpenTable(t, dir.path(), "people");
    std::vector<std::pair<int, int>> got;
    for (t.first(); !t.eof(); t.next())
        got.emplace_back(t.fieldByName("QTY").asInteger(), t.fieldByName("ID").asInteger());
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
}

// Numbers, dates and logicals sort by value with blanks first and equal
// records in their order; each record keeps its own bytes (a wide text) on a
// table larger than one of the sort's writes; a pack after the sorts takes
// the deleted records out and keeps the others' order.
TEST(TableOps, SortsByNumbersDatesAndLogicalsWithBlanksFirstAndKeepsEachRecordWhole)
{
    TempDir dir;
    CreateTable(dir.path(), "mixed",
                {{"ID", FieldType::Float, 0, 0},
                 {"AMT", FieldType::Float, 0, 0},
                 {"DAY", FieldType::Date, 0, 0},
                 {"OK", FieldType::Logical, 0, 0},
                 {"QTY", FieldType::Smallint, 0, 0},
                 {"PAD", FieldType::Char, 250, 0}});
    struct Row {
        std::optional<double> amt, day, ok;  // none: blank
        int qty = 0;
    };
    const int count = 6000;  // 1.5 MB of records
    std::vector<Row> rows(count);
    const auto pad = [](int id) { return "record " + std::to_string(id) + std::string(200, static_cast<char>('a' + id % 26)); };
    std::mt19937 rng(11);
    {
        Table t;
        OpenTable(t, dir.path(), "mixed");
        WriteBatch batch;
        for (int id = 0; id < count; ++id) {
            Row& r = rows[static_cast<std::size_t>(id)];
            r.qty = static_cast<int>(rng() % 5) - 2;
            t.append();
            t.fieldByName("ID").setAsFloat(id);
            if (rng() % 7 != 0) {
                r.amt = static_cast<int>(rng() % 41) / 4.0 - 5;
                t.fieldByName("AMT").setAsFloat(*r.amt);
            }
            if (rng() % 5 != 0) {
                r.day = 46000 + static_cast<int>(rng() % 30);
                t.fieldByName("DAY").setAsDate(*r.day);
            }
            if (rng() % 4 != 0) {
                r.ok = rng() % 2;
                t.fieldByName("OK").setAsBoolean(*r.ok != 0);
            }
            t.fieldByName("QTY").setAsInteger(r.qty);
            t.fieldByName("PAD").setAsString(pad(id));
            t.post();
        }
        batch.commit();
    }
    const auto readBack = [&] {
        Table t;
        OpenTable(t, dir.path(), "mixed");
        std::vector<int> ids;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName("ID").asInteger();
            EXPECT_EQ(t.fieldByName("PAD").asString(), pad(id));
            ids.push_back(id);
        }
        return ids;
    };
    // std::optional orders none (a blank) before every value.
    using Key = std::function<std::vector<std::optional<double>>(const Row&)>;
    const std::vector<std::pair<std::vector<int>, Key>> sorts{
        {{4, 3, 2}, [](const Row& r) { return std::vector{r.ok, r.day, r.amt}; }},
        {{2, 5}, [](const Row& r) { return std::vector<std::optional<double>>{r.amt, r.qty}; }},
        {{5, 3}, [](const Row& r) { return std::vector<std::optional<double>>{r.qty, r.day}; }},
    };
    std::vector<int> order = readBack();
    for (const auto& sort : sorts) {
        // Plain names, not a structured binding: the comparison captures the key.
        const auto& fields = sort.first;
        const auto& key = sort.second;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return key(rows[static_cast<std::size_t>(a)]) < key(rows[static_cast<std::size_t>(b)]);
        });
        SortTable(dir.path(), "mixed", fields);
        ASSERT_EQ(readBack(), order) << "sorted on " << fields.front();
    }
    {
        Table t;
        OpenTable(t, dir.path(), "mixed");
        for (t.first(); !t.eof();) {
            if (t.fieldByName("ID").asInteger() % 3 == 0)
                t.deleteRecord();
            else
                t.next();
        }
    }
    std::erase_if(order, [](int id) { return id % 3 == 0; });
    PackTable(dir.path(), "mixed");
    EXPECT_EQ(readBack(), order);
}

TEST(TableOps, CopyOverReplacesAllFiles)
{
    TempDir a, b;
    Fill(a.path(), 5);
    CreateTable(b.path(), "People.DBF", {{"X", FieldType::Float, 0, 0}});
    CopyTable(a.path(), "people", b.path(), "PEOPLE");
    EXPECT_TRUE(std::filesystem::exists(b.file("People.DBF")));
    EXPECT_FALSE(std::filesystem::exists(b.file("people.dbf")));
    Table t;
    OpenTable(t, b.path(), "people");
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.fieldCount(), 7);
    EXPECT_EQ(t.indexDefs().size(), 1u);
    t.first();
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "memo of 0");
    // A table that is open cannot be copied over.
    EXPECT_THROW(CopyTable(a.path(), "people", b.path(), "people"), DbError);
    t.close();
    // Copying a table without memo removes the target's memo file.
    CreateTable(a.path(), "plain", {{"X", FieldType::Float, 0, 0}});
    CopyTable(a.path(), "plain", b.path(), "people");
    EXPECT_FALSE(std::filesystem::exists(b.file("People.dbt")));
    EXPECT_FALSE(std::filesystem::exists(b.file("People.twi")));
    OpenTable(t, b.path(), "people");
    EXPECT_EQ(t.fieldCount(), 1);
}

// A copy into a folder nobody else sees (a backup's snapshot, a restore's
// staging) reaches the same files without a flush or a journal; a copy
// into a folder in use still flushes what it puts in place.
TEST(TableOps, CopyIntoAnUnseenFolderIsNotFlushed)
{
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "unseen folder" : "folder in use");
        TempDir a, b;
        Fill(a.path(), 40);
        tw::testing::SyncCountingFs counted;
        SetFileSystem(&counted);
        {
            std::optional<UnseenFolder> scratch;
            if (unseen)
                scratch.emplace(b.path());
            CopyTable(a.path(), "people", b.path(), "people");
        }
        SetFileSystem(nullptr);
        if (unseen)
            EXPECT_EQ(counted.Total(), 0) << counted.Listing();
        else
            EXPECT_GT(counted.Total(), 0);
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(b.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"people.dbf", "people.dbt", "people.twi"}));
        for (const std::string& name : names)
            EXPECT_TRUE(WholeFile(b.file(name)) == WholeFile(a.file(name))) << name;
    }
}

TEST(TableOps, DeleteAndExists)
{
    TempDir dir;
    Fill(dir.path(), 2);
    EXPECT_TRUE(TableExists(dir.path(), "PEOPLE.dbf"));
    EXPECT_EQ(TableFamily(dir.path(), "people").size(), 3u);
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        EXPECT_THROW(DeleteTable(dir.path(), "people"), DbError);
        EXPECT_THROW(PackTable(dir.path(), "people"), DbError);
    }
    DeleteTable(dir.path(), "people");
    EXPECT_FALSE(TableExists(dir.path(), "people"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Listings kept for a burst of opens: what this process makes and removes is
// seen at once, and so is what another program does to the folder.
TEST(TableOps, KeptListingsFollowEveryChangeOfTheFolder)
{
    TempDir dir;
    namespace fs = std::filesystem;
    // Another program's change: the files, and the folder's time moved.
    auto outside = [&](const std::function<void()>& change) {
        const fs::file_time_type before = fs::last_write_time(dir.path());
        change();
        fs::last_write_time(dir.path(), before - std::chrono::hours(1));
    };
    FolderListingScope listings;
    EXPECT_FALSE(TableExists(dir.path(), "people"));
    Fill(dir.path(), 2);
    EXPECT_TRUE(TableExists(dir.path(), "people"));
    EXPECT_FALSE(TableExists(dir.path(), "other"));
    outside([&] {
        for (const char* ext : {".dbf", ".dbt", ".twi"})
            fs::copy_file(dir.file(std::string("people") + ext), dir.file(std::string("OTHER") + ext));
    });
    EXPECT_TRUE(TableExists(dir.path(), "other"));
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        EXPECT_EQ(t.recordCount(), 2u);
    }
    DeleteTable(dir.path(), "people");
    EXPECT_FALSE(TableExists(dir.path(), "people"));
    outside([&] {
        for (const char* ext : {".dbf", ".dbt", ".twi"})
            fs::remove(dir.file(std::string("OTHER") + ext));
    });
    EXPECT_FALSE(TableExists(dir.path(), "other"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(TableOps, HalfDoneReplaceIsFinishedOnOpen)
{
    TempDir dir;
    Fill(dir.path(), 3);
    // Simulate a pack that crashed after its journal was written and one of
    // two renames was done: the new .dbf and .dbt are both there.
    TempDir other;
    Fill(other.path(), 1);
    std::filesystem::copy_file(other.file("people.dbt"), dir.file("people.dbt.1.1.twtmp"));
    std::filesystem::copy_file(other.file("people.dbf"), dir.file("people.dbf.1.2.twtmp"));
    std::string j = "TARNWICK-REPLACE "
                    "2\nM\tpeople.dbt.1.1.twtmp\tpeople.dbt\nM\tpeople.dbf.1.2.twtmp\tpeople.dbf\nEND\t\n";
    WriteBytes(dir.file("people.twj"), std::vector<std::uint8_t>(j.begin(), j.end()));
    std::filesystem::rename(dir.file("people.dbt.1.1.twtmp"), dir.file("people.dbt"));  // first step done
    Table t;
    OpenTable(t, dir.path(), "people");
    EXPECT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "memo of 0");
    EXPECT_FALSE(std::filesystem::exists(dir.file("people.twj")));
    // A journal cut short (no END line) was never committed: the old table stays.
    std::string cut = "TARNWICK-REPLACE 2\nM\tpeople.dbf.9.9.twtmp\tpeople.dbf\n";
    WriteBytes(dir.file("people.twj"), std::vector<std::uint8_t>(cut.begin(), cut.end()));
    t.close();
    OpenTable(t, dir.path(), "people");
    EXPECT_EQ(t.recordCount(), 1);
}

// ------------------------------------------------------------ damaged files

namespace {

void ExpectCleanFailure(const std::string& folder, const std::string& name, const std::string& fileNamed)
{
    try {
        Table t;
        OpenTable(t, folder, name);
        for (t.first(); !t.eof(); t.next())
            for (int i = 0; i < t.fieldCount(); ++i)
                (void)t.field(i).value();
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find(fileNamed), std::string::npos) << e.what();
        EXPECT_NE(e.code(), ErrorCode::None);
    }
}

}  // namespace

TEST(TableDamage, TruncatedAndLyingHeaders)
{
    TempDir dir;
    Fill(dir.path(), 10);
    auto good = ReadBytes(dir.file("people.dbf"));
    // Header counts more records than the file holds.
    auto b = good;
    b[4] = 200;
    WriteBytes(dir.file("people.dbf"), b);
    {
        Table t;
        t.setFolder(dir.path());
        t.setTableName("people");
        try {
            t.open();
            FAIL();
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::CorruptFile);
            EXPECT_NE(std::string(e.what()).find("people.dbf"), std::string::npos);
        }
    }
    EXPECT_EQ(ReadBytes(dir.file("people.dbf")), b);  // nothing written
    // Truncated file.
    WriteBytes(dir.file("people.dbf"), std::vector<std::uint8_t>(good.begin(), good.begin() + 20));
    EXPECT_THROW(
        {
            Table t;
            OpenTable(t, dir.path(), "people");
        },
        DbError);
    // Header length past the end.
    b = good;
    b[8] = 0xFF;
    b[9] = 0xFF;
    WriteBytes(dir.file("people.dbf"), b);
    EXPECT_THROW(
        {
            Table t;
            OpenTable(t, dir.path(), "people");
        },
        DbError);
}

TEST(TableDamage, MemoPointerPastTheEnd)
{
    TempDir dir;
    Fill(dir.path(), 2);
    auto b = ReadBytes(dir.file("people.dbf"));
    // NOTES is the 6th field: offset 1 + 20 + 20 + 6 + 8 + 1 = 56 within the record.
    std::size_t hl = b[8] | (b[9] << 8);
    std::memcpy(&b[hl + 56], "0009999999", 10);
    WriteBytes(dir.file("people.dbf"), b);
    Table t;
    OpenTable(t, dir.path(), "people");
    t.first();
    try {
        (void)t.fieldByName("NOTES").asString();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::MemoCorrupt);
        EXPECT_NE(std::string(e.what()).find("people.dbt"), std::string::npos);
    }
}

TEST(TableDamage, FuzzTruncatedAndBitFlippedFiles)
{
    TempDir dir;
    Fill(dir.path(), 6);
    auto dbf = ReadBytes(dir.file("people.dbf"));
    auto dbt = ReadBytes(dir.file("people.dbt"));
    // TW_DB_FUZZ_ROUNDS and TW_DB_FUZZ_SEED widen the search by hand.
    const char* roundsEnv = std::getenv("TW_DB_FUZZ_ROUNDS");
    const char* seedEnv = std::getenv("TW_DB_FUZZ_SEED");
    const int rounds = roundsEnv ? std::atoi(roundsEnv) : 300;
    std::mt19937 rng(seedEnv ? static_cast<unsigned>(std::atoi(seedEnv)) : 1234u);
    for (int round = 0; round < rounds; ++round) {
        auto b = dbf;
        auto m = dbt;
        int kind = round % 3;
        if (kind == 0) {
            b.resize(rng() % b.size());
        } else if (kind == 1) {
            for (int k = 0; k < 4; ++k)
                b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        } else {
            for (int k = 0; k < 4; ++k)
                m[rng() % m.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            if (rng() % 2)
                m.resize(rng() % m.size());
        }
        WriteBytes(dir.file("people.dbf"), b);
        WriteBytes(dir.file("people.dbt"), m);
        ExpectCleanFailure(dir.path(), "people", "people.");
    }
}

// ---------------------------------------------------------- I/O failures

namespace {}  // namespace

TEST(TableIoFailure, FailedWritesLeaveNoTornState)
{
    TempDir dir;
    Fill(dir.path(), 3);
    FailingFs fs;
    SetFileSystem(&fs);
    for (int k = 0; k < 4; ++k) {
        Table t;
        OpenTable(t, dir.path(), "people");
        const auto count = t.recordCount();
        fs.budget = k;
        try {
            t.append();
            t.fieldByName("ID").setAsFloat(100 + k);
            t.fieldByName("NOTES").setAsString("new memo");
            t.post();
            fs.budget = -1;
        } catch (const DbError& e) {
            fs.budget = -1;
            EXPECT_EQ(e.code(), ErrorCode::IoError);
            t.cancel();
        }
        t.close();
        Table u;
        OpenTable(u, dir.path(), "people");
        EXPECT_GE(u.recordCount(), count);
        for (u.first(); !u.eof(); u.next())
            (void)u.fieldByName("NOTES").asString();
    }
    // A pack whose writes fail leaves the table as it was.
    fs.budget = 1;
    EXPECT_THROW(PackTable(dir.path(), "people"), DbError);
    fs.budget = -1;
    SetFileSystem(nullptr);
    Table t;
    OpenTable(t, dir.path(), "people");
    EXPECT_GE(t.recordCount(), 3);
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".twtmp") << e.path();
}

TEST(TableOps, PackThroughAnExclusiveCursor)
{
    TempDir dir;
    Fill(dir.path(), 6);
    Table t;
    t.setExclusive(true);
    OpenTable(t, dir.path(), "people");
    t.first();
    t.deleteRecord();
    {
        Table other;
        OpenTable(other, dir.path(), "people");
        EXPECT_THROW(t.pack(), DbError);  // another cursor is open
    }
    t.pack();
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.recordCount(), 5);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(ReadBytes(dir.file("people.dbf"))[4], 5);
    Table shared;
    OpenTable(shared, dir.path(), "people");
    t.close();
    EXPECT_THROW(shared.pack(), DbError);  // not exclusive
}

TEST(TableOps, CopyFromATableThisProcessHoldsExclusively)
{
    TempDir ref, live;
    Fill(ref.path(), 3);
    CreateTable(live.path(), "people", {{"OLD", FieldType::Char, 5, 0}});
    Table r;
    r.setExclusive(true);
    OpenTable(r, ref.path(), "people");
    AddPerson(r, 99, "added");
    CopyTable(ref.path(), "people", live.path(), "people");
    Table t;
    OpenTable(t, live.path(), "people");
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_TRUE(t.locate("ID", Value(99.0)));
}

namespace {

// The files of the folder that are no table's own: temporaries left behind.
std::vector<std::string> Leftovers(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.find(".twtmp") != std::string::npos || name.find(".twnew") != std::string::npos
            || name.find(".twj") != std::string::npos)
            out.push_back(name);
    }
    return out;
}

// Fills a new table of people with n records (a memo in every tenth).
void FillNew(NewTable& fresh, int n)
{
    Table& t = fresh.table();
    WriteBatch batch;
    for (int i = 0; i < n; ++i) {
        t.append();
        t.fieldByName("ID").setAsFloat(1000 + i);
        t.fieldByName("NAME").setAsString("new " + std::to_string(i));
        if (i % 10 == 0)
            t.fieldByName("NOTES").setAsString("new memo " + std::to_string(i));
        t.post();
    }
    batch.commit();
}

void ExpectOldPeople(const std::string& folder)
{
    Table t;
    OpenTable(t, folder, "people");
    EXPECT_EQ(t.recordCount(), 3);
    t.first();
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "memo of 0");
}

}  // namespace

// A new table takes the place of the old one whole, at commit and not
// before; one dropped without a commit leaves the old table and no file.
TEST(NewTable, ReplacesTheTableWholeAtCommitOnly)
{
    TempDir dir;
    Fill(dir.path(), 3);
    {
        NewTable fresh(dir.path(), "PEOPLE", PeopleFields(), {{"NAME", "UPPER(NAME)", false}});
        FillNew(fresh, 50);
    }
    ExpectOldPeople(dir.path());
    EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});

    // Enough records that the new table's file is written in several runs
    // before its batch ends.
    const int n = 30000;
    NewTable fresh(dir.path(), "PEOPLE", PeopleFields(), {{"NAME", "UPPER(NAME)", false}});
    FillNew(fresh, n);
    EXPECT_EQ(fresh.table().recordCount(), n);
    fresh.table().last();
    EXPECT_EQ(fresh.table().fieldByName("ID").asInteger(), 1000 + n - 1);
    ExpectOldPeople(dir.path());
    fresh.commit();

    EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir.file("PEOPLE.dbf")));
    Table t;
    OpenTable(t, dir.path(), "people");
    ASSERT_EQ(t.recordCount(), n);
    EXPECT_EQ(t.indexDefs().size(), 1u);
    int id = 1000;
    for (t.first(); !t.eof(); t.next(), ++id) {
        ASSERT_EQ(t.fieldByName("ID").asInteger(), id);
        ASSERT_EQ(t.fieldByName("NOTES").asString(),
                  (id - 1000) % 10 == 0 ? "new memo " + std::to_string(id - 1000) : "");
    }
    // Its writes go through the record journal like any table's now.
    t.first();
    t.edit();
    t.fieldByName("NAME").setAsString("edited");
    t.post();
    t.close();
    OpenTable(t, dir.path(), "people");
    EXPECT_EQ(t.fieldByName("NAME").asString(), "edited");
    EXPECT_TRUE(std::filesystem::exists(dir.file("people.twr")));
}

// A write that fails anywhere while the new table is made, filled or put in
// place leaves the old table as it was, and no temporary file.
TEST(NewTable, AFailedWriteLeavesTheOldTable)
{
    TempDir dir;
    Fill(dir.path(), 3);
    FailingFs fs;
    SetFileSystem(&fs);
    int failures = 0;
    for (int k = 0;; ++k) {
        fs.budget = k;
        bool failed = false;
        try {
            NewTable fresh(dir.path(), "people", PeopleFields());
            FillNew(fresh, 20);
            fresh.commit();
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::IoError) << e.what();
            failed = true;
        }
        fs.budget = -1;
        if (!failed)
            break;
        ++failures;
        SCOPED_TRACE("failed at write " + std::to_string(k));
        ExpectOldPeople(dir.path());
        EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
    }
    SetFileSystem(nullptr);
    EXPECT_GT(failures, 3);
    Table t;
    OpenTable(t, dir.path(), "people");
    EXPECT_EQ(t.recordCount(), 20);
    EXPECT_EQ(t.indexDefs().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("people.twi")));
}

// The files a process that died left of a new table go with the next
// whole-table operation on that table; those of a live process stay.
TEST(NewTable, FilesOfADeadProcessAreRemoved)
{
    TempDir dir;
    Fill(dir.path(), 3);
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string deadStem = "people.dbf." + std::to_string(dead) + ".7.twnew";
    const std::string liveStem = "people.dbf." + std::to_string(::getpid() == 1 ? 2 : 1) + ".7.twnew";
    for (const std::string& stem : {deadStem, liveStem})
        for (const char* ext : {".twtmp", ".dbt", ".twi"})
            std::ofstream(dir.file(stem + ext)) << "x";
    NewTable fresh(dir.path(), "people", PeopleFields());
    fresh.commit();
    std::vector<std::string> left = Leftovers(dir.path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{liveStem + ".dbt", liveStem + ".twi", liveStem + ".twtmp"}));
}
