// A window handed the keyboard back (a dialog closed over it) repaints no
// grid whose palette looks the same active and inactive; a grid whose
// selection changes colour with the window still repaints, and what lies in
// a grid hears of the change either way.
#include "widgets/quietviewactivation.h"

#include "../controls/testapplication.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace tw::widgets {
namespace {

// Counts the paints and the window's (de)activations a widget is told of.
struct Heard : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
            ++activations;
        return false;
    }
    void Reset() { paints = activations = 0; }
    int paints = 0;
    int activations = 0;
};

TEST(QuietViewActivationTest, GridRepaintsOnActivationOnlyWhenItsColoursChange)
{
    tw::controls::testing::TestApplication();
    QuietViewActivation quiet;
    for (const bool coloursChange : {false, true}) {
        SCOPED_TRACE(coloursChange ? "inactive selection of its own colour" : "one palette");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit;  // holds the keyboard, as a page's field does
        auto* grid = new QTableView;
        QStandardItemModel model(5, 3);
        grid->setModel(&model);
        model.setData(model.index(0, 0), QStringLiteral("Task"));
        grid->selectRow(0);
        auto* inside = new QLineEdit;
        grid->setIndexWidget(model.index(1, 1), inside);
        // The window's colours the same active and inactive, as the program's.
        QPalette palette = window.palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
        }
        window.setPalette(palette);
        if (coloursChange) {
            palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
            grid->setPalette(palette);
        }
        layout->addWidget(edit);
        layout->addWidget(grid);
        Heard cells, editPaints, insideHeard;
        grid->viewport()->installEventFilter(&cells);
        edit->installEventFilter(&editPaints);
        inside->installEventFilter(&insideHeard);
        window.show();
        edit->setFocus();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cells.paints > 0 && editPaints.paints > 0; }));
        ASSERT_TRUE(grid->palette().isEqual(QPalette::Active, QPalette::Inactive) != coloursChange);

        // A dialog comes over the window and goes again.
        for (Heard* heard : {&cells, &editPaints, &insideHeard})
            heard->Reset();
        QWidget dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editPaints.paints > 0; }));
        for (Heard* heard : {&cells, &editPaints, &insideHeard})
            heard->Reset();
        dialog.close();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The field's caret comes back in the same repaint as anything else.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editPaints.paints > 0; }));
        EXPECT_EQ(cells.paints > 0, coloursChange);
        EXPECT_GE(insideHeard.activations, 1);
    }
}

}  // namespace
}  // namespace tw::widgets
