#pragma once
// The item commands of the shell tree and list without a window: the command
// set for a selection with its ids, captions and help texts, the textual
// verbs, the shortcut texts of the keys, and the file work behind the
// commands (rename, delete to the desktop's trash, paste and drop as copy,
// move or link, the "Send To" folder and the properties texts).

#include <QDateTime>
#include <qnamespace.h>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tw::controls::shell {

// ---- Command ids ---------------------------------------------------------

// Menu ids: the library's commands start at 1000; 1 to 999 are "Send To"
// entries (entry index + 1).
constexpr int kFirstCommandId = 1000;
constexpr int kLastSendToId = 999;

enum class ShellCommand {
    None = -1,
    Open = 0,
    Cut = 1,
    Copy = 2,
    Paste = 3,
    Delete = 4,
    NewFolder = 5,
    Properties = 6,
    Rename = 18,
};

constexpr int CommandId(ShellCommand c) { return kFirstCommandId + static_cast<int>(c); }
// The command of a menu id of 1000 or more; None for any other id.
ShellCommand CommandFromId(int id);
// "open", "cut", "copy", "paste", "delete", "rename", "properties"; empty for
// a command without a verb.
QString VerbOfCommand(ShellCommand c);
// The command of a verb, letter case aside; None when unknown.
ShellCommand CommandOfVerb(const QString& verb);

// ---- The command set -----------------------------------------------------

// What the menu is built for.
struct ShellSelection {
    int count = 0;            // items chosen (0: the shown folder itself)
    bool anyFolder = false;   // at least one is a folder
    bool allHavePaths = true; // every item is on the file system
    bool canRename = false;   // the rename flag: not read-only, the item has a path
    bool canCreate = false;   // new items may be made in the target folder
    bool isRoot = false;      // the tree's root node
    bool targetIsFolder = false;  // paste and new folder have a folder to work in
    bool clipboardHasFiles = false;
};

struct ShellMenuEntry {
    int id = 0;          // 0 for a separator or a submenu
    QString caption;     // with its "&" accelerator
    QString help;        // the help text shown while highlighted
    bool isDefault = false;
    bool enabled = true;
    bool separator = false;
    std::vector<ShellMenuEntry> children;  // a submenu when not empty
    QString iconPath;                      // a "Send To" entry: the file whose icon it shows
};

// The entries of "Send To": one per usable file of the folder.
struct SendToEntry {
    QString fileName;  // in the "Send To" folder
    QString caption;   // the name without extension
    QString path;      // the entry's full path
};

// Open (default), Cut, Copy, Paste, Delete, Rename, New > Folder,
// Send To >, Properties, separated in groups; entries that do not apply are
// left out or disabled.
std::vector<ShellMenuEntry> BuildShellMenu(const ShellSelection& sel, const std::vector<SendToEntry>& sendTo);
// The help text of a menu id, empty for "Send To" entries and unknown ids.
QString CommandHelpText(int id);

// ---- Keys ----------------------------------------------------------------

// A shortcut value: a key code in the desktop's virtual-key numbering with
// scShift, scCtrl and scAlt added.
constexpr int scShift = 0x2000;
constexpr int scCtrl = 0x4000;
constexpr int scAlt = 0x8000;
QString ShortCutToDisplayText(int shortcut);
int TextToShellShortCut(const QString& text);

// What a key of the tree or list does; the tables below are in the order the
// keys are tried.
enum class ShellKeyAction { Edit, Refresh, Cut, Copy, Paste, Delete, SelectAll };
struct ShellKeyBinding {
    int shortcut;
    ShellKeyAction action;
};
// A Qt key with its modifiers as a shortcut value; 0 for a key without a
// code.
int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);
const std::vector<ShellKeyBinding>& TreeKeyTable();
const std::vector<ShellKeyBinding>& ListKeyTable();
// The action of a shortcut in a table; Del also answers Shift+Del.
bool FindKeyAction(const std::vector<ShellKeyBinding>& table, int shortcut, ShellKeyAction& action);

// ---- File work -----------------------------------------------------------

// Why a new name is refused; empty when it is fine.
QString CheckRenameName(const QString& folderPath, const QString& oldName, const QString& newName);
// Renames folderPath/oldName to newName inside the same folder.
bool RenameShellItem(const QString& folderPath, const QString& oldName, const QString& newName, QString* error);

// The desktop's trash. The default one is the home trash of the freedesktop
// layout under $XDG_DATA_HOME/Trash (~/.local/share/Trash without it): an
// item moves into files/ with an info/<name>.trashinfo beside it. An item on
// another file system has no trash there: it is refused, nothing deleted.
class ShellTrash {
public:
    virtual ~ShellTrash() = default;
    virtual bool MoveToTrash(const QString& path, QString* error) = 0;
};
class HomeTrash : public ShellTrash {
public:
    explicit HomeTrash(QString trashDir = {});  // empty: from the environment
    bool MoveToTrash(const QString& path, QString* error) override;
    const QString& Directory() const { return dir_; }

private:
    QString dir_;
};
ShellTrash& DefaultTrash();

enum class ConfirmAnswer { Yes, No, Cancel, YesToAll };

// The question asked before a delete: the item's name, or the count.
QString DeleteConfirmationText(const QStringList& paths);

struct ShellOpResult {
    QStringList done;     // target paths made (or trashed sources)
    QStringList errors;   // "name: system text" for each failure
    bool cancelled = false;
};

// Moves every path to the trash after confirm(text) answered Yes.
ShellOpResult DeleteToTrash(const QStringList& paths, ShellTrash& trash,
                            const std::function<bool(const QString&)>& confirm);

enum class TransferMode { Copy, Move, Link };

struct TransferHooks {
    // Asked with the "already exists" text; Yes, No, Cancel (the rest).
    std::function<ConfirmAnswer(const QString&)> askReplace;
    // Whether two paths lie on the same file system; the device ids by default.
    std::function<bool(const QString&, const QString&)> sameFileSystem;
};

// Copies, moves or links sources into targetDir: one name component per
// item, symbolic links copied as links, folders copied whole. A move on one
// file system renames; across file systems it copies all, then removes the
// originals only when every copy succeeded. A source whose folder is the
// target, or a folder dropped into itself, is refused.
ShellOpResult TransferItems(const QStringList& sources, const QString& targetDir, TransferMode mode,
                            const TransferHooks& hooks = {});

// The effect of a drop: Ctrl copy, Shift move, Ctrl+Shift link, else move on
// the same file system and copy across; nothing when the items don't allow it.
enum DropEffect : unsigned { DropNone = 0, DropCopy = 1, DropMove = 2, DropLink = 4 };
unsigned DropEffectFor(bool ctrl, bool shift, bool sameFileSystem, unsigned allowed);
// Allowed effects ANDed over the items (all three without items).
unsigned AllowedEffects(const std::vector<unsigned>& perItem);
// What an item allows to be done with it: copy and link always, move when
// its folder can be written.
unsigned ItemEffects(const QString& path);
// The effect of dropping sources on targetDir; nothing when a source lies in
// targetDir already, or targetDir is a source or inside one.
unsigned DropEffectOnFolder(const QStringList& sources, const QString& targetDir, bool ctrl, bool shift,
                            unsigned allowed, const std::function<bool(const QString&, const QString&)>& sameFileSystem = {});
// The transfer a drop effect stands for.
TransferMode TransferModeOfEffect(unsigned effect);

// ---- Send To -------------------------------------------------------------

// The files of the "Send To" folder (no folders, no hidden files), sorted.
std::vector<SendToEntry> ReadSendToFolder(const QString& folder);

// Runs a program with its arguments, no shell in between.
using ShellRunner = std::function<bool(const QString& program, const QStringList& args)>;
// Sends files to an entry: a link to a folder copies into it; a ".desktop"
// launcher runs its program with the files as separate arguments.
ShellOpResult SendToEntryTarget(const QString& entryPath, const QStringList& files, const ShellRunner& run,
                                const TransferHooks& hooks = {});

// ---- Properties ----------------------------------------------------------

struct ShellProperties {
    QString name, type, location, size, modified, attributes;
};
ShellProperties ItemProperties(const QString& path);

// ---- Clipboard -----------------------------------------------------------

// The desktop's copied-files text: "cut" or "copy", then one URL a line.
QByteArray CopiedFilesData(const QStringList& paths, bool cut);
// Reads it back; false when it is not such a text.
bool ParseCopiedFiles(const QByteArray& data, QStringList& paths, bool& cut);

}  // namespace tw::controls::shell
