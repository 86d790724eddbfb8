// Windows opened from another, under a real window manager (openbox on
// Xvfb, tests/scripts/windowmanager.sh), as the X server stacks them: each
// stands above the window it was opened from, transient for it, and takes
// the user's click; every window fits the screen's usable area with its
// frame. Offscreen there is no window manager and these tests are skipped.
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "app/databaseselection.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "controls/status/fcstatusbar.h"
#include "controls/tabs/fcpagecontrol.h"
#include "reports/email/sendemailform.h"
#include "reports/printpreview.h"
#include "schedule/visualize/visualizepage.h"
#include "settings/setupdialog.h"
#include "settings/utilitiespage.h"
#include "tasks/slots/slotdialogs.h"
#include "pressbutton.h"
#include "samplewindow.h"
#include "x11stacking.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tw::app {
namespace {

using testing::X11Stacking;

// Steps a user takes through modal windows opened one from another: each
// waits until the top of the modal stack is the window it names, checks it,
// then acts (an act may open the next modal window, whose step then runs
// from that window's event loop). A window still waited for at its deadline
// is a failure that says what was waited for and how the X server stacks
// the windows; the modal windows are then closed so that the test ends.
class ModalSteps {
public:
    struct Step {
        std::string what;
        std::function<bool(QWidget* modal)> is;
        std::function<void(QWidget* modal)> check;
        std::function<void(QWidget* modal)> act;
    };

    ModalSteps(X11Stacking& x, std::vector<Step> steps) : x_(x), steps_(std::move(steps))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(20);
        deadline_.setRemainingTime(kDeadlineMs);
    }
    int Done() const { return next_; }

private:
    static constexpr int kDeadlineMs = 20000;

    void Poll()
    {
        if (busy_ || next_ >= static_cast<int>(steps_.size()))
            return;
        const Step& step = steps_[next_];
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && step.is(modal)) {
            busy_ = true;
            if (step.check)
                step.check(modal);
            ++next_;
            deadline_.setRemainingTime(kDeadlineMs);
            busy_ = false;
            if (step.act)
                step.act(modal);
            return;
        }
        if (deadline_.hasExpired()) {
            ADD_FAILURE() << "waited " << kDeadlineMs / 1000 << " s for " << step.what << "; the top modal window is "
                          << (modal ? modal->metaObject()->className() : "none") << "\n"
                          << x_.Describe();
            poll_.stop();
            for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->close();
        }
    }

    X11Stacking& x_;
    std::vector<Step> steps_;
    QTimer poll_;
    QDeadlineTimer deadline_;
    int next_ = 0;
    bool busy_ = false;
};

class WindowManagerTest : public testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        if (!x.HasWindowManager())
            GTEST_SKIP() << x.Why();
        SampleWindowTest::SetUp();
    }
    void TearDown() override
    {
        if (restoreBoxes_)
            SetMessageBoxHandler(recording_);
    }

    // The main window on a page, shown as the program shows it at its first
    // start, once the window manager has framed it.
    void ShowMain(int page)
    {
        window.TabControl()->setCurrentIndex(page);
        window.show();
        window.StartClock()->stop();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000)) << "waited for the main window to show";
        ASSERT_TRUE(x.WaitFor([&] { return x.Active() == X11Stacking::Id(&window); }))
            << "waited for the main window to be active\n" << x.Describe();
    }

    // Real message boxes instead of recorded ones, until the test ends.
    void ShowRealBoxes()
    {
        recording_ = SetMessageBoxHandler({});
        restoreBoxes_ = true;
    }

    // upper is what the user sees of the two: stacked above lower, transient
    // for it, the active window, and a click at its middle lands on it.
    void ExpectOver(QWidget* upper, QWidget* lower, const std::string& what)
    {
        const bool over = x.WaitFor([&] {
            return x.TransientFor(upper) == X11Stacking::Id(lower) && x.Above(upper, lower)
                && x.Active() == X11Stacking::Id(upper);
        });
        EXPECT_TRUE(over) << "waited for " << what << " to stand above, transient for and active over "
                          << X11Stacking::Title(X11Stacking::Id(lower)) << "\n"
                          << x.Describe();
        const QPoint middle = upper->frameGeometry().center();
        QWidget* at = QApplication::widgetAt(middle);
        EXPECT_TRUE(at && at->window() == upper->window())
            << what << ": at its middle stands " << (at ? at->window()->metaObject()->className() : "nothing");
        ExpectOnScreen(upper, what);
    }

    void ExpectOnScreen(QWidget* w, const std::string& what)
    {
        const QRect area = w->screen()->availableGeometry();
        EXPECT_TRUE(x.WaitFor([&] { return area.contains(w->frameGeometry()); }))
            << "waited for " << what << " to fit the screen's usable area " << Text(area) << "; it stands at "
            << Text(w->frameGeometry()) << " with its frame";
    }

    static std::string Text(const QRect& r)
    {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
            + std::to_string(r.height());
    }

    X11Stacking x;

private:
    MessageBoxHandler recording_;
    bool restoreBoxes_ = false;
};

// Visualize → Print → E-Mail: the e-mail window stands above the print
// dialog (which stays on top of the main window) and takes the click on
// "Second recipient".
TEST_F(WindowManagerTest, TheEmailWindowStandsAboveThePrintDialog)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ShowMain(TMainScreen::SchedulePage);
    window.Features().Visualize->BuildChart(true);
    controls::TFcBitBtn* print = window.Features().Visualize->Page()->PrintPreviewButton();
    testing::ClickInItsWindow(print, print->rect().center());
    reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
    ASSERT_NE(dialog, nullptr);
    ExpectOver(dialog, &window, "the print dialog");

    auto* send = dialog->findChild<controls::TFcBitBtn*>(QStringLiteral("CallSendEMail"));
    testing::ClickInItsWindow(send, send->rect().center());
    email::TSendEmail* mail = window.Features().Email->Window();
    ASSERT_TRUE(mail->isVisible());
    ExpectOver(mail, dialog, "the e-mail window");

    auto* second = mail->findChild<controls::TFcCheckBox*>(QStringLiteral("SecondRecipient"));
    ASSERT_NE(second, nullptr);
    const QPoint at = second->mapToGlobal(second->rect().center());
    QWidget* under = QApplication::widgetAt(at);
    ASSERT_NE(under, nullptr) << "nothing at the check box";
    EXPECT_EQ(under->window(), mail) << under->window()->metaObject()->className();
    const bool checked = second->Checked();
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
    EXPECT_NE(second->Checked(), checked);
    dialog->close();
}

// At its first start the main window stands whole on the screen's usable
// area, its frame and its status bar too.
TEST_F(WindowManagerTest, TheMainWindowFitsTheScreen)
{
    ShowMain(TMainScreen::SchedulePage);
    EXPECT_TRUE(x.WaitFor([&] { return window.frameGeometry() != window.geometry(); }))
        << "waited for the window manager's frame";
    ExpectOnScreen(&window, "the main window");
    // Within the window's own bounds, not only the frame's.
    QWidget* status = window.StatusBar();
    ASSERT_NE(status, nullptr);
    const QRect bar(status->mapToGlobal(QPoint(0, 0)), status->size());
    EXPECT_TRUE(window.screen()->availableGeometry().contains(bar)) << "the status bar at " << Text(bar);
}

}  // namespace
}  // namespace tw::app
