// The run's database folders, whose names the shell views keep.
#include "widgets/keptfolders.h"

#include <gtest/gtest.h>

namespace tw::widgets {
namespace {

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
