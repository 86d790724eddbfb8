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

bool WriteSettingsRecord(db::Table& table, const std::function<void(db::Table&)>& write, bool refresh,
                         data::UserInterface& ui)
{
    try {
        if (SettingsRecord(table).isEmpty())
            table.append();
        else
            table.edit();
        write(table);
        table.post();
        if (refresh)
            table.refresh();
        return true;
    } catch (const std::exception& error) {
        if (table.active() && table.state() != db::Table::State::Browse)
            table.cancel();
        ui.ShowMessage(std::string("The setting could not be saved: ") + error.what(), kSettingsErrorCaption,
                       data::MessageIcon::Stop);
        return false;
    }
}

}  // namespace tw::settings
