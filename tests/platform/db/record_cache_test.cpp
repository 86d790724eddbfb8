// When what a closed table kept may stand for its file at the next open.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db_test_util.h"
#include "failing_fs.h"
#include "platform/db/record_cache.h"
#include "platform/db/tableops.h"

using namespace tw::db;
using namespace tw::db::detail;
using namespace tw::db::test;

TEST(KeptReadsTrusted, OnlyWhenTheFileLooksAsWhenItWasRead)
{
    // The look as it was read: header bytes plus a stamp of size, time of modification and time of
    // status change. Each case below changes one part of it, in that order of fields.
    TableLook read;
    read.prefix[4] = 3;    // three records
    read.prefix[16] = 6;   // change counter
    read.stamp = FileStamp{1000, 50, 60};
    // with copies read and applies one change, so an opened look differs from read only in the
    // field the lambda touches; with(prefix[16] = 8) differs in the change counter alone.
    const auto with = [&](auto change) {
        TableLook l = read;
        change(l);
        return l;
    };
    struct Case {
        const char* what;
        TableLook kept, opened;
        // Either flag set makes kept reads untrusted even when both looks are equal, as the last
        // two cases show.
        bool journalReadThrough = false, unseen = false;
        bool trusted;
    };
    // Only the first case is trusted. A stamp missing on either side counts as no match, even when
    // the kept and opened looks both lack one.
    const std::vector<Case> cases = {
        {"the same look", read, read, false, false, true},
        {"another counter", read, with([](TableLook& l) { l.prefix[16] = 8; }), false, false, false},
        {"another byte of the header", read, with([](TableLook& l) { l.prefix[1] = 99; }), false, false, false},
        {"another size", read, with([](TableLook& l) { l.stamp->size = 1001; }), false, false, false},
        {"time of change moved", read, with([](TableLook& l) { l.stamp->modifiedNs = 51; }), false, false,
         false},
        {"status changed, time of change set back", read, with([](TableLook& l) { l.stamp->changedNs = 61; }),
         false, false, false},
        {"kept without a stamp (a write found the file changed)", with([](TableLook& l) { l.stamp.reset(); }),
         with([](TableLook& l) { l.stamp.reset(); }), false, false, false},
        {"the file cannot be looked at now", read, with([](TableLook& l) { l.stamp.reset(); }), false, false,
         false},
        {"a dead writer's journal is read through", read, read, true, false, false},
        {"a table nobody sees", read, read, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptReadsTrusted(c.kept, c.opened, c.journalReadThrough, c.unseen), c.trusted) << c.what;
}

// The runs kept over a close are taken back (no record read again) after a
// write of this process, and read again after another program's in-place
// write made while the table was open, whether or not that write came
// before or after this process's own.
TEST(KeptReads, TakenBackAfterOwnWritesReadAgainAfterAForeignOne)
{
    // Enough records that a walk reading them again goes well past the two reads the check below
    // allows for headers.
    constexpr int kRecords = 6000;
    struct Case {
        const char* what;
        bool ownWrite, foreignWrite;
        bool readAgain;
    };
    const std::vector<Case> cases = {
        {"nothing written after the walk", false, false, false},
        {"this process wrote a record after the walk", true, false, false},
        {"another program wrote in place after the walk", false, true, true},
        {"another program wrote in place, then this process wrote", true, true, true},
    };
    // Each case gets a fresh folder, so what the next open takes back was kept by this case's
    // close alone.
    for (const Case& c : cases) {
        TempDir dir;
        CreateTable(dir.path(), "people", PeopleFields());
        const std::string dbf = dir.file("people.dbf");
        {
            Table t;
            OpenTable(t, dir.path(), "people");
            {
                WriteBatch batch;
                for (int id = 1; id <= kRecords; ++id)
                    AddPerson(t, id, "p" + std::to_string(id));
                batch.commit();
            }
            // The walk reads every record; the close at the end of this block keeps those runs.
            for (t.first(); !t.eof(); t.next()) {
            }
            if (c.foreignWrite) {
                WaitForTheFileClock(dbf);
                // A name in place, header untouched, the time set back.
                auto bytes = ReadBytes(dbf);
                // The trailing space makes the search miss p770 to p779. The replacement has the
                // same length, so no other byte of the file moves.
                const std::string from = "p77 ", to = "x77 ";
                auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
                ASSERT_NE(at, bytes.end());
                // The modification time is saved here and restored after the write, so it gives no
                // sign of the change. Setting it still moves the status-change time.
                const auto written = std::filesystem::last_write_time(dbf);
                std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
                f.seekp(at - bytes.begin());
                f.write(to.data(), static_cast<std::streamsize>(to.size()));
                f.close();
                std::filesystem::last_write_time(dbf, written);
            }
            if (c.ownWrite) {
                WaitForTheFileClock(dbf);
                // Record 5000 is far from 77, so this process's own write never touches the name
                // checked below.
                t.goTo(5000);
                t.edit();
                t.fieldByName("NAME").setAsString("own");
                t.post();
            }
        }
        // Nothing fails here: the hook always returns false and only counts reads of the table's
        // file.
        FailingFs counting;
        int reads = 0;
        counting.failOp = [&](FailingFs::Op op, const std::string& path) {
            reads += op == FailingFs::Op::Read && path == dbf;
            return false;
        };
        SetFileSystem(&counting);
        Table t;
        OpenTable(t, dir.path(), "people");
        // Reads made during the open are subtracted, so only the walk's reads are compared.
        const int atOpen = reads;
        std::string name77;
        for (t.first(); !t.eof(); t.next())
            if (t.recNo() == 77)
                name77 = t.fieldByName("NAME").asString();
        // The file system is reset before counting goes out of scope at the end of the iteration,
        // so the next case is not left with a dangling one.
        SetFileSystem(nullptr);
        EXPECT_EQ(name77, c.foreignWrite ? "x77" : "p77") << c.what;
        // A walk over runs taken back reads nothing but headers.
        EXPECT_EQ(reads - atOpen > 2, c.readAgain) << c.what << ": " << reads - atOpen << " reads";
    }
}

// On a file system whose times move a second at a time, another program's
// in-place change within the same second as this process's read leaves the
// file looking as it did: the records read then are not kept over the close,
// and the next open sees the change.
TEST(KeptReads, ReadAgainAfterAnInPlaceChangeInTheSameSecondOnCoarseTimes)
{
    constexpr std::int64_t kSecond = 1'000'000'000;
    FailingFs coarse;
    // Times on this file system move a whole second at a time, so a write within the second of a
    // read can leave the stamp as it was.
    coarse.timeTickNs = kSecond;
    coarse.skipFlushes = true;
    SetFileSystem(&coarse);
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    const std::string dbf = dir.file("people.dbf");
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        WriteBatch batch;
        for (int id = 1; id <= 300; ++id)
            AddPerson(t, id, "p" + std::to_string(id));
        batch.commit();
    }
    const auto changedSecond = [&] { return coarse.status(dbf).changedNs / kSecond; };
    int sameSecond = 0;
    // A change lands within the read's second only by chance. sameSecond counts the rounds where
    // it did, and at least one is required.
    for (int round = 0; round < 6; ++round) {
        // "x0  " is four bytes, like "p77 ". Each later round searches for the previous round's
        // text and writes over it.
        const std::string to = "x" + std::to_string(round) + "  ";
        {
            Table t;
            OpenTable(t, dir.path(), "people");
            for (t.first(); !t.eof(); t.next()) {
            }
        }
        // The second is taken after the walk's close, so an equal second after the write means the
        // stamp cannot show the change.
        const auto before = changedSecond();
        // Another program's name in place, header untouched.
        auto bytes = ReadBytes(dbf);
        const std::string from = round == 0 ? "p77 " : "x" + std::to_string(round - 1) + "  ";
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        {
            std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(at - bytes.begin());
            f.write(to.data(), static_cast<std::streamsize>(to.size()));
        }
        sameSecond += changedSecond() == before;
        Table t;
        OpenTable(t, dir.path(), "people");
        ASSERT_TRUE(t.locate("ID", Value(77.0)));
        // The name read back is the text before the first space, e.g. "x3" in round 3. Every round
        // must see its change, whether or not the stamp moved.
        EXPECT_EQ(t.fieldByName("NAME").asString(), to.substr(0, to.find(' '))) << "round " << round;
    }
    // Reset before coarse is destroyed at the end of the test.
    SetFileSystem(nullptr);
    EXPECT_GT(sameSecond, 0) << "no change came within the second of the read";
}

TEST(KeptReadsTrusted, AStampWithinATickOfTheReadOnCoarseTimesVouchesForNothing)
{
    constexpr std::int64_t kSecond = 1'000'000'000;
    // now lies 0.4 s past a whole second, so now - now % kSecond is the start of the current
    // second.
    const std::int64_t now = 1'700'000'000 * kSecond + 400'000'000;
    struct Case {
        const char* what;
        FileStamp stamp;
        bool tooRecent;
    };
    // By these cases, a whole-second stamp whose status change falls in this second or the one
    // before is too recent, even if its modification time is older. Stamps three seconds old, or
    // with times not on whole seconds, are not too recent.
    const std::vector<Case> cases = {
        {"whole seconds, changed this second", {10, now - now % kSecond, now - now % kSecond}, true},
        {"whole seconds, changed a second before", {10, now - now % kSecond - kSecond, now - now % kSecond - kSecond},
         true},
        {"whole seconds, changed three seconds before", {10, now - now % kSecond - 3 * kSecond,
                                                          now - now % kSecond - 3 * kSecond},
         false},
        {"whole seconds, its time of change set back", {10, now - now % kSecond - 9 * kSecond, now - now % kSecond},
         true},
        {"fine times, changed a moment before", {10, now - 1000, now - 1000}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StampTooRecent(c.stamp, now), c.tooRecent) << c.what;
}
