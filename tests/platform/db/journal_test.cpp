// The record journal: a write cut off at any point is finished by the next
// opener, a journal cut off itself is dropped, a table written by another
// program since is reported rather than overwritten; write batches; the
// uncounted record a killed append of an older version left.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "cutoff_util.h"
#include "failing_fs.h"
#include "platform/db/shared_table.h"
#include "support/synccountingfs.h"

using namespace tw::db;
using namespace tw::db::test;
namespace fs = std::filesystem;

namespace {

// big and big2, three records each at version 0.
void MakeBigPair(const std::string& folder)
{
    for (const char* name : {"big", "big2"}) {
        CreateTable(folder, name, BigFields());
        Table t;
        OpenTable(t, folder, name);
        FillBig(t, 3);
    }
}
void MakeBigPair(const TempDir& dir)
{
    MakeBigPair(dir.path());
}

// One batch that takes record 2 of big and of big2 to version 1.
void EditBothInABatch(const std::string& folder)
{
    Table a, b;
    OpenTable(a, folder, "big");
    OpenTable(b, folder, "big2");
    WriteBatch batch;
    EditToVersion1(a, 2);
    EditToVersion1(b, 2);
    batch.commit();
}
void EditBothInABatch(const TempDir& dir)
{
    EditBothInABatch(dir.path());
}

}  // namespace

TEST(RecordJournal, AWriteCutOffAnywhereIsFinishedByTheNextOpener)
{
    // Nothing of the record written yet, or torn at a page or sector
    // boundary, or all written but the header.
    for (int tornAt : {0, 512, 1024, 4096 - 1, -1}) {
        SCOPED_TRACE(tornAt);
        CutOffEdit e;
        const std::uint64_t end = e.offset + e.length;
        if (tornAt == -1) {
            e.tear(e.offset, end);
        } else if (tornAt > 0) {
            const std::uint64_t boundary =
                (e.offset / 512 + 1) * 512 + static_cast<std::uint64_t>(tornAt / 512) * 512;
            if (boundary < end)
                e.tear(e.offset, boundary);
        }
        const auto counter = HeaderWord(e.dbf(), 16);
        Table t;
        OpenTable(t, e.cut.path(), "big");
        EXPECT_EQ(t.recordCount(), 3);
        EXPECT_EQ(VersionOf(t, 2), 1);
        EXPECT_EQ(VersionOf(t, 1), 0);
        EXPECT_EQ(VersionOf(t, 3), 0);
        EXPECT_GT(HeaderWord(e.dbf(), 16), counter - (tornAt == -1 ? 1 : 0));
        const auto j = ReadBytes(e.cut.file("big.twr"));
        EXPECT_TRUE(j.size() < 8
                    || std::all_of(j.begin(), j.begin() + 8, [](std::uint8_t c) { return c == 0; }));
    }
}

TEST(RecordJournal, AJournalCutOffItselfIsDropped)
{
    CutOffEdit e(1);
    // Cut inside the journal itself, not in the old bytes past its end.
    const std::size_t length = JournalLength(ReadBytes(e.cut.file("big.twr")));
    ASSERT_LE(length, fs::file_size(e.cut.file("big.twr")));
    fs::resize_file(e.cut.file("big.twr"), length - 5);
    Table t;
    OpenTable(t, e.cut.path(), "big");
    EXPECT_EQ(VersionOf(t, 2), 0);  // the write never began
    EditToVersion1(t, 3);           // and the table is writable as usual
    EXPECT_EQ(VersionOf(t, 3), 1);
}

// A table's journal is written whole, its magic with it, and flushed once
// before the table is touched: one flush of the journal and one of the table
// per journaled post. Only over a journal file shorter than a head (earlier
// versions cut large journals to 8 bytes) is it armed after a first flush,
// once; a large journal is cleared to one sector, never shorter.
TEST(RecordJournal, AJournalIsFlushedOnceArmedAndDroppedWhereverAPowerCutCutsIt)
{
    const struct {
        const char* what;
        std::function<void(const TempDir&)> before;
        bool append;
        int journalFlushes;
        // A journal made anew is found after a power cut only once its
        // folder is flushed.
        int folderFlushes = 0;
    } posts[] = {
        {"an edit across sectors", [](const TempDir&) {}, false, 1},
        {"an append", [](const TempDir&) {}, true, 1},
        {"the first post, its journal made anew", [](const TempDir& d) { fs::remove(d.file("big.twr")); },
         false, 1, 1},
        {"after a write of more than a megabyte",
         [&](const TempDir& d) {
             Table t;
             OpenTable(t, d.path(), "big");
             WriteBatch batch;
             for (int id = 10; id < 300; ++id)
                 AppendVersion0(t, id);
             batch.commit();
             t.close();
             EXPECT_EQ(fs::file_size(d.file("big.twr")), 512U);
         },
         false, 1},
        {"over a journal an earlier version cut to 8 bytes",
         [](const TempDir& d) { fs::resize_file(d.file("big.twr"), 8); }, false, 2},
    };
    for (const auto& p : posts) {
        SCOPED_TRACE(p.what);
        TempDir dir;
        CreateTable(dir.path(), "big", BigFields());
        {
            Table t;
            OpenTable(t, dir.path(), "big");
            FillBig(t, 3);
        }
        p.before(dir);
        // The post, then an edit of another record.
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "the post" : "the next edit");
            std::map<std::string, int> syncs;
            std::string listing;
            {
                tw::testing::CountSyncs counting;
                Table t;
                OpenTable(t, dir.path(), "big");
                if (first && p.append)
                    AppendVersion0(t, 4);
                else
                    EditToVersion1(t, first ? 2 : 3);
                syncs = counting.Counted().Syncs;
                listing = counting.Counted().Listing();
            }
            const int folderFlushes = first ? p.folderFlushes : 0;
            EXPECT_EQ(syncs.size(), 2u + static_cast<unsigned>(folderFlushes)) << listing;
            EXPECT_EQ(syncs[dir.file("big.twr")], first ? p.journalFlushes : 1) << listing;
            EXPECT_EQ(syncs[dir.file("big.dbf")], 1) << listing;
            if (folderFlushes > 0) {
                EXPECT_EQ(syncs[dir.path() + "/"], folderFlushes) << listing;
            }
        }
        Table t;
        OpenTable(t, dir.path(), "big");
        EXPECT_EQ(VersionOf(t, 2), p.append ? 0 : 1);
        EXPECT_EQ(VersionOf(t, 3), 1);
        EXPECT_EQ(t.locate("ID", std::vector<Value>{4.0}), p.append);
    }

    // A power cut before that flush has ended leaves each 512-byte piece of
    // the journal new or as it was (an older journal's, cleared, or nothing
    // past the end it had), and its size the old one or the new; a kill
    // leaves the bytes of its first writes. Every such journal but one whole
    // up to its own length lies beside a table never touched, and is dropped
    // without a word:
    // a reader that may not write and the next writer both find the record
    // as it was, and the table keeps every byte. The whole one writes its
    // record.
    TempDir cut;
    CreateTable(cut.path(), "big", BigFields());
    {
        Table t;
        OpenTable(t, cut.path(), "big");
        FillBig(t, 3);
    }
    const auto older = ReadBytes(cut.file("big.twr"));
    ASSERT_GT(older.size(), 512U);
    ASSERT_TRUE(std::all_of(older.begin(), older.begin() + 8, [](std::uint8_t c) { return c == 0; }));
    {
        FailingFs failing;
        failing.dieAt = [&](const std::string& p) { return p == cut.file("big.dbf"); };
        SetFileSystem(&failing);
        Table t;
        OpenTable(t, cut.path(), "big");
        EXPECT_THROW(EditToVersion1(t, 2), DbError);
        t.cancel();
        SetFileSystem(nullptr);
    }
    const auto dbf = ReadBytes(cut.file("big.dbf"));
    const auto journal = ReadBytes(cut.file("big.twr"));
    const std::uint8_t magic[8] = {'T', 'W', 'R', 'J', 2, 0, 0, 0};
    ASSERT_GT(journal.size(), 2048U);
    ASSERT_TRUE(std::equal(magic, magic + 8, journal.begin())) << "written with its magic";
    const std::size_t pieces = (journal.size() + 511) / 512;
    // Past the journal's own length lie the old bytes it overwrites.
    const std::size_t length = JournalLength(journal);
    ASSERT_LT(length, journal.size());

    struct Cut {
        std::string what;
        std::vector<std::uint8_t> bytes;
        bool whole;
    };
    std::vector<Cut> cuts;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> befores = {
        {"a new file", {}},
        {"a cleared sector", std::vector<std::uint8_t>(512, 0)},
        {"an older journal, cleared", older},
    };
    for (const auto& befored : befores) {
        // Plain names, not a structured binding: the lambdas below capture them.
        const auto& was = befored.first;
        const auto& before = befored.second;
        // On disk: the new byte where isNew holds, else what was there.
        auto disk = [&](const std::function<bool(std::size_t)>& isNew, std::size_t size) {
            std::vector<std::uint8_t> b(size, 0);
            bool whole = size >= length;
            for (std::size_t i = 0; i < std::max(size, journal.size()); ++i) {
                const bool fresh = i < journal.size() && isNew(i);
                whole = whole && (fresh || i >= length);
                if (i < size)
                    b[i] = fresh ? journal[i] : i < before.size() ? before[i] : 0;
            }
            return std::make_pair(b, whole);
        };
        for (const std::size_t size : {before.size(), std::max(before.size(), journal.size())}) {
            auto add = [&](const std::string& what, const std::function<bool(std::size_t)>& isNew) {
                auto [bytes, whole] = disk(isNew, size);
                cuts.push_back({what + ", over " + was + ", " + std::to_string(size) + " bytes long",
                                std::move(bytes), whole});
            };
            for (std::size_t k = 0; k <= pieces; ++k) {
                add("the first " + std::to_string(k) + " pieces", [k](std::size_t i) { return i / 512 < k; });
                add("pieces from " + std::to_string(k), [k](std::size_t i) { return i / 512 >= k; });
                add("every piece but " + std::to_string(k), [k](std::size_t i) { return i / 512 != k; });
            }
            for (const std::size_t end : {std::size_t{128}, std::size_t{129}, length / 2, length - 8,
                                          length - 1, length, journal.size() - 1})
                add("the first " + std::to_string(end) + " bytes", [end](std::size_t i) { return i < end; });
        }
    }
    int whole = 0;
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        const long version = c.whole ? 1 : 0;
        whole += c.whole;
        TempDir dir;
        for (const auto& f : fs::directory_iterator(cut.path()))
            fs::copy(f.path(), dir.path() + "/" + f.path().filename().string());
        WriteBytes(dir.file("big.twr"), c.bytes);
        {
            FailingFs readOnlyMount;
            readOnlyMount.readOnly = true;
            SetFileSystem(&readOnlyMount);
            Table t;
            t.setReadOnly(true);
            EXPECT_NO_THROW(OpenTable(t, dir.path(), "big"));
            if (t.active()) {
                EXPECT_EQ(VersionOf(t, 2), version);
            }
            SetFileSystem(nullptr);
        }
        EXPECT_EQ(ReadBytes(dir.file("big.twr")), c.bytes);
        Table t;
        ASSERT_NO_THROW(OpenTable(t, dir.path(), "big"));
        EXPECT_EQ(VersionOf(t, 2), version);
        EXPECT_EQ(VersionOf(t, 1), 0);
        EXPECT_EQ(t.recordCount(), 3);
        if (!c.whole) {
            EXPECT_EQ(ReadBytes(dir.file("big.dbf")), dbf);
        }
        const auto left = ReadBytes(dir.file("big.twr"));
        EXPECT_TRUE(left.size() >= 8 && std::all_of(left.begin(), left.begin() + 8, [](std::uint8_t b) {
                        return b == 0;
                    })) << "the journal stays armed";
    }
    EXPECT_GE(whole, 3) << "the whole journal, over each file it was written to";

    // The same journal cut short beside a table whose header shows its write
    // had begun (which it raises only once the journal is flushed whole) was
    // damaged after it was whole: reported once, the table left as it is.
    const CutOffEdit afterBegun(2);
    const TempDir& begun = afterBegun.cut;
    const auto during = ReadBytes(begun.file("big.dbf"));
    const auto begunJournal = ReadBytes(begun.file("big.twr"));
    ASSERT_EQ(HeaderWord(begun.file("big.dbf"), 16) % 2, 1U);
    for (const std::size_t kept : {std::size_t{512}, 512 * (pieces / 2), JournalLength(begunJournal) - 1}) {
        SCOPED_TRACE(std::to_string(kept) + " bytes beside a write begun");
        TempDir dir;
        WriteBytes(dir.file("big.dbf"), during);
        std::vector<std::uint8_t> j = older;
        j.resize(std::max(older.size(), begunJournal.size()));
        std::copy(begunJournal.begin(), begunJournal.begin() + static_cast<std::ptrdiff_t>(kept), j.begin());
        WriteBytes(dir.file("big.twr"), j);
        Table t;
        try {
            OpenTable(t, dir.path(), "big");
            ADD_FAILURE() << "opened without a word";
        } catch (const DbError& err) {
            EXPECT_EQ(err.code(), ErrorCode::CorruptFile);
            EXPECT_NE(std::string(err.what()).find("damaged although the write had begun"), std::string::npos)
                << err.what();
        }
        EXPECT_EQ(ReadBytes(dir.file("big.dbf")), during);
        EXPECT_NO_THROW(OpenTable(t, dir.path(), "big")) << "reported a second time";
    }
}

// A cleared journal shorter than a block (cut to a sector after a large
// write, or an earlier version's 8 bytes) grows with the next small write,
// whose flush then writes the file's new length too: the first add of a
// session waited for that on every table it wrote. Readied beforehand, the
// journal takes the write at its length, and reads as cleared. One of no
// bytes is given a cleared sector by the opener, and is readied as that
// one; one not made yet is made so (the first write would make it and
// flush its folder); one already long stays as it is.
TEST(RecordJournal, AReadiedJournalTakesTheNextSmallWriteAtItsLength)
{
    constexpr std::uintmax_t kBlock = 4096;
    const std::uintmax_t kNone = ~std::uintmax_t{0};
    struct Row {
        const char* name;
        std::uintmax_t before;  // kNone: no journal made yet
        std::uintmax_t readied;
    };
    for (const Row& row : {Row{"cut to a sector", 512, kBlock}, Row{"an earlier version's 8 bytes", 8, kBlock},
                           Row{"no bytes", 0, kBlock}, Row{"already longer", 5000, 5000}, Row{"none yet", kNone, kBlock}}) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string journal = dir.file("people.twr");
        CreateTable(dir.path(), "people", PeopleFields());
        if (row.before != kNone) {
            Table t;
            OpenTable(t, dir.path(), "people");
            AddPerson(t, 1, "Ada");
            t.close();
            ASSERT_TRUE(fs::exists(journal));
            fs::resize_file(journal, row.before);
        }
        ASSERT_EQ(fs::exists(journal), row.before != kNone);
        Table t;
        OpenTable(t, dir.path(), "people");
        std::map<std::string, int> syncs;
        {
            tw::testing::CountSyncs counting;
            t.prepareJournal();
            syncs = counting.Counted().Syncs;
        }
        // A journal made here is named on disk before anything needs it.
        const auto folders = std::count_if(syncs.begin(), syncs.end(), [](const auto& s) { return s.first.ends_with("/"); });
        EXPECT_EQ(folders, row.before == kNone ? 1 : 0);
        ASSERT_EQ(fs::file_size(journal), row.readied);
        const auto readied = ReadBytes(journal);
        const auto zero = [](std::uint8_t c) { return c == 0; };
        EXPECT_TRUE(std::all_of(readied.begin(), readied.begin() + 8, zero));
        const std::uintmax_t added = row.before == kNone ? 0 : std::max<std::uintmax_t>(row.before, 512);
        EXPECT_TRUE(std::all_of(readied.begin() + static_cast<std::ptrdiff_t>(added), readied.end(), zero));
        AddPerson(t, 2, "Grace");
        if (row.readied >= kBlock) {
            EXPECT_EQ(fs::file_size(journal), row.readied);
        }
        t.close();
        Table again;
        OpenTable(again, dir.path(), "people");
        const std::vector<std::string> names =
            row.before == kNone ? std::vector<std::string>{"Grace"} : std::vector<std::string>{"Ada", "Grace"};
        EXPECT_EQ(Names(again), names);
    }
}

// Another workstation writing the table writes its journal into the same
// file under the header lock: zeros laid past a sector then would land on
// its journal. Readying neither does that nor waits for it.
TEST(RecordJournal, AJournalAnotherWriterHoldsIsNotReadied)
{
    TempDir dir;
    const std::string journal = dir.file("people.twr");
    CreateTable(dir.path(), "people", PeopleFields());
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        AddPerson(t, 1, "Ada");
    }
    fs::resize_file(journal, 512);
    Table t;
    OpenTable(t, dir.path(), "people");
    // The other writer: a lock of its own on the table's header.
    const int other = ::open(dir.file("people.dbf").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock header {};
    header.l_type = F_WRLCK;
    header.l_whence = SEEK_SET;
    header.l_start = static_cast<off_t>(detail::kLockHeader);
    header.l_len = 1;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &header), 0);
    t.prepareJournal();
    EXPECT_EQ(fs::file_size(journal), 512u);
    ::close(other);
    t.prepareJournal();
    EXPECT_EQ(fs::file_size(journal), 4096u);
}

TEST(RecordJournal, ATableWrittenByAnotherProgramSinceIsReportedNotRolledBack)
{
    CutOffEdit e;
    // Another dBase program rewrites part of the record after the crash.
    auto b = ReadBytes(e.dbf());
    std::memset(b.data() + e.offset + 600, 'Z', 250);
    WriteBytes(e.dbf(), b);
    Table t;
    try {
        OpenTable(t, e.cut.path(), "big");
        ADD_FAILURE() << "opened without a word";
    } catch (const DbError& err) {
        EXPECT_EQ(err.code(), ErrorCode::CorruptFile);
        EXPECT_NE(std::string(err.what()).find("big.dbf"), std::string::npos) << err.what();
        EXPECT_NE(std::string(err.what()).find("another program"), std::string::npos) << err.what();
    }
    EXPECT_EQ(ReadBytes(e.dbf()), b);   // nothing rolled over it
    OpenTable(t, e.cut.path(), "big");  // reported once; the table stands as the other program left it
    ASSERT_TRUE(t.locate("ID", std::vector<Value>{2.0}));
    EXPECT_NE(MixedVersion(t), "");
    // A header count changed by another program is caught the same way.
    CutOffEdit e2;
    auto h = ReadBytes(e2.dbf());
    h[4] = 2;
    WriteBytes(e2.dbf(), h);
    Table u;
    EXPECT_THROW(OpenTable(u, e2.cut.path(), "big"), DbError);
}

TEST(RecordJournal, AnUncountedRecordIsTrimmedByTheNextWriter)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table t;
    OpenTable(t, dir.path(), "people");
    AddPerson(t, 1, "one");
    AddPerson(t, 2, "two");
    const std::size_t rl = RecordLength(dir.file("people.dbf"));
    t.close();
    // An append of an older version killed before its header write.
    auto b = ReadBytes(dir.file("people.dbf"));
    const std::size_t counted = b.size();
    b.pop_back();
    b.insert(b.end(), rl, 'X');
    b.push_back(0x1A);
    WriteBytes(dir.file("people.dbf"), b);
    OpenTable(t, dir.path(), "people");
    EXPECT_EQ(Names(t), (std::vector<std::string>{"one", "two"}));
    t.first();
    t.edit();
    t.fieldByName("NAME").setAsString("uno");
    t.post();
    EXPECT_EQ(fs::file_size(dir.file("people.dbf")), counted);
    EXPECT_EQ(ReadBytes(dir.file("people.dbf")).back(), 0x1A);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"uno", "two"}));
}

TEST(WriteBatches, GatherEveryTablesWritesAndCommitThemAsOne)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields(), {{"NAME", "NAME", false}});
    CreateTable(dir.path(), "other", PeopleFields());
    const std::string people = dir.file("people.dbf"), other = dir.file("other.dbf");
    Table a, b, view;
    OpenTable(a, dir.path(), "people");
    OpenTable(b, dir.path(), "other");
    view.setIndexName("NAME");
    OpenTable(view, dir.path(), "people");
    const auto counter = HeaderWord(people, 16);
    {
        WriteBatch batch;
        for (int i = 0; i < 30; ++i)
            AddPerson(a, i, "p" + std::to_string(100 + i));
        a.first();
        a.edit();
        a.fieldByName("NOTES").setAsString("a memo in a batch");
        a.fieldByName("NAME").setAsString("p999");
        a.post();
        // This process sees what the batch gathered; the file does not yet.
        EXPECT_EQ(HeaderWord(people, 4), 0U);
        view.refresh();
        EXPECT_EQ(view.recordCount(), 30);
        view.last();
        EXPECT_EQ(view.fieldByName("NAME").asString(), "p999");
        EXPECT_EQ(view.fieldByName("NOTES").asString(), "a memo in a batch");
        ASSERT_TRUE(view.locate("NAME", std::vector<Value>{std::string("p105")}));
        // Writing another table joins it to the batch: neither file shows
        // anything until the batch ends.
        AddPerson(b, 1, "other");
        EXPECT_EQ(HeaderWord(people, 4), 0U);
        EXPECT_EQ(HeaderWord(other, 4), 0U);
    }
    EXPECT_EQ(HeaderWord(people, 4), 30U);
    EXPECT_EQ(HeaderWord(other, 4), 1U);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".twb") << "the batch journal stays behind";
    EXPECT_EQ(HeaderWord(people, 16), counter + 2);  // one operation, one change for the readers
    Table fresh;
    OpenTable(fresh, dir.path(), "people");
    EXPECT_EQ(fresh.recordCount(), 30);
    fresh.first();
    EXPECT_EQ(fresh.fieldByName("NOTES").asString(), "a memo in a batch");
}

namespace {

// "big" in the folder: `records` records of 501 bytes, each numbered (ID
// N, TEXT "record N", MORE "more of N").
void CreateNumberedWideTable(const std::string& folder, int records)
{
    CreateTable(folder, "big",
                {{"ID", FieldType::Float, 10, 0}, {"TEXT", FieldType::Char, 250, 0}, {"MORE", FieldType::Char, 240, 0}});
    Table t;
    OpenTable(t, folder, "big");
    AppendNumbered(t, records, [](Table& r, int id) { r.fieldByName("MORE").setAsString("more of " + std::to_string(id)); });
}

// Whether the records of a table's file (every byte after its header) are
// as they were.
::testing::AssertionResult RecordsAsTheyWere(const std::vector<std::uint8_t>& before,
                                             const std::vector<std::uint8_t>& after)
{
    const std::size_t headerLength = before[8] | (before[9] << 8);
    if (after.size() != before.size())
        return ::testing::AssertionFailure() << "the file is " << after.size() << " bytes, was " << before.size();
    if (!std::equal(before.begin() + static_cast<std::ptrdiff_t>(headerLength), before.end(),
                    after.begin() + static_cast<std::ptrdiff_t>(headerLength)))
        return ::testing::AssertionFailure() << "a record was not put back as it was";
    return ::testing::AssertionSuccess();
}

}  // namespace

// A write that fails once its table was touched puts back every byte it
// changed: a write of 3 MB that changes one field of every record (a chart's
// first build writing back) leaves each record as it was, whether the
// table's own write failed half way or another table's in the same batch did
// after it, and the failure says that nothing was written.
TEST(WriteBatches, AWriteThatFailsPutsBackEveryByteItChanged)
{
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "the table's own write failed" : "the next table's write in the batch failed");
        TempDir dir;
        constexpr int kRecords = 6000;
        CreateNumberedWideTable(dir.path(), kRecords);
        CreateTable(dir.path(), "other", {{"ID", FieldType::Float, 10, 0}});
        {
            Table o;
            OpenTable(o, dir.path(), "other");
            o.append();
            o.fieldByName("ID").setAsInteger(1);
            o.post();
        }
        const auto before = ReadBytes(dir.file("big.dbf"));

        FailingFs fs;
        int writes = 0;
        // Alone: the header raised, then the records written, then the
        // header's final write fails (once: the undo's writes go through).
        // In a batch: the other table's first write (once), after the big
        // table's were done.
        fs.diskFullFor = [&](const std::string& p) {
            if (alone)
                return FileNameOf(p) == "big.dbf" && ++writes == 3;
            return FileNameOf(p) == "other.dbf" && ++writes == 1;
        };
        SetFileSystem(&fs);
        bool failed = false;
        {
            Table t, o;
            OpenTable(t, dir.path(), "big");
            OpenTable(o, dir.path(), "other");
            try {
                WriteBatch batch;
                for (t.first(); !t.eof(); t.next()) {
                    t.edit();
                    t.fieldByName("TEXT").setAsString("changed " + t.fieldByName("ID").asString());
                    t.post();
                }
                if (!alone) {
                    o.first();
                    o.edit();
                    o.fieldByName("ID").setAsInteger(99);
                    o.post();
                }
                batch.commit();
            } catch (const DbError& e) {
                failed = true;
                EXPECT_NE(std::string(e.what()).find("Nothing of the change was written"), std::string::npos)
                    << e.what();
            }
        }
        SetFileSystem(nullptr);
        ASSERT_TRUE(failed) << "the injected failure was never met";
        EXPECT_TRUE(RecordsAsTheyWere(before, ReadBytes(dir.file("big.dbf"))));
        Table t;
        OpenTable(t, dir.path(), "big");
        int id = 0;
        for (t.first(); !t.eof(); t.next()) {
            ++id;
            ASSERT_EQ(t.fieldByName("TEXT").asString(), "record " + std::to_string(id));
            ASSERT_EQ(t.fieldByName("MORE").asString(), "more of " + std::to_string(id));
        }
        EXPECT_EQ(id, kRecords);
    }
}

// The bytes a batch overwrites are read for its journal in ranges, not one
// record at a time: a write-back or a push that changes every third record
// of a large table read thousands of them one call each. What is read is
// what the undo of a failed write puts back, every byte of it.
TEST(WriteBatches, TheBytesOverwrittenAreReadInRangesAndPutBackWhole)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the header's last write failed" : "written");
        TempDir dir;
        constexpr int kRecords = 3000;
        CreateNumberedWideTable(dir.path(), kRecords);
        const auto before = ReadBytes(dir.file("big.dbf"));

        FailingFs fs;
        bool committing = false;
        int reads = 0, writes = 0;
        fs.failOp = [&](FailingFs::Op op, const std::string& p) {
            reads += committing && op == FailingFs::Op::Read && FileNameOf(p) == "big.dbf";
            return false;
        };
        // The header raised, the records written, then the header's final
        // write fails (once: the undo's writes go through).
        fs.diskFullFor = [&](const std::string& p) { return fail && FileNameOf(p) == "big.dbf" && ++writes == 3; };
        SetFileSystem(&fs);
        bool failed = false;
        {
            Table t;
            OpenTable(t, dir.path(), "big");
            try {
                WriteBatch batch;
                for (t.first(); !t.eof(); t.next()) {
                    if (t.recNo() % 3 != 1)
                        continue;
                    t.edit();
                    t.fieldByName("TEXT").setAsString("changed " + t.fieldByName("ID").asString());
                    t.post();
                }
                committing = true;
                batch.commit();
            } catch (const DbError&) {
                failed = true;
            }
            committing = false;
        }
        SetFileSystem(nullptr);
        EXPECT_EQ(failed, fail);
        EXPECT_LT(reads, 20) << "reads of the table while the batch of " << kRecords / 3 << " records was written";
        if (fail) {
            EXPECT_TRUE(RecordsAsTheyWere(before, ReadBytes(dir.file("big.dbf"))));
        }
        Table t;
        OpenTable(t, dir.path(), "big");
        int id = 0;
        for (t.first(); !t.eof(); t.next()) {
            ++id;
            const bool changed = !fail && id % 3 == 1;
            const std::string text = t.fieldByName("TEXT").asString();
            if (changed)
                ASSERT_EQ(text.rfind("changed ", 0), 0u) << id << ": " << text;
            else
                ASSERT_EQ(text, "record " + std::to_string(id));
            ASSERT_EQ(t.fieldByName("MORE").asString(), "more of " + std::to_string(id));
        }
        EXPECT_EQ(id, kRecords);
    }
}

TEST(WriteBatches, EveryOrderOfGatheringWritesWhatOnePostAtATimeWrites)
{
    // A batch writes the records it gathered in the order of their numbers
    // straight from where it gathered them, and copies any other order into
    // runs; both must leave the file as single posts do. Runs of 1,000
    // records span several of the blocks it gathers into.
    constexpr int kRecords = 1000;
    using Step = std::pair<int, std::string>;  // record number (0: append) and its new name
    auto ascending = [](int from, int to, int by) {
        std::vector<Step> steps;
        for (int r = from; by > 0 ? r <= to : r >= to; r += by)
            steps.push_back({r, "e" + std::to_string(r)});
        return steps;
    };
    std::vector<Step> appends, editThenAppend, again;
    for (int i = 0; i < kRecords; ++i)
        appends.push_back({0, "a" + std::to_string(i)});
    editThenAppend = ascending(kRecords - 5, kRecords, 1);
    editThenAppend.insert(editThenAppend.end(), appends.begin(), appends.begin() + 900);
    again = {{7, "first"}, {8, "x"}, {7, "second"}, {9, "y"}, {0, "new"}, {0, "newer"}};
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"appends in order", appends},
        {"every record, first to last", ascending(1, kRecords, 1)},
        {"every record, last to first", ascending(kRecords, 1, -1)},
        {"every other record", ascending(2, kRecords, 2)},
        {"edits at the end, then appends", editThenAppend},
        {"a record gathered twice", again},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const char* name : {"batched", "single"}) {
            CreateTable(dir.path(), name, PeopleFields());
            Table t;
            OpenTable(t, dir.path(), name);
            {
                WriteBatch batch;
                for (int i = 0; i < kRecords; ++i)
                    AddPerson(t, i, "p" + std::to_string(i));
            }
            std::optional<WriteBatch> batch;
            if (std::string(name) == "batched")
                batch.emplace();
            for (const auto& [recno, text] : c.steps) {
                if (recno == 0) {
                    AddPerson(t, -1, text);
                    continue;
                }
                t.goTo(static_cast<std::uint32_t>(recno));
                t.edit();
                t.fieldByName("NAME").setAsString(text);
                t.post();
            }
            if (batch)
                batch->commit();
        }
        Table batched, single;
        OpenTable(batched, dir.path(), "batched");
        OpenTable(single, dir.path(), "single");
        ASSERT_EQ(batched.recordCount(), single.recordCount());
        EXPECT_EQ(Names(batched), Names(single));
        // Byte for byte past the header's date and counter.
        auto a = ReadBytes(dir.file("batched.dbf")), b = ReadBytes(dir.file("single.dbf"));
        ASSERT_EQ(a.size(), b.size());
        EXPECT_TRUE(std::equal(a.begin() + 32, a.end(), b.begin() + 32));
    }
}

// A table's journal in a batch is written whole, its magic with it, and
// flushed once: the batch journal listing it is what commits it. Where the
// batch journal's name is so long that a journal's head (which holds it)
// would not fit the first sector, the journal is flushed, then armed and
// flushed again.
TEST(WriteBatches, EachTablesJournalInABatchIsFlushedOnce)
{
    TempDir dir;
    const std::string deep = dir.path() + "/" + std::string(200, 'd') + "/" + std::string(200, 'e');
    fs::create_directories(deep);
    for (const std::string& folder : {dir.path(), deep}) {
        SCOPED_TRACE(folder.size());
        // The journals name the batch journal beside them by its name alone:
        // however deep the folder, their heads fit the first sector.
        const int journalFlushes = 1;
        MakeBigPair(folder);
        std::map<std::string, int> syncs;
        std::string listing;
        {
            tw::testing::CountSyncs counting;
            EditBothInABatch(folder);
            syncs = counting.Counted().Syncs;
            listing = counting.Counted().Listing();
        }
        int journals = 0, tables = 0, batches = 0, folders = 0;
        for (const auto& [path, count] : syncs) {
            EXPECT_EQ(count, path.ends_with(".twr") ? journalFlushes : 1) << listing;
            journals += path.ends_with(".twr");
            tables += path.ends_with(".dbf");
            batches += path.ends_with(".twb");
            folders += path.ends_with("/");
        }
        // Each table's journal, the batch journal and its folder, each table.
        EXPECT_EQ(journals, 2) << listing;
        EXPECT_EQ(batches, 1) << listing;
        EXPECT_EQ(folders, 1) << listing;
        EXPECT_EQ(tables, 2) << listing;
        EXPECT_EQ(syncs.size(), 6u) << listing;
        Table t;
        OpenTable(t, folder, "big2");
        EXPECT_EQ(VersionOf(t, 2), 1);
    }
}

// A batch cut off before its batch journal is whole never happened: a
// table's journal cut at any sector while it was written (over an older
// journal's bytes or not), or whole, is dropped without a word, and a reader
// that may not write, the next writer and python3-dbfread all find both
// tables as they were. One damaged after the batch began on its table is
// reported.
TEST(WriteBatches, ABatchCutOffBeforeItsBatchJournalIsWholeNeverHappened)
{
    // The tables' journals on disk, the batch journal never written.
    TempDir cut;
    MakeBigPair(cut);
    const auto dbf = ReadBytes(cut.file("big.dbf")), dbf2 = ReadBytes(cut.file("big2.dbf"));
    {
        FailingFs failing;
        failing.dieAt = [](const std::string& p) { return p.ends_with(".twb"); };
        SetFileSystem(&failing);
        EXPECT_THROW(EditBothInABatch(cut), DbError);
        SetFileSystem(nullptr);
    }
    EXPECT_EQ(ReadBytes(cut.file("big.dbf")), dbf);
    EXPECT_EQ(ReadBytes(cut.file("big2.dbf")), dbf2);
    const auto journal = ReadBytes(cut.file("big.twr"));
    const std::uint8_t magic[8] = {'T', 'W', 'R', 'J', 2, 0, 0, 0};
    ASSERT_GT(journal.size(), 2048U);
    EXPECT_TRUE(std::equal(magic, magic + 8, journal.begin())) << "written with its magic";

    const std::size_t sectors = journal.size() / 512;
    for (const std::size_t kept : {std::size_t{512}, std::size_t{1024}, 512 * (sectors / 2), 512 * sectors,
                                   journal.size() - 1, journal.size()}) {
        for (const bool overOlder : {false, true}) {
            SCOPED_TRACE(std::to_string(kept) + " bytes" + (overOlder ? " over an older journal" : ""));
            TempDir dir;
            for (const auto& f : fs::directory_iterator(cut.path()))
                fs::copy(f.path(), dir.path() + "/" + f.path().filename().string());
            std::vector<std::uint8_t> j(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(kept));
            if (overOlder && kept < journal.size())
                j.resize(journal.size() + 100, 'Z');
            WriteBytes(dir.file("big.twr"), j);
            {
                FailingFs readOnlyMount;
                readOnlyMount.readOnly = true;
                SetFileSystem(&readOnlyMount);
                for (const char* name : {"big", "big2"}) {
                    Table t;
                    t.setReadOnly(true);
                    ASSERT_NO_THROW(OpenTable(t, dir.path(), name)) << name;
                    EXPECT_EQ(VersionOf(t, 2), 0) << name;
                }
                SetFileSystem(nullptr);
            }
            for (const char* name : {"big", "big2"}) {
                Table t;
                ASSERT_NO_THROW(OpenTable(t, dir.path(), name)) << name;
                EXPECT_EQ(VersionOf(t, 2), 0) << name;
            }
            EXPECT_EQ(ReadBytes(dir.file("big.dbf")), dbf);
            EXPECT_EQ(ReadBytes(dir.file("big2.dbf")), dbf2);
            EXPECT_EQ(DbfRead(dir.file("big.dbf")), "3\n1 0\n2 0\n3 0\n");
            EXPECT_EQ(DbfRead(dir.file("big2.dbf")), "3\n1 0\n2 0\n3 0\n");
        }
    }

    // Committed and begun on big, then its journal damaged: reported.
    TempDir begun;
    MakeBigPair(begun);
    {
        FailingFs failing;
        int writes = 0;
        failing.dieAt = [&](const std::string& p) { return p == begun.file("big.dbf") && ++writes == 2; };
        SetFileSystem(&failing);
        EXPECT_THROW(EditBothInABatch(begun), DbError);
        SetFileSystem(nullptr);
    }
    auto damaged = ReadBytes(begun.file("big.twr"));
    ASSERT_GT(damaged.size(), 1024U);
    damaged[JournalLength(damaged) - 600] ^= 0xFF;  // in the journal, not the old bytes past it
    WriteBytes(begun.file("big.twr"), damaged);
    Table t;
    try {
        OpenTable(t, begun.path(), "big");
        ADD_FAILURE() << "opened without a word";
    } catch (const DbError& err) {
        EXPECT_EQ(err.code(), ErrorCode::CorruptFile);
        EXPECT_NE(std::string(err.what()).find("big.dbf"), std::string::npos) << err.what();
    }
}

// A batch cut off after its batch journal was whole is finished by whoever
// opens one of its tables, whatever path leads to the folder: another
// workstation reaches the shared folder by its own mount path. A batch over
// tables in two folders names them by their whole paths (as earlier
// versions named every table) and is finished too.
TEST(WriteBatches, ABatchCutOffAfterItsBatchJournalIsFinishedByWayOfAnyPath)
{
    for (const bool twoFolders : {false, true}) {
        SCOPED_TRACE(twoFolders ? "two folders" : "one folder, reached by another path");
        TempDir root;
        const std::string first = root.path() + "/share";
        const std::string second = twoFolders ? root.path() + "/other" : first;
        fs::create_directories(first);
        fs::create_directories(second);
        for (const auto& [folder, name] : {std::pair{first, "big"}, std::pair{second, "big2"}}) {
            CreateTable(folder, name, BigFields());
            Table t;
            OpenTable(t, folder, name);
            FillBig(t, 3);
        }
        {
            // big is whole on disk, big2 cut off after the header that says its write began.
            FailingFs failing;
            int writes = 0;
            failing.dieAt = [&](const std::string& p) { return p.ends_with("/big2.dbf") && ++writes == 2; };
            SetFileSystem(&failing);
            Table a, b;
            OpenTable(a, first, "big");
            OpenTable(b, second, "big2");
            try {
                WriteBatch batch;
                EditToVersion1(a, 2);
                EditToVersion1(b, 2);
                batch.commit();
                ADD_FAILURE() << "the cut went unreported";
            } catch (const DbError&) {
            }
            SetFileSystem(nullptr);
        }
        std::string at = first, atSecond = second;
        if (!twoFolders) {
            at = atSecond = root.path() + "/mounted elsewhere";
            fs::rename(first, at);
        }
        {
            Table b;
            ASSERT_NO_THROW(OpenTable(b, atSecond, "big2"));
            EXPECT_EQ(VersionOf(b, 2), 1);
            Table a;
            ASSERT_NO_THROW(OpenTable(a, at, "big"));
            EXPECT_EQ(VersionOf(a, 2), 1);
        }
        EXPECT_EQ(DbfRead(atSecond + "/big2.dbf"), "3\n1 0\n2 1\n3 0\n");
        EXPECT_EQ(DbfRead(at + "/big.dbf"), "3\n1 0\n2 1\n3 0\n");
        for (const auto& f : fs::directory_iterator(at))
            EXPECT_NE(f.path().extension(), ".twb") << "the batch journal stays behind";
    }
}
