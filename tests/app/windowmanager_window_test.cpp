// Windows opened from another, under a real window manager (openbox on
// Xvfb, tests/scripts/windowmanager.sh), as the X server stacks them: each
// stands above the window it was opened from, transient for it, and takes
// the user's click; every window fits the screen's usable area with its
// frame; the hints read on a screen without a compositing manager. Offscreen
// there is no window manager and these tests are skipped.
#include "app/features/allfeatures.h"
#include "app/features/startupfeature.h"
#include "app/mainscreen.h"
#include "app/databaseselection.h"
#include "chart/resourceallocationchart.h"
#include "controls/base/fcboxkeys.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbnav.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fcbhints.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/shellctrls/fcshellopensave.h"
#include "controls/status/fcstatusbar.h"
#include "controls/tabs/fcpagecontrol.h"
#include "reports/email/sendemailform.h"
#include "reports/printpreview.h"
#include "customers/customerpage.h"
#include "customers/customfieldsform.h"
#include "platform/hint/hint.h"
#include "platform/registry/registry.h"
#include "session/windowlayout.h"
#include "query/querypage.h"
#include "schedule/visualize/visualizepage.h"
#include "schedule/workcalendartab/unit/workcalendarfeature.h"
#include "schedule/workcalendartab/workcalendarpage.h"
#include "settings/setupdialog.h"
#include "settings/utilitiespage.h"
#include "tasks/addtaskform.h"
#include "tasks/slots/slotdialogs.h"
#include "widgets/windowshowing.h"
#include "pressbutton.h"
#include "samplewindow.h"
#include "x11stacking.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QAbstractButton>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "widgets/windowshowing.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
            // The act runs once this call has returned: a timer does not fire
            // again from inside its own call, and the act may run the next
            // modal window's event loop, where the polling goes on.
            QPointer<QWidget> target(modal);
            if (step.act)
                QTimer::singleShot(0, &poll_, [act = step.act, target] {
                    // A box that came up under the typing is read before it
                    // is answered: keys at once would be typed on, refused.
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !target || !controls::BoxRefusesKeysNow(target); }, 5000))
                        << "waited for the box to take keys";
                    if (target)
                        act(target);
                });
            return;
        }
        if (deadline_.hasExpired()) {
            ADD_FAILURE() << "waited " << kDeadlineMs / 1000 << " s for " << step.what
                          << "; the top modal window is "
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
            << "waited for the main window to be active\n"
            << x.Describe();
        // Its fit on the screen comes once its events have settled.
        QTest::qWait(4 * widgets::kFrameSettleMs);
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
        // The fit on the screen comes once the window's events have settled:
        // a click before it may land where a control stood before the fit.
        QTest::qWait(4 * widgets::kFrameSettleMs);
        const QPoint middle = upper->frameGeometry().center();
        QWidget* at = QApplication::widgetAt(middle);
        EXPECT_TRUE(at && at->window() == upper->window())
            << what << ": at its middle stands "
            << (at ? at->window()->metaObject()->className() : "nothing");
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

    // The screen as the X server shows it, kept for a look by eye when
    // TARNWICK_SCREENSHOTS names a folder.
    static void KeepScreenshot(const char* name)
    {
        const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString size = qEnvironmentVariable("TARNWICK_SCREEN_SIZE");
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name + "-" + size + ".png");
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

// The print dialog, the e-mail window and the custom fields window open
// where the user left them, their frames' corners where the layout keeps
// them (or, the first time, where the fit on a small screen moved them from
// there): opened and closed three times, the third time after the program's restart (the layout
// written to the registry and read back, the windows made anew). A place
// read from the frame and given back to the client area, or the other way
// round, crept up by a title bar at each opening.
TEST_F(WindowManagerTest, RememberingWindowsOpenWhereTheyWereLeft)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ShowMain(TMainScreen::SchedulePage);
    window.Features().Visualize->BuildChart(true);
    const QString registryFile = QDir::temp().filePath(QStringLiteral("placesregistry.ini"));
    QFile::remove(registryFile);
    // Where each window opened first: the kept place, or where the fit on a
    // small screen moved it from there; it opens there each time after.
    std::map<std::string, QPoint> first;
    const auto expectPlace = [&](QWidget* w, QPoint kept, const std::string& name, const std::string& nth) {
        const QRect area = w->screen()->availableGeometry();
        ASSERT_TRUE(x.WaitFor([&] { return w->isVisible() && w->frameGeometry() != w->geometry(); }))
            << "waited for " << name << nth << " to be framed";
        // Its size and place settle with the fit on the screen.
        QTest::qWait(4 * widgets::kFrameSettleMs);
        ExpectOnScreen(w, name + nth);
        // The first time, the kept place brought whole onto the usable area
        // (the frame's size read as the place is, for the fit may shrink it).
        QPoint expected = kept;
        const auto place = [&] {
            if (first.count(name))
                return first[name];
            const QSize whole = w->frameGeometry().size();
            return QPoint(std::clamp(kept.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())),
                          std::clamp(kept.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height())));
        };
        const bool there = x.WaitFor([&] {
            expected = place();
            return x.FrameTopLeft(w) == expected;
        });
        QTest::qWait(4 * widgets::kFrameSettleMs);
        const QPoint at = x.FrameTopLeft(w);
        EXPECT_TRUE(there && at == expected)
            << name << nth << ": waited for its frame at " << expected.x() << "," << expected.y()
            << "; it stands at " << at.x() << "," << at.y();
        first.emplace(name, at);
    };
    const auto closeByFrame = [&](QWidget* w, const std::string& what) {
        x.RequestClose(w);
        ASSERT_TRUE(x.WaitFor([&] { return !w->isVisible(); })) << "waited for " << what << " to close";
    };
    for (int opening = 1; opening <= 3; ++opening) {
        const std::string nth = " (opening " + std::to_string(opening) + ")";
        if (opening == 3) {
            // The shutdown writes the layout, the next start reads it.
            {
                registry::TRegistry reg(registryFile.toStdString());
                reg.SetRootKey(registry::RootKey::LocalMachine);
                ASSERT_TRUE(reg.OpenKey(kVersionKey, true));
                ASSERT_TRUE(SaveWindowLayout(reg, window.Layout()));
            }
            registry::TRegistry reg(registryFile.toStdString());
            const std::optional<WindowLayout> read = LoadWindowLayout(reg);
            ASSERT_TRUE(read);
            window.Layout() = *read;
            window.Features().Printing->Dialog()->windowHandle()->destroy();
            window.Features().Email->Window()->windowHandle()->destroy();
            if (QWindow* fields = window.Features().Customers->Page()->CustomFieldsWindow()->windowHandle())
                fields->destroy();
        }
        const WindowLayout& kept = window.Layout();
        const QPoint printPlace(kept.PrintLeft, kept.PrintTop);
        const QPoint mailPlace(kept.EmailLeft, kept.EmailTop);
        controls::TFcBitBtn* print = window.Features().Visualize->Page()->PrintPreviewButton();
        testing::ClickInItsWindow(print, print->rect().center());
        reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
        ASSERT_NE(dialog, nullptr);
        expectPlace(dialog, printPlace, "the print dialog", nth);

        auto* send = dialog->findChild<controls::TFcBitBtn*>(QStringLiteral("CallSendEMail"));
        testing::ClickInItsWindow(send, send->rect().center());
        email::TSendEmail* mail = window.Features().Email->Window();
        expectPlace(mail, mailPlace, "the e-mail window", nth);
        closeByFrame(mail, "the e-mail window" + nth);
        closeByFrame(dialog, "the print dialog" + nth);
        EXPECT_EQ(QPoint(window.Layout().PrintLeft, window.Layout().PrintTop), first["the print dialog"])
            << "the print dialog's place kept" << nth;
        EXPECT_EQ(QPoint(window.Layout().EmailLeft, window.Layout().EmailTop), first["the e-mail window"])
            << "the e-mail window's place kept" << nth;

        const QPoint fieldsPlace(kept.CustomFieldsLeft, kept.CustomFieldsTop);
        testing::ClickTab(window, TMainScreen::CustomerTabPage);
        TCustomerPage* customers = window.Features().Customers->Page();
        auto* fieldsButton = customers->findChild<controls::TFcBitBtn*>(QStringLiteral("CustomerCustomFields"));
        ASSERT_NE(fieldsButton, nullptr);
        testing::ClickInItsWindow(fieldsButton, fieldsButton->rect().center());
        customers::TCustomFields* fields = customers->CustomFieldsWindow();
        expectPlace(fields, fieldsPlace, "the custom fields window", nth);
        closeByFrame(fields, "the custom fields window" + nth);
        EXPECT_EQ(QPoint(window.Layout().CustomFieldsLeft, window.Layout().CustomFieldsTop),
                  first["the custom fields window"])
            << "the custom fields window's place kept" << nth;
        testing::ClickTab(window, TMainScreen::SchedulePage);
    }
    QFile::remove(registryFile);
}

// A maximised main window stays maximised, as the window manager shows it
// and as the program holds it: through a later showing's start-up step, and
// through a report previewed from the print dialog (while it is made, the
// dialog out of sight, while it is shown and once the dialog is back).
TEST_F(WindowManagerTest, PrintingKeepsTheMainWindowMaximised)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    window.TabControl()->setCurrentIndex(TMainScreen::SchedulePage);
    // Shown maximised: a showing after the start-up's takes its short path,
    // which must not take the window out of its state.
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000)) << "waited for the main window to show";
    const auto maximised = [&] { return window.isMaximized() && x.Maximized(&window); };
    ASSERT_TRUE(x.WaitFor([&] { return !window.StartClock()->isActive(); }))
        << "waited for the showing's start-up step";
    QTest::qWait(4 * widgets::kFrameSettleMs);
    ASSERT_TRUE(x.WaitFor(maximised)) << "the main window maximised after its showing\n" << x.Describe();
    window.Features().Visualize->BuildChart(true);
    controls::TFcBitBtn* print = window.Features().Visualize->Page()->PrintPreviewButton();
    testing::ClickInItsWindow(print, print->rect().center());
    reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
    ASSERT_NE(dialog, nullptr);
    ExpectOver(dialog, &window, "the print dialog");
    EXPECT_TRUE(maximised()) << "with the print dialog open";

    bool maximisedWhileShown = false;
    ModalSteps steps(x, {{"the report's preview",
                          [](QWidget* modal) { return modal->inherits("tw::reports::TPagePreview"); },
                          [&](QWidget*) {
                              maximisedWhileShown = x.WaitFor(maximised, 1000);
                          },
                          [](QWidget* modal) { modal->close(); }}});
    auto* preview = dialog->findChild<controls::TFcBitBtn*>(QStringLiteral("PreviewEstimate"));
    ASSERT_NE(preview, nullptr);
    testing::ClickInItsWindow(preview, preview->rect().center());
    EXPECT_EQ(steps.Done(), 1);
    EXPECT_TRUE(maximisedWhileShown) << "while the report was shown\n" << x.Describe();
    ASSERT_TRUE(x.WaitFor([&] { return dialog->isVisible() && !dialog->isMinimized(); }))
        << "waited for the print dialog to come back\n" << x.Describe();
    ASSERT_TRUE(x.WaitFor([&] { return !window.StartClock()->isActive(); }))
        << "waited for the showing's start-up step";
    QTest::qWait(4 * widgets::kFrameSettleMs);
    EXPECT_TRUE(maximised()) << "once the print dialog is back: the program "
                             << (window.isMaximized() ? "holds" : "does not hold")
                             << " it maximised\n" << x.Describe();
    dialog->close();
    EXPECT_TRUE(x.WaitFor(maximised)) << "with the print dialog closed\n" << x.Describe();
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

// A main window that fits the screen is left where the window manager put
// it (openbox centres a first window on an empty screen): the fit once the
// frame is known moves only a window that does not fit.
TEST_F(WindowManagerTest, AMainWindowThatFitsStaysWhereTheWindowManagerPutIt)
{
    ShowMain(TMainScreen::SchedulePage);
    const QRect area = window.screen()->availableGeometry();
    if (window.frameGeometry().width() > area.width() || window.frameGeometry().height() > area.height()
        || window.size().height() + 60 > area.height())
        GTEST_SKIP() << "the main window does not fit this screen with room to spare: it is fitted";
    const auto centred = [&] {
        const QPoint off = window.frameGeometry().center() - area.center();
        return window.frameGeometry() != window.geometry() && std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
    };
    EXPECT_TRUE(x.WaitFor(centred)) << "waited for the main window to stand where openbox centred it; it stands at "
                                    << Text(window.frameGeometry()) << " with its frame";
    // Once the watch for the frame is over, it is still there.
    QTest::qWait(widgets::kFrameWaitMs + 200);
    EXPECT_TRUE(centred()) << "the main window was moved to " << Text(window.frameGeometry());
}

// A click on a page's tab of a page control, as a user turns the page.
void ClickTabOf(controls::TFcPageControl* pages, controls::TFcTabSheet* sheet)
{
    const controls::TRect r = pages->TabRect(sheet->TabIndex());
    QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

// Keys typed one at a time into the control that has the focus in window.
void TypeIntoFocus(QWidget* window, const QString& text, const std::string& what)
{
    QWidget* focus = window->focusWidget();
    ASSERT_NE(focus, nullptr) << "no control of " << what << " has the focus";
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}

// Utilities → Setup → "Browse to company file" → a name that is not there:
// the open window stands above the setup dialog, and its question above it.
TEST_F(WindowManagerTest, TheSetupDialogsPickerAndItsBoxStandAboveIt)
{
    ShowMain(TMainScreen::UtilitiesPage);
    QPointer<QWidget> setup, picker;
    using Step = ModalSteps::Step;
    ModalSteps steps(
        x,
        {
            Step{"the setup dialog",
                 [](QWidget* m) { return qobject_cast<settings::TQMSetup*>(m) != nullptr; },
                 [&](QWidget* m) {
                     setup = m;
                     ExpectOver(m, &window, "the setup dialog");
                 },
                 [&](QWidget* m) {
                     auto* dialog = static_cast<settings::TQMSetup*>(m);
                     ClickTabOf(dialog->findChild<controls::TFcPageControl*>("GeneralSetupTabs"),
                                dialog->QuickBooksSetupTab());
                     // The company file is chosen by hand: automatic access unticked.
                     auto* autoAccess = dialog->findChild<controls::TFcCheckBox*>("EnableAutoAccess");
                     if (autoAccess->Checked())
                         QTest::mouseClick(autoAccess, Qt::LeftButton, {},
                                           QPoint(5, autoAccess->height() / 2));
                     auto* browse = dialog->findChild<controls::TFcBitBtn*>("BrowseToQBWFile");
                     QTest::mouseClick(browse, Qt::LeftButton, {}, browse->rect().center());
                 }},
            Step{
                "the open window",
                [](QWidget* m) { return qobject_cast<controls::shell::TFcShellOpenSaveForm*>(m) != nullptr; },
                [&](QWidget* m) {
                    picker = m;
                    ExpectOver(m, setup, "the open window");
                },
                [&](QWidget* m) { TypeIntoFocus(m, QStringLiteral("nothere.qbw"), "the open window"); }},
            Step{"the open window's question",
                 [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                 [&](QWidget* m) { ExpectOver(m, picker, "the open window's question"); },
                 [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }},
            Step{"the open window again",
                 [&](QWidget* m) { return m == picker; },
                 {},
                 [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }},
            Step{"the setup dialog again",
                 [&](QWidget* m) { return m == setup; },
                 {},
                 [](QWidget* m) { static_cast<QDialog*>(m)->reject(); }},
        });
    auto* button = window.Features().Utilities->Page()->findChild<controls::TFcBitBtn*>("SetupQM");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(steps.Done(), 5);
}

// Utilities → Find Tarnwick database → Create database name with a name
// kept for the program: the dialog stands above the main window, and its
// refusal above the dialog.
TEST_F(WindowManagerTest, TheDatabaseDialogAndItsRefusalStandAboveTheirOpeners)
{
    // Made as the program makes them: when first asked for, with no parent.
    std::unique_ptr<TTWDatabaseSelection> scheduleNames;
    std::unique_ptr<TDatabaseSelection> estimatingNames;
    StartupFeature* startup = window.Features().Startup;
    data::TEstimateData& data = window.Session().Data();
    startup->SetDatabaseDialogs(
        [&] {
            scheduleNames = std::make_unique<TTWDatabaseSelection>(&window, *startup, data.Aliases,
                                                                   data.SchedulerDatabase);
            return scheduleNames.get();
        },
        [&] {
            estimatingNames =
                std::make_unique<TDatabaseSelection>(&window, *startup, data.Aliases, data.EstimatorDatabase);
            return estimatingNames.get();
        });
    ShowMain(TMainScreen::UtilitiesPage);
    ShowRealBoxes();
    QPointer<QWidget> names;
    using Step = ModalSteps::Step;
    ModalSteps steps(x,
                     {
                         Step{"the database dialog",
                              [](QWidget* m) { return qobject_cast<TTWDatabaseSelection*>(m) != nullptr; },
                              [&](QWidget* m) {
                                  names = m;
                                  ExpectOver(m, &window, "the database dialog");
                              },
                              [&](QWidget* m) {
                                  auto* pages = m->findChild<controls::TFcPageControl*>("PageControl");
                                  ClickTabOf(pages, m->findChild<controls::TFcTabSheet*>("CreateTab"));
                                  auto* name = m->findChild<QLineEdit*>("NewAliasName");
                                  QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
                                  QTest::keyClicks(name, QStringLiteral("DOZOrez"));
                                  auto* create = m->findChild<controls::TFcBitBtn*>("CreateNewAlias");
                                  QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
                              }},
                         Step{"the refusal \"Illegal database name\"",
                              [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                              [&](QWidget* m) {
                                  EXPECT_EQ(static_cast<QMessageBox*>(m)->text(),
                                            QStringLiteral("Illegal database name"));
                                  ExpectOver(m, names, "the refusal");
                              },
                              [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }},
                     });
    auto* button = window.findChild<controls::TFcBitBtn*>("TWDbManagement");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(steps.Done(), 2);
}

// Visualize → Insert time: the dialog stands above the main window, and a
// message the program gives meanwhile (as the update poll's) above the dialog.
TEST_F(WindowManagerTest, InsertTimeAndAMessageMeanwhileStandAboveTheirOpeners)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ShowMain(TMainScreen::SchedulePage);
    window.Features().Visualize->BuildChart(true);
    ShowRealBoxes();
    QPointer<QWidget> insert;
    using Step = ModalSteps::Step;
    ModalSteps steps(
        x,
        {
            Step{"the insert time dialog",
                 [](QWidget* m) { return qobject_cast<tasks::TInsertSlot*>(m) != nullptr; },
                 [&](QWidget* m) {
                     insert = m;
                     ExpectOver(m, &window, "the insert time dialog");
                 },
                 [&](QWidget*) {
                     window.Session().Interface().ShowMessage("Another workstation changed the schedule",
                                                              "Tarnwick", data::MessageIcon::Information);
                 }},
            Step{"the message", [](QWidget* m) { return qobject_cast<QMessageBox*>(m) != nullptr; },
                 [&](QWidget* m) { ExpectOver(m, insert, "the message"); },
                 [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }},
            Step{"the insert time dialog again",
                 [&](QWidget* m) { return m == insert; },
                 {},
                 [](QWidget* m) {
                     auto* cancel = m->findChild<controls::TFcBitBtn*>("Cancel");
                     QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
                 }},
        });
    controls::TFcBitBtn* button = window.Features().Visualize->Page()->InsertSpace();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(steps.Done(), 3);
}

// The keys as the X server sends them, typed one at a time by xdotool (as
// fast as a typist) to the window that has them; false when it failed.
bool TypeOnX(QProcess& typing, const QStringList& keys)
{
    typing.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                        QStringLiteral("60")} + keys);
    return typing.waitForStarted(5000);
}

// A failed write's box comes up while the user types in a field, the
// program busy a moment before it shows: the keys typed through its coming,
// real X key events stamped by the server (a blank and Return among them,
// some typed while the program was busy and delivered after the box
// appeared), answer nothing; Return typed once the box takes keys answers
// it, the window manager gives the main window back, and the next letter
// lands in the field.
TEST_F(WindowManagerTest, XKeysTypedThroughABoxComingAnswerNothingAndTheNextLandsInTheField)
{
    ShowMain(TMainScreen::MyCompanyPage);
    ShowRealBoxes();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("CompanyName"));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 10000))
        << "waited for the company's name to have the keys";
    QTest::keyClick(field, Qt::Key_End);
    const QString before = field->text();
    // The keys the X server delivers to a control of the program, seen
    // before the program sees them.
    struct Delivered : QObject {
        bool shift = false;  // the mark typed after the rest
        std::function<void()> onB;  // the b brings the box
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (!watched->isWidgetType() || !event->spontaneous())
                return false;
            const int key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                ? static_cast<QKeyEvent*>(event)->key()
                : 0;
            if (event->type() == QEvent::KeyPress && key == Qt::Key_Shift)
                shift = true;
            if (event->type() == QEvent::KeyRelease && onB && key == Qt::Key_B)
                QTimer::singleShot(0, std::exchange(onB, nullptr));
            return false;
        }
    } delivered;
    const QStringList keys{"a", "b", "c", "space", "Return", "x", "space", "Return", "y", "Return"};
    QProcess typing;
    QPointer<QMessageBox> box;
    bool boxCame = false;
    bool closedByTypedOn = false;
    bool answered = false;
    // Read, then answered, from the box's own loop.
    const auto answer = [&] {
        box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxCame = box != nullptr;
        ASSERT_NE(box, nullptr) << "the failed write's box did not come up";
        ASSERT_TRUE(QTest::qWaitFor([&] { return typing.state() == QProcess::NotRunning; }, 10000))
            << "waited for xdotool to type";
        // Shift, which answers nothing, typed once the box has the keys: when
        // it comes, every key typed before it has come too.
        if (box && box->isVisible()) {
            EXPECT_TRUE(x.WaitFor([&] { return !box || x.Active() == X11Stacking::Id(box); }))
                << "waited for the box to be active\n"
                << x.Describe();
            QProcess mark;
            ASSERT_TRUE(TypeOnX(mark, {"shift"})) << "xdotool did not start";
            EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.shift; }, 10000)) << "waited for the Shift typed";
            mark.waitForFinished(5000);
        }
        closedByTypedOn = !box || !box->isVisible();
        if (closedByTypedOn)
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box || !controls::BoxRefusesKeysNow(box); }, 5000))
            << "waited for the box to take a key";
        QProcess answering;
        ASSERT_TRUE(TypeOnX(answering, {"Return"})) << "xdotool did not start";
        answered = QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 10000);
        answering.waitForFinished(5000);
    };
    delivered.onB = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QTimer::singleShot(0, answer);
        window.Session().Interface().ShowMessage("Nothing of the change was written.", "Tarnwick",
                                                 data::MessageIcon::Stop);
    };
    qApp->installEventFilter(&delivered);
    ASSERT_TRUE(TypeOnX(typing, keys)) << "xdotool did not start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxCame && !QApplication::activeModalWidget(); }, 30000))
        << "waited for the box to come and go; the field holds " << field->text().toStdString()
        << (delivered.onB ? ", the b never came" : "");
    qApp->removeEventFilter(&delivered);
    typing.waitForFinished(5000);
    EXPECT_FALSE(closedByTypedOn) << "a key typed on answered the box";
    EXPECT_TRUE(answered) << "Return after the guard did not answer the box";
    EXPECT_TRUE(x.WaitFor([&] { return x.Active() == X11Stacking::Id(&window); }))
        << "waited for the main window to be active again\n"
        << x.Describe();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 10000))
        << "the keys did not go back to the field";
    QProcess next;
    ASSERT_TRUE(TypeOnX(next, {"d"})) << "xdotool did not start";
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == before + QStringLiteral("abd"); }, 10000))
        << "the field holds " << field->text().toStdString();
    next.waitForFinished(5000);
}

// The pointer moved to the widget's point and the middle button clicked
// there, as the X server sends a click (xdotool); false when it failed. The
// server takes the move before the click; a move waited for (--sync) to
// where the pointer already stands would wait for ever.
bool MiddleClickOnX(QWidget* w, QPoint at)
{
    const QPoint global = w->mapToGlobal(at);
    QProcess click;
    click.start(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                 QStringLiteral("click"), QStringLiteral("2")});
    return click.waitForStarted(5000)
        && QTest::qWaitFor([&] { return click.state() == QProcess::NotRunning; }, 10000)
        && click.exitCode() == 0;
}

// The desktop's selection (X's PRIMARY) made the given text, as another
// program's selected text is; false when the program could not own it.
bool SelectOnDesktop(const QString& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        return false;
    clipboard->setText(text, QClipboard::Selection);
    return QTest::qWaitFor([&] { return clipboard->text(QClipboard::Selection) == text; }, 5000);
}

// One field of a table file, one text a line, as python3-dbfread reads it.
QString StoredOnDisk(const std::string& path, const char* field)
{
    QProcess reader;
    reader.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, dbfread\n"
                        "for r in dbfread.DBF(sys.argv[1]):\n"
                        "    v = r[sys.argv[2]]\n"
                        "    print(('%.2f' % v) if isinstance(v, float) else str(v or '').strip())\n"),
         QString::fromStdString(path), QString::fromLatin1(field)});
    reader.waitForFinished(60000);
    return QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
}

// The desktop's selection pasted with the middle button, the click sent by
// the X server: into a customer's phone number (a text field bound to its
// table) the selected lines come as one line where the pointer stands and are
// stored as shown once the field is left; a selection the field has no room
// for is refused whole in words on the status bar, the field as it was; into
// the work calendar's hours per day (a number) the hours pasted are the hours
// saved. Offscreen there is no selection and none of this ran.
TEST_F(WindowManagerTest, AMiddleClickPastesTheDesktopsSelectionIntoATextAndANumberField)
{
    // The hours per day typed over the calculated ones, here pasted, on a
    // schedule with no task yet (shorter days would make tasks meet).
    ShowMain(TMainScreen::CalendarPage);
    QWidget* calendarPage = window.Features().Calendar->Page();
    auto* override = calendarPage->findChild<QWidget*>(QStringLiteral("Override"));
    ASSERT_NE(override, nullptr);
    QTest::mouseClick(override, Qt::LeftButton, {}, override->rect().center());
    auto* hours = calendarPage->findChild<QLineEdit*>(QStringLiteral("WorkingHours"));
    ASSERT_FALSE(hours->isReadOnly()) << "the override let the hours be typed";
    QTest::mouseClick(hours, Qt::LeftButton, {}, hours->rect().center());
    QTest::keyClick(hours, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(hours, Qt::Key_Delete);
    ASSERT_TRUE(SelectOnDesktop(QStringLiteral("7.5\n"))) << "the program could not own the selection";
    ASSERT_TRUE(MiddleClickOnX(hours, hours->rect().center())) << "xdotool did not click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hours->text() == QStringLiteral("7.5"); }, 10000))
        << "waited for the hours pasted; the field holds " << hours->text().toStdString();
    QTest::keyClick(hours, Qt::Key_Tab);
    testing::PressButton(calendarPage->findChild<controls::TFcBitBtn*>(QStringLiteral("CalendarOk")));
    const std::string calendar = window.Session().State.ScheduleFolder + "/calendar.DBF";
    EXPECT_TRUE(StoredOnDisk(calendar, "THOURSDY").split(u'\n').contains(QStringLiteral("7.50")))
        << "the pasted hours saved:\n"
        << StoredOnDisk(calendar, "THOURSDY").toStdString() << "\n"
        << window.StatusText(0).toStdString();

    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ClickTab(TMainScreen::CustomerTabPage);
    auto* phone = window.findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
    ASSERT_NE(phone, nullptr);
    QTest::mouseClick(phone, Qt::LeftButton, {}, phone->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == phone; }, 10000))
        << "waited for the phone number to have the keys";
    QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(phone, Qt::Key_Delete);
    ASSERT_TRUE(phone->text().isEmpty());
    const std::string customers = window.Session().Data().CustomersTable.path();
    ASSERT_TRUE(SelectOnDesktop(QStringLiteral("01632\n960123")));
    ASSERT_TRUE(MiddleClickOnX(phone, phone->rect().center())) << "xdotool did not click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone->text() == QStringLiteral("01632 960123"); }, 10000))
        << "waited for the selection pasted as one line; the field holds " << phone->text().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(StoredOnDisk(customers, "PHONE1").split(u'\n').contains(QStringLiteral("01632 960123")))
        << StoredOnDisk(customers, "PHONE1").toStdString();

    // Pasted before the number's first digit, where the pointer stands: the
    // twenty characters the field holds have no room for it, and it is
    // refused whole in words at the caret, as a key past the end is.
    const QString tooLong = QStringLiteral("+44 (0)1632 ext. ");
    ASSERT_TRUE(SelectOnDesktop(tooLong));
    hint::HideHint();
    ASSERT_TRUE(MiddleClickOnX(phone, QPoint(2, phone->height() / 2))) << "xdotool did not click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint::HintText() == controls::NoRoomText(phone); }, 10000))
        << "waited for the refusal at the caret; the field holds " << phone->text().toStdString();
    EXPECT_EQ(hint::HintOwner(), phone);
    EXPECT_EQ(phone->text(), QStringLiteral("01632 960123")) << "a refused paste changes nothing";
    // One that fits lands where the pointer stood, before the number.
    ASSERT_TRUE(SelectOnDesktop(QStringLiteral("+44 ")));
    ASSERT_TRUE(MiddleClickOnX(phone, QPoint(2, phone->height() / 2))) << "xdotool did not click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone->text() == QStringLiteral("+44 01632 960123"); }, 10000))
        << "waited for the paste at the pointer; the field holds " << phone->text().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(StoredOnDisk(customers, "PHONE1").split(u'\n').contains(QStringLiteral("+44 01632 960123")))
        << StoredOnDisk(customers, "PHONE1").toStdString();
    for (const MessageBoxRequest& box : recorder.Boxes)
        ADD_FAILURE() << "a box: " << box.Text.toStdString();
}

// A task typed into the editor, the main window clicked and closed as Alt+F4
// closes it: the question whether to save the task stands above the editor
// (which stays on top of the main window) and above the main window, and
// takes the click on its Cancel, which keeps both windows and the text.
TEST_F(WindowManagerTest, TheQuestionAboutATypedTaskStandsAboveTheEditorWhenTheMainWindowCloses)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    window.Session().Flags.NoAutoBackup = true;
    ShowMain(TMainScreen::SelectPage);
    auto* navigator =
        window.Features().Query->Page()->findChild<controls::TFcDBNavigator*>(QStringLiteral("TasksNavigator"));
    ASSERT_NE(navigator, nullptr);
    QWidget* insert = navigator->Button(controls::nbInsert);
    testing::ClickInItsWindow(insert, insert->rect().center());
    tasks::TAddTask* editor = window.Features().Editor->Editor();
    ASSERT_TRUE(editor && editor->isVisible()) << "the task editor opened by +";
    ASSERT_TRUE(x.WaitFor([&] { return x.Active() == X11Stacking::Id(editor); }))
        << "waited for the editor to be active\n"
        << x.Describe();
    QTest::qWait(4 * widgets::kFrameSettleMs);
    auto* desc = editor->findChild<QLineEdit*>(QStringLiteral("TaskDesc"));
    QTest::mouseClick(desc, Qt::LeftButton, {}, desc->rect().center());
    QTest::keyClick(desc, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("Flue check"))
        QTest::keyClick(desc, c.toLatin1());
    ASSERT_EQ(desc->text().toStdString(), "Flue check");

    // The main window clicked: it is active, the editor still stands above it.
    QWidget* status = window.StatusBar();
    testing::ClickInItsWindow(status, status->rect().center());
    ASSERT_TRUE(x.WaitFor([&] { return x.Active() == X11Stacking::Id(&window); }))
        << "waited for the main window to be active\n"
        << x.Describe();
    EXPECT_TRUE(x.Above(editor, &window)) << x.Describe();

    QPointer<QWidget> question;
    using Step = ModalSteps::Step;
    ModalSteps steps(
        x, {
               Step{"the question about the typed task",
                    [](QWidget* m) { return m->objectName() == QLatin1String("UnsavedTask"); },
                    [&](QWidget* m) {
                        question = m;
                        const bool over = x.WaitFor([&] {
                            return x.Above(m, editor) && x.Above(m, &window)
                                && x.Active() == X11Stacking::Id(m);
                        });
                        EXPECT_TRUE(over) << "waited for the question to stand above the editor and the "
                                             "main window, active\n"
                                          << x.Describe();
                        QTest::qWait(4 * widgets::kFrameSettleMs);
                        KeepScreenshot("unsaved-task-question");
                    },
                    [&](QWidget* m) {
                        QAbstractButton* cancel = static_cast<QMessageBox*>(m)->button(QMessageBox::Cancel);
                        ASSERT_NE(cancel, nullptr);
                        const QPoint at = cancel->mapToGlobal(cancel->rect().center());
                        QWidget* under = QApplication::widgetAt(at);
                        EXPECT_EQ(under, static_cast<QWidget*>(cancel)) << "at the question's Cancel stands "
                                                 << (under ? under->window()->metaObject()->className()
                                                           : "nothing");
                        // A box the user cannot reach is answered all the same, so that the test ends.
                        if (under == static_cast<QWidget*>(cancel))
                            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
                        else
                            cancel->click();
                    }},
           });
    x.RequestClose(&window);
    EXPECT_TRUE(x.WaitFor([&] { return steps.Done() == 1 && (question.isNull() || !question->isVisible()); },
                          25000))
        << "waited for the question to be asked and answered";
    EXPECT_TRUE(window.isVisible()) << "Cancel keeps the program";
    EXPECT_TRUE(editor->isVisible()) << "Cancel keeps the editor";
    EXPECT_EQ(desc->text().toStdString(), "Flue check");
    // Left as Escape leaves it: what was typed goes without a question.
    static_cast<QDialog*>(editor)->reject();
}

// ---- hints on a desktop without a compositing manager ----------------------
//
// openbox composites nothing: a window's pixels are what its program drew,
// with no alpha. The hints are read back from the X server's screen, at one
// screen size (tests/scripts/windowmanager.sh): they do not depend on it.
using HintsOnScreen = WindowManagerTest;

// The hint windows up now (Qt's tool tip, the balloon, the plain hint).
std::vector<QWidget*> ShownHintWindows()
{
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::ToolTip)
            shown.push_back(w);
    return shown;
}

QString HintTextOf(QWidget* w)
{
    if (auto* balloon = qobject_cast<controls::TFcCustomHintWindow*>(w))
        return balloon->Caption;
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return w->accessibleName();
}

QWidget* ShownHint(const QString& text)
{
    for (QWidget* w : ShownHintWindows())
        if (HintTextOf(w) == text)
            return w;
    return nullptr;
}

// What the screen shows where a hint's window stands.
struct HintLook {
    bool blackBox = false;  // an 8 by 8 block of black: a window drawn without its colours
    QRgb background = 0;    // the colour most of it has
    QRgb expected = 0;      // the hint's own background colour
    int textPixels = 0;     // dark pixels: the text and the frame
    bool Readable() const
    {
        const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
        return !blackBox && qGray(expected) > 170 && near(qRed(background), qRed(expected))
            && near(qGreen(background), qGreen(expected)) && near(qBlue(background), qBlue(expected))
            && textPixels >= 15;
    }
    std::string Describe() const
    {
        return std::string(blackBox ? "a solid black block, " : "") + "background "
            + QColor(background).name().toStdString() + " (the hint's is " + QColor(expected).name().toStdString()
            + "), " + std::to_string(textPixels) + " dark pixels";
    }
};

// The colour the hint's window gives its background.
QRgb HintBackground(QWidget* hint)
{
    if (auto* balloon = qobject_cast<controls::TFcCustomHintWindow*>(hint))
        return controls::ToQColor(balloon->Color).rgb();
    return hint->palette().color(QPalette::ToolTipBase).rgb();
}

HintLook LookAt(const QImage& image)
{
    HintLook look;
    const auto black = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16;
    };
    for (int y = 0; y + 8 <= image.height() && !look.blackBox; y += 4)
        for (int x = 0; x + 8 <= image.width() && !look.blackBox; x += 4) {
            bool all = true;
            for (int dy = 0; dy < 8 && all; ++dy)
                for (int dx = 0; dx < 8 && all; ++dx)
                    all = black(x + dx, y + dy);
            look.blackBox = all;
        }
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000u;
            ++counts[c];
            look.textPixels += qGray(c) < 96 ? 1 : 0;
        }
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            look.background = colour;
        }
    return look;
}

// The hint's window as the X server shows it, once it reads well or when
// the deadline has passed (its picture reaches the server a moment after
// it shows).
HintLook WaitForReadable(X11Stacking& x, QWidget* hint)
{
    HintLook look;
    x.WaitFor(
        [&] {
            if (!hint->isVisible())
                return false;
            const QImage image =
                QGuiApplication::primaryScreen()->grabWindow(0, hint->x(), hint->y(), hint->width(), hint->height())
                    .toImage();
            look = LookAt(image);
            look.expected = HintBackground(hint);
            return look.Readable();
        },
        3000);
    return look;
}

// The pointer moved to p of w on the X server, as the user's mouse.
void PointAt(QWidget* w, QPoint p)
{
    QCursor::setPos(w->mapToGlobal(p));
}

QPoint TabCentre(TMainPageControl* tabs, int page)
{
    const controls::TRect r = tabs->TabRect(page);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A last name typed a key at a time past the forty characters it holds:
// the refusal's words show under the caret in the tip's colours.
TEST_F(HintsOnScreen, AFieldsRefusalOfALongTextReadsAtTheCaret)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ShowMain(TMainScreen::CustomerTabPage);
    auto* last = window.findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
    ASSERT_NE(last, nullptr);
    ASSERT_LT(last->maxLength(), 100);
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), last);
    QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
    for (int i = 0; i <= last->maxLength(); ++i)
        QTest::keyClick(last, Qt::Key_W);
    const QString word = controls::NoRoomText(last);
    ASSERT_TRUE(x.WaitFor([&] { return ShownHint(word) != nullptr; })) << "waited for the refusal's hint";
    QWidget* hint = ShownHint(word);
    const HintLook look = WaitForReadable(x, hint);
    KeepScreenshot("hint-field");
    EXPECT_TRUE(look.Readable()) << "the refusal's hint at " << Text(hint->geometry()) << " shows "
                                 << look.Describe();
    // At the caret, which stands at the field's right end.
    const QRect field(last->mapToGlobal(QPoint(0, 0)), last->size());
    EXPECT_TRUE(hint->geometry().left() <= field.right() + 2 && hint->geometry().right() >= field.left())
        << "the hint at " << Text(hint->geometry()) << " is not beside the field at " << Text(field);
    // The next key takes it away (the edit given up), and the field left
    // does not bring it back.
    QTest::keyClick(last, Qt::Key_Escape);
    EXPECT_TRUE(x.WaitFor([&] { return ShownHint(word) == nullptr; })) << "waited for the hint to go";
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(ShownHint(word), nullptr);
}

// The mouse resting on the "Work calendar" tab shows its hint as a balloon
// with nothing black beside it; moved to "Visualize" and clicked there, the
// calendar's hint goes and does not come back over the other tab. On the
// chart there a bar's hint reads as well, and goes as the mouse leaves.
TEST_F(HintsOnScreen, TabAndBarHintsReadAndGoWithWhatTheyBelongTo)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ShowMain(TMainScreen::CustomerTabPage);
    TMainPageControl* tabs = window.TabControl();
    const QString calendarHint = QStringLiteral("Set Work Schedules");
    ASSERT_EQ(tabs->tabToolTip(TMainScreen::CalendarPage), calendarHint);
    PointAt(tabs, TabCentre(tabs, TMainScreen::CalendarPage));
    ASSERT_TRUE(x.WaitFor([&] { return ShownHint(calendarHint) != nullptr; }))
        << "waited for the calendar tab's hint under the resting mouse";
    QWidget* hint = ShownHint(calendarHint);
    const HintLook look = WaitForReadable(x, hint);
    KeepScreenshot("hint-tab");
    EXPECT_TRUE(look.Readable()) << "the tab's hint at " << Text(hint->geometry()) << " shows "
                                 << look.Describe();

    // Over the next tab the calendar's hint goes; the mouse resting there, a
    // tool tip's wait (700 ms at most) and the balloon's pause (500 ms at
    // most) pass, and it does not come back.
    PointAt(tabs, TabCentre(tabs, TMainScreen::SchedulePage));
    EXPECT_TRUE(x.WaitFor([&] { return ShownHint(calendarHint) == nullptr; }))
        << "waited for the calendar tab's hint to go as the mouse left its tab";
    EXPECT_FALSE(QTest::qWaitFor([&] { return ShownHint(calendarHint) != nullptr; }, 1200))
        << "the calendar tab's hint shows over the Visualize tab";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, TabCentre(tabs, TMainScreen::SchedulePage));
    ASSERT_EQ(tabs->currentIndex(), TMainScreen::SchedulePage);
    EXPECT_FALSE(QTest::qWaitFor([&] { return ShownHint(calendarHint) != nullptr; }, 1200))
        << "the calendar tab's hint shows on the Visualize page";
    KeepScreenshot("hint-tabchange");

    window.Features().Visualize->BuildChart(true);
    chart::TResourceAllocationChart* rac = window.Features().Visualize->Page()->RAC();
    QPoint onBar;
    const bool drawn = x.WaitFor([&] {
        for (int row = 0; row < rac->Count(); ++row)
            for (int i = 0; i < rac->Resources(row)->Count(); ++i) {
                const chart::TRect r = rac->Resources(row)->Allocations(i)->DisplayRect();
                if (r.Right - r.Left >= 8 && r.Left >= 0 && r.Right < rac->width() && r.Top >= 0) {
                    onBar = QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                    return true;
                }
            }
        return false;
    });
    ASSERT_TRUE(drawn) << "waited for the chart to draw a bar";
    PointAt(rac, onBar);
    const auto barHint = [&]() -> QWidget* {
        for (QWidget* w : ShownHintWindows())
            if (!HintTextOf(w).isEmpty() && HintTextOf(w) != calendarHint)
                return w;
        return nullptr;
    };
    ASSERT_TRUE(x.WaitFor([&] { return barHint() != nullptr; })) << "waited for the bar's hint";
    hint = barHint();
    const HintLook bar = WaitForReadable(x, hint);
    KeepScreenshot("hint-bar");
    EXPECT_TRUE(bar.Readable()) << "the bar's hint at " << Text(hint->geometry()) << " shows " << bar.Describe();
    PointAt(tabs, TabCentre(tabs, TMainScreen::SchedulePage));
    EXPECT_TRUE(x.WaitFor([&] { return barHint() == nullptr; })) << "waited for the bar's hint to go";
}

}  // namespace
}  // namespace tw::app
