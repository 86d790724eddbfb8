/*
 * Reads and writes the installer's registry values under HKEY_LOCAL_MACHINE, which decide whether
 * a start is a first run and which database names it uses. WriteInstallDefaults writes "Completed"
 * = "No" with the four paths. ReadStartupRegistry then reports FirstRun and those paths, and
 * MarkInstallationCompleted turns the marker to "Yes" so that later reads take the ordinary path.
 */
#include "session/startupsettings.h"

#include "session/windowlayout.h"
#include "platform/registry/registry.h"

#include <stdexcept>

namespace tw::app {

StartupRegistry ReadStartupRegistry(registry::TRegistry& reg)
{
    StartupRegistry result;
    reg.SetRootKey(registry::RootKey::LocalMachine);
    // Without the product key nothing else is read, so every field keeps its default and FirstRun
    // stays false.
    if (!reg.OpenKey(kProductKey, false))
        return result;
    if (reg.OpenKey(kInstallKey, false))
        result.InstallBackups = reg.ReadString("Backups");
    // Only the exact text "No" makes a first run; "Yes", any other text or a missing install key
    // reads as an ordinary start.
    if (reg.OpenKey(kInstallKey, false) && reg.ReadString("Completed") == "No") {
        result.FirstRun = true;
        result.Paths.Database = reg.ReadString("Database_path");
        result.Paths.ProgramFiles = reg.ReadString("Program_files_path");
        result.Paths.Restore = reg.ReadString("Restore_path");
        result.Paths.Backups = reg.ReadString("Backups");
    }
    if (!reg.OpenKey(kVersionKey, false))
        return result;
    result.VersionKeyOpen = true;
    result.ScheduleAlias = reg.ReadString("TW alias name");
    result.EstimatorAlias = reg.ReadString("QM alias name");
    return result;
}

bool WriteInstallDefaults(registry::TRegistry& reg, const std::string& programFolder)
{
    reg.SetRootKey(registry::RootKey::LocalMachine);
    // Any existing "Completed", whether "Yes" or "No", means the defaults were written already, so
    // a later start never overwrites the paths.
    if (reg.OpenKey(kInstallKey, false) && reg.ValueExists("Completed"))
        return false;
    if (!reg.OpenKey(kProductKey, true) || !reg.OpenKey(kVersionKey, true))
        throw std::runtime_error("The settings key " + std::string(kVersionKey) + " cannot be created");
    if (!reg.ValueExists("TW alias name"))
        reg.WriteString("TW alias name", kDefaultScheduleAlias);
    if (!reg.OpenKey(kInstallKey, true))
        throw std::runtime_error("The settings key " + std::string(kInstallKey) + " cannot be created");
    // With programFolder "/opt/tw" the paths become "/opt/tw/Database", "/opt/tw/Restore" and
    // "/opt/tw/Backups".
    reg.WriteString("Database_path", programFolder + "/Database");
    reg.WriteString("Program_files_path", programFolder);
    reg.WriteString("Restore_path", programFolder + "/Restore");
    reg.WriteString("Backups", programFolder + "/Backups");
    // Written last: a start that fails half-way here tries again next time.
    reg.WriteString("Completed", "No");
    return true;
}

void MarkInstallationCompleted(registry::TRegistry& reg)
{
    reg.SetRootKey(registry::RootKey::LocalMachine);
    if (reg.OpenKey(kInstallKey, false))
        reg.WriteString("Completed", "Yes");
}

}  // namespace tw::app
