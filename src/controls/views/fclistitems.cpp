/*
 * A Qt table model that holds the items of the list views. Each item is kept behind a unique_ptr,
 * so its address stays the same through inserts, deletes and sorts, and IndexOf, Changed and Sort
 * find rows by pointer. Every change is wrapped in the model's begin/end calls or followed by
 * dataChanged, so attached views stay in step. Check boxes and caption edits arrive through
 * setData, which asks and tells the program through the std::function members.
 */
#include "controls/views/fclistitems.h"

#include <algorithm>
#include <unordered_map>

namespace tw::controls {

QString TFcListItem::ColumnText(int column) const
{
    if (column == 0)
        return Caption;
    // Column 1 reads SubItems[0]. A column past the last sub-item gives an empty string rather
    // than failing.
    return column - 1 < SubItems.size() ? SubItems[column - 1] : QString();
}

TFcListItems::TFcListItems(QObject* parent) : QAbstractTableModel(parent) {}

TFcListItems::~TFcListItems() = default;

TFcListItem* TFcListItems::Item(int row) const
{
    // Any row outside 0..Count-1, including -1 from an invalid index, gives nullptr, which data
    // and setData treat as no item.
    return row >= 0 && row < Count() ? items_[static_cast<std::size_t>(row)].get() : nullptr;
}

int TFcListItems::IndexOf(const TFcListItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == item)
            return i;
    return -1;
}

TFcListItem* TFcListItems::Add(const QString& caption, const QStringList& subItems)
{
    beginInsertRows({}, Count(), Count());
    items_.push_back(std::make_unique<TFcListItem>());
    TFcListItem* item = items_.back().get();
    item->Caption = caption;
    item->SubItems = subItems;
    endInsertRows();
    return item;
}

void TFcListItems::AddAll(std::vector<TFcListItem> items)
{
    if (items.empty())
        return;
    // One notice covers the whole range. With 5 items and 3 added, rows 5 to 7 are announced.
    beginInsertRows({}, Count(), Count() + static_cast<int>(items.size()) - 1);
    items_.reserve(items_.size() + items.size());
    for (TFcListItem& item : items)
        items_.push_back(std::make_unique<TFcListItem>(std::move(item)));
    endInsertRows();
}

void TFcListItems::Delete(int row)
{
    // A row out of range is ignored with no notice.
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
}

void TFcListItems::Clear()
{
    beginResetModel();
    items_.clear();
    endResetModel();
}

void TFcListItems::Changed(const TFcListItem* item)
{
    const int row = IndexOf(item);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TFcListItems::SetColumns(std::vector<TFcListColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void TFcListItems::Sort(const std::function<int(const TFcListItem&, const TFcListItem&)>& compare)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the view's selection and current item, are captured by the item
    // each one points at before the order changes.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TFcListItem*> heldItems;
    heldItems.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        heldItems.push_back(Item(index.row()));
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
    // Maps each item's address to its new row. It is built only when there are persistent indexes
    // to move.
    std::unordered_map<const TFcListItem*, int> rows;
    if (!before.isEmpty()) {
        rows.reserve(items_.size());
        for (int i = 0; i < Count(); ++i)
            rows.emplace(items_[static_cast<std::size_t>(i)].get(), i);
    }
    QModelIndexList after;
    after.reserve(before.size());
    // Each index keeps its column and moves to its item's new row. An item at row 4 that sorts to
    // row 0 takes its selection along.
    for (int i = 0; i < before.size(); ++i)
        after.append(index(rows.at(heldItems[static_cast<std::size_t>(i)]), before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFcListItems::SetSortedColumn(int column, bool descending)
{
    if (column == sortedColumn_ && descending == sortedDescending_)
        return;
    sortedColumn_ = column;
    sortedDescending_ = descending;
    // Every section is announced because both the old and the new sorted column change what they
    // report.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TFcListItems::SetCheckboxes(bool value)
{
    if (value == checkboxes_)
        return;
    checkboxes_ = value;
    // Only column 0 carries the box. With no items, index(-1, 0) would be invalid, so nothing is
    // sent.
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, 0));
}

int TFcListItems::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TFcListItems::columnCount(const QModelIndex& parent) const
{
    // At least one column is reported, so captions still show when no columns are set.
    return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(columns_.size()));
}

QVariant TFcListItems::data(const QModelIndex& index, int role) const
{
    const TFcListItem* item = Item(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return item->ColumnText(index.column());
    case Qt::CheckStateRole:
        if (checkboxes_ && index.column() == 0)
            return item->Checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // Alignment is given only for columns that are defined. It is always combined with
        // vertical centring.
        if (index.column() < static_cast<int>(columns_.size()))
            return QVariant::fromValue(columns_[static_cast<std::size_t>(index.column())].Alignment
                                       | Qt::AlignVCenter);
        return {};
    case ImageIndexRole: return index.column() == 0 ? item->ImageIndex : -1;
    default: return {};
    }
}

bool TFcListItems::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TFcListItem* item = Item(index.row());
    if (!item)
        return false;
    if (role == Qt::CheckStateRole && checkboxes_ && index.column() == 0) {
        // Any value other than Qt::Checked, including partially checked, means unchecked.
        const bool toBeChecked = value.toInt() == Qt::Checked;
        // Returning false when nothing changes or the program refuses leaves the box as it was,
        // and no change is reported.
        if (toBeChecked == item->Checked)
            return false;
        if (CheckStateChanging && !CheckStateChanging(*item, toBeChecked))
            return false;
        item->Checked = toBeChecked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (CheckStateChanged)
            CheckStateChanged(*item);
        return true;
    }
    if (role == Qt::EditRole && index.column() == 0) {
        const QString text = value.toString();
        // The handler runs before Caption is written, so the item still holds the old caption
        // while the handler sees the new text.
        if (CaptionEdited)
            CaptionEdited(*item, text);
        item->Caption = text;
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

QVariant TFcListItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections without a column fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const TFcListColumn& column = columns_[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.Alignment | Qt::AlignVCenter);
    // Only the sorted column gets this description. With sortedColumn_ at -1, no section matches.
    if (role == Qt::AccessibleDescriptionRole && section == sortedColumn_)
        return sortedDescending_ ? QStringLiteral("Sorted descending") : QStringLiteral("Sorted ascending");
    return {};
}

Qt::ItemFlags TFcListItems::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only column 0 can be checked or edited. Edits are allowed only while the model is not
    // read-only.
    if (index.column() == 0) {
        if (checkboxes_)
            f |= Qt::ItemIsUserCheckable;
        if (!readOnly_)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

}  // namespace tw::controls
