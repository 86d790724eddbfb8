/*
 * Implements the two database-name dialogs on one form. DatabaseSelection turns clicks into calls
 * to the shared name work (switching, creating, saving). It also serves as the DatabaseSwitchHost
 * that reads and writes the main window's session state for its database. Fill must run before
 * each showing: it colours the fields, gives an unnamed database the start-up's name, reloads the
 * name list and places the window. A switch runs at once under an hourglass and ends in the
 * subclass's AfterSwitch. A created name is saved on a worker, whose outcome the WaitOnSave timer
 * picks up and reports. The two subclasses differ only in session fields, rules, caption, help
 * page and what follows a switch.
 */
#include "app/databaseselection.h"

#include "controls/base/fccontrol.h"
#include "controls/base/fcformkeys.h"
#include "controls/data/fcdbedit.h"
#include "controls/edits/fconeline.h"
#include "controls/foundation/fcplacement.h"
#include "session/appservices.h"
#include "app/fieldcolour.h"
#include "app/features/allfeatures.h"
#include "app/mainscreen.h"
#include "controls/shell/fcdrivetable.h"
#include "data/services/busyscopes.h"
#include "platform/db/aliases.h"
#include "platform/db/database.h"
#include "settings/volumes.h"
#include "ui_databaseselection.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QDir>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace tw::app {

namespace {

// Polling period of the save timer: a finished save is reported at the first tick after it ends,
// so up to about three seconds late.
constexpr int kWaitOnSaveMs = 3000;
// Width of the status bar's only pane, pane 0, which StatusText and SetStatusText use.
constexpr int kStatusPanelWidth = 393;
// Every kind of drive the box may show (it never lists unknown or rootless ones).
constexpr controls::shell::TDriveTypes kDatabaseDriveTypes =
    controls::shell::kDefaultDriveTypes | controls::shell::DriveTypeBit(controls::shell::dtUnknown) |
    controls::shell::DriveTypeBit(controls::shell::dtNoDrive);

// Every refusal and error box in this file comes through here, application-modal with a stop icon;
// the text comes before the caption.
void ShowStop(QWidget* parent, const QString& text, const QString& caption)
{
    ShowMessageBox(parent, text, caption, MessageIcon::Stop, MessageModality::Application);
}

}  // namespace

// Mount points in the table's order; an empty table gives an empty list.
QStringList VolumeRoots(const controls::shell::DriveTable& drives)
{
    QStringList roots;
    for (const controls::shell::DriveInfo& drive : drives.Drives())
        roots << drive.mountPoint;
    return roots;
}

// Reads the drives as they are at the call, so two calls may differ.
QStringList MountPoints()
{
    return VolumeRoots(*settings::CurrentDrives());
}

DatabaseSelection::DatabaseSelection(TMainScreen* mainScreen, DatabaseDialogHost& host,
                                     const MainScreenDatabase& members,
                                     const DatabaseNameRules& rules, db::AliasConfig& session,
                                     db::Database& database, const QString& caption, const QString& helpPage,
                                     QWidget* parent)
    : QDialog(parent),
      mainScreen_(mainScreen),
      host_(host),
      members_(members),
      ui(std::make_unique<Ui::DatabaseSelection>()),
      rules_(rules),
      session_(session),
      database_(database),
      helpPage_(helpPage)
{
    // Must come first: every ui member used below is created here.
    ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    controls::TFcFormKeys::Install(this);
    controls::NotifyLoaded(this);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    ui->StatusBar->AddPane(kStatusPanelWidth)->setObjectName(QStringLiteral("StatusPanel"));
    ui->PageControl->SetActivePageIndex(0);

    ui->DriveComboBox->SetTextCase(controls::shell::tcUpperCase);
    ui->DriveComboBox->SetDriveTypes(kDatabaseDriveTypes);
    // The files of the folder chosen in the tree, tables only.
    ui->FileListBox->SetViewStyle(controls::vsList);
    ui->FileListBox->SetFileFilter(QStringLiteral("*.dbf"));
    // A folder that cannot be read or reached is said where the dialog says
    // everything else.
    controls::shell::SayFolderErrorsOnStatus(
        *ui->FileListBox, ui->DirectoryListBox, [this](const QString& text) { SetStatusText(text); },
        [this] { return StatusText(); });
    // Linked before the home folder is chosen, so that first choice already reaches the file list.
    ui->DirectoryListBox->SetShellList(ui->FileListBox);
    ui->DirectoryListBox->SetSelectedPathName(QDir::homePath());

    // Parented to the dialog, so it is deleted with it; only StartSave starts it.
    WaitOnSave = new QTimer(this);
    WaitOnSave->setObjectName(QStringLiteral("WaitOnSave"));
    WaitOnSave->setInterval(kWaitOnSaveMs);
    connect(WaitOnSave, &QTimer::timeout, this, &DatabaseSelection::WaitOnSaveTimer);

    connect(ui->ChangeDefaults, &controls::TFcControl::clicked, this, &DatabaseSelection::ChangeDefaultsClick);
    connect(ui->CreateNewAlias, &controls::TFcControl::clicked, this, &DatabaseSelection::CreateNewAliasClick);
    // A name typed and Return create it. Only the name's field: Return on the
    // drive box or in the tree picks a folder, and must not create a name
    // for a folder on the way.
    connect(ui->NewAliasName, &QLineEdit::returnPressed, this, &DatabaseSelection::CreateNewAliasClick);
    // Typing in the name clears the unsaved mark that a refused name set in CreateNewAliasClick.
    connect(ui->NewAliasName, &QLineEdit::textEdited, ui->NewAliasName,
            [name = ui->NewAliasName] { controls::ClearUnsaved(name); });
    // activated fires only when the user picks an item, not on the setCurrentIndex(-1) calls
    // elsewhere, so clearing the box never looks a name up.
    connect(ui->AliasCombo, &QComboBox::activated, this, &DatabaseSelection::AliasComboChange);
    ui->DriveComboBox->OnChange = [this](QWidget*) { DriveComboBoxChange(); };
    // The tree opens at the volume the box shows, the home folder chosen in
    // it, and the dialog has no Up button: choosing that volume again from
    // the list takes the tree back to its top, though the drive did not change.
    ui->DriveComboBox->OnClick = [this](QWidget*) { DriveComboBoxChange(); };
    connect(ui->Help, &controls::TFcControl::clicked, this, &DatabaseSelection::HelpClick);
}

// Ends a pending save's hourglass; the SaveThread member then waits for its worker when it is
// destroyed after this body.
DatabaseSelection::~DatabaseSelection()
{
    RestoreCursor();
}

void DatabaseSelection::Fill(int helpLevel)
{
    const std::initializer_list<QWidget*> fields{ui->DriveComboBox, ui->DirectoryListBox, ui->FileListBox,
                                                 ui->NewAliasName,  ui->AliasInUse,       ui->AliasPath,
                                                 ui->AliasCombo};
    for (QWidget* field : fields)
        ApplyFieldColour(*field, host_.DialogFieldColour());
    // Tooltips only at help level 0; any other level, say 1, sets them empty.
    const bool hints = helpLevel == 0;
    ui->ChangeDefaults->setToolTip(hints ? QStringLiteral("Use selected database  name ") : QString());
    ui->CreateNewAlias->setToolTip(hints ? QStringLiteral("Create a database name") : QString());

    // With no session name, the in-use and path fields keep what they showed before.
    if (!DatabaseAlias().isEmpty()) {
        // Until the start-up connects the database itself, it is connected
        // here under the name the start-up read.
        if (database_.aliasName().empty())
            database_.setAliasName(DatabaseAlias().toStdString());
        // Shows the database's own name, which differs from the session's when the database was
        // already connected under another name.
        ui->AliasInUse->setText(QString::fromStdString(database_.aliasName()));
        ShowAliasPath(ui->AliasInUse->text());
    }
    FillAliasList();
    // Read on each Fill, so Create compares a new name's folder with the current program folder.
    StartFolder = QString::fromStdString(mainScreen_->Session().State.ProgramFolder);
    SetStatusText({});
    // Over the window it was opened from, where the user looks; on the
    // screen's middle only when that window is not shown (at start-up).
    const QWidget* over = parentWidget() ? parentWidget()->window() : static_cast<QWidget*>(mainScreen_);
    // Whole on the screen when that window hangs over its edge.
    if (over && over->isVisible())
        controls::PlaceWindow(*this, over->frameGeometry().center() - rect().center());
    else if (const QScreen* desktop = screen())
        controls::PlaceWindow(*this, desktop->availableGeometry().center() - rect().center());
}

// Reloads from disk, so names saved by the worker appear. Names are sorted case-insensitively,
// e.g. "alpha", "Beta", "gamma". A load error leaves the box empty and shows the error; index -1
// then leaves no name chosen.
void DatabaseSelection::FillAliasList()
{
    ui->AliasCombo->clear();
    try {
        session_.Reload();
        QStringList names;
        for (const std::string& name : session_.GetAliasNames())
            names << QString::fromStdString(name);
        names.sort(Qt::CaseInsensitive);
        ui->AliasCombo->addItems(names);
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    }
    ui->AliasCombo->setCurrentIndex(-1);
}

// AliasPath throws for an unknown name or one without PATH; the field is then cleared so it never
// shows the previous name's folder.
void DatabaseSelection::ShowAliasPath(const QString& alias)
{
    try {
        ui->AliasPath->setText(AliasPath(session_, alias));
    } catch (const std::exception& e) {
        ui->AliasPath->clear();
        ReportError(QString::fromLocal8Bit(e.what()));
    }
}

void DatabaseSelection::AliasComboChange()
{
    ShowAliasPath(ui->AliasCombo->currentText());
}

void DatabaseSelection::DriveComboBoxChange()
{
    // A volume that went away leaves the tree where it was.
    const QString root = ui->DriveComboBox->MountPoint();
    SetStatusText({});
    // False for a volume unmounted since the list was filled.
    if (QFileInfo(root).isDir())
        ui->DirectoryListBox->SetSelectedPathName(root);
}

// The hourglass lasts for the whole switch and is released before each box, so the cursor is not
// busy while the user reads. With no name chosen the list's text is empty, the outcome is
// NothingChosen, and the scope ends the hourglass.
void DatabaseSelection::ChangeDefaultsClick()
{
    data::BusyScope hourglass(mainScreen_->Session().Interface());
    const QString chosen = ui->AliasCombo->currentText();
    const SwitchResult result = SwitchDatabaseName(rules_, chosen, session_, database_, *this);
    switch (result.Outcome) {
    case SwitchOutcome::NothingChosen: return;
    case SwitchOutcome::Reserved:
        hourglass.Release();
        ShowStop(this, QStringLiteral("Illegal database name"),
                 QStringLiteral("Choose a different database name"));
        return;
    case SwitchOutcome::Failed:
        hourglass.Release();
        ShowStop(this, QStringLiteral("Invalid database selection"), QStringLiteral("Error"));
        return;
    case SwitchOutcome::Switched: break;
    }
    (mainScreen_->*members_.InUseEdit)()->setText(DatabaseAlias() + ": " + DatabaseFolder());
    AfterSwitch(result.RegistryWritten);
}

// The path field holds the folder of the name last picked in the list, the one just switched to.
void DatabaseSelection::ReportSwitch()
{
    SetStatusText("Tarnwick db switched to " + ui->AliasPath->text());
    ui->AliasInUse->setText(DatabaseAlias());
}

void DatabaseSelection::ReportRegistryFailure()
{
    ShowStop(this, QStringLiteral("Write registry failure"), QStringLiteral("Error"));
}

// A reserved name closes the dialog through reject(). An empty name passes every check and reaches
// CreateDatabaseName, which returns NothingNamed.
void DatabaseSelection::CreateNewAliasClick()
{
    const QString name = ui->NewAliasName->text();
    if (IsReservedName(rules_.CreateReserved, name)) {
        ShowStop(this, QStringLiteral("Illegal database name"), QStringLiteral("Create database name error"));
        reject();
        return;
    }
    // A name the names file cannot hold is said where the dialog says
    // everything else: a box was answered by the next key the user typed.
    if (!name.isEmpty()) {
        // An empty refusal means the names file can hold the name.
        if (const std::string refusal = db::AliasNameRefusal(name.toStdString()); !refusal.empty()) {
            SetStatusText(QString::fromStdString(refusal));
            controls::MarkUnsaved(ui->NewAliasName, QString::fromStdString(refusal));
            ui->NewAliasName->setFocus(Qt::OtherFocusReason);
            ui->NewAliasName->selectAll();
            return;
        }
    }
    // The hourglass starts only once the name has passed the checks above.
    data::BusyScope hourglass(mainScreen_->Session().Interface());
    CreateOutcome outcome;
    try {
        const QString folder = ui->DirectoryListBox->SelectedPathName();
        outcome = CreateDatabaseName(rules_, name, folder, StartFolder, session_);
    } catch (const std::exception& e) {
        hourglass.Release();
        ReportError(QString::fromLocal8Bit(e.what()));
        return;
    }
    switch (outcome) {
    case CreateOutcome::Reserved:  // refused above
    case CreateOutcome::NothingNamed: return;
    case CreateOutcome::IllegalLocation:
        hourglass.Release();
        ShowStop(this, QStringLiteral("Illegal database location"),
                 QStringLiteral("Create database name error"));
        reject();
        return;
    case CreateOutcome::Added:
    case CreateOutcome::Repointed:
        // Kept for the timer, which reports the save later and needs to know whether to say
        // updated or created.
        AliasExisted = outcome == CreateOutcome::Repointed;
        SaveInBackground();
        return;
    }
}

// The name is copied so that edits made during the save do not change its report. A second save
// reuses the hourglass already held, and BackgroundSave::Start first waits for any save still
// running.
void DatabaseSelection::StartSave()
{
    savingName_ = ui->NewAliasName->text();
    SetStatusText("Saving database name: " + savingName_);
    if (!saveHourglass_)
        saveHourglass_.emplace(mainScreen_->Session().Interface());
    SavePending = true;
    // The timer is started before the worker, so the first check comes one interval after the save
    // began.
    WaitOnSave->start();
    SaveThread.Start(session_);
}

void DatabaseSelection::WaitOnSaveTimer()
{
    // A save still running is reported at a later tick: what is said about it
    // is what it did, never a guess.
    if (!SavePending || !SaveThread.Finished())
        return;
    // Stopped before Take, which leaves the save no longer Started, so no later tick reports the
    // same save twice.
    WaitOnSave->stop();
    RestoreCursor();
    const QString error = SaveThread.Take();
    SavePending = false;
    // On failure the status is cleared and the worker's text shown; the list is not refilled.
    if (!error.isEmpty()) {
        SetStatusText({});
        ShowStop(this, error, QStringLiteral("Error"));
        return;
    }
    SetStatusText(SavedNameStatus(savingName_, AliasExisted));
    ui->AliasCombo->setCurrentIndex(-1);
    ui->AliasPath->clear();
    // A saved name takes effect without closing the program.
    FillAliasList();
}

void DatabaseSelection::HelpClick()
{
    ShowHelpPage(this, QString::fromStdString(mainScreen_->Session().State.ProgramFolder), helpPage_);
}

QString DatabaseSelection::StatusText() const
{
    return ui->StatusBar->PanelText(0);
}

void DatabaseSelection::SetStatusText(const QString& text)
{
    ui->StatusBar->SetPanelText(0, text);
}

// Resetting the optional destroys the BusyScope and ends the hourglass; with none held it does
// nothing.
void DatabaseSelection::RestoreCursor()
{
    saveHourglass_.reset();
}

void DatabaseSelection::ReportError(const QString& text)
{
    ShowStop(this, text, QStringLiteral("Error"));
}

// Reads the session field members_ points at, e.g. ScheduleAlias for the schedule dialog.
QString DatabaseSelection::DatabaseAlias() const
{
    return QString::fromStdString(mainScreen_->Session().State.*members_.Alias);
}

QString DatabaseSelection::DatabaseFolder() const
{
    return QString::fromStdString(mainScreen_->Session().State.*members_.Folder);
}

DatabaseInUse DatabaseSelection::InUse() const
{
    return {DatabaseAlias(), DatabaseFolder()};
}

// Writes the name and folder the tables read when they open; SwitchDatabaseName calls it before
// reopening and again to restore them after a failure.
void DatabaseSelection::SetInUse(const DatabaseInUse& inUse)
{
    mainScreen_->Session().State.*members_.Alias = inUse.Alias.toStdString();
    mainScreen_->Session().State.*members_.Folder = inUse.Folder.toStdString();
}

// Tables are closed through the session but opened through host_, which receives the rebuild flag.
void DatabaseSelection::CloseAllTables()
{
    mainScreen_->Session().Tables().CloseAllTables();
}

void DatabaseSelection::OpenAllTables(bool rebuildAllowed)
{
    host_.OpenAllTables(rebuildAllowed);
}

// A flag of the session state, which both dialogs read.
bool DatabaseSelection::TablesUsable() const
{
    return mainScreen_->Session().State.SharedTablesUsable;
}

// The schedule database.

TTWDatabaseSelection::TTWDatabaseSelection(TMainScreen* mainScreen, DatabaseDialogHost& host,
                                           db::AliasConfig& session, db::Database& schedulerDatabase,
                                           QWidget* parent)
    : DatabaseSelection(mainScreen, host,
                        {&data::SessionSettings::ScheduleAlias, &data::SessionSettings::ScheduleFolder,
                         &TMainScreen::TWDatabaseInUse},
                        ScheduleDatabaseRules(), session, schedulerDatabase,
                        QStringLiteral("Tarnwick database access"), QStringLiteral("Finding_TW_database.htm"),
                        parent)
{
    setObjectName(QStringLiteral("TTWDatabaseSelection"));
}

// Fill, then a modal exec whose dialog code is returned.
int TTWDatabaseSelection::Execute(int helpLevel)
{
    Fill(helpLevel);
    return exec();
}

void TTWDatabaseSelection::SaveConfigInBackground()
{
    StartSave();
}

void TTWDatabaseSelection::AfterSwitch(bool registryWritten)
{
    // Without open tables there is nothing to refresh, and the switch has
    // nothing to say.
    if (!mainScreen_->Session().State.TablesOpen)
        return;
    // Registry failure is reported and nothing is refreshed; the status keeps its old text.
    if (!registryWritten) {
        ReportRegistryFailure();
        return;
    }
    // Calendars are shown for the new database and chart updates pulled before the status reports
    // the switch.
    host_.ShowSwitchedCalendars();
    mainScreen_->Session().Sync().PullChartUpdates(true);
    ReportSwitch();
}

// The estimating database.

TDatabaseSelection::TDatabaseSelection(TMainScreen* mainScreen, DatabaseDialogHost& host,
                                       db::AliasConfig& session, db::Database& estimatorDatabase, QWidget* parent)
    : DatabaseSelection(mainScreen, host,
                        {&data::SessionSettings::EstimatorAlias, &data::SessionSettings::EstimatorFolder,
                         &TMainScreen::QMDatabaseInUse},
                        EstimatingDatabaseRules(), session, estimatorDatabase,
                        QStringLiteral("Quillmark database access"),
                        QStringLiteral("Finding_QM_database.htm"), parent)
{
    setObjectName(QStringLiteral("TDatabaseSelection"));
}

int TDatabaseSelection::Open(int helpLevel)
{
    Fill(helpLevel);
    return exec();
}

void TDatabaseSelection::SaveDatabaseName()
{
    StartSave();
}

// Unlike the schedule dialog, the switch is reported even after a registry failure, once that box
// is closed.
void TDatabaseSelection::AfterSwitch(bool registryWritten)
{
    if (!registryWritten)
        ReportRegistryFailure();
    ReportSwitch();
}

}  // namespace tw::app
