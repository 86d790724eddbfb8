#pragma once
// TFcDirectoryTree: a folder tree of all drives. One top node per listed
// drive (mount) carries its volume text; folders below are read as the user
// expands, each child probed one level ahead so that an expand button shows
// only where there are subfolders. Drives that are mounted or unmounted
// come and go with their nodes. A file list and a label can follow the
// selected folder:
//
//   auto* tree = new TFcDirectoryTree(parent);
//   tree->SetFileList(files);
//   tree->SetDirectory(QDir::homePath());
//
// With ReadOnly off, F2 renames the selected folder (never a drive, never one
// the rename rule of fcrenamerule.h keeps, and only once the user said yes
// to the question; a click never opens a name) and CreateNewDir makes
// "New Folder", "New Folder1", ... in the selected one.

#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcvolumenames.h"
#include "controls/views/fctreeview.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;

namespace tw::controls::shell {

class TFcFileListBox;

class TFcDirectoryTree : public TFcCustomTreeView {
    Q_OBJECT
public:
    // The text of a folder not read yet.
    static constexpr const char* kPlaceholder = ":";

    explicit TFcDirectoryTree(QWidget* parent = nullptr);
    ~TFcDirectoryTree() override;

    // The selected folder; a drive's mount point for a drive node.
    QString GetDirectory() const;
    // Selects path, or its nearest existing ancestor; throws
    // std::runtime_error "The <path> directory does not exist" when no
    // listed drive holds it.
    void SetDirectory(const QString& path);
    // The letter of the selected node's drive; null with no selection.
    QChar Drive() const;
    void UpOneLevel();
    // The node of a folder already in the tree (read on the way); a null
    // node when the walk does not reach it.
    TFcTreeNode GetNodeFromPath(const QString& path);
    QString GetPathFromNode(TFcTreeNode node) const;
    bool NodeHasData(TFcTreeNode node) const;
    bool HaveProcessedChildren(TFcTreeNode node) const;
    // Drops the node's children and probes it again.
    void ResetNode(TFcTreeNode node);
    // Builds the drive nodes anew and selects the directory again.
    void RefreshTree();
    // Adds and removes drive nodes to match the drive table.
    void UpdateActiveDrives();
    // Makes a new folder in the selected one and selects it; with
    // startEditing its name is edited at once. False when nothing is
    // selected or the folder could not be made.
    bool CreateNewDir(const QString& name = {}, bool startEditing = false);
    // Renames a folder node; false (and a message) when that fails.
    bool RenameNode(TFcTreeNode node, const QString& newName);

    TDriveTypes DriveTypes() const { return driveTypes_; }
    void SetDriveTypes(TDriveTypes types);
    TNetworkVolumeFormat NetworkVolumeFormat() const { return volumeFormat_; }
    void SetNetworkVolumeFormat(TNetworkVolumeFormat format);
    bool ShowHiddenDirs() const { return showHiddenDirs_; }
    void SetShowHiddenDirs(bool value);

    TFcFileListBox* FileList() const;
    void SetFileList(TFcFileListBox* list);
    QLabel* DirLabel() const;
    void SetDirLabel(QLabel* label);

    std::function<void(QWidget*)> OnChange;
    std::function<void(QWidget*)> OnDriveChange;
    // Where the drives come from; the process's drive table by default.
    std::function<std::shared_ptr<const DriveTable>()> DriveSource;
    std::function<void(const QString& text)> ShowError;
    // Asked before a typed name renames a folder; a message box by default.
    std::function<bool(const QString& question)> Confirm;

    QSize sizeHint() const override { return {250, 150}; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<const DriveTable> Table() const;
    void InitView();
    TFcTreeNode AddDriveNode(const DriveTable& table, const DriveInfo& drive, int position);
    TFcTreeNode AddFolderNode(TFcTreeNode parent, const QString& name, const QString& path);
    void AddTempNodeIfHasChildren(TFcTreeNode node);
    void ProcessChildren(TFcTreeNode node);
    void Expanding(TFcTreeNode node);
    void Change();
    void UpdateLabel();
    TFcTreeNode TopNodeOf(const QString& path) const;
    bool Listed(const DriveTable& table, const DriveInfo& drive) const;

    TDriveTypes driveTypes_ = DriveTypeBit(dtUnknown) | DriveTypeBit(dtFloppy) | DriveTypeBit(dtFixed)
        | DriveTypeBit(dtNetwork) | DriveTypeBit(dtCDROM) | DriveTypeBit(dtRAM);
    TNetworkVolumeFormat volumeFormat_ = nvfExplorer;
    bool showHiddenDirs_ = false;
    bool busy_ = false;
    bool renaming_ = false;
    QChar lastDrive_;
    QHash<QChar, std::uint32_t> serials_;
    QPointer<TFcFileListBox> fileList_;
    QPointer<QLabel> dirLabel_;
    int deviceSubscription_ = 0;
    TFcImageList images_{16, 16};
};

}  // namespace tw::controls::shell
