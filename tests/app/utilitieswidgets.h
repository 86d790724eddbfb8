#pragma once
// The Utilities tab's widgets as its window tests reach them.

#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "settings/utilitiespage.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tw::app::testing {

template <typename T = QWidget>
T* UtilitiesWidget(TMainScreen& window, const char* name)
{
    T* widget = window.Features().Utilities->Page()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline void ClickUtilitiesButton(TMainScreen& window, const char* name)
{
    auto* button = UtilitiesWidget<controls::TFcBitBtn>(window, name);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    // A click on a window behind a box that just closed brings it to the front first.
    button->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(button->window())) << name;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The names a shell list shows.
inline QStringList ShownNames(controls::shell::TFcShellList* list)
{
    QStringList names;
    for (int row = 0; row < list->Items().Count(); ++row)
        names << list->Items().Item(row)->Caption;
    return names;
}

// The folders a shell tree shows under its root.
inline QStringList ShownFolders(controls::shell::TFcShellTree* tree)
{
    QStringList names;
    const controls::TFcTreeNode root = tree->FirstRoot();
    for (int i = 0; root && i < root.Count(); ++i)
        names << root.Child(i).Text();
    return names;
}

// A click on the first file of a shell list, in the view style it shows.
inline void ClickFirstFile(controls::shell::TFcShellList* list)
{
    ASSERT_GT(list->Items().Count(), 0);
    QAbstractItemView* view = list->CurrentView();
    const QRect item = view->visualRect(view->model()->index(0, 0));
    ASSERT_TRUE(view->viewport()->rect().contains(item.center()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
}

// Answers Yes to every question box while it lives, counting the answers.
class YesToEveryQuestion {
public:
    YesToEveryQuestion()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++Answered;
                box->button(QMessageBox::Yes)->click();
            }
        });
        timer_.start(10);
    }
    int Answered = 0;

private:
    QTimer timer_;
};

}  // namespace tw::app::testing
