#pragma once
// The check tree's rules without a window: the four check states, how a
// change spreads down to the descendants and up to the ancestors, and the
// tab-indented text a tree is saved to and loaded from.
//
// The cascade works on any tree through TFcCheckNodes; the control answers it
// over its nodes, the tests over a small tree of their own. Setting a state
// goes through SetState, which may be refused (the control asks its
// OnStateChanging handler); parents are computed from the states the children
// really have afterwards.
//
// The text format, one line a node in tree order, lines ended by CR LF:
//
//   <one tab per level>state|image|selected|text
//
// e.g. "\t2|-1|-1|Kitchen" is a checked child without images. A line without
// bars is all text; its numbers stay -1.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tw::controls {

enum TFcCheckState { csUnknown = 0, csUnchecked = 1, csChecked = 2, csPartiallyChecked = 3 };

class TFcCheckNodes {
public:
    using Node = const void*;
    virtual ~TFcCheckNodes() = default;
    virtual Node Parent(Node node) const = 0;
    virtual Node FirstChild(Node node) const = 0;
    virtual Node NextSibling(Node node) const = 0;
    virtual int State(Node node) const = 0;
    // Sets a state through the permission of the tree's owner.
    virtual void SetState(Node node, int state) = 0;
};

// Every descendant, depth first and each level in sibling order, checked or
// unchecked.
void CascadeToChildren(TFcCheckNodes& tree, TFcCheckNodes::Node node, bool checked);
// The state a parent takes from its children: partially checked at the first
// partially checked child or as soon as both checked and unchecked ones were
// seen; else unchecked when no child is checked, checked otherwise. Children
// of unknown state count as neither.
int StateFromChildren(const TFcCheckNodes& tree, TFcCheckNodes::Node parent);
// Each ancestor in turn, up to the root, takes the state of its children.
void CascadeToParents(TFcCheckNodes& tree, TFcCheckNodes::Node node);

// One line of the text format.
struct TFcCheckLine {
    int Level = 0;
    int State = -1;
    int Image = -1;
    int Selected = -1;
    QString Text;
    bool operator==(const TFcCheckLine&) const = default;
};

QString FormatCheckLine(const TFcCheckLine& line);
// Leading tabs and blanks give the level; up to three bar-ended numbers
// before the text give the state, image and selected image.
TFcCheckLine ParseCheckLine(const QString& line);

class EInvalidLevel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where each loaded line goes, relative to the line before it: a root first;
// on the same level a sibling; one level deeper a child; shallower, a child of
// the ancestor one level above its own. A line more than one level deeper
// than the one before throws EInvalidLevel with the level and the text.
class TFcLevelPlacer {
public:
    // The depth of the new node's parent among the nodes placed so far: -1
    // for a root, else the level of the parent. Records the line's level.
    int Place(const TFcCheckLine& line);

private:
    int previous_ = -1;
};

}  // namespace tw::controls
