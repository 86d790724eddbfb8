// Faults a hostile tester found in the table engine: names that leave the
// database folder, journals that act on other files, buffer overruns on
// foreign field layouts, a trusted memo pointer, litter on a full disk,
// an uncounted record, error texts that say too little.
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "db_test_util.h"
#include "failing_fs.h"
#include "support/synccountingfs.h"
#include "platform/db/dbf_format.h"

using namespace tw::db;
using namespace tw::db::test;
namespace fs = std::filesystem;

namespace {

// A table with the given raw fields (type letter, width, decimals), as a
// foreign or damaged file may declare them, and an empty dBase IV memo file.
void WriteForeignTable(const std::string& folder, const std::string& base,
                       const std::vector<std::tuple<std::string, char, int, int>>& fields)
{
    // The layout is built field by field with no width check, so any width a foreign file may
    // declare can be written. Offsets start at 1 because byte 0 of each record is its flag. For
    // the wide table: ID at 1, NOTES at 5, AMT at 25, SMALL at 45 and SHORTD at 46, which gives a
    // record length of 50.
    TableLayout l;
    std::uint32_t off = 1;
    for (const auto& [name, type, width, decimals] : fields) {
        FieldLayout f;
        f.def.name = name;
        f.dbfType = type;
        f.def.width = width;
        f.def.decimals = decimals;
        f.offset = off;
        off += static_cast<std::uint32_t>(width);
        l.fields.push_back(f);
    }
    l.recordLength = static_cast<std::uint16_t>(off);
    // The header holds the prefix, one descriptor per field and one byte after the descriptors.
    l.headerLength = static_cast<std::uint16_t>(kHeaderPrefix + kDescriptorSize * fields.size() + 1);
    l.version = kVersionDb4Memo;
    // The header has no records, so only the 0x1A end mark follows it; later tests count record
    // offsets back from that end mark.
    auto h = BuildHeader(l, {});
    h.push_back(0x1A);
    WriteBytes(folder + "/" + base + ".dbf", h);
    // The dBase IV memo file goes beside the .dbf under the same base name, as the memo version in
    // the header calls for.
    MemoFile::Create(folder + "/" + base + ".dbt", MemoKind::Db4, base);
}

// Returns the DbError's message, or "(no error)" when f returns normally; any other exception
// passes through. Callers search the text for substrings, so an operation that wrongly succeeds
// fails those searches.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DbError& e) {
        return e.what();
    }
    return "(no error)";
}

// Looks only at the folder's direct entries. A name such as people.dbf.1.1.twtmp counts because
// its last extension is .twtmp.
bool HasTemporaryFiles(const std::string& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".twtmp")
            return true;
    return false;
}

}  // namespace

// db is made inside root next to a real victim table, so "../victim" from db names an existing
// file; the byte comparison at the end shows that none of the refused calls touched it.
TEST(TableNames, NamesThatAreNotPlainFileNamesAreRefusedEverywhere)
{
    TempDir root;
    const std::string db = root.file("db");
    fs::create_directory(db);
    CreateTable(root.path(), "victim", PeopleFields());
    CreateTable(db, "people", PeopleFields());
    const auto before = ReadBytes(root.file("victim.dbf"));
    for (const std::string bad :
         {"../victim", "../victim.dbf", "sub/x", "/etc/passwd", "..", ".", "a\\b", ""}) {
        SCOPED_TRACE(bad);
        // Fails the test when f returns, and also when it throws a DbError whose code is not
        // InvalidArgument; any other exception type escapes the test.
        auto expectRefused = [&](const std::function<void()>& f) {
            try {
                f();
                ADD_FAILURE() << "accepted";
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), ErrorCode::InvalidArgument) << e.what();
            }
        };
        expectRefused([&] { CreateTable(db, bad, PeopleFields(), {}, true); });
        expectRefused([&] { CopyTable(db, "people", db, bad); });
        // The name is checked on both sides of a copy; the later check that copy.dbf is absent
        // shows a bad source is refused before any destination is written.
        expectRefused([&] { CopyTable(db, bad, db, "copy"); });
        expectRefused([&] { PackTable(db, bad); });
        expectRefused([&] { SortTable(db, bad, {1}); });
        expectRefused([&] { DeleteTable(db, bad); });
        // TableExists is only a query, yet it must throw rather than answer false for these names.
        expectRefused([&] { TableExists(db, bad); });
        if (!bad.empty())  // an empty name has its own message
            expectRefused([&] {
                Table t;
                OpenTable(t, db, bad);
            });
    }
    EXPECT_EQ(ReadBytes(root.file("victim.dbf")), before);
    EXPECT_FALSE(fs::exists(db + "/copy.dbf"));
}

// Each journal targets something other than people's own files by a relative name: a parent path,
// an absolute path, a move out of the folder, and another table's file. The version-1 form is
// refused even though its absolute path names people's own memo.
TEST(ReplaceJournal, NamesOutsideTheTableAreRefusedAndNothingIsDone)
{
    TempDir root;
    const std::string db = root.file("db");
    fs::create_directory(db);
    CreateTable(db, "people", PeopleFields());
    CreateTable(db, "other", PeopleFields());
    WriteBytes(root.file("victim.txt"), {'x'});
    const std::string outside = root.file("victim.txt");
    for (const std::string journal :
         std::vector<std::string>{"TARNWICK-REPLACE 2\nR\t../victim.txt\nEND\t\n",
                                  "TARNWICK-REPLACE 2\nR\t" + outside + "\nEND\t\n",
                                  "TARNWICK-REPLACE 2\nM\tpeople.dbf\t../moved.dbf\nEND\t\n",
                                  "TARNWICK-REPLACE 2\nR\tother.dbf\nEND\t\n",
                                  // the old layout with absolute paths
                                  "TARNWICK-REPLACE 1\nR\t" + db + "/people.dbt\nEND\t\n"}) {
        SCOPED_TRACE(journal);
        // The journal sits beside the table as people.twj, where opening the table finds it.
        WriteBytes(db + "/people.twj", std::vector<std::uint8_t>(journal.begin(), journal.end()));
        Table t;
        // Opening must fail with a message that names the journal and says it was not applied.
        const std::string err = ErrorOf([&] { OpenTable(t, db, "people"); });
        EXPECT_NE(err.find("people.twj"), std::string::npos) << err;
        EXPECT_NE(err.find("not applied"), std::string::npos) << err;
        // Packing must also refuse while the unapplied journal is present, so no other operation
        // writes over it.
        EXPECT_THROW(PackTable(db, "people"), DbError);
        // Every file the journals name must still be in place, and the move target must not exist.
        EXPECT_TRUE(fs::exists(outside));
        EXPECT_TRUE(fs::exists(db + "/people.dbf"));
        EXPECT_TRUE(fs::exists(db + "/people.dbt"));
        EXPECT_TRUE(fs::exists(db + "/other.dbf"));
        EXPECT_FALSE(fs::exists(root.file("moved.dbf")));
        EXPECT_TRUE(fs::exists(db + "/people.twj"));  // left as it is for someone to look at
    }
}

TEST(ReplaceJournal, AnInterruptedReplaceIsFinishedThroughAnotherPathToTheFolder)
{
    TempDir root;
    const std::string db = root.file("db");
    fs::create_directory(db);
    // The link is a second path to the same folder. The journal uses relative names only, so it
    // must be applied the same way whichever path is used.
    fs::create_directory_symlink(db, root.file("link"));
    CreateTable(db, "people", PeopleFields());
    {
        Table t;
        OpenTable(t, db, "people");
        AddPerson(t, 1, "old");
    }
    // The new files of a pack and its committed journal, written through one
    // path; the renames never happened.
    TempDir other;
    // The new content is built in a separate folder, then copied into db under temporary names, as
    // a pack would leave it.
    CreateTable(other.path(), "people", PeopleFields());
    {
        Table t;
        OpenTable(t, other.path(), "people");
        AddPerson(t, 2, "new");
    }
    fs::copy_file(other.file("people.dbf"), db + "/people.dbf.1.1.twtmp");
    fs::copy_file(other.file("people.dbt"), db + "/people.dbt.1.2.twtmp");
    // Each M line gives a source and a target separated by a tab, and END closes the journal. The
    // memo is listed first, then the table.
    const std::string j =
        "TARNWICK-REPLACE "
        "2\nM\tpeople.dbt.1.2.twtmp\tpeople.dbt\nM\tpeople.dbf.1.1.twtmp\tpeople.dbf\nEND\t\n";
    WriteBytes(db + "/people.twj", std::vector<std::uint8_t>(j.begin(), j.end()));
    // Finished through a symbolic link and through a relative path.
    for (const std::string via : {root.file("link"), std::string("link")}) {
        // The working directory is set so that "link" resolves inside root.
        ASSERT_EQ(::chdir(root.path().c_str()), 0);
        Table t;
        OpenTable(t, via, "people");
        EXPECT_EQ(Names(t), std::vector<std::string>{"new"});
        EXPECT_FALSE(fs::exists(db + "/people.twj"));
        EXPECT_FALSE(HasTemporaryFiles(db));
    }
    // The working directory is moved back to "/" so that later tests do not depend on a folder
    // TempDir removes.
    ASSERT_EQ(::chdir("/"), 0);
}

// Each width differs from what the type usually gets: a 20-byte and a 1-byte memo pointer, a float
// with 255 decimals, and a 4-byte date.
TEST(ForeignLayouts, WideMemoFieldsAndHugeNumbersStayInTheirBuffers)
{
    TempDir dir;
    WriteForeignTable(dir.path(), "wide",
                      {{"ID", 'N', 4, 0},
                       {"NOTES", 'M', 20, 0},
                       {"AMT", 'F', 20, 255},
                       {"SMALL", 'M', 1, 0},
                       {"SHORTD", 'D', 4, 0}});
    Table t;
    OpenTable(t, dir.path(), "wide");
    t.append();
    t.fieldByName("ID").setAsInteger(7);
    t.fieldByName("NOTES").setAsString("a memo in a wide field");
    t.post();
    t.close();
    const auto bytes = ReadBytes(dir.file("wide.dbf"));
    // Counting back from the end: 1 end mark byte plus 50 record bytes, so rec is the index of the
    // last record's flag. NOTES then spans rec+5 up to rec+25.
    const std::size_t rec =
        bytes.size() - 1 - 1 - 4 - 20 - 20 - 1 - 4;  // flag, ID, NOTES, AMT, SMALL, SHORTD
    const std::string notes(bytes.begin() + static_cast<std::ptrdiff_t>(rec + 5),
                            bytes.begin() + static_cast<std::ptrdiff_t>(rec + 25));
    // The pointer to block 1 must fill the whole 20-byte field with zero padding and nothing past
    // it.
    EXPECT_EQ(notes, "00000000000000000001");
    // Reopening must follow the 20-digit pointer back to the memo text.
    OpenTable(t, dir.path(), "wide");
    EXPECT_EQ(t.fieldByName("NOTES").asString(), "a memo in a wide field");
    // 1e308 with 255 decimals does not fit 20 bytes: refused, not overrun.
    t.edit();
    EXPECT_THROW(t.fieldByName("AMT").setAsFloat(1e308), DbError);
    // A memo pointer with more digits than its field is refused too.
    for (int k = 0; k < 10; ++k) {
        t.fieldByName("NOTES").setAsString("grow the memo file " + std::to_string(k));
        t.post();
        t.edit();
    }
    // The error must name both the field and the table file.
    const std::string err = ErrorOf([&] {
        t.fieldByName("SMALL").setAsString("x");
        t.post();
    });
    // The failed post leaves the record in edit mode; cancel ends it before the next edit.
    t.cancel();
    EXPECT_NE(err.find("SMALL"), std::string::npos) << err;
    EXPECT_NE(err.find("wide.dbf"), std::string::npos) << err;
    // A date field narrower than a date is refused, not overrun.
    t.edit();
    // Four bytes cannot hold a date, so the setter must throw rather than write past the field.
    EXPECT_THROW(t.fieldByName("SHORTD").setAsDate(46000), DbError);
    t.cancel();
    // Rounding 1e308 for a 255-decimal field while locating.
    EXPECT_FALSE(t.locate("AMT", std::vector<Value>{1e308}));
}

// The first four bytes of the memo file are its next free block. Here they point far past the
// file's end.
TEST(MemoFile, ANextFreePointerPastTheEndIsDamageNotAGiantFile)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    auto memo = ReadBytes(dir.file("people.dbt"));
    const std::uint32_t huge = 0x7FFFFFFF;
    std::memcpy(memo.data(), &huge, 4);
    WriteBytes(dir.file("people.dbt"), memo);
    Table t;
    OpenTable(t, dir.path(), "people");
    t.append();
    t.fieldByName("NOTES").setAsString("memo");
    try {
        // Writing the memo must fail with MemoCorrupt and name the .dbt file, instead of extending
        // the file out to that pointer.
        t.post();
        ADD_FAILURE() << "posted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), ErrorCode::MemoCorrupt);
        EXPECT_NE(std::string(e.what()).find("people.dbt"), std::string::npos) << e.what();
    }
    t.cancel();
    // The unchanged size shows the failed post wrote nothing into the memo file.
    EXPECT_EQ(fs::file_size(dir.file("people.dbt")), memo.size());
    // After cancel, the failed append is not counted as a record.
    EXPECT_EQ(t.recordCount(), 0);
}

TEST(FullDisk, AFailedJournalWriteLeavesNoTemporaryFilesAndNamesTheTable)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        for (int i = 0; i < 5; ++i)
            AddPerson(t, i, "p" + std::to_string(i));
    }
    TempDir src;
    CreateTable(src.path(), "people", PeopleFields());
    {
        // A memo of its own: the copy replaces two files, through a journal
        // (the .dbf alone would go in with one rename).
        Table t;
        OpenTable(t, src.path(), "people");
        t.append();
        t.fieldByName("NOTES").setAsString("a memo of the source");
        t.post();
    }
    const auto before = ReadBytes(dir.file("people.dbf"));
    FailingFs failing;
    // Only writes to paths containing ".twj." fail with a full disk; the table's new files under
    // their temporary names are still written.
    failing.diskFullFor = [](const std::string& p) { return p.find(".twj.") != std::string::npos; };
    SetFileSystem(&failing);
    // Each of these operations replaces people's files. The error text begins "Cannot <name> table
    // ", for example "Cannot copy over table ".
    const std::vector<std::pair<std::string, std::function<void()>>> ops = {
        {"pack", [&] { PackTable(dir.path(), "people"); }},
        {"sort", [&] { SortTable(dir.path(), "people", {2}); }},
        {"copy over", [&] { CopyTable(src.path(), "people", dir.path(), "people"); }},
        {"create", [&] { CreateTable(dir.path(), "people", PeopleFields(), {}, true); }},
    };
    for (const auto& [what, op] : ops) {
        SCOPED_TRACE(what);
        const std::string err = ErrorOf(op);
        EXPECT_NE(err.find("Cannot " + what + " table "), std::string::npos) << err;
        EXPECT_NE(err.find("people.dbf"), std::string::npos) << err;
        EXPECT_NE(err.find("No space left"), std::string::npos) << err;
        // The message must name the table, not the temporary file that failed.
        EXPECT_EQ(err.find(".twtmp"), std::string::npos) << err;
        EXPECT_FALSE(HasTemporaryFiles(dir.path()));
        EXPECT_FALSE(fs::exists(dir.file("people.twj")));
    }
    // The new files' own writes failing: the same.
    failing.diskFullFor = [](const std::string& p) { return p.find(".dbf.") != std::string::npos; };
    const std::string err = ErrorOf([&] { PackTable(dir.path(), "people"); });
    EXPECT_NE(err.find("Cannot pack table "), std::string::npos) << err;
    EXPECT_EQ(err.find(".twtmp"), std::string::npos) << err;
    EXPECT_FALSE(HasTemporaryFiles(dir.path()));
    // The real file system is restored before the check, so the bytes are read unfailed. They must
    // match the state before all five failed replaces.
    SetFileSystem(nullptr);
    EXPECT_EQ(ReadBytes(dir.file("people.dbf")), before);
}

TEST(ErrorTexts, NameTheTableAndSayWhatIsWrong)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    {
        Table t;
        OpenTable(t, dir.path(), "people");
        // 1e10 is larger than any 32-bit integer, so asInteger on ID must report a range error
        // later.
        AddPerson(t, 1e10, "big");
    }
    // A memo pointer that is not a number.
    auto b = ReadBytes(dir.file("people.dbf"));
    // The last record ends with NOTES and then PIC, 10 bytes each, followed by the 1-byte end
    // mark.
    const std::size_t notes = b.size() - 1 - 10 - 10;  // NOTES, then PIC, then the end mark
    // "12ab" is not a number. The error must quote that raw text rather than a converted value
    // such as 4294967295.
    std::memcpy(&b[notes], "12ab      ", 10);
    WriteBytes(dir.file("people.dbf"), b);
    Table t;
    OpenTable(t, dir.path(), "people");
    std::string err = ErrorOf([&] { (void)t.fieldByName("NOTES").asString(); });
    EXPECT_NE(err.find("people.dbf"), std::string::npos) << err;
    EXPECT_NE(err.find("NOTES"), std::string::npos) << err;
    EXPECT_NE(err.find("12ab"), std::string::npos) << err;
    EXPECT_EQ(err.find("4294967295"), std::string::npos) << err;
    err = ErrorOf([&] { (void)t.fieldByName("ID").asInteger(); });
    EXPECT_NE(err.find("people.dbf"), std::string::npos) << err;
    EXPECT_NE(err.find("integer range"), std::string::npos) << err;
    // A filter with nothing after "=" must fail when it is set, and the error must name the table.
    err = ErrorOf([&] { t.setFilter("NAME = "); });
    EXPECT_NE(err.find("people.dbf"), std::string::npos) << err;
    t.close();
    // A filter set on a closed table is not checked until open; the unknown field is then reported
    // with the table's name.
    t.setFilter("NOSUCH = 1");
    t.setFiltered(true);
    err = ErrorOf([&] { t.open(); });
    EXPECT_NE(err.find("people.dbf"), std::string::npos) << err;
    EXPECT_EQ(err.find("(no error)"), std::string::npos) << err;
}

// A memo ends where its file says: at its length (dBase IV) or its end mark
// (dBase III), within the blocks the header's next free block gives out,
// the file and a sane size. One that does not is damage of its table, found
// at once and without the file's size in memory, never a text running to
// the end of the file.
TEST(MemoFile, AMemoWithoutItsEndIsDamageOfItsTable)
{
    constexpr std::uint64_t kMegabyte = 1 << 20;
    struct Case {
        const char* what;
        std::uint32_t nextFree;
        std::uint64_t fileBytes;            // the rest zeros (sparse)
        std::vector<std::uint8_t> block1;   // what the record's memo block holds
        const char* text;                   // nullptr: damage
    };
    // Builds a dBase IV block: four marker bytes, the length as four little-endian bytes, then the
    // text. The length counts the 8 prefix bytes, so db4(11) holds exactly "db4".
    const auto db4 = [](std::uint32_t length) {
        std::vector<std::uint8_t> b = {0xFF, 0xFF, 0x08, 0x00};
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        b.insert(b.end(), {'d', 'b', '4'});
        return b;
    };
    // 700 bytes plus the end mark run past block 1 into block 2. A next free block of 3 gives out
    // both blocks, so the text ends within them.
    const std::string long3Text(700, 'm');
    std::vector<std::uint8_t> long3(long3Text.begin(), long3Text.end());
    long3.push_back(0x1A);
    // A next free block of 2 gives out only block 1. So 600 bytes with no end mark, or a length of
    // 2000, run past it. For 300 MB, 614401 gives out every 512-byte block, but db4(300 << 20)
    // starts at byte 512 and so ends past the file.
    const std::vector<Case> cases = {
        {"a dBase III text and its end mark", 2, kMegabyte, {'o', 'l', 'd', 0x1A, 0x1A}, "old"},
        {"a dBase III text of two blocks and its end mark", 3, kMegabyte, long3, long3Text.c_str()},
        {"zeros after a plausible header", 2, kMegabyte, {}, nullptr},
        {"zeros to the end, no next free block", 0, kMegabyte, {}, nullptr},
        {"a dBase III text running into the next free block", 2, kMegabyte,
         std::vector<std::uint8_t>(600, 'a'), nullptr},
        {"a dBase IV memo within its blocks", 3, kMegabyte, db4(11), "db4"},
        {"a dBase IV length past the next free block", 2, kMegabyte, db4(2000), nullptr},
        {"a dBase IV length of 300 MB in a file that large", 614401, 300 * kMegabyte, db4(300 << 20), nullptr},
        {"zeros for 300 MB, the header giving them all out", 614401, 300 * kMegabyte, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CreateTable(dir.path(), "people", PeopleFields());
        {
            Table t;
            OpenTable(t, dir.path(), "people");
            t.append();
            t.fieldByName("ID").setAsFloat(1);
            t.fieldByName("NOTES").setAsString("x");
            t.post();
        }
        const std::string dbt = dir.file("people.dbt");
        // Cutting the file to nothing and then growing it leaves zeros after the header and block
        // 1.
        std::filesystem::resize_file(dbt, 0);
        std::filesystem::resize_file(dbt, c.fileBytes);
        {
            // The 512-byte header comes first, then block 1 at byte 512, which is where the
            // record's memo pointer leads.
            std::vector<std::uint8_t> head(512, 0);
            for (int i = 0; i < 4; ++i)
                head[i] = static_cast<std::uint8_t>(c.nextFree >> (8 * i));
            head[20] = 0x00;  // 512-byte blocks
            head[21] = 0x02;
            head.insert(head.end(), c.block1.begin(), c.block1.end());
            // The file is opened for both reading and writing so it is not truncated and keeps its
            // size.
            std::fstream f(dbt, std::ios::in | std::ios::out | std::ios::binary);
            f.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        }
        Table t;
        OpenTable(t, dir.path(), "people");
        t.first();
        try {
            const std::string text = t.fieldByName("NOTES").asString();
            EXPECT_NE(c.text, nullptr) << "read " << text.size() << " bytes";
            if (c.text) {
                EXPECT_EQ(text, c.text);
            }
        } catch (const DbError& e) {
            // On damage the message names the .dbf, because a damaged memo counts as damage of its
            // table.
            EXPECT_EQ(c.text, nullptr) << e.what();
            EXPECT_EQ(e.code(), ErrorCode::MemoCorrupt) << e.what();
            EXPECT_NE(std::string(e.what()).find("people.dbf"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
        }
        // Its beginning alone is found damaged the same way.
        try {
            // Asking for only the first 2 bytes must detect the same damage. On success,
            // wholeLength is the whole memo's length and not the 2 bytes returned.
            const Field::TextHead head = t.fieldByName("NOTES").asStringHead(2);
            EXPECT_NE(c.text, nullptr) << "read " << head.text.size() << " bytes";
            if (c.text) {
                EXPECT_EQ(head.text, std::string(c.text).substr(0, 2));
                EXPECT_EQ(head.wholeLength, std::strlen(c.text));
            }
        } catch (const DbError& e) {
            EXPECT_EQ(c.text, nullptr) << e.what();
            EXPECT_EQ(e.code(), ErrorCode::MemoCorrupt) << e.what();
            EXPECT_NE(std::string(e.what()).find("people.dbf"), std::string::npos) << e.what();
        }
    }
}

// The beginning of a memo is read as far as it is asked for, of a memo of
// either layout, with the whole memo's length beside it; a field of another
// type gives its text cut by characters.
TEST(MemoFile, ItsBeginningIsReadAsFarAsAskedFor)
{
    struct Case {
        const char* what;
        bool dbase3;
        std::size_t length;
        std::size_t most;
    };
    const Case cases[] = {
        {"a dBase IV memo of 3 MB, its first 100,000 bytes", false, 3 << 20, 100000},
        {"a dBase IV memo shorter than asked for", false, 700, 100000},
        {"a dBase IV memo within its first block, 10 bytes of it", false, 300, 10},
        {"a dBase IV memo, none of it", false, 3000, 0},
        {"a dBase III memo of 3 MB, its first 100,000 bytes", true, 3 << 20, 100000},
        {"a dBase III memo within its first block, 10 bytes of it", true, 300, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string text;
        // The numbered lines repeat until the text reaches the case's length, then the text is cut
        // to exactly that many bytes. Each line carries the byte 0xE9, which needs conversion to
        // UTF-8.
        for (std::size_t i = 0; text.size() < c.length; ++i)
            text += "line " + std::to_string(i) + " \xE9t\xE9\n";  // é in code page 1252
        text.resize(c.length);
        std::vector<std::uint8_t> dbt(512, 0);
        // The memo, the 8 prefix bytes and the 2 end bytes, rounded up to whole blocks. For 300
        // bytes: 310 needs 1 block; for 3 MB: 3145738 bytes need 6145 blocks, so the next free
        // block 6146 fits in two bytes.
        const std::uint32_t blocks = static_cast<std::uint32_t>((c.length + 8 + 2 + 511) / 512);
        dbt[0] = static_cast<std::uint8_t>((1 + blocks) & 0xFF);
        dbt[1] = static_cast<std::uint8_t>(((1 + blocks) >> 8) & 0xFF);
        dbt[20] = 0x00;
        dbt[21] = 0x02;
        // Only the dBase IV layout has the prefix, and its length counts those 8 bytes.
        if (!c.dbase3) {
            const std::uint32_t length = static_cast<std::uint32_t>(c.length + 8);
            dbt.insert(dbt.end(), {0xFF, 0xFF, 0x08, 0x00});
            for (int i = 0; i < 4; ++i)
                dbt.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        }
        dbt.insert(dbt.end(), text.begin(), text.end());
        dbt.push_back(c.dbase3 ? 0x1A : 0x1F);
        dbt.push_back(c.dbase3 ? 0x1A : 0x1F);
        // The file is padded to whole blocks, so it ends exactly at the next free block.
        dbt.resize((1 + blocks) * 512u, 0);
        {
            // The table is created and closed within this scope, before its memo file is
            // overwritten with the prepared bytes.
            CreateTable(dir.path(), "people", PeopleFields());
            Table t;
            OpenTable(t, dir.path(), "people");
            t.append();
            t.fieldByName("ID").setAsFloat(1);
            t.fieldByName("NAME").setAsString("Ann \xC3\xA9");  // é
            t.fieldByName("NOTES").setAsString("x");
            t.post();
        }
        WriteBytes(dir.file("people.dbt"), dbt);
        // The counting file system is in place only for the open and the head read; it is removed
        // before the whole memo is read.
        tw::testing::SyncCountingFs counted;
        SetFileSystem(&counted);
        Table t;
        OpenTable(t, dir.path(), "people");
        t.first();
        const Field::TextHead head = t.fieldByName("NOTES").asStringHead(c.most);
        SetFileSystem(nullptr);
        // The text is cut to the asked byte count first, then converted from code page 1252 to
        // UTF-8.
        EXPECT_EQ(head.text, AnsiToUtf8(std::string_view(text).substr(0, c.most)));
        EXPECT_EQ(head.wholeLength, c.length);
        // Read: the header, the first block, what was asked for, and for a
        // dBase III memo a window's look for its end mark at a time.
        const std::uint64_t read = counted.BytesReadOf(dir.file("people.dbt"));
        // The bound is what was asked for plus three blocks. A dBase III memo may read up to its
        // whole length plus one 64 KiB window, since its end mark has to be searched for. For 3 MB
        // that comes to 100000 + 1536 + 3145728 + 65536 bytes.
        EXPECT_LE(read, c.most + 3 * 512 + (c.dbase3 ? c.length + 64 * 1024 : 0));
        if (!c.dbase3) {
            EXPECT_LE(read, c.most + 3 * 512);
        }
        EXPECT_EQ(t.fieldByName("NOTES").asString(), AnsiToUtf8(text)) << "the whole memo, read whole";

        // For a field of another type, the head is counted in characters: "Ann é" is 5 characters
        // but 6 UTF-8 bytes, so wholeLength is 5. Asking for 4 characters stops before the é.
        const Field::TextHead name = t.fieldByName("NAME").asStringHead(5);
        EXPECT_EQ(name.text, "Ann \xC3\xA9");
        EXPECT_EQ(name.wholeLength, 5u);
        EXPECT_EQ(t.fieldByName("NAME").asStringHead(4).text, "Ann ");
    }
}
