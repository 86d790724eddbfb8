// A file that may be missing (a journal, a note another workstation leaves):
// what is not there is told by a look at the folder, without a failed open
// (whose exception reads unwinding tables the rest of a run never reads, a
// few hundred kilobytes of the program kept resident); one removed between
// the look and the open is still no error, and a present file opens.
#include "failing_fs.h"
#include "db_test_util.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tw::db;
using namespace tw::db::test;

namespace {

struct CountedOpens {
    FailingFs fs;
    std::vector<std::string> opened;
    CountedOpens()
    {
        fs.beforeOpen = [this](const std::string& path) { opened.push_back(path); };
        SetFileSystem(&fs);
    }
    ~CountedOpens() { SetFileSystem(nullptr); }
};

}  // namespace

TEST(FileIfPresent, AMissingFileIsToldWithoutAnOpen)
{
    TempDir root;
    CountedOpens opens;
    for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::ReadWrite})
        EXPECT_EQ(OpenIfPresent(root.file("gone.twr"), mode), nullptr);
    EXPECT_EQ(ReadFileIfPresent(root.file("gone.note")), std::nullopt);
    EXPECT_TRUE(opens.opened.empty()) << opens.opened.front();
}

TEST(FileIfPresent, AFileRemovedAfterTheLookIsStillNotThereAndAPresentOneReads)
{
    TempDir root;
    const std::string path = root.file("journal.twr");
    std::ofstream(path) << "kept";
    CountedOpens opens;
    EXPECT_EQ(ReadFileIfPresent(path), std::optional<std::string>("kept"));
    // Another workstation takes the file away between the look and the open.
    opens.fs.beforeOpen = [](const std::string& p) { std::filesystem::remove(p); };
    EXPECT_EQ(ReadFileIfPresent(path), std::nullopt);
}
