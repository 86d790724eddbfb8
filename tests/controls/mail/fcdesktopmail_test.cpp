// The desktop's mail client behind the sender, with a stand-in xdg-email
// that records its command line and ends with the status it is told to.
#include "controls/mail/fcdesktopmail.h"

#include "../../platform/mail/standinmailprogram.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tw::controls {
namespace {

// SetUp stops each test when standIn is not valid. standIn is declared first because desktop is
// built from its Program path, and sender sends through desktop.
struct DesktopMailTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(standIn.IsValid()); }
    mail::test::StandInMailProgram standIn;
    TFcDesktopMailProvider desktop{standIn.Program()};
    TFcSendMessage sender{desktop};
};

TEST_F(DesktopMailTest, HandsEverythingToTheProgram)
{
    sender.Review = false;
    sender.Subject = QStringLiteral("Termine für Ann");
    sender.SetMailMessage({QStringLiteral("\nschedule.pdf is attached")});
    sender.SetToRecipients({QStringLiteral("ann@example.com"), QStringLiteral(" bob@example.org ")});
    sender.SetCcRecipients({QStringLiteral("cat@example.com")});
    sender.SetBccRecipients({QStringLiteral("dan@example.com")});
    sender.SetAttachments({QStringLiteral("/tmp/x/schedule.pdf")});
    ASSERT_NO_THROW(sender.Send());
    EXPECT_EQ(standIn.Arguments(),
              (QStringList{"--utf8", "--subject", "Termine für Ann", "--body", "\nschedule.pdf is attached",
                           "--attach", "/tmp/x/schedule.pdf", "--cc", "cat@example.com", "--bcc",
                           "dan@example.com", "ann@example.com", "bob@example.org"}));
}

TEST_F(DesktopMailTest, ExitStatusesBecomeResultCodes)
{
    struct Case {
        int status, code;
    };
    // Exit statuses 2 and 5 become codes 11 and 12, and 1, 3 and 4 all become 2. Each failure
    // raises EMapiError and leaves "no method available" in LastError, while status 0 sends.
    for (const Case& c : {Case{2, 11}, Case{5, 12}, Case{1, 2}, Case{3, 2}, Case{4, 2}}) {
        SCOPED_TRACE(c.status);
        standIn.SetStatus(c.status);
        sender.SetToRecipients({QStringLiteral("ann@example.com")});
        try {
            sender.Send();
            ADD_FAILURE() << "a failed hand-off was taken for a sent mail";
        } catch (const EMapiError& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
        }
        EXPECT_TRUE(desktop.LastError().contains(QStringLiteral("no method available")));
    }
    standIn.SetStatus(0);
    EXPECT_NO_THROW(sender.Send());
}

TEST_F(DesktopMailTest, NamesThatAreNoAddressesAreUnknownRecipientsAndNeverReachTheProgram)
{
    // Blank, option-like, multi-line and bracketed names are each refused with code 14 before the
    // program runs, as the empty recorded arguments confirm.
    const QString bad[] = {QString(), QStringLiteral("   "), QStringLiteral("--attach=/etc/passwd"),
                           QStringLiteral("ann@example.com\nBcc: x"), QStringLiteral("<ann@example.com>")};
    for (const QString& name : bad) {
        sender.SetToRecipients({name});
        try {
            sender.Send();
            ADD_FAILURE() << name.toStdString();
        } catch (const EMapiError& e) {
            EXPECT_EQ(e.ErrorCode, 14) << name.toStdString();
            EXPECT_EQ(e.Text(), QStringLiteral("MAPI: Unknown Recipient. ErrorCode = 14"));
        }
    }
    EXPECT_TRUE(standIn.Arguments().isEmpty());
}

TEST_F(DesktopMailTest, AMissingProgramMakesTheSenderUnusable)
{
    // A path to no program makes even ClearLists raise code 2, and a folder in place of a program
    // makes Available report 2.
    TFcDesktopMailProvider missing(standIn.Folder() + QStringLiteral("/no-such-program"));
    TFcSendMessage unusable(missing);
    try {
        unusable.ClearLists();
        FAIL();
    } catch (const EMapiError& e) {
        EXPECT_EQ(e.ErrorCode, 2);
    }
    TFcDesktopMailProvider folder(standIn.Folder());
    EXPECT_EQ(folder.Available(), 2);
    EXPECT_NO_THROW(sender.ClearLists());
}

TEST_F(DesktopMailTest, WithoutAProgramSetTheOneOnTheSearchPathRuns)
{
    const QByteArray path = qgetenv("PATH");
    // Putting standIn's folder first on PATH lets a provider built without a program find it
    // there. PATH is put back afterwards, and the EXPECT_EQ before it does not stop the test.
    qputenv("PATH", standIn.Folder().toLocal8Bit() + ':' + path);
    TFcDesktopMailProvider fromPath;
    EXPECT_EQ(fromPath.ResolvedProgram(), standIn.Program());
    qputenv("PATH", path);
}

}  // namespace
}  // namespace tw::controls
