/*
 * Implements the list box. TFcListBoxItems presents the QListWidget rows as a string list, and its
 * index checks throw EListError. TFcCustomListBox adds single, multiple or extended selection,
 * type-ahead search through the TypeAheadView adapter, an optional horizontal extent measured from
 * item text widths, hover hints for clipped items, line-based wheel scrolling and event callbacks.
 * Model signals route into ItemsChanged, which invalidates the type-ahead and the case-folded text
 * cache; removals also mark the extent for re-measuring. TFcListBoxDelegate sizes rows through
 * ItemSize and paints them through PaintItem, drawing the focused row on an image so
 * DrawFocusBorder can work on its pixels.
 */
#include "controls/lists/fclistbox.h"

#include "controls/foundation/fcwaitcursor.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccommon.h"
#include "controls/lists/fcintegerlist.h"
#include "platform/hint/hint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tw::controls {

// --- TFcListBoxItems ----------------------------------------------------------

QListWidgetItem* TFcListBoxItems::Item(int index) const
{
    return owner_->item(index);
}

// The valid range is 0 to Count()-1; Insert checks its own bounds so it can also accept Count.
void TFcListBoxItems::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(FormatMessage(sListIndexError, {index}).toStdString());
}

int TFcListBoxItems::Count() const
{
    return owner_->count();
}

QString TFcListBoxItems::Get(int index) const
{
    CheckIndex(index);
    return Item(index)->text();
}

int TFcListBoxItems::Add(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    owner_->addItem(item);
    return owner_->row(item);
}

// An index equal to Count appends at the end.
void TFcListBoxItems::Insert(int index, const QString& text)
{
    if (index < 0 || index > Count())
        throw EListError(FormatMessage(sListIndexError, {index}).toStdString());
    owner_->insertItem(index, new QListWidgetItem(text));
}

void TFcListBoxItems::Delete(int index)
{
    CheckIndex(index);
    // takeItem detaches the row and hands over its item, which is freed here.
    delete owner_->takeItem(index);
}

void TFcListBoxItems::Clear()
{
    owner_->clear();
}

void TFcListBoxItems::Put(int index, const QString& text)
{
    CheckIndex(index);
    Item(index)->setText(text);
}

// Sorting is switched off for the move, or the reinserted item would be re-sorted into place; it
// is restored afterwards. Example: Move(0, 2) on [A,B,C] takes A to give [B,C], then inserts it at
// 2 to give [B,C,A]. A current row that moved follows the item without touching the selection.
void TFcListBoxItems::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    const bool sorting = owner_->isSortingEnabled();
    owner_->setSortingEnabled(false);
    const int current = owner_->currentRow();
    QListWidgetItem* item = owner_->takeItem(curIndex);
    owner_->insertItem(newIndex, item);
    if (current == curIndex)
        owner_->setCurrentRow(newIndex, QItemSelectionModel::NoUpdate);
    owner_->setSortingEnabled(sorting);
}

void TFcListBoxItems::Exchange(int index1, int index2)
{
    if (index1 == index2)
        return;
    CheckIndex(index1);
    CheckIndex(index2);
    const int low = std::min(index1, index2);
    const int high = std::max(index1, index2);
    // Two moves swap the rows. Example: indices 1 and 3 in [A,B,C,D]: Move(3,1) gives [A,D,B,C],
    // putting B at low+1=2, then Move(2,3) gives [A,D,C,B].
    Move(high, low);
    Move(low + 1, high);
}

// Returns the first whole-text match, ignoring case, or -1.
int TFcListBoxItems::IndexOf(const QString& text) const
{
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (Item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TFcListBoxItems::Strings() const
{
    QStringList strings;
    const int count = Count();
    strings.reserve(count);
    for (int i = 0; i < count; ++i)
        strings << Item(i)->text();
    return strings;
}

void TFcListBoxItems::SetStrings(const QStringList& strings)
{
    BeginUpdate();
    Clear();
    for (const QString& s : strings)
        Add(s);
    EndUpdate();
}

// Nesting counter: only the outermost BeginUpdate stops painting, and only the matching last
// EndUpdate restores it and repaints.
void TFcListBoxItems::BeginUpdate()
{
    if (updating_++ == 0)
        owner_->setUpdatesEnabled(false);
}

void TFcListBoxItems::EndUpdate()
{
    if (--updating_ == 0) {
        owner_->setUpdatesEnabled(true);
        owner_->viewport()->update();
    }
}

// --- the type-ahead's view of the list box --------------------------------

class TFcCustomListBox::TypeAheadView : public TFcTypeAheadView {
public:
    explicit TypeAheadView(TFcCustomListBox* box) : box_(box) {}
    int ItemIndex() const override { return box_->ItemIndex(); }
    void SetItemIndex(int index) override { box_->SetItemIndex(index); }
    bool MultiSelect() const override { return box_->MultiSelect(); }
    bool ExtendedSelect() const override { return box_->ExtendedSelect(); }
    // A negative index with selected false clears the whole selection; a negative index with
    // selected true does nothing.
    void SetSelected(int index, bool selected) override
    {
        if (index < 0) {
            if (!selected)
                box_->clearSelection();
            return;
        }
        box_->SetSelected(index, selected);
    }
    // Moves the caret only; the selection is left as it is.
    void SetCaretIndex(int index) override { box_->setCurrentRow(index, QItemSelectionModel::NoUpdate); }
    int FindClosest(const QString& text, int from) const override { return box_->FindClosest(text, from); }
    void Beep() override { QApplication::beep(); }
    void KeyPress(QChar key) override { box_->DoKeyPress(key); }
    void Match() override { box_->Match(); }
    void TabForward() override { box_->focusNextChild(); }

private:
    TFcCustomListBox* box_;
};

// --- TFcCustomListBox ------------------------------------------------------

TFcCustomListBox::TFcCustomListBox(QWidget* parent, std::unique_ptr<TFcSearchTimer> searchTimer)
    : QListWidget(parent),
      TFcFramed(this),
      items_(std::make_unique<TFcListBoxItems>(this)),
      typeAheadView_(std::make_unique<TypeAheadView>(this)),
      typeAhead_(*typeAheadView_, std::move(searchTimer))
{
    setItemDelegate(new TFcListBoxDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    ApplySelectionMode();
    // The native frame shape is captured before custom framing applies, so turning custom framing
    // off restores it; custom framing draws its own border inside a 2 px inset.
    const int nativeShape = frameShape();
    Framing().ApplyFrameMode = [this, nativeShape](bool custom) {
        setFrameShape(custom ? QFrame::NoFrame : static_cast<QFrame::Shape>(nativeShape));
        const int inset = custom ? 2 : 0;
        setContentsMargins(inset, inset, inset, inset);
    };
    Framing().ApplyFraming();
    // Inserts measure only the new rows. Removals, resets and data changes mark the extent dirty,
    // since edited text may have been the widest. Moves and layout changes only invalidate the
    // search caches.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { ItemsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { ItemsRemoved(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { ItemsRemoved(); });
    connect(model(), &QAbstractItemModel::rowsMoved, this, [this] { ItemsChanged(); });
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { ItemsChanged(); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { ItemsRemoved(); });
}

TFcCustomListBox::~TFcCustomListBox()
{
    // The model is a child that Qt deletes after this part of the box is
    // gone, and it tells its items away as it goes: nothing of it may reach
    // the handlers above any more.
    disconnect(model(), nullptr, this, nullptr);
    delete hint_;
}

TFcListBoxItems& TFcCustomListBox::GetItems()
{
    return *items_;
}

// If the extent is already current, only the new rows are measured and the extent can only grow.
// The appended 'x' adds one character of margin. When it is dirty, the next HorzExtent call
// measures everything anyway.
void TFcCustomListBox::ItemsInserted(int first, int last)
{
    ItemsChanged();
    if (!horzScrollBar_ || extentDirty_)
        return;
    int widest = horzExtent_;
    for (int i = first; i <= last; ++i)
        widest = std::max(widest, ExtentWidth(item(i)->text() + u'x'));
    if (widest != horzExtent_)
        SetHorzExtent(widest);
}

void TFcCustomListBox::ItemsRemoved()
{
    ItemsChanged();
    // Measured again when next asked for: a delete may have taken the widest.
    if (horzScrollBar_) {
        extentDirty_ = true;
        updateGeometries();
    }
}

// The selection stays at the same position, or falls back to the new last row. Example: 5 items
// with row 4 selected; after the delete Count is 4, so row 3 is chosen, then OnClick fires.
void TFcCustomListBox::Delete(int index)
{
    const int selected = ItemIndex();
    GetItems().Delete(index);
    if (Count() > 0 && selected != -1) {
        SetItemIndex(selected == Count() ? selected - 1 : selected);
        Click();
    }
}

void TFcCustomListBox::DeleteSelectedItems()
{
    {
        const TFcWaitCursor wait;
        TFcListBoxItems& items = GetItems();
        items.BeginUpdate();
        // Walks backwards so a deletion never shifts rows not yet visited.
        for (int i = items.Count() - 1; i >= 0; --i)
            if (Selected(i))
                items.Delete(i);
        items.EndUpdate();
    }
    // Fired after the wait cursor's scope has ended.
    DoDeleteItems();
}

QString TFcCustomListBox::SelectedItem() const
{
    const int index = ItemIndex();
    // In multi-select at least one row must be selected, but the text returned is that of the
    // current row.
    const bool any = multiSelect_ ? SelCount() > 0 : index != -1;
    return any && index >= 0 && index < Count() ? GetItems().Get(index) : QString();
}

bool TFcCustomListBox::FindItem(const QString& text)
{
    const int index = GetItems().IndexOf(text);
    if (index >= 0)
        SetItemIndex(index);
    return index >= 0;
}

void TFcCustomListBox::SelectAll()
{
    if (multiSelect_)
        selectAll();
}

void TFcCustomListBox::UnselectAll()
{
    if (multiSelect_)
        clearSelection();
}

// In single-select the current row only counts while it is selected; in multi-select it is the
// caret row whatever its state.
int TFcCustomListBox::ItemIndex() const
{
    const int row = currentRow();
    if (multiSelect_ || row < 0)
        return row;
    return item(row)->isSelected() ? row : -1;
}

// Out of range clears the current index, and in single-select also the selection. In range,
// single-select selects just that row, while multi-select moves only the caret.
void TFcCustomListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        if (!multiSelect_)
            clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentRow(index, multiSelect_ ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}

// Probes viewport pixel (1,1). If no item is there, it falls back to the scroll bar value, which
// is a row number under ScrollPerItem; an empty list gives -1.
int TFcCustomListBox::TopIndex() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : (count() > 0 ? verticalScrollBar()->value() : -1);
}

void TFcCustomListBox::SetTopIndex(int index)
{
    verticalScrollBar()->setValue(index);
}

int TFcCustomListBox::SelCount() const
{
    // Returns -1 in single-select mode rather than a count.
    if (!multiSelect_)
        return -1;
    return static_cast<int>(selectionModel()->selectedIndexes().size());
}

bool TFcCustomListBox::Selected(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void TFcCustomListBox::SetSelected(int index, bool value)
{
    if (QListWidgetItem* it = item(index))
        it->setSelected(value);
}

int TFcCustomListBox::ItemAtPos(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

QRect TFcCustomListBox::ItemRect(int index) const
{
    return visualRect(model()->index(index, 0));
}

void TFcCustomListBox::ApplySelectionMode()
{
    if (!multiSelect_)
        setSelectionMode(QAbstractItemView::SingleSelection);
    else
        setSelectionMode(extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::MultiSelection);
}

void TFcCustomListBox::SetMultiSelect(bool value)
{
    multiSelect_ = value;
    ApplySelectionMode();
}

void TFcCustomListBox::SetExtendedSelect(bool value)
{
    extendedSelect_ = value;
    ApplySelectionMode();
}

void TFcCustomListBox::SetSorted(bool value)
{
    if (value == isSortingEnabled())
        return;
    setSortingEnabled(value);
    // Turning sorting on sorts straight away; either way the row order may change, so the caches
    // are invalidated.
    if (value)
        sortItems();
    ItemsChanged();
}

void TFcCustomListBox::SetItemHeight(int value)
{
    if (value == itemHeight_)
        return;
    itemHeight_ = value;
    // doItemsLayout asks the delegate's sizeHint again, which reads itemHeight_.
    doItemsLayout();
}

void TFcCustomListBox::SetOwnerDrawIndent(int value)
{
    if (value == ownerDrawIndent_)
        return;
    ownerDrawIndent_ = value;
    viewport()->update();
}

void TFcCustomListBox::SetHorzScrollBar(bool value)
{
    if (value == horzScrollBar_)
        return;
    horzScrollBar_ = value;
    // The extent is measured before the policy and layout change so the first layout already has
    // the width.
    if (value)
        AdjustHorzExtent();
    setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    doItemsLayout();
}

int TFcCustomListBox::HorzExtent() const
{
    // Re-measured lazily when dirty; the const_cast lets a const getter refresh the cached extent.
    if (extentDirty_)
        const_cast<TFcCustomListBox*>(this)->AdjustHorzExtent();
    return horzExtent_;
}

void TFcCustomListBox::SetHorzExtent(int value)
{
    // Clamped to 0..0xFFFF; dirty is cleared even when the value is unchanged.
    value = std::clamp(value, 0, 0xFFFF);
    extentDirty_ = false;
    if (value == horzExtent_)
        return;
    horzExtent_ = value;
    doItemsLayout();
}

void TFcCustomListBox::AdjustHorzExtent()
{
    int widest = 0;
    const int rows = count();
    for (int i = 0; i < rows; ++i)
        widest = std::max(widest, ExtentWidth(item(i)->text() + u'x'));
    SetHorzExtent(widest);
}

int TFcCustomListBox::TextWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

int TFcCustomListBox::ExtentWidth(const QString& text) const
{
    // Plain text of the Latin scripts in a font that has every glyph: the
    // kerned glyph advances, as the text layout adds them up, without laying
    // the text out (a tenth of the time over many items).
    const QFont f = font();
    // Letter spacing, word spacing or case changes alter advances, so these take the full layout
    // path.
    if (f.letterSpacing() != 0 || f.wordSpacing() != 0 || f.capitalization() != QFont::MixedCase)
        return TextWidth(text);
    // Control characters below 0x20 and anything from 0x300 up also take the layout path.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x300)
            return TextWidth(text);
    // The raw font is rebuilt only when pixel size, family or boldness differ; changeEvent clears
    // the family to force a rebuild.
    if (rawFontSize_ != f.pixelSize() || rawFontFamily_ != f.family() || rawFontBold_ != f.bold()) {
        rawFont_ = QRawFont::fromFont(f);
        rawFontSize_ = f.pixelSize();
        rawFontFamily_ = f.family();
        rawFontBold_ = f.bold();
    }
    if (!rawFont_.isValid())
        return TextWidth(text);
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(text);
    // Glyph 0 marks a character the font lacks, so a fallback font would be needed and the layout
    // path is used.
    if (glyphs.contains(0u))
        return TextWidth(text);
    qreal width = 0;
    for (const QPointF& advance : rawFont_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances))
        width += advance.x();
    return qRound(width);
}

void TFcCustomListBox::ApplyHorzExtent()
{
    if (!horzScrollBar_)
        return;
    const int extent = HorzExtent();
    // The range covers only the overflow: extent 500 with a 300 px viewport gives 0..200, a page
    // is the viewport width, and a step is the average character width, at least 1.
    horizontalScrollBar()->setRange(0, std::max(0, extent - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void TFcCustomListBox::updateGeometries()
{
    // Overridden so every layout pass re-applies the horizontal range.
    QListWidget::updateGeometries();
    ApplyHorzExtent();
}

QSize TFcCustomListBox::ItemSize(int) const
{
    // With the horizontal bar on, each row is as wide as the extent; the height is the set item
    // height, or the font height plus 2.
    const int height = itemHeight_ > 0 ? itemHeight_ : fontMetrics().height() + 2;
    return {horzScrollBar_ ? horzExtent_ : 0, height};
}

QRect TFcCustomListBox::FocusRect(int, const QRect& itemRect) const
{
    // Hook for subclasses; the base uses the whole item rectangle as the focus ring.
    return itemRect;
}

void TFcCustomListBox::Click()
{
    if (OnClick)
        OnClick(this);
}

void TFcCustomListBox::Match()
{
    if (OnMatch)
        OnMatch(this);
}

void TFcCustomListBox::DoDeleteItems()
{
    if (OnDeleteItems)
        OnDeleteItems(this);
}

void TFcCustomListBox::DoKeyPress(QChar key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TFcCustomListBox::ItemsChanged()
{
    typeAhead_.ItemsChanged();
    // Marks the case-folded texts for rebuilding on the next FindClosest.
    foldedDirty_ = true;
}

int TFcCustomListBox::FindClosest(const QString& text, int from) const
{
    // The texts case-folded once, until the items change.
    const int rows = count();
    // Also rebuilt when the row count no longer matches the cache.
    if (foldedDirty_ || static_cast<int>(folded_.size()) != rows) {
        folded_.resize(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i)
            folded_[static_cast<size_t>(i)] = item(i)->text().toCaseFolded();
        foldedDirty_ = false;
    }
    const QString wanted = text.toCaseFolded();
    // Prefix match from `from` onward, with a negative start read as 0. Example: "ab" matches
    // "ABC" once both are case-folded.
    for (int i = std::max(0, from); i < rows; ++i)
        if (folded_[static_cast<size_t>(i)].startsWith(wanted))
            return i;
    return -1;
}

void TFcCustomListBox::ItemColors(QStyle::State state, QColor& back, QColor& text) const
{
    const QPalette& pal = palette();
    // A disabled box takes its colours from the Disabled group.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (state & QStyle::State_Selected) {
        back = pal.color(group, QPalette::Highlight);
        text = pal.color(group, QPalette::HighlightedText);
    } else {
        back = pal.color(group, QPalette::Base);
        text = pal.color(group, QPalette::Text);
    }
}

void TFcCustomListBox::PaintItem(QPainter& painter, int index, QRect rect, QStyle::State state)
{
    // The indent is applied before either the OnDrawItem callback or the default drawing sees the
    // rectangle.
    AdjustOwnerDrawRect(rect);
    DrawItem(painter, index, rect, state);
}

void TFcCustomListBox::DrawItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    if (OnDrawItem)
        OnDrawItem(this, painter, index, rect, state);
    else
        DrawListItem(painter, index, rect, state);
}

bool TFcCustomListBox::PrepareItem(QPainter& painter, int index, const QRect& rect, QStyle::State state) const
{
    QColor back, fore;
    ItemColors(state, back, fore);
    painter.fillRect(rect, back);
    // The background is filled even for an out-of-range index; false tells the caller to skip the
    // text.
    if (index < 0 || index >= Count())
        return false;
    painter.setPen(fore);
    painter.setFont(font());
    return true;
}

void TFcCustomListBox::DrawListItem(QPainter& painter, int index, const QRect& rect, QStyle::State state)
{
    if (!PrepareItem(painter, index, rect, state))
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // 2 px of padding on the leading side, which is the right side in right-to-left layout.
    const QRect textRect = rect.adjusted(rtl ? 0 : 2, 0, rtl ? -2 : 0, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::TextSingleLine | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     GetItems().Get(index));
}

void TFcCustomListBox::AdjustOwnerDrawRect(QRect& rect) const
{
    if (layoutDirection() == Qt::RightToLeft)
        rect.setRight(rect.right() - ownerDrawIndent_);
    else
        rect.setLeft(rect.left() + ownerDrawIndent_);
}

void TFcCustomListBox::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    // OnKeyDown may set key to 0 to consume the key entirely.
    if (OnKeyDown) {
        OnKeyDown(this, key, event->modifiers());
        if (key == 0) {
            event->accept();
            return;
        }
    }
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    // Navigation keys reset the type-ahead search string.
    case Qt::Key_Down: ClearSearchString(); break;
    default: break;
    }
    const QString text = event->text();
    // Only single-character text counts as typed: no Ctrl or Alt, and backspace, enter, escape or
    // a printable code. Typed keys go to the type-ahead; everything else goes to QListWidget.
    const ushort code = text.size() == 1 ? text[0].unicode() : 0;
    const bool typed = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (code == 8 || code == 13 || code == 27 || code >= 32);
    if (!typed) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // A blank in a plain multiple selection toggles the item, as it always did.
    if (code == 32 && multiSelect_ && !extendedSelect_) {
        QListWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    typeAhead_.KeyChar(text[0]);
}

void TFcCustomListBox::mousePressEvent(QMouseEvent* event)
{
    // A left click resets the type-ahead search string.
    if (event->button() == Qt::LeftButton)
        ClearSearchString();
    QListWidget::mousePressEvent(event);
}

void TFcCustomListBox::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    if (showItemHints_)
        DoHint(event->position().toPoint());
}

void TFcCustomListBox::enterEvent(QEnterEvent* event)
{
    QListWidget::enterEvent(event);
    if (showItemHints_)
        DoHint(viewport()->mapFromGlobal(QCursor::pos()));
}

void TFcCustomListBox::leaveEvent(QEvent* event)
{
    QListWidget::leaveEvent(event);
    ReleaseHint();
}

bool TFcCustomListBox::viewportEvent(QEvent* event)
{
    // Mouse events reach the viewport, so a leave there must also hide the hint.
    if (event->type() == QEvent::Leave)
        ReleaseHint();
    return QListWidget::viewportEvent(event);
}

void TFcCustomListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Clearing the family forces ExtentWidth to rebuild its raw font, and the extent is
        // re-measured in the new font.
        rawFontFamily_.clear();
        if (horzScrollBar_)
            AdjustHorzExtent();
    }
}

void TFcCustomListBox::wheelEvent(QWheelEvent* event)
{
    // 120 units per notch, so smaller deltas, such as a touchpad's 40, give 0 notches and get the
    // default handling.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        QListWidget::wheelEvent(event);
        return;
    }
    // Each notch scrolls by wheel lines, then fires the matching callback.
    for (int i = 0; i < std::abs(notches); ++i) {
        if (notches < 0) {
            DoMouseWheelDown();
            if (OnMouseWheelDown)
                OnMouseWheelDown(this);
        } else {
            DoMouseWheelUp();
            if (OnMouseWheelUp)
                OnMouseWheelUp(this);
        }
    }
    event->accept();
}

void TFcCustomListBox::DoMouseWheelDown()
{
    QScrollBar* bar = verticalScrollBar();
    // QScrollBar clamps the value at its maximum.
    bar->setValue(bar->value() + QApplication::wheelScrollLines());
}

void TFcCustomListBox::DoMouseWheelUp()
{
    QScrollBar* bar = verticalScrollBar();
    const int position = bar->value() - QApplication::wheelScrollLines();
    // A step that would pass the top does not move at all: value 2 with 3 lines per notch stays at
    // 2.
    if (position < 0)
        return;
    bar->setValue(position);
}

QWidget* TFcCustomListBox::HintWindow() const
{
    return hint_;
}

void TFcCustomListBox::ReleaseHint()
{
    if (hint_)
        hint_->hide();
}

void TFcCustomListBox::DoHint(const QPoint& point)
{
    const int index = ItemAtPos(point);
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // No hint off the items or while the application is inactive.
    if (index < 0 || !active) {
        ReleaseHint();
        return;
    }
    const QString text = GetItems().Get(index);
    // Text that fits within the viewport, allowing 2 px, needs no hint.
    if (TextWidth(text) + 2 <= viewport()->width()) {
        ReleaseHint();
        return;
    }
    // The label is created on first need and reused afterwards.
    if (!hint_) {
        // Laid over the item itself; clicks pass through it to the item.
        hint_ = new QLabel(this);
        hint::MakeHintWindow(*hint_);
        hint_->setObjectName(QStringLiteral("ItemHint"));
        hint_->setFrameShape(QFrame::Box);
        hint_->setMargin(1);
        hint_->setTextFormat(Qt::PlainText);
    }
    QString shown = text;
    // Tabs are shown as eight spaces.
    shown.replace(u'\t', QStringLiteral("        "));
    hint::SetHintColours(*hint_);
    hint_->setFont(font());
    hint_->setText(shown);
    hint_->adjustSize();
    const QRect itemRect = ItemRect(index);
    const QPoint corner = viewport()->mapToGlobal(itemRect.topLeft());
    // Placed 1 px left of the item, centred vertically and lifted by 2 px.
    const QPoint place(corner.x() - 1, corner.y() + (itemRect.height() - hint_->height()) / 2 - 2);
    // Repeated moves over the same item leave a hint already shown there alone.
    if (hint_->isVisible() && hint_->pos() == place)
        return;
    hint_->move(place);
    hint_->show();
}

// --- TFcListBoxDelegate ----------------------------------------------------

void TFcListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QRect rect = option.rect;
    // The ring is drawn only when the box itself also has focus.
    const bool focus = (option.state & QStyle::State_HasFocus) && box_->hasFocus();
    if (!focus) {
        painter->save();
        box_->PaintItem(*painter, index.row(), rect, option.state);
        painter->restore();
        return;
    }
    // The focused item is drawn on an image so the focus ring can invert
    // what lies under it.
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // The translation puts the item at the image origin, while PaintItem still gets its view
        // rectangle.
        p.translate(-rect.topLeft());
        box_->PaintItem(p, index.row(), rect, option.state);
    }
    TFcCanvas canvas(image);
    const QRect ring = box_->FocusRect(index.row(), rect).translated(-rect.topLeft());
    // TRect takes exclusive right and bottom edges, hence the +1.
    DrawFocusBorder(canvas, TRect{ring.left(), ring.top(), ring.right() + 1, ring.bottom() + 1});
    painter->drawImage(rect.topLeft(), canvas.Image());
}

QSize TFcListBoxDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return box_->ItemSize(index.row());
}

}  // namespace tw::controls
