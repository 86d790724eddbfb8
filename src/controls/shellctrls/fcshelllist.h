#pragma once
// TFcShellList: the contents of one shell folder in a framed list view, the
// way the system's file windows show them: the system icons with share and
// link marks and hidden items ghosted, the four detail columns (Name, Size,
// Type, Modified), sorting by the folder's own order, in-place renaming, the
// usual keys, and a refresh when the folder changes on disk.
//
//   auto* list = new TFcShellList(parent);
//   list->SetViewStyle(vsList);
//   list->SetFileFilter("*.dbf");          // folders always stay
//   list->Folder()->SetPathName(dataDir);
//   if (TFcShellListData* item = list->GetSelectedItem()) open(item->GetPathName());
//
// Opening an item: a folder, or a link to one, is entered; a file is handed
// to the desktop (after OnDblClickOpen, which may take it over), never run
// by the list itself. A rename takes one name: no "/", not "." or "..", at
// most 260 characters, and never replaces an existing item. A name opens
// for editing by F2 or the menu's Rename only, and not for the items the
// rename rule keeps (fcrenamerule.h); a typed name goes to the disk after
// the user said yes to the question.

#include "controls/shell/fcchangethread.h"
#include "controls/shell/fcshellitemdata.h"
#include "controls/shell/fcshelllocator.h"
#include "controls/shell/fcshellviewlogic.h"
#include "controls/shellctrls/fcshellcommandui.h"
#include "controls/shellctrls/fcshellimages.h"
#include "controls/shellctrls/fcshelltree.h"
#include "controls/views/fclistview.h"

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <unordered_map>

namespace tw::controls::shell {

enum TFcShellListOption : std::uint16_t {
    sloAutoFill = 1 << 0,
    sloNonFilesystemAncestors = 1 << 1,
    sloDesignInteractive = 1 << 2,
    sloDefaultKeyHandling = 1 << 3,
    sloContextMenus = 1 << 4,
    sloDontChangeFolder = 1 << 5,
    sloDontGoBelowBase = 1 << 6,
    sloDynamicRefresh = 1 << 7,
    sloHideFoldersWhenLinkedToTree = 1 << 8,
    sloOleDrag = 1 << 9,
    sloOleDrop = 1 << 10,
    sloFolderContextMenu = 1 << 11,
    sloShowHidden = 1 << 12,
};
using TFcShellListOptions = std::uint16_t;
constexpr TFcShellListOptions kDefaultShellListOptions = sloAutoFill | sloNonFilesystemAncestors |
    sloDefaultKeyHandling | sloContextMenus | sloDynamicRefresh | sloOleDrag | sloOleDrop | sloFolderContextMenu |
    sloShowHidden;

class TFcCustomShellList : public TFcCustomListView, public ShellListOwner {
    Q_OBJECT
public:
    explicit TFcCustomShellList(QWidget* parent = nullptr);
    ~TFcCustomShellList() override;

    TFcShellLocator* Folder() { return &folder_; }
    void SetFolder(TFcShellLocator* locator) { folder_.Assign(locator); }
    TFcShellListOptions Options() const { return options_; }
    void SetOptions(TFcShellListOptions options);
    // Reads the detail columns of the items shown when turning to vsReport.
    void SetViewStyle(TFcViewStyle value);
    QString FileFilter() const { return filter_.Filter(); }
    void SetFileFilter(const QString& value);
    int SortColumn() const { return sortColumn_; }
    void SetSortColumn(int value);
    void SortList();

    TFcCustomShellTree* ShellTree() const { return shellTree_; }
    void SetShellTree(TFcCustomShellTree* tree) { shellTree_ = tree; }
    // The box's own SetShellList makes the link both ways.
    TFcCustomShellCombo* ShellCombo() const;
    void SetShellCombo(TFcCustomShellCombo* combo);

    void FillItems();
    void RefreshItems();
    // Gives back what a fill makes again: the items and their data, the
    // folder's watch with its thread, and the icons drawn for the items. The
    // folder stays; the next show (with sloAutoFill) or FillItems reads it
    // again.
    void ReleaseItems();
    bool Filled() const { return filled_; }
    void GoUp(int levels);
    void OpenItem(TFcListItem* item);
    void OpenSelectedItems();
    void SelectAll();
    void Synchronize(bool immediate);
    // From the linked tree: its selected folder.
    void TreeChanged(const IdList* abs);
    // Renames an item in its folder; false (and the caption kept) when the
    // name is refused or the rename fails. error receives the system's text.
    bool RenameItem(TFcListItem* item, const QString& newName, QString* error = nullptr);

    // The item commands by verb ("open", "cut", "copy", "paste", "delete",
    // "rename", "properties"); false when the verb did nothing.
    bool DoCommandForItem(TFcListItem* item, const QString& verb);
    bool DoCommandForAllSelected(const QString& verb);
    bool DoCommandForFolder(const QString& verb);
    // The command menus: for the selection, one item, the folder shown.
    void ProcessMenuForAllSelected(QPoint pos);
    void ProcessMenu(TFcListItem* item, QPoint pos);
    void ProcessFolderMenu(QPoint pos);
    void ProcessSendTo(int index);
    // Makes "New Folder" (or the next free name) in the folder shown and
    // starts editing its name.
    bool CreateNewFolder();
    bool MenuActive() const { return menuActive_; }
    // Drag and drop: the folder a drop at a view point goes to (a folder
    // item under it, else the folder shown) and the effect it would have.
    unsigned DropEffectAt(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                          Qt::DropActions possible, QString* target = nullptr) const;
    // Carries out a drop; the effect done.
    unsigned DropFiles(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers, Qt::DropActions possible);
    // The drag's data and allowed effects for the selection; null when there
    // is nothing to drag.
    QMimeData* DragData(Qt::DropActions* allowed) const;
    bool DragActive() const { return dragActive_; }
    // Whether a drag started in this list is running.
    bool DragMarker() const { return dragMarker_; }

    TFcShellListData* GetSelectedItem() const;
    TFcShellListData* GetShellListData(int index) const;
    TFcShellListData* DataOf(const TFcListItem* item) const;
    int ShellSelCount() const;

    QTimer* RefreshTimer() { return &timer_; }
    int WatchCount() const;

    // ShellListOwner.
    const IdList* CurrentFolderIdList() const override { return folderAbs_.get(); }
    ShellFolderPtr CurrentFolder() const override { return folderShf_; }

    TFcShAddItemEvent OnAddItem;
    std::function<void(QWidget*, TFcListItem*, TFcShellListData*)> OnDeleteItem;
    std::function<void(QWidget*, bool& handled)> OnDblClickOpen;
    std::function<void(QWidget*)> OnFillStart;
    std::function<void(QWidget*)> OnFillComplete;
    std::function<void(QWidget*)> OnFolderChanged;
    std::function<void(QWidget*)> OnChange;
    std::function<void(QWidget*)> OnClick;
    // Where a file goes to be opened; the desktop's handler by default.
    std::function<bool(const QString& path)> OpenDocument;
    // Where a refused rename, or a folder that cannot be reached or read,
    // is told; a message box by default.
    std::function<void(const QString& text)> ShowError;
    TFcShPopupHintEvent OnPopupHint;
    // What the commands ask of the user and the desktop.
    ShellCommandHooks Commands;

    int CompareItems(const TFcListItem& a, const TFcListItem& b, int column) const override;

protected:
    virtual bool CanAdd(const ShellFolder* parent, const IdList* parentAbs, std::uint32_t attributes,
                        const IdList* rel);
    virtual void FillList(const ShellFolderPtr& folder, const IdList* abs);
    virtual bool DblClickOpen();
    void ColClick(int column) override;
    bool CanEdit(TFcListItem* item) override;
    void ItemContextMenu(TFcListItem* item, QPoint& pos, QMenu*& menu) override;
    void DoPreItemContextMenu(QPoint pos) override;

    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The drives listed again after one came or went (at once in sight, else
    // at the next show).
    void DrivesChanged();
    bool ShouldInclude(const IdList* rel, std::uint32_t& attributes);
    void AddShellItem(IdList* rel, std::uint32_t attributes);
    void InitColumns();
    void HandleOnFolderChanged();
    void InstallChangeHandler();
    void TimerElapsed();
    void ClearItems();
    void Navigate(const IdList* abs);
    bool HandleKey(QKeyEvent* e);
    bool HandleDragDrop(QAbstractItemView* view, QEvent* event);
    void Captioned(TFcListItem* item);
    QStringList SelectedPaths() const;
    QString FolderPath() const;
    void RunMenu(const std::vector<TFcListItem*>& items, bool forFolder, QPoint pos);
    bool RunCommand(ShellCommand command, const std::vector<TFcListItem*>& items, bool forFolder);
    void EditNamed(const QString& name);
    // The name editor of a key's or a menu's Rename: not on an item whose
    // name the rename rule keeps (fcrenamerule.h).
    bool EditName(TFcListItem* item);
    // F2: the focused entry's name opens for editing; with no entry focused
    // the folder shown is what the key meets, and one that keeps its name
    // says why.
    void EditFocusedName();
    // The item of the entry at path, when the list shows it.
    TFcListItem* ItemOfPath(const QString& path) const;

    TFcShellLocator folder_;
    TFcShellListOptions options_ = kDefaultShellListOptions;
    ShellFileFilter filter_;
    QTimer timer_;
    TFcCustomShellTree* shellTree_ = nullptr;
    QPointer<TFcCustomShellCombo> shellCombo_;
    ShellFolderPtr folderShf_;
    IdListPtr folderAbs_;
    int sortColumn_ = 1;
    bool sortColumnSet_ = false;
    int synchronizing_ = 0;
    bool selfChange_ = false;
    bool refreshPending_ = false;
    // A drive came or went while the list of drives was out of sight.
    bool devicesChangedHidden_ = false;
    bool filled_ = false;
    // The items were given back (ReleaseItems) and none read since: a list
    // out of sight then reads its folder when it shows again.
    bool released_ = false;
    // The folder last told as one that cannot be read: its refills (a
    // refresh, a drive coming) say it once.
    QString toldUnreadable_;
    std::vector<int> savedWidths_;
    std::unordered_map<const TFcListItem*, std::unique_ptr<TFcShellListData>> data_;
    std::unique_ptr<TChangeHandlerThread> changeThread_;
    ShellViewImages images_{16};
    ShellViewImages largeImages_{32};
    int deviceSubscription_ = 0;
    std::optional<std::pair<TFcListItem*, QString>> renamedCaption_;
    bool menuActive_ = false;
    bool renameAsked_ = false;  // a typed name waits for the rename question
    bool dragActive_ = false;
    QPoint dragStart_;
    // The button a press on an item may start a drag with.
    Qt::MouseButton dragButton_ = Qt::NoButton;
    // Set while a drag started here runs: the right release that ends it is
    // not a click.
    bool dragMarker_ = false;
    bool menuOnRelease_ = false;
    bool mouseMenuPending_ = false;
};

class TFcShellList : public TFcCustomShellList {
    Q_OBJECT
public:
    explicit TFcShellList(QWidget* parent = nullptr) : TFcCustomShellList(parent) {}
};

// Lets the list and its tree (may be null) say a folder they cannot read or
// reach, or a refused rename, through say (the window's status bar) rather
// than in a box the next key would answer. The next folder the list shows
// takes the words away while shown() still reads them. Takes the list's
// OnFillStart.
void SayFolderErrorsOnStatus(TFcCustomShellList& list, TFcCustomShellTree* tree,
                             std::function<void(const QString&)> say, std::function<QString()> shown);

}  // namespace tw::controls::shell
