#pragma once
// The framed tree view: Qt's tree widget with the library's frame and state
// colours (fcframing.h), an outline around the selected node while the view
// is unfocused, node menus that follow the right-clicked or selected node,
// wheel scrolling by the system's wheel lines, selection on expand and
// collapse, and look-up of nodes by a path of node texts.
//
//   auto* tree = new TFcTreeView(parent);
//   TFcTreeNode jobs = tree->AddChild({}, QStringLiteral("Jobs"));
//   tree->AddChild(jobs, QStringLiteral("Kitchen"));
//   tree->SelectByPath(QStringLiteral("jobs\\kitchen"));   // case does not matter
//   tree->OnNodeContextMenu = [](QWidget*, TFcTreeNode node, QPoint& pos, QMenu*& menu) { ... };
//
// A node is a QTreeWidgetItem seen through TFcTreeNode, which keeps the
// node's Data and its image, selected-image and state-image indexes. The
// images a node shows are asked of GetImageIndex/GetSelectedIndex each time
// it is painted, so a descendant can work them out only when needed.

#include "controls/edits/fcframing.h"
#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fcimagelist.h"

#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <functional>


namespace tw::controls {

class TFcCustomTreeView;

class TFcTreeNode {
public:
    static constexpr int DataRole = Qt::UserRole + 20;
    static constexpr int ImageIndexRole = Qt::UserRole + 21;
    static constexpr int SelectedIndexRole = Qt::UserRole + 22;
    static constexpr int StateIndexRole = Qt::UserRole + 23;

    TFcTreeNode() = default;
    explicit TFcTreeNode(QTreeWidgetItem* item) : item_(item) {}
    QTreeWidgetItem* Item() const { return item_; }
    explicit operator bool() const { return item_ != nullptr; }
    bool operator==(const TFcTreeNode&) const = default;

    QString Text() const;
    void SetText(const QString& text);
    QVariant Data() const;
    void SetData(const QVariant& data);
    int ImageIndex() const;
    void SetImageIndex(int index);
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    int StateIndex() const;
    void SetStateIndex(int index);
    // Shows the expand button before the children are there (or hides it).
    bool HasChildren() const;
    void SetHasChildren(bool value);

    int Level() const;
    int Count() const;
    TFcTreeNode Child(int index) const;
    TFcTreeNode Parent() const;
    TFcTreeNode GetFirstChild() const;
    TFcTreeNode GetNextSibling() const;
    // The node's place in tree order, counting every node before it.
    int AbsoluteIndex() const;
    bool Expanded() const;

private:
    QTreeWidgetItem* item_ = nullptr;
};

// The pen of the unfocused selection outline.
struct TFcSelectionPen {
    TColor Color = clBtnShadow;
    int Width = 1;
    Qt::PenStyle Style = Qt::SolidLine;
    bool operator==(const TFcSelectionPen&) const = default;
};

using TFcTvOnNodeContextMenuEvent =
    std::function<void(QWidget* sender, TFcTreeNode node, QPoint& pos, QMenu*& menu)>;

class TFcCustomTreeView : public QTreeWidget, public TFcFramed {
    Q_OBJECT
    TW_FRAMED_PROPERTIES
public:
    explicit TFcCustomTreeView(QWidget* parent = nullptr);
    ~TFcCustomTreeView() override;

    // Nodes.
    TFcTreeNode AddChild(TFcTreeNode parent, const QString& text);
    TFcTreeNode FirstRoot() const { return TFcTreeNode(topLevelItem(0)); }
    TFcTreeNode NodeAt(const QPoint& viewportPos) const { return TFcTreeNode(itemAt(viewportPos)); }
    void Clear() { clear(); }

    // The selected node: the right-clicked one while its menu notice runs
    // with RightClickSelect on, else the current node.
    TFcTreeNode GetSelected() const;
    void SetSelected(TFcTreeNode node);

    QString PathFromNode(TFcTreeNode node) const;
    // Shows the wait cursor while it searches.
    TFcTreeNode NodeFromPath(const QString& path) const;
    void SelectByPath(const QString& path);

    // Repaints the state images of the node and its descendants.
    void UpdateStateIndexDisplay(TFcTreeNode node);
    // Repaints the node's text (textOnly) or its whole row.
    void InvalidateNode(TFcTreeNode node, bool textOnly, bool erase);
    // The node's text rectangle in viewport coordinates, after its images.
    QRect TextRect(TFcTreeNode node) const;

    void FullExpand();
    void FullCollapse();

    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value);
    bool AutoExpand() const { return autoExpand_; }
    void SetAutoExpand(bool value);
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool RightClickSelect() const { return rightClickSelect_; }
    void SetRightClickSelect(bool value) { rightClickSelect_ = value; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    const TFcSelectionPen& SelectionPen() const { return selectionPen_; }
    void SetSelectionPen(const TFcSelectionPen& pen);

    TFcImageList* Images() const { return images_; }
    virtual void SetImages(TFcImageList* images);
    TFcImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TFcImageList* images);

    QMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // True while a label is being edited in place.
    bool IsEditing() const;
    void Loaded() { Framing().Loaded(); }

    TFcTvOnNodeContextMenuEvent OnNodeContextMenu;
    std::function<void(QWidget*, TFcTreeNode)> OnGetImageIndex;
    std::function<void(QWidget*, TFcTreeNode)> OnGetSelectedIndex;

    // What the painting asks: the node's image indexes are current after
    // these (the defaults fire OnGetImageIndex / OnGetSelectedIndex).
    virtual void GetImageIndex(TFcTreeNode node);
    virtual void GetSelectedIndex(TFcTreeNode node);

protected:
    virtual void NodeContextMenu(TFcTreeNode node, QPoint& pos, QMenu*& menu);
    virtual void DoPreNodeContextMenu();
    virtual void DoNodeContextMenu(TFcTreeNode node, QPoint pos);
    virtual void DoMouseWheelDown();
    virtual void DoMouseWheelUp();
    // The width the state image takes before a node's image and text.
    int StateImageWidth() const;
    int ImageWidth() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TFcTreeDelegate;
    void PopUp(QMenu* menu, QPoint viewportPos);

    bool autoSelect_ = false;
    bool autoExpand_ = false;
    bool hideSelection_ = true;
    bool rightClickSelect_ = false;
    bool readOnly_ = false;
    bool fullExpanding_ = false;
    bool contextMenuShown_ = false;
    TFcTreeNode rightClickNode_;
    TFcSelectionPen selectionPen_;
    TFcImageList* images_ = nullptr;
    TFcImageList* stateImages_ = nullptr;
    QPointer<QMenu> popupMenu_;
};

class TFcTreeView : public TFcCustomTreeView {
    Q_OBJECT
public:
    explicit TFcTreeView(QWidget* parent = nullptr);
};

}  // namespace tw::controls
