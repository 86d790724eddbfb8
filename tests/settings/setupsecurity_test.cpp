// The security page: access choices with and without the password given in
// this run, the Save that applies them, Log in, and changing the password.
#include "data/textroutines.h"
#include "setupfixture.h"

#include <gtest/gtest.h>

namespace tw::settings::testing {
namespace {

using SecurityTest = SetupTest;

// Relaxing the access from the password choice (2) needs PasswordAccepted. Without it the choice
// goes back to 2, PasswordRequired stays set and neither message is written. Moving onto the
// password choice is allowed either way.
TEST_F(SecurityTest, RelaxingTheAccessNeedsThePasswordGivenInThisRun)
{
    // from is the AccessChoice before the click and to is the index placed in the view. An empty
    // message text means the handler left the cleared text as it was.
    const struct {
        const char* name;
        bool accepted;
        int from, to;
        int choice;  // AccessChoice afterwards, and the index shown
        bool required, readOnly;
        const char* readOnlyMsg;
        const char* passwordMsg;
    } cases[] = {
        {"no password given, to read/write", false, 2, 0, 2, true, false, "", ""},
        {"no password given, to read-only", false, 2, 1, 2, true, false, "", ""},
        {"password given, to read/write", true, 2, 0, 0, false, false,
         "This Tarnwick is allowed to change the schedule", "No password is required on startup"},
        {"password given, to read-only", true, 2, 1, 1, false, true,
         "This Tarnwick cannot change the schedule", "No password is required on startup"},
        {"no password given, to password", false, 0, 2, 2, true, false,
         "This Tarnwick is allowed to change the schedule", "Password is required on startup"},
        {"password given, to password", true, 1, 2, 2, true, false,
         "This Tarnwick is allowed to change the schedule", "Password is required on startup"},
    };
    // Each case starts from a fresh SetupSettings, so nothing carries over between cases.
    // PasswordRequired is set only when the starting choice is 2. For example, in case two no
    // password is given and the request goes from 2 to 1. Afterwards view_.Access, AccessChoice
    // and PasswordRequired stay at 2, 2 and true.
    for (const auto& c : cases) {
        settings_ = SetupSettings();
        settings_.AccessChoice = c.from;
        settings_.PasswordRequired = c.from == 2;
        settings_.PasswordAccepted = c.accepted;
        // The messages are cleared first, so an empty expectation proves the click wrote no text.
        view_.ReadOnlyMsg = view_.PasswordMsg = QString();
        view_.Access = c.to;
        // The handler is called without ShowSetup, so these checks cover its own rules, not the
        // state that showing the dialog loads.
        logic_->AccessPanelClick();
        EXPECT_EQ(view_.Access, c.choice) << c.name;
        EXPECT_EQ(settings_.AccessChoice, c.choice) << c.name;
        EXPECT_EQ(settings_.PasswordRequired, c.required) << c.name;
        EXPECT_EQ(logic_->ReadOnlyChoice(), c.readOnly) << c.name;
        EXPECT_EQ(view_.ReadOnlyMsg, QString::fromLatin1(c.readOnlyMsg)) << c.name;
        EXPECT_EQ(view_.PasswordMsg, QString::fromLatin1(c.passwordMsg)) << c.name;
        // A click only changes the working choice; ReadOnlyAccess is checked false in every case
        // and waits for SecuritySaveClick.
        EXPECT_FALSE(settings_.ReadOnlyAccess) << c.name << ": applied only by Save";
    }
}

// Showing copies the stored choice into the view, but leaves AccessChoice, PasswordRequired and
// ReadOnlyAccess as they were.
TEST_F(SecurityTest, ShowingTheDialogLoadsTheStateAndChangesNoSetting)
{
    settings_.AccessChoice = 2;
    settings_.PasswordRequired = true;
    settings_.ReadOnlyAccess = true;
    // ShowSetup returns true only on the first showing; the second call below returns false.
    ASSERT_TRUE(logic_->ShowSetup());
    EXPECT_TRUE(logic_->Shown());
    EXPECT_EQ(view_.Access, 2);
    // Choice 2 reports ReadOnlyChoice false even though ReadOnlyAccess is true. The check is on
    // the choice shown, not on the access in force.
    EXPECT_TRUE(logic_->ReadOnlyChoice() == false) << "the password choice is a read/write one";
    EXPECT_FALSE(view_.DatabaseChangesEnabled);
    EXPECT_EQ(view_.PasswordMsg, "Password is required on startup");
    EXPECT_EQ(settings_.AccessChoice, 2);
    EXPECT_TRUE(settings_.PasswordRequired);
    EXPECT_TRUE(settings_.ReadOnlyAccess);
    EXPECT_EQ(view_.Status, QString());
    EXPECT_FALSE(logic_->ShowSetup()) << "a second showing while shown only brings the window back";
}

// The show routine writes a "database" text, while the click handler writes a "schedule" text.
// With no password given the handler is not run, so the show routine's text remains.
TEST_F(SecurityTest, ReadOnlyWithoutPasswordKeepsTheDatabaseTextAndChoice)
{
    settings_.AccessChoice = 1;
    settings_.ReadOnlyAccess = true;
    logic_->ShowSetup();
    // Without the password given, the choice is not re-applied: the text the
    // show routine set stays.
    EXPECT_EQ(view_.ReadOnlyMsg, "This Tarnwick cannot change the database");
    EXPECT_TRUE(logic_->ReadOnlyChoice());
    EXPECT_EQ(view_.Access, 1);
}

// This test moves from the password choice to read-only with the password accepted. The expected
// host calls fix the order: read-only is applied first, then the tables are closed and opened
// again. USEPASSWD was written true beforehand, so the false read afterwards comes from Save.
TEST_F(SecurityTest, SaveAppliesTheChoiceReopensTablesAndStoresUsePassword)
{
    settings_.AccessChoice = 2;
    settings_.PasswordRequired = true;
    settings_.PasswordAccepted = true;
    Write(params_, [](db::Table& t) { t.fieldByName("USEPASSWD").setAsBoolean(true); });
    logic_->ShowSetup();
    view_.Access = 1;
    logic_->AccessPanelClick();
    logic_->SecuritySaveClick();
    EXPECT_TRUE(settings_.ReadOnlyAccess);
    EXPECT_EQ(settings_.AccessChoice, 1);
    EXPECT_FALSE(settings_.PasswordRequired);
    EXPECT_FALSE(settings_.PasswordAccepted) << "no password asked any more: it must be given again";
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"read-only", "close tables", "open tables"}));
    EXPECT_FALSE(StoredFlag("params.dbf", "USEPASSWD"));
    EXPECT_EQ(view_.Closes, 1);
    EXPECT_FALSE(logic_->Shown());
}

// Moving from read/write to the password choice needs no accepted password. Save sets USEPASSWD
// and disables the access panel.
TEST_F(SecurityTest, SaveWithPasswordChoiceStoresUsePasswordAndLocksThePanelUntilLogIn)
{
    settings_.AccessChoice = 0;
    logic_->ShowSetup();
    view_.Access = 2;
    logic_->AccessPanelClick();
    logic_->SecuritySaveClick();
    EXPECT_TRUE(settings_.PasswordRequired);
    EXPECT_FALSE(view_.AccessPanelEnabled);
    EXPECT_TRUE(StoredFlag("params.dbf", "USEPASSWD"));
    EXPECT_EQ(view_.PasswordMsg, "Password is required on startup");
}

// The panel starts disabled, and host_.PasswordGiven is the answer the fake gives when the
// password is asked for.
TEST_F(SecurityTest, LogIn)
{
    view_.AccessPanelEnabled = false;
    host_.PasswordGiven = true;
    logic_->ShowSetup();
    logic_->CallLoginClick();
    EXPECT_TRUE(settings_.PasswordAccepted);
    EXPECT_TRUE(view_.AccessPanelEnabled);
    EXPECT_EQ(view_.Closes, 0);

    // A refused log-in ends the program.
    host_.PasswordGiven = false;
    // The call log is cleared so that only the refused log-in's calls are compared: ask, close
    // tables, terminate, in that order.
    host_.Calls.clear();
    logic_->CallLoginClick();
    EXPECT_FALSE(settings_.PasswordAccepted);
    EXPECT_TRUE(settings_.LoginRefused);
    EXPECT_EQ(host_.Calls, (std::vector<std::string>{"ask password", "close tables", "terminate"}));
    EXPECT_EQ(view_.Closes, 1);
}

// Each refusal leaves the PASSWORD field as it was and keeps PasswordRequired set. It also names
// the edit to mend.
TEST_F(SecurityTest, RefusedPasswordChangesStoreNothingAndKeepPasswordRequired)
{
    // PASSWORD holds the SwapPasswordLetters form of "secret", not the plain text.
    const std::string stored = data::SwapPasswordLetters("secret");
    Write(params_, [&](db::Table& t) {
        t.fieldByName("PASSWORD").setAsString(stored);
        t.fieldByName("USEPASSWD").setAsBoolean(true);
    });
    const struct {
        const char* name;
        const char *old, *new1, *new2;
        const char* message;
        SecurityPageView::PasswordEntry refused;  // marked, the keys back in it
    } cases[] = {
        {"wrong old password", "Secret", "newer", "newer", "Old password is incorrect",
         SecurityPageView::PasswordEntry::Old},
        {"the stored field typed as the old password", "\x14\x05\x12\x03\x05\x13", "newer", "newer",
         "Old password is incorrect", SecurityPageView::PasswordEntry::Old},
        {"new passwords differ", "secret", "newer", "newest", "New passwords do not match",
         SecurityPageView::PasswordEntry::New2},
        {"new password blank", "secret", "   ", "", "New password is blank",
         SecurityPageView::PasswordEntry::New1},
    };
    // Status is set to a marker first, so the equality below proves the handler wrote the refusal
    // text. PasswordRequired is reset for each case.
    for (const auto& c : cases) {
        settings_.PasswordRequired = true;
        ui_.Messages.clear();
        view_.Old = c.old;
        view_.New1 = c.new1;
        view_.New2 = c.new2;
        view_.Status = "(untouched)";
        view_.RefusedEntries.clear();
        logic_->SavePasswordClick();
        // Said in the status bar, not in a box the next typed key would answer.
        EXPECT_TRUE(ui_.Messages.empty()) << c.name;
        EXPECT_EQ(view_.Status, c.message) << c.name;
        ASSERT_EQ(view_.RefusedEntries.size(), 1u) << c.name;
        EXPECT_EQ(view_.RefusedEntries[0].first, c.refused) << c.name;
        EXPECT_TRUE(settings_.PasswordRequired) << c.name << ": the next start must still ask";
        EXPECT_EQ(StoredText("params.dbf", "PASSWORD"), stored) << c.name;
        EXPECT_EQ(view_.Old, QString::fromLatin1(c.old)) << c.name << ": the edits keep what was typed";
    }
}

// Each case writes its own stored password and a false USEPASSWD before the change. Success stores
// the swapped, trimmed new password, sets USEPASSWD and empties all three edits. For example, in
// the blanks case "secret " matches "secret", and " other" and "other  " are stored as "other".
TEST_F(SecurityTest, PasswordChanges)
{
    const struct {
        const char* name;
        const char* storedBefore;
        const char *old, *new1, *new2;
        const char* newPassword;
    } cases[] = {
        {"first password, nothing stored", "", "", "first", "first", "first"},
        {"the stored password", "secret", "secret", "other", "other", "other"},
        {"built-in password over another", "secret", "qPlaceholderSecrtz", "other", "other", "other"},
        {"blanks around every entry", "secret", "secret ", " other", "other  ", "other"},
        {"codes the swap does not undo", "secret", "secret", "br{ce}s|", "br{ce}s|", "br{ce}s|"},
    };
    // The field is written again at the top of each pass, so the second change below does not
    // carry into the next case.
    for (const auto& c : cases) {
        Write(params_, [&](db::Table& t) {
            t.fieldByName("PASSWORD").setAsString(data::SwapPasswordLetters(c.storedBefore));
            t.fieldByName("USEPASSWD").setAsBoolean(false);
        });
        settings_.PasswordRequired = true;
        ui_.Messages.clear();
        view_.Old = c.old;
        view_.New1 = c.new1;
        view_.New2 = c.new2;
        logic_->SavePasswordClick();
        EXPECT_TRUE(ui_.Messages.empty()) << c.name << ": " << (ui_.Messages.empty() ? "" : ui_.Messages[0].text);
        EXPECT_EQ(StoredText("params.dbf", "PASSWORD"), data::SwapPasswordLetters(c.newPassword)) << c.name;
        EXPECT_TRUE(StoredFlag("params.dbf", "USEPASSWD")) << c.name;
        EXPECT_EQ(view_.Status, "New password accepted") << c.name;
        EXPECT_TRUE(view_.Old.isEmpty() && view_.New1.isEmpty() && view_.New2.isEmpty()) << c.name;

        // The new password is accepted as the old one next time.
        view_.Old = c.newPassword;
        view_.New1 = view_.New2 = c.newPassword;
        // The old and new entries are the same password, and this change must also be accepted
        // without a message.
        logic_->SavePasswordClick();
        EXPECT_TRUE(ui_.Messages.empty()) << c.name << ": the password just set is refused";
    }
    // A password change never closes the dialog; this one check covers all five cases and their
    // repeat changes.
    EXPECT_EQ(view_.Closes, 0) << "the dialog stays open";
}

// Here the new entry holds a euro sign or is 101 characters long. Either one is refused with the
// first new edit marked, and nothing is written to PASSWORD.
TEST_F(SecurityTest, APasswordTheFieldCannotKeepIsRefused)
{
    for (const QString& typed : {QString::fromUtf8("pr\u20ACis"), QString(101, QLatin1Char('x'))}) {
        ui_.Messages.clear();
        view_.RefusedEntries.clear();
        // The old entry is empty, as in the first-password case, so only the new text can be the
        // cause of the refusal.
        view_.Old = "";
        view_.New1 = view_.New2 = typed;
        logic_->SavePasswordClick();
        EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessagesText();
        ASSERT_EQ(view_.RefusedEntries.size(), 1u);
        EXPECT_EQ(view_.RefusedEntries[0].first, SecurityPageView::PasswordEntry::New1);
        EXPECT_EQ(view_.Status, "New password is too long or holds a character that cannot be stored");
        EXPECT_EQ(StoredText("params.dbf", "PASSWORD"), "");
    }
}

}  // namespace
}  // namespace tw::settings::testing
