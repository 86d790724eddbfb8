#pragma once
// TFcShellTree: the shell namespace as a framed tree, from a base folder
// down, its nodes read when first expanded. It keeps the selected folder in
// a locator, moves a linked shell list with it and refreshes itself when the
// folders it shows change on disk.
//
//   auto* tree = new TFcShellTree(parent);
//   auto* list = new TFcShellList(parent);
//   tree->SetShellList(list);                // the two follow each other
//   tree->SelectedFolder()->SetPathName("/home/me/backups");
//   ... tree->GoUp(1); tree->Synchronize(true);
//
// A selection made by code, a mouse click or a fill reaches the list at
// once; one made from the keyboard 500 ms after the last move, so browsing
// with the arrow keys does not read every folder passed. Change notices are
// gathered for 400 ms from the first while the tree has the focus, 2000 ms
// while not (or until a keyboard selection due is published), and then the
// expanded part of the tree is read again; fills and refreshes wait while a
// caption is being edited.
//
// Watching follows the expanded folders: each expanded node with a path (and
// a folder read and found empty) is watched for folder names (file names too
// with stoIncludeNonFolders), as the system watches one folder and not a
// subtree. A refresh reads again every folder read before.
//
// A folder's name opens for editing by F2 or the menu's Rename only, and
// not for the folders the rename rule keeps (fcrenamerule.h); a typed name
// goes to the disk after the user said yes to the question.

#include "controls/shell/fcchangethread.h"
#include "controls/shell/fcshellitemdata.h"
#include "controls/shell/fcshelllocator.h"
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshellimages.h"
#include "controls/views/fctreeview.h"

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tw::controls::shell {

class TFcCustomShellList;
class TFcCustomShellCombo;

enum TFcShellTreeOption : std::uint16_t {
    stoAutoFill = 1 << 0,
    stoVirtualFolders = 1 << 1,
    stoDesignInteractive = 1 << 2,
    stoDefaultKeyHandling = 1 << 3,
    stoContextMenus = 1 << 4,
    stoDynamicRefresh = 1 << 5,
    stoIncludeNonFolders = 1 << 6,
    stoOleDrag = 1 << 7,
    stoOleDrop = 1 << 8,
    stoShowHidden = 1 << 9,
};
using TFcShellTreeOptions = std::uint16_t;
constexpr TFcShellTreeOptions kDefaultShellTreeOptions = stoAutoFill | stoVirtualFolders | stoDefaultKeyHandling |
    stoContextMenus | stoDynamicRefresh | stoOleDrag | stoOleDrop | stoShowHidden;

// Item-level veto, before an item becomes a node or a list item.
using TFcShAddItemEvent = std::function<void(QWidget* sender, const ShellFolder* parent, const IdList* parentAbs,
                                             const IdList* itemRel, std::uint32_t attributes, bool& allowAdd)>;

class TFcCustomShellTree : public TFcCustomTreeView {
    Q_OBJECT
public:
    explicit TFcCustomShellTree(QWidget* parent = nullptr);
    ~TFcCustomShellTree() override;

    // A window that reaches for the base folder chooses it: the tree no
    // longer opens where the chosen folder's tree opens (FitBase).
    TFcShellLocator* BaseFolder()
    {
        baseChosen_ = true;
        return &baseFolder_;
    }
    TFcShellLocator* SelectedFolder() { return &selectedFolder_; }
    void SetBaseFolder(TFcShellLocator* locator);
    void SetSelectedFolder(TFcShellLocator* locator);
    QString SelectedPathName() { return selectedFolder_.GetPathName(); }
    void SetSelectedPathName(const QString& path);

    TFcShellTreeOptions Options() const { return options_; }
    void SetOptions(TFcShellTreeOptions options);

    TFcCustomShellList* ShellList() const { return shellList_; }
    void SetShellList(TFcCustomShellList* list);
    // A one-way link: the box learns of the tree's selection; the box's own
    // SetShellTree makes it.
    TFcCustomShellCombo* ShellCombo() const;
    void SetShellCombo(TFcCustomShellCombo* combo);

    void GoUp(int levels);
    void Synchronize(bool force);
    void FillItems();
    void RefreshNodes();
    // Gives back what a fill makes again: the nodes and their data, the
    // watches with their thread, and the icons drawn for the nodes. The base
    // and selected folders stay; the next show (with stoAutoFill) or
    // FillItems reads the tree again down to the selected folder.
    void ReleaseNodes();
    bool Filled() const { return filled_; }

    TFcTreeNode FindNodeWithIdList(TFcTreeNode parent, const IdList* rel) const;
    TFcTreeNode GetFirstRootLevelShellNode() const;
    TFcShellTreeData* GetDataFromNode(TFcTreeNode node) const;
    bool NodeHasData(TFcTreeNode node) const { return GetDataFromNode(node) != nullptr; }
    TFcShellTreeData* SelectedItem() const { return GetDataFromNode(GetSelected()); }
    void SortNode(TFcTreeNode node);
    virtual void ExpandNode(TFcTreeNode node);
    void DoSetSelectedIdList(const IdList* abs);

    // The item commands by verb ("open", "cut", "copy", "paste", "delete",
    // "rename", "properties") on a node; false when the verb did nothing.
    bool DoCommandForNode(TFcTreeNode node, const QString& verb);
    void ProcessMenu(TFcTreeNode node, QPoint pos);
    void ProcessSendTo(TFcTreeNode node, int index);
    // Makes "New Folder" (or the next free name) in the selected folder and
    // starts editing its name.
    bool CreateNewFolder();
    // Starts label editing on a node whose item can be renamed.
    bool EditNode(TFcTreeNode node);
    bool MenuActive() const { return menuActive_; }
    // Drag and drop: the effect of dropping data on the node at a viewport
    // point (none off the nodes), and the drop itself.
    unsigned DropEffectAt(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                          Qt::DropActions possible, QString* target = nullptr) const;
    unsigned DropFiles(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers, Qt::DropActions possible);
    // The drag's data for a node; null for the root or a node without a path.
    QMimeData* DragData(TFcTreeNode node, Qt::DropActions* allowed) const;
    // One autoscroll step for a drag at a viewport point: within 26 pixels
    // of the sides or 20 of the top and bottom the view moves one step.
    void DoDropTargetAutoscroll(QPoint pos);
    // Ticks every 100 ms while a drag is over the tree; the hover timer
    // expands the node under a drag after 400 ms.
    QTimer* AutoscrollTimer() { return &scrollTimer_; }
    QTimer* HoverTimer() { return &hoverTimer_; }
    bool DragActive() const { return dragActive_; }

    // The delay timer and what it will do: 0 nothing, 1 publish the
    // selection, 2 refresh, 3 both (the publish first).
    QTimer* DelayTimer() { return &timer_; }
    int PendingAction() const { return timerAction_; }
    // The folders watched now.
    int WatchCount() const;

    TFcShAddItemEvent OnAddItem;
    std::function<void(QWidget*, TFcTreeNode, TFcShellTreeData*)> OnDeleteItem;
    std::function<void(QWidget*, TFcTreeNode)> OnInsertItem;
    std::function<void(QWidget*)> OnFillStart;
    std::function<void(QWidget*)> OnFillComplete;
    // Fired for every selection change, as the tree view's change notice.
    std::function<void(QWidget*, TFcTreeNode)> OnChange;
    // A folder that could not be added while selecting; the system beep by default.
    std::function<void()> Beep;
    // Where a folder that cannot be read is told; a message box by default.
    std::function<void(const QString& text)> ShowError;
    TFcShPopupHintEvent OnPopupHint;
    // What the commands ask of the user and the desktop.
    ShellCommandHooks Commands;

    // The node images, asked when painted.
    void GetImageIndex(TFcTreeNode node) override;
    void GetSelectedIndex(TFcTreeNode node) override;

protected:
    virtual bool CanAdd(const ShellFolder* parent, const IdList* parentAbs, const IdList* rel,
                        std::uint32_t attributes);
    virtual void FillTree(const ShellFolderPtr& folder, TFcTreeNode node);
    virtual void FillStart();
    virtual void FillComplete();
    virtual void Change(TFcTreeNode node);
    // S_OK also when the item was skipped or refused.
    ShResult AddNewShellNode(const ShellFolder* parent, const IdList* parentAbs, const IdList* rel,
                             TFcTreeNode parentNode);

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void NodeContextMenu(TFcTreeNode node, QPoint& pos, QMenu*& menu) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void TimerElapsed();
    void Publish(TFcTreeNode node);
    void DeleteNode(QTreeWidgetItem* item);
    void DeleteAllNodes();
    void ForgetData(QTreeWidgetItem* item);
    void ReReadNode(TFcTreeNode node, TFcTreeNode& remembered);
    unsigned EnumFlags() const;
    void SyncWatches();
    void DeviceChanged();
    bool Busy() const { return IsEditing() || menuActive_ || dragActive_; }
    bool RenameNode(TFcTreeNode node, const QString& text);
    bool HandleKey(QKeyEvent* e);
    // Where the window chose no base folder, the tree opens at the volume
    // holding the chosen folder (fctreetop.h); true when it was opened anew there.
    bool FitBase();

    TFcShellLocator baseFolder_;
    TFcShellLocator selectedFolder_;
    QTimer timer_;
    int timerAction_ = 0;
    TFcShellTreeOptions options_ = kDefaultShellTreeOptions;
    TFcCustomShellList* shellList_ = nullptr;
    QPointer<TFcCustomShellCombo> shellCombo_;
    bool immediate_ = false;
    int updateLock_ = 0;
    bool ignoreNextNotification_ = false;
    bool refreshPending_ = false;
    // A drive came or went while the tree was out of sight.
    bool devicesChangedHidden_ = false;
    bool filled_ = false;
    TFcTreeNode lastInserted_;
    std::unordered_map<QTreeWidgetItem*, std::unique_ptr<TFcShellTreeData>> data_;
    std::unique_ptr<TChangeHandlerThread> changeThread_;
    ShellViewImages images_{16};
    int deviceSubscription_ = 0;
    bool deleting_ = false;
    bool menuActive_ = false;
    QTreeWidgetItem* editedItem_ = nullptr;
    bool renameAsked_ = false;  // a typed name waits for the rename question
    bool baseChosen_ = false;   // the window set the base folder
    bool fittingBase_ = false;  // the tree sets its own base folder
    bool dragActive_ = false;
    QTimer scrollTimer_;
    QTimer hoverTimer_;
    QPoint dragPos_;
    QTreeWidgetItem* hoverItem_ = nullptr;

    friend class TFcCustomShellList;
};

class TFcShellTree : public TFcCustomShellTree {
    Q_OBJECT
public:
    explicit TFcShellTree(QWidget* parent = nullptr) : TFcCustomShellTree(parent) {}
};

}  // namespace tw::controls::shell
