// A grid's cells drawn with their laid-out texts kept must show what the
// style draws, pixel for pixel: each case paints one grid with the plain item
// delegate and then with ours, and the pictures must match. The cases cover
// the cells ours draws itself (alignments, selected and alternate rows, a
// disabled or inactive grid, right to left, row heights, another font) and
// those it leaves to the style (elided and wrapped texts, line breaks, the
// focused cell, a check box). The kept texts are bounded, and let go when the
// grid is hidden, and a cell typed in still reaches the model.

#include "../edits/editfixture.h"

#include "controls/data/fcdbgridmodel.h"
#include "controls/data/fcgridtextdelegate.h"
#include "datafixture.h"

#include <QHeaderView>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace tw::controls::testing {
namespace {

QFont GridFont(int points = 9)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

// Where two pictures of the same size part: none, or the count of the pixels
// that differ and the first of them.
std::string Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = {x, y};
        }
    }
    return count == 0 ? "none"
                      : std::to_string(count) + " pixels, the first at " + std::to_string(first.x()) + ","
            + std::to_string(first.y());
}

struct GridRig : EditFixture {
    QTableView* grid = nullptr;
    QStandardItemModel model{12, 4};

    GridRig()
    {
        grid = new QTableView(&host);
        grid->setGeometry(5, 5, 390, 290);
        grid->setFont(GridFont());
        grid->setAlternatingRowColors(true);
        const char* names[] = {"Ames", "Baker, Tom", "Crew 20 task 1104", "Roofers"};
        for (int row = 0; row < model.rowCount(); ++row) {
            model.setItem(row, 0, new QStandardItem(QString::fromLatin1(names[row % 4])));
            model.setItem(row, 1, new QStandardItem(QStringLiteral("%1 Jan 2027 08:00").arg(row + 1)));
            auto* rate = new QStandardItem(QStringLiteral("%1.00").arg(row * 7));
            rate->setTextAlignment(row % 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
            model.setItem(row, 2, rate);
            model.setItem(row, 3, new QStandardItem(QStringLiteral("T%1").arg(row)));
        }
        grid->setModel(&model);
        grid->setColumnWidth(0, 110);
        grid->setColumnWidth(1, 80);
        grid->setColumnWidth(2, 70);
        grid->setColumnWidth(3, 60);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        ShowHost();
    }

    QImage Cells() const { return Grab(grid->viewport()); }

    // The cells as the style draws them, then as ours does.
    std::pair<QImage, QImage> BothWays()
    {
        grid->setItemDelegate(&plain_);
        const QImage style = Cells();
        grid->setItemDelegate(&kept_);
        Cells();  // lays the texts out
        const QImage ours = Cells();
        grid->setItemDelegate(&plain_);
        return {style, ours};
    }

    void Click(int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(model.index(row, column)).center());
    }

    QStyledItemDelegate plain_;
    TFcGridTextDelegate kept_{nullptr};

private:
    // Also made by hand, one rig for each case.
    void TestBody() override {}
};

using GridCells = GridRig;

TEST(GridCellsDrawn, WhatTheStyleDraws)
{
    const struct {
        const char* what;
        std::function<void(GridRig&)> make;
    } cases[] = {
        {"plain cells, alternate rows, left, right and centred", [](GridRig&) {}},
        {"a row selected by a click, the grid without the focus",
         [](GridRig& g) {
             g.Click(3, 1);
             g.host.setFocus();
         }},
        {"the focused cell and its row", [](GridRig& g) { g.Click(5, 0); }},
        {"texts too long for their cells, wrapped and elided",
         [](GridRig& g) {
             g.model.item(1, 0)->setText(QStringLiteral("Crew 20 task 1104 of the long job"));
             g.model.item(2, 3)->setText(QStringLiteral("Painters and decorators"));
         }},
        {"the same without word wrap",
         [](GridRig& g) {
             g.grid->setWordWrap(false);
             g.model.item(1, 0)->setText(QStringLiteral("Crew 20 task 1104 of the long job"));
         }},
        {"line breaks and a tab",
         [](GridRig& g) {
             g.model.item(0, 0)->setText(QStringLiteral("two\nlines"));
             g.model.item(4, 0)->setText(QStringLiteral("a\tb"));
             g.model.item(6, 0)->setText(QString(QChar::LineSeparator));
         }},
        {"empty cells", [](GridRig& g) { g.model.item(0, 1)->setText({}); }},
        {"a check box and a colour of the model's",
         [](GridRig& g) {
             g.model.item(2, 0)->setCheckable(true);
             g.model.item(3, 0)->setForeground(Qt::darkRed);
             g.model.item(4, 0)->setBackground(Qt::yellow);
         }},
        {"text at the top and at the bottom",
         [](GridRig& g) {
             g.model.item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
             g.model.item(1, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
         }},
        {"a disabled grid", [](GridRig& g) { g.grid->setEnabled(false); }},
        {"right to left", [](GridRig& g) { g.grid->setLayoutDirection(Qt::RightToLeft); }},
        {"rows one pixel taller and shorter",
         [](GridRig& g) {
             g.grid->verticalHeader()->resizeSection(0, g.grid->fontMetrics().height() + 7);
             g.grid->verticalHeader()->resizeSection(1, g.grid->fontMetrics().height() + 5);
             g.grid->verticalHeader()->resizeSection(2, g.grid->fontMetrics().height() + 8);
         }},
        {"rows lower than the text", [](GridRig& g) { g.grid->verticalHeader()->setDefaultSectionSize(10); }},
        {"a larger font", [](GridRig& g) { g.grid->setFont(GridFont(13)); }},
        {"the tests' font, without smoothing", [](GridRig& g) { g.grid->setFont(FixedTestFont()); }},
        {"another window active",
         [](GridRig&) {
             auto* other = new QWidget;
             other->setAttribute(Qt::WA_DeleteOnClose);
             other->resize(50, 50);
             other->show();
             other->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(other));
             QTimer::singleShot(0, other, &QWidget::close);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridRig g;
        c.make(g);
        const auto [style, ours] = g.BothWays();
        ASSERT_FALSE(style.isNull());
        EXPECT_EQ(Differences(style, ours), "none");
    }
}

TEST_F(GridCells, KeepsFewTextsAndLetsThemGoWhenHidden)
{
    auto* kept = new TFcGridTextDelegate(grid);
    grid->setItemDelegate(kept);
    Cells();
    EXPECT_GT(kept->KeptTexts(), 0);
    // Texts enough for many screens, each shown once.
    model.setRowCount(1000);
    for (int row = 0; row < model.rowCount(); ++row)
        model.setItem(row, 0, new QStandardItem(QStringLiteral("Task %1").arg(row)));
    grid->setFocus();
    Click(0, 0);
    for (int page = 0; page < 120; ++page) {
        QTest::keyClick(grid, Qt::Key_PageDown);
        Cells();
        ASSERT_LE(kept->KeptTexts(), TFcGridTextDelegate::kKeptTexts);
    }
    EXPECT_GT(grid->currentIndex().row(), 900);
    grid->hide();
    EXPECT_EQ(kept->KeptTexts(), 0);
    grid->show();
    const QImage again = Cells();
    grid->setItemDelegate(&plain_);
    EXPECT_EQ(Differences(Cells(), again), "none");
}

TEST_F(GridCells, TypedCellsReachTheModelAndTheGridKeepsItsKeys)
{
    auto* kept = new TFcGridTextDelegate(grid);
    grid->setItemDelegate(kept);
    grid->setFocus();
    Click(2, 3);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(QApplication::focusWidget(), grid);  // the cell's editor
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();  // the editor closes from the event loop
    EXPECT_EQ(model.item(2, 3)->text(), QStringLiteral("X7"));
    EXPECT_EQ(QApplication::focusWidget(), grid);
    // The grid's own Return and Down are its own, not an editor's.
    const QSignalSpy closed(kept, &QAbstractItemDelegate::closeEditor);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(grid->currentIndex(), model.index(3, 3));
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

// The rest of "Bob Y" typed into the cell's open editor, and Return: the
// whole text reaches the model, for Bob's record.
void FinishBobsName(TFcDBGridModel& model)
{
    for (const char c : std::string("b Y"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();  // the editor closes from the event loop
    const auto typed = model.TakeTyped();
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed.begin()->first, 2u) << "Bob's record";
    EXPECT_EQ(typed.begin()->second.at(0), QStringLiteral("Bob Y"));
}

// A reload asked for while a cell is typed in, a key at a time (the poll's,
// after another workstation took a record out above it): the editor stays
// open with what was typed, the keys after it go on into it, and the text
// typed reaches the model whole, for the record its row showed; the rows
// follow the file once the editor has closed.
TEST_F(GridCells, AReloadUnderAnOpenEditorKeepsTheTypingOnItsRecord)
{
    PeopleTable people;
    TFcDBGridModel model(people.source, {TFcDBGridColumn::OfField(QStringLiteral("Name"), "NAME", true)});
    model.Reload();
    grid->hide();
    grid = new QTableView(&host);
    grid->setGeometry(5, 5, 300, 200);
    grid->setModel(&model);
    grid->setItemDelegate(new TFcGridTextDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    grid->show();
    const QModelIndex bob = model.index(1, 0);
    ASSERT_EQ(bob.data().toString(), QStringLiteral("Bob"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(bob).center());
    for (const char c : std::string("Bo"))
        QTest::keyClick(QApplication::focusWidget(), c);
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "the first key opens the cell's editor";

    // Ann taken out elsewhere, and the grid asked to show the file again.
    {
        db::Table other;
        other.setFolder(people.folder.path());
        other.setTableName("people");
        other.open();
        ASSERT_TRUE(other.locate("NAME", db::Value(std::string("Ann"))));
        other.deleteRecord();
    }
    people.table.refresh();
    model.Reload();
    FinishBobsName(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 2; }, 2000)) << "the reload once the editor closed";
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Bob"));
}

// What may come between two keys typed slowly into a cell, none of it the
// user's doing: a window of the program shown for a moment, to which the
// desktop gives the keyboard and then gives it back; the cell painted again
// alone (a poll that took in another workstation's change). The editor
// stays open with what was typed, the keys after go on into it, and the
// whole text reaches the model for the record its row showed, not the keys
// after the interruption alone in an editor opened afresh.
TEST_F(GridCells, AnEditTypedSlowlyIsNeitherRestartedNorOverwrittenByWhatComesBetweenTheKeys)
{
    const std::vector<std::pair<const char*, std::function<void(TFcDBGridModel&, const QModelIndex&)>>> cases = {
        {"another window active for a moment",
         [this](TFcDBGridModel&, const QModelIndex&) {
             QWidget other;
             other.resize(50, 50);
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other)) << "the other window made active";
             other.hide();
             host.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&host)) << "the grid's window active again";
         }},
        {"the cell painted again alone",
         [](TFcDBGridModel& model, const QModelIndex& cell) { emit model.dataChanged(cell, cell); }},
    };
    for (const auto& [what, between] : cases) {
        SCOPED_TRACE(what);
        PeopleTable people;
        TFcDBGridModel model(people.source, {TFcDBGridColumn::OfField(QStringLiteral("Name"), "NAME", true)});
        model.Reload();
        auto* view = new QTableView(&host);
        const auto gone = qScopeGuard([view] { delete view; });
        view->setGeometry(5, 5, 300, 200);
        view->setModel(&model);
        view->setItemDelegate(new TFcGridTextDelegate(view));
        view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
        grid->hide();
        view->show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        const QModelIndex bob = model.index(1, 0);
        ASSERT_EQ(bob.data().toString(), QStringLiteral("Bob"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(bob).center());
        for (const char c : std::string("Bo"))
            QTest::keyClick(QApplication::focusWidget(), c);
        const QPointer<QWidget> editor = QApplication::focusWidget();
        ASSERT_TRUE(view->isAncestorOf(editor)) << "the first key opens the cell's editor";

        between(model, bob);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), editor.data()) << "the editor open, with the keyboard";
        FinishBobsName(model);
    }
}

}  // namespace
}  // namespace tw::controls::testing
