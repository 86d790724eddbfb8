#pragma once
// Presses a bitmap button with the mouse as a user does. The button takes a
// press only when it can take the focus, and an offscreen window gets the
// focus only once it is active, so the window is made active first. A button
// of a window that is not shown or cannot become active (a dialog driven
// without opening it) can take no press at all and is clicked directly.

#include "controls/buttons/fcbitbtn.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tw::app::testing {

inline void PressButton(controls::TFcBitBtn* button)
{
    QWidget* window = button->window();
    if (window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        QTest::qWaitForWindowActive(window, 200);
    }
    if (window->isActiveWindow())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->Click();
}

// Clicks at a point of any control of a shown window, as a user does: the
// window is made active first, as the user's click would make it.
inline void ClickInItsWindow(QWidget* widget, QPoint at)
{
    QWidget* window = widget->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 2000));
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

}  // namespace tw::app::testing
