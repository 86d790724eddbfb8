// The e-mail window, offscreen, against a real SMTP server on 127.0.0.1.
#include "reports/email/sendemailform.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "controls/buttons/fcbitbtn.h"
#include "controls/data/fcdbedit.h"
#include "data/services/tablecreation.h"
#include "platform/db/table.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/edits/fcmemo.h"
#include "controls/panels/fcgroupbox.h"
#include "controls/status/fcstatuspane.h"
#include "fakes.h"
#include "platform/mail/curlsmtpengine.h"
#include "smtptestserver.h"
#include "support/framedfields.h"

#include <QScreen>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw::email {
namespace {

using mail::test::SmtpTestServer;
using test::Customer;

// Builds one QApplication on the first call and returns that same one afterwards; it is never
// deleted, so every test in the process shares it. argc and argv are static because QApplication
// keeps references to them, and they must stay valid for as long as it lives.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "tw_email_window_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Each test calls Make with its own server, then Open, and then usually test::Settle on the
// window's logic before it checks what the server's answer did to the window.
class SendEmailWindowTest : public ::testing::Test {
protected:
    // The window gets its settings through a lambda that returns the fixture's member by value at
    // each call. A test may therefore still change settings after Make, as the no-server and
    // closed-port tests do with Host and SmtpPort before Open. Calling Make again replaces the
    // window and destroys the previous one.
    void Make(const SmtpTestServer& server)
    {
        settings.Host = QStringLiteral("127.0.0.1");
        settings.From = QStringLiteral("office@example.com");
        settings.SmtpPort = server.Port();
        const QString certificate = server.Certificate();
        // The engine factory captures the certificate path by value and hands the test server's
        // certificate file to each CurlSmtpEngine it builds.
        window = std::make_unique<TSendEmail>([this] { return settings; },
                                              [certificate] {
                                                  auto engine = std::make_unique<mail::CurlSmtpEngine>();
                                                  engine->SetCertificateFile(certificate);
                                                  return engine;
                                              });
        window->SetContactsSource([] { return Customer(); });
        // The title "Schedule for May" is what the first test finds as the message subject. The
        // generator ignores the period and returns a PDF header, 2000 'x' bytes and an end marker,
        // with a default-constructed second member.
        window->SetScheduleReport(
            {2, QStringLiteral("Schedule for May"), [](const ReportPeriod&) {
                 return PdfOutcome{"%PDF-1.4\n" + QByteArray(2000, 'x') + "\n%%EOF\n", {}};
             }});
    }
    void Open()
    {
        // The first argument is the help level: 0 here leaves the panel hints on, which the
        // help-level test checks against 1.
        window->Open(0, SendEmailLogic::ScheduleReport, 7, 1, 7, 46000, 46007,
                     QStringLiteral("schedule.pdf is attached"));
    }
    template <typename T>
    T* Child(const char* name)
    {
        // A child that is not found records a failure naming it, and the call returns null; the
        // test goes on.
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // customers.dbf holding Ann's contacts and then Carl's.
    void MakeCustomers()
    {
        // A fatal assertion in this void helper ends only the helper, not the test that called it.
        ASSERT_TRUE(data::CreateScheduleDatabase(dir.path().toStdString()));
        customers.setFolder(dir.path().toStdString());
        customers.setTableName("customers.dbf");
        customers.open();
        // Each row fills CONTACT1, EMAIL1, CONTACT2 and EMAIL2 in that order. Carl's empty second
        // contact is why his second name and e-mail edits read empty.
        const char* rows[][4] = {{"Ann Archer", "ann@example.com", "Bob Archer", "bob@example.org"},
                                 {"Carl Cole", "carl@example.net", "", ""}};
        for (const auto& r : rows) {
            // append starts a new record and post writes it, one record per row, before the next
            // append.
            customers.append();
            customers.fieldByName("CONTACT1").setAsString(r[0]);
            customers.fieldByName("EMAIL1").setAsString(r[1]);
            customers.fieldByName("CONTACT2").setAsString(r[2]);
            customers.fieldByName("EMAIL2").setAsString(r[3]);
            customers.post();
        }
        // Leaves the cursor on Ann, the first record, which is what the contact edits are expected
        // to show first.
        customers.first();
    }

    // Declared first, so the QApplication exists before any other member. Members are destroyed in
    // reverse order, so the window goes before settings, which its lambda reads through this, and
    // before customers and dir.
    QApplication& app = Application();
    // The temporary folder and everything written in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    db::Table customers;
    MailSettings settings;
    std::unique_ptr<TSendEmail> window;
};

TEST_F(SendEmailWindowTest, ConnectsWhenOpenedAndSendsTheScheduleToBothContacts)
{
    // STARTTLS is on and a login of clerk with password pw is required; the settings below supply
    // exactly those credentials.
    SmtpTestServer server({QStringLiteral("--starttls"), QStringLiteral("--auth"), QStringLiteral("clerk"),
                           QStringLiteral("pw")});
    settings.UseAuthentication = true;
    settings.UserId = QStringLiteral("clerk");
    settings.Password = QStringLiteral("pw");
    Make(server);
    Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Send schedule via E-Mail"));
    EXPECT_TRUE(window->isVisible());
    // The window waits for the server without freezing, and takes no send meanwhile.
    EXPECT_FALSE(Child<controls::TFcBitBtn>("SendEMailAttachment")->isEnabled());
    EXPECT_EQ(window->StatusLabel(), QStringLiteral("Connecting to server"));
    // Only once the logic has settled does the status move from Connecting to Connected, with the
    // host shown in the value pane.
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_EQ(window->StatusLabel(), QStringLiteral("Connected to "));
    EXPECT_EQ(window->StatusValue(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(Child<controls::TFcBitBtn>("SendEMailAttachment")->isEnabled());

    // Ticking the second recipient adds that contact's address, which makes two entries in the To
    // list; the server later records two recipients.
    Child<controls::TFcCheckBox>("SecondRecipient")->ChangeState();
    EXPECT_EQ(Child<QListWidget>("ToList")->count(), 2);
    Child<QPlainTextEdit>("Memo")->setPlainText(QStringLiteral("Your dates\nSee you Monday"));
    Child<controls::TFcBitBtn>("SendEMailAttachment")->Click();
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_EQ(window->StatusValue(), QStringLiteral("Mail sent"));

    // The server reports each message it received as a JSON object with its recipients, subject,
    // body and attachments.
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0]["rcpt_tos"].toArray().size(), 2);
    EXPECT_EQ(messages[0]["subject"].toString(), QStringLiteral("Schedule for May"));
    EXPECT_TRUE(messages[0]["body"].toString().contains(QStringLiteral("See you Monday")));
    EXPECT_EQ(messages[0]["attachments"].toArray()[0].toObject()["filename"].toString(),
              QStringLiteral("schedule.pdf"));
    window->close();
}

TEST_F(SendEmailWindowTest, ARefusedLoginAndARefusedRecipientShowTheServersWords)
{
    // This server refuses the login, so the connection fails and the status value starts with the
    // server's own reply.
    SmtpTestServer server({QStringLiteral("--refuse-login")});
    settings.UseAuthentication = true;
    settings.UserId = QStringLiteral("clerk");
    Make(server);
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_EQ(window->StatusLabel(), QStringLiteral("Connect failed "));
    EXPECT_TRUE(window->StatusValue().startsWith(QStringLiteral("535 5.7.8 Login refused")))
        << window->StatusValue().toStdString();
    window->close();

    SmtpTestServer strict({QStringLiteral("--refuse-rcpt"), QStringLiteral("ann@example.com")});
    settings.UseAuthentication = false;
    Make(strict);
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    Child<controls::TFcBitBtn>("SendEMailAttachment")->Click();
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_EQ(window->StatusLabel(), QStringLiteral("Send mail failed "));
    EXPECT_TRUE(window->StatusValue().startsWith(QStringLiteral("550 5.1.1")))
        << window->StatusValue().toStdString();
    EXPECT_TRUE(strict.Messages().isEmpty());
}

// A screen reader's toggle of a recipient acts as a click: the recipient
// joins the list and leaves it again.
TEST_F(SendEmailWindowTest, ARecipientToggledByAScreenReaderReachesTheList)
{
    SmtpTestServer server({});
    Make(server);
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    // The count is taken first because the To list may already hold entries when the window opens.
    const int before = Child<QListWidget>("ToList")->count();
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(Child<QWidget>("SecondRecipient"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->actionInterface(), nullptr);
    EXPECT_EQ(second->role(), QAccessible::CheckBox);
    // The toggle goes through the accessible action interface, as a screen reader's would.
    // processEvents runs any queued handling before the list is counted.
    second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_TRUE(second->state().checked);
    EXPECT_EQ(Child<QListWidget>("ToList")->count(), before + 1);
    second->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->state().checked);
    EXPECT_EQ(Child<QListWidget>("ToList")->count(), before);
}

TEST_F(SendEmailWindowTest, HelpLevelHidesTheHintsAndTheCustomerMessageHasNoAttachment)
{
    SmtpTestServer server({});
    Make(server);
    // Help level 1 with a customer message and zeroed numbers turns the hints off and leaves no
    // attachment, and the last argument becomes the subject.
    window->Open(1, SendEmailLogic::CustomerMessage, 0, 0, 0, 0, 0,
                 QStringLiteral("Schedule for Ann Archer"));
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_TRUE(Child<controls::TFcGroupBox>("RecipientsPanel")->toolTip().isEmpty());
    EXPECT_FALSE(Child<QLineEdit>("AttachmentList")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>("Subject")->text(), QStringLiteral("Schedule for Ann Archer"));
    window->close();
    // Reopening the same window with the schedule report shows that Open sets the hints and the
    // attachment afresh, rather than keeping the customer message's state.
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_FALSE(Child<controls::TFcGroupBox>("RecipientsPanel")->toolTip().isEmpty());
    EXPECT_TRUE(Child<QLineEdit>("AttachmentList")->isEnabled());
    EXPECT_EQ(Child<controls::TFcBitBtn>("AddName")->Caption(), QStringLiteral("Add recipient"));
}

// The message is a framed memo: its focus colour shows while it has the
// focus. Enter and Tab are the message's own: a new line and a tab, the focus
// stays (no Enter-as-Tab here).
TEST_F(SendEmailWindowTest, TheMessageIsAFramedMemoThatKeepsEnterAndTab)
{
    SmtpTestServer server({});
    Make(server);
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    // Focus colours and key clicks need an active window, so the test waits for it before checking
    // them.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* memo = Child<controls::TFcMemo>("Memo");
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->TabOnEnter());
    // Subject is the widget that takes the focus away, so the memo's colour is seen both with the
    // focus and without it.
    tw::testing::ExpectColoursFollowTheFocus({memo}, Child<QWidget>("Subject"));

    memo->setPlainText(QStringLiteral("Dear Ann,"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Tab);
    QTest::keyClicks(memo, QStringLiteral("see you"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Dear Ann,\n\tsee you"));
    EXPECT_EQ(memo->GetLine(), 2);
}

// While the window waits for the server its fields are off and Qt hands the
// focus to Help, the one button left on: the wait over, the keys are back
// where they were (the window's first field as it opens, Send E-Mail after a
// click on it), never on Help, which the next Return or Space would open.
TEST_F(SendEmailWindowTest, TheKeysComeBackFromHelpOnceTheServerHasAnswered)
{
    SmtpTestServer server({});
    Make(server);
    int helps = 0;
    // The counter changes only if help is opened, and it must stay at 0 through the Tab below.
    window->SetHelpHandler([&] { ++helps; });
    Open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(test::Settle(window->Logic()));
    auto* help = Child<controls::TFcBitBtn>("Help");
    auto* first = Child<controls::TFcCheckBox>("FirstRecipient");
    // After the wait the focus is back on the first recipient, not on Help, the one button left
    // enabled during the wait.
    EXPECT_EQ(QApplication::focusWidget(), first)
        << "the window opened with the keys on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");

    auto* send = Child<controls::TFcBitBtn>("SendEMailAttachment");
    // A real mouse click moves the focus to Send as a user's click would, and after the send
    // settles the focus must still be there.
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    ASSERT_TRUE(test::Settle(window->Logic()));
    EXPECT_EQ(window->StatusValue(), QStringLiteral("Mail sent"));
    EXPECT_EQ(QApplication::focusWidget(), send);
    // Tab from Send must move the focus on to Help without opening it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(helps, 0);
    EXPECT_EQ(QApplication::focusWidget(), help) << "Tab from Send E-Mail goes on to Help";
    window->close();
}

// F1 from the message, which keeps Tab and Enter for itself, opens the
// window's help, as its Help button does.
TEST_F(SendEmailWindowTest, F1FromTheMessageOpensTheHelp)
{
    SmtpTestServer server({});
    Make(server);
    int helps = 0;
    window->SetHelpHandler([&] { ++helps; });
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* memo = Child<controls::TFcMemo>("Memo");
    ASSERT_NE(memo, nullptr);
    // A user's click in the memo lands on its viewport, and that click gives the memo the focus.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->viewport()->rect().center());
    ASSERT_EQ(QApplication::focusWidget()->window(), window.get());
    // F1 goes to the focused memo, which keeps Tab and Enter for itself; the help count must still
    // reach 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(helps, 1);
}

TEST_F(SendEmailWindowTest, TheContactEditsShowTheCurrentCustomerAndAreReadOnly)
{
    SmtpTestServer server({});
    Make(server);
    MakeCustomers();
    // Binds the four contact edits to the customers table, so they follow its current record.
    window->BindContacts(customers);
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    const char* names[] = {"FirstName", "FirstEMail", "SecondName", "SecondEMail"};
    const auto texts = [&] {
        QStringList t;
        for (const char* n : names)
            t << Child<controls::TFcDBEdit>(n)->text();
        return t;
    };
    EXPECT_EQ(texts(), (QStringList{"Ann Archer", "ann@example.com", "Bob Archer", "bob@example.org"}));
    // Another customer shows without the window doing anything.
    customers.next();
    EXPECT_EQ(texts(), (QStringList{"Carl Cole", "carl@example.net", "", ""}));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Typing x and then Delete over a full selection would change a writable edit's text. Each
    // edit must stay read-only and frameless.
    for (const char* n : names) {
        auto* edit = Child<controls::TFcDBEdit>(n);
        EXPECT_FALSE(edit->FrameVisible()) << n;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_TRUE(edit->isReadOnly()) << n;
    }
    // Moving the focus away would let an edit write back. The table staying in Browse state with
    // Carl's values unchanged shows that none did.
    Child<QWidget>("Subject")->setFocus();
    EXPECT_EQ(customers.state(), db::Table::State::Browse);
    EXPECT_EQ(texts(), (QStringList{"Carl Cole", "carl@example.net", "", ""}));
    EXPECT_EQ(customers.fieldByName("CONTACT1").asString(), "Carl Cole");
}

// At the size it opens with, the window's words are whole: the status that
// says no server is set fits its panels, and the button reads "Add recipient"
// without a gap in it.
TEST_F(SendEmailWindowTest, WithNoServerSetItsWordsAreWhole)
{
    SmtpTestServer server({});
    Make(server);
    // Cleared after Make; the window reads the setting at Open through the settings lambda and
    // reports that no server is set.
    settings.Host.clear();
    // The size the window opens with, at which the status panes are then checked.
    window->resize(560, 520);
    window->show();
    Open();
    QApplication::processEvents();
    for (const char* name : {"StatusPanel0", "StatusPanel1"}) {
        const auto* pane = Child<controls::TFcStatusPane>(name);
        const QString text = pane->Caption();
        EXPECT_FALSE(text.trimmed().isEmpty()) << name;
        EXPECT_FALSE(pane->CaptionCut()) << name << ": " << text.toStdString();
    }
    // The no-server message is expected to mention "Utilities".
    EXPECT_TRUE(window->StatusValue().contains("Utilities")) << window->StatusValue().toStdString();
    auto* add = Child<controls::TFcBitBtn>("AddName");
    EXPECT_EQ(add->Caption(), "Add recipient");
    // The button is at least as wide as its size hint, so its caption is not squeezed.
    EXPECT_GE(add->width(), add->sizeHint().width());
    // A picture is saved only when TARNWICK_SCREENSHOTS names a folder.
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty())
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/send-email-no-server.png")));
}

// A port of 127.0.0.1 that nothing listens on: bound, read and let go.
int ClosedPort()
{
    // The address is zeroed, so sin_port is 0 and bind lets the system pick a free loopback port,
    // which getsockname reads back. Closing without listen leaves nothing listening on that port.
    // 0 is returned when bind or getsockname fails, and the caller rejects it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
                       && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // ntohs turns the port from network byte order into host order.
    return bound ? ntohs(address.sin_port) : 0;
}

// A server that cannot be reached is said whole at the size the window
// opens with: "Failed to connect to 127.0.0.1 port n after 0 ms: Couldn't
// connect to server" was cut to "...: Couldn't con..." at its edge, and only
// a hover gave the rest. The window grows, within the screen, to say it.
TEST_F(SendEmailWindowTest, AServerThatCannotBeReachedIsSaidWhole)
{
    SmtpTestServer server({});
    Make(server);
    // Set after Make, and read through the settings lambda when the window connects.
    settings.SmtpPort = ClosedPort();
    ASSERT_NE(settings.SmtpPort, 0);
    window->resize(560, 520);
    window->show();
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    QApplication::processEvents();
    EXPECT_EQ(window->StatusLabel(), QStringLiteral("Connect failed "));
    // "onnect" matches both "connect" and "Connect" in the failure text.
    EXPECT_TRUE(window->StatusValue().contains(QStringLiteral("onnect")))
        << window->StatusValue().toStdString();
    for (const char* name : {"StatusPanel0", "StatusPanel1"}) {
        const auto* pane = Child<controls::TFcStatusPane>(name);
        EXPECT_FALSE(pane->CaptionCut()) << name << ": \"" << pane->Caption().toStdString() << "\" in "
                                         << pane->width() << " px";
    }
    // The window may grow to fit the message, but never wider than the screen's available width.
    EXPECT_LE(window->frameGeometry().width(), window->screen()->availableGeometry().width());
}

TEST_F(SendEmailWindowTest, Screenshot)
{
    SmtpTestServer server({});
    Make(server);
    MakeCustomers();
    window->BindContacts(customers);
    Open();
    ASSERT_TRUE(test::Settle(window->Logic()));
    Child<controls::TFcCheckBox>("SecondRecipient")->ChangeState();
    // At least 560 by 480, larger if the layout asks for more.
    window->resize(window->sizeHint().expandedTo(QSize(560, 480)));
    const QImage image = window->grab().toImage();
    // The status bar's text is drawn: its row holds dark pixels.
    const auto* value = Child<controls::TFcStatusPane>("StatusPanel1");
    // The row at half the pane's height, mapped to window coordinates because the image shows the
    // whole window.
    const QPoint at = value->mapTo(window.get(), QPoint(0, value->height() / 2));
    int dark = 0;
    // x stops at the image's right edge as well as the pane's. A pixel counts as dark when its
    // grey value is under 128 out of 255.
    for (int x = at.x(); x < std::min(image.width(), at.x() + value->width()); ++x)
        dark += qGray(image.pixel(x, at.y())) < 128;
    EXPECT_GT(dark, 0);
    // Written only on request, so that a test run leaves the tree as it was.
    const QString folder = qEnvironmentVariable("TARNWICK_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/send-email.png")));
    }
}

}  // namespace
}  // namespace tw::email
