/*
 * Holds the naming rules for the schedule and estimating databases and the steps that act on a
 * database name. These steps check a name against reserved lists, find the folder an alias points
 * to, switch the open database to another alias, add or repoint an alias, and save the alias
 * configuration on a worker thread. A switch moves the host's in-use name, the connection's alias
 * and the open tables together. On any failure it puts all three back before returning, and only a
 * completed switch writes the name to the registry.
 */
#include "app/databasenames.h"

#include "session/windowlayout.h"
#include "platform/db/aliases.h"
#include "platform/db/database.h"
#include "platform/db/types.h"
#include "platform/registry/registry.h"
#include "settings/pathcase.h"
#include "widgets/keptfolders.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace tw::app {

// The rules are built on the first call and the same object is returned to every caller. The
// second name list holds every name of the first plus two more.
const DatabaseNameRules& ScheduleDatabaseRules()
{
    static const DatabaseNameRules rules{
        QStringLiteral("TW alias name"),
        {"estimator", "scheduler", "Parameters", "TWDbRestore", "Quillmark1", "TWUXData", "TWParams",
         "TWDbRs"},
        {"estimator", "scheduler", "DOZOrez", "Tarnwick1", "Parameters", "Quillmark1", "TWParams", "TWUXData",
         "TWDbRs", "TWDbRestore"},
        true,
        QStringLiteral("ICharts.dbf"),
    };
    return rules;
}

// The estimating rules use one list for both reserved-name members, with the flag false and the
// last string empty.
const DatabaseNameRules& EstimatingDatabaseRules()
{
    static const QStringList reserved{"estimator", "scheduler", "Parameters", "TWDbRs",     "Tarnwick1",
                                      "DOZOrez",   "TWUXData",  "TWParams",   "TWDbRestore"};
    static const DatabaseNameRules rules{QStringLiteral("QM alias name"), reserved, reserved, false, {}};
    return rules;
}

// The match is exact and case-sensitive: under the schedule rules "scheduler" is refused but
// "Scheduler" is not.
bool IsReservedName(const QStringList& reserved, const QString& name)
{
    return reserved.contains(name, Qt::CaseSensitive);
}

// Hidden and system files are listed too, and names are matched without regard to case, so
// "icharts.DBF" counts for "ICharts.dbf". A folder that cannot be read lists nothing and gives
// false.
bool FolderHoldsFile(const QString& folder, const QString& fileName)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return files.contains(fileName, Qt::CaseInsensitive);
}

// Scans the alias's "KEY=value" lines for the first whose key NamesEqual takes as PATH, and
// returns its value spelled as on disk: "PATH=x" gives x. Lines without "=" are skipped, and
// having no PATH line throws InvalidAlias.
QString AliasPath(const db::AliasConfig& session, const QString& alias)
{
    for (const std::string& line : session.GetAliasParams(alias.toStdString())) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && db::NamesEqual(line.substr(0, equals), "PATH"))
            return settings::SpellPathAsOnDisk(QString::fromStdString(line.substr(equals + 1)));
    }
    throw db::DbError(db::ErrorCode::InvalidAlias,
                      "The database name (alias) \"" + alias.toStdString() + "\" has no folder (PATH)");
}

// The kept folders come first, then one folder for each alias that has a PATH. The list is not
// deduplicated, so a folder that is both kept and named by an alias appears twice.
QStringList DatabaseFolders(const data::SessionSettings& settings, const db::AliasConfig& session)
{
    QStringList folders = widgets::KeptFolders(settings);
    for (const std::string& alias : session.GetAliasNames()) {
        try {
            folders << AliasPath(session, QString::fromStdString(alias));
        } catch (const std::exception&) {
            // A name without a folder points at nothing a rename could take away.
        }
    }
    return folders;
}

namespace {

// The registry value is written only under a version key that exists: the
// start-up owns the key, and a name written elsewhere would never be read.
bool WriteDatabaseName(const QString& value, const QString& alias, const std::string& registryFile)
{
    // Any exception from the registry gives false; the switch stays done and only RegistryWritten
    // reports the miss.
    try {
        registry::TRegistry reg(registryFile);
        reg.SetRootKey(registry::RootKey::LocalMachine);
        if (!reg.OpenKey(kVersionKey, false))
            return false;
        reg.WriteString(value.toStdString(), alias.toStdString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

SwitchResult SwitchDatabaseName(const DatabaseNameRules& rules, const QString& chosen,
                                db::AliasConfig& session, db::Database& database, DatabaseSwitchHost& host,
                                const std::string& registryFile)
{
    SwitchResult result;
    // An empty choice returns the default result; a reserved name returns Reserved before anything
    // is closed.
    if (chosen.isEmpty())
        return result;
    if (IsReservedName(rules.SwitchReserved, chosen)) {
        result.Outcome = SwitchOutcome::Reserved;
        return result;
    }
    // The in-use name, the connection's alias and whether the tables were usable are captured
    // first. The catch restores the first two, and the third is compared after the reopen.
    const DatabaseInUse previous = host.InUse();
    const std::string previousConnection = database.aliasName();
    const bool usable = host.TablesUsable();
    try {
        // Resolving the alias may throw before any table is closed; the catch still closes the
        // tables and reopens them from the previous alias.
        const std::string chosenFolder = db::AliasFolder(session, chosen.toStdString());
        host.SetInUse({previous.Alias, QString::fromStdString(chosenFolder)});
        host.CloseAllTables();
        database.setAliasName(chosen.toStdString());
        const QString folder = QString::fromStdString(database.folder());
        // The required table is looked for in the folder the connection reports once the alias is
        // set; when the rules give no required table, the check is skipped.
        if (!rules.RequiredTable.isEmpty() && !FolderHoldsFile(folder, rules.RequiredTable))
            throw db::DbError(db::ErrorCode::NotFound,
                              "The folder " + folder.toStdString() + " holds no "
                                  + rules.RequiredTable.toStdString());
        host.SetInUse({chosen, folder});
        // The switch fails if the tables were usable before and are not now. If they were already
        // unusable, a reopen that is still unusable is accepted.
        host.OpenAllTables(rules.RebuildOnReopen);
        // The opening has named the damaged table; kept, the name would
        // open it again at every start.
        if (usable && !host.TablesUsable())
            throw db::DbError(db::ErrorCode::InvalidArgument,
                              "The tables in " + folder.toStdString() + " could not be opened");
    } catch (const std::exception& e) {
        // Tables reopened from the failed folder would be no database at all:
        // name and folder go back together.
        result.Outcome = SwitchOutcome::Failed;
        result.Error = QString::fromLocal8Bit(e.what());
        host.SetInUse(previous);
        host.CloseAllTables();
        database.setAliasName(previousConnection);
        // The previous tables are reopened without rebuilding, whatever the rules say.
        host.OpenAllTables(false);
        return result;
    }
    result.Outcome = SwitchOutcome::Switched;
    // A failed registry write leaves the switch in place and is reported only through
    // RegistryWritten.
    result.RegistryWritten = WriteDatabaseName(rules.RegistryValue, chosen, registryFile);
    return result;
}

namespace {

bool SameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, and the cleaned absolute path is
    // compared instead, so links are resolved only for existing folders.
    const auto canonical = [](const QString& path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : resolved;
    };
    return canonical(a) == canonical(b);
}

}  // namespace

CreateOutcome CreateDatabaseName(const DatabaseNameRules& rules, const QString& name, const QString& folder,
                                 const QString& programFolder, db::AliasConfig& session)
{
    // The order of the checks decides the outcome: a folder equal to the program folder gives
    // IllegalLocation even when the name is empty.
    if (IsReservedName(rules.CreateReserved, name))
        return CreateOutcome::Reserved;
    if (SameFolder(folder, programFolder))
        return CreateOutcome::IllegalLocation;
    if (name.isEmpty())
        return CreateOutcome::NothingNamed;
    // The folder the tree showed may have gone since (removed by hand or by
    // another program): a name for it would open nothing, or, made again by
    // the first open, an empty database where the user did not look.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        throw db::DbError(db::ErrorCode::NotFound,
                          "The folder " + folder.toStdString()
                              + " is not there any more. Choose the database's folder again",
                          folder.toStdString());
    // A new name gets a standard alias; an existing one is modified with the single PATH line.
    if (!session.AliasExists(name.toStdString())) {
        session.AddStandardAlias(name.toStdString(), folder.toStdString());
        return CreateOutcome::Added;
    }
    session.ModifyAlias(name.toStdString(), {"PATH=" + folder.toStdString()});
    return CreateOutcome::Repointed;
}

// No exception escapes: an empty string means the save succeeded and anything else is the message,
// so the future's get returns text rather than rethrowing.
std::string SaveConfigThreadProc(db::AliasConfig& session)
{
    try {
        session.Save();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "The database names could not be saved";
    }
}

BackgroundSave::~BackgroundSave()
{
    // Waits for a running save, so the worker never outlives the object while it still uses the
    // configuration.
    Wait();
}

void BackgroundSave::Start(db::AliasConfig& session)
{
    // A save already running is waited for first, so one object never runs two saves at once. The
    // configuration is captured by reference and must outlive the save.
    Wait();
    worker_ = std::async(std::launch::async, [&session] { return SaveConfigThreadProc(session); });
}

bool BackgroundSave::Finished() const
{
    // False before any Start and after Take; true, without blocking, once the worker has returned.
    return worker_.valid() && worker_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void BackgroundSave::Wait() const
{
    if (worker_.valid())
        worker_.wait();
}

QString BackgroundSave::Take()
{
    // Blocks until the save ends and gives an empty string on success. get leaves the future
    // invalid, so Take is called once per Start.
    return QString::fromLocal8Bit(worker_.get());
}

QString SavedNameStatus(const QString& name, bool aliasExisted)
{
    // ("Jobs", true) gives "Database name Jobs updated".
    return "Database name " + name + (aliasExisted ? " updated" : " created");
}

}  // namespace tw::app
