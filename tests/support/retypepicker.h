#pragma once
// A user retyping a date or time picker: a click into its text, Ctrl+A, the
// keys one at a time to whatever has the focus (or the text pasted with
// Ctrl+V), then Tab to leave it. The text must read as typed until the field
// is left, as a user sees it.
//
//   RetypePicker(page->findChild<QDateEdit*>("TaskStartDate"), "5.1.2027");
//   if (::testing::Test::HasFatalFailure()) return;

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace tw::testing {

// Pasted is Ctrl+V; Menu the Paste of the field's own menu.
enum class Entry { Typed, Pasted, Menu };

inline void RetypePicker(QDateTimeEdit* picker, const std::string& typed, Entry entry = Entry::Typed)
{
    ASSERT_NE(picker, nullptr);
    QLineEdit* line = picker->findChild<QLineEdit*>();
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), picker) << picker->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    if (entry == Entry::Pasted) {
        QApplication::clipboard()->setText(QString::fromStdString(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    } else if (entry == Entry::Menu) {
        QApplication::clipboard()->setText(QString::fromStdString(typed));
        bool pasted = false;
        // The menu runs its own loop until an item is chosen.
        QTimer::singleShot(0, picker, [&pasted] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* paste : menu->actions())
                if (paste->text().startsWith(QLatin1String("&Paste")) && paste->isEnabled()) {
                    paste->trigger();
                    pasted = true;
                }
            menu->close();
        });
        const QPoint at = line->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
        QApplication::sendEvent(picker, &menu);
        ASSERT_TRUE(pasted) << picker->objectName().toStdString() << ": the menu's Paste chosen";
        // The window is active again once its menu has gone, as a desktop makes it.
        picker->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker->window())) << "waited for the window after its menu";
        ASSERT_EQ(QApplication::focusWidget(), picker) << "the field has the keys after its menu";
    } else {
        for (const char key : typed)
            QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_EQ(line->text().toStdString(), typed)
        << picker->objectName().toStdString() << " shown as typed";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

}  // namespace tw::testing
