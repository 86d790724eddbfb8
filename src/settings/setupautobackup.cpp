// The setup dialog's Auto backup page: the switch for the backup at exit and
// the folder backups go to, on the volumes of this machine.
#include "settings/setupdialoglogic.h"

#include "data/layouts/namefit.h"
#include "data/services/busyscopes.h"
#include "platform/db/table.h"
#include "settings/backupname.h"
#include "settings/volumes.h"

#include <QFileInfo>

namespace tw::settings {

namespace {

// The prefix of the page's status line when it names the backup folder. DriveComboBox2Click writes
// the folder without it.
const QString kBackupFilesGoTo = QStringLiteral("Backup files go to:  ");

}  // namespace

// Points the drive box at the volume that holds the backup folder and roots the tree at the folder
// itself. A folder that VolumeOf places on no volume shows the start drive in the box, while the
// tree still takes the folder.
void SetupDialogLogic::ShowBackupFolder()
{
    const std::optional<Volume> volume = volumes_.VolumeOf(settings_.BackupFolder.toStdString());
    pages_.AutoBackup.SetBackupDrive(volume ? QString::fromStdString(volume->rootPath)
                                            : settings_.StartDrive);
    pages_.AutoBackup.SetTreeBaseFolder(settings_.BackupFolder);
}

// The tick is the inverse of NoAutoBackup. With backup on, a stored folder that is no longer a
// directory is replaced, in settings_ only, by FallbackBackupFolder of the install folder and
// start drive before it is shown. Free space is shown for whatever drive the box holds, with
// backup on or off.
void SetupDialogLogic::LoadAutoBackup()
{
    const bool automatic = !settings_.NoAutoBackup;
    pages_.AutoBackup.SetEnableAutoBackupChecked(automatic);
    if (automatic) {
        // Busy is held while the page is moved, so DriveComboBox2Change, which returns on Busy,
        // does not take the drive set here for a pick.
        const data::BusyScope busy(settings_.Busy);
        if (!QFileInfo(settings_.BackupFolder).isDir())
            settings_.BackupFolder = QString::fromStdString(FallbackBackupFolder(
                settings_.InstallBackupFolder.toStdString(), settings_.StartDrive.toStdString()));
        pages_.AutoBackup.SetMediaPanelEnabled(true);
        ShowBackupFolder();
    } else {
        pages_.AutoBackup.SetMediaPanelEnabled(false);
    }
    ShowDriveFreeSpace(pages_.AutoBackup.BackupDrive());
    pages_.AutoBackup.SetBackupStatus(kBackupFilesGoTo + settings_.BackupFolder);
}

void SetupDialogLogic::EnableAutoBackupClick()
{
    const bool automatic = pages_.AutoBackup.EnableAutoBackupChecked();
    if (automatic) {
        const data::BusyScope busy(settings_.Busy);
        pages_.AutoBackup.SetMediaPanelEnabled(true);
        ShowBackupFolder();
        pages_.AutoBackup.SetBackupStatus(kBackupFilesGoTo + settings_.BackupFolder);
    } else {
        pages_.AutoBackup.SetMediaPanelEnabled(false);
    }
    // SF3 holds the inverse of the tick: true means no backup at exit. settings_.NoAutoBackup
    // follows only after the write has succeeded.
    if (!WriteRecord(tables_.Params, [automatic](db::Table& params) {
            params.fieldByName("SF3").setAsBoolean(!automatic);
        }, true)) {
        // Not stored (the failure said), not taken either: the next start
        // would read the stored choice, and the tick shown would mislead.
        pages_.AutoBackup.SetEnableAutoBackupChecked(!automatic);
        pages_.AutoBackup.SetMediaPanelEnabled(!automatic);
        return;
    }
    settings_.NoAutoBackup = !automatic;
    // Only switching off closes the dialog; switching on leaves it open on the page.
    if (!automatic)
        CloseDialog();
}

// The handler is ignored while Busy, before the dialog is shown, or with backup off. When
// ChooseDrive falls back, the box and the backup folder both go to the start drive and the status
// takes ChooseDrive's text. Otherwise the tree is rooted at the picked drive, which also sets the
// list folder to that drive's root, and the backup folder becomes that folder.
void SetupDialogLogic::DriveComboBox2Change()
{
    if (settings_.Busy || !pages_.AutoBackup.EnableAutoBackupChecked() || !shown_)
        return;
    const data::BusyScope busy(settings_.Busy);
    const QString drive = pages_.AutoBackup.BackupDrive();
    const DriveChoice choice = ChooseDrive(volumes_, drive.toStdString(), settings_.StartDrive.toStdString());
    if (choice.fellBack) {
        pages_.AutoBackup.SetBackupDrive(settings_.StartDrive);
        settings_.BackupFolder = settings_.StartDrive;
        pages_.AutoBackup.SetBackupStatus(QString::fromStdString(choice.statusText));
    } else {
        pages_.AutoBackup.SetTreeBaseFolder(drive);
        ShowDriveFreeSpace(drive);
        settings_.BackupFolder = pages_.AutoBackup.ListFolder();
        pages_.AutoBackup.SetListHint(settings_.BackupFolder);
        pages_.AutoBackup.SetBackupStatus(kBackupFilesGoTo + pages_.AutoBackup.ListFolder());
    }
}

// This runs right after DriveComboBox2Change on each pick. It takes the list's folder as the
// backup folder and writes it on the status line without the prefix, over what the change wrote.
void SetupDialogLogic::DriveComboBox2Click()
{
    if (!shown_ || !pages_.AutoBackup.EnableAutoBackupChecked())
        return;
    settings_.BackupFolder = pages_.AutoBackup.ListFolder();
    pages_.AutoBackup.SetListHint(settings_.BackupFolder);
    pages_.AutoBackup.SetBackupStatus(settings_.BackupFolder);
}

// The folder now in the list becomes the backup folder in settings_ only. Nothing reaches params
// until Save.
void SetupDialogLogic::BackupFolderChanged()
{
    if (!shown_ || !pages_.AutoBackup.EnableAutoBackupChecked())
        return;
    settings_.BackupFolder = pages_.AutoBackup.ListFolder();
    pages_.AutoBackup.SetListHint(settings_.BackupFolder);
    pages_.AutoBackup.SetBackupStatus(kBackupFilesGoTo + settings_.BackupFolder);
}

void SetupDialogLogic::UpClick()
{
    // TreeGoUp does nothing when the list already shows the base. Example: base D:/Backups with
    // the list on D:/Backups, so the list stays equal to before and the base becomes D:/, with the
    // list on D:/.
    const QString before = pages_.AutoBackup.TreeBaseFolder();
    pages_.AutoBackup.TreeGoUp();
    // Going up stayed inside the base folder: the whole drive becomes walkable.
    if (pages_.AutoBackup.ListFolder() == before)
        pages_.AutoBackup.SetTreeBaseFolder(pages_.AutoBackup.BackupDrive());
}

void SetupDialogLogic::SaveBackupFolderClick()
{
    const QString folder = pages_.AutoBackup.ListFolder();
    // The path is held against BUDIR's character width. A path too long is refused by PathFits,
    // nothing is written, and the dialog stays open.
    const auto width = static_cast<std::size_t>(data::CharFieldWidth("params.dbf", "BUDIR"));
    if (!PathFits(folder, width, "The backup folder's path"))
        return;
    if (!WriteRecord(tables_.Params, [&](db::Table& params) {
            params.fieldByName("BUDIR").setAsString(folder.toStdString());
        }, true))
        return;
    // Settings follow the record only after the write succeeded.
    settings_.BackupFolder = folder;
    CloseDialog();
}

// Used and free bytes are shown only when the drive string is exactly a volume's root path. A
// folder inside a volume, or a drive no volume has, shows an empty DriveSpace and the free-space
// text for 0 bytes.
void SetupDialogLogic::ShowDriveFreeSpace(const QString& drive)
{
    const std::optional<Volume> volume = volumes_.VolumeOf(drive.toStdString());
    const bool known = volume && volume->rootPath == drive.toStdString();
    const DriveSpace space = known ? SpaceOf(*volume) : DriveSpace();
    pages_.AutoBackup.ShowDriveSpace(
        space.usedBytes, space.freeBytes,
        QString::fromStdString(FreeSpaceText(known ? volume->bytesAvailable : 0)));
}

}  // namespace tw::settings
