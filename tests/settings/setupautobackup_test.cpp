// The Auto backup page: the switch (params.dbf SF3), the folder backups go
// to, its status line, the fall-back when a volume cannot be read, and the
// free space of the chosen volume.
#include "setupfixture.h"

#include <gtest/gtest.h>

namespace tw::settings::testing {
namespace {

// Start has 100 GiB with 40 free, Media 64 GiB with 10 free, and the empty reader reports zero for
// both.
class AutoBackupTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        start_ = Folder("start");
        media_ = Folder("media");
        // An existing subfolder for the tests that pick a deeper folder.
        std::filesystem::create_directories(dir_ / "media" / "backups" / "weekly");
        volumes_.List = {{start_.toStdString(), "Start", 100ull << 30, 40ull << 30},
                         {media_.toStdString(), "Media", 64ull << 30, 10ull << 30},
                         {Folder("cdrom").toStdString(), "Empty reader", 0, 0}};
        std::filesystem::create_directories(dir_ / "start");
        settings_.StartDrive = start_;
        // The saved folder lies under the media volume and exists, so showing the page needs no
        // fall-back.
        settings_.BackupFolder = media_ + "/backups";
    }
    // An absolute path under the test folder.
    QString Folder(const char* name) const { return QString::fromStdString((dir_ / name).string()); }

    QString start_, media_;
};

TEST_F(AutoBackupTest, ShowingLoadsTheFolderAndChangesNoSetting)
{
    Write(params_, [](db::Table& t) { t.fieldByName("SF3").setAsBoolean(false); });
    logic_->ShowSetup();
    EXPECT_TRUE(view_.AutoBackup);
    EXPECT_TRUE(view_.MediaEnabled);
    EXPECT_EQ(view_.Drive, media_);
    EXPECT_EQ(view_.TreeBase, media_ + "/backups");
    EXPECT_EQ(view_.BackupStatus, "Backup files go to:  " + media_ + "/backups");
    // 10 GiB is 10240 MiB, the free space of the volume holding the folder.
    EXPECT_EQ(view_.SizeLabel, "10240 free MBs");
    EXPECT_EQ(view_.Free, 10ull << 30);
    // Used is total minus free: 64 − 10 = 54 GiB.
    EXPECT_EQ(view_.Used, 54ull << 30);
    EXPECT_EQ(settings_.BackupFolder, media_ + "/backups");
    EXPECT_FALSE(settings_.NoAutoBackup);
    EXPECT_FALSE(settings_.Busy);
    // Showing the page writes nothing: SF3 stays as stored and BUDIR stays empty.
    EXPECT_FALSE(StoredFlag("params.dbf", "SF3"));
    EXPECT_EQ(StoredText("params.dbf", "BUDIR"), "");
}

TEST_F(AutoBackupTest, AMissingFolderFallsBackToTheStartVolumeOnlyWhileSwitchedOn)
{
    settings_.BackupFolder = Folder("gone");
    logic_->ShowSetup();
    // The folder does not exist, so with backups on the setting itself is moved to the start
    // volume.
    EXPECT_EQ(settings_.BackupFolder, start_);
    EXPECT_EQ(view_.Drive, start_);
    EXPECT_EQ(view_.BackupStatus, "Backup files go to:  " + start_);
    logic_->FormClose();

    // Switched off, the missing folder is left as set and the media panel is disabled.
    settings_.NoAutoBackup = true;
    settings_.BackupFolder = Folder("gone");
    logic_->ShowSetup();
    EXPECT_FALSE(view_.AutoBackup);
    EXPECT_FALSE(view_.MediaEnabled);
    EXPECT_EQ(settings_.BackupFolder, Folder("gone"));
}

// The installation's backup folder comes before the start volume, made
// again when it was removed.
TEST_F(AutoBackupTest, AMissingFolderFallsBackToTheInstallationsFolderFirst)
{
    // A folder that does not exist yet; showing the page creates it and uses it before the start
    // volume.
    settings_.InstallBackupFolder = Folder("installed") + "/Backups";
    settings_.BackupFolder = Folder("gone");
    logic_->ShowSetup();
    EXPECT_EQ(settings_.BackupFolder, settings_.InstallBackupFolder);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "installed" / "Backups"));
    EXPECT_EQ(view_.BackupStatus, "Backup files go to:  " + settings_.InstallBackupFolder);
}

TEST_F(AutoBackupTest, UntickingStoresAndClosesTickingStoresAndStays)
{
    logic_->ShowSetup();
    view_.AutoBackup = false;
    logic_->EnableAutoBackupClick();
    EXPECT_TRUE(settings_.NoAutoBackup);
    // SF3 stores the switched-off state: true after unticking.
    EXPECT_TRUE(StoredFlag("params.dbf", "SF3"));
    EXPECT_FALSE(view_.MediaEnabled);
    EXPECT_EQ(view_.Closes, 1);

    logic_->ShowSetup();
    view_.AutoBackup = true;
    logic_->EnableAutoBackupClick();
    EXPECT_FALSE(settings_.NoAutoBackup);
    EXPECT_FALSE(StoredFlag("params.dbf", "SF3"));
    EXPECT_TRUE(view_.MediaEnabled);
    EXPECT_EQ(view_.TreeBase, settings_.BackupFolder);
    // Ticking keeps the dialog open, so the close count stays at one.
    EXPECT_EQ(view_.Closes, 1);
}

// A tick whose write fails (said by the write) is not taken: the setting,
// the box and the media panel stay as they were, and the dialog stays open.
TEST_F(AutoBackupTest, ATickThatCannotBeStoredIsNotTaken)
{
    logic_->ShowSetup();
    ASSERT_FALSE(settings_.NoAutoBackup);
    const int closes = view_.Closes;
    // With params closed the write fails and reports it.
    params_.close();  // its write fails
    view_.AutoBackup = false;
    logic_->EnableAutoBackupClick();
    EXPECT_FALSE(settings_.NoAutoBackup);
    EXPECT_FALSE(StoredFlag("params.dbf", "SF3"));
    EXPECT_TRUE(view_.AutoBackup);
    EXPECT_TRUE(view_.MediaEnabled);
    EXPECT_EQ(view_.Closes, closes);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    // The message must start with this prefix.
    EXPECT_EQ(ui_.Messages[0].text.rfind("The setting could not be saved: ", 0), 0u) << ui_.Messages[0].text;
}

TEST_F(AutoBackupTest, ChoosingAVolume)
{
    logic_->ShowSetup();
    view_.Drive = start_;
    logic_->DriveComboBox2Change();
    EXPECT_EQ(view_.TreeBase, start_);
    EXPECT_EQ(settings_.BackupFolder, start_);
    EXPECT_EQ(view_.ListHint, start_);
    EXPECT_EQ(view_.BackupStatus, "Backup files go to:  " + start_);
    // 40 GiB free is 40960 MiB.
    EXPECT_EQ(view_.SizeLabel, "40960 free MBs");

    // An empty reader: back to the start volume, nothing looked at.
    view_.Drive = Folder("cdrom");
    // A marker proving the size label is not touched for an empty reader.
    view_.SizeLabel = "(kept)";
    logic_->DriveComboBox2Change();
    EXPECT_EQ(view_.Drive, start_);
    EXPECT_EQ(settings_.BackupFolder, start_);
    EXPECT_EQ(view_.BackupStatus, "drive may be empty or not available");
    EXPECT_EQ(view_.SizeLabel, "(kept)");
    EXPECT_FALSE(settings_.Busy);
}

TEST_F(AutoBackupTest, VolumeChangesAreIgnoredWhileBusySwitchedOffOrNotShown)
{
    view_.Drive = start_;
    logic_->DriveComboBox2Change();
    // Before the page is shown, a volume change is ignored.
    EXPECT_EQ(settings_.BackupFolder, media_ + "/backups") << "not shown";
    logic_->ShowSetup();
    settings_.Busy = true;
    view_.Drive = start_;
    logic_->DriveComboBox2Change();
    EXPECT_EQ(settings_.BackupFolder, media_ + "/backups") << "busy";
    settings_.Busy = false;
    view_.AutoBackup = false;
    logic_->DriveComboBox2Change();
    // While switched off, neither a volume change nor a folder change alters the setting.
    logic_->BackupFolderChanged();
    EXPECT_EQ(settings_.BackupFolder, media_ + "/backups") << "switched off";
}

TEST_F(AutoBackupTest, TheStatusLineHasItsPrefixExceptAfterAClickOnTheVolumeBox)
{
    logic_->ShowSetup();
    view_.ListPath = media_ + "/backups/weekly";
    logic_->BackupFolderChanged();
    EXPECT_EQ(settings_.BackupFolder, media_ + "/backups/weekly");
    EXPECT_EQ(view_.BackupStatus, "Backup files go to:  " + media_ + "/backups/weekly");
    view_.ListPath = media_;
    // A click on the volume box shows the bare path, with no prefix.
    logic_->DriveComboBox2Click();
    EXPECT_EQ(settings_.BackupFolder, media_);
    EXPECT_EQ(view_.BackupStatus, media_);
}

TEST_F(AutoBackupTest, UpAtTheBaseFolderReRootsTheTreeAtTheVolume)
{
    logic_->ShowSetup();
    // The tree is based at the volume, and Up from weekly only moves to its parent.
    view_.SetTreeBaseFolder(media_);
    view_.ListPath = media_ + "/backups/weekly";
    logic_->UpClick();
    EXPECT_EQ(view_.ListPath, media_ + "/backups");
    EXPECT_EQ(view_.TreeBase, media_) << "inside the base folder nothing is re-rooted";

    // Now ListPath equals the base folder, so Up re-roots the tree at the volume.
    view_.SetTreeBaseFolder(media_ + "/backups");
    view_.Drive = media_;
    logic_->UpClick();
    EXPECT_EQ(view_.TreeBase, media_) << "the whole volume becomes walkable";
}

TEST_F(AutoBackupTest, SaveStoresTheFolderAndCloses)
{
    logic_->ShowSetup();
    view_.ListPath = media_ + "/backups/weekly";
    logic_->SaveBackupFolderClick();
    EXPECT_EQ(StoredText("params.dbf", "BUDIR"), (media_ + "/backups/weekly").toStdString());
    EXPECT_EQ(settings_.BackupFolder, media_ + "/backups/weekly");
    EXPECT_EQ(view_.Closes, 1);

    logic_->ShowSetup();
    // A 260-letter folder name is refused with one message: BUDIR keeps its last value and the
    // dialog stays open.
    view_.ListPath = media_ + "/" + QString(260, QLatin1Char('b'));
    logic_->SaveBackupFolderClick();
    EXPECT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(StoredText("params.dbf", "BUDIR"), (media_ + "/backups/weekly").toStdString());
    EXPECT_EQ(view_.Closes, 1);

    // A letter the tables have no code for is refused in words before the
    // write, the path named.
    ui_.Messages.clear();
    // "Ł" and "ę" are the letters named as having no code, so the save is refused before any
    // write.
    view_.ListPath = media_ + QStringLiteral("/Łabędzki");
    logic_->SaveBackupFolderClick();
    ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(ui_.Messages[0].text,
              "The backup folder's path cannot be kept: Tarnwick's tables have no place for \"Łę\":\n"
                  + view_.ListPath.toStdString());
    EXPECT_EQ(StoredText("params.dbf", "BUDIR"), (media_ + "/backups/weekly").toStdString());
    EXPECT_EQ(view_.Closes, 1);
}

TEST_F(AutoBackupTest, AVolumeThatCannotAnswerShowsNoSpace)
{
    // A volume missing from the list gives zero free and used space.
    logic_->ShowDriveFreeSpace(Folder("unknown"));
    EXPECT_EQ(view_.SizeLabel, "0 free MBs");
    EXPECT_EQ(view_.Used, 0u);
    EXPECT_EQ(view_.Free, 0u);
}

}  // namespace
}  // namespace tw::settings::testing
