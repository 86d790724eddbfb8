// The e-mail window's logic against a recording engine and plain controls:
// which engine calls happen in which order, and the status texts the user
// sees as they happen.
#include "reports/email/sendemaillogic.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include "fakes.h"
#include "standinmailprogram.h"
#include "support/filesizelimit.h"

namespace tw::email {
namespace {

using test::Customer;
using test::EngineLog;
using test::PlainControls;
using test::RecordingEngine;
using test::Settle;
using Status = std::pair<QString, QString>;

// Returns the one QCoreApplication for the whole run, made on the first call; argc and argv are
// static because a QCoreApplication must keep using them for its lifetime, and the object is kept
// until the process ends so every fixture finds it.
QCoreApplication& Application()
{
    static int argc = 1;
    static char name[] = "tw_email_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Each test gets a fresh SendEmailLogic whose lambdas capture this, so a test body may change
// settings, customer or pdf after construction and the logic sees the new values the next time it
// asks.
class SendEmailLogicTest : public ::testing::Test {
protected:
    SendEmailLogicTest()
    {
        // Called before the logic is made so an application object exists for any events the logic
        // or Settle relies on.
        Application();
        settings.Host = QStringLiteral("smtp.example.com");
        settings.From = QStringLiteral(" office@example.com ");
        settings.SmtpPort = 587;
        // The factory counts the engines it makes and hands each the same shared log, so the calls
        // of an engine made on a reopen land in the same list as the first one's.
        logic = std::make_unique<SendEmailLogic>(
            controls, [this] { return settings; },
            [this] {
                ++enginesMade;
                return std::make_unique<RecordingEngine>(log);
            });
        logic->SetContactsSource([this] { return customer; });
        // The report at index 1 titled "Schedule of May" supplies the subject; its maker records
        // the period it was asked for and returns the fixture's pdf, so a test can swap the
        // outcome by assigning pdf.
        logic->SetScheduleReport({1, QStringLiteral("Schedule of May"), [this](const ReportPeriod& p) {
                                      periodSeen = p;
                                      return pdf;
                                  }});
    }

    void OpenSchedule()
    {
        // Opens at index 0 for the schedule report with a 7-day span ending at 46007, which the
        // send test reads back from periodSeen; an ASSERT failing here ends only this helper, not
        // the calling test.
        logic->Open(0, SendEmailLogic::ScheduleReport, ReportPeriod{7, 1, 7, 46000, 46007},
                    QStringLiteral("schedule.pdf is attached"));
        ASSERT_TRUE(Settle(*logic));
    }
    void Send()
    {
        logic->SendEMailAttachmentClick();
        ASSERT_TRUE(Settle(*logic));
    }

    // Shared between the fixture and every RecordingEngine, so the fixture reads every engine's
    // calls from one place.
    std::shared_ptr<EngineLog> log = std::make_shared<EngineLog>();
    PlainControls controls;
    MailSettings settings;
    CustomerContacts customer = Customer();
    // A tiny body that starts with "%PDF-"; tests compare the bytes the engine received against
    // it.
    PdfOutcome pdf{QByteArray("%PDF-1.4\n1 0 obj\n%%EOF\n"), QString()};
    ReportPeriod periodSeen;
    int enginesMade = 0;
    std::unique_ptr<SendEmailLogic> logic;
};

TEST_F(SendEmailLogicTest, OpeningConnectsInTheEnginesOrderAndReportsTheHost)
{
    settings.UseAuthentication = true;
    settings.UserId = QStringLiteral("clerk");
    settings.Password = QStringLiteral("pw");
    OpenSchedule();
    // The order is the rule kept: Attach, then authentication only when asked for, then the port,
    // then Connect with the trimmed sender given twice.
    EXPECT_EQ(log->Calls(),
              (QStringList{QStringLiteral("Attach"), QStringLiteral("SetAuthentication clerk pw"),
                           QStringLiteral("SetPort 587"),
                           QStringLiteral("Connect smtp.example.com <office@example.com> "
                                          "<office@example.com>")}));
    EXPECT_EQ(controls.statuses,
              (std::vector<Status>{{QStringLiteral("Connecting to server"), QString()},
                                   {QStringLiteral("Connected to "), settings.Host}}));
    EXPECT_TRUE(logic->SmtpConnected());
    EXPECT_TRUE(controls.visible);
    EXPECT_FALSE(controls.busy);
    EXPECT_EQ(controls.subject, QStringLiteral("Schedule of May"));
    EXPECT_EQ(controls.memo, QStringLiteral("schedule.pdf is attached"));
    EXPECT_TRUE(controls.first);
    EXPECT_FALSE(controls.second);
    EXPECT_EQ(controls.toList, QStringList{QStringLiteral("ann@example.com")});
    EXPECT_EQ(QFileInfo(controls.attachment).fileName(), QStringLiteral("schedule.pdf"));
    // The attachment is written outside the working directory.
    EXPECT_NE(QFileInfo(controls.attachment).absolutePath(),
              QFileInfo(QStringLiteral(".")).absoluteFilePath());
    // Nobody but this user can read or replace the file.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masking the folder's permissions with every group and other bit must leave 0.
    EXPECT_EQ(QFileInfo(QFileInfo(controls.attachment).absolutePath()).permissions() & others, 0);
}

TEST_F(SendEmailLogicTest, PortZeroConnectsOnPort25AndNoLoginWhenNotAsked)
{
    // A port of 0 stands for the default, so the engine is told 25.
    settings.SmtpPort = 0;
    OpenSchedule();
    EXPECT_TRUE(log->Calls().contains(QStringLiteral("SetPort 25")));
    for (const QString& call : log->Calls())
        EXPECT_FALSE(call.startsWith(QStringLiteral("SetAuthentication")));
}

// With no server set the window says where it is set instead of trying one.
TEST_F(SendEmailLogicTest, NoServerSetSaysWhereToSetIt)
{
    // A host of blanks counts as no server at all.
    settings.Host = QStringLiteral("  ");
    OpenSchedule();
    for (const QString& call : log->Calls())
        EXPECT_FALSE(call.startsWith(QStringLiteral("Connect"))) << call.toStdString();
    EXPECT_EQ(controls.statuses,
              (std::vector<Status>{{QStringLiteral("No e-mail server "),
                                    QStringLiteral("Enter it in Setup, E-Mail page (Utilities tab)")}}));
    EXPECT_FALSE(logic->SmtpConnected());
}

TEST_F(SendEmailLogicTest, SendsTheReportAsScheduleDotPdfAndRemovesItAfterwards)
{
    OpenSchedule();
    // Entries are trimmed and joined as <a>;<b> in the To field the engine gets.
    controls.SetToList({QStringLiteral(" ann@example.com "), QStringLiteral("bob@example.org")});
    controls.memo = QStringLiteral("first\nsecond");
    // Cleared so that only the statuses of the send itself are compared.
    controls.statuses.clear();
    Send();
    const QString path = controls.attachment;
    // The log writes newlines as \n: the message is a newline followed by the memo, and the
    // attachment is the file named in the controls.
    EXPECT_EQ(log->Calls().last(),
              QStringLiteral("Send to=<ann@example.com>;<bob@example.org> cc= bcc= subject=Schedule of May "
                             "message=\\nfirst\\nsecond attachment=")
                  + path);
    EXPECT_EQ(log->attachmentBytes, pdf.Pdf);
    EXPECT_EQ(periodSeen.SpanDays, 7);
    EXPECT_EQ(periodSeen.End, 46007);
    // The temporary PDF is removed once the engine has sent it.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(controls.statuses,
              (std::vector<Status>{
                  {QStringLiteral("Sending mail to "), QStringLiteral("<ann@example.com>;<bob@example.org>")},
                  {QString(), QStringLiteral("Mail sent")}}));
}

TEST_F(SendEmailLogicTest, TheGanttImageSaysItIsBeingMadeFirst)
{
    // A report at index 0 gets the extra "Creating chart image" status before the rest of the
    // send.
    logic->SetScheduleReport({0, QStringLiteral("Gantt"), [this](const ReportPeriod&) { return pdf; }});
    OpenSchedule();
    controls.statuses.clear();
    Send();
    ASSERT_FALSE(controls.statuses.empty());
    EXPECT_EQ(controls.statuses.front(), (Status{QStringLiteral("Creating chart image"), QString()}));
    EXPECT_EQ(controls.LastStatus().second, QStringLiteral("Mail sent"));
}

// Four ways a send stops before the engine: an empty PDF with no error text, a report that throws,
// an empty To list, and a malformed address among good ones.
TEST_F(SendEmailLogicTest, NothingIsSentWhenTheReportRefusesOrNoOneIsAddressed)
{
    OpenSchedule();
    const int callsAfterOpen = log->Calls().size();

    // No bytes and no error text: the status then proposes the landscape format.
    pdf = PdfOutcome{QByteArray(), QString()};
    Send();
    EXPECT_EQ(controls.LastStatus(), (Status{QStringLiteral("Use Landscape page format"), QString()}));

    logic->SetScheduleReport({1, QString(), [](const ReportPeriod&) -> PdfOutcome {
                                  throw std::runtime_error("Table ICrews.DBF is damaged");
                              }});
    Send();
    EXPECT_EQ(controls.LastStatus(),
              (Status{QStringLiteral("Send mail failed "), QStringLiteral("Table ICrews.DBF is damaged")}));

    logic->SetScheduleReport({1, QString(), [](const ReportPeriod&) { return PdfOutcome{"%PDF-1.4", {}}; }});
    controls.toList.clear();
    Send();
    EXPECT_EQ(controls.LastStatus(), (Status{QString(), QStringLiteral("No mailing address")}));

    // A line break smuggling a second command, an address already in angle brackets and a blank
    // entry are each refused.
    const QString bad[] = {QStringLiteral("ann@example.com\r\nRCPT TO:<eve@example.com>"),
                           QStringLiteral("<ann@example.com>"), QStringLiteral("   ")};
    for (const QString& address : bad) {
        controls.toList = {QStringLiteral("bob@example.org"), address};
        Send();
        EXPECT_EQ(controls.LastStatus().first, QStringLiteral("Send mail failed ")) << address.toStdString();
        // The failure text never carries a line break, even when the address did.
        EXPECT_FALSE(controls.LastStatus().second.contains(u'\n'));
    }
    // None of the refused sends reached the engine.
    EXPECT_EQ(log->Calls().size(), callsAfterOpen);
}

// A disk that fills while the PDF is written: no mail goes out with the
// attachment cut short, and the status says why.
TEST_F(SendEmailLogicTest, APdfTheDiskCutsShortIsNeverSent)
{
    OpenSchedule();
    const int callsAfterOpen = log->Calls().size();
    // About 5000 bytes, well over the 1024-byte limit set below.
    pdf.Pdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'p') + QByteArray("\n%%EOF\n");
    controls.SetToList({QStringLiteral("ann@example.com")});
    {
        // While this lives, writing the PDF fails with "File too large", as the status check
        // shows; leaving the block gives the room back for the next send.
        const tw::testing::FileSizeLimit full(1024);
        Send();
    }
    EXPECT_EQ(log->Calls().size(), callsAfterOpen);
    EXPECT_EQ(controls.LastStatus().first, QStringLiteral("Send mail failed "));
    EXPECT_TRUE(controls.LastStatus().second.endsWith(QStringLiteral("/schedule.pdf: File too large")))
        << controls.LastStatus().second.toStdString();

    // With room again the same PDF is written and sent whole.
    Send();  // room again: the whole PDF goes
    EXPECT_EQ(log->attachmentBytes, pdf.Pdf);
    EXPECT_EQ(controls.LastStatus(), (Status{QString(), QStringLiteral("Mail sent")}));
}

// The connect error is shown when opening, the window stays usable, and the later send still
// reaches the engine, so its own error is what the status shows.
TEST_F(SendEmailLogicTest, AFailedConnectLeavesTheWindowUsableAndTheSendReportsTheEnginesError)
{
    log->connectError = QStringLiteral("535 5.7.8 Authentication failed");
    log->sendError = QStringLiteral("Failed to connect to smtp.example.com port 587");
    OpenSchedule();
    EXPECT_EQ(controls.LastStatus(), (Status{QStringLiteral("Connect failed "), log->connectError}));
    EXPECT_FALSE(logic->SmtpConnected());
    EXPECT_FALSE(controls.busy);
    Send();
    EXPECT_EQ(controls.LastStatus(), (Status{QStringLiteral("Send mail failed "), log->sendError}));
}

TEST_F(SendEmailLogicTest, TheCustomerMessageGoesWithoutAttachmentAndWithItsTextAsSubject)
{
    customer = Customer(true);
    // Opened at index 1 as a customer message with no period: the text becomes both subject and
    // memo, no hints show and nothing is attached.
    logic->Open(1, SendEmailLogic::CustomerMessage, {}, QStringLiteral("Schedule for Bob Archer"));
    ASSERT_TRUE(Settle(*logic));
    EXPECT_FALSE(controls.hintsShown);
    EXPECT_FALSE(controls.attachmentEnabled);
    EXPECT_TRUE(controls.attachment.isEmpty());
    EXPECT_FALSE(controls.first);
    EXPECT_TRUE(controls.second);
    EXPECT_EQ(controls.toList, QStringList{QStringLiteral("bob@example.org")});
    Send();
    // The message is a newline and the text, with an empty attachment.
    EXPECT_EQ(log->Calls().last(),
              QStringLiteral("Send to=<bob@example.org> cc= bcc= subject=Schedule for Bob "
                             "Archer message=\\nSchedule for Bob Archer attachment="));
}

TEST_F(SendEmailLogicTest, OpeningAnOpenWindowOnlyRestoresItAndReopeningAttachesAndConnectsAgain)
{
    OpenSchedule();
    // Opening a window already open only restores it; the memo keeps its first text.
    logic->Open(0, SendEmailLogic::CustomerMessage, {}, QStringLiteral("other"));
    EXPECT_EQ(controls.restored, 1);
    EXPECT_EQ(controls.memo, QStringLiteral("schedule.pdf is attached"));

    // Closing releases the engine, and the next Open makes a new one, attaches and connects again.
    logic->FormClose();
    ASSERT_TRUE(Settle(*logic));
    EXPECT_FALSE(controls.visible);
    EXPECT_EQ(log->Calls().last(), QStringLiteral("Release"));
    OpenSchedule();
    const QStringList calls = log->Calls();
    EXPECT_EQ(calls.count(QStringLiteral("Attach")), 2);
    EXPECT_EQ(calls.filter(QStringLiteral("Connect ")).size(), 2);
    EXPECT_EQ(enginesMade, 2);
}

TEST_F(SendEmailLogicTest, CheckingTheBoxesFillsTheRecipientsAsStored)
{
    // The trailing blank is kept: the list shows addresses exactly as stored, and trimming happens
    // only when sending.
    customer.Email2 = QStringLiteral("bob@example.org ");
    OpenSchedule();
    controls.second = true;
    logic->FillRecipients();
    EXPECT_EQ(controls.toList,
              (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.org ")}));
    // Adds one more entry to the two already listed.
    logic->AddNameClick();
    EXPECT_EQ(controls.toList.size(), 3);
    logic->ClearRecipsClick();
    EXPECT_TRUE(controls.toList.isEmpty());
}

// The mail program path, with a stand-in xdg-email.
class MailProgramTest : public SendEmailLogicTest {
protected:
    // Runs after the fixture constructor, so the logic exists; the settings lambda reads these
    // fields at Open, which makes the mail program path the one taken.
    void SetUp() override
    {
        ASSERT_TRUE(standIn.IsValid());
        settings.UseMailProgram = true;
        settings.MailProgram = standIn.Program();
    }
    QStringList Args() const { return standIn.Arguments(); }
    mail::test::StandInMailProgram standIn;
};

TEST_F(MailProgramTest, HandsTheMessageToTheMailProgramAndReportsItsOutcome)
{
    OpenSchedule();
    EXPECT_TRUE(logic->MailProgramReady());
    EXPECT_EQ(controls.LastStatus(), (Status{QString(), QStringLiteral("Mail program found")}));
    // The mail program path never touches the engine.
    EXPECT_TRUE(log->Calls().isEmpty());
    Send();
    EXPECT_EQ(controls.LastStatus(), (Status{QString(), QStringLiteral("Mail sent")}));
    // Arguments go in this order: the UTF-8 flag, subject, body with its leading newline, the
    // attachment path, then each recipient last.
    EXPECT_EQ(
        Args(),
        (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Schedule of May"),
                     QStringLiteral("--body"), QStringLiteral("\nschedule.pdf is attached"),
                     QStringLiteral("--attach"), controls.attachment, QStringLiteral("ann@example.com")}));
    EXPECT_EQ(standIn.AttachmentHead(), QByteArray("%PDF-"));
    // The mail program may read the attachment after the hand-off.
    EXPECT_TRUE(QFile::exists(controls.attachment));

    // An exit status of 4 is reported as the general failure text with ErrorCode 2 together with
    // the program's own "no method available" message; an exit status of 2 gives the
    // attachment-not-found text with ErrorCode 11.
    standIn.SetStatus(4);
    Send();
    EXPECT_EQ(controls.LastStatus().first, QStringLiteral("Send mail failed "));
    const QString failed = controls.LastStatus().second;
    EXPECT_TRUE(failed.startsWith(QStringLiteral("MAPI: General Failure. ErrorCode = 2")))
        << failed.toStdString();
    EXPECT_TRUE(controls.LastStatus().second.contains(QStringLiteral("no method available")));
    standIn.SetStatus(2);
    Send();
    const QString missing = controls.LastStatus().second;
    EXPECT_TRUE(missing.startsWith(QStringLiteral("MAPI: Attachment Not Found. ErrorCode = 11")))
        << missing.toStdString();
}

TEST_F(MailProgramTest, AMissingMailProgramIsReportedAtOpeningAndAtEverySend)
{
    settings.MailProgram = standIn.Folder() + QStringLiteral("/missing");
    OpenSchedule();
    EXPECT_FALSE(logic->MailProgramReady());
    EXPECT_EQ(controls.LastStatus(), (Status{QString(), QStringLiteral("Mail program interface failed")}));
    Send();
    EXPECT_EQ(controls.LastStatus(),
              (Status{QStringLiteral("Send mail failed "), QStringLiteral("Mail program interface failed")}));
    // The program was never started.
    EXPECT_TRUE(Args().isEmpty());
}

}  // namespace
}  // namespace tw::email
