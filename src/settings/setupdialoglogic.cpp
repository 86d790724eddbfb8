#include "settings/setupdialoglogic.h"

#include "data/layouts/namefit.h"
#include "data/services/userinterface.h"
#include "platform/db/dbf_format.h"
#include "platform/db/table.h"
#include "settings/settingsrecord.h"
#include "settings/setuppassword.h"
#include "settings/smtpport.h"

#include <limits>

namespace tw::settings {

namespace {

const QString kPasswordRequired = QStringLiteral("Password is required on startup");
const QString kNoPasswordRequired = QStringLiteral("No password is required on startup");
const QString kMayChangeSchedule = QStringLiteral("This Tarnwick is allowed to change the schedule");
const QString kCannotChangeSchedule = QStringLiteral("This Tarnwick cannot change the schedule");

constexpr int kChoiceReadWrite = 0;
constexpr int kChoiceReadOnly = 1;
constexpr int kChoiceWithPassword = 2;
// The fields of params.dbf the status names are kept in, in the order of the
// page's edits; each name takes what its own field holds (the table's layout).
constexpr const char* kStatusFields[] = {"PENDING", "AWARDED", "INPROGRESS", "NONE", "CLOSED", "NAWARDED"};
constexpr int kDefaultSmtpPort = 25;

QString FieldText(db::Table& table, const char* field)
{
    return QString::fromStdString(table.fieldByName(field).asString());
}

void SetFieldText(db::Table& table, const char* field, const QString& text)
{
    table.fieldByName(field).setAsString(text.toStdString());
}

}  // namespace

bool SetupDialogLogic::WriteRecord(db::Table& table, const std::function<void(db::Table&)>& write,
                                   bool refresh)
{
    return WriteSettingsRecord(table, write, refresh, ui_);
}

bool SetupDialogLogic::PathFits(const QString& path, std::size_t fieldWidth, const char* what)
{
    // Measured as the field keeps it: one place a letter, and only letters
    // the tables have a code for (a UTF-8 count refused a "Büro" path that
    // fits, and a "Łabędzki" one failed at the write).
    const std::string text = path.toStdString();
    std::string refusal;
    if (const std::string missing = db::CharactersWithoutAnsiCode(text); !missing.empty())
        refusal = std::string(what) + " cannot be kept: Tarnwick's tables have no place for \"" + missing
            + "\":\n" + text;
    else if (static_cast<std::size_t>(data::CharacterCount(text)) > fieldWidth)
        refusal = std::string(what) + " is longer than the setting can keep (" + std::to_string(fieldWidth)
            + " characters):\n" + text;
    if (refusal.empty())
        return true;
    ui_.ShowMessage(refusal, kSettingsErrorCaption, data::MessageIcon::Stop);
    return false;
}

bool SetupDialogLogic::ShowSetup()
{
    if (shown_)
        return false;
    host_.SettingsShowing();
    pages_.Accounting.SetEnableAutoAccessChecked(settings_.QBManualCompanyFile == 0);
    pages_.General.SetHelpLevelIndex(settings_.HelpLevel);
    pages_.General.SetTaskHintLevelIndex(settings_.ChartHintLevel);
    pages_.General.SetShowResourcesChecked(settings_.ShowAssignedResources);
    EnableAutoAccessClick();
    LoadAutoBackup();
    shown_ = true;

    readOnlyChoice_ = settings_.ReadOnlyAccess;
    pages_.Dialog.SetDatabaseChangesEnabled(!readOnlyChoice_);
    pages_.Security.SetReadOnlyMessage(
        readOnlyChoice_ ? QStringLiteral("This Tarnwick cannot change the database")
                        : QStringLiteral("This Tarnwick is allowed to change the database"));

    pages_.Accounting.SetCompanyPath(settings_.QBCompanyFile);
    pages_.General.SetQuickBooksEditionIndex(settings_.QBEdition);
    pages_.General.SetResourceDisplayIndex(settings_.ResourceDisplayMode);
    pages_.General.SetWorkCalendarIndex(settings_.WorkCalendarMode);
    pages_.JobStatus.SetStatusEdits({settings_.JobStatusTexts.value(5), settings_.JobStatusTexts.value(0),
                                     settings_.JobStatusTexts.value(2), settings_.JobStatusTexts.value(3),
                                     settings_.JobStatusTexts.value(1), settings_.JobStatusTexts.value(4)});
    pages_.Security.SetPasswordMessage(settings_.PasswordRequired ? kPasswordRequired : kNoPasswordRequired);

    db::Table& email = SettingsRecord(tables_.EParams);
    if (!email.isEmpty()) {
        pages_.Email.SetUseAuthChecked(email.fieldByName("EMAILUA").asBoolean());
        pages_.Email.SetSelectOutlookChecked(email.fieldByName("EMAILUO").asBoolean());
        pages_.Email.SetOutlookPath(FieldText(email, "EMAILPT"));
    }
    // Shown, not saved: the ticks loaded are what the record holds.
    ShowEmailChoices();
    shownEdition_ = settings_.QBEdition;
    shownDisplay_ = settings_.ResourceDisplayMode;
    shownCompanyPath_ = settings_.QBCompanyFile;
    shownStatusTexts_ = pages_.JobStatus.StatusEdits();

    // The requirement start-up obeys is USEPASSWD: showing it never drops it,
    // whatever access choice an earlier run left behind.
    ShowSecurityState(settings_.PasswordRequired ? kChoiceWithPassword : settings_.AccessChoice);
    pages_.Dialog.SetStatusText(QString());
    return true;
}

void SetupDialogLogic::FormClose()
{
    if (!shown_)
        return;
    shown_ = false;
    host_.SettingsChanged();
}

void SetupDialogLogic::CloseDialog()
{
    pages_.Dialog.CloseDialog();
    FormClose();
}

// --- Security page ----------------------------------------------------------------------------------

void SetupDialogLogic::ShowSecurityState(int choice)
{
    pages_.Security.SetAccessIndex(choice);
    if (choice == kChoiceReadWrite || choice == kChoiceReadOnly) {
        // Relaxing the access needs the password given in this run.
        if (!settings_.PasswordAccepted) {
            pages_.Security.SetAccessIndex(settings_.AccessChoice);
            return;
        }
        pages_.Security.SetReadOnlyMessage(choice == kChoiceReadOnly ? kCannotChangeSchedule
                                                                     : kMayChangeSchedule);
        readOnlyChoice_ = choice == kChoiceReadOnly;
        settings_.PasswordRequired = false;
        pages_.Security.SetPasswordMessage(kNoPasswordRequired);
        settings_.AccessChoice = choice;
        return;
    }
    if (choice != kChoiceWithPassword)
        return;
    pages_.Security.SetReadOnlyMessage(kMayChangeSchedule);
    readOnlyChoice_ = false;
    settings_.PasswordRequired = true;
    settings_.AccessChoice = kChoiceWithPassword;
    pages_.Security.SetPasswordMessage(kPasswordRequired);
}

void SetupDialogLogic::AccessPanelClick()
{
    ShowSecurityState(pages_.Security.AccessIndex());
}

void SetupDialogLogic::SecuritySaveClick()
{
    if (!settings_.PasswordRequired)
        settings_.PasswordAccepted = false;
    else
        pages_.Security.SetAccessPanelEnabled(settings_.PasswordAccepted);
    settings_.ReadOnlyAccess = readOnlyChoice_;
    host_.ApplyReadOnlyAccess(readOnlyChoice_);
    host_.CloseAllTables();
    host_.OpenAllTables();
    const int index = pages_.Security.AccessIndex();
    ShowSecurityState(index);
    if (index == kChoiceWithPassword) {
        settings_.PasswordRequired = true;
        pages_.Security.SetPasswordMessage(kPasswordRequired);
    }
    // The choice is stored with the requirement, not left for the exit: a
    // run that ends without it must not leave the two disagreeing.
    const bool required = settings_.PasswordRequired;
    const int choice = settings_.AccessChoice;
    const bool readOnly = settings_.ReadOnlyAccess;
    if (!WriteRecord(tables_.Params, [&](db::Table& params) {
            params.fieldByName("USEPASSWD").setAsBoolean(required);
            params.fieldByName("CBID1").setAsInteger(choice);
            params.fieldByName("USEPOSTAL").setAsBoolean(readOnly);
        }, false))
        return;
    CloseDialog();
}

void SetupDialogLogic::CallLoginClick()
{
    settings_.PasswordAccepted = false;
    if (host_.AskPassword()) {
        settings_.PasswordAccepted = true;
        pages_.Security.SetAccessPanelEnabled(true);
        return;
    }
    settings_.LoginRefused = true;
    host_.CloseAllTables();
    host_.TerminateProgram();
    CloseDialog();
}

// A refusal leaves PasswordRequired as it was: clearing it would let the next
// start skip the password that params.dbf still asks for. Said in the status
// bar, the entry at fault marked: a box took the keys typed on as its answer.
void SetupDialogLogic::RefusePassword(SecurityPageView::PasswordEntry entry, const QString& text)
{
    pages_.Security.RefusePasswordEntry(entry, text);
}

void SetupDialogLogic::SavePasswordClick()
{
    db::Table& params = SettingsRecord(tables_.Params);
    const std::string storedField = params.isEmpty() ? std::string() : params.fieldByName("PASSWORD").asString();
    if (!PasswordMatches(pages_.Security.OldPassword(), storedField)) {
        RefusePassword(SecurityPageView::PasswordEntry::Old, QStringLiteral("Old password is incorrect"));
        return;
    }
    const QString new1 = TrimPasswordEntry(pages_.Security.NewPassword1());
    const QString new2 = TrimPasswordEntry(pages_.Security.NewPassword2());
    if (new1 != new2) {
        RefusePassword(SecurityPageView::PasswordEntry::New2, QStringLiteral("New passwords do not match"));
        return;
    }
    if (new1.isEmpty()) {
        RefusePassword(SecurityPageView::PasswordEntry::New1, QStringLiteral("New password is blank"));
        return;
    }
    const std::optional<std::string> stored = StoredPasswordForm(new1);
    const auto width = static_cast<std::size_t>(data::CharFieldWidth("params.dbf", "PASSWORD"));
    if (!stored || stored->size() > width) {
        RefusePassword(SecurityPageView::PasswordEntry::New1,
                       QStringLiteral("New password is too long or holds a character that cannot be stored"));
        return;
    }
    const bool required = settings_.PasswordRequired;
    const int choice = settings_.AccessChoice;
    if (!WriteRecord(tables_.Params, [&](db::Table& record) {
            record.fieldByName("PASSWORD").setAsString(*stored);
            record.fieldByName("USEPASSWD").setAsBoolean(required);
            record.fieldByName("CBID1").setAsInteger(choice);
        }, false))
        return;
    pages_.Security.ClearPasswordEdits();
    pages_.Dialog.SetStatusText(QStringLiteral("New password accepted"));
}

// --- E-mail page ------------------------------------------------------------------------------------

// The edit showing the record's own port is nothing typed: a record never
// given a port holds 0, which the start-up reads as the standard port.
bool SetupDialogLogic::HoldsStoredPort(const QString& shown)
{
    db::Table& email = SettingsRecord(tables_.EParams);
    bool isNumber = false;
    const int port = shown.trimmed().toInt(&isNumber);
    return isNumber && !email.isEmpty() && port == email.fieldByName("EMAILPRT").asInteger();
}

bool SetupDialogLogic::RefuseTypedEmailFields()
{
    // The edits write themselves into the record when it is posted; what
    // they hold is checked first. The port's field takes nothing but a port;
    // left empty, it is the standard port.
    const EmailFieldTexts typed = pages_.Email.EmailFields();
    const QString& typedPort = typed.Port;
    if (!typedPort.trimmed().isEmpty() && !ParseSmtpPort(typedPort) && !HoldsStoredPort(typedPort)) {
        // Said in the status bar, the port marked: a box took the keys typed
        // on as its answer.
        pages_.Email.RefusePort(QString::fromStdString(SmtpPortMessage(typedPort)));
        return true;
    }
    // So are the texts, for letters eparams.dbf has no code for: the write
    // failed in a box the next key answered and the record was read again
    // over what the user typed. Their widths the bound edits keep by
    // themselves; a record a wider layout left is shown and kept whole.
    using Text = EmailPageView::EmailText;
    const std::pair<Text, const QString*> texts[] = {
        {Text::Host, &typed.Host}, {Text::UserId, &typed.UserId},
        {Text::Password, &typed.Password}, {Text::From, &typed.From}};
    for (const auto& [field, text] : texts) {
        const char* const what = field == Text::Host     ? "The SMTP server name"
                                 : field == Text::UserId ? "The mail user ID"
                                 : field == Text::Password ? "The mail password"
                                                           : "The from mail address";
        const std::string why =
            data::NameRefusal(text->toStdString(), std::numeric_limits<int>::max(), what, "the mail setting");
        if (!why.empty()) {
            pages_.Email.RefuseEmailText(field, QString::fromStdString(why));
            return true;
        }
    }
    return false;
}

bool SetupDialogLogic::PostTypedEmailFields()
{
    return !RefuseTypedEmailFields() && WriteRecord(tables_.EParams, [](db::Table&) {}, true);
}

void SetupDialogLogic::SelectOutlookClick()
{
    const bool outlook = pages_.Email.SelectOutlookChecked();
    // The switch is written with the record: one that cannot be posted
    // leaves the switch as it was.
    if (RefuseTypedEmailFields()) {
        pages_.Email.SetSelectOutlookChecked(!outlook);
        return;
    }
    ShowEmailChoices();
    PostTypedEmailFields();
    WriteRecord(tables_.EParams, [outlook](db::Table& email) {
        email.fieldByName("EMAILUO").setAsBoolean(outlook);
    }, false);
    UseAuthClick();
}

void SetupDialogLogic::ShowEmailChoices()
{
    const bool outlook = pages_.Email.SelectOutlookChecked();
    pages_.Email.SetOutlookControlsEnabled(outlook);
    pages_.Email.SetDirectSettingsEnabled(!outlook);
    pages_.Email.SetAuthenticationFieldsEnabled(pages_.Email.UseAuthChecked() && !outlook);
}

void SetupDialogLogic::UseAuthClick()
{
    const bool useAuth = pages_.Email.UseAuthChecked();
    if (RefuseTypedEmailFields()) {
        pages_.Email.SetUseAuthChecked(!useAuth);
        return;
    }
    pages_.Email.SetAuthenticationFieldsEnabled(useAuth && !pages_.Email.SelectOutlookChecked());
    WriteRecord(tables_.EParams, [useAuth](db::Table& email) {
        email.fieldByName("EMAILUA").setAsBoolean(useAuth);
    }, true);
}

void SetupDialogLogic::BrowseForOutlookClick()
{
    const std::optional<QString> program = pages_.Email.ChooseMailProgram();
    if (!program)
        return;
    const auto width = static_cast<std::size_t>(data::CharFieldWidth("eparams.dbf", "EMAILPT"));
    if (!PathFits(*program, width, "The mail program's path"))
        return;
    pages_.Email.SetOutlookPath(*program);
    if (!WriteRecord(tables_.EParams, [&](db::Table& email) { SetFieldText(email, "EMAILPT", *program); },
                     true))
        return;
    settings_.Email.MailProgram = pages_.Email.OutlookPath();
}

void SetupDialogLogic::SaveEMailSettingsClick()
{
    if (!PostTypedEmailFields())
        return;
    db::Table& email = SettingsRecord(tables_.EParams);
    mail::MailSettings& e = settings_.Email;
    e.Host = FieldText(email, "EMAILH");
    e.UserId = FieldText(email, "EMAILUID").trimmed();
    e.Password = FieldText(email, "EMAILPW").trimmed();
    e.From = FieldText(email, "EMAILFR");
    settings_.EmailListText = FieldText(email, "EMAILLI");
    // As at start-up, a port never set means the standard SMTP port.
    e.SmtpPort = static_cast<int>(email.fieldByName("EMAILPRT").asInteger());
    if (e.SmtpPort == 0) {
        e.SmtpPort = kDefaultSmtpPort;
        WriteRecord(email, [](db::Table& record) {
            record.fieldByName("EMAILPRT").setAsInteger(kDefaultSmtpPort);
        }, true);
    }
    e.UseAuthentication = pages_.Email.UseAuthChecked();
    e.UseMailProgram = pages_.Email.SelectOutlookChecked();
    CloseDialog();
}

// --- Job status page --------------------------------------------------------------------------------

void SetupDialogLogic::SaveJobStatusDefsClick()
{
    if (!shown_)
        return;
    // Every text is checked before anything changes: a name the field cannot
    // keep (a letter params.dbf has no code for) failed the write in a box the
    // next key answered, and the program went on with the new names, said
    // "saved" and closed while params.dbf kept the old ones.
    StatusEditTexts typed = pages_.JobStatus.StatusEdits();
    for (std::size_t i = 0; i < typed.size(); ++i) {
        typed[i] = typed[i].trimmed();
        const std::string why =
            data::NameRefusal(typed[i].toStdString(), data::CharFieldWidth("params.dbf", kStatusFields[i]),
                              "The status name", "a status name");
        if (!why.empty()) {
            pages_.JobStatus.RefuseStatusEdit(static_cast<int>(i), QString::fromStdString(why));
            return;
        }
    }
    const int selected = host_.TaskStatusIndex();
    host_.UntickRestrictToSelectedStatus();
    // Named references rather than a structured binding: the writer below
    // captures them, which clang takes of a binding only from version 16.
    const QString& pending = typed[0];
    const QString& awarded = typed[1];
    const QString& inProgress = typed[2];
    const QString& none = typed[3];
    const QString& closed = typed[4];
    const QString& notAwarded = typed[5];
    // A write that failed (said by WriteRecord) leaves the program's names as
    // params.dbf keeps them, and the dialog open.
    // Only the names typed over are written: one left as shown keeps what
    // another workstation may have saved since.
    const StatusEditTexts shown = shownStatusTexts_;
    const auto setTyped = [&](db::Table& params, std::size_t i, const QString& text) {
        if (text != shown[i].trimmed())
            SetFieldText(params, kStatusFields[i], text);
    };
    if (!WriteRecord(tables_.Params, [&](db::Table& params) {
            setTyped(params, 0, pending);
            setTyped(params, 1, awarded);
            setTyped(params, 2, inProgress);
            setTyped(params, 3, none);
            setTyped(params, 4, closed);
            setTyped(params, 5, notAwarded);
        }, true))
        return;
    shownStatusTexts_ = typed;
    settings_.JobStatusTexts = {awarded, closed, inProgress, none, notAwarded, pending};
    host_.SetTaskStatusItems(settings_.JobStatusTexts);
    host_.ApplyJobStatusTexts(settings_.JobStatusTexts);
    pages_.Dialog.SetStatusText(QStringLiteral("Job status definitions saved"));
    host_.SetTaskStatusIndex(selected);
    CloseDialog();
}

}  // namespace tw::settings
