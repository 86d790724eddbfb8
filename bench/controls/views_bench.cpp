// The framed views' costs, beside Qt's QTreeWidget and QTreeView in the same
// run: a report list of 100,000 items scrolling a page and sorting by a text
// column; a tree of 10,000 nodes expanding a node of 1,000 children; a node
// found by a path five levels deep among 1,000 siblings a level; a check-tree
// cascade over 10,000 descendants.

#include "benchapplication.h"
#include "controls/views/fcchecktree.h"
#include "controls/views/fclistview.h"
#include "controls/views/fctreeview.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace tw::controls;

// Every benchmark calls this first, so that the application object exists before any widget is
// built.
QApplication& App()
{
    return bench::FixedFontApp();
}

constexpr int kListItems = 100000;

// Each word is one of eight stems plus a number below 100,000 (e.g. "roof" and 4217 give
// "roof4217"), so sorting compares text of mixed case and length.
QString Word(std::mt19937& random)
{
    static const char* const words[] = {"kitchen", "Bath", "roof", "Gutters", "fence", "Barn", "deck", "Window"};
    return QString::fromLatin1(words[random() % 8]) + QString::number(random() % 100000);
}

// The fixed seed 7 gives every benchmark, framed or Qt, the same 100,000 items, each taking three
// words: a caption and two sub-items.
std::vector<TFcListItem> ListItems()
{
    std::mt19937 random(7);
    std::vector<TFcListItem> items(kListItems);
    for (TFcListItem& item : items) {
        item.Caption = Word(random);
        item.SubItems = {Word(random), Word(random)};
    }
    return items;
}

// Each view gets the same 400x300 size, so a page covers the same rows. processEvents lets the
// first layout and paint happen before any timing starts.
void Show(QWidget& w)
{
    w.resize(400, 300);
    w.show();
    QApplication::processEvents();
}

// One page down and back, each painted at once.
template <typename View>
void ScrollPages(benchmark::State& state, View* view)
{
    // The direction alternates so the bar never stops at either end. repaint paints at once, so
    // the cost of painting the new page falls inside the timed loop instead of waiting in the
    // event queue.
    QScrollBar* bar = view->verticalScrollBar();
    bool down = true;
    for (auto _ : state) {
        bar->setValue(bar->value() + (down ? bar->pageStep() : -bar->pageStep()));
        view->viewport()->repaint();
        down = !down;
    }
}

void BM_ListView_ScrollPage_100k(benchmark::State& state)
{
    App();
    TFcListView list;
    list.SetViewStyle(vsReport);
    list.SetColumns({{"Name", 120}, {"Kind", 120}, {"Note", 120}});
    list.Items().AddAll(ListItems());
    Show(list);
    // The scroll bar and viewport are those of the report view, not of the list control itself.
    ScrollPages(state, list.ReportView());
}
BENCHMARK(BM_ListView_ScrollPage_100k)->Unit(benchmark::kMillisecond);

void BM_QTreeWidget_ScrollPage_100k(benchmark::State& state)
{
    App();
    QTreeWidget tree;
    tree.setColumnCount(3);
    // With no root decoration and uniform row heights, the Qt tree draws as a flat list and does
    // not measure each row's height.
    tree.setRootIsDecorated(false);
    tree.setUniformRowHeights(true);
    QList<QTreeWidgetItem*> items;
    for (const TFcListItem& i : ListItems())
        items << new QTreeWidgetItem(QStringList{i.Caption, i.SubItems[0], i.SubItems[1]});
    tree.addTopLevelItems(items);
    Show(tree);
    ScrollPages(state, &tree);
}
BENCHMARK(BM_QTreeWidget_ScrollPage_100k)->Unit(benchmark::kMillisecond);

void BM_ListView_SortTextColumn_100k(benchmark::State& state)
{
    App();
    TFcListView list;
    list.SetViewStyle(vsReport);
    list.SetColumns({{"Name", 120}, {"Kind", 120}, {"Note", 120}});
    list.Items().AddAll(ListItems());
    Show(list);
    // The direction flips every round, so each sort reorders all 100,000 items instead of
    // re-sorting items already in order.
    TFcLVSortDirection direction = sdAscending;
    for (auto _ : state) {
        list.CustomSort(1, direction);
        direction = direction == sdAscending ? sdDescending : sdAscending;
    }
}
BENCHMARK(BM_ListView_SortTextColumn_100k)->Unit(benchmark::kMillisecond);

void BM_QTreeView_SortTextColumn_100k(benchmark::State& state)
{
    App();
    QStandardItemModel model(0, 3);
    for (const TFcListItem& i : ListItems())
        model.appendRow({new QStandardItem(i.Caption), new QStandardItem(i.SubItems[0]),
                         new QStandardItem(i.SubItems[1])});
    QTreeView view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    Show(view);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        view.sortByColumn(1, order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
BENCHMARK(BM_QTreeView_SortTextColumn_100k)->Unit(benchmark::kMillisecond);

// 9 roots of 1,000 nodes and one more of 1,000: 10,000 nodes.
template <typename Tree>
QTreeWidgetItem* FillTree(Tree& tree)
{
    // Each root gets 999 children, so every root holds 1,000 nodes and ten of them give 10,000.
    // The last root (r = 9) is returned as the node to expand.
    QTreeWidgetItem* big = nullptr;
    for (int r = 0; r < 10; ++r) {
        auto* root = new QTreeWidgetItem(&tree, QStringList{QString("Root %1").arg(r)});
        for (int c = 0; c < 999; ++c)
            new QTreeWidgetItem(root, QStringList{QString("Node %1").arg(c)});
        big = root;
    }
    return big;
}

template <typename Tree>
void ExpandBigNode(benchmark::State& state)
{
    App();
    // Tree must accept being the parent of a QTreeWidgetItem, which FillTree relies on.
    Tree tree;
    QTreeWidgetItem* big = FillTree(tree);
    Show(tree);
    for (auto _ : state) {
        big->setExpanded(true);
        tree.viewport()->repaint();
        // Only the expand and its paint are timed. The collapse and its events run untimed, so
        // each round starts from a collapsed node.
        state.PauseTiming();
        big->setExpanded(false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_TreeView_Expand1000(benchmark::State& state)
{
    ExpandBigNode<TFcTreeView>(state);
}
BENCHMARK(BM_TreeView_Expand1000)->Unit(benchmark::kMillisecond);

void BM_QTreeWidget_Expand1000(benchmark::State& state)
{
    ExpandBigNode<QTreeWidget>(state);
}
BENCHMARK(BM_QTreeWidget_Expand1000)->Unit(benchmark::kMillisecond);

void BM_TreeView_NodeFromPath_5Deep_1000Wide(benchmark::State& state)
{
    App();
    TFcTreeView tree;
    TFcTreeNode parent;
    QString path;
    // Five levels of 1,000 children each. The last child of each level becomes the next parent,
    // e.g. "Level 0 node 999\Level 1 node 999\…", with a trailing backslash.
    for (int level = 0; level < 5; ++level) {
        TFcTreeNode last;
        for (int i = 0; i < 1000; ++i)
            last = tree.AddChild(parent, QString("Level %1 node %2").arg(level).arg(i));
        parent = last;  // the search walks every sibling on each level
        path += last.Text() + QLatin1Char('\\');
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.NodeFromPath(path.toLower()));
}
BENCHMARK(BM_TreeView_NodeFromPath_5Deep_1000Wide)->Unit(benchmark::kMicrosecond);

void BM_CheckTree_Cascade10000(benchmark::State& state)
{
    App();
    TFcCheckTree tree;
    // One root, 100 groups and 100 × 99 leaves make 10,001 nodes: 10,000 below the root.
    const TFcTreeNode root = tree.AddChild({}, "All");
    for (int g = 0; g < 100; ++g) {
        const TFcTreeNode group = tree.AddChild(root, QString("Group %1").arg(g));
        for (int i = 0; i < 99; ++i)
            tree.AddChild(group, QString("Node %1").arg(i));
    }
    // Every node starts unchecked, so the first toggle of the root begins from a known state.
    tree.SetAllNodes(csUnchecked);
    for (auto _ : state)
        tree.ToggleCheckState(root);
}
BENCHMARK(BM_CheckTree_Cascade10000)->Unit(benchmark::kMillisecond);

}  // namespace
