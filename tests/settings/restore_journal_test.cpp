// A restore journal planted in the shared database folder, as anyone who can
// write that folder could leave it: the start-up (and the next restore) that
// finds it refuses it naming the journal, and not a byte moves, inside the
// database folder or outside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "restorefixture.h"

namespace tw::settings::test {
namespace {

// Every entry under root, links as links: path -> what it is and holds.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    // Keys are paths relative to root, so trees taken at different times compare equal only when
    // the same names hold the same kind of entry and the same bytes.
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        const std::string name = fs::relative(path, root).string();
        // symlink_status records a planted link as a link, and the default iterator does not
        // descend through a folder link, so a link to outside_ shows as one entry rather than as
        // the outside files.
        const fs::file_status st = fs::symlink_status(path);
        if (fs::is_symlink(st))
            tree[name] = "link to " + fs::read_symlink(path).string();
        else if (fs::is_directory(st))
            tree[name] = "folder";
        else
            tree[name] = ReadFile(path);
    }
    return tree;
}

// Each test starts with one backup table in the source, an outside folder holding a copy of it
// plus an unrelated file, and a live customers table whose single record every case later checks
// is untouched.
class RestoreJournalTest : public RestoreFixture {
protected:
    void SetUp() override
    {
        RestoreFixture::SetUp();
        outside_ = root_ / "outside";
        fs::create_directories(outside_);
        // A table the journals try to bring in, and a file they try to reach.
        Put(Src(), "customers.dbf", {{{"CID", 9.0}, {"NAME", std::string("Outsider")}}});
        // The outside copy matches the backup table byte for byte, so a staged entry that links or
        // copies it looks like a genuine staged table.
        fs::copy_file(source_ / "customers.dbf", outside_ / "customers.dbf");
        WriteFile(outside_ / "secret.dbf", "not the program's");
        Put(Db(), "customers.dbf", {{{"CID", 1.0}, {"NAME", std::string("Live")}}});
    }

    // With staging ".twrestore.AbC123" and {move} the file reads three lines: the "TWSWAP 1"
    // header with the staging name after a tab, the move step, then "end". It lands directly in
    // db_ under kSwapJournalName, where FinishPendingSwap looks.
    void Journal(const std::string& staging, const std::vector<std::string>& lines)
    {
        std::string text = "TWSWAP 1\t" + staging + "\n";
        for (const std::string& line : lines)
            text += line + "\n";
        WriteFile(db_ / kSwapJournalName, text + "end\n");
    }

    // A well-formed step moving the staged customers.dbf onto the live one; most cases keep this
    // step and vary what surrounds it.
    const std::string move = "move\tcustomers.dbf\tcustomers.dbf";
    fs::path outside_;
};

TEST_F(RestoreJournalTest, APlantedJournalIsRefusedNamingItAndNothingMoves)
{
    // The full path, since each refusal must name the journal where it lies.
    const std::string journal = (db_ / kSwapJournalName).string();
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string why;  // part of the reason given
    };
    // The cases vary the staging name, the kind of staging entry, the kind of staged entry, steps
    // that reach past the table, the journal being a link, and a journal with no end line.
    const std::vector<Case> cases = {
        {"a subfolder of the database as the staging folder",
         [&] {
             fs::create_directories(db_ / "Database");
             fs::copy_file(outside_ / "customers.dbf", db_ / "Database" / "customers.dbf");
             // A non-table file beside the staged table lets the tree comparison show that nothing
             // in the subfolder was moved or removed.
             WriteFile(db_ / "Database" / "notes.txt", "kept");
             Journal("Database", {move});
         },
         "as the restore's folder"},
        {"the prefix alone", [&] { Journal(".twrestore.", {move}); }, "as the restore's folder"},
        {"a link to an outside folder",
         [&] {
             // The staging name has the expected form but is a folder link into outside_, so
             // acting on it would move outside files into the database.
             fs::create_directory_symlink(outside_, db_ / ".twrestore.AbC123");
             Journal(".twrestore.AbC123", {move});
         },
         "is a link"},
        {"a plain file as the staging folder",
         [&] {
             WriteFile(db_ / ".twrestore.AbC123", "x");
             Journal(".twrestore.AbC123", {move});
         },
         "is not a folder"},
        {"a staged link to an outside file",
         [&] {
             fs::create_directory(db_ / ".twrestore.AbC123");
             fs::create_symlink(outside_ / "secret.dbf", db_ / ".twrestore.AbC123" / "customers.dbf");
             Journal(".twrestore.AbC123", {move});
         },
         "not a plain file"},
        {"a staged second name of an outside file",
         [&] {
             fs::create_directory(db_ / ".twrestore.AbC123");
             // A hard link shares its data with outside_/customers.dbf; moving it in would make
             // the live table and the outside file one file.
             fs::create_hard_link(outside_ / "customers.dbf", db_ / ".twrestore.AbC123" / "customers.dbf");
             Journal(".twrestore.AbC123", {move});
         },
         "also a file elsewhere"},
        {"a staged folder",
         [&] {
             fs::create_directories(db_ / ".twrestore.AbC123" / "customers.dbf");
             Journal(".twrestore.AbC123", {move});
         },
         "not a plain file"},
        {"a move onto another table",
         [&] {
             fs::create_directory(db_ / ".twrestore.AbC123");
             fs::copy_file(outside_ / "customers.dbf", db_ / ".twrestore.AbC123" / "customers.dbf");
             // A staged customers.dbf is there, but the step names jobs.dbf as its destination.
             Journal(".twrestore.AbC123", {"move\tcustomers.dbf\tjobs.dbf"});
         },
         "moves customers.dbf to jobs.dbf"},
        {"a removal of a file that is no table's",
         [&] {
             fs::create_directory(db_ / ".twrestore.AbC123");
             WriteFile(db_ / "Setup.INI", "[tarnwick]\n");
             Journal(".twrestore.AbC123", {"remove\tSetup.INI"});
         },
         "removes Setup.INI"},
        {"the journal a link to an outside journal",
         [&] {
             fs::create_directory(db_ / ".twrestore.AbC123");
             // The outside journal is well formed and names a real staging folder; only being
             // reached through a link makes it unacceptable.
             WriteFile(outside_ / "journal", "TWSWAP 1\t.twrestore.AbC123\nremove\tjobs.dbf\nend\n");
             fs::create_symlink(outside_ / "journal", db_ / kSwapJournalName);
         },
         "not a plain file"},
        {"a half-written journal", [&] { WriteFile(db_ / kSwapJournalName, "TWSWAP 1\t.twrestore.AbC123\n"); },
         "ends before"},
    };
    // The state before any case, copied back before each so one case's planted entries cannot leak
    // into the next.
    const fs::path pristine = root_ / "pristine";
    fs::copy(db_, pristine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a planted link itself, not what it points at, so resetting never
        // reaches outside_.
        fs::remove_all(db_);
        fs::copy(pristine, db_);
        c.plant();
        // Taken after planting, so the comparisons below also require the planted journal and
        // entries to be left in place.
        const auto database = Tree(db_);
        const auto outside = Tree(outside_);
        try {
            FinishPendingSwap(Db());
            // Returning normally counts as acting on the journal; only a runtime_error is the
            // expected outcome.
            ADD_FAILURE() << "acted on";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(journal), std::string::npos) << text;
            EXPECT_NE(text.find("damaged"), std::string::npos) << text;
            // All three must appear: the journal's path, the word "damaged", and this case's
            // reason.
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
        }
        EXPECT_EQ(Tree(db_), database);
        EXPECT_EQ(Tree(outside_), outside);
        // Checked through the table engine as well as by bytes: the live record still reads
        // "Live".
        EXPECT_EQ(Column(Db(), "customers.dbf", "NAME"), std::vector<std::string>{"Live"});
    }
}

// The restore finishes an earlier swap first: a planted journal stops it
// with the journal named, before it reads the archive.
TEST_F(RestoreJournalTest, ARestoreRefusesToStartOverAPlantedJournal)
{
    fs::create_directory_symlink(outside_, db_ / ".twrestore.AbC123");
    Journal(".twrestore.AbC123", {move});
    // The archive is made after planting, so the restore fails on the journal rather than on the
    // archive.
    Archive();
    const auto database = Tree(db_);
    const auto outside = Tree(outside_);
    EXPECT_EQ(Restore(), RestoreOutcome::Failed);
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_NE(ui_.Messages[0].text.find((db_ / kSwapJournalName).string()), std::string::npos)
        << ui_.Messages[0].text;
    EXPECT_EQ(ui_.Messages[0].caption, "Restore failed");
    // No host call at all, not even CloseAllTables, happens before the refusal.
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_EQ(Tree(db_), database);
    EXPECT_EQ(Tree(outside_), outside);
    // The archive was never unpacked into the restore folder.
    EXPECT_TRUE(fs::is_empty(restore_));
}

// The journal is written under a temporary name first; a link planted there
// while the restore works is removed, not written through.
TEST_F(RestoreJournalTest, TheJournalIsNeverWrittenThroughALink)
{
    Put(Src(), "jobs.dbf", {{{"JID", 3.0}, {"DESC", std::string("backup job")}}});
    host_.sharedUsable = false;
    Archive();
    const auto outside = Tree(outside_);
    RestoreOptions options;
    // At the "write journal" step a link to secret.dbf is planted at the journal's temporary name;
    // writing through it would overwrite the outside file.
    options.onSwapStep = [&](const std::string& step) {
        if (step == "write journal")
            fs::create_symlink(outside_ / "secret.dbf", db_ / (std::string(kSwapJournalName) + ".tmp"));
    };
    EXPECT_EQ(Restore({true, true}, options), RestoreOutcome::Completed);
    EXPECT_EQ(Tree(outside_), outside);
    EXPECT_EQ(Column(Db(), "jobs.dbf", "DESC"), std::vector<std::string>{"backup job"});
    // Also covers the planted link: no temporary journal name may remain.
    ExpectNoLeftovers();
}

}  // namespace
}  // namespace tw::settings::test
