#include "settings/settingsrecord.h"

#include "data/services/userinterface.h"
#include "platform/db/table.h"

#include <exception>
#include <string>

namespace tw::settings {

db::Table& SettingsRecord(db::Table& table)
{
    if (!table.isEmpty())
        table.first();
    return table;
}

std::optional<std::string> TryWriteSettingsRecord(db::Table& table, const std::function<void(db::Table&)>& write,
                                                  bool refresh)
{
    try {
        if (SettingsRecord(table).isEmpty())
            table.append();
        else
            table.edit();
        write(table);
        // A write that leaves the record as the file held it is not made:
        // posted, it put back what another workstation had changed since
        // (the caller's value, read before) and failed where the settings
        // may only be read. What bound edits typed counts as a change.
        table.postIfChanged();
        if (refresh)
            table.refresh();
        return std::nullopt;
    } catch (const std::exception& error) {
        if (table.active() && table.state() != db::Table::State::Browse)
            table.cancel();
        return std::string("The setting could not be saved: ") + error.what();
    }
}

bool WriteSettingsRecord(db::Table& table, const std::function<void(db::Table&)>& write, bool refresh,
                         data::UserInterface& ui)
{
    const std::optional<std::string> failure = TryWriteSettingsRecord(table, write, refresh);
    if (failure)
        ui.ShowMessage(*failure, kSettingsErrorCaption, data::MessageIcon::Stop);
    return !failure;
}

}  // namespace tw::settings
