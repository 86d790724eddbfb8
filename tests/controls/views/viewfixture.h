#pragma once
// Shared set-up of the view tests: the edit tests' host (visual styles off,
// classic colours, the fixed font, a shown and active window), plus a wheel
// turned over a widget, a look at the menu that popped up and the steps of
// a caption renamed by F2.

#include "../edits/editfixture.h"

#include "controls/views/fcchecktree.h"
#include "controls/views/fclistview.h"
#include "controls/views/fctreeview.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QWheelEvent>

#include <functional>

namespace tw::controls::testing {

inline void Wheel(QWidget* w, int notches, QPoint at = {5, 5})
{
    QWheelEvent e(at, w->mapToGlobal(at), {}, QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

struct ViewFixture : EditFixture {
    void SetUp() override
    {
        ShowHost();
        menu = new QMenu(&host);
        menu->addAction("Open");
        other = new QMenu(&host);
        other->addAction("Other");
    }
    void TearDown() override
    {
        menu->hide();
        other->hide();
    }
    // The menu that is up, hidden again for the next step.
    QMenu* TakeShownMenu()
    {
        QApplication::processEvents();
        for (QMenu* m : {menu, other})
            if (m->isVisible()) {
                m->hide();
                return m;
            }
        return nullptr;
    }
    // A rename begun as the user begins it: the view given the focus, one
    // click on the caption, a pause past the double-click time (a click, not
    // the first of two), then F2, which opens `owner`'s caption editor.
    template <typename Owner>
    void RenameByF2(Owner* owner, QAbstractItemView* view, QPoint caption)
    {
        FocusOn(view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, caption);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::keyClick(view, Qt::Key_F2);
        ASSERT_TRUE(owner->IsEditing()) << "F2 opened the caption's editor";
    }
    // Pastes `text` over all the caption's editor (the widget with the
    // keys) holds, then Return.
    static void PasteOverCaption(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the view takes the text after the key
    }
    // Types `before` over all the caption's editor holds, lets `mark` mark
    // the item afresh, checks the editor still holds the keys typed, then
    // types `after` and Return.
    static void TypeAcrossAMark(const QString& before, const std::function<void()>& mark,
                                const QString& after)
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, before);
        mark();
        QApplication::processEvents();
        EXPECT_EQ(editor->text().toStdString(), before.toStdString());
        QTest::keyClicks(editor, after);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the view takes the text after the key
    }
    QMenu* menu = nullptr;
    QMenu* other = nullptr;
};

}  // namespace tw::controls::testing
