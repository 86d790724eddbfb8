// The poll's look at a closed table: a link or a pipe planted in place of
// the table gives no stamp (the open that follows reports it) instead of
// reading a file outside the folder or hanging the poll.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/tableops.h"
#include "schedule/sync/changestamp.h"

namespace {

namespace fs = std::filesystem;

TEST(ChangeStamp, IsReadFromThePlainTableFileOnly)
{
    char tmpl[] = "/tmp/twstampXXXXXX";
    const fs::path root = ::mkdtemp(tmpl);
    const fs::path db = root / "db";
    fs::create_directory(db);
    tw::db::CreateTable(db.string(), "people", {{"ID", tw::db::FieldType::Float, 0, 0}});
    tw::db::Table table;
    table.setFolder(db.string());
    table.setTableName("people");
    EXPECT_TRUE(tw::schedule::ReadChangeStamp(table).has_value());

    fs::rename(db / "people.dbf", root / "outside.dbf");
    fs::create_symlink(root / "outside.dbf", db / "people.dbf");
    EXPECT_FALSE(tw::schedule::ReadChangeStamp(table).has_value());

    fs::remove(db / "people.dbf");
    ASSERT_EQ(::mkfifo((db / "people.dbf").c_str(), 0600), 0);
    EXPECT_FALSE(tw::schedule::ReadChangeStamp(table).has_value());
    fs::remove_all(root);
}

// The poll skips a pull while the stamps stay as the last pull left them:
// every write to the table, by this program or by one that knows nothing of
// the change counter (its time set back too), gives another stamp.
TEST(ChangeStamp, IsAnotherAfterAnyWrite)
{
    namespace db = tw::db;
    struct Case {
        const char* what;
        std::function<void(const fs::path& dbf, db::Table& table)> write;
        bool another;
    };
    const auto inPlace = [](const fs::path& dbf, bool setTimeBack) {
        const auto written = fs::last_write_time(dbf);
        std::string bytes;
        {
            std::ifstream in(dbf, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto at = bytes.find("alice");
        ASSERT_NE(at, std::string::npos);
        std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write("erica", 5);
        f.close();
        if (setTimeBack)
            fs::last_write_time(dbf, written);
    };
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&, db::Table&) {}, false},
        {"this program added a record",
         [](const fs::path&, db::Table& t) {
             t.open();
             t.append();
             t.fieldByName("NAME").setAsString("bobby");
             t.post();
             t.close();
         },
         true},
        {"another program wrote in place", [&](const fs::path& dbf, db::Table&) { inPlace(dbf, false); }, true},
        {"another program wrote in place and set the time back",
         [&](const fs::path& dbf, db::Table&) { inPlace(dbf, true); }, true},
    };
    for (const Case& c : cases) {
        char tmpl[] = "/tmp/twstampXXXXXX";
        const fs::path root = ::mkdtemp(tmpl);
        db::CreateTable(root.string(), "people",
                        {{"ID", db::FieldType::Float, 0, 0}, {"NAME", db::FieldType::Char, 20, 0}});
        db::Table table;
        table.setFolder(root.string());
        table.setTableName("people");
        table.open();
        table.append();
        table.fieldByName("NAME").setAsString("alice");
        table.post();
        table.close();
        const auto before = tw::schedule::ReadChangeStamp(table);
        ASSERT_TRUE(before.has_value()) << c.what;
        // File times move on a coarse clock on some systems: the write comes
        // once a change made now is stamped later than the table's last one.
        const auto changed = [](const fs::path& p) {
            struct stat st {};
            ::stat(p.c_str(), &st);
            return std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
        };
        const std::int64_t last = changed(root / "people.dbf");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::ofstream(root / "clock") << "tick";
            if (changed(root / "clock") > last)
                break;
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "waited 5 s for the file clock to move";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        c.write(root / "people.dbf", table);
        const auto after = tw::schedule::ReadChangeStamp(table);
        ASSERT_TRUE(after.has_value()) << c.what;
        EXPECT_EQ(*after != *before, c.another) << c.what;
        fs::remove_all(root);
    }
}

}  // namespace
