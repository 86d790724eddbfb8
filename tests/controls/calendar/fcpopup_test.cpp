// The drop-down popup through real widgets: what ends it and with which
// result, where it opens, what happens to the panel's children and the focus,
// and what screen readers see.

#include "calendarfixture.h"

#include "controls/calendar/fccalendar.h"
#include "controls/calendar/fcpopup.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace tw::controls {
namespace {

using namespace testing;

// Drives a popup panel holding a calendar against real widgets on the host: an edit the popup
// opens from and a button elsewhere whose press is logged. Popup shows the panel's content in its
// own window, waits until the popup ends and returns whether it was accepted, so each test acts
// from inside that wait through PopupWith. The log gathers the OnPopup and OnClose calls in order,
// and tests compare it, the calendar's parent and the focus after Popup returns.
struct PopupTest : CalendarFixture {
    TFcPopupPanel* panel = nullptr;
    QLineEdit* edit = nullptr;
    TFcCalendar* calendar = nullptr;
    QPushButton* elsewhere = nullptr;
    std::vector<std::string> log;

    void SetUp() override
    {
        edit = new QLineEdit(&host);
        edit->setGeometry(200, 20, 120, 22);
        elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &host);
        elsewhere->setGeometry(10, 250, 80, 24);
        QObject::connect(elsewhere, &QPushButton::pressed, [this] { log.push_back("elsewhere pressed"); });
        panel = new TFcPopupPanel(&host);
        calendar = new TFcCalendar(panel);
        calendar->setFont(FixedTestFont());
        calendar->move(2, 2);
        calendar->SetIsPopup(true);
        // A click on the calendar closes the panel, which accepts the popup; the day-click test
        // depends on this.
        calendar->OnClick = [this](TFcControl*) { panel->Close(); };
        // Four extra pixels hold the calendar at (2, 2) with a two-pixel margin on every side.
        panel->resize(calendar->width() + 4, calendar->height() + 4);
        panel->OnPopup = [this](TFcPopupPanel*) { log.push_back("popup"); };
        panel->OnClose = [this](TFcPopupPanel*) { log.push_back("close"); };
        ShowHost();
        FocusOn(edit);
    }
    // Runs action once the popup waits, then pops up.
    bool PopupWith(std::function<void()> action)
    {
        // A zero-delay timer fires only once Popup's wait runs the event loop, so the action sees
        // the popup shown; the actions used here end the popup so that Popup returns.
        QTimer::singleShot(0, [this, action] {
            EXPECT_TRUE(panel->Active());
            EXPECT_TRUE(panel->PopupWindow()->isVisible());
            action();
        });
        return panel->Popup(edit);
    }
    QWidget* PopupWindow() const { return panel->PopupWindow(); }
};

TEST_F(PopupTest, ClosingFromTheContentAcceptsAndTheChildrenComeBack)
{
    QRect shown;
    bool onPopup = false;
    const bool accepted = PopupWith([&] {
        onPopup = calendar->parentWidget() == PopupWindow();
        shown = PopupWindow()->geometry();
        calendar->Today();
        panel->Close();
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(onPopup) << "the content sits on the popup while shown";
    EXPECT_EQ(calendar->parentWidget(), panel);
    EXPECT_TRUE(calendar->isVisibleTo(panel));
    EXPECT_FALSE(panel->Active());
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "close"}));
    // Right edges line up, below the edit.
    const QRect editOnScreen(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    EXPECT_EQ(shown.right(), editOnScreen.right());
    EXPECT_EQ(shown.top(), editOnScreen.bottom() + 1);
    EXPECT_EQ(shown.size(), panel->size());
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the focus comes back";
}

TEST_F(PopupTest, AClickOnADayClosesWithTheDay)
{
    const bool accepted = PopupWith([&] {
        const TFcCalendarLayout l = calendar->CalcAreas();
        // Position 2, 3 in the grid is 2 * 7 + 3 = 17 days after the first view date.
        const TRect cell = CalendarDayCell(l[caDays], l.CellWidth, l.CellHeight, 2, 3);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(cell.Left + 4, cell.Top + 4));
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(calendar->Date(), calendar->FirstViewDate() + 17);
}

TEST_F(PopupTest, EscapeDismisses)
{
    EXPECT_FALSE(PopupWith([&] { QTest::keyClick(calendar, Qt::Key_Escape); }));
    EXPECT_EQ(calendar->parentWidget(), panel);
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "close"}));
}

TEST_F(PopupTest, AClickOutsideDismissesAndReachesNothing)
{
    const bool accepted = PopupWith([&] {
        QWindow* window = PopupWindow()->windowHandle();
        ASSERT_NE(window, nullptr);
        // The click goes to the popup window at the button's screen spot, as a grab would deliver
        // it, so the button must not get the press.
        const QPoint target = PopupWindow()->mapFromGlobal(elsewhere->mapToGlobal(QPoint(10, 10)));
        QTest::mouseClick(window, Qt::LeftButton, {}, target);
    });
    EXPECT_FALSE(accepted);
    // Delivers any events still queued, so a press passed on late would show in the log.
    QApplication::processEvents();
    EXPECT_EQ(std::count(log.begin(), log.end(), "elsewhere pressed"), 0);
}

TEST_F(PopupTest, DeactivatingTheApplicationDismisses)
{
    EXPECT_FALSE(PopupWith([&] {
        QEvent deactivate(QEvent::ApplicationDeactivate);
        QApplication::sendEvent(qApp, &deactivate);
    }));
}

TEST_F(PopupTest, ASecondPopupOnAnActivePanelGivesFalseAtOnce)
{
    bool second = true;
    const bool first = PopupWith([&] {
        // Popup on a panel that is already active returns false at once and leaves the first popup
        // open.
        second = panel->Popup(edit);
        EXPECT_TRUE(panel->Active()) << "the first stays open";
        panel->Close();
    });
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    // Close with no popup active changes nothing.
    panel->Close();  // none active: nothing happens
    EXPECT_FALSE(panel->Active());
}

TEST_F(PopupTest, ThePopupIsAWindowHoldingItsContent)
{
    PopupWith([&] {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(PopupWindow());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Window);
        ASSERT_EQ(a->childCount(), 1);
        EXPECT_EQ(a->child(0)->object(), calendar);
        panel->Close();
    });
}

}  // namespace
}  // namespace tw::controls
