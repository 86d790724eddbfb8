/*
 * Builds a SetupDialogLogic in the test folder over newly created program tables and a schedule
 * database, with a view, host and volume list made of public fields that tests set before a call
 * and read after. SetUp opens the four tables the logic writes, binds the e-mail record to the
 * view and only then constructs the logic; TearDown destroys the logic before unbinding and
 * closing those tables. RecordingSetupView plays every page; its EmailLink listener acts like
 * edits bound to the e-mail record, copying typed texts into it at BeforePost and dropping them on
 * Cancel. RecordingSetupHost logs each main-window step as a line in Calls. The Stored helpers
 * reopen a file through a new cursor, so a test sees only what was posted.
 */
#pragma once
// The setup dialog's logic over the program folder's own new settings
// tables, with a view and a main window that record what was asked.

#include "app/testfolder.h"
#include "data/services/tablecreation.h"
#include "exchange/qb/sessionmanager.h"
#include "platform/db/table.h"
#include "settings/companyfilesearch.h"
#include "settings/setupdialoglogic.h"
#include "settings/smtpport.h"
#include "settings/volumes.h"
#include "support/recordinguserinterface.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tw::settings::testing {

// Every page of the dialog over plain values.
class RecordingSetupView : public SetupDialogView,
                           public GeneralPageView,
                           public AccountingPageView,
                           public SecurityPageView,
                           public EmailPageView,
                           public AutoBackupPageView,
                           public JobStatusPageView {
public:
    // The same object is handed over as all seven page interfaces, so every page's calls land in
    // this one set of fields.
    SetupPageViews Pages() { return {*this, *this, *this, *this, *this, *this, *this}; }

    void SetStatusText(const QString& text) override { Status = text; }
    // Closing only counts, so a test sees whether and how often the logic ended the dialog.
    void CloseDialog() override { ++Closes; }
    void SetDatabaseChangesEnabled(bool enabled) override { DatabaseChangesEnabled = enabled; }

    bool EnableAutoAccessChecked() const override { return AutoAccess; }
    void SetEnableAutoAccessChecked(bool checked) override { AutoAccess = checked; }
    void SetCompanyFileGroupEnabled(bool enabled) override { CompanyFileEnabled = enabled; }
    QString CompanyPath() const override { return Company; }
    void SetCompanyPath(const QString& path) override { Company = path; }
    void SetCompanyFiles(const QStringList& files) override { CompanyFiles = files; }
    std::optional<QString> SelectedCompanyFile() const override { return SelectedFile; }
    QString SearchDrive() const override { return Search; }
    // The search as the window runs it, on this thread; StopSearch stands for
    // the user's Stop before the first folder.
    CompanyFileSearchResult SearchCompanyFiles(const QString& volumeRoot) override
    {
        CompanyFileSearchProgress progress;
        progress.stop = StopSearch;
        // StopSearch is both the progress stop flag and the result's second member;
        // FoldersSearched keeps how many folders the search counted.
        CompanyFileSearchResult result{FindCompanyFiles(volumeRoot, &progress), StopSearch};
        FoldersSearched = progress.foldersSearched;
        return result;
    }
    std::optional<QString> ChooseCompanyFile(const QString& initialFolder) override
    {
        // Keeps the folder the chooser would open in; a PickedFile of nullopt answers as a
        // cancelled chooser.
        ChooserFolder = initialFolder;
        return PickedFile;
    }

    int QuickBooksEditionIndex() const override { return Edition; }
    void SetQuickBooksEditionIndex(int index) override { Edition = index; }
    int HelpLevelIndex() const override { return HelpLevel; }
    void SetHelpLevelIndex(int index) override { HelpLevel = index; }
    int TaskHintLevelIndex() const override { return HintLevel; }
    void SetTaskHintLevelIndex(int index) override { HintLevel = index; }
    bool ShowResourcesChecked() const override { return ShowResources; }
    void SetShowResourcesChecked(bool checked) override { ShowResources = checked; }
    int WorkCalendarIndex() const override { return WorkCalendar; }
    void SetWorkCalendarIndex(int index) override { WorkCalendar = index; }
    int ResourceDisplayIndex() const override { return ResourceDisplay; }
    void SetResourceDisplayIndex(int index) override { ResourceDisplay = index; }

    int AccessIndex() const override { return Access; }
    void SetAccessIndex(int index) override { Access = index; }
    void SetAccessPanelEnabled(bool enabled) override { AccessPanelEnabled = enabled; }
    void SetReadOnlyMessage(const QString& text) override { ReadOnlyMsg = text; }
    void SetPasswordMessage(const QString& text) override { PasswordMsg = text; }
    QString OldPassword() const override { return Old; }
    QString NewPassword1() const override { return New1; }
    QString NewPassword2() const override { return New2; }
    void ClearPasswordEdits() override { Old = New1 = New2 = QString(); }
    void RefusePasswordEntry(PasswordEntry entry, const QString& why) override
    {
        // Each refusal sets Status to the reason and also appends it, so a test can check the
        // latest text and every refusal in order.
        Status = why;
        RefusedEntries.emplace_back(entry, why);
    }
    void RefusePort(const QString& why) override
    {
        Status = why;
        RefusedPorts.push_back(why);
    }
    void RefuseEmailText(EmailText field, const QString& why) override
    {
        Status = why;
        RefusedEmailTexts.emplace_back(field, why);
    }

    bool SelectOutlookChecked() const override { return Outlook; }
    void SetSelectOutlookChecked(bool checked) override { Outlook = checked; }
    bool UseAuthChecked() const override { return UseAuth; }
    void SetUseAuthChecked(bool checked) override { UseAuth = checked; }
    QString OutlookPath() const override { return MailProgram; }
    void SetOutlookPath(const QString& path) override { MailProgram = path; }
    void SetOutlookControlsEnabled(bool enabled) override { OutlookEnabled = enabled; }
    void SetDirectSettingsEnabled(bool enabled) override { DirectEnabled = enabled; }
    void SetAuthenticationFieldsEnabled(bool enabled) override { AuthFieldsEnabled = enabled; }
    // As the edits bound to the e-mail record: they show the record until
    // typed into, and a post of the record stores what was typed.
    EmailFieldTexts EmailFields() const override
    {
        // Typed texts win over the record, like an edit typed into; with none, an unbound or empty
        // record gives default texts, else each field's text, the port as the number EMAILPRT
        // reads as.
        if (Typed)
            return *Typed;
        if (!EmailRecord || EmailRecord->isEmpty())
            return {};
        db::Table& t = *EmailRecord;
        const auto text = [&t](const char* field) { return QString::fromStdString(t.fieldByName(field).asString()); };
        return {text("EMAILH"), QString::number(t.fieldByName("EMAILPRT").asInteger()), text("EMAILUID"),
                text("EMAILPW"), text("EMAILFR")};
    }
    void TypeEmailFields(const EmailFieldTexts& fields) { Typed = fields; }
    // Moves the listener from the old table to the new one; nullptr only unbinds, which TearDown
    // does before closing the table.
    void BindEmailRecord(db::Table* table)
    {
        if (EmailRecord)
            EmailRecord->removeListener(&emailLink_);
        EmailRecord = table;
        if (EmailRecord)
            EmailRecord->addListener(&emailLink_);
    }
    // nullopt answers as a cancelled chooser.
    std::optional<QString> ChooseMailProgram() override { return PickedProgram; }

    bool EnableAutoBackupChecked() const override { return AutoBackup; }
    void SetEnableAutoBackupChecked(bool checked) override { AutoBackup = checked; }
    void SetMediaPanelEnabled(bool enabled) override { MediaEnabled = enabled; }
    QString BackupDrive() const override { return Drive; }
    void SetBackupDrive(const QString& root) override { Drive = root; }
    QString TreeBaseFolder() const override { return TreeBase; }
    // Setting the base also resets the list folder to it, where the tree starts.
    void SetTreeBaseFolder(const QString& folder) override { TreeBase = ListPath = folder; }
    // A tree cannot go above its base folder.
    void TreeGoUp() override
    {
        // Cuts the last path part, e.g. "/mnt/a/b" becomes "/mnt/a"; from "/mnt" lastIndexOf gives
        // 0 and the max keeps "/" rather than an empty string.
        if (ListPath != TreeBase)
            ListPath = ListPath.left(std::max<qsizetype>(ListPath.lastIndexOf('/'), 1));
    }
    QString ListFolder() const override { return ListPath; }
    void SetListHint(const QString& text) override { ListHint = text; }
    void SetBackupStatus(const QString& text) override { BackupStatus = text; }
    void ShowDriveSpace(std::uint64_t usedBytes, std::uint64_t freeBytes, const QString& label) override
    {
        Used = usedBytes;
        Free = freeBytes;
        SizeLabel = label;
    }

    StatusEditTexts StatusEdits() const override { return Statuses; }
    void SetStatusEdits(const StatusEditTexts& texts) override { Statuses = texts; }
    void RefuseStatusEdit(int index, const QString& why) override
    {
        Status = why;
        RefusedStatuses.emplace_back(index, why);
    }

    // A test can tell from this text that nothing set the status, not even to an empty text.
    QString Status = QStringLiteral("(untouched)");
    std::vector<std::pair<PasswordEntry, QString>> RefusedEntries;
    std::vector<QString> RefusedPorts;
    std::vector<std::pair<EmailText, QString>> RefusedEmailTexts;
    std::vector<std::pair<int, QString>> RefusedStatuses;
    int Closes = 0;
    bool DatabaseChangesEnabled = true;
    // -1 marks an index the logic has not set.
    int Edition = -1, HelpLevel = -1, HintLevel = -1, WorkCalendar = -1, ResourceDisplay = -1;
    bool ShowResources = false;
    bool AutoAccess = false, CompanyFileEnabled = true;
    QString Company, Search, ChooserFolder;
    bool StopSearch = false;
    int FoldersSearched = -1;
    QStringList CompanyFiles;
    std::optional<QString> SelectedFile, PickedFile;
    int Access = -1;
    bool AccessPanelEnabled = true;
    QString ReadOnlyMsg, PasswordMsg, Old, New1, New2;
    bool Outlook = false, UseAuth = false;
    QString MailProgram;
    // Enables start true, so a false can only come from the logic disabling the control.
    bool OutlookEnabled = true, DirectEnabled = true, AuthFieldsEnabled = true;
    // Texts typed but not yet posted; the listener empties it when the bound record is posted or
    // cancelled.
    std::optional<EmailFieldTexts> Typed;
    db::Table* EmailRecord = nullptr;
    std::optional<QString> PickedProgram;
    StatusEditTexts Statuses;
    bool AutoBackup = false, MediaEnabled = true;
    QString Drive, TreeBase, ListPath, ListHint, BackupStatus, SizeLabel;
    // Starting at 1, a zero here can only come from ShowDriveSpace.
    std::uint64_t Used = 1, Free = 1;

private:
    // Listens on the bound e-mail record so the view behaves like edits bound to it.
    class EmailLink : public db::TableListener {
    public:
        explicit EmailLink(RecordingSetupView& view) : view_(view) {}
        void TableChanged(db::Table& table, db::TableEvent event, int) override
        {
            // A cancel drops the typing, as bound edits go back to showing the record.
            if (event == db::TableEvent::Cancelled) {
                view_.Typed.reset();
            } else if (event == db::TableEvent::BeforePost && view_.Typed) {
                // std::exchange takes the typed texts and empties Typed before the fields are
                // written, so after the post EmailFields shows the record again.
                const EmailFieldTexts typed = *std::exchange(view_.Typed, std::nullopt);
                table.fieldByName("EMAILH").setAsString(typed.Host.toStdString());
                // As the port's edit: a port as its digits, a text that is no port not at all.
                if (typed.Port.trimmed().isEmpty())
                    table.fieldByName("EMAILPRT").clear();
                else if (const std::optional<int> port = ParseSmtpPort(typed.Port))
                    StoreSmtpPort(table.fieldByName("EMAILPRT"), *port);
                // User, password and sender are stored as typed, blanks included, which is why
                // EMAILUID reads back with its leading blanks.
                table.fieldByName("EMAILUID").setAsString(typed.UserId.toStdString());
                table.fieldByName("EMAILPW").setAsString(typed.Password.toStdString());
                table.fieldByName("EMAILFR").setAsString(typed.From.toStdString());
            }
        }

    private:
        RecordingSetupView& view_;
    };
    // One listener per view, registered and removed only through BindEmailRecord.
    EmailLink emailLink_{*this};
};

// Volumes as a test lays them out: mount points under the test's folder.
class FixedVolumes : public VolumeList {
public:
    // Answers with whatever List the test filled, empty by default.
    std::vector<Volume> Volumes() const override { return List; }
    std::vector<Volume> List;
};

// Each main-window step appends a fixed line to Calls, so tests compare the order of steps as a
// list of strings.
class RecordingSetupHost : public SetupHost {
public:
    void ApplyHelpLevel(int level) override { Calls.push_back("help level " + std::to_string(level)); }
    bool EnsureResourceCalendars() override
    {
        Calls.push_back("resource calendars");
        return CalendarsMade;
    }
    void CompanyRecordChanged() override { Calls.push_back("company record changed"); }
    // Judged, then stored and every task laid again, as the session does it.
    std::optional<std::string> ChangeCalendarMode(int mode, const std::function<bool()>& store) override
    {
        // The plan is logged first; a set ModeClash is returned without calling store, so nothing
        // is stored. Otherwise store runs, only a true result logs the recompute, and nullopt
        // tells the logic the change went through.
        Calls.push_back("plan calendar mode " + std::to_string(mode));
        if (ModeClash)
            return ModeClash;
        if (store())
            Calls.push_back("recompute task ends");
        return std::nullopt;
    }
    std::optional<std::string> ModeClash;  // what the plan of the mode's re-lay finds
    bool CalendarsMade = true;             // every resource has its calendar record
    void ShowWorkCalendarMode(int mode) override { Calls.push_back("calendar mode " + std::to_string(mode)); }
    void ApplyReadOnlyAccess(bool readOnly) override { Calls.push_back(readOnly ? "read-only" : "read-write"); }
    void CloseAllTables() override { Calls.push_back("close tables"); }
    void OpenAllTables() override { Calls.push_back("open tables"); }
    bool AskPassword() override
    {
        Calls.push_back("ask password");
        return PasswordGiven;
    }
    void TerminateProgram() override { Calls.push_back("terminate"); }
    void OpenHelpPage(const QString& page) override { HelpPages << page; }
    int TaskStatusIndex() const override { return StatusIndex; }
    void SetTaskStatusIndex(int index) override { StatusIndex = index; }
    void SetTaskStatusItems(const QStringList& items) override
    {
        StatusItems = items;
        StatusIndex = -1;  // a radio group loses its selection with its items
    }
    void UntickRestrictToSelectedStatus() override { RestrictToSelectedStatus = false; }
    void ApplyJobStatusTexts(const QStringList& texts) override { AppliedTexts = texts; }
    std::unique_ptr<qb::SessionManager> OpenAccountingLink() override
    {
        Calls.push_back("open accounting link");
        // With Link set, it builds the session manager; unset, the logic gets null.
        return Link ? Link() : nullptr;
    }
    // Counted apart from the main window's steps.
    void SettingsShowing() override { ++Showings; }
    void SettingsChanged() override { ++Changes; }

    std::vector<std::string> Calls;
    std::function<std::unique_ptr<qb::SessionManager>()> Link;
    int Showings = 0, Changes = 0;
    bool PasswordGiven = false;
    // Starts at 2, and SetTaskStatusItems drops it to -1 with the items.
    int StatusIndex = 2;
    QStringList StatusItems;
    // Starts true, so UntickRestrictToSelectedStatus shows as false.
    bool RestrictToSelectedStatus = true;
    QStringList AppliedTexts;
    QStringList HelpPages;
};

class SetupTest : public app::testing::TestFolder {
protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        std::filesystem::create_directories(dir_);
        data::CreateMissingProgramTables(dir_.string());
        Open(params_, "params.dbf");
        Open(email_, "eparams.dbf");
        // Bound before the logic is built, so every post of the e-mail record, including one made
        // while showing, runs through the listener.
        view_.BindEmailRecord(&email_);
        Open(qbSetup_, "qbsetup.dbf");
        const std::filesystem::path database = dir_ / "scheduler";
        std::filesystem::create_directories(database);
        data::CreateScheduleDatabase(database.string());
        company_.setFolder(database.string());
        company_.setTableName("mycomp.dbf");
        company_.open();
        // One company record is appended and posted so first() in the logic and in
        // StoredCompanyMode finds a record.
        company_.append();
        company_.post();
        settings_.JobStatusTexts = {"Awarded", "Closed", "In progress", "None", "Not awarded", "Pending"};
        // The logic keeps the view pages, host, interface, settings, tables and volumes it is
        // given, which is why it is the first thing TearDown destroys.
        logic_ = std::make_unique<SetupDialogLogic>(view_.Pages(), host_, ui_, settings_,
                                                    SetupTables{params_, email_, qbSetup_, company_},
                                                    volumes_);
    }
    void TearDown() override
    {
        logic_.reset();
        // Unbinding before close leaves the e-mail table without the view's listener when it is
        // closed.
        view_.BindEmailRecord(nullptr);
        params_.close();
        email_.close();
        qbSetup_.close();
        company_.close();
        TestFolder::TearDown();
    }

    void Open(db::Table& table, const char* file)
    {
        table.setFolder(dir_.string());
        table.setTableName(file);
        table.open();
    }

    // Fields as another cursor reads them from the file.
    std::string StoredText(const char* file, const char* field)
    {
        db::Table table;
        Open(table, file);
        table.first();
        return table.fieldByName(field).asString();
    }
    bool StoredFlag(const char* file, const char* field)
    {
        db::Table table;
        Open(table, file);
        table.first();
        return table.fieldByName(field).asBoolean();
    }
    std::int64_t StoredNumber(const char* file, const char* field)
    {
        db::Table table;
        Open(table, file);
        table.first();
        return table.fieldByName(field).asInteger();
    }
    // Posting here fires the view's listener, which writes nothing of its own while Typed is
    // empty.
    void Write(db::Table& table, const std::function<void(db::Table&)>& write)
    {
        table.first();
        table.edit();
        write(table);
        table.post();
    }

    // Reads PAPERO from the first company record through a new cursor on the scheduler folder.
    std::int64_t StoredCompanyMode()
    {
        db::Table table;
        table.setFolder((dir_ / "scheduler").string());
        table.setTableName("mycomp.dbf");
        table.open();
        table.first();
        return table.fieldByName("PAPERO").asInteger();
    }

    db::Table params_, email_, qbSetup_, company_;
    RecordingSetupView view_;
    RecordingSetupHost host_;
    data::RecordingUserInterface ui_;
    SetupSettings settings_;
    FixedVolumes volumes_;
    std::unique_ptr<SetupDialogLogic> logic_;
};

}  // namespace tw::settings::testing
