#pragma once
// The check tree: the framed tree view with a check box before every node.
// A box is unchecked, checked or partially checked; a click on it or Space
// toggles it, and with CascadeChecks the change spreads to every descendant
// while each ancestor takes the state of its children. OnStateChanging may
// refuse any single change, a cascade's included.
//
//   auto* tree = new TFcCheckTree(parent);
//   TFcTreeNode kitchen = tree->AddChild({}, QStringLiteral("Kitchen"));
//   tree->ChangeNodeCheckState(kitchen, csChecked);    // checks its children too
//   tree->SaveToFile(path);                             // the text of fccheckstates.h, UTF-8
//
// The boxes are the style's check indicators, or the library's own 13 x 13
// glyphs in the frame and highlight colours while visual styles are off.

#include "controls/views/fccheckstates.h"
#include "controls/views/fctreeview.h"

#include <QIODevice>

#include <memory>

namespace tw::controls {

using TFcCheckTreeChangingEvent =
    std::function<void(QWidget* sender, TFcTreeNode node, TFcCheckState newState, bool& allowChange)>;
using TFcCheckTreeChangeEvent = std::function<void(QWidget* sender, TFcTreeNode node, TFcCheckState newState)>;

class TFcCheckTree : public TFcCustomTreeView {
    Q_OBJECT
public:
    explicit TFcCheckTree(QWidget* parent = nullptr);
    ~TFcCheckTree() override;

    bool CascadeChecks() const { return cascadeChecks_; }
    void SetCascadeChecks(bool value) { cascadeChecks_ = value; }

    // By absolute index; setting an equal state does nothing.
    TFcCheckState ItemState(int index) const;
    void SetItemState(int index, TFcCheckState state);

    // Through OnStateChanging, even when the state stays the same.
    void SetNodeCheckState(TFcTreeNode node, TFcCheckState state);
    // Without asking, only when the state differs.
    void ForceCheckState(TFcTreeNode node, TFcCheckState state);
    void ToggleCheckState(TFcTreeNode node);
    void ChangeNodeCheckState(TFcTreeNode node, TFcCheckState state);
    void UpdateCascadingStates(TFcTreeNode node);
    void UpdateChildrenCascadingStates(TFcTreeNode node);
    // The node, its following siblings and all their descendants, directly:
    // no notices, no cascade.
    void SetAllChildren(TFcTreeNode node, TFcCheckState state);
    void SetAllNodes(TFcCheckState state);

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);

    void SetImages(TFcImageList* images) override;
    // Builds the state images again (after a change of visual styles or colours).
    virtual void InitStateImages();

    TFcCheckTreeChangingEvent OnStateChanging;
    TFcCheckTreeChangeEvent OnStateChange;
    std::function<void(QWidget*)> OnUpdateChildren;

protected:
    virtual bool CanChangeState(TFcTreeNode node, TFcCheckState state);
    virtual void StateChange(TFcTreeNode node, TFcCheckState state);
    virtual void UpdateParents(TFcTreeNode node, bool checked);
    virtual void UpdateChildren(TFcTreeNode node, bool checked);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    class Nodes;
    void Cascade(TFcTreeNode node);

    bool cascadeChecks_ = true;
    bool boxPressed_ = false;
    int mouseDownIndex_ = -1;
    std::unique_ptr<TFcImageList> checkImages_;
    std::unique_ptr<Nodes> nodes_;
};

// The nodes of a tree as lines of text: each node's text after one tab per
// level, its Data as the line's object.
class TFcCheckTreeStrings {
public:
    explicit TFcCheckTreeStrings(TFcCustomTreeView* tree) : tree_(tree) {}

    int Count() const;
    QString Get(int index) const;
    QVariant GetObject(int index) const;
    void PutObject(int index, const QVariant& object);
    void Clear();
    void Delete(int index);
    // Before node index, at its level.
    void Insert(int index, const QString& text);
    // Leading tabs or blanks give the level; throws EInvalidLevel for a level
    // the last node cannot lead to.
    void Add(const QString& text);
    void BeginUpdate();
    void EndUpdate();

    void LoadTreeFromStream(QIODevice& stream);
    void SaveTreeToStream(QIODevice& stream) const;

private:
    QTreeWidgetItem* At(int index) const;

    TFcCustomTreeView* tree_;
    int updating_ = 0;
};

}  // namespace tw::controls
