#pragma once
// The window side of the shell item commands, shared by the shell tree and
// the shell list: the Qt menu built from a command set (the default entry
// bold, the help text of the highlighted entry handed on), the system
// clipboard in the desktop's formats, the questions asked before a delete or
// a replace, and the read-only properties dialog.

#include "controls/shell/fcshellcommands.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QMenu;
class QMimeData;
class QModelIndex;
class QWidget;

namespace tw::controls::shell {

// The help text of the highlighted command, empty for others.
using TFcShPopupHintEvent = std::function<void(QWidget* sender, const QString& hint)>;

// What the commands ask of the user and the desktop. Every hook has a
// default that shows a box or asks the desktop; tests replace them.
struct ShellCommandHooks {
    // Shows the menu at a screen point; the chosen id, 0 when none.
    std::function<int(QMenu* menu, QPoint global)> TrackMenu;
    std::function<bool(const QString& question)> Confirm;
    std::function<ConfirmAnswer(const QString& question)> AskReplace;
    std::function<void(const QString& text)> ShowError;
    std::function<void(const QString& path)> ShowProperties;
    ShellRunner Run;
    ShellTrash* Trash = nullptr;  // the home trash when null
    QString SendToFolder;         // the library's "SendTo" folder when empty
    // Told after a rename, delete, paste, drop or new folder changed the
    // files.
    std::function<void()> FilesChanged;
};

// The library's own type for the items on the clipboard or in a drag.
extern const char* const kShellIdListMime;
extern const char* const kCopiedFilesMime;

// A menu of the entries; each command action carries its id as data.
QMenu* CreateShellMenu(const std::vector<ShellMenuEntry>& entries, QWidget* parent, const TFcShPopupHintEvent& hint,
                       QWidget* sender);
// Fills the hooks left empty with their defaults, boxes parented on owner.
void CompleteHooks(ShellCommandHooks& hooks, QWidget* owner);

// The file list, the copied-files text and the id-list array of paths.
QMimeData* CreateShellMimeData(const QStringList& paths, bool cut);
// The local files of mime data; cut tells a cut from a copy.
QStringList FilesOfMimeData(const QMimeData* data, bool* cut = nullptr);
bool ClipboardHasFiles();

// The commands on paths: cut, copy, paste (into folder), delete and
// properties. False when nothing was done. Errors go to ShowError.
bool RunShellCommand(ShellCommand command, const QStringList& paths, const QString& folder,
                     ShellCommandHooks& hooks);
// The accessible child of a view that stands for the item at index; -1
// when there is none.
int AccessibleChildOf(QAbstractItemView* view, const QModelIndex& index);
// Tells screen readers that the item at index took a new name.
void AnnounceRenamed(QAbstractItemView* view, const QModelIndex& index);

// Whether the name of the item at path may be opened for editing by a key
// or a menu; when not, the reason (fcrenamerule.h) is told through
// ShowError on owner.
bool MayOpenNameEditor(const QString& path, ShellCommandHooks& hooks, QWidget* owner);
// The rename of the item at path to the name typed, asked of the user once
// the name editor has closed; answered hears whether the user said yes. A question
// asked while the view still closes its editor takes the focus from it, and
// the view then works on an editor its focus change freed.
void RenameAfterQuestion(const QString& path, const QString& newName, ShellCommandHooks& hooks, QWidget* owner,
                         std::function<void(bool yes)> answered);

// Carries the files of a drop into target as effect says (copy, move or
// link); errors go to ShowError. True when anything was carried.
bool RunDrop(const QMimeData* data, const QString& target, unsigned effect, ShellCommandHooks& hooks);
// A view's drop of data on target with the effect it allowed (DropNone:
// nothing to do): completes the hooks on owner, runs the drop, lets refresh
// show the folders anew and tells FilesChanged when anything was carried. The
// effect when anything was carried, else DropNone.
unsigned CarryDrop(const QMimeData* data, const QString& target, unsigned effect, ShellCommandHooks& hooks,
                   QWidget* owner, const std::function<void()>& refresh);

// Sends paths to "Send To" entry index.
bool RunSendTo(int index, const QStringList& paths, ShellCommandHooks& hooks);

}  // namespace tw::controls::shell
