// The views' rules without a window: the sort compare and the header click
// cycle, the last column's width, the painted arrow's geometry, node paths,
// the check cascade with a handler that refuses, and the check tree's text.

#include "controls/views/fccheckstates.h"
#include "controls/views/fclistitems.h"
#include "controls/views/fclistsort.h"
#include "controls/views/fcnodepath.h"

#include <gtest/gtest.h>

#include <QPersistentModelIndex>

#include <map>
#include <set>

namespace tw::controls {
namespace {

// Checks, without any window, the rules the list and tree views are built on: how texts compare
// and sort, how header clicks cycle the sort, how wide the last column grows, how the sort arrow
// and header caption are laid out, how node paths are joined and looked up, how check states
// cascade, and how the check tree's text lines are read and placed. Sign reduces a compare result
// to -1, 0 or 1, so the cases can list signs rather than exact values. TextTree and CheckTree are
// small int-keyed trees that stand in for a real view when calling the path and cascade functions.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(ListSort, CompareIgnoresCaseAndPutsEmptyTextsLast)
{
    struct Case {
        const char* a;
        const char* b;
        int ascending;  // sign of the compare
    };
    const Case cases[] = {
        {"apple", "Banana", -1}, {"Banana", "apple", 1},  {"KITCHEN", "kitchen", 0},
        {"", "apple", 1},        {"apple", "", -1},       {"", "", 0},
        {"10", "9", -1},  // texts, not numbers: a program that lists numbers compares them itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(CompareListTexts(c.a, c.b)), c.ascending);
    }
}

TEST(ListSort, ItemsSortByColumnWithMissingSubItemsLastAscendingFirstDescending)
{
    TFcListItems items;
    items.Add("b", {"x"});
    items.Add("A", {});          // no sub-item at all
    items.Add("", {"y"});        // empty caption
    items.Add("c", {"", "z"});   // empty first sub-item
    // A persistent index on row 1, "A". It is checked at the end after four sorts have moved the
    // rows.
    QPersistentModelIndex held = items.index(1, 0);  // "A"
    const auto sortBy = [&](int column, int sign) {
        items.Sort([=](const TFcListItem& a, const TFcListItem& b) {
            // Multiplying by -1 reverses the order. Empty texts, which sort last ascending,
            // therefore come first descending.
            return sign * CompareListTexts(a.ColumnText(column), b.ColumnText(column));
        });
        QStringList order;
        for (int i = 0; i < items.Count(); ++i)
            order << items.Item(i)->Caption;
        return order.join(',');
    };
    // The empty caption sorts after every text.
    EXPECT_EQ(sortBy(0, 1), "A,b,c,");
    EXPECT_EQ(sortBy(0, -1), ",c,b,A");
    EXPECT_EQ(sortBy(1, 1), "b,,c,A") << "c and A have no text in column 1: last, in their order";
    // Descending reverses the texts but keeps c before A, because their texts are equally empty
    // and their order is kept.
    EXPECT_EQ(sortBy(1, -1), "c,A,,b");
    EXPECT_EQ(items.Item(held.row())->Caption, "A") << "a held index follows its item";
}

TEST(ListSort, HeaderClicksCycleAscendingDescendingAndAnotherColumnStartsAscending)
{
    TFcSortClicks clicks;
    const std::vector<std::pair<int, TFcSortClicks::Step>> cases = {
        {2, {2, sdAscending}}, {2, {2, sdDescending}}, {2, {2, sdAscending}}, {0, {0, sdAscending}},
        {2, {2, sdAscending}}, {2, {2, sdDescending}}, {1, {1, sdAscending}}, {1, {1, sdDescending}},
    };
    int n = 0;
    for (const auto& [column, step] : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(clicks.Click(column), step);
    }
}

TEST(ListSort, LastColumnFillsTheRoomTheOthersLeave)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        int client;
        bool empty;
        std::optional<int> expected;
    };
    // Rest width is client minus every column but the last. Take 300 - 100 - 50 = 150. With an
    // empty list, 16 comes off as well, giving 134. The result is never below 5. When the others
    // reach or pass the width, the function returns no value.
    const Case cases[] = {
        {"fills the rest", {100, 50, 30}, 300, false, 150},
        {"a scroll bar's width off while empty", {100, 50, 30}, 300, true, 134},
        {"never below 5", {100, 50, 30}, 152, false, 5},
        {"others fill the width: unchanged", {250, 100, 30}, 300, false, std::nullopt},
        {"others exactly fill it: unchanged", {200, 100, 30}, 300, false, std::nullopt},
        {"one column takes the whole width", {40}, 250, false, 250},
        {"no columns", {}, 250, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 16 is the scroll bar width that comes off while the list is empty.
        EXPECT_EQ(FilledLastColumnWidth(c.widths, c.client, c.empty, 16), c.expected);
    }
}

TEST(ListSort, ArrowBoxAndTrianglesFollowTheHeaderRectangle)
{
    // A header item of height 18 inset by 2: top 2, bottom 16.
    const TRect r{10, 2, 90, 16};
    const TRect box = HeaderArrowBox(r);
    EXPECT_EQ(box.Left, 10);
    EXPECT_EQ(box.Right, 19);   // side (2 + 16) / 2 = 9
    EXPECT_EQ(box.Top, 4);      // (18 - 8) / 2 - 1
    EXPECT_EQ(box.Bottom, 12);  // top + side - 1
    // The down and up arrows share the box. They differ only in which edge the tip sits on.
    const TArrowShape down = DownArrowShape(box);
    // size 8 * 3 / 4 = 6, width 11, top 12 - 6 = 6
    EXPECT_EQ(down.Back.Left, 10);
    EXPECT_EQ(down.Back.Top, 6);
    EXPECT_EQ(down.Back.Right, 21);
    EXPECT_EQ(down.Back.Bottom, 12);
    EXPECT_EQ(down.Triangle[0], (TPoint{15, 11}));
    EXPECT_EQ(down.Triangle[1], (TPoint{10, 6}));
    EXPECT_EQ(down.Triangle[2], (TPoint{20, 6}));
    const TArrowShape up = UpArrowShape(box);
    EXPECT_EQ(up.Triangle[0], (TPoint{15, 6}));
    EXPECT_EQ(up.Triangle[1], (TPoint{10, 11}));
    EXPECT_EQ(up.Triangle[2], (TPoint{20, 11}));
}

TEST(ListSort, HeaderLayoutPlacesTheArrowByModeAndOnlyInWideSortColumns)
{
    const TRect item{2, 2, 98, 16};  // a section 100 wide, inset by 2
    struct Case {
        const char* name;
        TFcLVHeaderSortDisplayMode mode;
        THeaderJustify justify;
        bool sortColumn;
        int width;
        std::optional<int> arrowLeft;
        int captionLeft, captionRight;
    };
    // Fixed values: 2 + 4 gives a caption left of 6, 98 - 4 gives a right of 94, and the caption
    // is 30 pixels wide. Left align puts the arrow at 6 and moves the caption to 20. Right align
    // puts the arrow at 80 and ends the caption at 76. Right of text puts the arrow at 6 + 30 + 5
    // = 41.
    const Case cases[] = {
        {"none", hsdmNone, THeaderJustify::Left, true, 100, std::nullopt, 6, 94},
        {"left align", hsdmLeftAlign, THeaderJustify::Left, true, 100, 6, 20, 94},
        {"left align, not the sort column", hsdmLeftAlign, THeaderJustify::Left, false, 100, std::nullopt, 6, 94},
        {"left align, 15 wide: no arrow, caption at the left", hsdmLeftAlign, THeaderJustify::Left, true, 15,
         std::nullopt, 6, 94},
        {"right align", hsdmRightAlign, THeaderJustify::Left, true, 100, 80, 6, 76},
        {"right of a 30-pixel caption", hsdmRightOfText, THeaderJustify::Left, true, 100, 41, 6, 94},
        {"right of text in a right-justified column", hsdmRightOfText, THeaderJustify::Right, true, 100, 80, 6,
         76},
        {"narrower than twice the box", hsdmRightAlign, THeaderJustify::Left, true, 18, std::nullopt, 6, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument, 30, is the caption's text width that RightOfText measures from.
        const THeaderItemLayout l = LayOutHeaderItem(item, c.mode, c.justify, c.sortColumn, c.width, 30);
        // A missing arrow is compared as an empty optional, so cases can expect that the arrow is
        // absent.
        EXPECT_EQ(l.Arrow ? std::optional<int>(l.Arrow->Left) : std::nullopt, c.arrowLeft);
        EXPECT_EQ(l.Caption.Left, c.captionLeft);
        EXPECT_EQ(l.Caption.Right, c.captionRight);
    }
}

// A tree of texts for the path look-up.
struct TextTree {
    // One node: its text and its children's ids in order.
    struct N {
        QString text;
        std::vector<int> children;
    };
    std::vector<N> nodes;  // index 0 unused: 0 is the null node
    std::vector<int> roots;
    int Add(int parent, const char* text)
    {
        // The first Add pushes an empty entry so that real ids start at 1 and 0 can mean no node.
        if (nodes.empty())
            nodes.push_back({});
        nodes.push_back({text, {}});
        const int id = static_cast<int>(nodes.size()) - 1;
        (parent ? nodes[static_cast<std::size_t>(parent)].children : roots).push_back(id);
        return id;
    }
    int FirstRoot() const { return roots.empty() ? 0 : roots.front(); }
    int FirstChild(int n) const
    {
        const auto& c = nodes[static_cast<std::size_t>(n)].children;
        return c.empty() ? 0 : c.front();
    }
    // Finds the list holding n and returns the id after it, or 0 when n is last.
    int Next(int n) const
    {
        for (const auto* list : AllLists()) {
            for (std::size_t i = 0; i < list->size(); ++i)
                if ((*list)[i] == n)
                    return i + 1 < list->size() ? (*list)[i + 1] : 0;
        }
        return 0;
    }
    QString Text(int n) const { return nodes[static_cast<std::size_t>(n)].text; }
    // The roots first, then every node's child list, including the unused entry 0.
    std::vector<const std::vector<int>*> AllLists() const
    {
        std::vector<const std::vector<int>*> lists{&roots};
        for (const N& n : nodes)
            lists.push_back(&n.children);
        return lists;
    }
};

TEST(NodePath, JoinsTextsAndFindsNodesWithoutRegardToCase)
{
    // Each text is followed by a backslash. An empty list gives an empty string.
    EXPECT_EQ(JoinNodePath({"X"}), "X\\");
    EXPECT_EQ(JoinNodePath({"A", "B"}), "A\\B\\");
    EXPECT_EQ(JoinNodePath({}), "");
    TextTree t;
    const int a = t.Add(0, "A");
    const int b = t.Add(a, "B");
    const int other = t.Add(0, "Other");
    const int b2 = t.Add(other, "B");
    const int deep = t.Add(b, "Kitchen Sink");
    struct Case {
        const char* path;
        int expected;
    };
    const Case cases[] = {
        {"a\\b", b},
        {"a\\b\\", b},
        {"A", a},
        {"other\\b", b2},
        {"A\\B\\kitchen sink", deep},
        {"x\\b", 0},
        {"a\\c", 0},
        {"", 0},
        {"a\\b\\kitchen", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FindNodeByPath(t, QString::fromUtf8(c.path)), c.expected);
    }
}

// A check tree of its own: parent links and states, with a handler that may
// refuse changes.
struct CheckTree : TFcCheckNodes {
    std::map<int, int> parent;
    std::map<int, std::vector<int>> children;
    std::map<int, int> state;
    std::set<int> refused;
    std::vector<std::pair<int, int>> log;
    // Each node's int id is carried in the pointer bits of Node. Id 0 turns into a null Node,
    // which is what FirstChild and NextSibling return at the end.
    static int Id(Node n) { return static_cast<int>(reinterpret_cast<std::intptr_t>(n)); }
    static Node Of(int id) { return reinterpret_cast<Node>(static_cast<std::intptr_t>(id)); }
    void Add(int p, int id, int s)
    {
        parent[id] = p;
        children[p].push_back(id);
        state[id] = s;
    }
    // Roots have parent 0, so their Parent is null.
    Node Parent(Node n) const override { return Of(parent.at(Id(n))); }
    Node FirstChild(Node n) const override
    {
        auto it = children.find(Id(n));
        return it == children.end() || it->second.empty() ? nullptr : Of(it->second.front());
    }
    Node NextSibling(Node n) const override
    {
        // Looks up the sibling list through the parent's children, so roots are found under key 0.
        const auto& siblings = children.at(parent.at(Id(n)));
        auto it = std::find(siblings.begin(), siblings.end(), Id(n));
        return it + 1 == siblings.end() ? nullptr : Of(*(it + 1));
    }
    int State(Node n) const override { return state.at(Id(n)); }
    // Every attempt is logged, even a refused one. Only ids not in refused take the new state.
    void SetState(Node n, int s) override
    {
        log.push_back({Id(n), s});
        if (!refused.count(Id(n)))
            state[Id(n)] = s;
    }
};

TEST(CheckCascade, ParentStateFromItsChildren)
{
    struct Case {
        const char* name;
        std::vector<int> children;
        int expected;
    };
    const Case cases[] = {
        {"one checked, one unchecked", {csChecked, csUnchecked}, csPartiallyChecked},
        {"all checked", {csChecked, csChecked}, csChecked},
        {"all unchecked", {csUnchecked, csUnchecked}, csUnchecked},
        {"all unknown", {csUnknown, csUnknown}, csUnchecked},
        {"checked and unknown", {csChecked, csUnknown}, csChecked},
        {"a partially checked child", {csUnchecked, csPartiallyChecked}, csPartiallyChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckTree t;
        t.Add(0, 1, csUnknown);
        int id = 10;
        for (int s : c.children)
            t.Add(1, id++, s);
        EXPECT_EQ(StateFromChildren(t, CheckTree::Of(1)), c.expected);
    }
}

TEST(CheckCascade, ARefusedChildKeepsItsStateAndParentsFollowTheRealStates)
{
    // 1 ─┬─ 2 ─┬─ 4
    //    │     └─ 5
    //    └─ 3
    CheckTree t;
    t.Add(0, 1, csUnchecked);
    t.Add(1, 2, csUnchecked);
    t.Add(1, 3, csChecked);
    t.Add(2, 4, csUnchecked);
    t.Add(2, 5, csUnchecked);
    t.refused = {5};
    // Node 2 is set checked by hand, as a toggle would do, before the cascades are run from it.
    t.state[2] = csChecked;
    // Asks to set 4 and 5 checked. 5 is refused, and the log still records the attempt.
    CascadeToChildren(t, CheckTree::Of(2), true);
    // Starts at 2's parent: 1 reads 2 checked and 3 checked, and becomes checked.
    CascadeToParents(t, CheckTree::Of(2));
    EXPECT_EQ(t.log, (std::vector<std::pair<int, int>>{{4, csChecked}, {5, csChecked}, {1, csChecked}}))
        << "children depth first, then each ancestor";
    EXPECT_EQ(t.state[4], csChecked);
    EXPECT_EQ(t.state[5], csUnchecked) << "refused";
    EXPECT_EQ(StateFromChildren(t, CheckTree::Of(2)), csPartiallyChecked)
        << "node 2 itself would now read partially checked from its real children";
    EXPECT_EQ(t.state[1], csChecked) << "the root reads its children 2 and 3, both checked";

    // Unchecking a leaf: its parent turns partially checked, and so does the root.
    t.log.clear();
    t.state[4] = csUnchecked;
    t.state[5] = csChecked;
    t.refused.clear();
    // Node 2 reads 4 unchecked and 5 checked, so it turns partial. Node 1 then reads 2 partial and
    // 3 checked, so it turns partial too.
    CascadeToParents(t, CheckTree::Of(4));
    EXPECT_EQ(t.log, (std::vector<std::pair<int, int>>{{2, csPartiallyChecked}, {1, csPartiallyChecked}}));
}

TEST(CheckText, LinesFormatAndParseBothWays)
{
    struct Case {
        const char* name;
        QString text;
        TFcCheckLine line;
    };
    const Case cases[] = {
        {"a root", "2|3|4|Kitchen", {0, 2, 3, 4, "Kitchen"}},
        {"two levels down, negative numbers", "\t\t1|-1|-1|Sink", {2, 1, -1, -1, "Sink"}},
        {"bars in the text stay in the text", "2|3|4|a|b", {0, 2, 3, 4, "a|b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is parsed to its line and formatted back to the same text.
        EXPECT_EQ(ParseCheckLine(c.text), c.line);
        EXPECT_EQ(FormatCheckLine(c.line), c.text);
    }
    // Read only: blanks count as levels, fewer bars leave numbers at -1.
    EXPECT_EQ(ParseCheckLine("  plain"), (TFcCheckLine{2, -1, -1, -1, "plain"}));
    EXPECT_EQ(ParseCheckLine("2|odd"), (TFcCheckLine{0, 2, -1, -1, "odd"}));
    // With two bars, state and image are read and the selected index stays at -1.
    EXPECT_EQ(ParseCheckLine("2|5|odd"), (TFcCheckLine{0, 2, 5, -1, "odd"}));
}

TEST(CheckText, LevelsPlaceEachLineOrFailForAJumpOfTwo)
{
    TFcLevelPlacer placer;
    // Place returns one less than the line's level, which is the level the line's parent sits at,
    // or -1 for a root. A line may go at most one level deeper than the line before it.
    EXPECT_EQ(placer.Place({0, 2, -1, -1, "root"}), -1);
    EXPECT_EQ(placer.Place({1, 2, -1, -1, "child"}), 0);
    EXPECT_EQ(placer.Place({2, 2, -1, -1, "grandchild"}), 1);
    EXPECT_EQ(placer.Place({2, 2, -1, -1, "sibling"}), 1);
    EXPECT_EQ(placer.Place({0, 2, -1, -1, "second root"}), -1);
    try {
        // After the second root, level 2 would skip level 1, so Place throws.
        placer.Place({2, 2, -1, -1, "x"});
        FAIL() << "two levels below a root";
    } catch (const EInvalidLevel& e) {
        EXPECT_STREQ(e.what(), "Invalid level (2) for item \"x\"");
    }
}

}  // namespace
}  // namespace tw::controls
