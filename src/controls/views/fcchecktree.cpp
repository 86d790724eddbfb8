/*
 * Implements the check tree and its text view, TFcCheckTreeStrings. Every state change goes
 * through SetNodeCheckState, which asks CanChangeState, writes the item with WriteState and then
 * reports through StateChange. A toggle or ChangeNodeCheckState then runs Cascade: the Nodes
 * adapter exposes the items to CascadeToChildren and CascadeToParents, and its SetState goes back
 * through SetNodeCheckState, so OnStateChanging can refuse each single step. Loading and saving go
 * through TFcCheckTreeStrings, which uses the line format of fccheckstates.h and TFcLevelPlacer.
 */
#include "controls/views/fcchecktree.h"

#include "controls/choices/fcglyphtemplates.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcthemedetails.h"
#include "controls/foundation/fcthemesrv.h"
#include "controls/foundation/fcwholefile.h"
#include "controls/views/fcviewstrings.h"

#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextStream>

#include <stdexcept>
#include <vector>

namespace tw::controls {

namespace {

// The mask colour given to AddMasked, so olive pixels of a box are left out of the image list.
constexpr TColor kOlive = RGB(128, 128, 0);

// The library's check box drawn at (2, 2) on olive: its white, red and
// fuchsia take the window colour, gray the frame and blue the mark.
QImage LibraryBox(TFcGlyphTemplate glyph, TColor frame, TColor window, TColor mark)
{
    // Each key colour of the glyph template is replaced by the colour the box should show; keys
    // not listed here are left as they are.
    const std::vector<TFcKeyColor> keys = {{GlyphKeyColor('W'), window},
                                           {GlyphKeyColor('R'), window},
                                           {GlyphKeyColor('F'), window},
                                           {GlyphKeyColor('g'), frame},
                                           {GlyphKeyColor('B'), mark}};
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 0));
    QPainter painter(&image);
    painter.drawImage(2, 2, MapKeyColors(GlyphTemplateImage(glyph), keys));
    return image;
}

// Draws the style's check box element into a 16 x 16 transparent image through the theme services.
QImage StyleBox(TThemedButton element)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TFcCanvas canvas(image);
    ThemeServices()->DrawElement(canvas, GetElementDetails(element), TRect{0, 0, 16, 16});
    return canvas.Image();
}

// Writes both roles together: StateIndexRole holds the state the tree works with, and
// CheckStateRole holds the value Qt reports for the item. csUnknown maps to Qt::Unchecked.
void WriteState(QTreeWidgetItem* item, int state)
{
    item->setData(0, TFcTreeNode::StateIndexRole, state);
    // Screen readers read the box through the item's check state.
    item->setData(0, Qt::CheckStateRole,
                  state == csChecked            ? Qt::Checked
                  : state == csPartiallyChecked ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
}

}  // namespace

// The cascade's view of the tree's nodes.
class TFcCheckTree::Nodes : public TFcCheckNodes {
public:
    // tree_ is needed only by SetState, so that cascade steps run through the control's permission
    // and notices.
    explicit Nodes(TFcCheckTree* tree) : tree_(tree) {}
    // Node is const void*, so the item pointer is cast back to a QTreeWidgetItem before its
    // members can be called.
    static QTreeWidgetItem* ItemOf(Node n) { return const_cast<QTreeWidgetItem*>(static_cast<const QTreeWidgetItem*>(n)); }
    Node Parent(Node n) const override { return ItemOf(n)->parent(); }
    Node FirstChild(Node n) const override { return ItemOf(n)->child(0); }
    Node NextSibling(Node n) const override { return TFcTreeNode(ItemOf(n)).GetNextSibling().Item(); }
    int State(Node n) const override { return TFcTreeNode(ItemOf(n)).StateIndex(); }
    void SetState(Node n, int state) override
    {
        tree_->SetNodeCheckState(TFcTreeNode(ItemOf(n)), static_cast<TFcCheckState>(state));
    }

private:
    TFcCheckTree* tree_;
};

TFcCheckTree::TFcCheckTree(QWidget* parent)
    : TFcCustomTreeView(parent), checkImages_(std::make_unique<TFcImageList>(16, 16)),
      nodes_(std::make_unique<Nodes>(this))
{
    SetAutoSelect(false);
    InitStateImages();
    SetReadOnly(true);
}

TFcCheckTree::~TFcCheckTree() = default;

void TFcCheckTree::InitStateImages()
{
    checkImages_ = std::make_unique<TFcImageList>(16, 16);
    if (ThemeServices()->GetThemesEnabled()) {
        // One image per state value, so a node's state is also its image index: csUnknown (0) and
        // csUnchecked (1) both show an unchecked box, 2 a checked box and 3 a mixed box.
        for (TThemedButton element : {tbCheckBoxUncheckedNormal, tbCheckBoxUncheckedNormal, tbCheckBoxCheckedNormal,
                                      tbCheckBoxMixedNormal})
            checkImages_->AddMasked(StyleBox(element), clNone);
    } else {
        TColor mark = ColorToRGB(clHighlight);
        // Olive is the mask colour, so a highlight of exactly that colour would make the mark
        // transparent. The mark is moved by one so it can never equal olive or mid gray.
        if (mark == kOlive || mark == RGB(128, 128, 128))
            mark += 1;
        const TColor frame = ColorToRGB(FrameColor());
        const TColor window = ColorToRGB(clWindow);
        for (TFcGlyphTemplate glyph : {gtCheckUnchecked, gtCheckUnchecked, gtCheckChecked, gtCheckGrayed})
            checkImages_->AddMasked(LibraryBox(glyph, frame, window, mark), kOlive);
    }
    SetStateImages(checkImages_.get());
}

void TFcCheckTree::SetImages(TFcImageList* images)
{
    TFcCustomTreeView::SetImages(images);
}

TFcCheckState TFcCheckTree::ItemState(int index) const
{
    int i = 0;
    // Walks the items in QTreeWidgetItemIterator order, parents before children, so index 0 is the
    // first root. The search is linear and throws past the last node.
    for (QTreeWidgetItemIterator it(const_cast<TFcCheckTree*>(this)); *it; ++it, ++i)
        if (i == index)
            return static_cast<TFcCheckState>(TFcTreeNode(*it).StateIndex());
    throw std::out_of_range("no node at that index");
}

void TFcCheckTree::SetItemState(int index, TFcCheckState state)
{
    int i = 0;
    for (QTreeWidgetItemIterator it(this); *it; ++it, ++i)
        if (i == index) {
            // An equal state is skipped here. ChangeNodeCheckState would otherwise still cascade.
            // An index past the end does nothing.
            if (TFcTreeNode(*it).StateIndex() != state)
                ChangeNodeCheckState(TFcTreeNode(*it), state);
            return;
        }
}

bool TFcCheckTree::CanChangeState(TFcTreeNode node, TFcCheckState state)
{
    bool allow = true;
    // With no handler, every change is allowed. The handler may set allow to false to refuse this
    // single change.
    if (OnStateChanging)
        OnStateChanging(this, node, state, allow);
    return allow;
}

void TFcCheckTree::StateChange(TFcTreeNode node, TFcCheckState state)
{
    if (OnStateChange)
        OnStateChange(this, node, state);
}

void TFcCheckTree::SetNodeCheckState(TFcTreeNode node, TFcCheckState state)
{
    // Asked even when the state would not change, and a refusal leaves the item untouched with no
    // OnStateChange.
    if (!CanChangeState(node, state))
        return;
    WriteState(node.Item(), state);
    StateChange(node, state);
}

void TFcCheckTree::ForceCheckState(TFcTreeNode node, TFcCheckState state)
{
    // Skips OnStateChanging but still sends OnStateChange, and only when the stored state differs.
    if (node.StateIndex() == state)
        return;
    WriteState(node.Item(), state);
    StateChange(node, state);
}

void TFcCheckTree::Cascade(TFcTreeNode node)
{
    if (!cascadeChecks_)
        return;
    // Reads the state the node really has, which may be its old one if OnStateChanging refused the
    // change. Children follow that state, and each parent is then computed from its children.
    const bool checked = node.StateIndex() == csChecked;
    UpdateChildren(node, checked);
    UpdateParents(node, checked);
}

void TFcCheckTree::ToggleCheckState(TFcTreeNode node)
{
    boxPressed_ = false;
    // csUnknown nodes have no box to toggle. A partially checked node becomes checked, because any
    // state other than csChecked toggles to checked.
    if (!node || node.StateIndex() == csUnknown)
        return;
    SetNodeCheckState(node, node.StateIndex() == csChecked ? csUnchecked : csChecked);
    Cascade(node);
}

void TFcCheckTree::ChangeNodeCheckState(TFcTreeNode node, TFcCheckState state)
{
    boxPressed_ = false;
    if (!node)
        return;
    // The cascade runs even when the state was already equal, so the descendants and ancestors are
    // brought into line with it.
    if (node.StateIndex() != state)
        SetNodeCheckState(node, state);
    Cascade(node);
}

void TFcCheckTree::UpdateCascadingStates(TFcTreeNode node)
{
    // Only a checked or unchecked node can drive a cascade. A partially checked or unknown node is
    // left as it is.
    if (cascadeChecks_ && (node.StateIndex() == csChecked || node.StateIndex() == csUnchecked))
        Cascade(node);
}

void TFcCheckTree::UpdateChildrenCascadingStates(TFcTreeNode node)
{
    // Recurses down to the leaves and cascades from each one, so every ancestor is recomputed from
    // the leaves upward. A cascade from a leaf changes no children but still calls
    // OnUpdateChildren.
    if (node.Count() == 0) {
        UpdateCascadingStates(node);
        return;
    }
    for (int i = 0; i < node.Count(); ++i)
        UpdateChildrenCascadingStates(node.Child(i));
}

void TFcCheckTree::UpdateChildren(TFcTreeNode node, bool checked)
{
    CascadeToChildren(*nodes_, node.Item(), checked);
    if (OnUpdateChildren)
        OnUpdateChildren(this);
}

void TFcCheckTree::UpdateParents(TFcTreeNode node, bool)
{
    CascadeToParents(*nodes_, node.Item());
}

void TFcCheckTree::SetAllChildren(TFcTreeNode node, TFcCheckState state)
{
    // Writes the items directly, with no permission, notice or cascade. The recursion through the
    // first child covers each sibling's whole subtree.
    for (TFcTreeNode n = node; n; n = n.GetNextSibling()) {
        WriteState(n.Item(), state);
        SetAllChildren(n.GetFirstChild(), state);
    }
}

void TFcCheckTree::SetAllNodes(TFcCheckState state)
{
    SetAllChildren(FirstRoot(), state);
}

void TFcCheckTree::paintEvent(QPaintEvent* event)
{
    // Nodes without a state show an unchecked box.
    const bool blocked = model()->blockSignals(true);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (TFcTreeNode(*it).StateIndex() == -1)
            WriteState(*it, csUnchecked);
    model()->blockSignals(blocked);
    TFcCustomTreeView::paintEvent(event);
}

void TFcCheckTree::mousePressEvent(QMouseEvent* event)
{
    TFcCustomTreeView::mousePressEvent(event);
    const TFcTreeNode node = GetSelected();
    if (event->button() != Qt::LeftButton || !node)
        return;
    const QRect text = TextRect(node);
    const QPoint p = event->position().toPoint();
    // The box lies left of the node's image, which lies left of the text. With text.left 60 and
    // both image widths 16, x must be in (28, 44] and y within the text rows.
    if (p.x() > text.left() - StateImageWidth() - ImageWidth() && p.x() <= text.left() - ImageWidth()
        && p.y() >= text.top() && p.y() <= text.bottom()) {
        boxPressed_ = true;
        // Stored so the release toggles only if the same node is still selected.
        mouseDownIndex_ = node.AbsoluteIndex();
    }
}

void TFcCheckTree::mouseReleaseEvent(QMouseEvent* event)
{
    const TFcTreeNode node = GetSelected();
    // A toggle needs the press on the box, the same node selected on release, and the release
    // inside the viewport, so dragging off cancels the click.
    if (event->button() == Qt::LeftButton && boxPressed_ && node && node.AbsoluteIndex() == mouseDownIndex_
        && viewport()->rect().contains(event->position().toPoint()))
        ToggleCheckState(node);
    boxPressed_ = false;
    TFcCustomTreeView::mouseReleaseEvent(event);
}

void TFcCheckTree::keyPressEvent(QKeyEvent* event)
{
    // Space toggles when the key comes up; going down it does nothing else.
    if (event->key() == Qt::Key_Space && !IsEditing()) {
        // Accepting the press keeps the base view from handling Space. The toggle happens on
        // release, and auto-repeat releases are ignored there.
        event->accept();
        return;
    }
    TFcCustomTreeView::keyPressEvent(event);
}

void TFcCheckTree::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && !IsEditing())
        if (TFcTreeNode node = GetSelected())
            ToggleCheckState(node);
    TFcCustomTreeView::keyReleaseEvent(event);
}

void TFcCheckTree::SaveToStream(QIODevice& stream) const
{
    TFcCheckTreeStrings(const_cast<TFcCheckTree*>(this)).SaveTreeToStream(stream);
}

void TFcCheckTree::LoadFromStream(QIODevice& stream)
{
    TFcCheckTreeStrings(this).LoadTreeFromStream(stream);
}

void TFcCheckTree::SaveToFile(const QString& fileName) const
{
    // The whole text is built in memory first and then handed to SaveFileWhole in one call.
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    SaveToStream(text);
    SaveFileWhole(fileName, text.data());
}

void TFcCheckTree::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened throws std::runtime_error naming the file. Nothing in the tree
    // is changed before that point.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\"").arg(fileName).toStdString());
    LoadFromStream(file);
}

// --- TFcCheckTreeStrings -------------------------------------------------------

QTreeWidgetItem* TFcCheckTreeStrings::At(int index) const
{
    // The index is the node's position in the iterator's walk, as in ItemState. An index past the
    // end throws std::out_of_range.
    int i = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it, ++i)
        if (i == index)
            return *it;
    throw std::out_of_range("list index out of bounds");
}

int TFcCheckTreeStrings::Count() const
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        ++n;
    return n;
}

QString TFcCheckTreeStrings::Get(int index) const
{
    const TFcTreeNode node(At(index));
    return QString(node.Level(), QLatin1Char('\t')) + node.Text();
}

QVariant TFcCheckTreeStrings::GetObject(int index) const
{
    return TFcTreeNode(At(index)).Data();
}

void TFcCheckTreeStrings::PutObject(int index, const QVariant& object)
{
    TFcTreeNode(At(index)).SetData(object);
}

void TFcCheckTreeStrings::Clear()
{
    tree_->clear();
}

void TFcCheckTreeStrings::Delete(int index)
{
    delete At(index);
}

void TFcCheckTreeStrings::Insert(int index, const QString& text)
{
    // The new node gets the same parent as node index and takes its position, pushing that node
    // down one place. With no parent it is inserted among the roots.
    QTreeWidgetItem* before = At(index);
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    if (QTreeWidgetItem* parent = before->parent())
        parent->insertChild(parent->indexOfChild(before), item);
    else
        tree_->insertTopLevelItem(tree_->indexOfTopLevelItem(before), item);
}

void TFcCheckTreeStrings::Add(const QString& text)
{
    // A line made of just the character 26 adds no node.
    if (text == QString(QChar(26)))
        return;
    int level = 0;
    // Each leading tab or blank counts as one level.
    while (level < text.size() && (text[level] == QLatin1Char('\t') || text[level] == QLatin1Char(' ')))
        ++level;
    const QString caption = text.mid(level);
    // The last node in tree order.
    QTreeWidgetItem* last = nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        last = *it;
    const int lastLevel = last ? TFcTreeNode(last).Level() : -1;
    // With no nodes yet, lastLevel is -1, so only level 0 is accepted. After a level 2 node, level
    // 3 is the deepest allowed.
    if (level > lastLevel + 1)
        throw EInvalidLevel(ViewString(SInvalidLevel).toStdString());
    QTreeWidgetItem* parent = last;
    // Climbs from the last node once for each level from lastLevel down to level. With the last
    // node at level 2 and a new line at level 1, it climbs twice to a level 0 node, and the new
    // node becomes that node's child at level 1. At level 0 the climb ends at nullptr, which adds
    // a root.
    for (int l = lastLevel; parent && l >= level; --l)
        parent = parent->parent();
    tree_->AddChild(TFcTreeNode(parent), caption);
}

void TFcCheckTreeStrings::BeginUpdate()
{
    // Updates are counted, so nested calls repaint only when the outermost EndUpdate brings the
    // count back to 0.
    if (updating_++ == 0)
        tree_->setUpdatesEnabled(false);
}

void TFcCheckTreeStrings::EndUpdate()
{
    if (--updating_ == 0) {
        tree_->setUpdatesEnabled(true);
        tree_->viewport()->update();
    }
}

void TFcCheckTreeStrings::LoadTreeFromStream(QIODevice& stream)
{
    BeginUpdate();
    struct End {
        TFcCheckTreeStrings* s;
        // The destructor runs EndUpdate even when a line throws EInvalidLevel, so the tree's
        // updates are not left disabled.
        ~End() { s->EndUpdate(); }
    } end{this};
    tree_->clear();
    QTextStream in(&stream);
    in.setEncoding(QStringConverter::Utf8);
    TFcLevelPlacer placer;
    std::vector<QTreeWidgetItem*> path;  // the last node of each depth
    while (!in.atEnd()) {
        const QString text = in.readLine();
        const TFcCheckLine line = ParseCheckLine(text);
        const int parentDepth = placer.Place(line);
        // path[d] is the last node placed at depth d, so the placer's parent depth indexes
        // straight into it.
        QTreeWidgetItem* parent = parentDepth < 0 ? nullptr : path[static_cast<std::size_t>(parentDepth)];
        const TFcTreeNode node = tree_->AddChild(TFcTreeNode(parent), line.Text);
        // Entries deeper than the parent are dropped before the new node is added, so path ends
        // with the new node at depth parentDepth + 1.
        path.resize(static_cast<std::size_t>(parentDepth + 1));
        path.push_back(node.Item());
        // The raw number is stored first, so -1 and 0 are kept as read. Only 1 to 3 also set Qt's
        // check state. A -1 is shown as unchecked at the next paint.
        node.Item()->setData(0, TFcTreeNode::StateIndexRole, line.State);
        if (line.State >= csUnchecked && line.State <= csPartiallyChecked)
            WriteState(node.Item(), line.State);
        node.Item()->setData(0, TFcTreeNode::ImageIndexRole, line.Image);
        node.Item()->setData(0, TFcTreeNode::SelectedIndexRole, line.Selected);
    }
}

void TFcCheckTreeStrings::SaveTreeToStream(QIODevice& stream) const
{
    QByteArray out;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        const TFcTreeNode node(*it);
        // Each node becomes one line with its level, state, image indices and text, in the same
        // walk order that Load rebuilds.
        out += FormatCheckLine({node.Level(), node.StateIndex(), node.ImageIndex(), node.SelectedIndex(), node.Text()})
                   .toUtf8();
        // Every line ends with CR LF, the last one included, and the whole text is written in a
        // single call.
        out += "\r\n";
    }
    stream.write(out);
}

}  // namespace tw::controls
