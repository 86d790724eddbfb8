/*
 * Copies the first records of the settings tables into the session's state objects at start-up and
 * writes them back at shutdown. Every reader goes through SettingsRecord, which moves to the first
 * record and yields nullptr for a closed or empty table, so the state then keeps its earlier
 * values. The constructor only binds references, so the tables and the four state objects must
 * outlive the object. SaveRunSettings writes the params.dbf fields that several readers take
 * (PAGE, CID, COUNT1, CHARTSD and others) in the same encodings, so a shutdown's choices return at
 * the next start.
 */
#include "session/startuptables.h"
#include "reports/pageformatcode.h"

#include "data/quartergrid.h"

#include <cmath>
#include <exception>
#include <filesystem>

namespace tw::app {

namespace {

// ReindexDue compares whole days, so a rebuild falls due only after more than five. A start at
// 100.9 after a rebuild at 95.0 gives 5.9, truncated to 5, not due; after a rebuild at 94.5 it
// gives 6.4, truncated to 6, due.
constexpr int kDaysBetweenReindexes = 5;
// A stored port of 0 counts as unset and is replaced by this value.
constexpr int kDefaultSmtpPort = 25;

// Leading and trailing whitespace is dropped, so a field of spaces reads as empty and takes its
// fallback in ReadJobStatusTexts.
QString Text(db::Table& table, const char* field)
{
    return QString::fromStdString(table.fieldByName(field).asString()).trimmed();
}

QString UntrimmedText(db::Table& table, const char* field)
{
    return QString::fromStdString(table.fieldByName(field).asString());
}

}  // namespace

// Moving to the first record is a side effect, so each reader sees record one whatever the cursor
// held before.
db::Table* SettingsRecord(db::Table& table)
{
    if (!table.active() || table.isEmpty())
        return nullptr;
    table.first();
    return &table;
}

// Unlike SettingsRecord, this leaves the cursor where it is and reads the current record.
std::int32_t CurrentKey(db::Table& table, const char* field)
{
    if (!table.active() || table.isEmpty())
        return 0;
    return table.fieldByName(field).asInteger();
}

StartupSettingsTables::StartupSettingsTables(SettingsTables tables, data::MainScreenState& state,
                                             RunSettings& settings, ChartState& chart, RunFlags& flags)
    : tables_(tables),
      state_(state),
      settings_(settings),
      chart_(chart),
      flags_(flags)
{}

void StartupSettingsTables::ReadFirstSettings()
{
    db::Table* params = SettingsRecord(tables_.ParamsTable);
    if (!params)
        return;
    state_.HelpLevel = params->fieldByName("TAX").asInteger();
    const std::int32_t hints = params->fieldByName("ORGID").asInteger();
    // ORGID keeps the hint mode in its low three bits and marks plain hints with 16. So 19 gives
    // mode 3 without detail, 3 gives mode 3 with detail, and SaveRunSettings writes the same form
    // back.
    state_.HintMode = hints & 7;
    state_.HintDetail = (hints & 16) == 0;
    settings_.SetupChoice1 = params->fieldByName("CBID1").asInteger();
    state_.ReadOnlyCopy = params->fieldByName("USEPOSTAL").asBoolean();
    settings_.RestrictCustomer = params->fieldByName("RESTRICT").asBoolean();
    settings_.SavedPage = params->fieldByName("PAGE").asInteger();
}

void StartupSettingsTables::ReadChartPeriod()
{
    TDateTime savedStart = 0;
    TDateTime savedEnd = 0;
    // The default period stands even when the record cannot be read.
    chart_.ChartStartAt = flags_.StartMoment;
    chart_.ChartEndAt = flags_.StartMoment + data::kQuarterHour;
    if (db::Table* params = SettingsRecord(tables_.ParamsTable)) {
        savedStart = params->fieldByName("CHARTSD").asFloat();
        savedEnd = params->fieldByName("CHARTED").asFloat();
    }
    // Each end is checked on its own: a saved start of 0 with a positive saved end keeps the run's
    // start moment and takes the saved end.
    if (savedStart > 0)
        chart_.ChartStartAt = savedStart;
    if (savedEnd > 0)
        chart_.ChartEndAt = savedEnd;
}

void StartupSettingsTables::ReadSelectionSettings()
{
    // The task period is set from the start moment whether or not a record exists; only the saved
    // selection depends on the record.
    chart_.TaskStartDate = flags_.StartMoment;
    chart_.TaskEndDate = flags_.StartMoment + 7;
    if (db::Table* params = SettingsRecord(tables_.ParamsTable)) {
        settings_.SavedCustomerId = params->fieldByName("CID").asInteger();
        settings_.SavedScheduleItemId = params->fieldByName("PID").asInteger();
        state_.CurrentResourceId = params->fieldByName("COUNT2").asInteger();
        state_.AverageRate = params->fieldByName("RATE").asCurrency();
    }
}

void StartupSettingsTables::ReadPasswordSetting()
{
    if (db::Table* params = SettingsRecord(tables_.ParamsTable))
        flags_.PasswordRequired = params->fieldByName("USEPASSWD").asBoolean();
}

bool StartupSettingsTables::ReindexDue()
{
    // A first run is always due, before the record is looked at.
    if (state_.FirstRun)
        return true;
    TDateTime lastReindex = 0;
    // Without a record lastReindex stays 0, so the difference is the start moment itself, which is
    // due for any start moment above five.
    if (db::Table* params = SettingsRecord(tables_.ParamsTable))
        lastReindex = params->fieldByName("RIDATE1").asDate();
    return std::trunc(flags_.StartMoment - lastReindex) > kDaysBetweenReindexes;
}

void StartupSettingsTables::ReadBackupSettings()
{
    if (db::Table* params = SettingsRecord(tables_.ParamsTable)) {
        settings_.SetupChoice2 = params->fieldByName("CBID2").asInteger();
        flags_.NoAutoBackup = params->fieldByName("SF3").asBoolean();
    }
}

void StartupSettingsTables::ReadJobStatusTexts()
{
    static const struct {
        const char* field;
        const char* fallback;
    } kStatuses[] = {
        {"AWARDED", "Awarded"}, {"CLOSED", "Closed"},        {"INPROGRESS", "In progress"},
        {"NONE", "None"},       {"NAWARDED", "Not awarded"}, {"PENDING", "Pending"},
    };
    settings_.JobStatusTexts.clear();
    // Errors are held instead of thrown at once, so that all six texts are always filled and each
    // failing field takes its fallback. Only the first error is rethrown, after the list is
    // complete.
    std::exception_ptr firstError;
    db::Table* params = nullptr;
    try {
        params = SettingsRecord(tables_.ParamsTable);
    } catch (...) {
        firstError = std::current_exception();
    }
    for (const auto& status : kStatuses) {
        QString text;
        try {
            if (params)
                text = Text(*params, status.field);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
        settings_.JobStatusTexts << (text.isEmpty() ? QString::fromLatin1(status.fallback) : text);
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

void StartupSettingsTables::ReadPageFormat()
{
    if (db::Table* params = SettingsRecord(tables_.ParamsTable)) {
        // A page format the user never chose is the paper of the user's country.
        const db::Field size = params->fieldByName("PAPERSZ");
        // Only a null PAPERSZ takes the country default; a stored 0 is kept as index 0.
        settings_.PaperSize = size.isNull() ? reports::UsualPaperSizeIndex() : size.asInteger();
        settings_.PaperOrientation = params->fieldByName("PAPERO").asInteger();
        // The code already held goes in with size and orientation, and the result replaces it.
        settings_.PaperCode =
            reports::DerivePageFormatCode(settings_.PaperSize, settings_.PaperOrientation, settings_.PaperCode);
    }
}

void StartupSettingsTables::SetUpBackupFolders()
{
    db::Table* params = SettingsRecord(tables_.ParamsTable);
    // A first run writes the folders instead of reading them: BUDIR takes the installer's backup
    // folder, and RSDIR takes whatever RestoreFolder already holds.
    if (state_.FirstRun) {
        state_.BackupFolder = settings_.FirstRunPaths.Backups;
        if (params) {
            params->edit();
            params->fieldByName("BUDIR").setAsString(state_.BackupFolder);
            params->fieldByName("RSDIR").setAsString(state_.RestoreFolder);
            params->post();
            params->refresh();
        }
        // The error_code overload keeps a failed creation from throwing. The folder is created
        // even when there is no settings record to store it in.
        std::error_code error;
        std::filesystem::create_directories(state_.BackupFolder, error);
    } else if (params) {
        state_.BackupFolder = Text(*params, "BUDIR").toStdString();
        state_.RestoreFolder = Text(*params, "RSDIR").toStdString();
    }
}

void StartupSettingsTables::ReadQuickBooksSettings()
{
    if (db::Table* setup = SettingsRecord(tables_.QBSetupTable)) {
        settings_.QBCompanyFile = Text(*setup, "CPATH");
        settings_.QBEdition = setup->fieldByName("USCAN").asInteger();
        settings_.ResourceCaptionMode = setup->fieldByName("MATCH").asInteger();
    }
}

int StartupSettingsTables::ReadWorkCalendarMode()
{
    if (db::Table* company = SettingsRecord(tables_.MyCompanyTable))
        return company->fieldByName("PAPERO").asInteger();
    // The mode already held is returned, so the caller can assign the result without checking for
    // a record.
    return state_.WorkCalendarMode;
}

void StartupSettingsTables::ReadEmailSettings()
{
    db::Table* email = SettingsRecord(tables_.ETable);
    if (!email)
        return;
    mail::MailSettings& e = settings_.Email;
    // Host, sender and mail program keep their spaces; user id and password are trimmed.
    e.Host = UntrimmedText(*email, "EMAILH");
    e.UserId = Text(*email, "EMAILUID");
    e.Password = Text(*email, "EMAILPW");
    e.From = UntrimmedText(*email, "EMAILFR");
    e.UseAuthentication = email->fieldByName("EMAILUA").asBoolean();
    e.UseMailProgram = email->fieldByName("EMAILUO").asBoolean();
    e.MailProgram = UntrimmedText(*email, "EMAILPT");
    e.SmtpPort = email->fieldByName("EMAILPRT").asInteger();
    // The default is posted and refreshed so that later reads of eparams.dbf find 25 instead of 0.
    if (e.SmtpPort == 0) {
        e.SmtpPort = kDefaultSmtpPort;
        email->edit();
        email->fieldByName("EMAILPRT").setAsInteger(kDefaultSmtpPort);
        email->post();
        email->refresh();
    }
}

void StartupSettingsTables::ReadCompanyName()
{
    if (db::Table* company = SettingsRecord(tables_.MyCompanyTable))
        settings_.CompanyName = Text(*company, "MYCOMPY");
}

void StartupSettingsTables::ReadSortChoice()
{
    if (db::Table* params = SettingsRecord(tables_.ParamsTable))
        chart_.ChartSortBy = params->fieldByName("COUNT1").asInteger();
}

std::string StartupSettingsTables::StoredPassword()
{
    db::Table* params = SettingsRecord(tables_.ParamsTable);
    // The password is returned exactly as stored, without the trimming that Text applies.
    return params ? params->fieldByName("PASSWORD").asString() : std::string();
}

void StartupSettingsTables::SaveRunSettings(int page, std::int32_t customer, std::int32_t scheduleItem,
                                            std::int32_t resource)
{
    db::Table* params = SettingsRecord(tables_.ParamsTable);
    if (!params)
        return;
    // Fields outside this list, such as USEPASSWD, SF3, PAPERSZ and BUDIR, keep what they held; no
    // refresh follows the post.
    params->edit();
    params->fieldByName("CBID2").setAsInteger(settings_.SetupChoice2);
    params->fieldByName("RATE").setAsCurrency(state_.AverageRate);
    params->fieldByName("PAGE").setAsInteger(page);
    params->fieldByName("COUNT1").setAsInteger(chart_.ChartSortBy);
    params->fieldByName("CID").setAsInteger(customer);
    params->fieldByName("PID").setAsInteger(scheduleItem);
    params->fieldByName("COUNT2").setAsInteger(resource);
    params->fieldByName("TAX").setAsInteger(state_.HelpLevel);
    params->fieldByName("ORGID").setAsInteger(state_.HintMode + (state_.HintDetail ? 0 : 16));
    params->fieldByName("USEPOSTAL").setAsBoolean(state_.ReadOnlyCopy);
    params->fieldByName("CBID1").setAsInteger(settings_.SetupChoice1);
    params->fieldByName("RESTRICT").setAsBoolean(settings_.RestrictCustomer);
    params->fieldByName("CHARTSD").setAsFloat(chart_.ChartStartAt);
    params->fieldByName("CHARTED").setAsFloat(chart_.ChartEndAt);
    params->post();
}

}  // namespace tw::app
