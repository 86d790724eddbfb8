/*
 * Wraps a one-column QTreeWidget whose nodes are TFcTreeNode handles over QTreeWidgetItem, keeping
 * the text in column 0 and the image, selected-image and state-image indexes in item data roles.
 * TFcTreeDelegate paints each row as state image, image, then text, and TFcTreeStyle keeps the
 * selection colour off the indent, so the highlight sits only behind the text. TextRect repeats
 * that geometry for repaints, keyboard menus and the outline shown when unfocused. A right click
 * never moves the selection: rightClickNode_ stands in for it while a node's menu is built, and
 * contextMenuShown_ tells the following context-menu event that a menu is already open.
 */
#include "controls/views/fctreeview.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcwaitcursor.h"
#include "controls/foundation/fccolor.h"
#include "controls/views/fccaptiondelegate.h"
#include "controls/views/fcnodepath.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <cstdlib>

namespace tw::controls {

namespace {

// Reads an int stored in column 0 under a role, giving the fallback when the role was never set;
// an unset image index therefore reads as -1.
int IntRole(const QTreeWidgetItem* item, int role, int fallback)
{
    const QVariant v = item->data(0, role);
    return v.isValid() ? v.toInt() : fallback;
}

// Padding on each side of a node's text. The delegate's highlight and TextRect both add it, so the
// painted box and the repainted or outlined box stay the same size.
constexpr int kTextMargin = 2;

// The widget's items for the path look-up. A node carries its place among
// its siblings, so stepping to the next sibling costs nothing.
struct ItemTree {
    // A node is an item, its parent (null for a top-level item) and its index among its siblings.
    // Next can then ask for index + 1 directly; past the last sibling, Qt returns a null item,
    // which ends the search.
    struct Node {
        QTreeWidgetItem* item = nullptr;
        QTreeWidgetItem* parent = nullptr;
        int index = 0;
        explicit operator bool() const { return item != nullptr; }
    };
    const QTreeWidget* tree;
    // On an empty tree this is a null node, so FindNodeByPath returns a null node at once.
    Node FirstRoot() const { return {tree->topLevelItem(0), nullptr, 0}; }
    // Dereferences n.item, so it relies on FindNodeByPath calling it only after a match has been
    // found.
    Node FirstChild(const Node& n) const { return {n.item->child(0), n.item, 0}; }
    Node Next(const Node& n) const
    {
        const int next = n.index + 1;
        return {n.parent ? n.parent->child(next) : tree->topLevelItem(next), n.parent, next};
    }
    QString Text(const Node& n) const { return n.item->text(0); }
};

}  // namespace

// --- TFcTreeNode -------------------------------------------------------------

QString TFcTreeNode::Text() const
{
    // Getters treat a null handle as empty. The setters below have no such check and need a node
    // that holds an item.
    return item_ ? item_->text(0) : QString();
}

void TFcTreeNode::SetText(const QString& text)
{
    item_->setText(0, text);
}

QVariant TFcTreeNode::Data() const
{
    return item_ ? item_->data(0, DataRole) : QVariant();
}

void TFcTreeNode::SetData(const QVariant& data)
{
    item_->setData(0, DataRole, data);
}

int TFcTreeNode::ImageIndex() const
{
    return item_ ? IntRole(item_, ImageIndexRole, -1) : -1;
}

void TFcTreeNode::SetImageIndex(int index)
{
    item_->setData(0, ImageIndexRole, index);
}

int TFcTreeNode::SelectedIndex() const
{
    return item_ ? IntRole(item_, SelectedIndexRole, -1) : -1;
}

void TFcTreeNode::SetSelectedIndex(int index)
{
    item_->setData(0, SelectedIndexRole, index);
}

int TFcTreeNode::StateIndex() const
{
    return item_ ? IntRole(item_, StateIndexRole, -1) : -1;
}

void TFcTreeNode::SetStateIndex(int index)
{
    item_->setData(0, StateIndexRole, index);
}

bool TFcTreeNode::HasChildren() const
{
    // True for real children, and also when ShowIndicator is forced, so a node can show an
    // expander before its children exist.
    return item_ && (item_->childCount() > 0
                     || item_->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator);
}

void TFcTreeNode::SetHasChildren(bool value)
{
    // Clearing the flag does not hide an expander that real children need; the indicator then
    // follows the actual child count.
    item_->setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

int TFcTreeNode::Level() const
{
    // Counts the ancestors: a top-level node is level 0, and so is a null node.
    int level = 0;
    for (QTreeWidgetItem* p = item_ ? item_->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

int TFcTreeNode::Count() const
{
    return item_ ? item_->childCount() : 0;
}

TFcTreeNode TFcTreeNode::Child(int index) const
{
    return TFcTreeNode(item_ ? item_->child(index) : nullptr);
}

TFcTreeNode TFcTreeNode::Parent() const
{
    return TFcTreeNode(item_ ? item_->parent() : nullptr);
}

TFcTreeNode TFcTreeNode::GetFirstChild() const
{
    return Child(0);
}

TFcTreeNode TFcTreeNode::GetNextSibling() const
{
    if (!item_)
        return {};
    if (QTreeWidgetItem* parent = item_->parent())
        return TFcTreeNode(parent->child(parent->indexOfChild(item_) + 1));
    QTreeWidget* tree = item_->treeWidget();
    // An item that is not in a tree yields a null node.
    return TFcTreeNode(tree ? tree->topLevelItem(tree->indexOfTopLevelItem(item_) + 1) : nullptr);
}

int TFcTreeNode::AbsoluteIndex() const
{
    if (!item_ || !item_->treeWidget())
        return -1;
    int index = 0;
    // Numbers every item in pre-order, including those under collapsed nodes. With root A holding
    // A1 and A2, then root B, B is 3. The cost grows with the node's position.
    for (QTreeWidgetItemIterator it(item_->treeWidget()); *it; ++it, ++index)
        if (*it == item_)
            return index;
    return -1;
}

bool TFcTreeNode::Expanded() const
{
    return item_ && item_->isExpanded();
}

// --- painting ----------------------------------------------------------------

// Paints a node as a native tree does: the state image, the image, then the
// text, with the selection only behind the text.
class TFcTreeDelegate : public TFcCaptionDelegate {
public:
    explicit TFcTreeDelegate(TFcCustomTreeView* tree) : TFcCaptionDelegate(tree), tree_(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only column 0 gets the native-style layout; any other column paints as Qt does by
        // default.
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const TFcTreeNode node(tree_->itemFromIndex(index));
        const bool focused = tree_->hasFocus();
        // A selected node shows its highlight only while the tree has focus, or at any time when
        // HideSelection is off.
        const bool selected = (option.state & QStyle::State_Selected) && (focused || !tree_->HideSelection());
        int x = option.rect.left();
        const int midY = option.rect.center().y();
        if (TFcImageList* states = tree_->StateImages()) {
            const int state = node.StateIndex();
            // State index 0 and below draw nothing, but the state column's width is still added,
            // so texts line up whether or not a node has a state image.
            if (state > 0 && state < states->Count())
                painter->drawImage(x, midY - states->Height() / 2, states->Image(state));
            x += states->Width();
        }
        if (TFcImageList* images = tree_->Images()) {
            int image = -1;
            if (option.state & QStyle::State_Selected) {
                // Gives the OnGetSelectedIndex or OnGetImageIndex handler the chance to store an
                // index on the node before it is read for this paint.
                tree_->GetSelectedIndex(node);
                image = node.SelectedIndex();
            } else {
                tree_->GetImageIndex(node);
                image = node.ImageIndex();
            }
            if (image >= 0 && image < images->Count())
                painter->drawImage(x, midY - images->Height() / 2, images->Image(image));
            x += images->Width();
        }
        // The text box is as wide as the text plus a margin on each side. The highlight fills only
        // this box, not the whole row.
        const QRect text(x, option.rect.top(), option.fontMetrics.horizontalAdvance(node.Text()) + 2 * kTextMargin,
                         option.rect.height());
        // Colours come from the Inactive group when the tree lacks focus, so an unfocused
        // selection that is still shown uses the palette's inactive highlight.
        const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
        if (selected)
            painter->fillRect(text, option.palette.brush(group, QPalette::Highlight));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(text.adjusted(kTextMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, node.Text());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() == 0) {
            // Reserves room for both image columns, so the row is wide enough for what paint
            // draws. The height grows to the taller image list.
            size.rwidth() += tree_->StateImageWidth() + tree_->ImageWidth();
            if (TFcImageList* images = tree_->Images())
                size.setHeight(std::max(size.height(), images->Height()));
            if (TFcImageList* states = tree_->StateImages())
                size.setHeight(std::max(size.height(), states->Height()));
        }
        return size;
    }

    // Check marks are the check tree's business, not the delegate's.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override
    {
        return false;
    }

private:
    TFcCustomTreeView* tree_;
};

// A native tree shows the selection behind the node's text only: the indent
// and branch area to its left keeps the tree's colour.
class TFcTreeStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Turning this hint off keeps the selection colour out of the indent and branch area.
        if (hint == SH_ItemView_ShowDecorationSelected)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// --- TFcCustomTreeView -------------------------------------------------------

TFcCustomTreeView::TFcCustomTreeView(QWidget* parent) : QTreeWidget(parent), TFcFramed(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setFocusPolicy(Qt::StrongFocus);
    // Per-item scrolling makes the scroll bar count rows, so the wheel handlers below move by
    // whole items.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TFcTreeDelegate(this));
    auto* style = new TFcTreeStyle;
    // setStyle does not take ownership; parenting the proxy style to the tree frees it along with
    // the tree.
    style->setParent(this);
    setStyle(style);
    // Captions open for editing on a click on the already-selected node or on the edit key.
    // Whether a node is editable depends on the flag set in AddChild and SetReadOnly.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    Framing().SetAskWindowForFocus(true);
    // With the library's custom frame, the native frame is removed and a 2-pixel inset leaves room
    // for the painted one.
    Framing().ApplyFrameMode = [this](bool custom) {
        setFrameShape(custom ? QFrame::NoFrame : QFrame::StyledPanel);
        const int inset = custom ? 2 : 0;
        setViewportMargins(0, 0, 0, 0);
        setContentsMargins(inset, inset, inset, inset);
    };
    Framing().ApplyFraming();
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // With AutoSelect, opening or closing a node makes it current. FullExpand and FullCollapse
        // raise fullExpanding_ so that this does nothing while they run.
        if (autoSelect_ && !fullExpanding_)
            setCurrentItem(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (autoSelect_ && !fullExpanding_)
            setCurrentItem(item);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        // With AutoExpand, the node that becomes current opens.
        if (autoExpand_ && current)
            current->setExpanded(true);
    });
}

TFcCustomTreeView::~TFcCustomTreeView() = default;

TFcTreeNode TFcCustomTreeView::AddChild(TFcTreeNode parent, const QString& text)
{
    // A null parent adds a top-level node.
    auto* item = parent ? new QTreeWidgetItem(parent.Item()) : new QTreeWidgetItem(this);
    item->setText(0, text);
    // New nodes follow ReadOnly just as SetReadOnly updates the existing ones.
    if (!readOnly_)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    return TFcTreeNode(item);
}

TFcTreeNode TFcCustomTreeView::GetSelected() const
{
    // While a right-click menu is being built, the clicked node is what GetSelected returns, so
    // OnNodeContextMenu handlers see it without the real selection moving.
    if (rightClickSelect_ && rightClickNode_)
        return rightClickNode_;
    return TFcTreeNode(currentItem());
}

void TFcCustomTreeView::SetSelected(TFcTreeNode node)
{
    setCurrentItem(node.Item());
}

QString TFcCustomTreeView::PathFromNode(TFcTreeNode node) const
{
    QStringList texts;
    // Walks up to the root, putting each text in front. Kitchen under Jobs gives "Jobs\Kitchen\";
    // a null node gives an empty path.
    for (TFcTreeNode n = node; n; n = n.Parent())
        texts.prepend(n.Text());
    return JoinNodePath(texts);
}

TFcTreeNode TFcCustomTreeView::NodeFromPath(const QString& path) const
{
    TFcWaitCursor wait;
    // The search is linear and case-blind. Among siblings with equal texts, the first one wins at
    // each level.
    return TFcTreeNode(FindNodeByPath(ItemTree{this}, path).item);
}

void TFcCustomTreeView::SelectByPath(const QString& path)
{
    // A path that names no node leaves the selection unchanged.
    if (TFcTreeNode node = NodeFromPath(path))
        SetSelected(node);
}

void TFcCustomTreeView::UpdateStateIndexDisplay(TFcTreeNode node)
{
    if (!node)
        return;
    InvalidateNode(node, false, false);
    // Recurses through every descendant, so a node's whole subtree repaints its state images.
    for (int i = 0; i < node.Count(); ++i)
        UpdateStateIndexDisplay(node.Child(i));
}

void TFcCustomTreeView::InvalidateNode(TFcTreeNode node, bool textOnly, bool)
{
    if (!node)
        return;
    const QRect row = visualItemRect(node.Item());
    // Either only the text box or the full width of the row is repainted. The third argument is
    // not used.
    viewport()->update(textOnly ? TextRect(node) : QRect(0, row.top(), viewport()->width(), row.height()));
}

QRect TFcCustomTreeView::TextRect(TFcTreeNode node) const
{
    const QRect cell = visualItemRect(node.Item());
    // A node that is scrolled away or hidden under a collapsed parent has no rectangle, so this
    // returns an empty one.
    if (!cell.isValid())
        return {};
    // The same offsets the delegate adds before the text: state image width, then image width,
    // each 0 without its image list.
    const int left = cell.left() + StateImageWidth() + ImageWidth();
    return QRect(left, cell.top(), fontMetrics().horizontalAdvance(node.Text()) + 2 * kTextMargin, cell.height());
}

int TFcCustomTreeView::StateImageWidth() const
{
    return stateImages_ ? stateImages_->Width() : 0;
}

int TFcCustomTreeView::ImageWidth() const
{
    return images_ ? images_->Width() : 0;
}

void TFcCustomTreeView::FullExpand()
{
    // Saves the flag and restores it afterwards, so a call made while the flag is already raised
    // leaves it raised.
    const bool wasSelecting = fullExpanding_;
    fullExpanding_ = true;
    expandAll();
    fullExpanding_ = wasSelecting;
}

void TFcCustomTreeView::FullCollapse()
{
    const bool wasSelecting = fullExpanding_;
    fullExpanding_ = true;
    collapseAll();
    fullExpanding_ = wasSelecting;
}

void TFcCustomTreeView::SetAutoSelect(bool value)
{
    autoSelect_ = value;
    // AutoSelect and AutoExpand exclude each other: turning one on turns the other off. Turning
    // one off leaves the other as it was.
    if (value)
        autoExpand_ = false;
}

void TFcCustomTreeView::SetAutoExpand(bool value)
{
    autoExpand_ = value;
    if (value)
        autoSelect_ = false;
}

void TFcCustomTreeView::SetHideSelection(bool value)
{
    if (value == hideSelection_)
        return;
    hideSelection_ = value;
    // The delegate and paintEvent both read this flag, so everything is repainted.
    viewport()->update();
}

void TFcCustomTreeView::SetReadOnly(bool value)
{
    readOnly_ = value;
    // Applies to the nodes already in the tree; AddChild applies the same rule to new ones.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        (*it)->setFlags(value ? (*it)->flags() & ~Qt::ItemIsEditable : (*it)->flags() | Qt::ItemIsEditable);
}

void TFcCustomTreeView::SetSelectionPen(const TFcSelectionPen& pen)
{
    selectionPen_ = pen;
    viewport()->update();
}

void TFcCustomTreeView::SetImages(TFcImageList* images)
{
    images_ = images;
    // A new image list changes the widths the delegate reports, so the rows are laid out again.
    scheduleDelayedItemsLayout();
}

void TFcCustomTreeView::SetStateImages(TFcImageList* images)
{
    stateImages_ = images;
    scheduleDelayedItemsLayout();
}

bool TFcCustomTreeView::IsEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

void TFcCustomTreeView::GetImageIndex(TFcTreeNode node)
{
    if (OnGetImageIndex)
        OnGetImageIndex(this, node);
}

void TFcCustomTreeView::GetSelectedIndex(TFcTreeNode node)
{
    if (OnGetSelectedIndex)
        OnGetSelectedIndex(this, node);
}

void TFcCustomTreeView::NodeContextMenu(TFcTreeNode node, QPoint& pos, QMenu*& menu)
{
    if (OnNodeContextMenu)
        OnNodeContextMenu(this, node, pos, menu);
}

void TFcCustomTreeView::PopUp(QMenu* menu, QPoint viewportPos)
{
    if (!menu)
        return;
    menu->setProperty("tw_popupComponent", QVariant::fromValue<QObject*>(this));
    // Positions are in viewport coordinates and are mapped to the screen here. A null menu shows
    // nothing.
    menu->popup(viewport()->mapToGlobal(viewportPos));
}

void TFcCustomTreeView::DoPreNodeContextMenu()
{
    if (TFcTreeNode node = GetSelected()) {
        const QRect text = TextRect(node);
        // The keyboard menu opens at the centre of the selected node's text. A node scrolled out
        // of view has an empty text box, so the menu then opens at the viewport's top-left corner.
        DoNodeContextMenu(node, QPoint(text.left() + text.width() / 2, text.top() + text.height() / 2));
        return;
    }
    // With no node selected, the control's own menu opens at the widget's top-left corner, given
    // in viewport coordinates because PopUp maps from the viewport.
    PopUp(popupMenu_, viewport()->mapFromGlobal(mapToGlobal(QPoint(0, 0))));
}

void TFcCustomTreeView::DoNodeContextMenu(TFcTreeNode node, QPoint pos)
{
    QMenu* menu = popupMenu_;
    NodeContextMenu(node, pos, menu);
    // When the handler swaps in a menu of its own, the flag stops contextMenuEvent from opening a
    // second one for the same request.
    if (menu != popupMenu_)
        contextMenuShown_ = true;
    PopUp(menu, pos);
}

void TFcCustomTreeView::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    // The outline is drawn only when the selection would otherwise be hidden from view, that is,
    // when the tree is unfocused and HideSelection is off.
    if (hideSelection_ || hasFocus())
        return;
    const TFcTreeNode node = GetSelected();
    if (!node)
        return;
    const QRect text = TextRect(node);
    if (!text.isValid())
        return;
    QPainter painter(viewport());
    QPen pen(ToQColor(selectionPen_.Color));
    pen.setWidth(selectionPen_.Width);
    pen.setStyle(selectionPen_.Style);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Drawing one pixel in from the right and bottom keeps a 1-pixel pen inside the text box that
    // InvalidateNode repaints.
    painter.drawRect(text.adjusted(0, 0, -1, -1));
}

void TFcCustomTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // A right click leaves the selection where it is: the menu is for the
    // node under the pointer, or the selected one beside the nodes.
    event->accept();
    contextMenuShown_ = false;
    TFcTreeNode node = NodeAt(event->position().toPoint());
    if (!node)
        node = TFcTreeNode(currentItem());
    if (!node) {
        // Nothing to name: the control's own menu, once.
        DoNodeContextMenu({}, event->position().toPoint());
        // Marks the click as handled so that the context-menu event Qt sends for the same click
        // opens nothing more.
        contextMenuShown_ = true;
        return;
    }
    rightClickNode_ = node;
    QPoint pos = event->position().toPoint();
    QMenu* menu = popupMenu_;
    // The handler may replace both the menu and the position; whatever it leaves in place is
    // shown.
    NodeContextMenu(node, pos, menu);
    PopUp(menu, pos);
    rightClickNode_ = {};
    contextMenuShown_ = true;
}

void TFcCustomTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The release is swallowed to match the press, so the base class never sees half of a
        // right click.
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TFcCustomTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const bool shown = contextMenuShown_;
    if (event->reason() == QContextMenuEvent::Mouse)
        contextMenuShown_ = false;  // one right click, one menu
    // Mouse clicks on nodes are handled in mousePressEvent, and keys in keyPressEvent. What
    // reaches past this is a request with no current node.
    if (shown || currentItem())
        return;
    if (event->reason() == QContextMenuEvent::Keyboard)
        DoPreNodeContextMenu();
    else
        DoNodeContextMenu({}, viewport()->mapFromGlobal(event->globalPos()));
}

void TFcCustomTreeView::keyPressEvent(QKeyEvent* event)
{
    // Only the bare Menu key or Shift+F10 opens the keyboard menu; with other modifiers, the key
    // goes to the tree.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        event->accept();
        DoPreNodeContextMenu();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TFcCustomTreeView::wheelEvent(QWheelEvent* event)
{
    // The event is always accepted, so a wheel over the tree never scrolls a parent.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Each step of 120 is one notch, and at least one notch is taken. A delta of -240 scrolls down
    // twice; a touchpad delta of 30 scrolls up once.
    const int notches = std::max(1, std::abs(delta) / QWheelEvent::DefaultDeltasPerStep);
    for (int i = 0; i < notches; ++i) {
        if (delta < 0)
            DoMouseWheelDown();
        else
            DoMouseWheelUp();
    }
}

void TFcCustomTreeView::DoMouseWheelDown()
{
    QScrollBar* bar = verticalScrollBar();
    // Because the tree scrolls per item, this moves down by the system's wheel line count in rows.
    // The scroll bar clamps the value at its maximum.
    bar->setValue(bar->value() + QApplication::wheelScrollLines());
}

void TFcCustomTreeView::DoMouseWheelUp()
{
    QScrollBar* bar = verticalScrollBar();
    const int position = bar->value() - QApplication::wheelScrollLines();
    // A step that would pass the top moves nothing. With the value at 2 and 3 lines per step, the
    // view stays at 2.
    if (position < 0)
        return;
    bar->setValue(position);
}

void TFcCustomTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // Focus changes the highlight colours and whether the unfocused outline is drawn, so the
    // viewport is repainted.
    viewport()->update();
}

void TFcCustomTreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

TFcTreeView::TFcTreeView(QWidget* parent) : TFcCustomTreeView(parent) {}

}  // namespace tw::controls
