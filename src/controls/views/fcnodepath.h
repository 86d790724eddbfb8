#pragma once
// Paths of tree nodes: the node texts from the root down, each followed by a
// backslash ("Jobs\Kitchen\"). They are texts of the tree, not file paths; a
// look-up matches them without regard to letter case and takes the trailing
// backslash as optional.

#include <QString>
#include <QStringList>

namespace tw::controls {

// The path of the texts from the root down.
QString JoinNodePath(const QStringList& textsFromRoot);
// The texts a path names, level by level; none for an empty path.
QStringList NodePathLevels(const QString& path);
// A node's text matches a level of a path (both upper-cased alike).
bool NodeTextMatches(const QString& nodeText, const QString& levelUpper);

// The node a path names, or a null node: the first root whose text matches
// the first level, then the first of its children that matches the second,
// and so on. Tree supplies Node FirstRoot(), FirstChild(Node), Next(Node) and
// QString Text(Node); a null Node converts to false.
template <typename Tree>
auto FindNodeByPath(const Tree& tree, const QString& path) -> decltype(tree.FirstRoot())
{
    using Node = decltype(tree.FirstRoot());
    const QStringList levels = NodePathLevels(path);
    Node found{};
    for (int k = 0; k < levels.size(); ++k) {
        const QString level = levels[k].toUpper();
        Node candidate = k == 0 ? tree.FirstRoot() : tree.FirstChild(found);
        while (candidate && !NodeTextMatches(tree.Text(candidate), level))
            candidate = tree.Next(candidate);
        if (!candidate)
            return Node{};
        found = candidate;
    }
    return found;
}

}  // namespace tw::controls
