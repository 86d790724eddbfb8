/*
 * Shows one shell folder's children as list rows, each TFcListItem paired through data_ with a
 * TFcShellListData that holds its relative id list. FillItems resolves folder_ to a shell folder,
 * and FillList enumerates it: ShouldInclude filters each child and AddShellItem builds its row and
 * icon. RefreshItems instead diffs a fresh enumeration against the rows already shown. Change
 * notices from the watcher thread arrive in event(), which gathers them with timer_; TimerElapsed
 * then brings the linked tree or combo up to date and refreshes. Navigation goes through the
 * linked tree, the combo or folder_, and every folder change ends in HandleOnFolderChanged;
 * renames, menus, keys and drag and drop come in through the model's edit hook and eventFilter.
 */
#include "controls/shellctrls/fcshelllist.h"

#include "controls/base/fcboxkeys.h"
#include "controls/shellctrls/fcshellcombo.h"

#include "controls/foundation/fcwaitcursor.h"
#include "controls/shell/fcdevicechange.h"
#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcshellconsts.h"
#include "controls/shell/fcshellutils.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QFileInfo>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cerrno>
#include <cstdlib>

namespace tw::controls::shell {

namespace {

// Handed in as the request to GetAttributesOf in ShouldInclude; the attributes read back then
// decide filtering, the overlay and ghosting.
constexpr std::uint32_t kListAttributes = 0x720B0000u;

}  // namespace

TFcCustomShellList::TFcCustomShellList(QWidget* parent) : TFcCustomListView(parent)
{
    SetFillLastColumn(false);
    // Both views draw from this list's own image lists. AddShellItem asks both lists for the same
    // icon, so one ImageIndex serves either view.
    SetSmallImages(images_.List());
    SetLargeImages(largeImages_.List());
    // Single shot: event() starts it on the first change notice and TimerElapsed stops it, so a
    // burst of notices ends in one refresh.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { TimerElapsed(); });
    // Every change of the shown folder, whoever makes it, lands in HandleOnFolderChanged.
    folder_.OnChange = [this](TFcShellLocator*) { HandleOnFolderChanged(); };
    // Runs when the editor commits a caption. The rename itself waits for the answer from
    // RenameAfterQuestion. Until then renamedCaption_ remembers the item and its old caption, so
    // the dataChanged handler below can put that text back over what the model writes.
    Items().CaptionEdited = [this](TFcListItem& item, const QString& text) {
        // A commit that changes nothing, or that belongs to a row without shell data, leaves no
        // caption to restore.
        renamedCaption_.reset();
        TFcShellListData* data = DataOf(&item);
        if (!data || text == item.Caption)
            return;
        // The old caption stays until the user said yes; the editor commits
        // once more when the focus leaves it after closing.
        renamedCaption_ = std::make_pair(&item, item.Caption);
        // A second commit while the question is still open, such as the one when the editor loses
        // focus, only records the caption again and asks nothing.
        if (renameAsked_)
            return;
        renameAsked_ = true;
        const QString path = data->GetPathName();
        // The path and text are captured by value, and the row is looked up again by its path,
        // because the rows may be replaced before the answer comes.
        RenameAfterQuestion(path, text, Commands, this, [this, path, text](bool yes) {
            renameAsked_ = false;
            // The item may have been read anew meanwhile: it is found by its path.
            if (TFcListItem* item = yes ? ItemOfPath(path) : nullptr)
                RenameItem(item, text);
            // A refresh put off while the name was being asked or edited runs now.
            if (refreshPending_ && !IsEditing()) {
                refreshPending_ = false;
                RefreshItems();
            }
        });
    };
    // The model writes the typed text after telling; the caption the rename
    // left (the new name, or the old one when refused) goes back on top.
    connect(&Items(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& index) {
        // Only the row whose commit was just recorded gets its caption back; changes to any other
        // row pass through untouched.
        if (!renamedCaption_ || Items().Item(index.row()) != renamedCaption_->first)
            return;
        TFcListItem* item = renamedCaption_->first;
        // Takes back the recorded caption, so the typed text the model wrote does not stay.
        item->Caption = renamedCaption_->second;
        renamedCaption_.reset();
        Items().Changed(item);
        // A refresh put off during the edit waits until both the editor and the question are
        // closed.
        if (refreshPending_ && !IsEditing() && !renameAsked_) {
            refreshPending_ = false;
            RefreshItems();
        }
    });
    // Both the report view and the icon view get the same trigger, filters and drop acceptance, so
    // eventFilter can serve whichever view is current.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ReportView()),
                                    static_cast<QAbstractItemView*>(IconView())}) {
        // A name opens for editing by a key or a menu, never by a click: a
        // click on the chosen item and a key typed after it rename nothing.
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        // Key presses reach the filter through the view, and mouse and drag events through the
        // viewport; eventFilter tells the two apart.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->viewport()->setAcceptDrops(true);
        connect(view, &QAbstractItemView::clicked, this, [this] {
            if (OnClick)
                OnClick(this);
        });
    }
    // A click moves the focused item before the selection follows it: told
    // then, a listener would read the selection the click is leaving. The
    // change is told once the selection has moved, and a move of the focus
    // alone only where the selection agrees with it.
    QItemSelectionModel* selection = ReportView()->selectionModel();
    // Each change of the selection is passed on to OnChange.
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    // Example: another row is selected and the user clicks a new row. The current row moves first,
    // while the new row is not yet selected and the old selection still exists, so nothing is told
    // here. selectionChanged tells it once the selection lands.
    connect(selection, &QItemSelectionModel::currentChanged, this, [this, selection](const QModelIndex& current) {
        if (!selection->isSelected(current) && selection->hasSelection())
            return;
        if (OnChange)
            OnChange(this);
    });
    // Default opener, the desktop's handler for the local file; callers may replace it.
    OpenDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // Default error report: a warning box titled with the application's name.
    ShowError = [this](const QString& text) {
        ShowBox(this, QMessageBox::Warning, QApplication::applicationName(), text);
    };
    // Reacts only to drives that arrive or finish being removed, and only while the list shows the
    // drives folder.
    deviceSubscription_ = FcDeviceChangeHandler().Add([this](TFcDeviceChangeHandler*, DeviceChangeMessage& m) {
        if (m.event != DeviceChangeMessage::DeviceArrival && m.event != DeviceChangeMessage::DeviceRemoveComplete)
            return;
        if (ShellCSIDLEqualsIdList(folder_.GetIdList(), csidlDrives))
            DrivesChanged();
    });
}

// The device callback captures this, so it is removed first. The watcher goes next. The tree's
// pointer back to this list is cut only when it still points here.
TFcCustomShellList::~TFcCustomShellList()
{
    FcDeviceChangeHandler().Remove(deviceSubscription_);
    changeThread_.reset();
    if (shellTree_ && shellTree_->ShellList() == this)
        shellTree_->shellList_ = nullptr;
    // The caption hook captures this, so it is cleared before the members it uses go away.
    Items().CaptionEdited = nullptr;
}

// --- data -------------------------------------------------------------------

TFcShellListData* TFcCustomShellList::DataOf(const TFcListItem* item) const
{
    // A null row has no data.
    if (!item)
        return nullptr;
    // A row with no entry in data_ gives null. Callers then skip the row or fall back to plain
    // list behaviour.
    const auto it = data_.find(item);
    return it == data_.end() ? nullptr : it->second.get();
}

TFcShellListData* TFcCustomShellList::GetSelectedItem() const
{
    // Null when nothing is selected or when the selected row has no shell data.
    return DataOf(Selected());
}

TFcShellListData* TFcCustomShellList::GetShellListData(int index) const
{
    return DataOf(Items().Item(index));
}

int TFcCustomShellList::ShellSelCount() const
{
    // Counts only the selected rows that carry shell data; OpenSelectedItems uses this to tell one
    // item from many.
    int count = 0;
    for (TFcListItem* item : SelectedItems())
        count += DataOf(item) ? 1 : 0;
    return count;
}

void TFcCustomShellList::ClearItems()
{
    // The selection is cleared first. OnDeleteItem then sees each row together with its data while
    // both still exist. data_ is cleared last, since it owns the data the handler was given.
    SetSelected(nullptr);
    if (OnDeleteItem) {
        for (int i = 0; i < Items().Count(); ++i) {
            TFcListItem* item = Items().Item(i);
            OnDeleteItem(this, item, DataOf(item));
        }
    }
    Items().Clear();
    data_.clear();
}

// --- options and filter -------------------------------------------------------

void TFcCustomShellList::SetOptions(TFcShellListOptions options)
{
    // XOR keeps only the bits that differ. Example: the old value sloShowHidden|sloAutoFill and
    // the new value sloAutoFill give changed = sloShowHidden.
    const TFcShellListOptions changed = options ^ options_;
    options_ = options;
    // Before the first fill the options are only stored; FillItems applies them later.
    if (!filled_)
        return;
    // Turning dynamic refresh on starts watching the current folder; turning it off drops the
    // watcher thread.
    if (changed & sloDynamicRefresh) {
        if (options & sloDynamicRefresh)
            InstallChangeHandler();
        else
            changeThread_.reset();
    }
    // These two options decide which children become rows, so the rows are read again.
    if (changed & (sloHideFoldersWhenLinkedToTree | sloShowHidden))
        RefreshItems();
}

void TFcCustomShellList::SetFileFilter(const QString& value)
{
    // The same filter text does nothing, so no refill happens.
    if (value == filter_.Filter())
        return;
    filter_.SetFilter(value);
    // Refills only when auto-fill is on and the list has been filled already; otherwise the next
    // fill picks up the new filter.
    if ((options_ & sloAutoFill) && filled_)
        FillItems();
}

// --- filling ------------------------------------------------------------------

bool TFcCustomShellList::CanAdd(const ShellFolder* parent, const IdList* parentAbs, std::uint32_t attributes,
                                const IdList* rel)
{
    // The filter decides first. OnAddItem is asked only about items that passed, and it can turn
    // one away through the allow reference.
    bool allow = filter_.Passes(ItemName(rel), attributes & SFGAO_FOLDER);
    if (allow && OnAddItem)
        OnAddItem(this, parent, parentAbs, rel, attributes, allow);
    return allow;
}

// Decides whether a child of the shown folder becomes a row, and fills attributes for
// AddShellItem. The cheapest checks run first: the name filter, then reading the attributes, the
// file-system rule, the tree-link rule and finally CanAdd.
bool TFcCustomShellList::ShouldInclude(const IdList* rel, std::uint32_t& attributes)
{
    // A file the filter turns away goes before its attributes are read.
    if (ItemKindOf(rel) == ItemKind::Entry && !filter_.MayPass(ItemName(rel)))
        return false;
    attributes = kListAttributes;
    // Without a folder to ask, or when the attributes cannot be read, the item is dropped.
    if (!folderShf_ || !folderShf_->GetAttributesOf(1, &rel, attributes).ok())
        return false;
    // Without sloNonFilesystemAncestors, an item with neither SFGAO_FILESYSTEM nor
    // SFGAO_FILESYSANCESTOR is dropped.
    if (!(options_ & sloNonFilesystemAncestors) && !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
        return false;
    // With a tree linked and this option set, file-system folders are left to the tree and the
    // list shows everything else.
    if ((options_ & sloHideFoldersWhenLinkedToTree) && shellTree_ && (attributes & SFGAO_FOLDER) &&
        (attributes & SFGAO_FILESYSTEM))
        return false;
    return CanAdd(folderShf_.get(), folderAbs_.get(), attributes, rel);
}

// rel arrives already released by its owner and is handed to the new data object. The row's
// caption is the folder's in-folder display name, and the pair of row and data is stored in data_.
void TFcCustomShellList::AddShellItem(IdList* rel, std::uint32_t attributes)
{
    auto data = std::make_unique<TFcShellListData>(*this);
    data->SetData(rel);
    QString caption;
    folderShf_->GetDisplayNameOf(data->RelIdList(), fnInFolder, caption);
    TFcListItem* item = Items().Add(caption);
    // The detail columns are read only in report view; SetViewStyle fills them in if that view is
    // chosen later.
    if (ViewStyle() == vsReport)
        item->SubItems = {data->GetSize(), data->GetFileType(), data->GetModified()};
    // An entry's icon by what it is, without asking the disk again.
    const int system = ItemKindOf(data->RelIdList()) == ItemKind::Entry
        ? ((attributes & SFGAO_FOLDER) ? SystemImageList::Instance().FolderIconIndex()
                                       : SystemImageList::Instance().IconIndexFromExt(caption))
        : ShellGetIconIndex(data->GetAbsoluteIdList(), IconVariant::Normal);
    // 0 for a share, 1 for a link, -1 for none, as given by the attributes read in ShouldInclude.
    const int overlay = OverlayForAttributes(attributes);
    // A hidden item gets the ghosted icon; images_ hands out its own index for each combination of
    // system icon, overlay and ghosting.
    item->ImageIndex = images_.Index(system, overlay, attributes & SFGAO_HIDDEN);
    largeImages_.Index(system, overlay, attributes & SFGAO_HIDDEN);  // keeps both lists in step
    // Stored after the row is added, so DataOf finds the data from now until ClearItems or a
    // refresh removes the row.
    data_[item] = std::move(data);
}

// Builds the columns when their count differs from the folder's, then applies sortColumn_ to the
// header. sortColumn_ counts from 1, its sign gives the direction, and 0 means caption order: -3
// means the third column, descending, which is header column 2.
void TFcCustomShellList::InitColumns()
{
    if (ColumnCount() != ShellFolder::kColumnCount) {
        // The four columns stay from folder to folder, and so do their widths.
        static const int widths[ShellFolder::kColumnCount] = {200, 60, 100, 120};
        std::vector<TFcListViewColumn> columns;
        for (int i = 0; i < ShellFolder::kColumnCount; ++i) {
            TFcListViewColumn column;
            // The captions are the folder's column titles, read with a null item; with no folder
            // they stay blank.
            column.Caption = folderShf_ ? folderShf_->GetDetailsOf(nullptr, i) : QString();
            column.Width = widths[i];
            // Column 1 holds the size, the first of the sub-items, and is aligned right.
            column.Alignment = i == 1 ? Qt::AlignRight : Qt::AlignLeft;
            columns.push_back(column);
        }
        SetColumns(columns);
    }
    // A column past the column count falls back to 1, the name ascending. Example: -6 with four
    // columns gives 1, header column 0 ascending. A value of 0 passes and sets header column -1.
    const int sort = std::abs(sortColumn_) <= ColumnCount() ? sortColumn_ : 1;
    SetHeaderSortColumn(std::abs(sort) - 1);
    SetHeaderSortDirection(sort >= 0 ? sdAscending : sdDescending);
    sortColumn_ = sort;
}

void TFcCustomShellList::FillList(const ShellFolderPtr& folder, const IdList* abs)
{
    // OnFillStart and OnFillComplete bracket the fill even when enumeration fails.
    if (OnFillStart)
        OnFillStart(this);
    // The rows are cleared before folderShf_ changes, so OnDeleteItem still sees the old folder's
    // data.
    ClearItems();
    folderAbs_.reset(CopyIdList(abs));
    folderShf_ = folder;
    InitColumns();
    unsigned flags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
    if (options_ & sloShowHidden)
        flags |= SHCONTF_INCLUDEHIDDEN;
    // The kept lists are released into row data, and the rest are freed along with the vector.
    std::vector<IdListPtr> items;
    const ShellError read = folder->EnumObjects(flags, items);
    if (read.ok()) {
        for (IdListPtr& rel : items) {
            std::uint32_t attributes = 0;
            if (ShouldInclude(rel.get(), attributes))
                AddShellItem(rel.release(), attributes);
        }
    }
    if (OnFillComplete)
        OnFillComplete(this);
    // A folder that cannot be read would show as an empty one: a folder
    // passed through (a share's parent the user may not list) left the user
    // with nothing to go on.
    const QString path = folder->Path();
    // An unreadable folder is reported once per path. toldUnreadable_ holds the last path
    // reported, so refilling the same folder stays quiet until a good read, or a folder without a
    // path, clears it.
    if (read.ok() || path.isEmpty()) {
        toldUnreadable_.clear();
    } else if (path != toldUnreadable_) {
        toldUnreadable_ = path;
        if (ShowError)
            ShowError(ShellString(SFolderCannotBeRead).arg(path, read.text));
    }
}

void TFcCustomShellList::FillItems()
{
    // While a name is being edited the reload is only marked. The rename handlers and RunMenu
    // honour refreshPending_ once editing ends.
    if (IsEditing()) {
        refreshPending_ = true;
        return;
    }
    // Marked as filled before the read, so SetOptions and SetFileFilter react even when the folder
    // fails to open.
    filled_ = true;
    released_ = false;
    {
        TFcWaitCursor wait;
        ClearItems();
        ShellFolderPtr folder;
        const ShellError e = ShellGetFolderFromIdList(folder_.GetIdList(), folder);
        // On failure the old folder's shell objects are dropped too, leaving an empty list with no
        // folder, and no watcher is installed for it.
        if (!e.ok()) {
            folderShf_.reset();
            folderAbs_.reset();
            if (ShowError)
                ShowError(e.text);
            return;
        }
        // The filter is prepared for this folder's path before enumeration and released after it,
        // as RefreshItems also does.
        filter_.Prepare(folder->Path());
        FillList(folder, folder_.GetIdList());
        filter_.Release();
    }
    SortList();
    // The first row gets the focus, so keys act on something right after a fill.
    if (Items().Count() > 0)
        SetItemFocused(Items().Item(0));
    // The watcher is installed again after each full fill, pointed at the folder just read.
    if (options_ & sloDynamicRefresh)
        InstallChangeHandler();
}

void TFcCustomShellList::ReleaseItems()
{
    // Gives back everything held for the folder: the pending refresh, the watcher, the rows and
    // the drawn icons. released_ makes HandleOnFolderChanged wait to refill until the list is
    // visible. filled_ set to false lets showEvent auto-fill again.
    timer_.stop();
    refreshPending_ = false;
    changeThread_.reset();
    ClearItems();
    filled_ = false;
    released_ = true;
    images_.Clear();
    largeImages_.Clear();
}

void TFcCustomShellList::RefreshItems()
{
    // Like FillItems, it is put off while an editor is open.
    if (IsEditing()) {
        refreshPending_ = true;
        return;
    }
    // With no rows or no folder there is nothing to diff against, so it does a full fill, which
    // also installs the watcher.
    if (Items().Count() == 0 || !folderShf_) {
        FillItems();
        return;
    }
    TFcWaitCursor wait;
    if (OnFillStart)
        OnFillStart(this);
    filter_.Prepare(folderShf_->Path());
    unsigned flags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS;
    if (options_ & sloShowHidden)
        flags |= SHCONTF_INCLUDEHIDDEN;
    std::vector<IdListPtr> fresh;
    // If enumeration fails the rows stay as they were.
    if (folderShf_->EnumObjects(flags, fresh).ok()) {
        std::vector<TFcListItem*> items;
        std::vector<const IdList*> shown;
        // items and shown run in parallel, so an index into shown also picks the row.
        for (int i = 0; i < Items().Count(); ++i) {
            TFcListItem* item = Items().Item(i);
            if (TFcShellListData* data = DataOf(item)) {
                items.push_back(item);
                shown.push_back(data->RelIdList());
            }
        }
        std::vector<const IdList*> freshLists;
        for (const IdListPtr& p : fresh)
            freshLists.push_back(p.get());
        // Here diff.removed indexes into items (and shown), and diff.added indexes into fresh.
        const IdListDiff diff = DiffIdLists(shown, freshLists);
        for (auto it = diff.removed.rbegin(); it != diff.removed.rend(); ++it) {
            // Each removed row is found again by IndexOf when it is deleted, so earlier deletions
            // cannot shift which row is hit.
            TFcListItem* item = items[static_cast<std::size_t>(*it)];
            // OnDeleteItem sees the data before data_ frees it.
            if (OnDeleteItem)
                OnDeleteItem(this, item, DataOf(item));
            data_.erase(item);
            Items().Delete(Items().IndexOf(item));
        }
        // New items go at the end; the list is not sorted again.
        for (int index : diff.added) {
            // Added lists are released into rows; the rest of fresh, including lists already
            // shown, is freed when fresh goes.
            IdListPtr& rel = fresh[static_cast<std::size_t>(index)];
            std::uint32_t attributes = 0;
            if (ShouldInclude(rel.get(), attributes))
                AddShellItem(rel.release(), attributes);
        }
    }
    filter_.Release();
    if (OnFillComplete)
        OnFillComplete(this);
}

void TFcCustomShellList::SetViewStyle(TFcViewStyle value)
{
    TFcCustomListView::SetViewStyle(value);
    if (value != vsReport)
        return;
    // The detail columns are read when first shown.
    for (int i = 0; i < Items().Count(); ++i) {
        TFcListItem* item = Items().Item(i);
        TFcShellListData* data = DataOf(item);
        // Rows that already carry details are skipped, so switching views back and forth reads
        // each item's details only once.
        if (data && item->SubItems.isEmpty()) {
            item->SubItems = {data->GetSize(), data->GetFileType(), data->GetModified()};
            Items().Changed(item);
        }
    }
}

// --- sorting ------------------------------------------------------------------

void TFcCustomShellList::SetSortColumn(int value)
{
    // value counts from 1 and its sign gives the direction: 2 gives header column 1 ascending, -2
    // the same column descending.
    SetHeaderSortColumn(std::abs(value) - 1);
    SetHeaderSortDirection(value >= 0 ? sdAscending : sdDescending);
    // ColClick checks this flag to learn whether the base class's click handling already chose a
    // sort.
    sortColumnSet_ = true;
    // The header always follows the value, but the items are sorted again only when the value
    // really changes.
    if (value != sortColumn_) {
        sortColumn_ = value;
        SortList();
    }
}

int TFcCustomShellList::CompareItems(const TFcListItem& a, const TFcListItem& b, int column) const
{
    // Orders two rows by the shell folder's CompareIDs for the column. A row without data, no
    // folder, or a failed compare counts as equal.
    const TFcShellListData* da = DataOf(&a);
    const TFcShellListData* db = DataOf(&b);
    if (!da || !db || !folderShf_)
        return 0;
    const ShResult r = folderShf_->CompareIDs(column, da->RelIdList(), db->RelIdList());
    return Succeeded(r) ? CompareValue(r) : 0;
}

void TFcCustomShellList::SortList()
{
    // Column 0 sorts by caption text alone, so it needs no folder.
    if (sortColumn_ == 0) {
        Items().Sort([](const TFcListItem& a, const TFcListItem& b) { return CompareListTexts(a.Caption, b.Caption); });
        return;
    }
    if (!folderShf_)
        return;
    // The folder's order, each item's details read once.
    const int column = std::abs(sortColumn_) - 1;
    const int sign = sortColumn_ < 0 ? -1 : 1;
    std::vector<const TFcListItem*> items;
    std::vector<const IdList*> lists;
    for (int i = 0; i < Items().Count(); ++i) {
        const TFcListItem* item = Items().Item(i);
        if (const TFcShellListData* data = DataOf(item)) {
            items.push_back(item);
            lists.push_back(data->RelIdList());
        }
    }
    // order[i] is the position in items of the i-th row in sorted order, and rank inverts it.
    // Example: order {2,0,1} gives items[2] rank 0, items[0] rank 1 and items[1] rank 2.
    const std::vector<int> order = folderShf_->SortOrder(column, lists);
    std::unordered_map<const TFcListItem*, int> rank;
    rank.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[items[static_cast<std::size_t>(order[i])]] = static_cast<int>(i);
    Items().Sort([&rank, sign](const TFcListItem& a, const TFcListItem& b) {
        const auto ra = rank.find(&a);
        const auto rb = rank.find(&b);
        if (ra == rank.end() || rb == rank.end())
            return 0;  // an item without shell data stays where it is
        // A negative sort column flips the sign of every comparison, which gives descending order.
        return sign * (ra->second < rb->second ? -1 : ra->second > rb->second ? 1 : 0);
    });
}

void TFcCustomShellList::ColClick(int column)
{
    // Clears the flag and lets the base class handle the click. Only when nothing chose a sort
    // meanwhile does SortColumnAfterClick derive the new sort from the current one and the clicked
    // column.
    sortColumnSet_ = false;
    TFcCustomListView::ColClick(column);
    if (!sortColumnSet_)
        SetSortColumn(SortColumnAfterClick(sortColumn_, column));
}

// --- navigation and opening -----------------------------------------------------

TFcCustomShellCombo* TFcCustomShellList::ShellCombo() const
{
    return shellCombo_;
}

void TFcCustomShellList::SetShellCombo(TFcCustomShellCombo* combo)
{
    shellCombo_ = combo;
}

void TFcCustomShellList::HandleOnFolderChanged()
{
    // The count breaks the loop: pushing the folder to the tree or combo may set folder_ again and
    // call back here. Inside the guard that second call skips straight to OnFolderChanged, as it
    // also does during TimerElapsed.
    if (synchronizing_ == 0) {
        TFcCountScope guard(synchronizing_);
        if (shellTree_)
            shellTree_->DoSetSelectedIdList(folder_.GetIdList());
        else if (shellCombo_)
            shellCombo_->SelectedFolder()->SetIdList(folder_.GetIdList());
        // Given back and out of sight, the list reads the new folder as it
        // shows again: read now, it would start watching a folder for a
        // page nobody sees (a drive gone while the page was turned away).
        if (!released_ || isVisible())
            FillItems();
    }
    if (OnFolderChanged)
        OnFolderChanged(this);
}

void TFcCustomShellList::TreeChanged(const IdList* abs)
{
    // Called by the linked tree. The change of folder_ reaches HandleOnFolderChanged through its
    // OnChange.
    folder_.SetIdList(abs);
}

void TFcCustomShellList::Navigate(const IdList* abs)
{
    if (options_ & sloDontChangeFolder)
        return;
    // The rows go at once, so the old folder's items cannot be shown or acted on. The folder then
    // changes through whichever control leads: the tree, else the combo, else folder_ itself.
    ClearItems();
    IdListPtr copy(CopyIdList(abs));
    if (shellTree_)
        shellTree_->SelectedFolder()->SetIdList(copy.get());
    else if (shellCombo_)
        shellCombo_->SelectedFolder()->SetIdList(copy.get());
    else
        folder_.SetIdList(copy.get());
}

void TFcCustomShellList::GoUp(int levels)
{
    if (options_ & sloDontChangeFolder)
        return;
    if (shellTree_) {
        shellTree_->GoUp(levels);
        return;
    }
    if (shellCombo_) {
        shellCombo_->GoUp(levels);
        return;
    }
    // Alone, the list climbs levels steps up from folder_ using TFcIdListArray; linked controls do
    // their own walk.
    TFcIdListArray view(folder_.GetIdList());
    IdListPtr up(CopyIdList(view.GoUp(levels)));
    folder_.SetIdList(up.get());
}

bool TFcCustomShellList::DblClickOpen()
{
    // Returns true when the default open should go ahead, that is when no OnDblClickOpen listener
    // set handled.
    bool handled = false;
    if (OnDblClickOpen)
        OnDblClickOpen(this, handled);
    return !handled;
}

void TFcCustomShellList::OpenItem(TFcListItem* item)
{
    // Pending change notices and the linked controls' own pending work are dealt with before the
    // item is opened.
    Synchronize(true);
    TFcShellListData* data = DataOf(item);
    if (!data) {
        // A row without shell data still gives OnDblClickOpen its chance; a null row does nothing.
        if (item)
            DblClickOpen();
        return;
    }
    // Copied before Navigate clears the rows, and this data with them.
    IdListPtr abs(CopyIdList(data->GetAbsoluteIdList()));
    // Only the folder bit is asked for.
    std::uint32_t attributes = SFGAO_FOLDER;
    const IdList* rel = data->RelIdList();
    folderShf_->GetAttributesOf(1, &rel, attributes);
    if (attributes & SFGAO_FOLDER) {
        Navigate(abs.get());
        return;
    }
    if (data->IsLnkShortcut()) {
        TLinkData link;
        // Only a shortcut that resolves to an existing directory is followed; any other shortcut
        // falls through to opening the shortcut file itself.
        if (Succeeded(ResolveShortcut(data->GetPathName(), link, true)) && QFileInfo(link.PathName).isDir()) {
            IdListPtr target;
            if (ShellGetIdListFromPath(link.PathName, target).ok()) {
                Navigate(target.get());
                return;
            }
        }
    }
    if (DblClickOpen() && OpenDocument)
        OpenDocument(data->GetPathName());
}

void TFcCustomShellList::OpenSelectedItems()
{
    Synchronize(true);
    const std::vector<TFcListItem*> selected = SelectedItems();
    // One shell row or none goes through OpenItem, so folders and shortcuts are followed. With
    // several rows, folders are skipped and each selected file is opened, unless OnDblClickOpen
    // handled it.
    if (ShellSelCount() < 2) {
        OpenItem(Selected());
        return;
    }
    if (!DblClickOpen() || !OpenDocument)
        return;
    for (TFcListItem* item : selected) {
        TFcShellListData* data = DataOf(item);
        if (data && !data->IsFolder())
            OpenDocument(data->GetPathName());
    }
}

void TFcCustomShellList::SelectAll()
{
    CurrentView()->selectAll();
}

void TFcCustomShellList::Synchronize(bool immediate)
{
    // immediate first brings the combo and the tree up to date. A running timer means change
    // notices are waiting, and they are handled now instead of later.
    if (immediate && shellCombo_)
        shellCombo_->Synchronize(false);
    if (immediate && shellTree_)
        shellTree_->Synchronize(false);
    if (timer_.isActive())
        TimerElapsed();
}

void TFcCustomShellList::TimerElapsed()
{
    // Stopped first so that Synchronize below sees no active timer and does not enter here again.
    // The guard keeps a folder change reported during synchronizing from refilling through
    // HandleOnFolderChanged; RefreshItems then makes the incremental update.
    timer_.stop();
    {
        TFcCountScope guard(synchronizing_);
        Synchronize(true);
    }
    RefreshItems();
}

// --- renaming -------------------------------------------------------------------

bool TFcCustomShellList::CanEdit(TFcListItem* item)
{
    if (TFcShellListData* data = DataOf(item)) {
        // A shell item that its data marks as not editable never opens an editor. Rows without
        // data, and editable items, follow the base rules.
        if (!data->GetEditable())
            return false;
    }
    return TFcCustomListView::CanEdit(item);
}

bool TFcCustomShellList::RenameItem(TFcListItem* item, const QString& newName, QString* error)
{
    // Renames through the shell folder. On success it swaps in the new relative list, reads the
    // caption again, and tells accessibility and Commands.FilesChanged. Errors go to *error when
    // one is given, and to ShowError.
    TFcShellListData* data = DataOf(item);
    if (!data || !folderShf_)
        return false;
    QString text;
    IdListPtr newRel;
    ShellError e;
    // A name longer than kMaxRenameLength fails as ENAMETOOLONG without touching the disk.
    if (newName.size() > kMaxRenameLength)
        e = ErrorFromErrno(ENAMETOOLONG);
    else {
        TFcWaitCursor wait;
        selfChange_ = true;  // the notice of our own rename is not news
        e = folderShf_->SetNameOf(data->RelIdList(), newName, newRel);
        // A failed rename brings no notice, so the flag is cleared here; otherwise it would
        // swallow the next real notice.
        if (!e.ok())
            selfChange_ = false;
    }
    if (!e.ok()) {
        if (error)
            *error = e.text;
        if (ShowError)
            ShowError(e.text);
        return false;
    }
    // From here on the data owns newRel.
    data->SetData(newRel.release());
    // The caption is read back from the folder rather than taken from newName.
    folderShf_->GetDisplayNameOf(data->RelIdList(), fnInFolder, item->Caption);
    Items().Changed(item);
    AnnounceRenamed(CurrentView(), CurrentView()->model()->index(Items().IndexOf(item), 0));
    if (Commands.FilesChanged)
        Commands.FilesChanged();
    return true;
}

// --- watching -------------------------------------------------------------------

int TFcCustomShellList::WatchCount() const
{
    // Zero while no watcher thread exists.
    return changeThread_ ? changeThread_->UsedSlots() : 0;
}

void TFcCustomShellList::InstallChangeHandler()
{
    // Stopped so that notices gathered for the previous folder do not refresh this one. An
    // existing thread is reused with all its handles dropped, then only the current folder is
    // added, for name changes of files and directories.
    timer_.stop();
    if (!changeThread_)
        changeThread_ = std::make_unique<TChangeHandlerThread>(this, ChangeNotifyEventType());
    else
        changeThread_->RemoveAllChangeHandles();
    int index = -1;
    changeThread_->AddChangeHandle(folder_.GetPathName(), FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                                   false, index);
}

bool TFcCustomShellList::event(QEvent* e)
{
    if (e->type() == QEvent::Polish) {
        // The views inside speak with the control's name.
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ReportView()),
                                        static_cast<QAbstractItemView*>(IconView())}) {
            if (view->accessibleName().isEmpty())
                view->setAccessibleName(accessibleName());
        }
    }
    // The watcher posts its change notices to this object as events of this type.
    if (e->type() == ChangeNotifyEventType()) {
        // One notice is swallowed for each rename of our own.
        if (selfChange_) {
            selfChange_ = false;
            return true;
        }
        // Notices left over after ReleaseItems set filled_ to false are dropped.
        if (!filled_)
            return true;  // posted before the items were given back
        // Gathered from the first notice on: a folder that changes all the
        // time would otherwise put the refresh off for ever.
        if (!timer_.isActive()) {
            // Example: while the list has focus, notices settle into one refresh 400 ms after the
            // first of them; without focus, after 2000 ms.
            timer_.setInterval(hasFocus() || (CurrentView() && CurrentView()->hasFocus()) ? 400 : 2000);
            timer_.start();
        }
        return true;
    }
    return TFcCustomListView::event(e);
}

void TFcCustomShellList::DrivesChanged()
{
    // Out of sight the list reads the drives when it shows again, as the
    // shell tree does: nobody sees a list filled meanwhile.
    if (!isVisible()) {
        devicesChangedHidden_ = true;
        return;
    }
    devicesChangedHidden_ = false;
    // The drive information is flushed before the refill and kept locked while FillItems runs.
    FlushDriveInfoCache();
    LockFlushDriveInfoCache();
    FillItems();
    UnlockFlushDriveInfoCache();
}

void TFcCustomShellList::showEvent(QShowEvent* e)
{
    TFcCustomListView::showEvent(e);
    // The first visible fill with auto-fill also covers any drive change seen while hidden, and so
    // does the fill after ReleaseItems, which cleared the rows and filled_. Otherwise a missed
    // drive change is caught up only if the drives folder is still shown.
    if ((options_ & sloAutoFill) && !filled_ && Items().Count() == 0) {
        devicesChangedHidden_ = false;
        FillItems();
    } else if (devicesChangedHidden_ && ShellCSIDLEqualsIdList(folder_.GetIdList(), csidlDrives)) {
        DrivesChanged();
    }
    devicesChangedHidden_ = false;
}

bool TFcCustomShellList::HandleKey(QKeyEvent* e)
{
    // Works only with sloDefaultKeyHandling and no open editor. Mapped shortcuts come first, then
    // plain Backspace and Enter.
    if (!(options_ & sloDefaultKeyHandling) || IsEditing())
        return false;
    // Other modifiers are masked out: keypad Enter carries Qt::KeypadModifier, which is dropped
    // here so that it still opens.
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    ShellKeyAction action{};
    if (FindKeyAction(ListKeyTable(), ShortCutOfKey(e->key(), mods), action)) {
        switch (action) {
        case ShellKeyAction::SelectAll: SelectAll(); break;
        case ShellKeyAction::Refresh: FillItems(); break;
        case ShellKeyAction::Copy: DoCommandForAllSelected(QStringLiteral("copy")); break;
        case ShellKeyAction::Cut: DoCommandForAllSelected(QStringLiteral("cut")); break;
        case ShellKeyAction::Paste: DoCommandForFolder(QStringLiteral("paste")); break;
        case ShellKeyAction::Edit: EditFocusedName(); break;
        case ShellKeyAction::Delete: DoCommandForAllSelected(QStringLiteral("delete")); break;
        }
        // Every mapped shortcut is consumed, whatever the command itself returns.
        return true;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (mods)
            return false;
        GoUp(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods)
            return false;
        OpenSelectedItems();
        return true;
    default: return false;
    }
}

QString TFcCustomShellList::FolderPath() const
{
    // Commands below take an empty path to mean there is no target folder.
    return PathOfIdList(folderAbs_.get());
}

QStringList TFcCustomShellList::SelectedPaths() const
{
    QStringList paths;
    for (TFcListItem* item : SelectedItems())
        if (TFcShellListData* data = DataOf(item)) {
            const QString path = data->GetPathName();
            if (!path.isEmpty())
                paths << path;
        }
    return paths;
}

bool TFcCustomShellList::RunCommand(ShellCommand command, const std::vector<TFcListItem*>& items, bool forFolder)
{
    // Runs before each use of Commands here and in the menu, send-to and new-folder paths.
    CompleteHooks(Commands, this);
    QStringList paths;
    for (TFcListItem* item : items)
        if (TFcShellListData* data = DataOf(item))
            if (const QString path = data->GetPathName(); !path.isEmpty())
                paths << path;
    // Folder commands need a path for the folder; without one, nothing runs.
    if (forFolder && FolderPath().isEmpty())
        return false;
    switch (command) {
    case ShellCommand::Open:
        if (forFolder || items.empty())
            return false;
        OpenItem(items.front());
        return true;
    case ShellCommand::Rename:
        if (forFolder || items.empty() || ReadOnly())
            return false;
        // Rename only opens the editor; the rename itself happens when the editor commits.
        return EditName(items.front());
    case ShellCommand::NewFolder: return CreateNewFolder();
    case ShellCommand::Paste: {
        // Into a chosen folder item, else into the folder shown.
        QString target = FolderPath();
        if (!forFolder && items.size() == 1)
            if (TFcShellListData* data = DataOf(items.front()); data && data->IsFolder())
                target = data->GetPathName();
        // Paste, like Delete below, refreshes the rows and tells FilesChanged only when the
        // command ran.
        const bool done = RunShellCommand(command, {}, target, Commands);
        if (done) {
            RefreshItems();
            if (Commands.FilesChanged)
                Commands.FilesChanged();
        }
        return done;
    }
    case ShellCommand::Properties:
        // For the folder, the properties are those of the shown folder itself, not of any row.
        return RunShellCommand(command, forFolder ? QStringList{FolderPath()} : paths, FolderPath(), Commands);
    case ShellCommand::Delete: {
        const bool done = RunShellCommand(command, paths, FolderPath(), Commands);
        if (done) {
            RefreshItems();
            if (Commands.FilesChanged)
                Commands.FilesChanged();
        }
        return done;
    }
    default: return RunShellCommand(command, paths, FolderPath(), Commands);
    }
}

bool TFcCustomShellList::DoCommandForItem(TFcListItem* item, const QString& verb)
{
    if (!item)
        return false;
    // Acts on the one row through the same dispatch as the menu.
    return RunCommand(CommandOfVerb(verb), {item}, false);
}

bool TFcCustomShellList::DoCommandForAllSelected(const QString& verb)
{
    const auto items = SelectedItems();
    if (items.empty())
        return false;
    // Does nothing when nothing is selected.
    return RunCommand(CommandOfVerb(verb), items, false);
}

bool TFcCustomShellList::DoCommandForFolder(const QString& verb)
{
    return RunCommand(CommandOfVerb(verb), {}, true);
}

void TFcCustomShellList::RunMenu(const std::vector<TFcListItem*>& items, bool forFolder, QPoint pos)
{
    CompleteHooks(Commands, this);
    ShellSelection sel;
    // The folder menu counts no items.
    sel.count = forFolder ? 0 : static_cast<int>(items.size());
    sel.clipboardHasFiles = ClipboardHasFiles();
    for (TFcListItem* item : items) {
        TFcShellListData* data = DataOf(item);
        if (!data || data->GetPathName().isEmpty())
            sel.allHavePaths = false;
        else if (data->IsFolder())
            sel.anyFolder = true;
    }
    if (forFolder) {
        sel.allHavePaths = !FolderPath().isEmpty();
        sel.targetIsFolder = true;
        sel.canCreate = sel.allHavePaths && !ReadOnly();
    } else {
        // Rename follows the focused row, else the first item chosen.
        TFcShellListData* focused = DataOf(ItemFocused() ? ItemFocused() : items.front());
        sel.canRename = !ReadOnly() && focused && !focused->GetPathName().isEmpty();
        sel.targetIsFolder = items.size() == 1 && sel.anyFolder;
        sel.canCreate = sel.targetIsFolder && !ReadOnly();
    }
    const QString sendToFolder =
        Commands.SendToFolder.isEmpty() ? ShellGetSpecialFolderPath(csidlSendTo) : Commands.SendToFolder;
    // The folder menu has no send-to entries, so the send-to folder is not read for it.
    const auto sendTo = forFolder ? std::vector<SendToEntry>{} : ReadSendToFolder(sendToFolder);
    std::unique_ptr<QMenu> menu(CreateShellMenu(BuildShellMenu(sel, sendTo), this, OnPopupHint, this));
    // menuActive_ keeps ItemContextMenu and DoPreItemContextMenu from opening a second shell menu
    // while this one is up.
    menuActive_ = true;
    const int id = Commands.TrackMenu(menu.get(), CurrentView()->viewport()->mapToGlobal(pos));
    menuActive_ = false;
    menu.reset();
    // Ids 1 to kLastSendToId pick a send-to entry at index id - 1; ids from kFirstCommandId on are
    // shell commands, and any other id, such as a cancelled menu, does nothing.
    if (id >= 1 && id <= kLastSendToId) {
        ProcessSendTo(id - 1);
    } else if (id >= kFirstCommandId) {
        const ShellCommand command = CommandFromId(id);
        // Rename edits only the focused row, not the whole set.
        if (command == ShellCommand::Rename) {
            if (TFcListItem* item = ItemFocused())
                EditName(item);
        } else {
            RunCommand(command, items, forFolder);
        }
    }
    // A refresh put off by an editor opened from the menu runs once it closes.
    if (refreshPending_ && !IsEditing()) {
        refreshPending_ = false;
        RefreshItems();
    }
}

void TFcCustomShellList::ProcessMenuForAllSelected(QPoint pos)
{
    std::vector<TFcListItem*> items;
    // Only rows with shell data go into the menu.
    for (TFcListItem* item : SelectedItems())
        if (DataOf(item))
            items.push_back(item);
    if (!items.empty())
        RunMenu(items, false, pos);
}

void TFcCustomShellList::ProcessMenu(TFcListItem* item, QPoint pos)
{
    if (item && DataOf(item))
        RunMenu({item}, false, pos);
}

void TFcCustomShellList::ProcessFolderMenu(QPoint pos)
{
    if (folderShf_)
        RunMenu({}, true, pos);
}

void TFcCustomShellList::ProcessSendTo(int index)
{
    CompleteHooks(Commands, this);
    // Send-to acts on the selected paths, whichever rows the menu was opened for.
    RunSendTo(index, SelectedPaths(), Commands);
}

bool TFcCustomShellList::CreateNewFolder()
{
    // Creates a folder inside the shown one, refreshes so it appears as a row, then opens its name
    // editor, finding it by name.
    const QString folder = FolderPath();
    if (folder.isEmpty() || ReadOnly())
        return false;
    CompleteHooks(Commands, this);
    QString name;
    if (!FcShCreateNewFolder(folder, name, Commands.ShowError))
        return false;
    RefreshItems();
    if (Commands.FilesChanged)
        Commands.FilesChanged();
    EditNamed(name);
    return true;
}

bool TFcCustomShellList::EditName(TFcListItem* item)
{
    // MayOpenNameEditor can refuse for shell rows; rows without data go straight to the editor.
    if (TFcShellListData* data = DataOf(item); data && !MayOpenNameEditor(data->GetPathName(), Commands, this))
        return false;
    return EditItemCaption(item);
}

void TFcCustomShellList::EditFocusedName()
{
    if (TFcListItem* item = ItemFocused()) {
        EditName(item);
        return;
    }
    // With no focused row, the shown folder's path is offered to MayOpenNameEditor instead; the
    // list opens no editor of its own.
    const QString shown = folder_.GetPathName();
    if (!shown.isEmpty())
        MayOpenNameEditor(shown, Commands, this);
}

TFcListItem* TFcCustomShellList::ItemOfPath(const QString& path) const
{
    // Searches by full path, row by row; null when no row matches.
    for (int i = 0; i < Items().Count(); ++i)
        if (TFcShellListData* data = DataOf(Items().Item(i)); data && data->GetPathName() == path)
            return Items().Item(i);
    return nullptr;
}

void TFcCustomShellList::EditNamed(const QString& name)
{
    for (int i = 0; i < Items().Count(); ++i) {
        TFcListItem* item = Items().Item(i);
        TFcShellListData* data = DataOf(item);
        // Matches by file name alone, and the first hit wins.
        if (data && QFileInfo(data->GetPathName()).fileName() == name) {
            SetItemFocused(item);
            // The editor opens once the list has taken in the new item.
            QTimer::singleShot(0, this, [this, item] {
                // The row is checked to still be in the list before editing, since the rows may
                // change before the timer fires.
                for (int j = 0; j < Items().Count(); ++j)
                    if (Items().Item(j) == item) {
                        EditItemCaption(item);
                        return;
                    }
            });
            return;
        }
    }
}

void TFcCustomShellList::ItemContextMenu(TFcListItem* item, QPoint& pos, QMenu*& menu)
{
    TFcCustomListView::ItemContextMenu(item, pos, menu);
    // With shell menus on, the shell menu for the selection takes over and menu is set to null, so
    // the caller shows nothing more.
    if (!(options_ & sloContextMenus) || menuActive_)
        return;
    ProcessMenuForAllSelected(pos);
    menu = nullptr;
}

void TFcCustomShellList::DoPreItemContextMenu(QPoint pos)
{
    // A right click on empty space with nothing selected gets the folder's menu when both menu
    // options are on.
    if (SelectedItems().empty() && (options_ & sloContextMenus) && (options_ & sloFolderContextMenu) &&
        !menuActive_) {
        ProcessFolderMenu(pos);
        return;
    }
    TFcCustomListView::DoPreItemContextMenu(pos);
}

unsigned TFcCustomShellList::DropEffectAt(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                          Qt::DropActions possible, QString* target) const
{
    // Drops are refused without sloOleDrop and on a read-only list.
    if (!(options_ & sloOleDrop) || ReadOnly())
        return DropNone;
    const QStringList files = FilesOfMimeData(data);
    QString folder = FolderPath();
    // A drop lands in the folder row under the pointer, else in the shown folder; target tells the
    // caller which one.
    if (TFcListItem* item = ItemAt(pos))
        if (TFcShellListData* d = DataOf(item); d && d->IsFolder())
            folder = d->GetPathName();
    if (target)
        *target = folder;
    return DropEffectOnFolder(files, folder, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier,
                              static_cast<unsigned>(possible.toInt()));
}

unsigned TFcCustomShellList::DropFiles(QPoint pos, const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                       Qt::DropActions possible)
{
    QString target;
    // Uses the same target and effect that the drag-move showed, then carries out the drop and
    // refreshes through the callback.
    const unsigned effect = DropEffectAt(pos, data, modifiers, possible, &target);
    return CarryDrop(data, target, effect, Commands, this, [this] { RefreshItems(); });
}

QMimeData* TFcCustomShellList::DragData(Qt::DropActions* allowed) const
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return nullptr;
    std::vector<unsigned> effects;
    for (const QString& p : paths)
        effects.push_back(ItemEffects(p));
    // The allowed actions come from AllowedEffects over each path's own effects.
    if (allowed)
        *allowed = Qt::DropActions(static_cast<int>(AllowedEffects(effects)));
    return CreateShellMimeData(paths, false);
}

bool TFcCustomShellList::HandleDragDrop(QAbstractItemView* view, QEvent* event)
{
    // Handles the viewport's mouse and drag events. A left or right press on a row arms a drag,
    // and moving past the drag distance starts it. A right release without a drag opens the menu,
    // and drag enter, move and drop all ask DropEffectAt.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        TFcListItem* item = ItemAt(at);
        const bool canDrag = item && (options_ & sloOleDrag) && !dragActive_;
        // dragButton_ remembers which button armed the drag; Qt::NoButton means nothing is armed.
        dragButton_ = canDrag && (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
            ? mouse->button()
            : Qt::NoButton;
        dragStart_ = at;
        // Other presses go on to the view for its normal selection.
        if (dragButton_ != Qt::RightButton)
            return false;
        // A right press on an item may start a drag, so its menu waits for
        // the release. The press chooses the item as a click does, keeping a
        // selection it belongs to, so that all of it can be dragged.
        const QModelIndex index = view->indexAt(at);
        if (!view->selectionModel()->isSelected(index))
            view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        view->setFocus(Qt::MouseFocusReason);
        // menuOnRelease_ lets the release open the menu. mouseMenuPending_ tells eventFilter to
        // swallow the platform's context-menu event for this same press.
        menuOnRelease_ = true;
        mouseMenuPending_ = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
            return false;
        // The release that ends a drag started here opens no menu.
        if (dragMarker_)
            return true;
        // The release has come, so a context-menu event arriving after it is no longer swallowed.
        mouseMenuPending_ = false;
        if (!menuOnRelease_)
            return false;
        menuOnRelease_ = false;
        dragButton_ = Qt::NoButton;
        DoPreItemContextMenu(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragButton_ == Qt::NoButton || !(mouse->buttons() & dragButton_) || !(options_ & sloOleDrag)
            || dragActive_
            || (mouse->position().toPoint() - dragStart_).manhattanLength()
                < QApplication::startDragDistance())
            return false;
        // Disarmed before the drag starts, so no menu can follow it.
        dragButton_ = Qt::NoButton;
        menuOnRelease_ = false;
        mouseMenuPending_ = false;
        Qt::DropActions allowed;
        QMimeData* data = DragData(&allowed);
        if (!data)
            return false;
        // With no action allowed the drag is given up and its data freed.
        if (!allowed) {
            delete data;
            return false;
        }
        auto* drag = new QDrag(view);
        drag->setMimeData(data);
        dragActive_ = true;
        dragMarker_ = true;
        // exec returns when the drag ends; the move action is the default.
        drag->exec(allowed, Qt::MoveAction);
        dragActive_ = false;
        // Cleared with the drag's end: later right clicks open their menus.
        dragMarker_ = false;
        // A move may have taken files out of this folder, so the rows are refreshed.
        RefreshItems();
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const unsigned effect =
            DropEffectAt(drag->position().toPoint(), drag->mimeData(), drag->modifiers(), drag->possibleActions());
        if (effect == DropNone) {
            drag->ignore();
        } else {
            drag->setDropAction(static_cast<Qt::DropAction>(effect));
            drag->accept();
        }
        // Stay a target while the drag moves on to a place that takes it.
        if (event->type() == QEvent::DragEnter && (options_ & sloOleDrop) && !FilesOfMimeData(drag->mimeData()).isEmpty())
            drag->accept();
        return true;
    }
    case QEvent::DragLeave: return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const unsigned effect =
            DropFiles(drop->position().toPoint(), drop->mimeData(), drop->modifiers(), drop->possibleActions());
        if (effect == DropNone) {
            drop->ignore();
        } else {
            drop->setDropAction(static_cast<Qt::DropAction>(effect));
            drop->accept();
        }
        return true;
    }
    default: return false;
    }
}

bool TFcCustomShellList::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport events go to HandleDragDrop first; after that come the pending menu request, keys,
    // F2 and double clicks.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ReportView()),
                                    static_cast<QAbstractItemView*>(IconView())})
        if (watched == view->viewport() && HandleDragDrop(view, event))
            return true;
    const bool onView = watched == ReportView() || watched == IconView();
    const bool onViewport = watched == ReportView()->viewport() || watched == IconView()->viewport();
    // The desktop's own menu request for a right press that waits for its
    // release: the release opens the menu.
    if ((onView || onViewport) && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse
        && mouseMenuPending_) {
        mouseMenuPending_ = false;
        return true;
    }
    if (onView && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    // The view's own F2, without the command keys, keeps the rule as well.
    if (onView && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && !IsEditing()) {
        // A read-only list swallows F2 without opening an editor.
        if (!ReadOnly())
            EditFocusedName();
        return true;
    }
    if (onViewport && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The base handler still sees the double click before the selection is opened.
        TFcCustomListView::eventFilter(watched, event);
        OpenSelectedItems();
        return true;
    }
    return TFcCustomListView::eventFilter(watched, event);
}

// Sends the list's and the tree's errors to say, usually a status line, and clears that line when
// the list starts a new fill while the line still shows the last error; shown() returns what the
// line shows.
void SayFolderErrorsOnStatus(TFcCustomShellList& list, TFcCustomShellTree* tree,
                             std::function<void(const QString&)> say, std::function<QString()> shown)
{
    // What was said last, shared by the three handlers below.
    auto told = std::make_shared<QString>();
    // told is shared, so the fill-start handler knows whichever control spoke last.
    const auto sayIt = [told, say](const QString& text) {
        *told = text;
        say(text);
    };
    list.ShowError = sayIt;
    if (tree)
        tree->ShowError = sayIt;
    // Clears only its own message. Example: told is "Access denied" and shown() returns the same,
    // so say({}) empties the line; if shown() returns "Copied 3 files", the line is left alone.
    list.OnFillStart = [told, say = std::move(say), shown = std::move(shown)](QWidget*) {
        if (!told->isEmpty() && shown() == *told)
            say({});
        told->clear();
    };
}

}  // namespace tw::controls::shell
