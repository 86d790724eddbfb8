// The setup dialog's accounting page: which company file the accounting
// exchange opens, automatic access or a file located by hand.
#include "settings/setupdialoglogic.h"

#include "data/layouts/namefit.h"
#include "data/services/userinterface.h"
#include "exchange/qb/sessionmanager.h"
#include "platform/db/table.h"
#include "settings/setupaccesstest.h"

namespace tw::settings {

// Unticked, the file group opens for a hand-chosen file and QBManualCompanyFile becomes 1; nothing
// is written. Ticked, the group greys and the flag becomes 0. Once the tables are open and the
// dialog is shown, CPATH is emptied, and only a successful write clears the remembered path, the
// access check and the company file.
void SetupDialogLogic::EnableAutoAccessClick()
{
    if (!pages_.Accounting.EnableAutoAccessChecked()) {
        pages_.Accounting.SetCompanyFileGroupEnabled(true);
        settings_.QBManualCompanyFile = 1;
        return;
    }
    settings_.QBManualCompanyFile = 0;
    pages_.Accounting.SetCompanyFileGroupEnabled(false);
    // Before showing, or with the tables closed, only the flag changes: no write is made and the
    // shown path stays.
    if (!settings_.TablesOpen || !shown_)
        return;
    pages_.Accounting.SetCompanyPath(QString());
    if (!WriteRecord(tables_.QbSetup, [](db::Table& setup) { setup.fieldByName("CPATH").setAsString(""); },
                     true))
        return;
    shownCompanyPath_.clear();
    settings_.QBAccessChecked = false;
    settings_.QBCompanyFile.clear();
}

// Text put in by SetCompanyPath arrives while the dialog is quiet, so Handle drops it. Only typing
// after the dialog is shown reaches settings.
void SetupDialogLogic::CompanyPathChange()
{
    if (shown_)
        settings_.QBCompanyFile = pages_.Accounting.CompanyPath();
}

// Only a list item that is current and selected counts. Picking it fills the path edit and clears
// QBAccessChecked; nothing is written until QB OK.
void SetupDialogLogic::CompanyFilesClick()
{
    const std::optional<QString> file = pages_.Accounting.SelectedCompanyFile();
    if (!file)
        return;
    pages_.Accounting.SetCompanyPath(*file);
    settings_.QBAccessChecked = false;
    settings_.QBCompanyFile = *file;
}

void SetupDialogLogic::BrowseToQBWFileClick()
{
    // The chooser starts in the search drive's root. Cancelling, or coming back with an empty
    // name, changes nothing.
    const std::optional<QString> file = pages_.Accounting.ChooseCompanyFile(pages_.Accounting.SearchDrive());
    if (!file)
        return;
    pages_.Accounting.SetCompanyPath(*file);
    settings_.QBAccessChecked = false;
    settings_.QBCompanyFile = *file;
}

// The search shows its own progress with a Stop button instead of the hourglass,
// so that a search of a large volume can be ended.
void SetupDialogLogic::FindQBWFilesClick()
{
    const QString drive = pages_.Accounting.SearchDrive();
    pages_.Dialog.SetStatusText("Please wait, searching for QuickBooks files on drive " + drive);
    pages_.Accounting.SetCompanyFiles({});
    const CompanyFileSearchResult result = pages_.Accounting.SearchCompanyFiles(drive);
    pages_.Accounting.SetCompanyFiles(result.Files);
    const QString found = QString::number(result.Files.size()) + " QuickBooks company files found on drive " + drive;
    // A stop takes precedence over an empty list: stopped with 0 found reads "Search stopped: 0
    // QuickBooks company files found on drive …". Three found without a stop reads "3 QuickBooks
    // company files found on drive D:/.  Left-click a file and click Save".
    if (result.Stopped)
        pages_.Dialog.SetStatusText("Search stopped: " + found);
    else if (result.Files.isEmpty())
        pages_.Dialog.SetStatusText("No QuickBooks company files found on drive " + drive);
    else
        pages_.Dialog.SetStatusText(found + ".  Left-click a file and click Save");
}

void SetupDialogLogic::QBOkClick()
{
    if (!shown_)
        return;
    // The text is trimmed both for the width check and for comparing with the shown path. Example:
    // shown "C:/Co.qbw " and edit "C:/Co.qbw" compare equal, so typed is false.
    const QString path = pages_.Accounting.CompanyPath().trimmed();
    const auto width = static_cast<std::size_t>(data::CharFieldWidth("qbsetup.dbf", "CPATH"));
    if (!PathFits(path, width, "The company file's path"))
        return;
    // A path left as shown keeps what another workstation may have saved since.
    const bool typed = path != shownCompanyPath_.trimmed();
    if (!WriteRecord(tables_.QbSetup, [&](db::Table& setup) {
            if (typed)
                setup.fieldByName("CPATH").setAsString(path.toStdString());
        }, true))
        return;
    // With an untyped path the write callback sets nothing, yet settings and shownCompanyPath_
    // still take the path and the dialog closes.
    shownCompanyPath_ = path;
    settings_.QBAccessChecked = false;
    settings_.QBCompanyFile = path;
    CloseDialog();
}

// Boxes, the status line and the hourglass of an exchange run from this dialog.
class SetupDialogLogic::AccountingServices : public exchange::ExchangeMessages,
                                             public exchange::ExchangeStatus,
                                             public exchange::ExchangeBusyHooks {
public:
    // One object serves as all three exchange interfaces TestQBAccessClick passes. BusyFlag hands
    // out settings_.Busy by reference, so the exchange's busy state is the same flag
    // DriveComboBox2Change checks.
    AccountingServices(SetupDialogView& dialog, data::UserInterface& ui, SetupSettings& settings)
        : dialog_(dialog), ui_(ui), settings_(settings)
    {
    }
    void ShowStopMessage(const QString& text, const QString& caption) override
    {
        ui_.ShowMessage(text.toStdString(), caption.toStdString(), data::MessageIcon::Stop);
    }
    void ShowStatus(const QString& text) override
    {
        status_ = text;
        dialog_.SetStatusText(text);
    }
    QString StatusText() const override { return status_; }
    data::UserInterface& Interface() override { return ui_; }
    bool& BusyFlag() override { return settings_.Busy; }

private:
    SetupDialogView& dialog_;
    QString status_;  // what the exchange last wrote on the dialog's status line
    data::UserInterface& ui_;
    SetupSettings& settings_;
};

SetupDialogLogic::SetupDialogLogic(const SetupPageViews& pages, SetupHost& host, data::UserInterface& ui,
                                   SetupSettings& settings, SetupTables tables, const VolumeList& volumes)
    : accounting_(std::make_unique<AccountingServices>(pages.Dialog, ui, settings)),
      pages_(pages), host_(host), ui_(ui), settings_(settings), tables_(tables), volumes_(volumes)
{
}

SetupDialogLogic::~SetupDialogLogic() = default;

void SetupDialogLogic::TestQBAccessClick()
{
    // The logic itself fills the last two service slots. The accounting link is opened through the
    // host only when RunAccessTest calls the callback.
    exchange::ExchangeServices services{*accounting_, *accounting_, *accounting_, *this, *this};
    const bool verified =
        RunAccessTest(services, [this] { return host_.OpenAccountingLink(); }, ui_, settings_.HelpLevel == 1);
    // The result always ends on the status line, whether verified or not.
    pages_.Dialog.SetStatusText(AccessTestStatus(verified));
}

// The edition is stored in settings and announced to the host; the table is written separately by
// WriteUSCAN.
void SetupDialogLogic::SetQBEdition(int edition)
{
    settings_.QBEdition = edition;
    host_.SettingsChanged();
}

void SetupDialogLogic::SetQBAccessChecked(bool checked)
{
    settings_.QBAccessChecked = checked;
}

void SetupDialogLogic::WriteUSCAN(int edition)
{
    // The edition goes into qbsetup's USCAN as an integer, and the table is read again after the
    // write.
    WriteRecord(tables_.QbSetup, [edition](db::Table& setup) { setup.fieldByName("USCAN").setAsInteger(edition); },
                true);
}

// The edition check moves the choice itself; with the handler held off by
// SetEditionClickEnabled(false) this changes nothing else.
void SetupDialogLogic::SetEditionChoice(int item)
{
    pages_.General.SetQuickBooksEditionIndex(item);
    // The click handler is called directly: SetQuickBooksEditionIndex runs quiet, so moving the
    // choice raises no handled click of its own.
    QuickBooksEditionClick();
}

}  // namespace tw::settings
