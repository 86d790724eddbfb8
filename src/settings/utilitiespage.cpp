#include "settings/utilitiespage.h"

#include "settings/spacepie.h"
#include "controls/base/fccontrol.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/labels/fclabel.h"
#include "controls/panels/fcgroupbox.h"
#include "controls/status/fcstatusbar.h"

#include "controls/shellctrls/fcdrivecombo.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>

namespace tw::app {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

TUtilitiesPage::TUtilitiesPage(const settings::VolumeList& volumes, data::MainScreenState& state,
                               data::UserInterface& ui, UtilitiesPageActions& actions, QWidget* parent)
    : QWidget(parent),
      state_(state),
      ui_(ui),
      actions_(actions)
{
    setObjectName(QStringLiteral("UtilitiesPage"));
    auto* media = new controls::TFcGroupBox(this);
    media->SetCaption(QStringLiteral("Backup / restore media"));
    media->setObjectName(QStringLiteral("MediaPanel"));

    namespace shell = controls::shell;
    drives_ = new shell::TFcDriveComboBox(media);
    drives_->setObjectName(QStringLiteral("DriveComboBox"));
    drives_->setAccessibleName(QStringLiteral("Backup drive"));
    drives_->SetTextCase(shell::tcUpperCase);
    drives_->SetDriveTypes(shell::kDefaultDriveTypes | shell::DriveTypeBit(shell::dtUnknown) |
                           shell::DriveTypeBit(shell::dtNoDrive));
    drives_->DriveSource = [this] { return settings::DriveTableOf(logic_->Volumes()); };
    drives_->setMinimumWidth(161);
    pie_ = new settings::TSpacePie(media);
    pie_->setObjectName(QStringLiteral("SpaceChart"));
    sizeLabel_ = new controls::TFcLabel(media);
    sizeLabel_->SetTransparent(true);
    sizeLabel_->setObjectName(QStringLiteral("SizeLabel"));

    folders_ = new shell::TFcShellTree(media);
    folders_->setObjectName(QStringLiteral("DirectoryListBox"));
    folders_->setAccessibleName(QStringLiteral("Backup folders"));
    folders_->setToolTip(QStringLiteral("the backup and restore folder"));

    files_ = new shell::TFcShellList(media);
    files_->setObjectName(QStringLiteral("FileListBox"));
    files_->setAccessibleName(QStringLiteral("Backup files"));
    files_->setToolTip(QStringLiteral("Backup files"));
    files_->SetViewStyle(controls::vsList);
    files_->SetOptions(files_->Options() | shell::sloHideFoldersWhenLinkedToTree);
    folders_->SetShellList(files_);
    // A folder that cannot be read or reached is said on the window's status
    // bar: the page's own line under the folders holds the backup folder's
    // path, which the folder change that follows would write over it at once.
    shell::SayFolderErrorsOnStatus(
        *files_, folders_,
        [this](const QString& text) {
            ui_.SetStatusText(0, text.toStdString());
            ui_.RepaintStatus();
        },
        [this] { return QString::fromStdString(ui_.StatusText(0)); });

    backupStatus_ = new controls::TFcStatusBar(media);
    backupStatus_->setObjectName(QStringLiteral("BackupStatusBar"));
    backupStatus_->SetShowSizeGrip(false);
    backupStatus_->AddPane(0)->setObjectName(QStringLiteral("BackupStatusPanel"));

    auto* top = new QHBoxLayout;
    top->addWidget(drives_);
    top->addWidget(pie_);
    top->addWidget(sizeLabel_, 0, Qt::AlignVCenter);
    auto* up = Button("Up", "Up", "", nullptr);
    up->setParent(media);
    top->addWidget(up);
    top->addStretch();

    auto* buttons = new QHBoxLayout;
    for (auto* button :
         {Button("BackupAll", "Backup all data", "Backup all schedule data",
                 &UtilitiesPageActions::BackupAll),
          Button("Restore", "Smart restore", "Restore data in selected backup file",
                 &UtilitiesPageActions::Restore)})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* remove = Button("RemoveFile", "Delete backup file", "Permanently delete a  backup file", nullptr);
    buttons->addWidget(remove);

    auto* grid = new QGridLayout(media);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(folders_, 1, 0);
    grid->addWidget(files_, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Backup / Restore folder:"), media), 3, 0, 1, 2);
    grid->addWidget(backupStatus_, 4, 0, 1, 2);

    auto* maintenance = new QHBoxLayout;
    maintenance->addWidget(Button("ReIndexDb", "Pack and re-index database",
                                  "Regenerate index files and compress the database",
                                  &UtilitiesPageActions::ReindexDatabase));
    maintenance->addWidget(Button("EmptyDatabase", "Empty database", "Remove all records in database",
                                  &UtilitiesPageActions::EmptyDatabase));
    maintenance->addWidget(
        Button("SetupQM", "Setup", "Customize Tarnwick", &UtilitiesPageActions::ShowSetup));
    maintenance->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(media, 1);
    layout->addLayout(maintenance);
    // Up sits beside the drive box and is tabbed to with it, before the folders.
    setTabOrder(drives_, up);

    UseVolumes(volumes);
    drives_->OnChange = [this](QWidget*) {
        if (!showing_)
            logic_->DriveComboBoxChange();
    };
    files_->OnFolderChanged = [this](QWidget*) {
        if (!showing_)
            logic_->FolderChange();
    };
    // A backup deleted, pasted or dropped through the list's or the tree's
    // commands, or a folder renamed, made or deleted, changes the files and
    // the space as the Remove button does.
    files_->Commands.FilesChanged = [this] {
        if (!showing_)
            logic_->Refresh();
    };
    folders_->Commands.FilesChanged = files_->Commands.FilesChanged;
    up->OnClick = [this](controls::TFcControl*) { logic_->UpClick(); };
    remove->OnClick = [this](controls::TFcControl*) { logic_->RemoveFileClick(); };
    // The status bar takes its height and frames once the page is built.
    controls::NotifyLoaded(this);
}

TUtilitiesPage::~TUtilitiesPage() = default;

void TUtilitiesPage::UseVolumes(const settings::VolumeList& volumes)
{
    logic_ = std::make_unique<settings::UtilitiesTab>(static_cast<settings::UtilitiesView&>(*this), volumes,
                                                      state_, ui_, QDir::homePath().toStdString());
}

controls::TFcBitBtn* TUtilitiesPage::Button(const char* name, const char* caption, const char* hint,
                                           void (UtilitiesPageActions::*work)())
{
    auto* button = new controls::TFcBitBtn(this);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(QString::fromLatin1(caption));
    if (*hint)
        button->SetHint(QString::fromLatin1(hint));
    const int width = button->fontMetrics().horizontalAdvance(button->Caption()) + 24;
    button->setMinimumSize(std::max(width, 75), 25);
    if (work)
        button->OnClick = [this, work](controls::TFcControl*) { (actions_.*work)(); };
    return button;
}

void TUtilitiesPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A window minimised by the user keeps its page as it was.
    if (event->spontaneous() || !folders_->Filled())
        return;
    chosenFile_ = SelectedFile();
    showing_ = true;
    files_->ReleaseItems();
    folders_->ReleaseNodes();
    showing_ = false;
}

void TUtilitiesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The tree and the list have read their folders again on their own show.
    if (chosenFile_.empty())
        return;
    const QString chosen = Q(chosenFile_);
    chosenFile_.clear();
    for (int i = 0; i < files_->Items().Count(); ++i) {
        controls::shell::TFcShellListData* data = files_->GetShellListData(i);
        if (data && data->GetPathName() == chosen) {
            controls::TFcListItem* item = files_->Items().Item(i);
            files_->SetSelected(item);
            files_->SetItemFocused(item);
            return;
        }
    }
}

void TUtilitiesPage::SetDrives(const std::vector<settings::Volume>& volumes)
{
    (void)volumes;  // the box reads them through DriveTableOf, with their letters
    showing_ = true;
    drives_->BuildList();
    showing_ = false;
}

std::string TUtilitiesPage::ChosenDrive() const
{
    return drives_->MountPoint().toStdString();
}

void TUtilitiesPage::SetChosenDrive(const std::string& root)
{
    showing_ = true;
    drives_->SetDrive(drives_->DriveOfMountPoint(Q(root)));
    showing_ = false;
}

void TUtilitiesPage::ShowFolder(const std::string& top, const std::string& folder)
{
    showing_ = true;
    if (folders_->BaseFolder()->GetPathName() != Q(top))
        folders_->BaseFolder()->SetPathName(Q(top));
    folders_->SetSelectedPathName(Q(folder));
    folders_->Synchronize(true);
    // The tree hands its folder to the list once it is read; until then the list is pointed there itself.
    if (files_->Folder()->GetPathName() != Q(folder))
        files_->Folder()->SetPathName(Q(folder));
    files_->setToolTip(Q(folder));
    showing_ = false;
}

std::string TUtilitiesPage::ShownFolder() const
{
    return files_->Folder()->GetPathName().toStdString();
}

std::string TUtilitiesPage::SelectedFile() const
{
    controls::shell::TFcShellListData* item = files_->GetSelectedItem();
    return item ? item->GetPathName().toStdString() : std::string();
}

void TUtilitiesPage::RefreshFiles()
{
    // The list watches the folder, but a backup renamed into place must be
    // listed at once, not when the watcher gets round to it.
    files_->RefreshItems();
}

void TUtilitiesPage::ShowSpace(const settings::DriveSpace& space, const std::string& text)
{
    pie_->SetSpace(space.usedBytes, space.freeBytes);
    sizeLabel_->SetCaption(Q(text));
}

void TUtilitiesPage::SetBackupStatus(const std::string& text)
{
    backupStatus_->SetPanelText(0, Q(text));
}

}  // namespace tw::app
