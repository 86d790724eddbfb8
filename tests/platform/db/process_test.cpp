// Several processes on one table: appends and edits at once, a test-and-set
// race, exclusive opens, and a writer killed at random instants.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "db_test_util.h"
#include "process_util.h"

using namespace tw::db;
using namespace tw::db::test;

namespace {

// A process holding a record lock, ended however the test ends: one left
// running would keep the test run waiting.
struct Holder {
    pid_t pid;
    ~Holder()
    {
        ::kill(pid, SIGKILL);
        Wait(pid);
    }
};

// A new table mp in the folder, opened in t, with records whose ID runs 1 .. count.
void OpenMpNumberedToCount(Table& t, const std::string& folder, int count)
{
    CreateTable(folder, "mp", MpFields());
    OpenTable(t, folder, "mp");
    for (int id = 1; id <= count; ++id) {
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.post();
    }
}

}  // namespace

TEST(MultiProcess, ConcurrentAppendsAndEdits)
{
    TempDir dir;
    CreateTable(dir.path(), "mp", MpFields(), {{"IDDESC", "ID", true}});
    // A cursor of this process is open the whole time; its refresh must
    // bring in everything the other processes wrote.
    Table watcher;
    watcher.setIndexName("IDDESC");
    OpenTable(watcher, dir.path(), "mp");
    EXPECT_EQ(watcher.recordCount(), 0);
    const int writers = 4, count = 150;
    std::vector<pid_t> pids;
    for (int w = 1; w <= writers; ++w)
        pids.push_back(Spawn({"append", dir.path(), "mp", std::to_string(w), std::to_string(count)}));
    for (pid_t p : pids)
        EXPECT_EQ(Wait(p), 0);
    watcher.refresh();
    EXPECT_EQ(watcher.recordCount(), writers * count);
    double prevId = 1e18;
    long inOrder = 0;
    for (watcher.first(); !watcher.eof(); watcher.next(), ++inOrder) {
        double id = watcher.fieldByName("ID").asFloat();
        EXPECT_LT(id, prevId);
        prevId = id;
    }
    EXPECT_EQ(inOrder, writers * count);
    EXPECT_TRUE(watcher.locate("ID", Value(4 * 100000.0 + 149)));
    Table t;
    OpenTable(t, dir.path(), "mp");
    EXPECT_EQ(t.recordCount(), writers * count);
    std::set<long> seen;
    double edits = 0;
    for (t.first(); !t.eof(); t.next()) {
        long id = t.fieldByName("ID").asInteger();
        EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
        int w = t.fieldByName("WRITER").asInteger();
        int seq = t.fieldByName("SEQ").asInteger();
        EXPECT_EQ(id, w * 100000L + seq);
        EXPECT_EQ(t.fieldByName("NOTE").asString(), "note " + std::to_string(w) + " " + std::to_string(seq));
        edits += t.fieldByName("EDITS").asFloat();
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(writers * count));
    EXPECT_EQ(edits, writers * (count / 5));
}

TEST(MultiProcess, TestAndSetRaceNeverHasTwoHolders)
{
    TempDir dir;
    CreateTable(dir.path(), "access",
                {{"ACCID", FieldType::Float, 0, 0},
                 {"USE", FieldType::Logical, 0, 0},
                 {"OWNER", FieldType::Smallint, 0, 0},
                 {"COUNT", FieldType::Float, 0, 0}});
    {
        Table t;
        OpenTable(t, dir.path(), "access");
        t.append();
        t.fieldByName("ACCID").setAsFloat(1);
        t.fieldByName("USE").setAsBoolean(false);
        t.fieldByName("COUNT").setAsFloat(0);
        t.post();
    }
    const std::string log = dir.file("lock.log");
    const int procs = 4, rounds = 40;
    std::vector<pid_t> pids;
    for (int i = 1; i <= procs; ++i)
        pids.push_back(Spawn({"tas", dir.path(), "access", std::to_string(i), std::to_string(rounds), log}));
    for (pid_t p : pids)
        EXPECT_EQ(Wait(p), 0);
    std::ifstream in(log);
    std::string kind;
    int id = 0, holder = 0, entries = 0;
    while (in >> kind >> id) {
        if (kind == "E") {
            EXPECT_EQ(holder, 0) << "lock held by " << holder << " and " << id;
            holder = id;
            ++entries;
        } else {
            EXPECT_EQ(holder, id);
            holder = 0;
        }
    }
    EXPECT_EQ(entries, procs * rounds);
    Table t;
    OpenTable(t, dir.path(), "access");
    EXPECT_EQ(t.fieldByName("COUNT").asInteger(), procs * rounds);
    EXPECT_FALSE(t.fieldByName("USE").asBoolean());
}

TEST(MultiProcess, ExclusiveOpensAcrossProcesses)
{
    TempDir dir;
    CreateTable(dir.path(), "mp", MpFields());
    // A child holds the table open (shared) while it appends slowly.
    {
        Table mine;
        mine.setExclusive(true);
        OpenTable(mine, dir.path(), "mp");
        pid_t p = Spawn({"append", dir.path(), "mp", "1", "1"});
        EXPECT_NE(Wait(p), 0);  // its shared open is refused
    }
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        Table t;
        OpenTable(t, dir.path(), "mp");
        char c = 'x';
        (void)::write(pipefd[1], &c, 1);
        ::sleep(30);
        ::_exit(0);
    }
    ::close(pipefd[1]);
    char c;
    ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
    Table t;
    t.setExclusive(true);
    t.setFolder(dir.path());
    t.setTableName("mp");
    try {
        t.open();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::TableInUse);
    }
    EXPECT_THROW(PackTable(dir.path(), "mp"), DbError);
    ::kill(child, SIGKILL);
    Wait(child);
    ::close(pipefd[0]);
    t.open();  // the killed process's locks are gone
    EXPECT_TRUE(t.active());
}

// A pass that edits many records locks them all at once. Another process
// edits none of them until the pass ends, and the pass's edits start from
// what another process wrote before it began (though this process had read
// the table earlier). When another process holds one record as the pass
// begins, every record is locked one by one as ever; a record another cursor
// of ours edits stays locked after the pass.
TEST(MultiProcess, AnEditingPassHoldsEveryRecordAgainstOtherProcesses)
{
    TempDir dir;
    Table t;
    OpenMpNumberedToCount(t, dir.path(), 10);
    for (t.first(); !t.eof(); t.next()) {
    }
    const auto editElsewhere = [&](int recno, double seq) {
        return Wait(Spawn({"edit", dir.path(), "mp", std::to_string(recno), "SEQ", std::to_string(seq)}));
    };
    const auto field = [&t](int recno, const char* name) {
        t.goTo(static_cast<std::uint32_t>(recno));
        return t.fieldByName(name).asFloat();
    };
    ASSERT_EQ(editElsewhere(1, 11), 0);
    {
        WriteBatch batch;
        EditingPass pass(t);
        EXPECT_EQ(editElsewhere(5, 55), 4) << "the pass holds record 5";
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName("EDITS").setAsFloat(t.fieldByName("ID").asFloat() * 10);
            t.post();
        }
        batch.commit();
        EXPECT_EQ(editElsewhere(5, 55), 4) << "until it ends";
    }
    ASSERT_EQ(editElsewhere(5, 55), 0);
    t.refresh();
    for (int recno = 1; recno <= 10; ++recno) {
        SCOPED_TRACE(recno);
        EXPECT_EQ(field(recno, "EDITS"), recno * 10);
        EXPECT_EQ(field(recno, "SEQ"), recno == 1 ? 11 : recno == 5 ? 55 : 0);
    }

    {
        const std::string ready = dir.path() + "/held";
        const Holder holder{Spawn({"hold", dir.path(), "mp", "2", ready})};
        for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i)
            ::usleep(10000);
        ASSERT_TRUE(std::filesystem::exists(ready)) << "the other process never locked record 2";
        EditingPass pass(t);
        t.goTo(4);
        t.edit();
        t.fieldByName("EDITS").setAsFloat(44);
        t.post();
        t.goTo(2);
        try {
            t.edit();
            ADD_FAILURE() << "record 2 was edited while another process held it";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::Locked);
        }
        EXPECT_EQ(editElsewhere(6, 66), 0) << "the pass holds nothing";
    }
    EXPECT_EQ(field(4, "EDITS"), 44);

    Table other;
    OpenTable(other, dir.path(), "mp");
    other.goTo(7);
    other.edit();
    {
        EditingPass pass(t);
    }
    EXPECT_EQ(editElsewhere(7, 77), 4) << "our other cursor still edits record 7";
    EXPECT_EQ(editElsewhere(8, 88), 0);
    other.post();
    EXPECT_EQ(editElsewhere(7, 77), 0);
}

// Another workstation's write holds a record's lock for milliseconds: an
// edit or a delete here waits it out and then works on what it wrote. A
// record held the length of someone's typing is still refused, after a
// bounded wait, with the message that says so.
TEST(MultiProcess, ARecordLockedBrieflyElsewhereIsWaitedForAndOneHeldOnIsRefused)
{
    struct Case {
        const char* name;
        bool remove;  // deleteRecord, or an edit
        long heldMs;  // 0: held until killed
    };
    const Case cases[] = {
        {"edit, held briefly", false, 200},
        {"delete, held briefly", true, 200},
        {"edit, held on", false, 0},
        {"delete, held on", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Table t;
        OpenMpNumberedToCount(t, dir.path(), 3);
        const std::string ready = dir.path() + "/held";
        std::vector<std::string> args{"hold", dir.path(), "mp", "2", ready};
        if (c.heldMs > 0)
            args.push_back(std::to_string(c.heldMs));
        const Holder holder{Spawn(args)};
        for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i)
            ::usleep(10000);
        ASSERT_TRUE(std::filesystem::exists(ready)) << "the other process never locked record 2";
        t.refresh();
        t.goTo(2);
        try {
            if (c.remove) {
                t.deleteRecord();
            } else {
                t.edit();
                EXPECT_EQ(t.fieldByName("EDITS").asFloat(), c.heldMs) << "the edit reads what the other wrote";
                t.fieldByName("SEQ").setAsFloat(7);
                t.post();
            }
            EXPECT_GT(c.heldMs, 0) << "record 2 was changed while another process held it";
        } catch (const DbError& e) {
            EXPECT_EQ(c.heldMs, 0) << e.what();
            EXPECT_EQ(e.code(), ErrorCode::Locked);
            EXPECT_EQ(std::string(e.what()), "Record 2 of " + dir.path() + "/mp.dbf is locked by another user");
        }
        t.refresh();
        std::vector<double> ids;
        for (t.first(); !t.eof(); t.next())
            ids.push_back(t.fieldByName("ID").asFloat());
        EXPECT_EQ(ids, c.remove && c.heldMs > 0 ? std::vector<double>({1, 3}) : std::vector<double>({1, 2, 3}));
    }
}

// A record another workstation deleted while this one showed it: an edit
// begun on it, or a test-and-set (the network lock's flag), is refused, says
// why, and writes nothing; the value would have gone into a record nobody
// sees again (a lock flag set there is a lock nobody else reads).
TEST(MultiProcess, AWriteToARecordDeletedElsewhereIsRefused)
{
    const struct {
        const char* name;
        std::function<void(Table&)> write;
    } cases[] = {
        {"edit",
         [](Table& t) {
             t.edit();
             t.fieldByName("SEQ").setAsFloat(7);
             t.post();
         }},
        {"test-and-set",
         [](Table& t) {
             t.testAndSet([](Table& r) {
                 r.fieldByName("SEQ").setAsFloat(7);
                 return true;
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Table t;
        OpenMpNumberedToCount(t, dir.path(), 3);
        t.goTo(2);
        ASSERT_EQ(Wait(Spawn({"delete", dir.path(), "mp", "2"})), 0);
        const std::vector<std::uint8_t> before = ReadBytes(dir.path() + "/mp.dbf");
        try {
            c.write(t);
            FAIL() << "the write to the deleted record went on";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), ErrorCode::NoCurrentRecord);
            EXPECT_NE(std::string(e.what()).find("was deleted by another user"), std::string::npos) << e.what();
        }
        EXPECT_EQ(t.state(), Table::State::Browse);
        // Nothing reached the file.
        EXPECT_EQ(ReadBytes(dir.path() + "/mp.dbf"), before);
        // The cursor goes on to the live records and edits them as ever.
        t.refresh();
        std::vector<long> ids;
        for (t.first(); !t.eof(); t.next())
            ids.push_back(t.fieldByName("ID").asInteger());
        EXPECT_EQ(ids, (std::vector<long>{1, 3}));
        t.first();
        t.edit();
        t.fieldByName("SEQ").setAsFloat(5);
        t.post();
        EXPECT_EQ(t.fieldByName("SEQ").asFloat(), 5);
    }
}

// A table of another program's folder: the journal our writes left is
// removed once they are done, but never while another process has the table
// open (it may be about to write through it); writes after a removal make
// it again and read back whole.
TEST(MultiProcess, AFinishedJournalIsDroppedOnlyWhenNoOtherProcessHasTheTable)
{
    TempDir dir;
    CreateTable(dir.path(), "mp", MpFields());
    const std::string journal = dir.path() + "/mp.twr";
    Table t;
    OpenTable(t, dir.path(), "mp");
    const auto append = [&t](int id) {
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.fieldByName("NOTE").setAsString("note " + std::to_string(id));
        t.post();
    };
    append(1);
    ASSERT_TRUE(std::filesystem::exists(journal));

    // Another process writes on and on; it is killed part-way.
    const std::string progress = dir.path() + "/progress";
    pid_t writer = Spawn({"crash", dir.path(), "mp", progress, "100"});
    for (int i = 0;
         i < 500 && (!std::filesystem::exists(progress) || std::filesystem::file_size(progress) == 0); ++i)
        ::usleep(10000);
    ASSERT_GT(std::filesystem::file_size(progress), 0u);
    EXPECT_FALSE(t.dropFinishedJournal());
    EXPECT_TRUE(std::filesystem::exists(journal));
    ::kill(writer, SIGKILL);
    Wait(writer);

    // What it left in the journal is finished before the journal goes.
    EXPECT_TRUE(t.dropFinishedJournal());
    EXPECT_FALSE(std::filesystem::exists(journal));
    append(2);  // still ours to write: the journal is made again
    ASSERT_TRUE(std::filesystem::exists(journal));
    {
        WriteBatch batch;
        append(3);
        EXPECT_FALSE(t.dropFinishedJournal());  // not while a batch gathers writes
        batch.commit();
    }
    EXPECT_TRUE(std::filesystem::exists(journal));
    pid_t p = Spawn({"append", dir.path(), "mp", "1", "1"});
    EXPECT_EQ(Wait(p), 0);
    EXPECT_TRUE(t.dropFinishedJournal());
    EXPECT_FALSE(std::filesystem::exists(journal));
    Table fresh;
    OpenTable(fresh, dir.path(), "mp");
    ASSERT_TRUE(fresh.locate("ID", Value(2.0)));
    EXPECT_EQ(fresh.fieldByName("NOTE").asString(), "note 2");
    ASSERT_TRUE(fresh.locate("ID", Value(100.0)));
    EXPECT_EQ(fresh.fieldByName("NOTE").asString(), std::string(100, 'x') + "#100");
}

TEST(CrashSafety, WriterKilledAtRandomInstants)
{
    TempDir dir;
    CreateTable(dir.path(), "crash", MpFields());
    const std::string progress = dir.file("progress.txt");
    std::mt19937 rng(42);
    long next = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t p = Spawn({"crash", dir.path(), "crash", progress, std::to_string(next)});
        // Posts flush to disk, which a loaded machine may make slow: kill
        // once the writer has posted something this round, at a random
        // instant after that.
        const auto sizeBefore = std::filesystem::exists(progress) ? std::filesystem::file_size(progress) : 0;
        for (int w = 0; w < 1000; ++w) {
            if (std::filesystem::exists(progress) && std::filesystem::file_size(progress) > sizeBefore)
                break;
            ::usleep(5000);
        }
        ::usleep(rng() % 20000);
        ::kill(p, SIGKILL);
        Wait(p);
        // Every record whose post returned is there with its memo.
        std::ifstream in(progress);
        std::map<long, bool> posted;  // id -> edited
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty())
                continue;
            if (line[0] == 'e')
                posted[std::stol(line.substr(1))] = true;
            else
                posted.emplace(std::stol(line), false);
        }
        Table t;
        OpenTable(t, dir.path(), "crash");
        std::map<long, std::string> notes;
        std::map<long, int> times;
        for (t.first(); !t.eof(); t.next()) {
            long id = t.fieldByName("ID").asInteger();
            ++times[id];
            notes[id] = t.fieldByName("NOTE").asString();
        }
        for (auto& [id, edited] : posted) {
            ASSERT_EQ(times[id], 1) << "record " << id << " round " << round;
            if (edited)
                EXPECT_EQ(notes[id], "edited #" + std::to_string(id));
            else
                EXPECT_TRUE(notes[id]
                                == std::string(static_cast<std::size_t>(id % 700), 'x') + "#"
                                    + std::to_string(id)
                            || notes[id] == "edited #" + std::to_string(id))
                    << id;
        }
        next = notes.empty() ? 0 : notes.rbegin()->first + 1;
        if (!posted.empty())
            next = std::max(next, posted.rbegin()->first + 1);
        // Records beyond the posted ones (post did not return) may exist once.
        for (auto& [id, n] : times)
            EXPECT_EQ(n, 1) << id;
    }
    Table t;
    OpenTable(t, dir.path(), "crash");
    EXPECT_GT(t.recordCount(), 0);
}
