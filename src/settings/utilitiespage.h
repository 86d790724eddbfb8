#pragma once
// The Utilities tab's window: the backup medium and folder with the drive's
// free space, the backup, restore, delete, re-index and empty buttons. What
// the buttons do is the Utilities unit's (they go through the session); what
// the medium controls do is settings::UtilitiesTab's.

#include <QWidget>

#include <memory>

#include "settings/utilitiestab.h"

class QLabel;

namespace tw::controls {
class TFcBitBtn;
class TFcLabel;
class TFcStatusBar;
}
namespace tw::settings {
class TSpacePie;
}
namespace tw::controls::shell {
class TFcDriveComboBox;
class TFcShellList;
class TFcShellTree;
}

namespace tw::app {

// What the page's buttons ask for.
class UtilitiesPageActions {
public:
    virtual ~UtilitiesPageActions() = default;
    virtual void BackupAll() = 0;
    virtual void Restore() = 0;
    virtual void EmptyDatabase() = 0;
    virtual void ReindexDatabase() = 0;
    // "Setup": the setup dialog on the page last shown.
    virtual void ShowSetup() = 0;
};

class TUtilitiesPage : public QWidget, private settings::UtilitiesView {
public:
    TUtilitiesPage(const settings::VolumeList& volumes, data::MainScreenState& state,
                   data::UserInterface& ui, UtilitiesPageActions& actions, QWidget* parent = nullptr);
    ~TUtilitiesPage() override;

    settings::UtilitiesTab& Logic() { return *logic_; }
    // Offers these volumes from now on instead of the ones it was made with
    // (a demonstration or a test that must not show this machine's mounts).
    void UseVolumes(const settings::VolumeList& volumes);
    std::string SelectedFile() const override;

protected:
    // Turned away from, the page keeps no folder nodes, file items, watches
    // or icons: the show reads them again, and the file the user had chosen
    // is chosen again.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetDrives(const std::vector<settings::Volume>& volumes) override;
    std::string ChosenDrive() const override;
    void SetChosenDrive(const std::string& root) override;
    void ShowFolder(const std::string& top, const std::string& folder) override;
    std::string ShownFolder() const override;
    void RefreshFiles() override;
    void ShowSpace(const settings::DriveSpace& space, const std::string& text) override;
    void SetBackupStatus(const std::string& text) override;

    controls::TFcBitBtn* Button(const char* name, const char* caption, const char* hint,
                                void (UtilitiesPageActions::*work)());

    controls::shell::TFcDriveComboBox* drives_;
    settings::TSpacePie* pie_;
    controls::TFcLabel* sizeLabel_;
    controls::shell::TFcShellTree* folders_;
    controls::shell::TFcShellList* files_;
    controls::TFcStatusBar* backupStatus_;
    bool showing_ = false;  // the page itself moves the controls
    std::string chosenFile_;  // the file chosen when the page was turned away from
    data::MainScreenState& state_;
    data::UserInterface& ui_;
    UtilitiesPageActions& actions_;
    std::unique_ptr<settings::UtilitiesTab> logic_;
};

}  // namespace tw::app
