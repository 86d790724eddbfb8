#include "settings/setupdialog.h"

#include "controls/base/fcaccessible.h"
#include "controls/base/fcformkeys.h"
#include "controls/buttons/fcbitbtn.h"
#include "controls/choices/fcchoicegroup.h"
#include "controls/choices/fcglyphbutton.h"
#include "controls/edits/fconeline.h"
#include "controls/panels/fcgroupbox.h"
#include "controls/shellctrls/fcopendialogs.h"
#include "controls/status/fcstatusbar.h"
#include "controls/tabs/fcpagecontrol.h"
#include "data/layouts/namefit.h"
#include "data/services/userinterface.h"
#include "settings/companyfilesearch.h"
#include "settings/smtpport.h"
#include "settings/spacepie.h"
#include "settings/volumes.h"
#include "controls/data/fcdbedit.h"
#include "controls/data/fctabledataset.h"
#include "ui_setupdialog.h"

#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

namespace tw::settings {

namespace {

// Keeps the dialog's handlers quiet while the logic moves a control.
class Quiet {
public:
    explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
    ~Quiet() { --depth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int& depth_;
};

// The company file search on a worker thread, shown with its counts and a
// Stop button; the dialog closes by itself when the search ends.
class SearchProgress : public QDialog {
public:
    SearchProgress(const QString& volumeRoot, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("CompanyFileSearch"));
        setWindowTitle(QStringLiteral("Find all company files"));
        auto* layout = new QVBoxLayout(this);
        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("SearchProgressText"));
        label_->setMinimumWidth(360);
        layout->addWidget(label_);
        auto* stop = new controls::TFcBitBtn(this);
        stop->setObjectName(QStringLiteral("StopSearch"));
        stop->SetCaption(QStringLiteral("Stop"));
        stop->SetHint(QStringLiteral("End the search and list the files found so far"));
        stop->setFixedSize(75, 25);
        stop->OnClick = [this](controls::TFcControl*) { progress_.stop = true; };
        layout->addWidget(stop, 0, Qt::AlignHCenter);
        volumeRoot_ = volumeRoot;
        ShowCounts();
        worker_ = std::thread([this] {
            files_ = FindCompanyFiles(volumeRoot_, &progress_);
            finished_ = true;
        });
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            ShowCounts();
            if (finished_)
                accept();
        });
        timer->start(50);
    }
    ~SearchProgress() override
    {
        progress_.stop = true;
        if (worker_.joinable())
            worker_.join();
    }

    CompanyFileSearchResult Run()
    {
        exec();
        // A worker that finished is joinable still: only one closed by the
        // close box before the end is asked to stop.
        if (!finished_)
            progress_.stop = true;
        if (worker_.joinable())
            worker_.join();
        return {files_, progress_.stop.load()};
    }

    CompanyFileSearchProgress& Progress() { return progress_; }

private:
    void ShowCounts()
    {
        label_->setText(QStringLiteral("Searching %1: %2 folders searched, %3 company files found")
                            .arg(volumeRoot_)
                            .arg(progress_.foldersSearched.load())
                            .arg(progress_.filesFound.load()));
    }

    QLabel* label_ = nullptr;
    QString volumeRoot_;
    CompanyFileSearchProgress progress_;
    QStringList files_;
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

// The e-mail record under the page's edits. A port is written as the digits
// its field holds (StoreSmtpPort), so that posting the record or leaving the
// port's edit never meets the engine's small integer range; a number that is
// no port is refused, and the record keeps the port it had.
class EmailRecord : public controls::TTableDataSet {
public:
    using TTableDataSet::TTableDataSet;

protected:
    void SetFieldValue(int index, const QVariant& value) override
    {
        db::Field field = Table().field(index);
        if (field.name() != "EMAILPRT" || !value.isValid()) {
            TTableDataSet::SetFieldValue(index, value);
            return;
        }
        const double number = value.toDouble();
        const QString text = QString::number(number, 'g', 15);
        const std::optional<int> port = number == std::trunc(number) ? ParseSmtpPort(text) : std::nullopt;
        if (!port)
            throw controls::EDatabaseError(SmtpPortMessage(text));
        StoreSmtpPort(field, *port);
    }
};

const char* const kHelpPages[] = {"General_setup.htm", "Setting_up_for_QB.htm", "Job_status_defs.htm",
                                  "Security.htm",      "email_config.htm",      "Backup_config.htm"};

}  // namespace

TQMSetup::TQMSetup(SetupHost& host, data::UserInterface& ui, SetupSettings& settings, SetupTables tables,
                   const VolumeList& volumes, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TQMSetup>()),
      messages_(ui),
      volumes_(volumes),
      host_(host)
{
    this->ui->setupUi(this);
    controls::KeepOneLineEdits(this);
    // Each typed text takes no more than its field stores, and says so. A
    // path is not limited so: a chosen file's path is shown whole and
    // refused in words when saved.
    const std::pair<QLineEdit*, const char*> stored[] = {
        {this->ui->PendingD, "PENDING"}, {this->ui->AwardedD, "AWARDED"},  {this->ui->InProgressD, "INPROGRESS"},
        {this->ui->NoneD, "NONE"},       {this->ui->ClosedD, "CLOSED"},    {this->ui->NotAwardedD, "NAWARDED"},
        {this->ui->OldPassword, "PASSWORD"}, {this->ui->NewPassword1, "PASSWORD"},
        {this->ui->NewPassword2, "PASSWORD"}};
    for (const auto& [edit, field] : stored)
        controls::HoldStoredWidth(edit, data::CharFieldWidth("params.dbf", field));
    // A refused password entry is marked until it is typed into again.
    for (QLineEdit* entry : {this->ui->OldPassword, this->ui->NewPassword1, this->ui->NewPassword2})
        connect(entry, &QLineEdit::textEdited, entry, [entry] { controls::ClearUnsaved(entry); });
    // So is a refused status name.
    for (QLineEdit* name : StatusEditControls())
        connect(name, &QLineEdit::textEdited, name, [name] { controls::ClearUnsaved(name); });
    email_ = std::make_unique<EmailRecord>(tables.EParams);
    emailSource_ = std::make_unique<controls::TDataSource>();
    emailSource_->SetDataSet(email_.get());
    const std::pair<controls::TFcDBEdit*, const char*> emailEdits[] = {
        {this->ui->DBEdit39, "EMAILH"}, {this->ui->DBEdit1, "EMAILPRT"},  {this->ui->DBEdit38, "EMAILUID"},
        {this->ui->DBEdit43, "EMAILPW"}, {this->ui->DBEdit37, "EMAILFR"}};
    for (const auto& [edit, field] : emailEdits) {
        edit->SetDataSource(emailSource_.get());
        edit->SetDataField(QLatin1String(field));
    }
    // Whatever is wrong with a port left in its edit (no number, or none a
    // port can be), the user reads the port message in the dialog's status
    // bar, not in a box the next typed key would answer; the edit keeps the
    // text marked for mending, and Save says it again.
    this->ui->DBEdit1->OnError = [this](QWidget*, const std::exception&) {
        this->ui->StatusBar->SetPanelText(
            0, controls::NotSavedText(QString::fromStdString(SmtpPortMessage(this->ui->DBEdit1->text()))));
    };
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(771, 546);
    // The choosers show hidden files and no read-only box (the options' defaults), take only a
    // file that is there, and leave the program's current folder alone.
    using namespace controls::shell;
    openDialog1_ = new TFcOpenDialog(this);
    openDialog1_->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog1_->SetFilter(QStringLiteral("qbw|*.qbw"));
    openDialog1_->SetOptions(openDialog1_->Options() | osoFileMustExist | osoNoChangeDir);
    openDialog2_ = new TFcOpenDialog(this);
    openDialog2_->setObjectName(QStringLiteral("OpenDialog2"));
    // Programs here have no extension: "All files" too.
    openDialog2_->SetFilter(QStringLiteral("exe|*.exe|All files|*"));
    openDialog2_->SetOptions(openDialog2_->Options() | osoFileMustExist | osoNoChangeDir);
    this->ui->GeneralSetupTab->SetHint(QStringLiteral("General setup for Tarnwick"));
    this->ui->QuickBooksSetupTab->SetHint(QStringLiteral("Configure Tarnwick for use with QuickBooks"));
    this->ui->GeneralSetupTabs->SetActivePage(this->ui->QuickBooksSetupTab);
    // The library draws the group frame below its caption; the choices start below that line.
    for (auto* group : findChildren<controls::TFcRadioGroup*>())
        group->SetStartPos(0, 10);
    this->ui->StatusBar->AddPane(0);
    this->ui->BackupStatusBar->AddPane(0);
    // The installer of the accounting link is not ours to start: the button stays hidden.
    this->ui->InstallQBAccess->hide();

    namespace shell = controls::shell;
    constexpr shell::TDriveTypes allTypes =
        shell::kDefaultDriveTypes | shell::DriveTypeBit(shell::dtUnknown) | shell::DriveTypeBit(shell::dtNoDrive);
    for (shell::TFcDriveComboBox* box : {this->ui->DriveComboBox, this->ui->DriveComboBox2}) {
        box->SetTextCase(shell::tcUpperCase);
        box->SetDriveTypes(allTypes);
        box->DriveSource = [this] { return DriveTableOf(volumes_); };
    }
    // The tree shows the backup folder itself as its top node with the folders
    // under it; the list beside it the files of the folder chosen in the tree.
    // Both offer their command menus (the list also that of its folder) and
    // follow the disk; neither takes the command keys or drag and drop.
    this->ui->DirectoryListBox2->SetOptions(shell::stoAutoFill | shell::stoVirtualFolders
                                            | shell::stoShowHidden | shell::stoContextMenus
                                            | shell::stoDynamicRefresh);
    this->ui->FileListBox2->SetViewStyle(controls::vsList);
    this->ui->FileListBox2->SetOptions(shell::sloAutoFill | shell::sloContextMenus
                                       | shell::sloFolderContextMenu | shell::sloNonFilesystemAncestors
                                       | shell::sloShowHidden | shell::sloDynamicRefresh
                                       | shell::sloHideFoldersWhenLinkedToTree);
    this->ui->DirectoryListBox2->SetShellList(this->ui->FileListBox2);
    // A folder that cannot be read or reached is said on the dialog's status
    // bar, not on the page's line under the folders, which the folder change
    // that follows writes the path over at once.
    shell::SayFolderErrorsOnStatus(
        *this->ui->FileListBox2, this->ui->DirectoryListBox2,
        [this](const QString& text) { this->ui->StatusBar->SetPanelText(0, text); },
        [this] { return this->ui->StatusBar->PanelText(0); });

    const SetupPageViews pages{*this, *this, *this, *this, *this, *this, *this};
    logic_ = std::make_unique<SetupDialogLogic>(pages, host, ui, settings, tables, volumes);
    ConnectHandlers();
    controls::TFcFormKeys::Install(this);
}

TQMSetup::~TQMSetup() = default;

controls::TFcTabSheet* TQMSetup::GeneralSetupTab() const
{
    return ui->GeneralSetupTab;
}
controls::TFcTabSheet* TQMSetup::QuickBooksSetupTab() const
{
    return ui->QuickBooksSetupTab;
}
controls::TFcTabSheet* TQMSetup::JobStatusTab() const
{
    return ui->JobStatusTab;
}
controls::TFcTabSheet* TQMSetup::SecurityTab() const
{
    return ui->SecurityTab;
}
controls::TFcTabSheet* TQMSetup::EMailSetupTab() const
{
    return ui->EMailSetupTab;
}
controls::TFcTabSheet* TQMSetup::AutoBackupTab() const
{
    return ui->AutoBackup;
}
controls::TFcTabSheet* TQMSetup::Page(int index) const
{
    return index >= 0 && index < ui->GeneralSetupTabs->PageCount() ? ui->GeneralSetupTabs->Pages(index)
                                                                    : nullptr;
}
int TQMSetup::ActivePageIndex() const
{
    return ui->GeneralSetupTabs->ActivePageIndex();
}

void TQMSetup::Handle(const std::function<void()>& handler)
{
    if (quiet_ != 0)
        return;
    try {
        handler();
    } catch (const std::exception& error) {
        // A write of the record meets the port left refused in its edit: it
        // is named as the port it is meant to be, not as a number the
        // engine could not read.
        const QString port = ui->DBEdit1->text();
        const QString what = QString::fromUtf8(error.what());
        const bool refusedPort = controls::MarkedUnsaved(ui->DBEdit1) && !port.isEmpty()
            && (what.contains(QLatin1Char('\'') + port + QLatin1Char('\''))
                || what.contains(QLatin1Char('"') + port + QLatin1Char('"')));
        // Said where the port is typed, not in a box the next typed key
        // would answer.
        if (refusedPort)
            RefusePort(QString::fromStdString(SmtpPortMessage(port)));
        else
            messages_.ShowMessage(error.what(), "Tarnwick setup", data::MessageIcon::Stop);
    }
}

void TQMSetup::ConnectHandlers()
{
    const auto click = [this](controls::TFcControl* control, void (SetupDialogLogic::*handler)()) {
        control->OnClick = [this, handler](controls::TFcControl*) {
            Handle([&] { (logic_.get()->*handler)(); });
        };
    };
    click(ui->QuickBooksEdition, &SetupDialogLogic::QuickBooksEditionClick);
    click(ui->HelpLevelSelection, &SetupDialogLogic::HelpLevelSelectionClick);
    click(ui->TaskHintLevel, &SetupDialogLogic::TaskHintLevelClick);
    click(ui->ShowResources, &SetupDialogLogic::ShowResourcesClick);
    click(ui->WorkCalendar, &SetupDialogLogic::WorkCalendarClick);
    click(ui->GeneralSettingsOK, &SetupDialogLogic::GeneralSettingsOKClick);

    click(ui->EnableAutoAccess, &SetupDialogLogic::EnableAutoAccessClick);
    click(ui->BrowseToQBWFile, &SetupDialogLogic::BrowseToQBWFileClick);
    click(ui->FindQBWFiles, &SetupDialogLogic::FindQBWFilesClick);
    click(ui->TestQBAccess, &SetupDialogLogic::TestQBAccessClick);
    click(ui->QBOk, &SetupDialogLogic::QBOkClick);
    connect(ui->CompanyPath, &QLineEdit::textChanged, this,
            [this] { Handle([this] { logic_->CompanyPathChange(); }); });
    connect(ui->CompanyFiles, &QListWidget::itemClicked, this,
            [this] { Handle([this] { logic_->CompanyFilesClick(); }); });

    click(ui->SaveJobStatusDefs, &SetupDialogLogic::SaveJobStatusDefsClick);

    click(ui->AccessPanel, &SetupDialogLogic::AccessPanelClick);
    click(ui->CallLogin, &SetupDialogLogic::CallLoginClick);
    click(ui->SecuritySave, &SetupDialogLogic::SecuritySaveClick);
    click(ui->SavePassword, &SetupDialogLogic::SavePasswordClick);

    click(ui->SelectOutlook, &SetupDialogLogic::SelectOutlookClick);
    click(ui->UseAuth, &SetupDialogLogic::UseAuthClick);
    click(ui->BrowseForOutlook, &SetupDialogLogic::BrowseForOutlookClick);
    click(ui->SaveEMailSettings, &SetupDialogLogic::SaveEMailSettingsClick);

    // Escape's way out for those who leave by a button (a keyboard user tabs
    // to it, a screen reader names it): unsaved changes are dropped alike.
    ui->CloseSetup->OnClick = [this](controls::TFcControl*) { reject(); };

    click(ui->EnableAutoBackup, &SetupDialogLogic::EnableAutoBackupClick);
    click(ui->Up, &SetupDialogLogic::UpClick);
    click(ui->SaveBackupFolder, &SetupDialogLogic::SaveBackupFolderClick);
    // A pick in the drive box changes the drive, then counts as a click on it.
    connect(ui->DriveComboBox2, &QComboBox::activated, this, [this] {
        Handle([this] {
            logic_->DriveComboBox2Change();
            logic_->DriveComboBox2Click();
        });
    });
    // A folder chosen in the tree reaches the list, which then reports it.
    ui->FileListBox2->OnFolderChanged = [this](QWidget*) {
        Handle([this] {
            listFolder_ = ui->FileListBox2->Folder()->GetPathName();
            logic_->BackupFolderChanged();
        });
    };
    ui->FileListBox2->OnClick = [this](QWidget*) { Handle([this] { logic_->BackupFolderChanged(); }); };
    // A folder renamed, made or deleted, or a file deleted through the menus
    // counts as a change of folder: the backup folder and its line follow.
    const auto filesChanged = [this] {
        Handle([this] {
            listFolder_ = ui->FileListBox2->Folder()->GetPathName();
            logic_->BackupFolderChanged();
        });
    };
    ui->DirectoryListBox2->Commands.FilesChanged = filesChanged;
    ui->FileListBox2->Commands.FilesChanged = filesChanged;

    controls::TFcBitBtn* const help[] = {ui->GeneralSetupHelp, ui->QuickBooksHelp, ui->JobStatusHelp,
                                         ui->SecurityHelp,     ui->SaveEMailHelp,  ui->AutoBackupHelp};
    for (std::size_t i = 0; i < std::size(help); ++i)
        help[i]->OnClick = [this, page = QString::fromLatin1(kHelpPages[i])](controls::TFcControl*) {
            host_.OpenHelpPage(page);
        };
    // F1 from any field opens the help of the page in front: the form's key
    // routing presses the Help button shown.
}

void TQMSetup::FillDriveBoxes()
{
    Quiet quiet(quiet_);
    ui->DriveComboBox->BuildList();
    ui->DriveComboBox2->BuildList();
}

void TQMSetup::ShowSetup(controls::TFcTabSheet* page)
{
    if (logic_->Shown()) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        return;
    }
    if (page)
        ui->GeneralSetupTabs->SetActivePage(page);
    FillDriveBoxes();
    logic_->ShowSetup();
    exec();
}

void TQMSetup::done(int result)
{
    // What was typed into the e-mail fields and not saved is dropped.
    if (email_->State() == controls::dsEdit || email_->State() == controls::dsInsert)
        email_->Cancel();
    logic_->FormClose();
    QDialog::done(result);
}

// --- Page views ---------------------------------------------------------------------------------------

void TQMSetup::SetStatusText(const QString& text)
{
    ui->StatusBar->SetPanelText(0, text);
}

void TQMSetup::CloseDialog()
{
    accept();
}

int TQMSetup::QuickBooksEditionIndex() const
{
    return ui->QuickBooksEdition->ItemIndex();
}
void TQMSetup::SetQuickBooksEditionIndex(int index)
{
    Quiet quiet(quiet_);
    ui->QuickBooksEdition->SetItemIndex(index);
}
int TQMSetup::HelpLevelIndex() const
{
    return ui->HelpLevelSelection->ItemIndex();
}
void TQMSetup::SetHelpLevelIndex(int index)
{
    Quiet quiet(quiet_);
    ui->HelpLevelSelection->SetItemIndex(index);
}
int TQMSetup::TaskHintLevelIndex() const
{
    return ui->TaskHintLevel->ItemIndex();
}
void TQMSetup::SetTaskHintLevelIndex(int index)
{
    Quiet quiet(quiet_);
    ui->TaskHintLevel->SetItemIndex(index);
}
bool TQMSetup::ShowResourcesChecked() const
{
    return ui->ShowResources->Checked();
}
void TQMSetup::SetShowResourcesChecked(bool checked)
{
    Quiet quiet(quiet_);
    ui->ShowResources->SetChecked(checked);
}
int TQMSetup::WorkCalendarIndex() const
{
    return ui->WorkCalendar->ItemIndex();
}
void TQMSetup::SetWorkCalendarIndex(int index)
{
    Quiet quiet(quiet_);
    ui->WorkCalendar->SetItemIndex(index);
}
int TQMSetup::ResourceDisplayIndex() const
{
    return ui->ResourceDisplay->ItemIndex();
}
void TQMSetup::SetResourceDisplayIndex(int index)
{
    Quiet quiet(quiet_);
    ui->ResourceDisplay->SetItemIndex(index);
}

bool TQMSetup::EnableAutoAccessChecked() const
{
    return ui->EnableAutoAccess->Checked();
}
void TQMSetup::SetEnableAutoAccessChecked(bool checked)
{
    Quiet quiet(quiet_);
    ui->EnableAutoAccess->SetChecked(checked);
}
void TQMSetup::SetCompanyFileGroupEnabled(bool enabled)
{
    ui->CompanyFile->setEnabled(enabled);
    // Greyed controls with no reason look broken: the note says why.
    ui->AutoAccessNote->setVisible(!enabled);
}
QString TQMSetup::CompanyPath() const
{
    return ui->CompanyPath->text();
}
void TQMSetup::SetCompanyPath(const QString& path)
{
    Quiet quiet(quiet_);
    ui->CompanyPath->setText(path);
}
void TQMSetup::SetCompanyFiles(const QStringList& files)
{
    ui->CompanyFiles->clear();
    for (const QString& file : files)
        ui->CompanyFiles->Add(file);
}
std::optional<QString> TQMSetup::SelectedCompanyFile() const
{
    const QListWidgetItem* item = ui->CompanyFiles->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->text();
}
QString TQMSetup::SearchDrive() const
{
    return ui->DriveComboBox->MountPoint();
}
TQMSetup::CompanyFileSearch TQMSetup::Search() const
{
    CompanyFileSearch search{SearchDrive(), {}};
    for (int i = 0; i < ui->CompanyFiles->count(); ++i)
        search.Files.append(ui->CompanyFiles->item(i)->text());
    return search;
}
void TQMSetup::SetSearch(const CompanyFileSearch& search)
{
    Quiet quiet(quiet_);
    if (!search.Drive.isEmpty()) {
        // The boxes list the dialog's volumes from the showing on; the drive
        // is found among those, and the showing keeps it.
        FillDriveBoxes();
        ui->DriveComboBox->SetDrive(ui->DriveComboBox->DriveOfMountPoint(search.Drive));
    }
    SetCompanyFiles(search.Files);
}

CompanyFileSearchResult TQMSetup::SearchCompanyFiles(const QString& volumeRoot)
{
    SearchProgress progress(volumeRoot, this);
    return progress.Run();
}

std::optional<QString> TQMSetup::ChooseCompanyFile(const QString& initialFolder)
{
    openDialog1_->InitialDir = initialFolder;
    if (!openDialog1_->Execute() || openDialog1_->GetFilename().isEmpty())
        return std::nullopt;
    return openDialog1_->GetFilename();
}

void TQMSetup::SetDatabaseChangesEnabled(bool enabled)
{
    ui->EnableAutoAccess->setEnabled(enabled);
    ui->CompanyFile->setEnabled(enabled && !ui->EnableAutoAccess->Checked());
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->InstallQBAccess, ui->TestQBAccess, ui->AccessPanel,
                                         ui->QuickBooksEdition, ui->WorkCalendar, ui->SaveJobStatusDefs})
        control->setEnabled(enabled);
}

int TQMSetup::AccessIndex() const
{
    return ui->AccessPanel->ItemIndex();
}
void TQMSetup::SetAccessIndex(int index)
{
    Quiet quiet(quiet_);
    ui->AccessPanel->SetItemIndex(index);
}
void TQMSetup::SetAccessPanelEnabled(bool enabled)
{
    ui->AccessPanel->setEnabled(enabled);
}
void TQMSetup::SetReadOnlyMessage(const QString& text)
{
    ui->ReadOnlyMsg->setText(text);
}
void TQMSetup::SetPasswordMessage(const QString& text)
{
    ui->PasswordMsg->setText(text);
}
QString TQMSetup::OldPassword() const
{
    return ui->OldPassword->text();
}
QString TQMSetup::NewPassword1() const
{
    return ui->NewPassword1->text();
}
QString TQMSetup::NewPassword2() const
{
    return ui->NewPassword2->text();
}
void TQMSetup::ClearPasswordEdits()
{
    for (QLineEdit* entry : {ui->OldPassword, ui->NewPassword1, ui->NewPassword2}) {
        entry->clear();
        controls::ClearUnsaved(entry);
    }
}
void TQMSetup::RefusePasswordEntry(PasswordEntry entry, const QString& why)
{
    QLineEdit* refused = entry == PasswordEntry::Old    ? ui->OldPassword
                         : entry == PasswordEntry::New1 ? ui->NewPassword1
                                                        : ui->NewPassword2;
    const controls::RefusalBeingSaid said;
    ui->StatusBar->SetPanelText(0, why);
    controls::MarkUnsaved(refused, why);
    refused->setFocus(Qt::OtherFocusReason);
    refused->selectAll();
}

bool TQMSetup::SelectOutlookChecked() const
{
    return ui->SelectOutlook->Checked();
}
void TQMSetup::SetSelectOutlookChecked(bool checked)
{
    Quiet quiet(quiet_);
    ui->SelectOutlook->SetChecked(checked);
}
bool TQMSetup::UseAuthChecked() const
{
    return ui->UseAuth->Checked();
}
void TQMSetup::SetUseAuthChecked(bool checked)
{
    Quiet quiet(quiet_);
    ui->UseAuth->SetChecked(checked);
}
QString TQMSetup::OutlookPath() const
{
    return ui->OutlookPath->text();
}
void TQMSetup::SetOutlookPath(const QString& path)
{
    ui->OutlookPath->setText(path);
}
void TQMSetup::SetOutlookControlsEnabled(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->OutlookPanel, ui->OutlookPath, ui->BrowseForOutlook})
        control->setEnabled(enabled);
}
void TQMSetup::SetDirectSettingsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->DirectSettingsPanel, ui->Label19, ui->Label34, ui->Label20, ui->Label27, ui->Label21,
             ui->DBEdit39, ui->DBEdit1, ui->DBEdit38, ui->DBEdit43, ui->DBEdit37, ui->UseAuth})
        control->setEnabled(enabled);
}
void TQMSetup::SetAuthenticationFieldsEnabled(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->Label20, ui->Label27, ui->DBEdit38, ui->DBEdit43})
        control->setEnabled(enabled);
}
EmailFieldTexts TQMSetup::EmailFields() const
{
    return {ui->DBEdit39->text(), ui->DBEdit1->text(), ui->DBEdit38->text(), ui->DBEdit43->text(),
            ui->DBEdit37->text()};
}
void TQMSetup::RefusePort(const QString& why)
{
    RefuseEmailEdit(ui->DBEdit1, why);
}
void TQMSetup::RefuseEmailText(EmailText field, const QString& why)
{
    RefuseEmailEdit(field == EmailText::Host     ? ui->DBEdit39
                    : field == EmailText::UserId ? ui->DBEdit38
                    : field == EmailText::Password ? ui->DBEdit43
                                                   : ui->DBEdit37,
                    why);
}
void TQMSetup::RefuseEmailEdit(QLineEdit* edit, const QString& why)
{
    const controls::RefusalBeingSaid said;
    ui->StatusBar->SetPanelText(0, controls::NotSavedText(why));
    controls::MarkUnsaved(edit, why);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
std::optional<QString> TQMSetup::ChooseMailProgram()
{
    // The window starts in the folder of the program chosen before, with its
    // name; with none chosen yet, at home rather than in whatever folder the
    // program was started from.
    openDialog2_->SetFilename(ui->OutlookPath->text());
    openDialog2_->InitialDir = ui->OutlookPath->text().isEmpty() ? QDir::homePath() : QString();
    if (!openDialog2_->Execute() || openDialog2_->GetFilename().isEmpty())
        return std::nullopt;
    return openDialog2_->GetFilename();
}

bool TQMSetup::EnableAutoBackupChecked() const
{
    return ui->EnableAutoBackup->Checked();
}
void TQMSetup::SetEnableAutoBackupChecked(bool checked)
{
    Quiet quiet(quiet_);
    ui->EnableAutoBackup->SetChecked(checked);
}
void TQMSetup::SetMediaPanelEnabled(bool enabled)
{
    ui->MediaPanel->setEnabled(enabled);
}
QString TQMSetup::BackupDrive() const
{
    return ui->DriveComboBox2->MountPoint();
}
void TQMSetup::SetBackupDrive(const QString& root)
{
    Quiet quiet(quiet_);
    ui->DriveComboBox2->SetDrive(ui->DriveComboBox2->DriveOfMountPoint(root));
}
QString TQMSetup::TreeBaseFolder() const
{
    return treeBase_;
}
void TQMSetup::SetTreeBaseFolder(const QString& folder)
{
    Quiet quiet(quiet_);
    treeBase_ = folder;
    if (ui->DirectoryListBox2->BaseFolder()->GetPathName() != folder)
        ui->DirectoryListBox2->BaseFolder()->SetPathName(folder);
    ShowListFolder(folder);
}
void TQMSetup::ShowListFolder(const QString& folder)
{
    Quiet quiet(quiet_);
    listFolder_ = folder;
    ui->DirectoryListBox2->SetSelectedPathName(folder);
    ui->DirectoryListBox2->Synchronize(true);
    // Until the tree is read the list is pointed at the folder itself.
    if (ui->FileListBox2->Folder()->GetPathName() != folder)
        ui->FileListBox2->Folder()->SetPathName(folder);
}
// The tree never goes above its base folder; the list follows it.
void TQMSetup::TreeGoUp()
{
    if (listFolder_ == treeBase_)
        return;
    Quiet quiet(quiet_);
    if (ui->DirectoryListBox2->topLevelItemCount() > 0) {
        ui->DirectoryListBox2->GoUp(1);
        ui->DirectoryListBox2->Synchronize(true);
        listFolder_ = ui->FileListBox2->Folder()->GetPathName();
        return;
    }
    QDir parent(listFolder_);
    if (parent.cdUp())
        ShowListFolder(parent.absolutePath());
}
QString TQMSetup::ListFolder() const
{
    return listFolder_;
}
void TQMSetup::SetListHint(const QString& text)
{
    ui->FileListBox2->setToolTip(text);
}
void TQMSetup::SetBackupStatus(const QString& text)
{
    ui->BackupStatusBar->SetPanelText(0, text);
}
void TQMSetup::ShowDriveSpace(std::uint64_t usedBytes, std::uint64_t freeBytes, const QString& label)
{
    ui->SpaceChart->SetSpace(usedBytes, freeBytes);
    ui->SizeLabel->SetCaption(label);
}

std::array<QLineEdit*, 6> TQMSetup::StatusEditControls() const
{
    return {ui->PendingD, ui->AwardedD, ui->InProgressD, ui->NoneD, ui->ClosedD, ui->NotAwardedD};
}
StatusEditTexts TQMSetup::StatusEdits() const
{
    StatusEditTexts texts;
    const std::array<QLineEdit*, 6> edits = StatusEditControls();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = edits[i]->text();
    return texts;
}
void TQMSetup::SetStatusEdits(const StatusEditTexts& texts)
{
    const std::array<QLineEdit*, 6> edits = StatusEditControls();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        controls::ClearUnsaved(edits[i]);
        edits[i]->setText(texts[i]);
    }
}
void TQMSetup::RefuseStatusEdit(int index, const QString& why)
{
    QLineEdit* refused = StatusEditControls().at(static_cast<std::size_t>(index));
    const controls::RefusalBeingSaid said;
    ui->StatusBar->SetPanelText(0, controls::NotSavedText(why));
    controls::MarkUnsaved(refused, why);
    refused->setFocus(Qt::OtherFocusReason);
    refused->selectAll();
}

}  // namespace tw::settings
