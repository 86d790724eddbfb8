#pragma once
// Writing the one record of a settings table (params.dbf, qbsetup.dbf,
// mycomp.dbf): the setup dialog's handlers and the accounting link's edition
// check write through here, the latter whether the dialog is up or not.

#include <functional>
#include <optional>
#include <string>

namespace tw::db {
class Table;
}
namespace tw::data {
class UserInterface;
}

namespace tw::settings {

// The caption of the box a failed write of a setting shows.
inline constexpr char kSettingsErrorCaption[] = "Tarnwick setup";

// The table's one record: the cursor on it when there is one.
db::Table& SettingsRecord(db::Table& table);

// Edits the table's one record (made when missing), writes it and posts;
// a write that leaves the record as the file holds it is not made;
// refresh reads the table again afterwards. A failure is shown to the user
// and nothing of it stays in the record; false then.
bool WriteSettingsRecord(db::Table& table, const std::function<void(db::Table&)>& write, bool refresh,
                         data::UserInterface& ui);
// The same without the box, for a write under the network lock: what the
// box would say, told by the caller once the lock is free; nothing when written.
std::optional<std::string> TryWriteSettingsRecord(db::Table& table, const std::function<void(db::Table&)>& write,
                                                  bool refresh);

}  // namespace tw::settings
