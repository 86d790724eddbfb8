/*
 * Keeps the Look in box in step with its selected folder. FillItems rebuilds one item per entry
 * from BuildShellComboEntries and keeps each item's shell data in entries_, keyed by the item
 * pointer and dropped again in DeleteItem. Captions and icons are filled in lazily by GetItemData,
 * with each entry's icon looked up at most once. A change of the selected folder moves the linked
 * tree or list and refills the box, while picks in the box set the selected folder and so come
 * back through SelectedFolderChanged. The synchronizing_ count, raised while filling, following or
 * being destroyed, stops those calls from echoing.
 */
#include "controls/shellctrls/fcshellcombo.h"

#include "controls/base/fcboxkeys.h"
#include "controls/shell/fcshellutils.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace tw::controls::shell {

namespace {

// Items travel in the QVariant as a void*. Any other type gives null, and DeleteItem then only
// defers to the base.
TFcImageComboBoxItem* ItemOf(const QVariant& data)
{
    return data.metaType() == QMetaType::fromType<void*>()
        ? static_cast<TFcImageComboBoxItem*>(data.value<void*>())
        : nullptr;
}

}  // namespace

TFcCustomShellCombo::TFcCustomShellCombo(QWidget* parent) : TFcCustomImageComboBox(parent)
{
    SetImages(images_.List());
    setMaxVisibleItems(8);
    selectedFolder_.OnChange = [this](TFcShellLocator*) { SelectedFolderChanged(); };
    ShowError = [this](const QString& text) {
        ShowBox(this, QMessageBox::Warning, QApplication::applicationName(), text);
    };
}

TFcCustomShellCombo::~TFcCustomShellCombo()
{
    // The count is raised and never lowered, so SelectedFolderChanged does nothing during
    // teardown. Each partner is unlinked so that neither calls back into this box.
    ++synchronizing_;
    if (shellList_)
        shellList_->SetShellCombo(nullptr);
    if (shellTree_)
        shellTree_->SetShellCombo(nullptr);
    ClearItems();
}

void TFcCustomShellCombo::SetOptions(TFcShellComboOptions options)
{
    // XOR keeps only the bits that changed. Only a change of scoNonFilesystemAncestors alters what
    // is listed, and only a box that is already filled gets refilled.
    const bool refill = (options ^ options_) & scoNonFilesystemAncestors;
    options_ = options;
    if (refill && filled_)
        FillItems();
}

TFcCustomShellList* TFcCustomShellCombo::ShellList() const
{
    return shellList_;
}

TFcCustomShellTree* TFcCustomShellCombo::ShellTree() const
{
    return shellTree_;
}

void TFcCustomShellCombo::SetShellList(TFcCustomShellList* list)
{
    if (list && shellTree_)
        return;
    if (shellList_ == list)
        return;
    // The old list is told to drop this box before the new one is told to take it.
    if (shellList_)
        shellList_->SetShellCombo(nullptr);
    shellList_ = list;
    if (list)
        list->SetShellCombo(this);
}

void TFcCustomShellCombo::SetShellTree(TFcCustomShellTree* tree)
{
    if (tree && shellList_)
        return;
    if (shellTree_ == tree)
        return;
    if (shellTree_)
        shellTree_->SetShellCombo(nullptr);
    shellTree_ = tree;
    if (tree)
        tree->SetShellCombo(this);
}

TFcCustomShellCombo::Entry* TFcCustomShellCombo::EntryOf(const TFcImageComboBoxItem* item) const
{
    const auto it = entries_.find(item);
    return it == entries_.end() ? nullptr : it->second.get();
}

TFcCustomShellCombo::Entry* TFcCustomShellCombo::EntryAt(int index) const
{
    return EntryOf(GetImageComboBoxItem(index));
}

TFcShellComboData* TFcCustomShellCombo::GetShellComboData(int index) const
{
    Entry* entry = EntryAt(index);
    return entry ? &entry->data : nullptr;
}

bool TFcCustomShellCombo::CanAdd(const ShellFolder*, const IdList*, const IdList*, std::uint32_t, int)
{
    return true;
}

void TFcCustomShellCombo::FillItems()
{
    // The guard keeps the selection changes made while refilling from reaching
    // SelectedFolderChanged.
    TFcCountScope guard(synchronizing_);
    ItemsBeginUpdate();
    setCurrentIndex(-1);
    ClearItems();
    ShellComboFill fill =
        BuildShellComboEntries(selectedFolder_.GetIdList(), options_ & scoNonFilesystemAncestors,
                               [this](const ShellFolder* parent, const IdList* parentAbs, const IdList* rel,
                                      std::uint32_t attributes, int level) {
                                   return CanAdd(parent, parentAbs, rel, attributes, level);
                               });
    // Each item starts with image index -1, and its caption may be empty; GetItemData supplies
    // both later.
    for (ShellComboEntry& e : fill.entries) {
        auto entry = std::make_unique<Entry>();
        entry->data.SetData(e.parent, e.parentAbs.get(), e.rel.get());
        entry->overlay = OverlayForAttributes(e.attributes);
        entry->open = e.selected;
        TFcImageComboBoxItem* item = AddItem(e.caption, -1, e.level);
        entries_[item] = std::move(entry);
    }
    // When the selected folder is not among the entries, the box falls back to the first entry, or
    // to none if it is empty.
    setCurrentIndex(fill.selected >= 0 ? fill.selected : (count() > 0 ? 0 : -1));
    ItemsEndUpdate();
    filled_ = true;
    // The error is reported after the entries are added, so whatever was read is still listed.
    if (!fill.error.ok() && ShowError)
        ShowError(fill.error.text);
}

void TFcCustomShellCombo::GetItemData(TFcImageComboBoxItem* item)
{
    TFcCustomImageComboBox::GetItemData(item);
    Entry* entry = EntryOf(item);
    if (!entry)
        return;
    if (item->Caption().isEmpty())
        item->SetCaption(ShellGetFriendlyNameForLastIdListElement(entry->data.AbsIdList()));
    // iconRead stops a repeat lookup even when the first lookup gave no usable index, since the
    // image index then stays below 0.
    if (item->ImageIndex() < 0 && !entry->iconRead) {
        entry->iconRead = true;
        // The entry marked as selected takes the open icon variant.
        const int system =
            ShellGetIconIndex(entry->data.AbsIdList(), entry->open ? IconVariant::Open : IconVariant::Normal);
        item->SetImageIndex(images_.Index(system, entry->overlay, false));
    }
}

void TFcCustomShellCombo::DeleteItem(const QVariant& data)
{
    // The base deletes the item first; the pointer is afterwards used only as a key to erase, and
    // is never dereferenced.
    if (TFcImageComboBoxItem* item = ItemOf(data)) {
        TFcCustomImageComboBox::DeleteItem(data);
        entries_.erase(item);
        return;
    }
    TFcCustomImageComboBox::DeleteItem(data);
}

void TFcCustomShellCombo::SelEndOk()
{
    TFcCustomImageComboBox::SelEndOk();
    if (TFcShellComboData* data = GetShellComboData(currentIndex()))
        selectedFolder_.SetIdList(data->AbsIdList());
}

void TFcCustomShellCombo::SendSelEndOk()
{
    // While the list is open, its highlighted row is made current first, so SelEndOk reads that
    // row.
    if (DroppedDown() && view() && view()->currentIndex().isValid())
        setCurrentIndex(view()->currentIndex().row());
    SelEndOk();
}

void TFcCustomShellCombo::Change()
{
    TFcCustomImageComboBox::Change();
    // A choice by key or wheel in the closed box moves the folder as a pick does.
    if (!DroppedDown())
        if (TFcShellComboData* data = GetShellComboData(currentIndex()))
            selectedFolder_.SetIdList(data->AbsIdList());
}

void TFcCustomShellCombo::DropDown()
{
    // This fits the list into the room below the box. For example, with the box's bottom at y 700,
    // a screen ending at 1080 and 20-pixel items, (1080 - 700 - 1) / 20 gives 18 rows, and never
    // fewer than 1.
    if (autoDropDownCount_ && screen()) {
        const int y = mapToGlobal(QPoint(0, height())).y();
        const int screenBottom = screen()->geometry().bottom() + 1;
        const int itemHeight = std::max(1, ItemHeight());
        setMaxVisibleItems(std::max(1, (screenBottom - y - 1) / itemHeight));
    }
    TFcCustomImageComboBox::DropDown();
}

void TFcCustomShellCombo::showEvent(QShowEvent* event)
{
    TFcCustomImageComboBox::showEvent(event);
    if (!filled_ && (options_ & scoAutofill))
        FillItems();
}

void TFcCustomShellCombo::SelectedFolderChanged()
{
    // A change caused by this box's own filling, its syncing or its destruction stops here.
    if (synchronizing_ > 0)
        return;
    TFcCountScope guard(synchronizing_);
    if (shellTree_)
        shellTree_->SetSelectedFolder(&selectedFolder_);
    else if (shellList_)
        shellList_->Folder()->SetIdList(selectedFolder_.GetIdList());
    // A box that is hidden and not yet filled is left alone; showEvent fills it later when
    // scoAutofill is set.
    if (filled_ || isVisible())
        FillItems();
}

void TFcCustomShellCombo::TreeChanged(const IdList* abs)
{
    selectedFolder_.SetIdList(abs);
}

void TFcCustomShellCombo::Loaded()
{
    if (!(options_ & scoAutofill))
        return;
    TFcCountScope guard(synchronizing_);
    FillItems();
    if (shellTree_) {
        shellTree_->SetSelectedFolder(&selectedFolder_);
        shellTree_->RefreshNodes();
    } else if (shellList_) {
        shellList_->SetFolder(&selectedFolder_);
    }
}

void TFcCustomShellCombo::GoUp(int levels)
{
    if (!filled_)
        FillItems();
    // Indent levels stand for depth; ShellComboGoUpIndex picks the target row from them and the
    // current row.
    std::vector<int> depths;
    depths.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) {
        const TFcImageComboBoxItem* item = GetImageComboBoxItem(i);
        depths.push_back(item ? item->IndentLevel() : 0);
    }
    const int target = ShellComboGoUpIndex(depths, currentIndex(), levels);
    if (TFcShellComboData* data = GetShellComboData(target)) {
        // A copy is passed because SetIdList may refill the box, which deletes the entry that owns
        // the original id list.
        IdListPtr abs(CopyIdList(data->AbsIdList()));
        selectedFolder_.SetIdList(abs.get());
    }
}

void TFcCustomShellCombo::Synchronize(bool immediate)
{
    if (!immediate)
        return;
    if (shellTree_)
        shellTree_->Synchronize(false);
    if (shellList_)
        shellList_->Synchronize(false);
}

}  // namespace tw::controls::shell
