#pragma once
// The framed list box family. TFcCustomListBox is a QListWidget with the
// library framing (fcframing.h), its own type-ahead search (fctypeahead.h),
// a hint with the whole text of a clipped item, a horizontal scroll bar whose
// extent follows the widest item, an indent for owner-drawn items, wheel
// scrolling by the system's wheel lines and a handful of list operations:
//
//   auto* list = new TFcListBox(parent);
//   list->SetSorted(true);
//   list->Add(QStringLiteral("Harbour.qbw"));
//   list->OnClick = [&](QWidget*) { pick(list->SelectedItem()); };
//
// Every list operation reaches the items through GetItems(), so a list box
// that keeps more with each item (the check list) swaps in its own items
// object and all of them follow.

#include "controls/edits/fcframing.h"
#include "controls/lists/fctypeahead.h"

#include <QListWidget>
#include <QPointer>
#include <QRawFont>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace tw::controls {

class TFcCustomListBox;

// The items of a list box as one list of strings over its window's items.
class TFcListBoxItems {
public:
    explicit TFcListBoxItems(TFcCustomListBox* owner) : owner_(owner) {}
    virtual ~TFcListBoxItems() = default;
    TFcListBoxItems(const TFcListBoxItems&) = delete;
    TFcListBoxItems& operator=(const TFcListBoxItems&) = delete;

    virtual int Count() const;
    virtual QString Get(int index) const;
    // The new item's index (a sorted list places it in order).
    virtual int Add(const QString& text);
    virtual void Insert(int index, const QString& text);
    virtual void Delete(int index);
    virtual void Clear();
    // Replaces the text; what the item carries stays with it.
    virtual void Put(int index, const QString& text);
    virtual void Move(int curIndex, int newIndex);
    virtual void Exchange(int index1, int index2);
    // The first item of that text in any letter case; -1 when none.
    int IndexOf(const QString& text) const;
    QStringList Strings() const;
    void SetStrings(const QStringList& strings);
    void BeginUpdate();
    void EndUpdate();

protected:
    QListWidgetItem* Item(int index) const;
    // Index check as a string list makes it.
    void CheckIndex(int index) const;
    TFcCustomListBox* owner_;
    int updating_ = 0;
};

class TFcCustomListBox : public QListWidget, public TFcFramed {
    Q_OBJECT
    TW_FRAMED_PROPERTIES
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool TabOnEnter READ TabOnEnter WRITE SetTabOnEnter)
    Q_PROPERTY(bool ShowItemHints READ ShowItemHints WRITE SetShowItemHints)
    Q_PROPERTY(bool HorzScrollBar READ HorzScrollBar WRITE SetHorzScrollBar)
public:
    explicit TFcCustomListBox(QWidget* parent = nullptr,
                              std::unique_ptr<TFcSearchTimer> searchTimer = MakeSearchTimer());
    ~TFcCustomListBox() override;

    // The items every operation below goes through.
    virtual TFcListBoxItems& GetItems();
    const TFcListBoxItems& GetItems() const { return const_cast<TFcCustomListBox*>(this)->GetItems(); }

    int Add(const QString& text) { return GetItems().Add(text); }
    void Insert(int index, const QString& text) { GetItems().Insert(index, text); }
    int IndexOf(const QString& text) const { return GetItems().IndexOf(text); }
    int Count() const { return GetItems().Count(); }
    // Deletes the item; when items remain and one was selected, selects the
    // same place (the new last one when the last went) and runs Click.
    void Delete(int index);
    // Every selected item, last to first, under the hourglass; then
    // OnDeleteItems.
    void DeleteSelectedItems();
    QString SelectedItem() const;
    // Selects the item of that text; false when there is none.
    bool FindItem(const QString& text);
    void SelectAll();
    void UnselectAll();
    void ClearSearchString() { typeAhead_.Clear(); }
    const QString& SearchText() const { return typeAhead_.SearchText(); }

    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopIndex() const;
    void SetTopIndex(int index);
    int SelCount() const;
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    // The item under a point of the viewport; -1 over no item.
    int ItemAtPos(const QPoint& point) const;
    QRect ItemRect(int index) const;

    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool value);
    bool Sorted() const { return isSortingEnabled(); }
    virtual void SetSorted(bool value);
    // 0: the style's own height.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);

    bool BeepOnInvalidKey() const { return typeAhead_.BeepOnInvalidKey; }
    void SetBeepOnInvalidKey(bool value) { typeAhead_.BeepOnInvalidKey = value; }
    bool TabOnEnter() const { return typeAhead_.TabOnEnter; }
    void SetTabOnEnter(bool value) { typeAhead_.TabOnEnter = value; }
    bool ShowItemHints() const { return showItemHints_; }
    void SetShowItemHints(bool value) { showItemHints_ = value; }
    int OwnerDrawIndent() const { return ownerDrawIndent_; }
    void SetOwnerDrawIndent(int value);
    bool HorzScrollBar() const { return horzScrollBar_; }
    void SetHorzScrollBar(bool value);
    // The horizontal scroll extent in pixels.
    int HorzExtent() const;
    void SetHorzExtent(int value);
    // The widest item's text followed by "x".
    virtual void AdjustHorzExtent();

    void Loaded() { Framing().Loaded(); }
    // The hint window of a clipped item (none before the first).
    QWidget* HintWindow() const;
    TFcTypeAhead& TypeAhead() { return typeAhead_; }

    std::function<void(QWidget*)> OnClick;
    std::function<void(QWidget*)> OnMatch;
    std::function<void(QWidget*)> OnDeleteItems;
    std::function<void(QWidget*, QChar)> OnKeyPress;
    std::function<void(QWidget*, int& key, Qt::KeyboardModifiers)> OnKeyDown;
    // Replaces the drawing of an item.
    std::function<void(QWidget*, QPainter&, int index, const QRect&, QStyle::State)> OnDrawItem;
    std::function<void(QWidget*)> OnMouseWheelUp;
    std::function<void(QWidget*)> OnMouseWheelDown;

    // Drawing through the delegate: PaintItem moves the rectangle by
    // AdjustOwnerDrawRect, then DrawItem calls OnDrawItem or DrawListItem.
    virtual void PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state);
    virtual void DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state);
    virtual QSize ItemSize(int index) const;
    // Where the focus ring of an item goes.
    virtual QRect FocusRect(int index, const QRect& itemRect) const;

protected:
    virtual void Click();
    virtual void Match();
    virtual void DoDeleteItems();
    virtual void DoKeyPress(QChar key);
    virtual void DrawListItem(QPainter& painter, int index, const QRect& rect, QStyle::State state);
    virtual void AdjustOwnerDrawRect(QRect& rect) const;
    // The first item at or after from whose text begins with text.
    virtual int FindClosest(const QString& text, int from) const;
    virtual void DoMouseWheelDown();
    virtual void DoMouseWheelUp();
    // The item hint for a viewport point.
    void DoHint(const QPoint& point);
    void ReleaseHint();
    // Text width as the items are measured.
    int TextWidth(const QString& text) const;
    // A text's width for the extent (tabbed: with the tab stops).
    virtual int ExtentWidth(const QString& text) const;
    // Colours for an item's background and text.
    void ItemColors(QStyle::State state, QColor& back, QColor& text) const;
    // Fills an item's background and gives the painter its text's pen and
    // font; false for a row past the last item, which stays blank.
    bool PrepareItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) const;

    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString&) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;

private:
    class TypeAheadView;
    void ApplySelectionMode();
    void ItemsInserted(int first, int last);
    void ItemsRemoved();
    void ItemsChanged();
    void ApplyHorzExtent();

    std::unique_ptr<TFcListBoxItems> items_;
    std::unique_ptr<TypeAheadView> typeAheadView_;
    TFcTypeAhead typeAhead_;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    int itemHeight_ = 0;
    bool showItemHints_ = true;
    int ownerDrawIndent_ = 0;
    bool horzScrollBar_ = false;
    mutable int horzExtent_ = 0;
    mutable bool extentDirty_ = false;
    QPointer<QLabel> hint_;
    mutable std::vector<QString> folded_;
    // The font's glyph advances for measuring the extent.
    mutable QRawFont rawFont_;
    mutable QString rawFontFamily_;
    mutable int rawFontSize_ = 0;
    mutable bool rawFontBold_ = false;
    mutable bool foldedDirty_ = true;
};

// The list box as forms place it.
class TFcListBox : public TFcCustomListBox {
    Q_OBJECT
public:
    using TFcCustomListBox::TFcCustomListBox;
};

// Hands item painting and sizes to the list box.
class TFcListBoxDelegate : public QStyledItemDelegate {
public:
    explicit TFcListBoxDelegate(TFcCustomListBox* box) : QStyledItemDelegate(box), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }

private:
    TFcCustomListBox* box_;
};

}  // namespace tw::controls
