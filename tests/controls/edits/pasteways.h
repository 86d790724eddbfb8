#pragma once
// The ways a user brings a text into an edit from elsewhere, each as the user
// does it: Ctrl+V, Shift+Insert, the edit's menu's Paste and a text dropped
// on it. The desktop's selection pasted with the middle button takes the
// same road as the menu's Paste (PasteInto), on a desktop that has one.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tw::controls::testing {

struct PasteWay {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> bring;
};

inline void PasteWithCtrlV(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

inline void PasteWithShiftInsert(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
}

inline void PasteFromMenu(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
    QApplication::sendEvent(edit, &event);
    QMenu* menu = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMenu*>(top); found && found->isVisible())
            menu = found;
    ASSERT_NE(menu, nullptr) << "the edit's menu";
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("&Paste")))
            paste = action;
    ASSERT_NE(paste, nullptr) << "the menu's Paste";
    ASSERT_TRUE(paste->isEnabled()) << "the menu's Paste";
    paste->trigger();
    menu->close();
    // The window the menu stood over has the keyboard again.
    edit->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    QApplication::processEvents();
}

// Dropped at the caret, from another program.
inline void DropText(QLineEdit* edit, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QDropEvent drop(QPointF(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the edit: without a drag under way the application hands
    // a drop to no one.
    static_cast<QObject*>(edit)->event(&drop);
}

inline const PasteWay kPasteWays[] = {
    {"Ctrl+V", PasteWithCtrlV},
    {"Shift+Insert", PasteWithShiftInsert},
    {"the menu's Paste", PasteFromMenu},
    {"a drop", DropText},
};

}  // namespace tw::controls::testing
