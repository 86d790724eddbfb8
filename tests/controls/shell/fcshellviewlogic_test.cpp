#include "controls/shell/fcshellviewlogic.h"

#include <gtest/gtest.h>

#include <vector>

namespace tw::controls::shell {
namespace {

IdListPtr Entry(const char* name)
{
    return IdListPtr(MakeItemIdList(ItemKind::Entry, QString::fromUtf8(name)));
}

TEST(ShellViewLogic, DiffFindsGoneAndNewItemsByIdentityInEachListsOrder)
{
    std::vector<IdListPtr> owned;
    auto lists = [&](std::initializer_list<const char*> names) {
        std::vector<const IdList*> out;
        for (const char* n : names) {
            owned.push_back(Entry(n));
            out.push_back(owned.back().get());
        }
        return out;
    };
    const struct {
        std::vector<const IdList*> shown, fresh;
        std::vector<int> removed, added;
    } cases[] = {
        {lists({"a", "b", "c"}), lists({"c", "a", "b"}), {}, {}},
        {lists({"a", "b", "c"}), lists({"b", "d"}), {0, 2}, {1}},
        {lists({}), lists({"x", "y"}), {}, {0, 1}},
        {lists({"x", "y"}), lists({}), {0, 1}, {}},
        // Names that differ only in case are two items.
        {lists({"Read.me"}), lists({"read.me", "Read.me"}), {}, {0}},
    };
    for (const auto& c : cases) {
        const IdListDiff diff = DiffIdLists(c.shown, c.fresh);
        EXPECT_EQ(diff.removed, c.removed);
        EXPECT_EQ(diff.added, c.added);
    }
}

TEST(ShellViewLogic, HeaderClicksTurnTheCurrentColumnAndStartAnotherInOrder)
{
    const struct {
        int sortColumn, click, expected;
    } cases[] = {
        {1, 0, -1}, {-1, 0, 1}, {1, 2, 3}, {-3, 2, 3}, {-3, 0, 1}, {0, 0, 1}, {0, 3, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortColumnAfterClick(c.sortColumn, c.click), c.expected) << c.sortColumn << " " << c.click;
}

TEST(ShellViewLogic, FilterPatternsSplitAtSemicolonsDroppingEmptyPieces)
{
    EXPECT_EQ(ShellFileFilter::SplitPatterns(QStringLiteral("*.dbf;;*.DBT; *.txt;")),
              (QStringList{QStringLiteral("*.dbf"), QStringLiteral("*.DBT"), QStringLiteral(" *.txt")}));
    ShellFileFilter open;
    open.SetFilter(QStringLiteral("*.*"));
    open.Prepare(QStringLiteral("/"));
    EXPECT_FALSE(open.Active());
    EXPECT_TRUE(open.Passes(QStringLiteral("anything"), false));
    EXPECT_TRUE(open.MayPass(QStringLiteral("anything")));
}

}  // namespace
}  // namespace tw::controls::shell
