// What a cursor learns of the writes since a mark: every record this process
// wrote through any cursor, or nothing when that would not tell everything.
#include "db_test_util.h"
#include "platform/db/fileio.h"

using namespace tw::db;
using namespace tw::db::test;

TEST(WriteLog, NamesThisProcesssWritesAndNothingOnceItCannotTellAll)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    Table a, b;
    OpenTable(a, dir.path(), "people");
    OpenTable(b, dir.path(), "people");
    AddPerson(a, 1, "Ann");
    AddPerson(a, 2, "Bob");

    const Table::ChangeMark mark = b.changeMark();
    EXPECT_EQ(b.writtenSince(mark), std::vector<std::uint32_t>{});
    {
        WriteBatch batch;  // gathered writes count before they reach the file
        a.first();
        a.edit();
        a.fieldByName("NAME").setAsString("Anne");
        a.post();
        AddPerson(b, 3, "Cy");
        EXPECT_EQ(b.writtenSince(mark), (std::vector<std::uint32_t>{1, 3}));
    }
    a.first();
    a.deleteRecord();
    EXPECT_EQ(a.writtenSince(mark), (std::vector<std::uint32_t>{1, 3, 1}));

    // Another program writes: the next refresh that sees it starts anew.
    const Table::ChangeMark before = a.changeMark();
    std::vector<std::uint8_t> bytes = ReadBytes(dir.file("people.dbf"));
    ++bytes[16];  // the header's change counter
    WriteBytes(dir.file("people.dbf"), bytes);
    b.refresh();
    EXPECT_FALSE(a.writtenSince(before));
    EXPECT_FALSE(a.writtenSince(mark));
    const Table::ChangeMark after = a.changeMark();
    AddPerson(a, 4, "Di");
    EXPECT_EQ(b.writtenSince(after), std::vector<std::uint32_t>{4});

    // Closed and opened again as it was left: the log goes on from the old
    // opening's marks (a shared table is closed after every push, and its
    // next reader takes in only what the push wrote).
    a.close();
    b.close();
    OpenTable(a, dir.path(), "people");
    EXPECT_EQ(a.writtenSince(after), std::vector<std::uint32_t>{4});
    AddPerson(a, 5, "Ed");
    EXPECT_EQ(a.writtenSince(after), (std::vector<std::uint32_t>{4, 5}));

    // Another program writes while it is closed: the marks of the old
    // opening say nothing.
    a.close();
    bytes = ReadBytes(dir.file("people.dbf"));
    ++bytes[16];
    WriteBytes(dir.file("people.dbf"), bytes);
    OpenTable(a, dir.path(), "people");
    EXPECT_FALSE(a.writtenSince(after));
}

// What this process changed of each table's files, told table by table: a
// reader of one table learns nothing from the writes to another, and every
// change to any file of its own (a record written, a file created, renamed
// onto one of its names or removed, a folder removed whole) moves its count.
TEST(WriteLog, EachTablesFileChangesAreCountedApart)
{
    TempDir dir;
    CreateTable(dir.path(), "people", PeopleFields());
    CreateTable(dir.path(), "others", PeopleFields());
    Table people, others;
    OpenTable(people, dir.path(), "people");
    OpenTable(others, dir.path(), "others");
    const std::string peopleFile = people.filePath();
    struct Case {
        const char* name;
        std::function<void()> change;
        bool ofPeople;
    };
    const Case cases[] = {
        {"a record of another table", [&] { AddPerson(others, 1, "Ann"); }, false},
        {"a file of another name created and removed",
         [&] {
             Fs().open(dir.file("notes.txt"), OpenMode::CreateNew);
             Fs().remove(dir.file("notes.txt"));
         },
         false},
        {"a record of the table", [&] { AddPerson(people, 1, "Ann"); }, true},
        {"one written in a batch", [&] {
             WriteBatch batch;
             AddPerson(people, 2, "Bob");
             batch.commit();
         },
         true},
        {"a file of its name in another folder, in another case",
         [&] {
             TempDir elsewhere;
             Fs().open(elsewhere.file("PEOPLE.TXT"), OpenMode::CreateNew);
         },
         true},
        {"a file renamed onto one of its names",
         [&] {
             Fs().open(dir.file("spare"), OpenMode::CreateNew);
             Fs().rename(dir.file("spare"), dir.file("people.bak"));
         },
         true},
        {"a folder removed whole", [&] {
             TempDir elsewhere;
             Fs().removeTree(elsewhere.path());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = TableFileChangesSoFar(peopleFile);
        const std::uint64_t byName = TableFileChangesSoFar("People.DBF");
        EXPECT_EQ(before, byName) << "a path and a name of the table, in any case, tell alike";
        c.change();
        EXPECT_EQ(TableFileChangesSoFar(peopleFile) != before, c.ofPeople);
    }
}
