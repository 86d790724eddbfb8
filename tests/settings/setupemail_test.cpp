// The e-mail page: its two switches enable the fields and are written at
// once, typed values reach eparams.dbf when a switch is clicked or on Save,
// and Save hands the settings to the running program.
#include "setupfixture.h"

#include <gtest/gtest.h>

namespace tw::settings::testing {
namespace {

using EmailTest = SetupTest;

// Each case sets both switches on the view but clicks only the mail-program switch, so that one
// click must set every enable and store both flags; the authentication fields follow UseAuth only
// while the mail program is off.
TEST_F(EmailTest, SwitchesEnableTheirFieldsAndAreWrittenAtOnce)
{
    const struct {
        bool outlook, useAuth;
        bool outlookEnabled, directEnabled, authFieldsEnabled;
    } cases[] = {
        {false, false, false, true, false},
        {false, true, false, true, true},
        {true, false, true, false, false},
        {true, true, true, false, false},  // the mail program disables every SMTP field
    };
    // The cases run in turn on one logic and one record, so each click must overwrite the last
    // case's flags, e.g. the third case turns EMAILUO from false to true.
    for (const auto& c : cases) {
        view_.Outlook = c.outlook;
        view_.UseAuth = c.useAuth;
        logic_->SelectOutlookClick();
        SCOPED_TRACE(::testing::Message() << "outlook " << c.outlook << ", authentication " << c.useAuth);
        EXPECT_EQ(view_.OutlookEnabled, c.outlookEnabled);
        EXPECT_EQ(view_.DirectEnabled, c.directEnabled);
        EXPECT_EQ(view_.AuthFieldsEnabled, c.authFieldsEnabled);
        EXPECT_EQ(StoredFlag("eparams.dbf", "EMAILUO"), c.outlook);
        EXPECT_EQ(StoredFlag("eparams.dbf", "EMAILUA"), c.useAuth);
    }
    // After the loop both switches are on; turning the mail program off still stores EMAILUA as
    // true, so the UseAuthClick that follows must itself disable the fields and store false.
    view_.Outlook = false;
    logic_->SelectOutlookClick();
    view_.UseAuth = false;
    logic_->UseAuthClick();
    EXPECT_FALSE(view_.AuthFieldsEnabled);
    EXPECT_FALSE(StoredFlag("eparams.dbf", "EMAILUA"));
    EXPECT_EQ(view_.Closes, 0);
}

// A full record is posted before showing; the switches and path must come from it, the enables
// must follow the loaded switches, and host and port must read back unchanged.
TEST_F(EmailTest, ShowingLoadsTheRecordAndWritesBackOnlyWhatItHolds)
{
    // Write moves to the first record, edits, runs the lambda and posts, so these values sit in
    // the record the logic reads.
    Write(email_, [](db::Table& t) {
        t.fieldByName("EMAILH").setAsString("smtp.example.test");
        t.fieldByName("EMAILPRT").setAsInteger(587);
        t.fieldByName("EMAILUID").setAsString("office");
        t.fieldByName("EMAILUO").setAsBoolean(true);
        t.fieldByName("EMAILUA").setAsBoolean(true);
        t.fieldByName("EMAILPT").setAsString("/usr/bin/mailer");
    });
    logic_->ShowSetup();
    EXPECT_TRUE(view_.Outlook);
    EXPECT_TRUE(view_.UseAuth);
    EXPECT_EQ(view_.MailProgram, "/usr/bin/mailer");
    EXPECT_TRUE(view_.OutlookEnabled);
    EXPECT_FALSE(view_.DirectEnabled);
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "smtp.example.test");
    EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), 587);
    EXPECT_TRUE(StoredFlag("eparams.dbf", "EMAILUO"));
    EXPECT_TRUE(StoredFlag("eparams.dbf", "EMAILUA"));
}

// TypeEmailFields only sets the view's typed texts; its listener copies them into the record at
// BeforePost, so they reach the file only when the logic posts, as the authentication switch does.
TEST_F(EmailTest, TypedValuesAreStoredWhenTheRecordIsPostedAndOnSave)
{
    logic_->ShowSetup();
    // The order is host, port, user, password, sender; the blanks around user and password show
    // where trimming happens.
    view_.TypeEmailFields({"mail.example.test", "2525", "  clerk ", " pa ss  ", "office@example.test"});
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "") << "typing alone writes nothing";
    view_.UseAuth = true;
    logic_->UseAuthClick();
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "mail.example.test") << "a switch posts the record";
    EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), 2525);

    // Only the sender differs from the first typing, so EMAILFR shows that Save posts the newer
    // texts.
    view_.TypeEmailFields({"mail.example.test", "2525", "  clerk ", " pa ss  ", "desk@example.test"});
    logic_->SaveEMailSettingsClick();
    const mail::MailSettings& e = settings_.Email;
    EXPECT_EQ(e.Host, "mail.example.test");
    EXPECT_EQ(e.SmtpPort, 2525);
    // The running settings get trimmed texts: "  clerk " becomes "clerk" and " pa ss  " becomes
    // "pa ss", the inner blank kept.
    EXPECT_EQ(e.UserId, "clerk");
    EXPECT_EQ(e.Password, "pa ss");
    EXPECT_EQ(e.From, "desk@example.test");
    EXPECT_TRUE(e.UseAuthentication);
    EXPECT_FALSE(e.UseMailProgram);
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILUID"), "  clerk") << "the field keeps its leading blanks";
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILFR"), "desk@example.test");
    // A Save that goes through ends the dialog once, unlike the switches.
    EXPECT_EQ(view_.Closes, 1);
}

// An empty or blank port is taken, not refused: Save puts 25 on the running settings and in the
// file, over the 2525 set beforehand.
TEST_F(EmailTest, SaveTakesAnEmptyPortForTheStandardPort)
{
    for (const char* port : {"", "  "}) {
        settings_.Email.SmtpPort = 2525;
        view_.TypeEmailFields({"mail.example.test", port, "", "", ""});
        logic_->SaveEMailSettingsClick();
        EXPECT_EQ(settings_.Email.SmtpPort, 25) << '"' << port << '"';
        // The listener clears EMAILPRT for a blank port, yet the file must read 25, so the
        // standard port is stored as well.
        EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), 25) << '"' << port << '"';
    }
}

// Each text is no port the field can hold: letters, numbers past the top of a port's range, zero,
// a negative, or digits then a letter. RefusePort must name it, and the running host, the stored
// port 587 and the empty stored host all stay.
TEST_F(EmailTest, APortTheFieldCannotHoldIsRefusedAndNothingIsCopied)
{
    Write(email_, [](db::Table& t) { t.fieldByName("EMAILPRT").setAsInteger(587); });
    settings_.Email.Host = "kept.example.test";
    for (const char* port : {"abc", "70000", "65536", "0", "-1", "25a"}) {
        ui_.Messages.clear();
        view_.RefusedPorts.clear();
        view_.TypeEmailFields({"typed.example.test", port, "", "", ""});
        logic_->SaveEMailSettingsClick();
        // Said where the port is typed, not in a box the next typed key would answer.
        EXPECT_TRUE(ui_.Messages.empty()) << port;
        ASSERT_EQ(view_.RefusedPorts.size(), 1u) << port;
        EXPECT_TRUE(view_.RefusedPorts[0].contains(QLatin1String(port)))
            << view_.RefusedPorts[0].toStdString();
        EXPECT_EQ(settings_.Email.Host, "kept.example.test") << port;
        EXPECT_EQ(StoredNumber("eparams.dbf", "EMAILPRT"), 587) << port;
        // An empty EMAILH shows the record was not posted at all, since a post writes the typed
        // host whatever the port.
        EXPECT_EQ(StoredText("eparams.dbf", "EMAILH"), "") << port;
    }
    EXPECT_EQ(view_.Closes, 0) << "the user can mend the port";
}

// A cancelled chooser stores nothing; a pick is shown, stored and put on the running settings with
// no Save; a 171-letter path is refused with one message and both places keep the earlier pick.
TEST_F(EmailTest, BrowseStoresTheMailProgramAtOnce)
{
    view_.PickedProgram = std::nullopt;
    logic_->BrowseForOutlookClick();
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILPT"), "");

    view_.PickedProgram = "/opt/mail/bin/mailer";
    logic_->BrowseForOutlookClick();
    EXPECT_EQ(view_.MailProgram, "/opt/mail/bin/mailer");
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILPT"), "/opt/mail/bin/mailer");
    EXPECT_EQ(settings_.Email.MailProgram, "/opt/mail/bin/mailer");

    view_.PickedProgram = "/" + QString(170, QLatin1Char('m'));
    logic_->BrowseForOutlookClick();
    EXPECT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
    EXPECT_EQ(StoredText("eparams.dbf", "EMAILPT"), "/opt/mail/bin/mailer");
    EXPECT_EQ(settings_.Email.MailProgram, "/opt/mail/bin/mailer");
}

// A chosen path is measured in letters, as its field keeps them: a folder
// named with letters outside ASCII ("Büro") took two places for each and a
// path that fits was refused; one with a letter the tables have no code for
// ("Łabędzki") passed, and its write failed. Each refusal is said before
// anything is written and names the path.
TEST_F(EmailTest, AChosenPathIsMeasuredInTheLettersItsFieldKeeps)
{
    // The stem is 10 letters, ü counted once though UTF-8 spends two bytes on it; the first case
    // pads to exactly 160 letters, the second to 161.
    const QString stem = QStringLiteral("/srv/Büro/");
    const struct {
        const char* name;
        QString picked;
        const char* saidPart;  // empty: taken and stored whole
    } cases[] = {
        {"160 letters, umlauts among them", stem + QString(160 - stem.size(), QLatin1Char('m')), ""},
        {"161 letters", stem + QString(161 - stem.size(), QLatin1Char('m')), "(160 characters)"},
        {"a letter without a code in the tables", QStringLiteral("/home/Łabędzki/bin/mailer"),
         "Tarnwick's tables have no place for"},
    };
    // Each case first takes a short ASCII path so a refusal has a known pick to keep, then clears
    // messages so only this case's are counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_.PickedProgram = QStringLiteral("/opt/mail/bin/mailer");
        logic_->BrowseForOutlookClick();
        ui_.Messages.clear();
        view_.PickedProgram = c.picked;
        logic_->BrowseForOutlookClick();
        // kept is the pick itself when taken, else the earlier path; file and settings must both
        // match it, so a refusal writes neither.
        const std::string kept = std::string(c.saidPart).empty() ? c.picked.toStdString() : "/opt/mail/bin/mailer";
        EXPECT_EQ(StoredText("eparams.dbf", "EMAILPT"), kept);
        EXPECT_EQ(settings_.Email.MailProgram.toStdString(), kept);
        if (std::string(c.saidPart).empty()) {
            EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
        } else {
            ASSERT_EQ(ui_.Messages.size(), 1u) << ui_.MessagesText();
            EXPECT_NE(ui_.MessagesText().find(c.saidPart), std::string::npos) << ui_.MessagesText();
            EXPECT_NE(ui_.MessagesText().find(c.picked.toStdString()), std::string::npos) << ui_.MessagesText();
        }
    }
}

}  // namespace
}  // namespace tw::settings::testing
