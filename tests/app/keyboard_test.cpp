// The main window worked from the keyboard alone: the arrow keys that a
// control on a page leaves unused must not turn the page under the user.
#include "app/features/allfeatures.h"
#include "app/mainpagecontrol.h"
#include "chart/resourceallocationchart.h"
#include "controls/buttons/fcbitbtn.h"
#include "samplewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include <functional>

namespace tw::app {
namespace {

class KeyboardTest : public testing::SampleWindowTest {
protected:
    void ShowActive(int page)
    {
        ShowOn(page);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 500));
    }
    // Clicks the page's own tab, which puts the focus on the tab strip.
    void ClickTab(int page)
    {
        TMainPageControl* tabs = window.TabControl();
        const controls::TRect r = tabs->TabRect(page);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }
    // Presses Tab, one key at a time, until the focus is on a widget that
    // `wanted` accepts; answers that widget, or null after a full round.
    QWidget* TabTo(const std::function<bool(QWidget*)>& wanted)
    {
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                return nullptr;
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            if (focus && wanted(focus))
                return focus;
        }
        return nullptr;
    }
};

TEST_F(KeyboardTest, ArrowsOnAControlOfAPageLeaveThePageAndOnTheTabStripTurnIt)
{
    ShowActive(TMainScreen::SchedulePage);
    TMainPageControl* tabs = window.TabControl();
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_EQ(QApplication::focusWidget(), tabs);

    struct Case {
        const char* name;
        int page;
        std::function<bool(QWidget*)> wanted;
    };
    const Case cases[] = {
        {"the chart", TMainScreen::SchedulePage,
         [](QWidget* w) { return dynamic_cast<chart::TResourceAllocationChart*>(w) != nullptr; }},
        {"a push button on Visualize", TMainScreen::SchedulePage,
         [](QWidget* w) {
             return dynamic_cast<controls::TFcBitBtn*>(w) || qobject_cast<QAbstractButton*>(w);
         }},
        {"the empty Jobs grid", TMainScreen::SelectPage,
         [](QWidget* w) { return w->objectName() == "JobsGrid"; }},
        {"a push button on Add / Edit / Query", TMainScreen::SelectPage,
         [](QWidget* w) {
             return dynamic_cast<controls::TFcBitBtn*>(w) || qobject_cast<QAbstractButton*>(w);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickTab(c.page);
        ASSERT_EQ(tabs->currentIndex(), c.page);
        QWidget* control = TabTo(c.wanted);
        ASSERT_NE(control, nullptr);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(tabs->currentIndex(), c.page) << "after key " << key;
        }
    }

    // With the tab strip itself in focus the arrows are its own.
    ClickTab(TMainScreen::SchedulePage);
    ASSERT_EQ(QApplication::focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::CalendarPage);
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::SelectPage);
    QTest::keyClick(tabs, Qt::Key_Down);
    EXPECT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
}

}  // namespace
}  // namespace tw::app
