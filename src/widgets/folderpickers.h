#pragma once
// The folder pickers of the program's windows (a shell tree and the shell
// list it fills, in the database-name dialogs, on the Utilities tab and in
// the setup dialog) are for choosing a folder. A click on the chosen folder
// does not open its name for editing there: a user clicking it again and
// typing before moving on must not rename a folder on disk. A rename asked
// for by F2 or a menu is refused for the folders kept() names (see
// keptfolders.h) and asks before it goes to the disk.

#include <QStringList>

#include <functional>

namespace tw::controls::shell {
class TFcCustomShellList;
class TFcCustomShellTree;
}  // namespace tw::controls::shell

namespace tw::widgets {

// kept is asked at each rename, so that a database switched to since is kept too.
void GuardFolderPicker(controls::shell::TFcCustomShellTree& tree, controls::shell::TFcCustomShellList& list,
                       std::function<QStringList()> kept);

}  // namespace tw::widgets
