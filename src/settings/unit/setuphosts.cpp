#include "settings/unit/setuphosts.h"

#include <algorithm>

#include "exchange/qb/sessionfactory.h"
#include "platform/datetime/datetime.h"
#include "platform/registry/registry.h"
#include "platform/db/table.h"
#include "schedule/workcalendartab/calendarcontrols.h"
#include "settings/settingsrecord.h"
#include "settings/setupdialoglogic.h"

namespace tw::app {

void SessionSetupHost::Load()
{
    settings::SetupSettings& s = Settings;
    const data::MainScreenState& state = session_.State;
    const RunSettings& run = session_.Settings;
    s.QBEdition = run.QBEdition;
    s.HelpLevel = state.HelpLevel;
    s.ChartHintLevel = state.HintMode;
    s.ShowAssignedResources = state.HintDetail;
    s.WorkCalendarMode = state.WorkCalendarMode;
    s.LastWorkCalendarMode = state.LastWorkCalendarMode;
    loadedMode_ = s.WorkCalendarMode;
    loadedLastMode_ = s.LastWorkCalendarMode;
    s.ResourceDisplayMode = run.ResourceCaptionMode;
    s.TablesOpen = state.TablesOpen;
    s.QBManualCompanyFile = run.SetupChoice2;
    s.QBCompanyFile = run.QBCompanyFile;
    s.AccessChoice = run.SetupChoice1;
    s.PasswordRequired = session_.Flags.PasswordRequired;
    s.PasswordAccepted = session_.Flags.PasswordAccepted;
    s.ReadOnlyAccess = state.ReadOnlyCopy;
    s.LoginRefused = state.QuitWithoutSaving;
    s.Email = run.Email;
    s.JobStatusTexts = run.JobStatusTexts;
    s.NoAutoBackup = session_.Flags.NoAutoBackup;
    s.BackupFolder = QString::fromStdString(state.BackupFolder);
    s.InstallBackupFolder = QString::fromStdString(state.InstallBackupFolder);
    s.StartDrive = QString::fromStdString(screens_.StartDrive());
}

void SessionSetupHost::Store()
{
    const settings::SetupSettings& s = Settings;
    data::MainScreenState& state = session_.State;
    RunSettings& run = session_.Settings;
    run.QBEdition = s.QBEdition;
    state.HelpLevel = s.HelpLevel;
    state.HintMode = s.ChartHintLevel;
    state.HintDetail = s.ShowAssignedResources;
    // Stored back unchanged, the mode read when the dialog opened would
    // undo one another workstation chose meanwhile (the poll runs under
    // the dialog): the run would lay new tasks on calendars the schedule no
    // longer uses, and no later tick would see a change to mend it.
    if (s.WorkCalendarMode != loadedMode_ || s.LastWorkCalendarMode != loadedLastMode_) {
        state.WorkCalendarMode = loadedMode_ = s.WorkCalendarMode;
        state.LastWorkCalendarMode = loadedLastMode_ = s.LastWorkCalendarMode;
    }
    if (run.ResourceCaptionMode != s.ResourceDisplayMode)
        screens_.ShowResourceCaptionMode(s.ResourceDisplayMode);
    run.ResourceCaptionMode = s.ResourceDisplayMode;
    run.SetupChoice2 = s.QBManualCompanyFile;
    run.QBCompanyFile = s.QBCompanyFile;
    run.SetupChoice1 = s.AccessChoice;
    session_.Flags.PasswordRequired = s.PasswordRequired;
    session_.Flags.PasswordAccepted = s.PasswordAccepted;
    state.ReadOnlyCopy = s.ReadOnlyAccess;
    state.QuitWithoutSaving = state.QuitWithoutSaving || s.LoginRefused;
    run.Email = s.Email;
    run.JobStatusTexts = s.JobStatusTexts;
    session_.Flags.NoAutoBackup = s.NoAutoBackup;
    state.BackupFolder = s.BackupFolder.toStdString();
}

void SessionSetupHost::ApplyHelpLevel(int)
{
    Store();
    screens_.ApplyHelpLevel();
}

namespace {

// The resources' keys in the table's own order, read through a cursor of its
// own, which keeps every page's current record where it was.
std::vector<std::int32_t> CrewIds(const db::Table& shown)
{
    db::Table table;
    table.setDatabaseName(shown.databaseName());
    table.setFolder(shown.folder());
    table.setTableName(shown.tableName());
    table.setReadOnly(true);
    table.open();
    std::vector<std::int32_t> ids;
    for (table.first(); !table.eof(); table.next())
        ids.push_back(static_cast<std::int32_t>(table.fieldByName("CREWID").asInteger()));
    table.close();
    return ids;
}

}  // namespace

// Showing a resource's calendar appends its record when it has none.
bool SessionSetupHost::EnsureResourceCalendars()
{
    Store();
    const std::vector<std::int32_t> crews = CrewIds(session_.Data().CrewsTable);
    for (std::int32_t id : crews)
        screens_.ShowWorkCalendar(id);
    const std::vector<std::int32_t> withRecord = CrewIds(session_.Data().CalendarTable);
    return std::all_of(crews.begin(), crews.end(), [&](std::int32_t id) {
        return std::find(withRecord.begin(), withRecord.end(), id) != withRecord.end();
    });
}

void SessionSetupHost::CompanyRecordChanged()
{
    session_.Data().MyCompanyTable.refresh();
}

std::optional<std::string> SessionSetupHost::ChangeCalendarMode(int mode, const std::function<bool()>& store)
{
    schedule::CalendarTables::PlannedCalendars planned;
    planned.Mode = mode;
    // A calendar for each resource gives those without a record the default
    // one (as EnsureResourceCalendars will write it): laid on it here, before
    // any record is written, so that a refusal leaves none behind.
    if (mode == 1) {
        const std::vector<std::int32_t> withRecord = CrewIds(session_.Data().CalendarTable);
        for (std::int32_t id : CrewIds(session_.Data().CrewsTable))
            if (std::find(withRecord.begin(), withRecord.end(), id) == withRecord.end())
                planned.Added.emplace_back(id, schedule::DefaultCalendarRecord(0, id, Today()));
    }
    bool stored = false;
    std::optional<std::string> clash = session_.Calendars().SaveAndRelay(session_.Sync(), planned, [&] {
        stored = store();
        // The tasks are laid on the mode the session holds.
        Store();
        return stored;
    });
    if (stored)
        session_.State.ChartRefreshNeeded = true;
    return clash;
}

void SessionSetupHost::ShowWorkCalendarMode(int)
{
    Store();
    screens_.RefreshWorkCalendar();
}

void SessionSetupHost::ApplyReadOnlyAccess(bool readOnly)
{
    Store();
    screens_.ApplyReadOnlyAccess(readOnly);
}

void SessionSetupHost::CloseAllTables()
{
    Store();
    session_.Tables().CloseAllTables();
}

void SessionSetupHost::OpenAllTables()
{
    tables_.ReopenAllTables();
    Settings.TablesOpen = session_.State.TablesOpen;
}

bool SessionSetupHost::AskPassword()
{
    return screens_.AskPassword();
}

void SessionSetupHost::TerminateProgram()
{
    Store();
    session_.State.QuitWithoutSaving = true;
    screens_.TerminateProgram();
}

int SessionSetupHost::TaskStatusIndex() const
{
    return screens_.TaskStatusIndex();
}

void SessionSetupHost::SetTaskStatusIndex(int index)
{
    screens_.SetTaskStatusIndex(index);
}

void SessionSetupHost::SetTaskStatusItems(const QStringList& items)
{
    std::array<std::string, data::JobStatusTexts::kStatusCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = items.value(static_cast<int>(i)).toStdString();
    screens_.ShowJobStatusTexts(data::JobStatusTexts(texts));
}

void SessionSetupHost::UntickRestrictToSelectedStatus()
{
    screens_.UntickRestrictToSelectedStatus();
}

void SessionSetupHost::ApplyJobStatusTexts(const QStringList&)
{
    Store();
}

std::unique_ptr<qb::SessionManager> SessionSetupHost::OpenAccountingLink()
{
    registry::TRegistry registry;
    return qb::CreateSessionManager(registry);
}

void SessionSetupHost::SetQBEdition(int edition)
{
    session_.Settings.QBEdition = edition;
    Settings.QBEdition = edition;
}

// Written here rather than by the dialog: an exchange's check corrects the
// stored edition whether the dialog was ever shown or not.
void SessionSetupHost::WriteUSCAN(int edition)
{
    settings::WriteSettingsRecord(
        session_.Data().QBSetupTable, [edition](db::Table& setup) { setup.fieldByName("USCAN").setAsInteger(edition); },
        true, ui_);
}

void SessionSetupHost::ShowVersionsStatus(const QString& text)
{
    if (Logic)
        Logic->ShowVersionsStatus(text);
}

void SessionSetupHost::SetEditionClickEnabled(bool enabled)
{
    if (Logic)
        Logic->SetEditionClickEnabled(enabled);
}

void SessionSetupHost::SetEditionChoice(int item)
{
    if (Logic)
        Logic->SetEditionChoice(item);
}

}  // namespace tw::app
