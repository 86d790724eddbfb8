#pragma once
// A user trying to rename in the shell tree or list of any window: the
// chosen entry clicked again after a pause, a key and a click into the next
// field; or F2, a "2" typed after the name and Return, every box that comes
// answered with one key (Return, Y, N or Escape) as it comes up.
//
//   const ShellEntry entry = ListEntry(list, "Plain");
//   ClickTwiceTypeAndLeave(entry, next);
//   EXPECT_EQ(F2TypeAndAnswer(entry, Qt::Key_N), QStringList{"Rename ... to \"Plain2\"?"});

#include "support/modalanswers.h"

#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <functional>

namespace tw::testing {

// An entry of a shell view as the user sees it: the viewport clicked, the
// entry's rectangle there, the view keys go to, whether a name is edited.
struct ShellEntry {
    QWidget* viewport = nullptr;
    QRect rect;
    QWidget* keys = nullptr;
    std::function<bool()> editing;
};

inline ShellEntry ListEntry(controls::shell::TFcShellList* list, const QString& name)
{
    QAbstractItemView* view = list->CurrentView();
    ShellEntry entry{view->viewport(), {}, view, [list] { return list->IsEditing(); }};
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Item(i)->Caption == name)
            entry.rect = view->visualRect(view->model()->index(i, 0));
    EXPECT_FALSE(entry.rect.isEmpty()) << "the list does not show " << name.toStdString();
    return entry;
}

inline ShellEntry TreeEntry(controls::shell::TFcShellTree* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    return {tree->viewport(), tree->visualItemRect(item), tree, [tree] { return tree->IsEditing(); }};
}

inline void ClickEntry(const ShellEntry& entry)
{
    ASSERT_TRUE(entry.viewport->rect().contains(entry.rect.center()));
    QTest::mouseClick(entry.viewport, Qt::LeftButton, {}, entry.rect.center());
}

// The entry clicked, clicked again past the double-click time, a key typed
// where the focus is, and a click into next.
inline void ClickTwiceTypeAndLeave(const ShellEntry& entry, QWidget* next)
{
    ClickEntry(entry);
    QTest::qWait(3 * QApplication::doubleClickInterval());
    ClickEntry(entry);
    // The editor may rightly never come: the wait ends at its deadline then.
    static_cast<void>(QTest::qWaitFor(entry.editing, 3 * QApplication::doubleClickInterval()));
    EXPECT_FALSE(entry.editing()) << "a click opened the name for editing";
    // The key goes where the focus is; to the view when its window has none.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : entry.keys, Qt::Key_X);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    QCoreApplication::processEvents();
}

// F2 on the entry (clicked first), "2" typed after its name and Return when
// a name editor opens; each box answered by answer, once. The boxes' texts.
inline QStringList F2TypeAndAnswer(const ShellEntry& entry, Qt::Key answer)
{
    ClickEntry(entry);
    QStringList texts;
    QList<QWidget*> answered;
    ModalAnswers boxes("a box after F2", [&](QWidget* modal) {
        // The window the view is in may be modal itself; a button's letter
        // presses it after a moment, so each box is answered once.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || answered.contains(box))
            return;
        answered << box;
        texts << box->text();
        QTest::keyClick(ModalAnswers::KeyTarget(box), answer);
    });
    QTest::keyClick(entry.keys, Qt::Key_F2);
    if (QTest::qWaitFor([&] { return entry.editing() || !texts.isEmpty(); }, 5000) && entry.editing()) {
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : entry.viewport->findChildren<QLineEdit*>())
            if (!line->isHidden())
                editor = line;
        EXPECT_NE(editor, nullptr) << "no name editor";
        if (editor) {
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClick(editor, Qt::Key_2);
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000)) << "no question after Return";
        }
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000))
        << "a box stayed open";
    EXPECT_FALSE(entry.editing());
    QCoreApplication::processEvents();
    return texts;
}

}  // namespace tw::testing
