// What a folder picker may rename: nothing that is or holds the home folder,
// nothing that is or holds a database folder, no table beside the schedule;
// every other folder and file, under whatever spelling the path comes.
#include "widgets/keptfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tw::widgets {
namespace {

TEST(KeptFolders, HomeAndDatabaseFoldersAndWhatHoldsThemKeepTheirNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path();
    for (const char* folder : {"users/me/Documents", "data/schedule/Backups", "data/schedule2", "elsewhere"})
        ASSERT_TRUE(QDir(top).mkpath(folder));
    QFile table(top + "/data/schedule/ICharts.DBF");
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.close();
    ASSERT_TRUE(QFile::link(top + "/users/me", top + "/link-to-home"));
    ASSERT_TRUE(QFile::link(top + "/data/schedule", top + "/link-to-schedule"));
    const QString home = top + "/users/me";
    const QStringList kept{top + "/data/schedule", top + "/gone"};

    enum Outcome { Free, Home, Holds, Beside };
    const struct {
        const char* path;
        Outcome outcome;
    } cases[] = {
        {"/users/me", Home},
        {"/users/me/", Home},
        {"/users", Home},
        {"/link-to-home", Home},  // the link's target is the home folder
        {"/users/me/Documents", Free},
        {"/data/schedule", Holds},
        {"/data", Holds},
        {"/link-to-schedule", Holds},
        {"/data/./schedule/../schedule", Holds},
        {"/data/schedule/ICharts.DBF", Beside},
        {"/data/schedule/Backups", Free},  // a folder of the user's within the schedule's
        {"/data/schedule2", Free},         // a name that only begins like a kept one
        {"/gone", Holds},                  // not on disk, still a database folder
        {"/elsewhere", Free},
    };
    for (const auto& c : cases) {
        const QString path = top + c.path;
        const QString why = RenameRefusal(path, home, kept);
        const QString shown = QDir::toNativeSeparators(path);
        switch (c.outcome) {
        case Free: EXPECT_EQ(why, "") << c.path; break;
        case Home: EXPECT_EQ(why, "\"" + shown + "\" is or holds your home folder and keeps its name.") << c.path; break;
        case Holds:
            EXPECT_EQ(why, "\"" + shown + "\" holds the schedule's tables and keeps its name.") << c.path;
            break;
        case Beside:
            EXPECT_EQ(why, "\"" + shown + "\" lies with the schedule's tables and keeps its name.") << c.path;
            break;
        }
    }
    // Without a home folder or kept folders nothing is held back.
    EXPECT_EQ(RenameRefusal(top + "/users/me", {}, {}), "");
    EXPECT_EQ(RenameRefusal({}, home, kept), "");
}

TEST(KeptFolders, TheRunsDatabaseFoldersThatAreSet)
{
    data::SessionSettings s;
    EXPECT_EQ(KeptFolders(s), QStringList());
    s.ScheduleFolder = "/srv/schedule";
    s.ProgramFolder = "/home/me/.local/share/tarnwick";
    s.BackupFolder = "/media/stick";  // where backups go is the user's to rename
    EXPECT_EQ(KeptFolders(s), QStringList({"/srv/schedule", "/home/me/.local/share/tarnwick"}));
    s.EstimatorFolder = "/srv/bids";
    EXPECT_EQ(KeptFolders(s), QStringList({"/srv/schedule", "/srv/bids", "/home/me/.local/share/tarnwick"}));
}

}  // namespace
}  // namespace tw::widgets
