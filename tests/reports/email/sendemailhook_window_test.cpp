// The e-mail buttons on a started program folder: the customer tab's opens
// the e-mail window on the current customer with the message as its subject;
// the print dialog's sends the report chosen there as "schedule.pdf".
#include "customers/customerpage.h"
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcglyphbutton.h"
#include "query/querypage.h"
#include "platform/datetime/localetexts.h"
#include "reports/email/sendemailform.h"
#include "reports/printpreview.h"
#include "schedule/visualize/visualizepage.h"
#include "sampleschedule.h"
#include "standinmailprogram.h"
#include "samplewindow.h"
#include "utilitieswidgets.h"
#include "pressbutton.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace tw::app {
namespace {

class SendEmailHookTest : public testing::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        db::Table& customers = window.Session().Data().CustomersTable;
        customers.append();
        customers.fieldByName("FIRST").setAsString("Ann");
        customers.fieldByName("LAST").setAsString("Archer");
        customers.fieldByName("CONTACT1").setAsString("Ann Archer");
        customers.fieldByName("EMAIL1").setAsString("ann@example.com");
        customers.post();
        // No server here: the message goes to a mail program that is not there.
        window.Session().Settings.Email.UseMailProgram = true;
        window.Session().Settings.Email.MailProgram = QStringLiteral("/nonexistent/xdg-email");
    }
};

TEST_F(SendEmailHookTest, TheCustomerButtonOpensTheWindowOnTheCurrentCustomer)
{
    window.Features()
        .Customers->Page()
        ->findChild<controls::TFcBitBtn*>(QStringLiteral("SendEmailToClient"))
        ->Click();
    email::TSendEmail* mail = window.Features().Email->Window();
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->isVisible());
    EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("Subject"))->text(),
              QStringLiteral("Schedule for Ann Archer"));
    const QListWidget* to = mail->findChild<QListWidget*>(QStringLiteral("ToList"));
    ASSERT_EQ(to->count(), 1);
    EXPECT_EQ(to->item(0)->text(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(mail->StatusValue(), QStringLiteral("Mail program interface failed"));
    EXPECT_TRUE(window.StatusText(0).isEmpty());

    mail->move(123, 77);
    mail->close();
    EXPECT_EQ(window.Layout().EmailLeft, mail->x());
    EXPECT_EQ(window.Layout().EmailTop, mail->y());
}

TEST_F(SendEmailHookTest, ThePrintDialogsButtonSendsTheChosenReportAsItsPdf)
{
    mail::test::StandInMailProgram mailProgram;
    ASSERT_TRUE(mailProgram.IsValid());
    window.Session().Settings.Email.MailProgram = mailProgram.Program();
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    window.Features().Printing->Open({0, 7, 1, 7, EncodeDate(2026, 12, 7), EncodeDate(2026, 12, 14)});
    reports::TPrintPreview* print = window.Features().Printing->Dialog();
    ASSERT_NE(print, nullptr);
    print->SetChartTypeIndex(reports::TextReport);
    print->findChild<QLineEdit*>(QStringLiteral("Title"))->setText(QStringLiteral("Week of December 7"));
    print->findChild<controls::TFcBitBtn*>(QStringLiteral("CallSendEMail"))->Click();

    email::TSendEmail* mail = window.Features().Email->Window();
    ASSERT_TRUE(mail->isVisible());
    EXPECT_EQ(mail->findChild<QLineEdit*>(QStringLiteral("Subject"))->text(),
              QStringLiteral("Week of December 7"));
    EXPECT_EQ(mail->StatusValue(), QStringLiteral("Mail program found"));
    // The sample's customers have no e-mail addresses.
    mail->SetToList({QStringLiteral("ann@example.com")});
    mail->findChild<controls::TFcBitBtn*>(QStringLiteral("SendEMailAttachment"))->Click();
    while (mail->Logic().IsBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(mail->StatusValue(), QStringLiteral("Mail sent"));
    const QStringList args = mailProgram.Arguments();
    const int attach = args.indexOf(QStringLiteral("--attach"));
    ASSERT_GE(attach, 0);
    EXPECT_TRUE(args[attach + 1].endsWith(QStringLiteral("/schedule.pdf")));
    EXPECT_EQ(mailProgram.AttachmentHead(), QByteArray("%PDF-"));
    EXPECT_EQ(args.last(), QStringLiteral("ann@example.com"));

    // Closing the print dialog closes the e-mail window with it.
    print->close();
    EXPECT_FALSE(mail->isVisible());
}

// A report of every customer's active tasks, sent from the print dialog,
// proposes no recipient: the current customer's contact would have been
// sent the others' schedule. A report of that customer's own tasks proposes
// them, as before.
TEST_F(SendEmailHookTest, AReportOfOtherCustomersTasksProposesNoRecipient)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    const auto recipientsProposed = [this](const char* restriction) {
        ShowOn(TMainScreen::SelectPage);
        auto* box = window.Features().Query->Page()->findChild<controls::TFcCheckBox*>(QLatin1String(restriction));
        EXPECT_NE(box, nullptr) << restriction;
        if (!box)
            return std::pair{false, false};
        const bool was = box->Checked();
        testing::ClickInItsWindow(box, QPoint(6, box->height() / 2));
        EXPECT_NE(box->Checked(), was) << restriction << " clicked";
        ShowOn(TMainScreen::SchedulePage);
        window.Features().Visualize->BuildChart(true);
        controls::TFcBitBtn* print = window.Features().Visualize->Page()->PrintPreviewButton();
        testing::ClickInItsWindow(print, print->rect().center());
        reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
        EXPECT_TRUE(dialog && dialog->isVisible());
        if (!dialog)
            return std::pair{false, false};
        auto* send = dialog->findChild<controls::TFcBitBtn*>(QStringLiteral("CallSendEMail"));
        testing::ClickInItsWindow(send, send->rect().center());
        email::TSendEmail* mail = window.Features().Email->Window();
        EXPECT_TRUE(mail->isVisible());
        const auto* first = mail->findChild<controls::TFcCheckBox*>(QStringLiteral("FirstRecipient"));
        const auto* second = mail->findChild<controls::TFcCheckBox*>(QStringLiteral("SecondRecipient"));
        const bool proposed = first->Checked() || second->Checked();
        const bool listed = mail->findChild<QListWidget*>(QStringLiteral("ToList"))->count() > 0;
        testing::ClickInItsWindow(box, QPoint(6, box->height() / 2));  // as it was
        dialog->close();
        return std::pair{proposed, listed};
    };
    EXPECT_EQ(recipientsProposed("RestrictToActive"), std::pair(false, false)) << "All active tasks";
    EXPECT_EQ(recipientsProposed("RestrictToCustomer"), std::pair(true, true)) << "the customer's own tasks";
}

// The window as a user opens it: a click on the customer tab's button.
email::TSendEmail* OpenFromCustomerTab(TMainScreen& window)
{
    window.TabControl()->setCurrentIndex(TMainScreen::CustomerTabPage);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* button = window.Features().Customers->Page()->findChild<controls::TFcBitBtn*>(
        QStringLiteral("SendEmailToClient"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    email::TSendEmail* mail = window.Features().Email->Window();
    EXPECT_TRUE(mail->isVisible());
    return mail;
}

// Escape closes the window from whichever of its fields was clicked into,
// and the window keeps where it was.
TEST_F(SendEmailHookTest, EscapeClosesTheWindow)
{
    for (const char* field : {"Subject", "Memo", "ToList"}) {
        SCOPED_TRACE(field);
        email::TSendEmail* mail = OpenFromCustomerTab(window);
        // A window counts as active while the window it belongs to is: wait for the keys' window.
        mail->activateWindow();
        for (int i = 0; i < 500 && QApplication::activeWindow() != mail; ++i)
            QTest::qWait(10);
        ASSERT_EQ(QApplication::activeWindow(), mail);
        QWidget* widget = mail->findChild<QWidget*>(QLatin1String(field));
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
        mail->move(140, 90);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget()->window(), mail);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(mail->isVisible());
        EXPECT_EQ(window.Layout().EmailLeft, 140);
        EXPECT_EQ(window.Layout().EmailTop, 90);
    }
}

// Print, then E-Mail in the print dialog, each clicked: the e-mail window
// belongs to the print dialog while it shows, so that a window manager keeps
// it above that dialog (which stays on top); a click on "Second recipient"
// lands on that check box, not on the dialog. Opened from the customer tab
// again, it belongs to the main window once more.
TEST_F(SendEmailHookTest, OpenedFromThePrintDialogItStandsAboveThatDialog)
{
    examples::FillSampleSchedule(window, EncodeDate(2026, 12, 7));
    ShowOn(TMainScreen::SchedulePage);
    window.Features().Visualize->BuildChart(true);
    controls::TFcBitBtn* print = window.Features().Visualize->Page()->PrintPreviewButton();
    testing::ClickInItsWindow(print, print->rect().center());
    reports::TPrintPreview* dialog = window.Features().Printing->Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    auto* send = dialog->findChild<controls::TFcBitBtn*>(QStringLiteral("CallSendEMail"));
    testing::ClickInItsWindow(send, send->rect().center());

    email::TSendEmail* mail = window.Features().Email->Window();
    ASSERT_TRUE(mail->isVisible());
    ASSERT_NE(mail->windowHandle(), nullptr);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(mail->windowHandle()->transientParent(), dialog->windowHandle());
    // Whole on the screen, its Send E-Mail button too, where a laptop's
    // screen once cut it off.
    const QRect area = mail->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(mail->frameGeometry()))
        << mail->frameGeometry().bottom() << " below " << area.bottom();
    auto* second = mail->findChild<controls::TFcCheckBox*>(QStringLiteral("SecondRecipient"));
    ASSERT_NE(second, nullptr);
    const QPoint at = second->mapToGlobal(second->rect().center());
    QWidget* under = QApplication::widgetAt(at);
    ASSERT_NE(under, nullptr) << "nothing at the check box";
    EXPECT_EQ(under->window(), mail) << under->window()->objectName().toStdString();
    // The click lands on whatever stands at that point.
    const bool checked = second->Checked();
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(at));
    EXPECT_NE(second->Checked(), checked);

    // The print dialog closes the e-mail window with it.
    dialog->close();
    EXPECT_FALSE(mail->isVisible());
    mail = OpenFromCustomerTab(window);
    EXPECT_EQ(mail->windowHandle()->transientParent(), window.windowHandle());
}

// A window opened after the e-mail window is never hidden behind it: the
// e-mail window stays above the main window only, as its own window, not
// above every window; the setup dialog opened from the Utilities tab with
// it open is modal over the main window and nothing keeps it under.
TEST_F(SendEmailHookTest, WindowsOpenedLaterAreNotHiddenBehindIt)
{
    email::TSendEmail* mail = OpenFromCustomerTab(window);
    EXPECT_FALSE(mail->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(mail->windowHandle(), nullptr);
    EXPECT_EQ(mail->windowHandle()->transientParent(), window.windowHandle());

    window.TabControl()->setCurrentIndex(TMainScreen::UtilitiesPage);
    // What the dialog shows of itself is read while it is up: it is gone
    // once it closes.
    bool shown = false;
    QString setupName;
    Qt::WindowFlags setupFlags;
    bool mailStillShown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWindow* owner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* setup = QApplication::activeModalWidget();
        mailStillShown = mail->isVisible();
        if (!setup)
            return;
        shown = true;
        setupName = setup->objectName();
        setupFlags = setup->windowFlags();
        modality = setup->windowModality();
        owner = setup->windowHandle() ? setup->windowHandle()->transientParent() : nullptr;
        setup->close();
    });
    testing::ClickUtilitiesButton(window, "SetupQM");
    ASSERT_TRUE(shown);
    EXPECT_EQ(setupName, QStringLiteral("TQMSetup"));
    EXPECT_TRUE(mailStillShown);
    EXPECT_FALSE(setupFlags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(owner, window.windowHandle());
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            EXPECT_FALSE(top->windowFlags() & Qt::WindowStaysOnTopHint) << top->objectName().toStdString();
}

}  // namespace
}  // namespace tw::app
