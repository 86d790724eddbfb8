#pragma once
// The items of a framed list view, as one item model that the report view
// and the icon and list views show alike. An item has a caption, its
// sub-items (one per column after the first), an image, a check box state and
// a value of the program's own (Data) that ties it to what it lists; items
// keep their identity through sorting, so a program finds its rows by Data,
// never by position.
//
//   TFcListItem* item = items.Add(QStringLiteral("Kitchen"), {QStringLiteral("Pending")});
//   item->Data = jobKey;
//   items.Sort([](const TFcListItem& a, const TFcListItem& b) { return CompareListTexts(a.Caption, b.Caption); });

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace tw::controls {

class TFcListItems;

struct TFcListItem {
    QString Caption;
    QStringList SubItems;
    QVariant Data;
    int ImageIndex = -1;
    bool Checked = false;
    // The text of a column: the caption for 0, sub-item column-1 after that,
    // empty past the last sub-item.
    QString ColumnText(int column) const;
};

struct TFcListColumn {
    QString Caption;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

class TFcListItems : public QAbstractTableModel {
    Q_OBJECT
public:
    // The item's image index, for the views' delegates.
    static constexpr int ImageIndexRole = Qt::UserRole + 1;

    explicit TFcListItems(QObject* parent = nullptr);
    ~TFcListItems() override;

    int Count() const { return static_cast<int>(items_.size()); }
    TFcListItem* Item(int row) const;
    int IndexOf(const TFcListItem* item) const;
    TFcListItem* Add(const QString& caption, const QStringList& subItems = {});
    // Adds many at once (one notice for the views).
    void AddAll(std::vector<TFcListItem> items);
    void Delete(int row);
    void Clear();
    // Tells the views that an item changed after its fields were written.
    void Changed(const TFcListItem* item);

    const std::vector<TFcListColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<TFcListColumn> columns);

    // Reorders the items by compare (negative: a before b), keeping equal
    // items in their order; selections and the current item follow their items.
    void Sort(const std::function<int(const TFcListItem&, const TFcListItem&)>& compare);

    // The column the items are sorted by (-1: none), which the header tells
    // screen readers.
    void SetSortedColumn(int column, bool descending);

    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    // Asked before a check box changes (true allows it); told after.
    std::function<bool(TFcListItem&, bool toBeChecked)> CheckStateChanging;
    std::function<void(TFcListItem&)> CheckStateChanged;
    // A caption edited in place.
    std::function<void(TFcListItem&, const QString&)> CaptionEdited;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<std::unique_ptr<TFcListItem>> items_;
    std::vector<TFcListColumn> columns_;
    int sortedColumn_ = -1;
    bool sortedDescending_ = false;
    bool checkboxes_ = false;
    bool readOnly_ = false;
};

}  // namespace tw::controls
