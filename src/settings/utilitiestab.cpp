/*
 * Runs the backup part of the Utilities tab through an abstract view. It keeps three things in
 * step: the drive box, the folder tree and the backup folder in the shared main-screen state.
 * Start must run first, because it sets the start drive and root_ that the later handlers fall
 * back on. Each handler updates root_, shows a folder under the top that FolderTreeTop picks, and
 * stores the shown folder as the backup folder. It then updates the status text and the free
 * space. Drive and folder changes are ignored while the tables are busy.
 */
#include "settings/utilitiestab.h"

#include <array>
#include <filesystem>

#include "controls/shell/fctreetop.h"
#include "data/services/busyscopes.h"
#include "settings/backupname.h"
#include "settings/removebackupfile.h"

namespace tw::settings {

namespace fs = std::filesystem;

std::string HelpPageOf(int pageIndex)
{
    static const std::array<const char*, 6> pages = {
        "Customer_details_tab.htm", "Add_select_tasks_tab.htm", "Show_tasks_and_schedule_tab.htm",
        "Work_calendar_tab.htm",    "My_company_tab.htm",       "Utilities_tab.htm"};
    // Any index outside 0..5 gives an empty string; for example 5 gives the utilities page, while
    // -1 or 6 give "".
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()))
        return {};
    return pages[static_cast<std::size_t>(pageIndex)];
}

std::string FolderTreeTop(const std::string& root, const std::string& folder, const std::string& home)
{
    // The shell function works on QString, so the paths go over and the result comes back as a
    // std::string.
    return controls::shell::FolderTreeTop(QString::fromStdString(root), QString::fromStdString(folder),
                                          QString::fromStdString(home))
        .toStdString();
}

UtilitiesTab::UtilitiesTab(UtilitiesView& view, const VolumeList& volumes, data::MainScreenState& state,
                           data::UserInterface& ui, std::string home)
    : view_(view), volumes_(volumes), state_(state), ui_(ui), home_(std::move(home))
{
}

void UtilitiesTab::ShowFolder(const std::string& folder)
{
    view_.ShowFolder(FolderTreeTop(root_, folder, home_), folder);
}

void UtilitiesTab::Start(const std::string& startDrive)
{
    startDrive_ = startDrive;
    view_.SetDrives(volumes_.Volumes());
    std::error_code error;
    std::string folder = state_.BackupFolder;
    // An empty setting, a path that is no longer a directory, or a failed check (error set, result
    // false) all use the fallback folder.
    if (folder.empty() || !fs::is_directory(folder, error))
        folder = FallbackBackupFolder(state_.InstallBackupFolder, startDrive);
    const std::optional<Volume> volume = volumes_.VolumeOf(folder);
    // When no listed volume holds the folder, the start drive serves as the tree's root.
    root_ = volume ? volume->rootPath : startDrive;
    view_.SetChosenDrive(root_);
    ShowFolder(folder);
    // The setting is read back from the view rather than taken from folder, so it always names
    // what the list shows.
    state_.BackupFolder = view_.ShownFolder();
    view_.SetBackupStatus(state_.BackupFolder);
    ShowDriveSpace();
}

void UtilitiesTab::DriveComboBoxChange()
{
    if (!Guarded())
        return;
    data::BusyScope busy(state_);
    const DriveChoice choice = ChooseDrive(volumes_, view_.ChosenDrive(), startDrive_);
    // An unreadable root puts the box back on the start drive and shows the status text instead of
    // the folder path.
    if (choice.fellBack) {
        view_.SetChosenDrive(startDrive_);
        root_ = startDrive_;
        ShowFolder(choice.folder);
        state_.BackupFolder = choice.folder;
        view_.SetBackupStatus(choice.statusText);
        ShowDriveSpace();
        return;
    }
    root_ = view_.ChosenDrive();
    ShowFolder(choice.folder);
    // The space shown is that of the folder now chosen, so the folder comes first.
    state_.BackupFolder = view_.ShownFolder();
    ShowDriveSpace();
    view_.SetBackupStatus(state_.BackupFolder);
}

void UtilitiesTab::FolderChange()
{
    if (!Guarded())
        return;
    const std::string folder = view_.ShownFolder();
    if (folder.empty())
        return;  // the backup folder keeps what it had
    // The tree steps up to a parent when the folder it showed is removed:
    // no folder the user chose, and perhaps the top of the drive. The
    // backups go where they go at a start without the folder.
    std::error_code error;
    const fs::path was(state_.BackupFolder);
    const fs::path below = was.lexically_relative(folder);
    // This is true only when the shown folder is a strict ancestor of the old one. For example,
    // was /m/x/b/old and folder /m/x give below b/old, so above is true. If folder equals was,
    // below is "." and the result is false. For an unrelated folder, below starts with "..".
    const bool above = !was.empty() && !below.empty() && below != "." && *below.begin() != "..";
    // Only a folder known to be gone moves the backups; an error from exists leads to the ordinary
    // path below.
    if (above && !fs::exists(was, error) && !error) {
        const std::string fallback = FallbackBackupFolder(state_.InstallBackupFolder, "");
        // With no fallback folder, the folder the tree stepped up to is taken as usual.
        if (!fallback.empty()) {
            const std::optional<Volume> volume = volumes_.VolumeOf(fallback);
            root_ = volume ? volume->rootPath : startDrive_;
            view_.SetChosenDrive(root_);
            ShowFolder(fallback);
            state_.BackupFolder = fallback;
            view_.SetBackupStatus(fallback);
            ShowDriveSpace();
            return;
        }
    }
    state_.BackupFolder = folder;
    view_.SetBackupStatus(folder);
}

void UtilitiesTab::UpClick()
{
    const fs::path shown(view_.ShownFolder());
    std::string parent = shown.parent_path().string();
    // Above the volume's root the tree stays at the root.
    if (shown.string() == root_ || parent.size() < root_.size() || parent.rfind(root_, 0) != 0)
        parent = root_;
    ShowFolder(parent);
    // FolderChange records the new folder as the backup folder, subject to the busy guard.
    FolderChange();
}

void UtilitiesTab::RemoveFileClick()
{
    data::BusyScope hourglass(ui_);
    RemoveBackupFile(view_.SelectedFile(), ui_);
    // The list and the free space are read again after the removal.
    Refresh();
}

void UtilitiesTab::ShowDriveSpace()
{
    const std::optional<Volume> volume = volumes_.VolumeOf(state_.BackupFolder);
    // A folder on no listed volume shows zero used and zero free.
    const DriveSpace space = volume ? SpaceOf(*volume) : DriveSpace{};
    view_.ShowSpace(space, FreeSpaceText(space.freeBytes));
}

void UtilitiesTab::Refresh()
{
    view_.RefreshFiles();
    ShowDriveSpace();
}

}  // namespace tw::settings
