/*
 * Keeps tri-state checks consistent in a TFcCheckNodes tree and converts check lines to and from
 * text. Checking a node sets every descendant. Each ancestor is then recomputed from its children,
 * from the bottom up. A text line is its level in leading tabs, then "state|image|selected|", then
 * the text. TFcLevelPlacer turns levels into parent levels as lines are read in order.
 */
#include "controls/views/fccheckstates.h"

#include "controls/views/fcviewstrings.h"

namespace tw::controls {

namespace {

// Recurses depth first, one call per tree level, setting every descendant, not only the direct
// children.
void EachDescendant(TFcCheckNodes& tree, TFcCheckNodes::Node node, bool checked)
{
    for (TFcCheckNodes::Node child = tree.FirstChild(node); child; child = tree.NextSibling(child)) {
        tree.SetState(child, checked ? csChecked : csUnchecked);
        EachDescendant(tree, child, checked);
    }
}

}  // namespace

void CascadeToChildren(TFcCheckNodes& tree, TFcCheckNodes::Node node, bool checked)
{
    EachDescendant(tree, node, checked);
}

// Stops at the first partial child, or as soon as both checked and unchecked children have been
// seen. For example, checked, checked, unchecked returns partial at the third child. A node with
// no children counts as unchecked.
int StateFromChildren(const TFcCheckNodes& tree, TFcCheckNodes::Node parent)
{
    int unchecked = 0;
    int checked = 0;
    for (TFcCheckNodes::Node child = tree.FirstChild(parent); child; child = tree.NextSibling(child)) {
        const int state = tree.State(child);
        if (state == csPartiallyChecked)
            return csPartiallyChecked;
        unchecked += state == csUnchecked;
        checked += state == csChecked;
        if (unchecked > 0 && checked > 0)
            return csPartiallyChecked;
    }
    return checked == 0 ? csUnchecked : csChecked;
}

void CascadeToParents(TFcCheckNodes& tree, TFcCheckNodes::Node node)
{
    // Goes up from the node's parent to the root; bottom-up order matters because each ancestor
    // reads its children's states just set.
    for (TFcCheckNodes::Node parent = tree.Parent(node); parent; parent = tree.Parent(parent))
        tree.SetState(parent, StateFromChildren(tree, parent));
}

QString FormatCheckLine(const TFcCheckLine& line)
{
    // For example, Level 2, State 1, Image 3, Selected 0 and Text "a" give "\t\t1|3|0|a".
    return QString(line.Level, QLatin1Char('\t'))
           + QStringLiteral("%1|%2|%3|").arg(line.State).arg(line.Image).arg(line.Selected) + line.Text;
}

TFcCheckLine ParseCheckLine(const QString& text)
{
    TFcCheckLine line;
    int start = 0;
    // Leading tabs and spaces each count as one level.
    while (start < text.size() && (text[start] == QLatin1Char('\t') || text[start] == QLatin1Char(' ')))
        ++start;
    line.Level = start;
    QString rest = text.mid(start);
    // Each number ends at a bar; what is not a number reads as 0.
    const auto take = [&rest](int& value) {
        const int bar = rest.indexOf(QLatin1Char('|'));
        if (bar < 0)
            return false;
        value = rest.left(bar).trimmed().toInt();
        rest = rest.mid(bar + 1);
        return true;
    };
    // Reading stops at the first number with no bar after it; fields not read keep their defaults,
    // and whatever is left, bars included, becomes the text, so "\t1|3|0|a|b" gives Level 1 and
    // Text "a|b".
    if (take(line.State) && take(line.Image))
        take(line.Selected);
    line.Text = rest;
    return line;
}

// Returns the level of the new line's parent, with -1 for the first line. A later line may go at
// most one level deeper than the line before it; a deeper line throws EInvalidLevel with its level
// and text.
int TFcLevelPlacer::Place(const TFcCheckLine& line)
{
    int parent = -1;
    if (previous_ < 0)
        parent = -1;
    else if (line.Level > previous_ + 1)
        throw EInvalidLevel(ViewString(SInvalidLevelEx).arg(line.Level).arg(line.Text).toStdString());
    else
        parent = line.Level - 1;
    previous_ = previous_ < 0 ? 0 : line.Level;
    return parent;
}

}  // namespace tw::controls
