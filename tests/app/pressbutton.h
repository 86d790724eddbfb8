#pragma once
// Presses a bitmap button with the mouse as a user does. The button takes a
// press only when it can take the focus, and an offscreen window gets the
// focus only once it is active. A user's click makes its window the active
// one at once; so does the press here, without waiting for the window
// system to deliver that activation: a wait would run the answers a test
// armed for the window the press opens before that window is there (the
// window then waits for an answer for ever), and on a busy machine the
// activation may come late or never. A button of a window that is not shown
// (a dialog driven without opening it) or that cannot become active can take
// no press and is clicked directly.

#include "controls/buttons/fcbitbtn.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace tw::app::testing {

inline void PressButton(controls::TFcBitBtn* button)
{
    QWidget* window = button->window();
    if (!window->isVisible()) {
        button->Click();
        return;
    }
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    // A window behind a modal one takes no click; the press reaches it as before.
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
