/*
 * A folder tree over the shell's namespace. Its nodes are read lazily from shell folders below a
 * base folder, and each node's shell record is kept in `data_`, keyed by its item. A selection
 * change reaches the linked list and combo through `Publish`: clicks and programmatic moves go at
 * once, while keyboard moves wait on a single-shot timer. The same timer gathers change notices
 * and device changes into `RefreshNodes`, which rereads the folders already shown. `updateLock_`
 * marks the stretches where the tree moves its own current item, so those moves are not published
 * back. Renaming, shell commands, context menus and drag and drop run through the shell helpers
 * and then refresh the tree and the list.
 */
#include "controls/shellctrls/fcshelltree.h"

#include "controls/base/fcboxkeys.h"
#include "controls/foundation/fcwaitcursor.h"
#include "controls/shell/fcshellcommands.h"

#include "controls/shell/fcdevicechange.h"
#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcshellutils.h"
#include "controls/shell/fctreetop.h"
#include "controls/shellctrls/fcshellcombo.h"
#include "controls/shellctrls/fcshelllist.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScopedValueRollback>

#include <algorithm>

namespace tw::controls::shell {

namespace {

// Caches the system icon index for the normal image, so `GetImageIndex` asks the shell only the
// first time a node is drawn.
constexpr int kSystemIconRole = Qt::UserRole + 40;
// Caches the system icon index for the open image, used the same way by `GetSelectedIndex`.
constexpr int kOpenIconRole = Qt::UserRole + 41;
// The attributes the parent folder reported for the node; icons, overlays and the hidden look are
// taken from them later.
constexpr int kAttributesRole = Qt::UserRole + 42;
// Set by `FillTree` only when the folder's enumeration succeeded, so `ReReadNode` and
// `SyncWatches` can tell a folder read and found empty from one never read.
constexpr int kReadRole = Qt::UserRole + 43;  // the node's folder has been read
// The starting value of the in/out attribute mask handed to `GetAttributesOf`; the call replaces
// it with the item's answer.
constexpr std::uint32_t kNodeAttributes = 0xF20B0000u;
// After a keyboard move the linked list is told only when this delay has passed without another
// move, so arrowing through ten folders publishes only the last one.
constexpr int kKeyboardDelayMs = 500;
// What the delay timer does when it runs out (PendingAction).
constexpr int kPublishDue = 1;
constexpr int kRefreshDue = 2;

}  // namespace

TFcCustomShellTree::TFcCustomShellTree(QWidget* parent) : TFcCustomTreeView(parent)
{
    setRootIsDecorated(false);
    setEditTriggers(EditKeyPressed);
    resize(150, 150);
    // The tree draws from its own image list, which maps system icon indices plus overlays to
    // local indices (see `GetImageIndex`).
    SetImages(images_.List());
    // Each start arms one expiry; what it does then is chosen by the bits gathered in
    // `timerAction_`.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { TimerElapsed(); });
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAutoScroll(false);  // the drag's own autoscroll below
    scrollTimer_.setInterval(100);
    // While a drag is over the tree, this scrolls every 100 ms according to the last drag
    // position, so holding still near an edge keeps scrolling.
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { DoDropTargetAutoscroll(dragPos_); });
    hoverTimer_.setSingleShot(true);
    // During a drag, resting 400 ms on a collapsed node reads and opens it, so a drop can reach a
    // deeper folder.
    hoverTimer_.setInterval(400);
    connect(&hoverTimer_, &QTimer::timeout, this, [this] {
        // `ForgetData` clears `hoverItem_` when its node is deleted, so a tick after a refresh
        // finds nothing to open.
        if (!hoverItem_)
            return;
        TFcTreeNode node(hoverItem_);
        ExpandNode(node);
        hoverItem_->setExpanded(true);
    });
    // A base change made by anyone other than `FitBase` counts as the user's choice, and `FitBase`
    // stops replacing the base after that. The selection is cleared under the lock so that its
    // `OnChange` does not try to select in the tree about to be emptied. With `stoAutoFill` set,
    // the tree refills only if it was filled before or is visible; a hidden, unfilled tree waits
    // for `showEvent`.
    baseFolder_.OnChange = [this](TFcShellLocator*) {
        if (!fittingBase_)
            baseChosen_ = true;
        ++updateLock_;
        selectedFolder_.Clear();
        --updateLock_;
        if ((options_ & stoAutoFill) && (filled_ || isVisible())) {
            immediate_ = true;
            FillItems();
        }
    };
    // Moves the tree to the new selection unless the tree itself is the one assigning it. When
    // `FitBase` refits the base, it returns true, and the assignment nested inside it has already
    // selected the folder, so this call skips that step.
    selectedFolder_.OnChange = [this](TFcShellLocator*) {
        if (updateLock_ == 0 && !FitBase() && topLevelItemCount() > 0)
            DoSetSelectedIdList(selectedFolder_.GetIdList());
    };
    // `deleting_` keeps the current changes made while the destructor deletes items from calling
    // back into `Change`.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (!deleting_)
            Change(TFcTreeNode(current));
    });
    // Expanding reads the node's folder the first time, and the watched set is rebuilt because
    // another folder is now on show.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (deleting_)
            return;
        ExpandNode(TFcTreeNode(item));
        SyncWatches();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem*) {
        if (!deleting_)
            SyncWatches();
    });
    // Default hooks, replaceable by the owner; `DoSetSelectedIdList` beeps, and `FillItems` shows
    // the text of a shell error.
    Beep = [] { QApplication::beep(); };
    ShowError = [this](const QString& text) {
        ShowBox(this, QMessageBox::Warning, QApplication::applicationName(), text);
    };
    // Only arrivals and completed removals matter; they reread the drives now, or when the tree is
    // next shown.
    deviceSubscription_ = FcDeviceChangeHandler().Add([this](TFcDeviceChangeHandler*, DeviceChangeMessage& m) {
        if (m.event == DeviceChangeMessage::DeviceArrival || m.event == DeviceChangeMessage::DeviceRemoveComplete)
            DeviceChanged();
    });
}

// `deleting_` is set first, because deleting items fires current-changed and collapse signals that
// must not reach `Change`, `ExpandNode` or `SyncWatches`. The list is unlinked only if it still
// names this tree.
TFcCustomShellTree::~TFcCustomShellTree()
{
    deleting_ = true;
    FcDeviceChangeHandler().Remove(deviceSubscription_);
    changeThread_.reset();
    if (shellList_ && shellList_->ShellTree() == this)
        shellList_->SetShellTree(nullptr);
    DeleteAllNodes();
}

// Marks the base as chosen before assigning it, so a later selection outside it never makes
// `FitBase` replace it.
void TFcCustomShellTree::SetBaseFolder(TFcShellLocator* locator)
{
    baseChosen_ = true;
    baseFolder_.Assign(locator);
}

// Returns true only when it replaced the base and reselected; the caller then skips its own
// selecting. Nothing is done once the base has been chosen, or while a refit is already under way.
// If the selected folder has a path and the base is the desktop (no path), the base becomes the
// top of the selected folder's volume.
bool TFcCustomShellTree::FitBase()
{
    if (baseChosen_ || fittingBase_)
        return false;
    const IdList* selectedList = selectedFolder_.GetIdList();
    const IdList* baseList = baseFolder_.GetIdList();
    const QString path = PathOfIdList(selectedList);
    const QString basePath = PathOfIdList(baseList);
    // Browsing within the tree keeps it as it is; a folder outside it gives
    // it the top that folder opens at; a place without a path the desktop.
    // Within is told by the items, not by the path: a volume mounted in a
    // folder of the tree's volume is named through its own drive, and the
    // tree's nodes would not lead to it.
    const auto within = [selectedList, baseList] {
        // Example: base of 2 items, selection of 4 gives extra 2, and going up 2 must give the
        // base byte for byte. A selection shallower than the base gives a negative extra and
        // counts as outside.
        TFcIdListArray selected(selectedList);
        const int extra = selected.GetCount() - IdListItemCount(baseList);
        return extra >= 0 && CompareIdListBytes(selected.GoUp(extra), baseList) == 0;
    };
    if (path.isEmpty() ? basePath.isEmpty() : !basePath.isEmpty() && within())
        return false;
    // Copied first: changing the base clears `selectedFolder_` through its `OnChange`, and that
    // frees the list it held.
    IdListPtr selected(CopyIdList(selectedFolder_.GetIdList()));
    {
        // While set, the base's `OnChange` does not mark the base as chosen, and the nested
        // selection `OnChange` does not re-enter `FitBase`. The scope restores it.
        const QScopedValueRollback fitting(fittingBase_, true);
        if (path.isEmpty())
            baseFolder_.Clear();
        else
            baseFolder_.SetPathName(VolumeTreeTop(path));
        // The selection goes to the tree filled anew.
        selectedFolder_.SetIdList(selected.get());
    }
    return true;
}

// While the tree is publishing, an assignment coming back from a partner is dropped, and the list
// is pointed back at the tree's own selection instead.
void TFcCustomShellTree::SetSelectedFolder(TFcShellLocator* locator)
{
    if (updateLock_ == 0)
        selectedFolder_.Assign(locator);
    else if (shellList_)
        shellList_->SetFolder(&selectedFolder_);
}

// Dropped while the tree is publishing, as in `SetSelectedFolder`.
void TFcCustomShellTree::SetSelectedPathName(const QString& path)
{
    if (updateLock_ == 0)
        selectedFolder_.SetPathName(path);
}

void TFcCustomShellTree::SetOptions(TFcShellTreeOptions options)
{
    // Only a change of `stoDynamicRefresh` acts at once. The other bits take effect at the next
    // fill, or when they are next read.
    const bool refreshChanged = (options ^ options_) & stoDynamicRefresh;
    options_ = options;
    if (refreshChanged)
        SyncWatches();
}

// The old list is unlinked only if it still names this tree. The destroyed connection clears the
// pointer only if it is still this list, since connections made for earlier lists are not removed.
// The new list is shown the tree's selection at once.
void TFcCustomShellTree::SetShellList(TFcCustomShellList* list)
{
    if (shellList_ == list)
        return;
    if (shellList_ && shellList_->ShellTree() == this)
        shellList_->SetShellTree(nullptr);
    shellList_ = list;
    if (list) {
        list->SetShellTree(this);
        connect(list, &QObject::destroyed, this, [this, list] {
            if (shellList_ == list)
                shellList_ = nullptr;
        });
        list->SetFolder(&selectedFolder_);
    }
}

TFcCustomShellCombo* TFcCustomShellTree::ShellCombo() const
{
    return shellCombo_;
}

void TFcCustomShellTree::SetShellCombo(TFcCustomShellCombo* combo)
{
    shellCombo_ = combo;
}

// Returns null for a null node and for items without a shell record, such as items added by other
// code.
TFcShellTreeData* TFcCustomShellTree::GetDataFromNode(TFcTreeNode node) const
{
    if (!node)
        return nullptr;
    const auto it = data_.find(node.Item());
    return it == data_.end() ? nullptr : it->second.get();
}

// The first top-level item carrying shell data, which is the root `FillTree` adds for the base
// folder; returns an empty node if there is none.
TFcTreeNode TFcCustomShellTree::GetFirstRootLevelShellNode() const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        TFcTreeNode node(topLevelItem(i));
        if (NodeHasData(node))
            return node;
    }
    return {};
}

// A null parent stands for the root. Children are matched by the parent folder's `CompareIDs`,
// where 0 means the same item; an empty node is returned if none matches or the parent has no
// folder.
TFcTreeNode TFcCustomShellTree::FindNodeWithIdList(TFcTreeNode parent, const IdList* rel) const
{
    if (!parent)
        return GetFirstRootLevelShellNode();
    TFcShellTreeData* parentData = GetDataFromNode(parent);
    if (!parentData)
        return {};
    const ShellFolderPtr folder = parentData->GetThisIShf();
    if (!folder)
        return {};
    for (int i = 0; i < parent.Count(); ++i) {
        const TFcTreeNode child = parent.Child(i);
        TFcShellTreeData* data = GetDataFromNode(child);
        if (data && folder->CompareIDs(0, data->RelPidl(), rel) == 0)
            return child;
    }
    return {};
}

// Folders are always listed; hidden items and non-folders are added by the options.
unsigned TFcCustomShellTree::EnumFlags() const
{
    unsigned flags = SHCONTF_FOLDERS;
    if (options_ & stoShowHidden)
        flags |= SHCONTF_INCLUDEHIDDEN;
    if (options_ & stoIncludeNonFolders)
        flags |= SHCONTF_NONFOLDERS;
    return flags;
}

// `OnAddItem` may veto by clearing `allow`; with no handler every item is added.
bool TFcCustomShellTree::CanAdd(const ShellFolder* parent, const IdList* parentAbs, const IdList* rel,
                                std::uint32_t attributes)
{
    bool allow = true;
    if (OnAddItem)
        OnAddItem(this, parent, parentAbs, rel, attributes, allow);
    return allow;
}

// A null item succeeds and adds nothing. Only a failure from `GetAttributesOf` is returned as an
// error. Skips and vetoes also return success without a node, so callers that need the node check
// `lastInserted_`.
ShResult TFcCustomShellTree::AddNewShellNode(const ShellFolder* parent, const IdList* parentAbs, const IdList* rel,
                                             TFcTreeNode parentNode)
{
    if (!rel)
        return S_OK_;
    std::uint32_t attributes = kNodeAttributes;
    const ShellError e = parent->GetAttributesOf(1, &rel, attributes);
    if (!e.ok())
        return e.code;
    // Items outside the file system, with no file-system descendants, are left out unless
    // `stoVirtualFolders` is set.
    if (!(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) && !(options_ & stoVirtualFolders))
        return S_OK_;
    if (!CanAdd(parent, parentAbs, rel, attributes))
        return S_OK_;
    QString name;
    parent->GetDisplayNameOf(rel, fnInFolder, name);
    TFcTreeNode node = AddChild(parentNode, name);
    const bool folder = attributes & SFGAO_FOLDER;
    const bool subfolders = attributes & SFGAO_HASSUBFOLDER;
    // Example: a folder without subfolders gets no expander when non-folders are hidden; with
    // `stoIncludeNonFolders` any folder gets one, since it may hold files.
    node.SetHasChildren((options_ & stoIncludeNonFolders) ? (folder || subfolders) : (folder && subfolders));
    node.Item()->setData(0, kAttributesRole, attributes);
    // What a reader says the node is: its type.
    static const QString folderType = FileTypeName(QString(), true);
    const QString type = !(attributes & SFGAO_FILESYSTEM) ? GetFileTypeName(nullptr, attributes)
        : folder                                          ? folderType
                                                          : FileTypeName(name, false);
    node.Item()->setData(0, Qt::AccessibleDescriptionRole, type);
    auto record = std::make_unique<TFcShellTreeData>();
    // The record is tied to the parent's record and keeps only the relative list; its absolute
    // list comes from `GetAbsPidl`.
    record->SetData(GetDataFromNode(parentNode), rel);
    data_[node.Item()] = std::move(record);
    // `DoSetSelectedIdList` clears this before adding and reads it afterwards to learn whether a
    // node was really added.
    lastInserted_ = node;
    if (OnInsertItem)
        OnInsertItem(this, node);
    return S_OK_;
}

void TFcCustomShellTree::FillStart()
{
    if (OnFillStart)
        OnFillStart(this);
}

void TFcCustomShellTree::FillComplete()
{
    if (OnFillComplete)
        OnFillComplete(this);
}

// With a null node, the root for the base folder is added first and then read. If the enumeration
// fails, the node keeps its expander and is not marked read, so a later expand tries again. A node
// that turns out empty loses its expander.
void TFcCustomShellTree::FillTree(const ShellFolderPtr& folder, TFcTreeNode node)
{
    FillStart();
    const bool isRoot = !node;
    if (isRoot) {
        const IdList* base = baseFolder_.GetIdList();
        node = AddChild({}, ShellGetFriendlyNameForLastIdListElement(base));
        node.Item()->setData(0, kAttributesRole, SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
        auto record = std::make_unique<TFcShellTreeData>();
        record->SetData(nullptr, base);
        data_[node.Item()] = std::move(record);
        lastInserted_ = node;
        if (OnInsertItem)
            OnInsertItem(this, node);
    }
    TFcShellTreeData* data = GetDataFromNode(node);
    std::vector<IdListPtr> items;
    const ShellError e = folder ? folder->EnumObjects(EnumFlags(), items) : ShellError{E_FAIL_, {}};
    if (!e.ok()) {
        node.SetHasChildren(true);
        FillComplete();
        return;
    }
    node.Item()->setData(0, kReadRole, true);
    const IdList* parentAbs = data->GetAbsPidl();
    for (const IdListPtr& item : items)
        AddNewShellNode(folder.get(), parentAbs, item.get(), node);
    if (node.Count() == 0)
        node.SetHasChildren(false);
    SortNode(node);
    if (isRoot)
        node.Item()->setExpanded(true);
    FillComplete();
}

// Reads only nodes that claim children and have none yet. A folder read once and found empty has
// lost its expander, so only `ReReadNode` or `CreateNewFolder` bring it back.
void TFcCustomShellTree::ExpandNode(TFcTreeNode node)
{
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data || node.Count() > 0 || !node.HasChildren())
        return;
    TFcWaitCursor wait;
    FillTree(data->GetThisIShf(), node);
}

// A null node sorts every top-level node; a node with fewer than 2 shell children is left as it
// is. The lock keeps current changes made while children are taken out from being published;
// `Change` then only records the selection.
void TFcCustomShellTree::SortNode(TFcTreeNode node)
{
    if (!node) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            SortNode(TFcTreeNode(topLevelItem(i)));
        return;
    }
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data || node.Count() < 2)
        return;
    const ShellFolderPtr folder = data->GetThisIShf();
    if (!folder)
        return;
    TFcCountScope lock(updateLock_);
    QTreeWidgetItem* current = currentItem();
    // Taking a child out forgets which of them were open.
    std::vector<QTreeWidgetItem*> open;
    // Collects every expanded descendant, depth first, so all of them can be opened again after
    // the moves.
    std::vector<QTreeWidgetItem*> walk;
    for (int i = 0; i < node.Count(); ++i)
        walk.push_back(node.Child(i).Item());
    while (!walk.empty()) {
        QTreeWidgetItem* item = walk.back();
        walk.pop_back();
        if (item->isExpanded()) {
            open.push_back(item);
            for (int i = 0; i < item->childCount(); ++i)
                walk.push_back(item->child(i));
        }
    }
    // The folder's order, each item's details read once; nodes without shell
    // data go after the others.
    QTreeWidgetItem* parent = node.Item();
    QList<QTreeWidgetItem*> shell;
    QList<QTreeWidgetItem*> others;
    std::vector<const IdList*> lists;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (TFcShellTreeData* d = GetDataFromNode(TFcTreeNode(child))) {
            shell.push_back(child);
            lists.push_back(d->RelPidl());
        } else {
            others.push_back(child);
        }
    }
    QList<QTreeWidgetItem*> sorted;
    // `SortOrder` returns indices into `lists`, which match the positions in `shell`.
    for (int index : folder->SortOrder(0, lists))
        sorted.push_back(shell[index]);
    sorted += others;
    // Only the items out of place move: the rest (a folder just read in
    // moves, the one with the keys mostly not) stay in the model as they
    // were, and a screen reader keeps the object it holds of them.
    for (int i = 0; i < sorted.size(); ++i)
        if (parent->child(i) != sorted[i])
            parent->insertChild(i, parent->takeChild(parent->indexOfChild(sorted[i])));
    {
        // Blocked so that reopening does not run `ExpandNode` and `SyncWatches` for folders that
        // are already read.
        const QSignalBlocker quiet(this);
        for (QTreeWidgetItem* item : open)
            item->setExpanded(true);
    }
    // Moving the current item out and back in can clear or move it, so it is put back.
    if (current && currentItem() != current)
        setCurrentItem(current);
}

// While the tree is busy, the fill is only marked as due, and it runs later through `closeEditor`,
// `ProcessMenu` or `startDrag`. If the base folder cannot be opened, the error is shown and the
// tree stays empty. The selection is set with `immediate_`, so it is published without the
// keyboard delay, and `Synchronize` then runs any action still waiting on the timer.
void TFcCustomShellTree::FillItems()
{
    if (Busy()) {
        refreshPending_ = true;
        return;
    }
    TFcWaitCursor wait;
    DeleteAllNodes();
    ShellFolderPtr root;
    const ShellError e = ShellGetFolderFromIdList(baseFolder_.GetIdList(), root);
    if (!e.ok()) {
        if (ShowError)
            ShowError(e.text);
        return;
    }
    filled_ = true;
    FillTree(root, {});
    immediate_ = true;
    // No list was assigned to the selection, so the root is selected; otherwise the tree walks
    // down to the selected folder.
    if (!selectedFolder_.GetIdList() && selectedFolder_.GetKind() == TFcShellLocator::ByIdList)
        SetSelected(GetFirstRootLevelShellNode());
    else
        DoSetSelectedIdList(selectedFolder_.GetIdList());
    immediate_ = false;
    Synchronize(false);
    SyncWatches();
}

// Walks from the root down to the folder at `abs`, reading and adding nodes on the way, and then
// selects it. The list is copied first because selecting publishes, and publishing replaces the
// list held by `selectedFolder_`, which `abs` may be.
void TFcCustomShellTree::DoSetSelectedIdList(const IdList* abs)
{
    if (updateLock_ > 0)
        return;
    immediate_ = true;
    TFcIdListArray base(baseFolder_.GetIdList());
    IdListPtr targetCopy(CopyIdList(abs));
    TFcIdListArray target(targetCopy.get());
    const int baseDepth = base.GetCount();
    const int depth = target.GetCount();
    TFcTreeNode root = GetFirstRootLevelShellNode();
    if (!root)
        return;
    // A target at or above the base selects the root. Example: base depth 2, target depth 1 gives
    // the root; only a non-empty target opens it.
    if (depth == 0 || depth <= baseDepth) {
        if (depth > 0) {
            ExpandNode(root);
            root.Item()->setExpanded(true);
        }
        SetSelected(root);
        scrollToItem(root.Item());
        immediate_ = false;
        return;
    }
    // A tree that chose its own top shows the folder chosen for it open, its
    // subfolders in sight below the path that leads to it.
    const bool expandLast =
        !baseChosen_ || (shellList_ && (shellList_->Options() & sloHideFoldersWhenLinkedToTree));
    // Example: base depth 2, target depth 4 steps through i = 2 and 3. The node at i = 2 is
    // opened, and the last node is opened only when `expandLast` holds.
    TFcTreeNode current = root;
    ExpandNode(current);
    current.Item()->setExpanded(true);
    for (int i = baseDepth; i < depth; ++i) {
        TFcShellTreeData* data = GetDataFromNode(current);
        const ShellFolderPtr folder = data ? data->GetThisIShf() : nullptr;
        if (!folder)
            break;
        const IdList* element = target.GetItem(i);
        TFcTreeNode child = FindNodeWithIdList(current, element);
        if (!child) {
            // Cleared so that an unchanged empty value afterwards means the child was skipped or
            // vetoed.
            lastInserted_ = {};
            const ShResult r = AddNewShellNode(folder.get(), data->GetAbsPidl(), element, current);
            if (Failed(r)) {
                if (Beep)
                    Beep();
                break;
            }
            if (!lastInserted_)
                break;  // skipped or refused: stop quietly
            child = lastInserted_;
        }
        current = child;
        if (i < depth - 1 || expandLast) {
            ExpandNode(current);
            current.Item()->setExpanded(true);
        }
    }
    SetSelected(current);
    scrollToItem(current.Item());
    immediate_ = false;
}

// When the tree is not locked, `OnChange` always runs. Then a keyboard move with a linked list
// waits for the timer, and any other move is published at once. While locked, only the selection
// is recorded, and nothing is published.
void TFcCustomShellTree::Change(TFcTreeNode node)
{
    if (updateLock_ == 0) {
        if (OnChange)
            OnChange(this, node);
        if (!NodeHasData(node))
            return;
        if (!immediate_ && shellList_) {
            // A refresh already due goes along with the publish.
            timer_.stop();
            timerAction_ |= kPublishDue;
            timer_.setInterval(kKeyboardDelayMs);
            timer_.start();
            return;
        }
        Publish(node);
    } else if (TFcShellTreeData* data = GetDataFromNode(node)) {
        selectedFolder_.SetIdList(data->GetAbsPidl());
    }
}

// Published under the lock, so a partner assigning the folder back goes through the locked branch
// of `SetSelectedFolder` and does not move the tree.
void TFcCustomShellTree::Publish(TFcTreeNode node)
{
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data)
        return;
    {
        TFcCountScope lock(updateLock_);
        selectedFolder_.SetIdList(data->GetAbsPidl());
        if (shellList_)
            shellList_->TreeChanged(data->GetAbsPidl());
        if (shellCombo_)
            shellCombo_->TreeChanged(data->GetAbsPidl());
    }
    immediate_ = false;
}

void TFcCustomShellTree::TimerElapsed()
{
    timer_.stop();
    // The bits are taken and cleared before anything runs, so notices raised by the refresh itself
    // set fresh bits for a later expiry.
    const int action = timerAction_;
    timerAction_ = 0;
    // The folder the keys came to is published first: the refresh keeps
    // the current node and would not tell anyone of it again.
    if (action & kPublishDue)
        Publish(GetSelected());
    if (action & kRefreshDue)
        RefreshNodes();
}

// With `force`, the list and the combo synchronize first. Then an action waiting on the timer runs
// now instead of after its delay.
void TFcCustomShellTree::Synchronize(bool force)
{
    if (force && shellList_)
        shellList_->Synchronize(false);
    if (force && shellCombo_)
        shellCombo_->Synchronize(false);
    if (timer_.isActive())
        TimerElapsed();
}

// Does nothing with no selection or at the root, and stops at the top. Example: 5 levels from
// depth 2 ends at the root. `immediate_` makes the move publish at once.
void TFcCustomShellTree::GoUp(int levels)
{
    TFcTreeNode node = GetSelected();
    if (!node || !node.Parent())
        return;
    for (int i = 0; i < levels && node.Parent(); ++i)
        node = node.Parent();
    immediate_ = true;
    SetSelected(node);
    immediate_ = false;
}

// Recurses into the children first and clears the pointers that would otherwise dangle.
// `OnDeleteItem` sees each record before it is erased.
void TFcCustomShellTree::ForgetData(QTreeWidgetItem* item)
{
    if (item == hoverItem_)
        hoverItem_ = nullptr;
    if (item == editedItem_)
        editedItem_ = nullptr;
    for (int i = 0; i < item->childCount(); ++i)
        ForgetData(item->child(i));
    const auto it = data_.find(item);
    if (it == data_.end())
        return;
    if (OnDeleteItem)
        OnDeleteItem(this, TFcTreeNode(item), it->second.get());
    data_.erase(it);
}

void TFcCustomShellTree::DeleteNode(QTreeWidgetItem* item)
{
    ForgetData(item);
    if (lastInserted_.Item() == item)
        lastInserted_ = {};
    delete item;
}

// The current item is cleared under the lock first, so deleting items does not move the current
// item through siblings and publish each one.
void TFcCustomShellTree::DeleteAllNodes()
{
    TFcCountScope lock(updateLock_);
    setCurrentItem(nullptr);
    while (topLevelItemCount() > 0)
        DeleteNode(topLevelItem(0));
    data_.clear();
    lastInserted_ = {};
}

// Gives back all nodes, watches, pending timer work and icons. With `filled_` false, `event`
// ignores notices until the next fill.
void TFcCustomShellTree::ReleaseNodes()
{
    timer_.stop();
    timerAction_ = 0;
    refreshPending_ = false;
    changeThread_.reset();
    DeleteAllNodes();
    filled_ = false;
    images_.Clear();
}

// An empty tree gets a full fill. Otherwise the folders already read are read again in place.
// `remembered` is moved up by `ReReadNode` when its node goes away, and it is then reselected with
// `immediate_`, so the list hears of the new folder at once.
void TFcCustomShellTree::RefreshNodes()
{
    if (Busy()) {
        refreshPending_ = true;
        return;
    }
    if (topLevelItemCount() == 0) {
        FillItems();
        return;
    }
    TFcWaitCursor wait;
    FillStart();
    TFcTreeNode remembered = GetSelected();
    {
        TFcCountScope lock(updateLock_);
        setCurrentItem(nullptr);
        ReReadNode(GetFirstRootLevelShellNode(), remembered);
    }
    immediate_ = true;
    if (remembered)
        SetSelected(remembered);
    immediate_ = false;
    FillComplete();
    SyncWatches();
}

void TFcCustomShellTree::ReReadNode(TFcTreeNode node, TFcTreeNode& remembered)
{
    // Only folders already read: an empty one read before may have gained folders.
    TFcShellTreeData* data = GetDataFromNode(node);
    // Never-read folders (no children, no read mark) are skipped, since they are read when first
    // opened.
    if (!data || (node.Count() == 0 && !node.Item()->data(0, kReadRole).toBool()))
        return;
    const ShellFolderPtr folder = data->GetThisIShf();
    if (!folder)
        return;
    std::vector<IdListPtr> fresh;
    if (!folder->EnumObjects(EnumFlags(), fresh).ok())
        return;
    std::vector<TFcTreeNode> children;
    std::vector<const IdList*> shown;
    for (int i = 0; i < node.Count(); ++i) {
        const TFcTreeNode child = node.Child(i);
        if (TFcShellTreeData* d = GetDataFromNode(child)) {
            children.push_back(child);
            shown.push_back(d->RelPidl());
        }
    }
    std::vector<const IdList*> freshLists;
    freshLists.reserve(fresh.size());
    for (const IdListPtr& p : fresh)
        freshLists.push_back(p.get());
    // `removed` indexes into `shown` and `children`; `added` indexes into `freshLists`.
    const IdListDiff diff = DiffIdLists(shown, freshLists);
    for (auto it = diff.removed.rbegin(); it != diff.removed.rend(); ++it) {
        QTreeWidgetItem* gone = children[static_cast<std::size_t>(*it)].Item();
        // Example: the remembered node is a/b/c and b has vanished, so the selection falls back to
        // a, the node being read.
        for (QTreeWidgetItem* p = remembered.Item(); p; p = p->parent()) {
            if (p == gone) {
                remembered = node;
                break;
            }
        }
        DeleteNode(gone);
    }
    for (int index : diff.added)
        AddNewShellNode(folder.get(), data->GetAbsPidl(), freshLists[static_cast<std::size_t>(index)], node);
    if (!diff.added.empty())
        SortNode(node);
    if (node.Count() == 0)
        node.SetHasChildren(false);
    // Recurses into every child; nodes just added have no read mark and no children, so they
    // return at once.
    for (int i = 0; i < node.Count(); ++i)
        ReReadNode(node.Child(i), remembered);
}

int TFcCustomShellTree::WatchCount() const
{
    return changeThread_ ? changeThread_->UsedSlots() : 0;
}

// With dynamic refresh off, the handles are dropped but the thread is kept. Otherwise every handle
// is replaced with one per folder on show, in top-to-bottom order. Folders beyond `kSlotCount`
// stay unwatched, and folders without a path never get a handle. Non-folder names are watched only
// when such items are shown.
void TFcCustomShellTree::SyncWatches()
{
    if (!(options_ & stoDynamicRefresh)) {
        if (changeThread_)
            changeThread_->RemoveAllChangeHandles();
        return;
    }
    if (topLevelItemCount() == 0)
        return;
    if (!changeThread_)
        changeThread_ = std::make_unique<TChangeHandlerThread>(this, ChangeNotifyEventType());
    changeThread_->RemoveAllChangeHandles();
    const std::uint32_t filter =
        FILE_NOTIFY_CHANGE_DIR_NAME | ((options_ & stoIncludeNonFolders) ? FILE_NOTIFY_CHANGE_FILE_NAME : 0u);
    int added = 0;
    std::vector<QTreeWidgetItem*> stack;
    // Pushed in reverse, so that popping visits the nodes from top to bottom.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    while (!stack.empty() && added < TChangeHandlerThread::kSlotCount) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        // The folders on show: expanded ones, and those read and found empty.
        const bool read = item->data(0, kReadRole).toBool();
        if (!item->isExpanded() && !(read && item->childCount() == 0))
            continue;
        if (TFcShellTreeData* data = GetDataFromNode(TFcTreeNode(item))) {
            const QString path = data->GetPathName();
            int index = -1;
            if (!path.isEmpty() && changeThread_->AddChangeHandle(path, filter, false, index))
                ++added;
        }
        if (item->isExpanded()) {
            for (int i = item->childCount() - 1; i >= 0; --i)
                stack.push_back(item->child(i));
        }
    }
}

void TFcCustomShellTree::DeviceChanged()
{
    // Out of sight (its page turned away, its nodes given back) the tree
    // reads its folders when it shows again: a drive mounted meanwhile would
    // otherwise read every folder, start a watching thread and keep it for
    // a tree nobody sees.
    if (!isVisible()) {
        devicesChangedHidden_ = true;
        return;
    }
    devicesChangedHidden_ = false;
    FlushDriveInfoCache();
    LockFlushDriveInfoCache();
    RefreshNodes();
    UnlockFlushDriveInfoCache();
}

// The shell is asked once per node; later calls reuse the index cached in `kSystemIconRole`. The
// overlay and the hidden look come from the stored attributes.
void TFcCustomShellTree::GetImageIndex(TFcTreeNode node)
{
    QTreeWidgetItem* item = node.Item();
    TFcShellTreeData* data = GetDataFromNode(node);
    if (data && !item->data(0, kSystemIconRole).isValid()) {
        const std::uint32_t attributes = item->data(0, kAttributesRole).toUInt();
        const int system = ShellGetIconIndex(data->GetAbsPidl(), IconVariant::Normal);
        item->setData(0, kSystemIconRole, system);
        node.SetImageIndex(images_.Index(system, OverlayForAttributes(attributes), attributes & SFGAO_HIDDEN));
    }
    TFcCustomTreeView::GetImageIndex(node);
}

// The same caching as `GetImageIndex`, for the open image.
void TFcCustomShellTree::GetSelectedIndex(TFcTreeNode node)
{
    QTreeWidgetItem* item = node.Item();
    TFcShellTreeData* data = GetDataFromNode(node);
    if (data && !item->data(0, kOpenIconRole).isValid()) {
        const std::uint32_t attributes = item->data(0, kAttributesRole).toUInt();
        const int system = ShellGetIconIndex(data->GetAbsPidl(), IconVariant::Open);
        item->setData(0, kOpenIconRole, system);
        node.SetSelectedIndex(images_.Index(system, OverlayForAttributes(attributes), attributes & SFGAO_HIDDEN));
    }
    TFcCustomTreeView::GetSelectedIndex(node);
}

bool TFcCustomShellTree::event(QEvent* e)
{
    if (e->type() == ChangeNotifyEventType()) {
        // A notice posted before the nodes were given back finds nothing to read again.
        if (ignoreNextNotification_ || Busy() || !filled_) {
            ignoreNextNotification_ = false;
            return true;
        }
        // Notices are gathered from the first one on: a folder that changes
        // all the time (a busy /tmp) would otherwise put the refresh off for
        // ever, and a publish the keys left due must not be lost to it.
        timerAction_ |= kRefreshDue;
        if (!timer_.isActive()) {
            // The refresh follows a notice after 400 ms when the tree has the focus and after 2000
            // ms otherwise.
            timer_.setInterval(hasFocus() ? 400 : 2000);
            timer_.start();
        }
        return true;
    }
    return TFcCustomTreeView::event(e);
}

// A tree set to fill itself and still empty fills now, which also covers any device change it
// missed. Otherwise a device change missed while hidden is handled now.
void TFcCustomShellTree::showEvent(QShowEvent* e)
{
    TFcCustomTreeView::showEvent(e);
    if ((options_ & stoAutoFill) && topLevelItemCount() == 0) {
        devicesChangedHidden_ = false;
        FillItems();
    } else if (devicesChangedHidden_) {
        DeviceChanged();
    }
}

void TFcCustomShellTree::mousePressEvent(QMouseEvent* e)
{
    // A click publishes its selection at once.
    immediate_ = true;
    TFcCustomTreeView::mousePressEvent(e);
    immediate_ = false;
}

// A refresh put off while the name editor was open runs once it closes.
void TFcCustomShellTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    TFcCustomTreeView::closeEditor(editor, hint);
    if (refreshPending_ && !Busy()) {
        refreshPending_ = false;
        RefreshNodes();
    }
}

bool TFcCustomShellTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A name opens for editing by a key or a menu, never by a click: a
    // click on the chosen folder and a key typed after it rename nothing.
    if (trigger == SelectedClicked || trigger == DoubleClicked || trigger == AnyKeyPressed)
        return false;
    // Only triggers that can open an editor are checked; `CurrentChanged` and `NoEditTriggers`
    // pass straight to the base.
    if (trigger != NoEditTriggers && trigger != CurrentChanged) {
        TFcShellTreeData* data = GetDataFromNode(TFcTreeNode(itemFromIndex(index)));
        if (data && (ReadOnly() || data->GetPathName().isEmpty()))
            return false;
        // Every key comes here; only one that opens an editor is refused.
        // The reason is said before the shell is asked whether the folder
        // can be renamed at all: it says no for the user's home folder, and
        // F2 there must not pass in silence.
        const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
        if (data && opens && !IsEditing() && !MayOpenNameEditor(data->GetPathName(), Commands, this))
            return false;
        if (data && !data->GetEditable())
            return false;
    }
    // The edited item is recorded for `commitData`, which renames that node rather than the
    // current one.
    const bool editing = TFcCustomTreeView::edit(index, trigger, event);
    if (editing && trigger != NoEditTriggers && trigger != CurrentChanged)
        editedItem_ = itemFromIndex(index);
    return editing;
}

// Other editors, and nodes without shell data, use the base commit. An unchanged or
// empty-after-trim-equal name does nothing. `renameAsked_` keeps a second commit from asking again
// while the question is open. A persistent index is used because the node may be deleted before
// the answer comes.
void TFcCustomShellTree::commitData(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    TFcTreeNode node(editedItem_);
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!line || !data) {
        TFcCustomTreeView::commitData(editor);
        return;
    }
    // The editor commits once more when the focus leaves it after closing.
    const QString text = line->text().trimmed();
    if (!IsEditing() || text == node.Text() || renameAsked_)
        return;
    renameAsked_ = true;
    const QPersistentModelIndex index(indexFromItem(node.Item()));
    RenameAfterQuestion(data->GetPathName(), text, Commands, this, [this, index, text](bool yes) {
        renameAsked_ = false;
        // The node may have been read anew meanwhile.
        if (yes && index.isValid())
            RenameNode(TFcTreeNode(itemFromIndex(index)), text);
    });
}

// The rename's own change notice is set to be ignored and is restored on failure. After a rename,
// the node's relative list is replaced, and its cached data and its children's (whose paths derive
// from it) are flushed. Then the node is re-sorted among its siblings.
bool TFcCustomShellTree::RenameNode(TFcTreeNode node, const QString& text)
{
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data || text == node.Text())
        return false;
    const QString path = data->GetPathName();
    const QFileInfo info(path);
    QString error;
    ignoreNextNotification_ = true;
    ++updateLock_;
    const bool ok = RenameShellItem(info.absolutePath(), info.fileName(), text, &error);
    --updateLock_;
    if (!ok) {
        ignoreNextNotification_ = false;
        if (ShowError)
            ShowError(error);
        return false;
    }
    IdListPtr abs;
    if (IdListFromPath(info.absolutePath() + QLatin1Char('/') + text, abs).ok() && abs) {
        data->SetRelPidl(LastItem(abs.get()));
        data->Flush();
        for (int i = 0; i < node.Item()->childCount(); ++i)
            if (TFcShellTreeData* child = GetDataFromNode(TFcTreeNode(node.Item()->child(i))))
                child->Flush();
    }
    node.SetText(text);
    // The selected folder and the linked list move to the new name: the old
    // path is gone.
    if (node == GetSelected())
        Publish(node);
    if (node.Parent())
        SortNode(node.Parent());
    AnnounceRenamed(this, indexFromItem(node.Item()));
    if (Commands.FilesChanged)
        Commands.FilesChanged();
    return true;
}

bool TFcCustomShellTree::EditNode(TFcTreeNode node)
{
    if (!node)
        return false;
    scrollToItem(node.Item());
    setCurrentItem(node.Item());
    const QModelIndex index = indexFromItem(node.Item());
    return edit(index, EditKeyPressed, nullptr);
}

// `Open` only selects the node. `Paste` goes into the node's folder. `Delete` acts on the folder
// from its parent and never on a root node. After a paste or delete succeeds, the tree and the
// list are refreshed; other commands leave refreshing to the caller.
bool TFcCustomShellTree::DoCommandForNode(TFcTreeNode node, const QString& verb)
{
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data)
        return false;
    CompleteHooks(Commands, this);
    const QString path = data->GetPathName();
    const ShellCommand command = CommandOfVerb(verb);
    switch (command) {
    case ShellCommand::Open:
        setCurrentItem(node.Item());
        return true;
    case ShellCommand::Rename: return EditNode(node);
    case ShellCommand::Paste:
    case ShellCommand::Delete: {
        if (path.isEmpty())
            return false;
        if (command == ShellCommand::Delete && node.Item()->parent() == nullptr)
            return false;  // a root node stays
        ignoreNextNotification_ = true;
        const bool done = command == ShellCommand::Paste
            ? RunShellCommand(command, {}, path, Commands)
            : RunShellCommand(command, {path}, QFileInfo(path).absolutePath(), Commands);
        if (!done) {
            ignoreNextNotification_ = false;
            return false;
        }
        RefreshNodes();
        if (shellList_)
            shellList_->RefreshItems();
        if (Commands.FilesChanged)
            Commands.FilesChanged();
        return true;
    }
    case ShellCommand::None: return false;
    default:
        if (path.isEmpty())
            return false;
        return RunShellCommand(command, {path}, QFileInfo(path).absolutePath(), Commands);
    }
}

// The menu is built for a single folder. `menuActive_` keeps a context-menu request during
// tracking from opening a second menu. Ids 1 to `kLastSendToId` are send-to targets, taken
// 0-based; ids from `kFirstCommandId` are commands. A refresh put off while the menu was open runs
// at the end.
void TFcCustomShellTree::ProcessMenu(TFcTreeNode node, QPoint pos)
{
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data || !data->GetAbsPidl())
        return;
    CompleteHooks(Commands, this);
    const QString path = data->GetPathName();
    ShellSelection sel;
    sel.count = 1;
    sel.anyFolder = true;
    sel.allHavePaths = !path.isEmpty();
    sel.isRoot = node.Item()->parent() == nullptr;
    sel.canRename = !ReadOnly() && sel.allHavePaths && !sel.isRoot && data->GetEditable();
    sel.targetIsFolder = true;
    sel.canCreate = !ReadOnly() && sel.allHavePaths;
    sel.clipboardHasFiles = ClipboardHasFiles();
    const QString sendToFolder =
        Commands.SendToFolder.isEmpty() ? ShellGetSpecialFolderPath(csidlSendTo) : Commands.SendToFolder;
    std::unique_ptr<QMenu> menu(
        CreateShellMenu(BuildShellMenu(sel, ReadSendToFolder(sendToFolder)), this, OnPopupHint, this));
    menuActive_ = true;
    const int id = Commands.TrackMenu(menu.get(), viewport()->mapToGlobal(pos));
    menuActive_ = false;
    menu.reset();
    if (id >= 1 && id <= kLastSendToId) {
        ProcessSendTo(node, id - 1);
    } else if (id >= kFirstCommandId) {
        const ShellCommand command = CommandFromId(id);
        if (command == ShellCommand::Rename)
            EditNode(node);
        else if (command == ShellCommand::NewFolder) {
            setCurrentItem(node.Item());
            CreateNewFolder();
        } else if (DoCommandForNode(node, VerbOfCommand(command)) && command != ShellCommand::Cut
                   && command != ShellCommand::Copy && command != ShellCommand::Paste
                   && command != ShellCommand::Delete)
            RefreshNodes();  // paste and delete refresh themselves
    }
    if (refreshPending_ && !Busy()) {
        refreshPending_ = false;
        RefreshNodes();
    }
}

void TFcCustomShellTree::ProcessSendTo(TFcTreeNode node, int index)
{
    TFcShellTreeData* data = GetDataFromNode(node);
    if (!data)
        return;
    CompleteHooks(Commands, this);
    RunSendTo(index, {data->GetPathName()}, Commands);
}

// Needs a selected folder with a path and a writable tree. After a refresh, the selected node is
// opened and the child whose text matches the new name is put into editing. Example: a new folder
// in an unread, empty folder first regains the expander, so `ExpandNode` reads it.
bool TFcCustomShellTree::CreateNewFolder()
{
    const QString folder = SelectedPathName();
    if (folder.isEmpty() || ReadOnly())
        return false;
    CompleteHooks(Commands, this);
    QString name;
    ignoreNextNotification_ = true;
    if (!FcShCreateNewFolder(folder, name, Commands.ShowError)) {
        ignoreNextNotification_ = false;
        return false;
    }
    RefreshNodes();
    if (Commands.FilesChanged)
        Commands.FilesChanged();
    TFcTreeNode selected = GetSelected();
    if (!selected)
        return true;
    // A folder that had no folders was never read: it has one now.
    if (selected.Count() == 0)
        selected.SetHasChildren(true);
    ExpandNode(selected);
    selected.Item()->setExpanded(true);
    for (int i = 0; i < selected.Item()->childCount(); ++i) {
        TFcTreeNode child(selected.Item()->child(i));
        if (child.Text() == name) {
            EditNode(child);
            break;
        }
    }
    return true;
}

void TFcCustomShellTree::NodeContextMenu(TFcTreeNode node, QPoint& pos, QMenu*& menu)
{
    // The base may supply a menu. With shell menus on, it is dropped and the shell menu is run in
    // its place.
    TFcCustomTreeView::NodeContextMenu(node, pos, menu);
    if (!(options_ & stoContextMenus) || !node || menuActive_)
        return;
    menu = nullptr;
    ProcessMenu(node, pos);
}

// Returns false when editing, when default keys are off, or for keys not in the tree table.
// `SelectAll` returns false so the key goes on to the base handling.
bool TFcCustomShellTree::HandleKey(QKeyEvent* e)
{
    if (!(options_ & stoDefaultKeyHandling) || IsEditing())
        return false;
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    ShellKeyAction action{};
    if (!FindKeyAction(TreeKeyTable(), ShortCutOfKey(e->key(), mods), action))
        return false;
    const TFcTreeNode node = GetSelected();
    switch (action) {
    case ShellKeyAction::Edit: EditNode(node); break;
    case ShellKeyAction::Refresh: RefreshNodes(); break;
    case ShellKeyAction::Cut: DoCommandForNode(node, QStringLiteral("cut")); break;
    case ShellKeyAction::Copy: DoCommandForNode(node, QStringLiteral("copy")); break;
    case ShellKeyAction::Paste: DoCommandForNode(node, QStringLiteral("paste")); break;
    case ShellKeyAction::Delete: DoCommandForNode(node, QStringLiteral("delete")); break;
    case ShellKeyAction::SelectAll: return false;
    }
    return true;
}

void TFcCustomShellTree::keyPressEvent(QKeyEvent* e)
{
    if (HandleKey(e)) {
        e->accept();
        return;
    }
    TFcCustomTreeView::keyPressEvent(e);
}

void TFcCustomShellTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TFcCustomTreeView::currentChanged(current, previous);
    // The view's own autoscroll is off for the drag's sake, and with it the
    // view would stay where it is while the arrows or a typed name move the
    // current folder out of sight: the user would see nothing happen.
    if (current.isValid() && isVisible() && !dragActive_ && !scrollTimer_.isActive())
        scrollTo(current);
}

// `target` is filled whenever the item has shell data, even when the effect turns out to be none.
unsigned TFcCustomShellTree::DropEffectAt(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                          Qt::DropActions possible, QString* target) const
{
    if (!(options_ & stoOleDrop) || ReadOnly())
        return DropNone;
    TFcShellTreeData* d = GetDataFromNode(TFcTreeNode(itemAt(pos)));
    if (!d)
        return DropNone;
    const QString folder = d->GetPathName();
    if (target)
        *target = folder;
    return DropEffectOnFolder(FilesOfMimeData(data), folder, modifiers & Qt::ControlModifier,
                              modifiers & Qt::ShiftModifier, static_cast<unsigned>(possible.toInt()));
}

unsigned TFcCustomShellTree::DropFiles(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                       Qt::DropActions possible)
{
    QString target;
    const unsigned effect = DropEffectAt(pos, data, modifiers, possible, &target);
    // After the files are carried, the tree and the linked list are reread.
    return CarryDrop(data, target, effect, Commands, this, [this] {
        RefreshNodes();
        if (shellList_)
            shellList_->RefreshItems();
    });
}

QMimeData* TFcCustomShellTree::DragData(TFcTreeNode node, Qt::DropActions* allowed) const
{
    TFcShellTreeData* data = GetDataFromNode(node);
    // Only non-root nodes with a path can be dragged.
    if (!data || !node.Item()->parent())
        return nullptr;  // the root stays where it is
    const QString path = data->GetPathName();
    if (path.isEmpty())
        return nullptr;
    if (allowed)
        *allowed = Qt::DropActions(static_cast<int>(AllowedEffects({ItemEffects(path)})));
    return CreateShellMimeData({path}, false);
}

// Scrolls one step when the position is within 20 px of the top or bottom edge, or within 26 px of
// the left or right edge.
void TFcCustomShellTree::DoDropTargetAutoscroll(QPoint pos)
{
    const QRect area = viewport()->rect();
    if (pos.y() < area.top() + 20)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (pos.y() > area.bottom() - 20)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (pos.x() < area.left() + 26)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (pos.x() > area.right() - 26)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void TFcCustomShellTree::startDrag(Qt::DropActions)
{
    // `dragActive_` stops a second drag from starting during `exec` and keeps `currentChanged`
    // from scrolling. A refresh put off during the drag runs after it.
    if (!(options_ & stoOleDrag) || dragActive_)
        return;
    Qt::DropActions allowed;
    QMimeData* data = DragData(TFcTreeNode(currentItem()), &allowed);
    if (!data)
        return;
    if (!allowed) {
        delete data;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    dragActive_ = true;
    drag->exec(allowed, Qt::MoveAction);
    dragActive_ = false;
    if (refreshPending_) {
        refreshPending_ = false;
        RefreshNodes();
    }
}

void TFcCustomShellTree::dragEnterEvent(QDragEnterEvent* e)
{
    scrollTimer_.start();
    dragMoveEvent(e);
    // Stay a target while the drag moves on to a place that takes it.
    if ((options_ & stoOleDrop) && !FilesOfMimeData(e->mimeData()).isEmpty())
        e->accept();
}

void TFcCustomShellTree::dragMoveEvent(QDragMoveEvent* e)
{
    // A move onto another item restarts the hover timer, and only for a collapsed item. The effect
    // shown comes from `DropEffectAt`, so a place that cannot take the drop is refused.
    dragPos_ = e->position().toPoint();
    QTreeWidgetItem* under = itemAt(dragPos_);
    if (under != hoverItem_) {
        hoverItem_ = under;
        hoverTimer_.stop();
        if (under && !under->isExpanded())
            hoverTimer_.start();
    }
    const unsigned effect = DropEffectAt(dragPos_, e->mimeData(), e->modifiers(), e->possibleActions());
    if (effect == DropNone) {
        e->ignore();
        return;
    }
    e->setDropAction(static_cast<Qt::DropAction>(effect));
    e->accept();
}

void TFcCustomShellTree::dragLeaveEvent(QDragLeaveEvent* e)
{
    scrollTimer_.stop();
    hoverTimer_.stop();
    hoverItem_ = nullptr;
    e->accept();
}

void TFcCustomShellTree::dropEvent(QDropEvent* e)
{
    scrollTimer_.stop();
    hoverTimer_.stop();
    hoverItem_ = nullptr;
    // Hover state is cleared before the drop. The effect that `DropFiles` reports is the one given
    // back to the drag source.
    const unsigned effect = DropFiles(e->position().toPoint(), e->mimeData(), e->modifiers(), e->possibleActions());
    if (effect == DropNone) {
        e->ignore();
        return;
    }
    e->setDropAction(static_cast<Qt::DropAction>(effect));
    e->accept();
}

}  // namespace tw::controls::shell
