// Every file operation of an add and of a batch commit failed in turn through
// the I/O seam: whatever fails, the caller hears of it (a change reported as
// done is on disk, one reported as not written is not), every table reads
// back whole afterwards, and the next open finds nothing left to finish.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "db_test_util.h"
#include "failing_fs.h"
#include "platform/db/fileio.h"

using namespace tw::db;
using namespace tw::db::test;

namespace {

using Op = FailingFs::Op;

const char* OpName(Op op)
{
    switch (op) {
    case Op::Open: return "open";
    case Op::Create: return "create";
    case Op::Read: return "read";
    case Op::Write: return "write";
    case Op::Size: return "size";
    case Op::Truncate: return "truncate";
    case Op::Sync: return "fsync";
    case Op::Lock: return "lock";
    case Op::Rename: return "rename";
    case Op::Remove: return "unlink";
    case Op::SyncFolder: return "fsync";
    case Op::List: return "list";
    case Op::Status: return "stat";
    }
    return "?";
}

// The kind of file an operation acts on: table, memo, index, record
// journal, batch journal, kept order, temporary, folder.
std::string KindOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return "folder";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// A record as a reader sees it: its name and its memo, by ID.
using Records = std::map<int, std::pair<std::string, std::string>>;

struct TableState {
    Records records;
    std::string fault;  // a record read twice, or a record that cannot be read
};

TableState ReadBack(const std::string& folder, const std::string& name)
{
    TableState s;
    try {
        Table t;
        OpenTable(t, folder, name);
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName("ID").asInteger();
            if (s.records.count(id))
                s.fault += "record " + std::to_string(id) + " read twice; ";
            s.records[id] = {t.fieldByName("NAME").asString(), t.fieldByName("NOTES").asString()};
        }
    } catch (const DbError& e) {
        s.fault += std::string("cannot be read: ") + e.what();
    }
    return s;
}

void Add(Table& t, int id, const std::string& name)
{
    t.append();
    t.fieldByName("ID").setAsFloat(id);
    t.fieldByName("NAME").setAsString(name);
    t.fieldByName("NOTES").setAsString("notes of " + name);
    t.post();
}

void Rename(Table& t, int id, const std::string& name)
{
    ASSERT_TRUE(t.locate("ID", Value(double(id))));
    t.edit();
    t.fieldByName("NAME").setAsString(name);
    t.fieldByName("NOTES").setAsString("notes of " + name);
    t.post();
}

Records With(Records r, std::initializer_list<std::pair<int, std::string>> changes)
{
    for (const auto& [id, name] : changes)
        r[id] = {name, "notes of " + name};
    return r;
}

// Two tables with memos; the first has an index and is kept in order.
void MakeTables(const std::string& folder)
{
    CreateTable(folder, "first", PeopleFields(), {{"BYNAME", "UPPER(NAME)", false}});
    CreateTable(folder, "second", PeopleFields());
    Table a, b;
    OpenTable(a, folder, "first");
    OpenTable(b, folder, "second");
    Add(a, 1, "d");
    Add(a, 2, "b");
    Add(a, 3, "f");
    Add(b, 1, "x");
    Add(b, 2, "y");
    a.close();
    SortTableKeptInOrder(folder, "first", {2, 0, 0, 0});
}

const Records kFirstBefore = With({}, {{1, "d"}, {2, "b"}, {3, "f"}});
const Records kSecondBefore = With({}, {{1, "x"}, {2, "y"}});

struct Scenario {
    const char* name;
    std::function<void(const std::string& folder)> run;
    Records firstAfter, secondAfter;
};

const Scenario kScenarios[] = {
    {"an add",
     [](const std::string& folder) {
         Table a;
         OpenTable(a, folder, "first");
         a.locate("ID", Value(3.0));  // a key map, which the close keeps with a look at the file
         Add(a, 4, "c");
     },
     With(kFirstBefore, {{4, "c"}}), kSecondBefore},
    {"an add after another program's append that was cut off",
     [](const std::string& folder) {
         // Bytes past the counted records, which the next writer trims.
         std::ofstream(folder + "/first.dbf", std::ios::binary | std::ios::app) << std::string(40, 'x');
         Table a;
         OpenTable(a, folder, "first");
         Add(a, 4, "c");
     },
     With(kFirstBefore, {{4, "c"}}), kSecondBefore},
    {"a batch commit over two tables",
     [](const std::string& folder) {
         Table a, b;
         OpenTable(a, folder, "first");
         OpenTable(b, folder, "second");
         WriteBatch batch;
         Rename(a, 2, "b2");
         Add(a, 5, "a");
         Rename(b, 1, "x2");
         Add(b, 3, "z");
         batch.commit();
     },
     With(kFirstBefore, {{2, "b2"}, {5, "a"}}), With(kSecondBefore, {{1, "x2"}, {3, "z"}})},
};

// What is left in the folder that a finished write does not leave.
std::string Leftovers(const std::string& folder)
{
    std::string left;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const std::string kind = KindOf(name);
        if (kind == "twb" || kind == "twtmp" || kind == "twj")
            left += name + " ";
        if (kind == "twr" && e.file_size() >= 8) {
            const auto bytes = ReadBytes(e.path().string());
            if (std::any_of(bytes.begin(), bytes.begin() + 8, [](std::uint8_t c) { return c != 0; }))
                left += name + " (armed) ";
        }
    }
    return left;
}

struct Call {
    Op op;
    std::string kind;
};

// The two ways a small file is written whole: in place of an old one, or
// as a new one.
struct WholeFileWriter {
    const char* name;
    void (*write)(const std::string&, const std::string&);
};
const WholeFileWriter kWholeFileWriters[] = {{"ReplaceFileWhole", &ReplaceFileWhole},
                                             {"WriteFileWhole", &WriteFileWhole}};

class Faults : public ::testing::Test {
protected:
    FailingFs fs;
    void SetUp() override { SetFileSystem(&fs); }
    void TearDown() override { SetFileSystem(nullptr); }
};

}  // namespace

// A small file written whole, with each step that can fail failing: the old
// file stays as it was, the failure is thrown, and the folder holds nothing
// else afterwards (no part of the new file under any name).
TEST_F(Faults, AWholeFileWriteThatFailsLeavesTheOldFileAndNothingBesideIt)
{
    const struct {
        const char* name;
        FailingFs::Op op;
    } failures[] = {
        {"the disk full at the write", FailingFs::Op::Write},
        {"the flush", FailingFs::Op::Sync},
        {"the rename", FailingFs::Op::Rename},
    };
    for (const WholeFileWriter& w : kWholeFileWriters) {
        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(w.name) + ", " + f.name);
            TempDir dir;
            const std::string path = dir.file("note.txt");
            std::ofstream(path) << "old note\n";
            fs.failOp = [&](FailingFs::Op op, const std::string&) { return op == f.op; };
            try {
                w.write(path, std::string(5000, 'n'));
                ADD_FAILURE() << "no failure told";
            } catch (const DbError& e) {
                // Told with the caller's name for the file, never a temporary's.
                EXPECT_EQ(e.file(), path);
                EXPECT_EQ(std::string(e.what()).find(".part"), std::string::npos) << e.what();
            }
            fs.failOp = nullptr;
            std::ifstream in(path);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old note\n");
            std::vector<std::string> names;
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                names.push_back(e.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string>{"note.txt"});
        }
    }
}

// A whole file that cannot be put in place under its name (a folder holds
// the name) is told once by that name, with the system's reason.
TEST_F(Faults, AWholeFileThatCannotBePutInPlaceSaysWhy)
{
    for (const WholeFileWriter& w : kWholeFileWriters) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        const std::string path = dir.file("schedule.pdf");
        std::filesystem::create_directories(path + "/held");
        try {
            w.write(path, "new");
            ADD_FAILURE() << "no failure told";
        } catch (const DbError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot put " + path + " in place: " + std::strerror(EISDIR));
        }
        EXPECT_TRUE(std::filesystem::is_directory(path + "/held"));
    }
}

TEST_F(Faults, EveryFileOperationOfAnAddAndOfABatchCommitFailsAsAWholeAndReportedChange)
{
    for (const Scenario& scenario : kScenarios) {
        // The operations the scenario makes, in order.
        std::vector<Call> calls;
        {
            TempDir dir;
            MakeTables(dir.path());
            fs.failOp = [&](Op op, const std::string& path) {
                calls.push_back({op, KindOf(path)});
                return false;
            };
            scenario.run(dir.path());
            fs.failOp = nullptr;
            ASSERT_EQ(ReadBack(dir.path(), "first").records, scenario.firstAfter) << scenario.name;
            ASSERT_EQ(ReadBack(dir.path(), "second").records, scenario.secondAfter) << scenario.name;
        }
        // Each kind of operation on each kind of file is there to be failed.
        std::map<std::string, int> seen;
        for (const Call& c : calls)
            ++seen[std::string(OpName(c.op)) + " " + c.kind];
        for (const char* wanted : {"open dbf", "read dbf", "write dbf", "fsync dbf", "lock dbf", "size dbf",
                                   "write dbt", "fsync dbt", "read twi", "create twr", "write twr",
                                   "fsync twr", "read two", "create twtmp", "write twtmp", "rename two",
                                   "list folder"})
            EXPECT_TRUE(seen.count(wanted)) << scenario.name << " makes no " << wanted;
        if (std::string(scenario.name) == "an add")
            EXPECT_TRUE(seen.count("stat dbf")) << "the close makes no stat";
        if (std::string(scenario.name).find("cut off") != std::string::npos)
            EXPECT_TRUE(seen.count("truncate dbf")) << "the trim makes no truncate";
        if (std::string(scenario.name).find("batch") != std::string::npos)
            for (const char* wanted : {"create twb", "write twb", "fsync twb", "fsync folder", "unlink twb"})
                EXPECT_TRUE(seen.count(wanted)) << scenario.name << " makes no " << wanted;

        for (std::size_t n = 0; n < calls.size(); ++n) {
            const std::string what = std::string(scenario.name) + ", " + OpName(calls[n].op) + " of the "
                                     + calls[n].kind + " failed (operation " + std::to_string(n + 1) + " of "
                                     + std::to_string(calls.size()) + ")";
            SCOPED_TRACE(what);
            TempDir dir;
            MakeTables(dir.path());
            std::size_t at = 0;
            fs.failOp = [&](Op, const std::string&) { return at++ == n; };
            bool done = false;
            std::string error;
            try {
                scenario.run(dir.path());
                done = true;
            } catch (const DbError& e) {
                error = e.what();
            }
            fs.failOp = nullptr;

            // The tables as the program reads them now (finishing what a
            // journal says will be finished).
            const TableState first = ReadBack(dir.path(), "first");
            const TableState second = ReadBack(dir.path(), "second");
            EXPECT_EQ(first.fault, "");
            EXPECT_EQ(second.fault, "");
            const bool before = first.records == kFirstBefore && second.records == kSecondBefore;
            const bool after = first.records == scenario.firstAfter && second.records == scenario.secondAfter;
            EXPECT_TRUE(before || after) << "the change is neither whole nor absent";
            if (done)
                EXPECT_TRUE(after) << "reported as done, but not on disk";
            else if (error.find("it will be completed when the table is next opened") != std::string::npos)
                EXPECT_TRUE(after) << "said to be completed, but lost: " << error;
            else
                EXPECT_TRUE(before) << "reported as failed, but written: " << error;

            // Nothing is left to finish, and the tables take the next write.
            EXPECT_EQ(Leftovers(dir.path()), "");
            Table a, b;
            OpenTable(a, dir.path(), "first");
            OpenTable(b, dir.path(), "second");
            EXPECT_NO_THROW({
                WriteBatch batch;
                Add(a, 9, "again");
                Add(b, 9, "again");
                batch.commit();
            });
            a.close();
            b.close();
            EXPECT_EQ(ReadBack(dir.path(), "first").records.count(9), 1u);
            EXPECT_EQ(ReadBack(dir.path(), "second").records.count(9), 1u);
            if (HasFailure())
                return;  // the first operation that shows a fault is enough to read
        }
    }
}

namespace {

// Every record of the "wide" table whose ID is a multiple of every takes
// nameOf(ID) as its text, in one batch.
void RewriteWideTexts(const std::string& folder, const std::function<std::string(int)>& nameOf, int every)
{
    Table t;
    OpenTable(t, folder, "wide");
    WriteBatch batch;
    for (t.first(); !t.eof(); t.next()) {
        const int id = t.fieldByName("ID").asInteger();
        if (id % every != 0)
            continue;
        t.edit();
        t.fieldByName("TEXT").setAsString(nameOf(id));
        t.post();
    }
    batch.commit();
}

std::map<int, std::string> WideTextsById(const std::string& folder)
{
    std::map<int, std::string> byId;
    Table t;
    OpenTable(t, folder, "wide");
    for (t.first(); !t.eof(); t.next())
        byId[t.fieldByName("ID").asInteger()] = t.fieldByName("TEXT").asString();
    return byId;
}

}  // namespace

// A batch that rewrites a table of a few hundred kilobytes lets each run of
// new records go once it is in the journal and writes the table from what
// the journal gives back. A journal that cannot be read back then leaves the
// table as it was, says so, and leaves nothing for the next opener.
TEST_F(Faults, ARewriteWrittenFromItsJournalIsWholeOrAbsent)
{
    const int records = 3000;  // about 100 KB of records
    const auto nameOf = [](int id, const char* round) { return std::string(round) + std::to_string(id); };
    const auto rewrite = [&](const std::string& folder, const char* round) {
        RewriteWideTexts(folder, [&](int id) { return nameOf(id, round); }, 1);
    };
    const auto names = WideTextsById;
    const auto expected = [&](const char* round) {
        std::map<int, std::string> byId;
        for (int id = 1; id <= records; ++id)
            byId[id] = nameOf(id, round);
        return byId;
    };
    struct Case {
        const char* name;
        bool failReadBack;
    };
    for (const Case c : {Case{"read back", false}, Case{"read back failed", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CreateTable(dir.path(), "wide", {{"ID", FieldType::Float, 0, 0}, {"TEXT", FieldType::Char, 24, 0}});
        {
            Table t;
            OpenTable(t, dir.path(), "wide");
            AppendNumbered(t, records);  // "record <ID>"
        }
        // A read of the journal once the commit has written it: a read back
        // (the opens before read it too, to find a write cut off).
        int readBacks = 0;
        bool journalWritten = false;
        fs.failOp = [&](Op op, const std::string& path) {
            if (KindOf(path) != "twr")
                return false;
            if (op == Op::Write)
                journalWritten = true;
            if (op != Op::Read || !journalWritten)
                return false;
            ++readBacks;
            return c.failReadBack;
        };
        std::string error;
        try {
            rewrite(dir.path(), "new ");
        } catch (const DbError& e) {
            error = e.what();
        }
        fs.failOp = nullptr;
        EXPECT_GT(readBacks, 0) << "the table was not written from its journal";
        if (c.failReadBack) {
            EXPECT_NE(error.find("Nothing of the change was written"), std::string::npos) << error;
            EXPECT_EQ(names(dir.path()), expected("record "));
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(names(dir.path()), expected("new "));
        }
        EXPECT_EQ(Leftovers(dir.path()), "");
        EXPECT_NO_THROW(rewrite(dir.path(), "again "));
        EXPECT_EQ(names(dir.path()), expected("again "));
    }
}

// A rewrite that fails once it has written part of its table gets the bytes
// it overwrote back from its journal file, where they were laid, past the
// journal's end, as they were read: all it reached, whether it wrote runs of
// records or scattered ones, over more than one block of those bytes. When
// the journal cannot give them back either, it stands, and the next open
// completes the write: never half of it.
TEST_F(Faults, ARewriteFailedPartWayGetsItsOldBytesBackFromItsJournal)
{
    const int records = 5000;  // some 1.1 MB of records: two blocks of old bytes
    const auto nameOf = [](int id, const char* round) {
        return std::string(round) + std::to_string(id) + std::string(180, static_cast<char>('a' + id % 26));
    };
    const auto rewrite = [&](const std::string& folder, const char* round, int every) {
        RewriteWideTexts(folder, [&](int id) { return nameOf(id, round); }, every);
    };
    const auto names = WideTextsById;
    // The records that read otherwise than round left them (or the old
    // ones, where it did not write), and the first of them.
    const auto unlike = [&](const std::string& folder, const char* round, int every) {
        const auto byId = names(folder);
        int count = 0, first = 0;
        for (int id = 1; id <= records; ++id) {
            const auto it = byId.find(id);
            if ((it == byId.end() || it->second != nameOf(id, id % every == 0 ? round : "old ")) && count++ == 0)
                first = id;
        }
        count += static_cast<int>(byId.size()) > records ? static_cast<int>(byId.size()) - records : 0;
        return count == 0 ? std::string() : std::to_string(count) + " records, the first " + std::to_string(first);
    };
    const auto make = [&](const std::string& folder) {
        CreateTable(folder, "wide", {{"ID", FieldType::Float, 0, 0}, {"TEXT", FieldType::Char, 200, 0}});
        Table t;
        OpenTable(t, folder, "wide");
        WriteBatch batch;
        for (int id = 1; id <= records; ++id) {
            t.append();
            t.fieldByName("ID").setAsInteger(id);
            t.fieldByName("TEXT").setAsString(nameOf(id, "old "));
            t.post();
        }
        batch.commit();
    };
    // Counts the table's writes once its journal is flushed; fails the
    // failAt-th, and with unreadable every read of the journal after it.
    struct Watch {
        int failAt = 0;
        bool unreadable = false;
        bool journalFlushed = false, failed = false;
        int writes = 0;
        bool operator()(Op op, const std::string& path)
        {
            const std::string kind = KindOf(path);
            if (kind == "twr" && op == Op::Sync)
                journalFlushed = true;
            if (kind == "twr" && op == Op::Read)
                return failed && unreadable;
            if (kind != "dbf" || op != Op::Write || !journalFlushed || failed)
                return false;
            failed = ++writes == failAt;
            return failed;
        }
    };
    for (const int every : {1, 2}) {  // runs of records; one record in two
        int total = 0;
        {
            TempDir dir;
            make(dir.path());
            Watch count;
            fs.failOp = [&](Op op, const std::string& path) { return count(op, path); };
            rewrite(dir.path(), "new ", every);
            fs.failOp = nullptr;
            total = count.writes;
            ASSERT_EQ(unlike(dir.path(), "new ", every), "");
        }
        ASSERT_GT(total, 4);
        // The header that begins the write, the first records, half of
        // them, the header that ends it.
        for (const int failAt : {1, 2, total / 2, total}) {
            for (const bool unreadable : {false, true}) {
                SCOPED_TRACE("one record in " + std::to_string(every) + ", write " + std::to_string(failAt)
                             + " of " + std::to_string(total) + " failed"
                             + (unreadable ? ", the journal unreadable after it" : ""));
                TempDir dir;
                make(dir.path());
                Watch watch{failAt, unreadable};
                fs.failOp = [&](Op op, const std::string& path) { return watch(op, path); };
                std::string error;
                try {
                    rewrite(dir.path(), "new ", every);
                } catch (const DbError& e) {
                    error = e.what();
                }
                fs.failOp = nullptr;
                ASSERT_TRUE(watch.failed);
                // Only the header that begins the write needs nothing back.
                if (unreadable && failAt > 1) {
                    EXPECT_NE(error.find("it will be completed when the table is next opened"),
                              std::string::npos)
                        << error;
                    EXPECT_EQ(unlike(dir.path(), "new ", every), "");
                } else {
                    EXPECT_NE(error.find("Nothing of the change was written"), std::string::npos) << error;
                    EXPECT_EQ(unlike(dir.path(), "old ", every), "");
                }
                EXPECT_EQ(Leftovers(dir.path()), "");
                EXPECT_NO_THROW(rewrite(dir.path(), "again ", every));
                EXPECT_EQ(unlike(dir.path(), "again ", every), "");
                if (HasFailure())
                    return;
            }
        }
    }
}

// A write that fails and cannot be undone (its journal unreadable after the
// fault) is left for the next open to complete. Until then its own process
// reads on, over a header that is the one the write began with and records
// that hold part of the write: it reads them through the journal, as any
// other process does, or not at all while the journal cannot be read; never
// the table half written, which a later write of its own would make lasting.
TEST_F(Faults, AWriteLeftForTheNextOpenIsReadByItsOwnProcessWholeOrNotAtAll)
{
    const int records = 40;  // every second one rewritten: a write of the table per record
    const auto nameOf = [](int id, bool rewritten) { return (rewritten ? "new " : "old ") + std::to_string(id); };
    const auto make = [&](const std::string& folder) {
        CreateTable(folder, "wide", {{"ID", FieldType::Float, 0, 0}, {"TEXT", FieldType::Char, 24, 0}});
        Table t;
        OpenTable(t, folder, "wide");
        WriteBatch batch;
        for (int id = 1; id <= records; ++id) {
            t.append();
            t.fieldByName("ID").setAsInteger(id);
            t.fieldByName("TEXT").setAsString(nameOf(id, false));
            t.post();
        }
        batch.commit();
    };
    const auto rewrite = [&](Table& t) {
        WriteBatch batch;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName("ID").asInteger();
            if (id % 2 != 0)
                continue;
            t.edit();
            t.fieldByName("TEXT").setAsString(nameOf(id, true));
            t.post();
        }
        batch.commit();
    };
    // "new", "old", or which records read otherwise than both.
    const auto seen = [&](Table& t) {
        t.refresh();
        int fresh = 0, stale = 0;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName("ID").asInteger();
            const std::string text = t.fieldByName("TEXT").asString();
            fresh += text == nameOf(id, id % 2 == 0);
            stale += text == nameOf(id, false);
        }
        return fresh == records ? std::string("new")
            : stale == records  ? std::string("old")
                                : std::to_string(fresh) + " records new, " + std::to_string(stale) + " old";
    };
    int total = 0;
    {
        TempDir dir;
        make(dir.path());
        Table t;
        OpenTable(t, dir.path(), "wide");
        fs.failOp = [&](Op op, const std::string& path) {
            total += op == Op::Write && KindOf(path) == "dbf";
            return false;
        };
        rewrite(t);
        fs.failOp = nullptr;
    }
    ASSERT_GT(total, records / 2);
    // From the first record's write (the header raised before it) to the header that ends the write.
    for (int failAt = 2; failAt <= total; ++failAt) {
        SCOPED_TRACE("write " + std::to_string(failAt) + " of " + std::to_string(total) + " failed");
        TempDir dir;
        make(dir.path());
        Table t;
        OpenTable(t, dir.path(), "wide");
        int writes = 0;
        bool failed = false;
        fs.failOp = [&](Op op, const std::string& path) {
            if (failed)
                return op == Op::Read && KindOf(path) == "twr";
            failed = op == Op::Write && KindOf(path) == "dbf" && ++writes == failAt;
            return failed;
        };
        std::string error;
        try {
            rewrite(t);
        } catch (const DbError& e) {
            error = e.what();
        }
        ASSERT_NE(error.find("it will be completed when the table is next opened"), std::string::npos) << error;
        std::string whileUnreadable;
        try {
            whileUnreadable = seen(t);
        } catch (const DbError& e) {
            whileUnreadable = "not read";
        }
        EXPECT_TRUE(whileUnreadable == "new" || whileUnreadable == "not read") << whileUnreadable;
        fs.failOp = nullptr;
        EXPECT_EQ(seen(t), "new");
        t.close();
        Table next;
        OpenTable(next, dir.path(), "wide");
        EXPECT_EQ(seen(next), "new");
        if (HasFailure())
            return;
    }
}

namespace {

// A batch over two or three tables of 300 records: in each, every 25th
// record gets a new text and five records are added.
constexpr int kBatchRecords = 300;

std::string BatchTable(int i)
{
    return "part" + std::to_string(i + 1);
}

void MakeBatchTables(const std::string& folder, int tables)
{
    for (int i = 0; i < tables; ++i) {
        CreateTable(folder, BatchTable(i), {{"ID", FieldType::Float, 0, 0}, {"TEXT", FieldType::Char, 40, 0}});
        Table t;
        OpenTable(t, folder, BatchTable(i));
        AppendNumbered(t, kBatchRecords);
    }
}

void RunBatchOverTables(const std::string& folder, int tables)
{
    std::vector<std::unique_ptr<Table>> ts;
    for (int i = 0; i < tables; ++i) {
        ts.push_back(std::make_unique<Table>());
        OpenTable(*ts.back(), folder, BatchTable(i));
    }
    WriteBatch batch;
    for (auto& each : ts) {
        Table& t = *each;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName("ID").asInteger();
            if (id % 25 != 0)
                continue;
            t.edit();
            t.fieldByName("TEXT").setAsString("new " + std::to_string(id));
            t.post();
        }
        for (int id = kBatchRecords + 1; id <= kBatchRecords + 5; ++id) {
            t.append();
            t.fieldByName("ID").setAsInteger(id);
            t.fieldByName("TEXT").setAsString("added " + std::to_string(id));
            t.post();
        }
    }
    batch.commit();
}

// "old" or "new" when the table reads as before or after the batch,
// otherwise what it holds of each.
std::string BatchTableState(const std::string& folder, int i)
{
    std::map<int, std::string> texts;
    try {
        Table t;
        OpenTable(t, folder, BatchTable(i));
        for (t.first(); !t.eof(); t.next())
            texts[t.fieldByName("ID").asInteger()] = t.fieldByName("TEXT").asString();
    } catch (const DbError& e) {
        return std::string("cannot be read: ") + e.what();
    }
    int oldOnes = 0, newOnes = 0, added = 0, wrong = 0;
    for (const auto& [id, text] : texts) {
        const std::string n = std::to_string(id);
        if (id > kBatchRecords)
            (text == "added " + n ? added : wrong) += 1;
        else if (id % 25 == 0 && text == "new " + n)
            ++newOnes;
        else if (text == "record " + n)
            oldOnes += id % 25 == 0 ? 1 : 0;
        else
            ++wrong;
    }
    const int edited = kBatchRecords / 25;
    const int count = static_cast<int>(texts.size());
    if (count == kBatchRecords && oldOnes == edited && wrong == 0)
        return "old";
    if (count == kBatchRecords + 5 && newOnes == edited && added == 5 && wrong == 0)
        return "new";
    return "mixed (" + std::to_string(newOnes) + " of " + std::to_string(edited) + " edits, " + std::to_string(added)
           + " of 5 adds, " + std::to_string(wrong) + " records wrong)";
}

// An operation that changes or flushes a file.
bool Changes(Op op)
{
    return op == Op::Write || op == Op::Truncate || op == Op::Sync || op == Op::SyncFolder || op == Op::Create
           || op == Op::Remove || op == Op::Rename;
}

}  // namespace

// A batch over several tables is one write, whatever fails after the fault
// that stops it: the old bytes a table's undo reads back from its journal,
// of one table, of several or of all, or the whole share gone. After the
// next open every table is old or every table new, and the message said
// which: "Nothing of the change was written" or "it will be completed when
// the table is next opened".
TEST_F(Faults, ABatchOverSeveralTablesStaysOneWriteWhenItsUndoFailsToo)
{
    struct After {
        const char* name;
        std::vector<int> unreadable;  // the tables whose journals cannot be read
        bool shareGone;
        bool journalsFixed = false;  // no journal can be written, cut or removed any more
    };
    for (const int tables : {2, 3}) {
        std::vector<After> afters = {{"nothing more", {}, false},
                                     {"the first table's journal unreadable", {0}, false},
                                     {"the last table's journal unreadable", {tables - 1}, false}};
        if (tables == 3)
            afters.push_back({"two tables' journals unreadable", {0, 1}, false});
        std::vector<int> all;
        for (int i = 0; i < tables; ++i)
            all.push_back(i);
        afters.push_back({"every journal unreadable", all, false});
        afters.push_back({"the share gone", {}, true});
        afters.push_back({"no journal can be cleared", {}, false, true});

        // What is on disk decides, not whether it reached the platters.
        fs.skipFlushes = true;
        std::vector<std::string> ops;
        {
            TempDir dir;
            MakeBatchTables(dir.path(), tables);
            fs.failOp = [&](Op op, const std::string& path) {
                if (Changes(op))
                    ops.push_back(std::string(OpName(op)) + " of the " + KindOf(path) + " " + FileNameOf(path));
                return false;
            };
            RunBatchOverTables(dir.path(), tables);
            fs.failOp = nullptr;
            for (int i = 0; i < tables; ++i)
                ASSERT_EQ(BatchTableState(dir.path(), i), "new");
        }
        int half = 0, untrue = 0, cases = 0;
        for (std::size_t n = 0; n < ops.size(); ++n) {
            for (const After& after : afters) {
                const std::string what = std::to_string(tables) + " tables, " + ops[n] + " failed (operation "
                                         + std::to_string(n + 1) + " of " + std::to_string(ops.size()) + "), then "
                                         + after.name;
                SCOPED_TRACE(what);
                TempDir dir;
                MakeBatchTables(dir.path(), tables);
                std::size_t at = 0;
                bool failed = false;
                fs.failOp = [&](Op op, const std::string& path) {
                    if (failed) {
                        if (after.shareGone)
                            return true;
                        if (after.journalsFixed && KindOf(path) == "twr")
                            return op == Op::Write || op == Op::Truncate || op == Op::Remove;
                        if (op != Op::Read || KindOf(path) != "twr")
                            return false;
                        for (int i : after.unreadable)
                            if (FileNameOf(path).rfind(BatchTable(i) + ".", 0) == 0)
                                return true;
                        return false;
                    }
                    if (!Changes(op))
                        return false;
                    failed = at++ == n;
                    return failed;
                };
                std::string error;
                bool done = false;
                try {
                    RunBatchOverTables(dir.path(), tables);
                    done = true;
                } catch (const DbError& e) {
                    error = e.what();
                }
                fs.failOp = nullptr;
                ++cases;

                // The next open, of each table in turn.
                std::vector<std::string> states;
                for (int i = 0; i < tables; ++i)
                    states.push_back(BatchTableState(dir.path(), i));
                const bool allOld = std::all_of(states.begin(), states.end(), [](auto& s) { return s == "old"; });
                const bool allNew = std::all_of(states.begin(), states.end(), [](auto& s) { return s == "new"; });
                std::string seen;
                for (const auto& s : states)
                    seen += s + "; ";
                if (!allOld && !allNew) {
                    ++half;
                    ADD_FAILURE() << "the batch is half written: " << seen << error;
                    continue;
                }
                const bool toldNothing = error.find("Nothing of the change was written") != std::string::npos;
                const bool toldCompleted =
                    error.find("it will be completed when the table is next opened") != std::string::npos;
                const bool true_ = done ? allNew : (toldNothing ? allOld : toldCompleted && allNew);
                if (!true_) {
                    ++untrue;
                    ADD_FAILURE() << "told " << (done ? "done" : error) << ", but the tables read " << seen;
                }
                EXPECT_EQ(Leftovers(dir.path()), "");
            }
        }
        EXPECT_EQ(half, 0) << "of " << cases << " cases over " << tables << " tables";
        EXPECT_EQ(untrue, 0) << "of " << cases << " cases over " << tables << " tables";
    }
}

// A write of one record inside one sector goes without a journal, so nothing
// completes it at the next open: when a write of it fails and its undo fails
// too (the share gone after the fault), the message must not promise that the
// next open completes it. Whatever it says is what the next open reads.
TEST_F(Faults, AOneRecordWriteWithoutAJournalSaysWhatTheNextOpenReads)
{
    const auto make = [](const std::string& folder) {
        CreateTable(folder, "wide", {{"ID", FieldType::Float, 0, 0}, {"TEXT", FieldType::Char, 24, 0}});
        Table t;
        OpenTable(t, folder, "wide");
        AppendNumbered(t, 20);  // "record <ID>"
    };
    const auto rename = [](const std::string& folder) {
        Table t;
        OpenTable(t, folder, "wide");
        ASSERT_TRUE(t.locate("ID", Value(7.0)));
        t.edit();
        t.fieldByName("TEXT").setAsString("renamed");
        t.post();
    };
    fs.skipFlushes = true;
    std::vector<std::string> ops;
    {
        TempDir dir;
        make(dir.path());
        fs.failOp = [&](Op op, const std::string& path) {
            if (Changes(op))
                ops.push_back(std::string(OpName(op)) + " of the " + KindOf(path));
            return false;
        };
        rename(dir.path());
        fs.failOp = nullptr;
        ASSERT_EQ(std::count(ops.begin(), ops.end(), "write of the twr"), 0) << "the write was journaled";
    }
    int perhaps = 0;
    for (std::size_t n = 0; n < ops.size(); ++n) {
        for (const bool undoFails : {false, true}) {
            SCOPED_TRACE(ops[n] + " failed (operation " + std::to_string(n + 1) + " of "
                         + std::to_string(ops.size()) + ")" + (undoFails ? ", then the share gone" : ""));
            TempDir dir;
            make(dir.path());
            std::size_t at = 0;
            bool failed = false;
            fs.failOp = [&](Op op, const std::string&) {
                if (failed)
                    return undoFails && Changes(op);
                if (!Changes(op))
                    return false;
                failed = at++ == n;
                return failed;
            };
            std::string error;
            bool done = false;
            try {
                rename(dir.path());
                done = true;
            } catch (const DbError& e) {
                error = e.what();
            }
            fs.failOp = nullptr;
            const std::string now = WideTextsById(dir.path()).at(7);
            if (done) {
                EXPECT_EQ(now, "renamed");
            } else if (error.find(kNothingWritten) != std::string::npos) {
                EXPECT_EQ(now, "record 7") << error;
            } else if (error.find(kPerhapsWritten) != std::string::npos) {
                ++perhaps;
                EXPECT_TRUE(now == "record 7" || now == "renamed") << now;
            } else {
                ADD_FAILURE() << "told " << error << ", but the record reads " << now;
            }
            EXPECT_EQ(Leftovers(dir.path()), "");
            EXPECT_EQ(WideTextsById(dir.path()).size(), 20u);
        }
    }
    EXPECT_GT(perhaps, 0);
}
