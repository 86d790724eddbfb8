/*
 * Turns the shell views' commands into menus, shortcuts and work on the disk. Command ids map to
 * ShellCommand and to verbs, and BuildShellMenu assembles the context menu from a ShellSelection
 * and the Send To entries. Shortcut codes travel between text, Qt key events and the tree and list
 * key tables. Renames, trash moves and transfers call POSIX and Qt file functions and report
 * through ShellOpResult or an error string. Drop effects choose the TransferMode of a drop, and
 * Send To targets, item properties and clipboard data for copied files complete the set.
 */
#include "controls/shell/fcshellcommands.h"

#include "controls/shell/fcshellconsts.h"
#include "controls/shell/fcshellnamespace.h"
#include "platform/datetime/localenumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tw::controls::shell {

// ---- Command ids ---------------------------------------------------------

ShellCommand CommandFromId(int id)
{
    // Ids count from kFirstCommandId. Offsets 0 to 6 are the seven commands from Open to
    // Properties and 18 is Rename; every other offset, below or above, gives None.
    switch (id - kFirstCommandId) {
    case 0: return ShellCommand::Open;
    case 1: return ShellCommand::Cut;
    case 2: return ShellCommand::Copy;
    case 3: return ShellCommand::Paste;
    case 4: return ShellCommand::Delete;
    case 5: return ShellCommand::NewFolder;
    case 6: return ShellCommand::Properties;
    case 18: return ShellCommand::Rename;
    default: return ShellCommand::None;
    }
}

// NewFolder and None have no verb and give an empty string.
QString VerbOfCommand(ShellCommand c)
{
    switch (c) {
    case ShellCommand::Open: return QStringLiteral("open");
    case ShellCommand::Cut: return QStringLiteral("cut");
    case ShellCommand::Copy: return QStringLiteral("copy");
    case ShellCommand::Paste: return QStringLiteral("paste");
    case ShellCommand::Delete: return QStringLiteral("delete");
    case ShellCommand::Rename: return QStringLiteral("rename");
    case ShellCommand::Properties: return QStringLiteral("properties");
    default: return {};
    }
}

// The match ignores case, so "OPEN" gives Open. An empty or unknown verb gives None, since each of
// the seven commands has a non-empty verb.
ShellCommand CommandOfVerb(const QString& verb)
{
    for (ShellCommand c : {ShellCommand::Open, ShellCommand::Cut, ShellCommand::Copy, ShellCommand::Paste,
                           ShellCommand::Delete, ShellCommand::Rename, ShellCommand::Properties})
        if (VerbOfCommand(c).compare(verb, Qt::CaseInsensitive) == 0)
            return c;
    return ShellCommand::None;
}

// ---- The command set -----------------------------------------------------

namespace {

// The help text is looked up by the entry's id, so it is empty for Open and Rename, which
// CommandHelpText has no text for.
ShellMenuEntry Entry(ShellCommand c, ShellStringId caption, bool enabled = true)
{
    ShellMenuEntry e;
    e.id = CommandId(c);
    e.caption = ShellString(caption);
    e.help = CommandHelpText(e.id);
    e.enabled = enabled;
    return e;
}

ShellMenuEntry Separator()
{
    ShellMenuEntry e;
    e.separator = true;
    return e;
}

}  // namespace

QString CommandHelpText(int id)
{
    switch (CommandFromId(id)) {
    case ShellCommand::Cut: return ShellString(SCutContext);
    case ShellCommand::Copy: return ShellString(SCopyContext);
    case ShellCommand::Paste: return ShellString(SPasteContext);
    case ShellCommand::Delete: return ShellString(SDeleteContext);
    case ShellCommand::Properties: return ShellString(SPropertiesContext);
    case ShellCommand::NewFolder: return ShellString(SNewFolderContext);
    default: return {};
    }
}

// Take one selected file in a plain folder: count 1, all with paths, not the root, no folder
// target and no Send To entries. The menu reads Open, separator, Cut, Copy, separator, Delete,
// Rename when renaming is allowed, separator, Properties.
std::vector<ShellMenuEntry> BuildShellMenu(const ShellSelection& sel, const std::vector<SendToEntry>& sendTo)
{
    std::vector<ShellMenuEntry> menu;
    const bool items = sel.count > 0;
    // files means every selected item has a disk path and the root is not among them. It gates
    // Send To, Cut, Copy and Delete.
    const bool files = items && sel.allHavePaths && !sel.isRoot;

    if (items) {
        ShellMenuEntry open = Entry(ShellCommand::Open, SOpenButton);
        open.isDefault = true;
        menu.push_back(open);
    }
    if (files && !sendTo.empty()) {
        menu.push_back(Separator());
        ShellMenuEntry send;
        send.caption = QStringLiteral("Send To");
        send.help = ShellString(SSendToContext);
        for (std::size_t i = 0; i < sendTo.size(); ++i) {
            ShellMenuEntry e;
            // Send To children are numbered from 1 by their place in sendTo, not by command id, so
            // the caller maps a chosen child back through that index.
            e.id = static_cast<int>(i) + 1;
            e.caption = sendTo[i].caption;
            e.iconPath = sendTo[i].path;
            send.children.push_back(e);
        }
        menu.push_back(send);
    }
    if (!menu.empty())
        menu.push_back(Separator());
    if (files) {
        menu.push_back(Entry(ShellCommand::Cut, SEditCutMenu));
        menu.push_back(Entry(ShellCommand::Copy, SEditCopyMenu));
    }
    // Paste and New go to a folder target with at most one item selected. Paste is shown but stays
    // disabled while the clipboard holds no files.
    const bool pasteHere = sel.targetIsFolder && (sel.count <= 1) && sel.allHavePaths;
    if (pasteHere)
        menu.push_back(Entry(ShellCommand::Paste, SEditPasteMenu, sel.clipboardHasFiles));
    if (files || pasteHere)
        menu.push_back(Separator());
    if (files) {
        menu.push_back(Entry(ShellCommand::Delete, SDeleteMenu));
        if (sel.canRename && sel.count == 1)
            menu.push_back(Entry(ShellCommand::Rename, SRenameMenu));
    }
    if (pasteHere && sel.canCreate) {
        ShellMenuEntry neu;
        neu.caption = ShellString(SNewMenu);
        neu.help = ShellString(SNewContext);
        neu.children.push_back(Entry(ShellCommand::NewFolder, SNewFolderMenu));
        menu.push_back(neu);
    }
    if (!menu.empty() && !menu.back().separator)
        menu.push_back(Separator());
    // Properties is always the last entry, so no separator can end the menu. It is enabled when
    // every item has a path or exactly one item is selected.
    menu.push_back(Entry(ShellCommand::Properties, SPropertiesMenu, sel.allHavePaths || sel.count == 1));
    // No doubled or leading separators.
    std::vector<ShellMenuEntry> out;
    for (auto& e : menu) {
        if (e.separator && (out.empty() || out.back().separator))
            continue;
        out.push_back(std::move(e));
    }
    return out;
}

// ---- Keys ----------------------------------------------------------------

namespace {

// Codes are those ShortCutOfKey produces in the low byte. 96 to 105 are the keypad digits and read
// as plain digits, and 112 to 135 read as F1 to F24. A code without a name gives an empty string.
QString KeyName(int key)
{
    switch (key) {
    case 8: return QStringLiteral("BkSp");
    case 9: return QStringLiteral("Tab");
    case 13: return QStringLiteral("Enter");
    case 27: return QStringLiteral("Esc");
    case 32: return QStringLiteral("Space");
    case 33: return QStringLiteral("PgUp");
    case 34: return QStringLiteral("PgDn");
    case 35: return QStringLiteral("End");
    case 36: return QStringLiteral("Home");
    case 37: return QStringLiteral("Left");
    case 38: return QStringLiteral("Up");
    case 39: return QStringLiteral("Right");
    case 40: return QStringLiteral("Down");
    case 45: return QStringLiteral("Ins");
    case 46: return QStringLiteral("Del");
    default: break;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    if (key >= 96 && key <= 105)
        return QString(QChar('0' + key - 96));
    if (key >= 112 && key <= 135)
        return QStringLiteral("F%1").arg(key - 111);
    return {};
}

// The comparison ignores case, and on a match the prefix is cut from text in place.
bool StripPrefix(QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    text.remove(0, prefix.size());
    return true;
}

}  // namespace

// Only the low byte names the key, and scShift, scCtrl and scAlt are tested on their own and
// written in that order. A key without a name gives an empty text even when modifiers are set.
QString ShortCutToDisplayText(int shortcut)
{
    const QString name = KeyName(shortcut & 0xFF);
    if (name.isEmpty())
        return {};
    QString text;
    if (shortcut & scShift)
        text += QStringLiteral("Shift+");
    if (shortcut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortcut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

// Modifier prefixes may come in any order and may repeat, with "^" standing for Ctrl+. The rest
// must name one key, ignoring case, so "ctrl+shift+del" gives Del with scCtrl and scShift. A text
// with only prefixes, or with an unknown name, gives 0.
int TextToShellShortCut(const QString& source)
{
    QString text = source;
    int shift = 0;
    for (;;) {
        if (StripPrefix(text, QStringLiteral("Shift+")))
            shift |= scShift;
        else if (StripPrefix(text, QStringLiteral("^")) || StripPrefix(text, QStringLiteral("Ctrl+")))
            shift |= scCtrl;
        else if (StripPrefix(text, QStringLiteral("Alt+")))
            shift |= scAlt;
        else
            break;
    }
    if (text.isEmpty())
        return 0;
    // Codes are tried from the lowest, and only codes up to 0xFF can match. A digit therefore
    // finds its main-row code before the keypad code with the same name: "5" gives '5', never 101.
    for (int key = 8; key <= 597; ++key) {
        const QString name = KeyName(key & 0xFF);
        if (key <= 0xFF && !name.isEmpty() && name.compare(text, Qt::CaseInsensitive) == 0)
            return key | shift;
    }
    return 0;
}

// Maps a Qt key event to a shortcut code, the reverse of KeyName. A key it does not know gives 0
// whatever the modifiers. Keypad digits get the codes from 96, letters and main-row digits their
// character codes.
int ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        code = 'A' + (qtKey - Qt::Key_A);
    else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        code = modifiers & Qt::KeypadModifier ? 96 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
    else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        code = 112 + (qtKey - Qt::Key_F1);
    else {
        switch (qtKey) {
        case Qt::Key_Backspace: code = 8; break;
        case Qt::Key_Tab: code = 9; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: code = 13; break;
        case Qt::Key_Escape: code = 27; break;
        case Qt::Key_Space: code = 32; break;
        case Qt::Key_PageUp: code = 33; break;
        case Qt::Key_PageDown: code = 34; break;
        case Qt::Key_End: code = 35; break;
        case Qt::Key_Home: code = 36; break;
        case Qt::Key_Left: code = 37; break;
        case Qt::Key_Up: code = 38; break;
        case Qt::Key_Right: code = 39; break;
        case Qt::Key_Down: code = 40; break;
        case Qt::Key_Insert: code = 45; break;
        case Qt::Key_Delete: code = 46; break;
        default: return 0;
        }
    }
    if (modifiers & Qt::ShiftModifier)
        code |= scShift;
    if (modifiers & Qt::ControlModifier)
        code |= scCtrl;
    if (modifiers & Qt::AltModifier)
        code |= scAlt;
    return code;
}

// The table is built once, at the first call, from the shell strings as they read then. A text
// that does not parse gives a 0 shortcut, which FindKeyAction skips, and the order decides which
// action wins when two strings name the same key.
const std::vector<ShellKeyBinding>& TreeKeyTable()
{
    static const std::vector<ShellKeyBinding> table = {
        {TextToShellShortCut(ShellString(SShKey_Edit)), ShellKeyAction::Edit},
        {TextToShellShortCut(ShellString(SShKey_Refresh)), ShellKeyAction::Refresh},
        {TextToShellShortCut(ShellString(SShKey_Cut)), ShellKeyAction::Cut},
        {TextToShellShortCut(ShellString(SShKey_Copy)), ShellKeyAction::Copy},
        {TextToShellShortCut(ShellString(SShKey_Paste)), ShellKeyAction::Paste},
        {TextToShellShortCut(ShellString(SShKey_Delete)), ShellKeyAction::Delete},
    };
    return table;
}

const std::vector<ShellKeyBinding>& ListKeyTable()
{
    static const std::vector<ShellKeyBinding> table = {
        {TextToShellShortCut(ShellString(SShKey_SelectAll)), ShellKeyAction::SelectAll},
        {TextToShellShortCut(ShellString(SShKey_Refresh)), ShellKeyAction::Refresh},
        {TextToShellShortCut(ShellString(SShKey_Copy)), ShellKeyAction::Copy},
        {TextToShellShortCut(ShellString(SShKey_Cut)), ShellKeyAction::Cut},
        {TextToShellShortCut(ShellString(SShKey_Paste)), ShellKeyAction::Paste},
        {TextToShellShortCut(ShellString(SShKey_Edit)), ShellKeyAction::Edit},
        {TextToShellShortCut(ShellString(SShKey_Delete)), ShellKeyAction::Delete},
    };
    return table;
}

// The first matching binding wins. Delete also matches with Shift added: with Delete bound to Del,
// Shift+Del gives Delete too, while Shift added to any other binding finds nothing.
bool FindKeyAction(const std::vector<ShellKeyBinding>& table, int shortcut, ShellKeyAction& action)
{
    for (const auto& b : table) {
        if (b.shortcut == 0)
            continue;
        const bool match = b.shortcut == shortcut ||
                           (b.action == ShellKeyAction::Delete && b.shortcut == (shortcut & ~scShift));
        if (match) {
            action = b.action;
            return true;
        }
    }
    return false;
}

// ---- File work -----------------------------------------------------------

namespace {

QString ErrnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Messages name the item by its last component only, so "/a/b.txt" fails as "b.txt: " followed by
// the reason.
QString Failure(const QString& path, const QString& why)
{
    return QFileInfo(path).fileName() + QStringLiteral(": ") + why;
}

// lstat on a does not follow a link, so a link is judged by where it lies. When either call fails
// the two paths count as one file system, and a Move then tries a plain rename.
bool DefaultSameFileSystem(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::lstat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return true;
    return sa.st_dev == sb.st_dev;
}

// A link to a folder is not a folder here, so it is copied as a link and removed with unlink,
// leaving its target alone.
bool IsDirNoFollow(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Copies one item (a link as a link, a folder whole) to target, which must
// not exist.
bool CopyOne(const QString& source, const QString& target, QString* error)
{
    const QFileInfo info(source);
    if (info.isSymLink()) {
        // readlink does not end the text with NUL, so only the n bytes read become the new link's
        // target. The target is copied as it stands, so a relative target stays relative.
        QByteArray raw(4096, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(source).constData(), raw.data(), raw.size());
        if (n < 0 || ::symlink(QByteArray(raw.constData(), n).constData(), QFile::encodeName(target).constData()) != 0) {
            *error = ErrnoText(errno);
            return false;
        }
        return true;
    }
    if (info.isDir()) {
        if (!QDir().mkdir(target)) {
            *error = ErrnoText(errno ? errno : EACCES);
            return false;
        }
        const QDir dir(source);
        // Hidden and system entries are copied too. The first failure stops the copy and leaves
        // whatever was made so far at target.
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!CopyOne(dir.filePath(name), target + QLatin1Char('/') + name, error))
                return false;
        }
        return true;
    }
    QFile in(source);
    if (!in.copy(target)) {
        *error = in.errorString();
        return false;
    }
    return true;
}

bool RemoveOne(const QString& path, QString* error)
{
    if (IsDirNoFollow(path)) {
        // removeRecursively gives no error code, so EACCES stands for any failure.
        if (!QDir(path).removeRecursively()) {
            *error = ErrnoText(EACCES);
            return false;
        }
        return true;
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        *error = ErrnoText(errno);
        return false;
    }
    return true;
}

// lstat counts a dangling link as existing, so its name is neither reused nor overwritten.
bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Renames path to a hidden name beside it that nothing has; the name, or
// empty (errno set) when it could not be moved.
QString SetAside(const QString& path)
{
    // The aside name is ".<name>.replaced-<pid>-<n>" in the same folder, so the rename stays on
    // one file system. n runs from 0 to 99 and the first free name is tried; if that rename fails,
    // the function gives up at once with rename's errno instead of trying the next n.
    const QFileInfo info(path);
    for (int n = 0; n < 100; ++n) {
        const QString aside = info.absolutePath() + QStringLiteral("/.") + info.fileName()
            + QStringLiteral(".replaced-%1-%2").arg(::getpid()).arg(n);
        if (Exists(aside))
            continue;
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
            return aside;
        return QString();
    }
    errno = EEXIST;
    return QString();
}

}  // namespace

// The checks run in order: a name blank after trimming; then a slash, "." or "..", NUL, or more
// than 255 characters; then an existing item with the new name in the folder. The unchanged name
// passes.
QString CheckRenameName(const QString& folderPath, const QString& oldName, const QString& newName)
{
    if (newName.trimmed().isEmpty())
        return ShellString(SYouMustTypeFilename);
    if (newName.contains(QLatin1Char('/')) || newName == QStringLiteral(".") || newName == QStringLiteral("..") ||
        newName.contains(QChar(0)) || newName.size() > 255)
        return FormatS(ShellString(SFilenameIsInvalid), {newName});
    if (newName != oldName && Exists(QDir(folderPath).filePath(newName)))
        return FormatS(ShellString(SFileAlreadyInUse), {newName});
    return {};
}

bool RenameShellItem(const QString& folderPath, const QString& oldName, const QString& newName, QString* error)
{
    const QString why = CheckRenameName(folderPath, oldName, newName);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // The same name changes nothing on the disk.
    if (newName == oldName)
        return true;
    const QDir dir(folderPath);
    if (::rename(QFile::encodeName(dir.filePath(oldName)).constData(),
                 QFile::encodeName(dir.filePath(newName)).constData()) != 0) {
        if (error)
            *error = ErrnoText(errno);
        return false;
    }
    return true;
}

HomeTrash::HomeTrash(QString trashDir) : dir_(std::move(trashDir))
{
    // Without a given folder, the trash lives under XDG_DATA_HOME when that is an absolute path,
    // and otherwise under the home folder, as "$HOME/.local/share/Trash".
    if (dir_.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty() || !QDir::isAbsolutePath(data))
            data = QDir::homePath() + QStringLiteral("/.local/share");
        dir_ = data + QStringLiteral("/Trash");
    }
}

// error must not be null. The note in info/ is written and flushed before the file moves into
// files/, and every later failure removes the note again, so a note never stays without its file.
bool HomeTrash::MoveToTrash(const QString& path, QString* error)
{
    const QString files = dir_ + QStringLiteral("/files");
    const QString info = dir_ + QStringLiteral("/info");
    if (!QDir().mkpath(files) || !QDir().mkpath(info)) {
        *error = ErrnoText(EACCES);
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString base = QFileInfo(absolute).fileName();
    // Claim a name in info/ first (O_EXCL), as the layout asks.
    QString name = base;
    QFile infoFile;
    // A name is taken only when files/ lacks it and its .trashinfo opens as a new file. After the
    // plain name come numbered ones, the number placed after the part before the first dot:
    // "report.tar.gz" tries "report.2.tar.gz", then "report.3.tar.gz", up to 10000, and then fails
    // with EEXIST.
    for (int n = 2;; ++n) {
        infoFile.setFileName(info + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
        if (!Exists(files + QLatin1Char('/') + name) && infoFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (n > 10000) {
            *error = ErrnoText(EEXIST);
            return false;
        }
        const QFileInfo bi(base);
        const QString suffix = bi.completeSuffix();
        name = bi.baseName() + QLatin1Char('.') + QString::number(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }
    // The stamp is local time without a zone. Path keeps "/" as it is and percent-encodes
    // everything else.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(absolute, "/") +
                            "\nDeletionDate=" + stamp.toLatin1() + "\n";
    // A note the disk cut short could never put the file back: then the
    // file stays where it is.
    if (infoFile.write(text) != text.size() || !infoFile.flush()) {
        *error = infoFile.errorString();
        infoFile.close();
        // By name: the device's own remove() gives up while its close fails.
        QFile::remove(infoFile.fileName());
        return false;
    }
    infoFile.close();
    if (::rename(QFile::encodeName(absolute).constData(),
                 QFile::encodeName(files + QLatin1Char('/') + name).constData()) != 0) {
        // errno is saved before remove() can change it. EXDEV means the file lies on another file
        // system than the trash, which rename cannot cross, so the file stays where it is and the
        // user is told nothing was deleted.
        const int err = errno;
        infoFile.remove();
        *error = err == EXDEV ? QStringLiteral("This file system has no trash; nothing was deleted.")
                              : ErrnoText(err);
        return false;
    }
    return true;
}

// One HomeTrash with the default folder is made at the first call and shared by every later
// caller.
ShellTrash& DefaultTrash()
{
    static HomeTrash trash;
    return trash;
}

QString DeleteConfirmationText(const QStringList& paths)
{
    // One item is named by its file name, several by their count.
    if (paths.size() == 1)
        return QStringLiteral("Are you sure you want to move '%1' to the trash?").arg(QFileInfo(paths[0]).fileName());
    return QStringLiteral("Are you sure you want to move these %1 items to the trash?").arg(paths.size());
}

// An empty list asks nothing and does nothing, and without confirm nothing is asked. Each path is
// moved on its own and a failure does not stop the rest, so done and errors together hold every
// path.
ShellOpResult DeleteToTrash(const QStringList& paths, ShellTrash& trash,
                            const std::function<bool(const QString&)>& confirm)
{
    ShellOpResult result;
    if (paths.isEmpty())
        return result;
    if (confirm && !confirm(DeleteConfirmationText(paths))) {
        result.cancelled = true;
        return result;
    }
    for (const QString& p : paths) {
        QString error;
        if (trash.MoveToTrash(p, &error))
            result.done << p;
        else
            result.errors << Failure(p, error);
    }
    return result;
}

ShellOpResult TransferItems(const QStringList& sources, const QString& targetDir, TransferMode mode,
                            const TransferHooks& hooks)
{
    ShellOpResult result;
    const auto same = hooks.sameFileSystem ? hooks.sameFileSystem : DefaultSameFileSystem;
    // Sources and the target are compared as cleaned absolute paths, so differently written forms
    // of one folder meet.
    const QString target = QDir::cleanPath(QFileInfo(targetDir).absoluteFilePath());
    // Once YesToAll has been answered, every later clash is replaced without asking.
    bool replaceAll = false;
    struct Pending {
        QString source, made;
    };
    std::vector<Pending> crossMoves;
    for (const QString& src : sources) {
        const QString source = QDir::cleanPath(QFileInfo(src).absoluteFilePath());
        const QString name = QFileInfo(source).fileName();
        // A source of "/" has an empty file name and is refused like "." and "..", since it gives
        // no name to create in the target.
        if (name.isEmpty() || name == QStringLiteral("..") || name == QStringLiteral(".")) {
            result.errors << Failure(source, FormatS(ShellString(SFilenameIsInvalid), {name}));
            continue;
        }
        const QString parent = QFileInfo(source).absolutePath();
        // Only a real folder can take the target into itself, so moving "/a" into "/a/b" is
        // refused. An item that already lies in the target folder is refused too.
        const bool intoItself = IsDirNoFollow(source) && (target == source || target.startsWith(source + QLatin1Char('/')));
        if (parent == target || intoItself) {
            result.errors << Failure(source, QStringLiteral("The destination folder is the same as the source folder."));
            continue;
        }
        // Moving /a/x into /b where /b/x exists, with the answer Yes: /b/x becomes
        // /b/.x.replaced-<pid>-0, /a/x is renamed to /b/x, and the set-aside item is then removed.
        const QString dest = target + QLatin1Char('/') + name;
        // What the item replaces is set aside under a name of its own, not
        // removed, until the new one is in place: a copy the disk cuts short
        // puts it back.
        QString aside;
        if (Exists(dest)) {
            // Without an askReplace hook a clash is answered No, and the item is skipped without
            // being listed as done or as an error. Cancel stops the whole run and leaves the later
            // sources untouched.
            ConfirmAnswer a = replaceAll ? ConfirmAnswer::Yes
                                         : (hooks.askReplace ? hooks.askReplace(FormatS(ShellString(SFileExistsReplace), {name}))
                                                             : ConfirmAnswer::No);
            if (a == ConfirmAnswer::Cancel) {
                result.cancelled = true;
                break;
            }
            if (a == ConfirmAnswer::No)
                continue;
            if (a == ConfirmAnswer::YesToAll)
                replaceAll = true;
            aside = SetAside(dest);
            if (aside.isEmpty()) {
                result.errors << Failure(dest, ErrnoText(errno));
                continue;
            }
        }
        QString error;
        bool ok = false;
        switch (mode) {
        case TransferMode::Link:
            // The new link holds the source's absolute path.
            ok = ::symlink(QFile::encodeName(source).constData(), QFile::encodeName(dest).constData()) == 0;
            if (!ok)
                error = ErrnoText(errno);
            break;
        case TransferMode::Copy: ok = CopyOne(source, dest, &error); break;
        case TransferMode::Move:
            // On one file system a move is a rename. Across file systems it is a copy, and
            // crossMoves records the original so it can be removed at the end.
            if (same(source, target)) {
                ok = ::rename(QFile::encodeName(source).constData(), QFile::encodeName(dest).constData()) == 0;
                if (!ok)
                    error = ErrnoText(errno);
            } else {
                ok = CopyOne(source, dest, &error);
                if (ok)
                    crossMoves.push_back({source, dest});
            }
            break;
        }
        // When the work succeeded, the set-aside item is removed; if that removal fails, the
        // failure is listed against dest while dest still counts as done. When the work failed,
        // anything partial at dest is removed and the old item is renamed back.
        if (!aside.isEmpty()) {
            QString ignored;
            if (ok) {
                if (!RemoveOne(aside, &ignored))
                    result.errors << Failure(dest, ignored);
            } else if (!Exists(dest) || RemoveOne(dest, &ignored)) {
                ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(dest).constData());
            }
        }
        if (ok)
            result.done << dest;
        else
            result.errors << Failure(source, error);
    }
    // The originals of a move across file systems go only when all copies
    // were made.
    if (result.errors.isEmpty() && !result.cancelled) {
        // A single error anywhere, even a set-aside item that would not go, keeps every original.
        // Each item moved across file systems is then left in both places, with its copy listed as
        // done.
        for (const auto& m : crossMoves) {
            QString error;
            if (!RemoveOne(m.source, &error))
                result.errors << Failure(m.source, error);
        }
    }
    return result;
}

// Ctrl+Shift links, Ctrl copies and Shift moves; with no key, the drop moves on one file system
// and copies across. The wish is masked by allowed, so a forbidden wish leaves no effect bit
// instead of falling back to another effect.
unsigned DropEffectFor(bool ctrl, bool shift, bool sameFileSystem, unsigned allowed)
{
    unsigned wanted;
    if (ctrl && shift)
        wanted = DropLink;
    else if (ctrl)
        wanted = DropCopy;
    else if (shift)
        wanted = DropMove;
    else
        wanted = sameFileSystem ? DropMove : DropCopy;
    return wanted & allowed;
}

// Returns the effects every item allows; an empty list allows all three.
unsigned AllowedEffects(const std::vector<unsigned>& perItem)
{
    unsigned allowed = DropCopy | DropMove | DropLink;
    for (unsigned a : perItem)
        allowed &= a;
    return allowed;
}

// Moving an item out needs a writable folder above it, while copy and link are always offered.
unsigned ItemEffects(const QString& path)
{
    const QFileInfo parent(QFileInfo(path).absolutePath());
    return DropCopy | DropLink | (parent.isWritable() ? DropMove : 0u);
}

// Any source already in the target folder, or a target that is a source or lies inside one,
// refuses the whole drop. Only the first source decides whether the drop stays on one file system.
unsigned DropEffectOnFolder(const QStringList& sources, const QString& targetDir, bool ctrl, bool shift,
                            unsigned allowed, const std::function<bool(const QString&, const QString&)>& sameFileSystem)
{
    if (sources.isEmpty() || targetDir.isEmpty())
        return DropNone;
    const QString target = QDir::cleanPath(QFileInfo(targetDir).absoluteFilePath());
    for (const QString& src : sources) {
        const QString source = QDir::cleanPath(QFileInfo(src).absoluteFilePath());
        if (QFileInfo(source).absolutePath() == target || target == source ||
            target.startsWith(source + QLatin1Char('/')))
            return DropNone;
    }
    const auto same = sameFileSystem ? sameFileSystem : DefaultSameFileSystem;
    return DropEffectFor(ctrl, shift, same(sources.first(), target), allowed);
}

// Move outranks Link, Link outranks Copy, and an effect with neither bit gives Copy.
TransferMode TransferModeOfEffect(unsigned effect)
{
    if (effect & DropMove)
        return TransferMode::Move;
    if (effect & DropLink)
        return TransferMode::Link;
    return TransferMode::Copy;
}

// ---- Send To -------------------------------------------------------------

std::vector<SendToEntry> ReadSendToFolder(const QString& folder)
{
    // Hidden and dot-named entries are skipped. Each entry holds the file name, a caption without
    // the last suffix, so "Mail.desktop" gives "Mail", and the full path.
    std::vector<SendToEntry> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (info.isHidden() || info.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (info.isSymLink() && QFileInfo(info.symLinkTarget()).isDir()) {
            out.push_back({info.fileName(),
                           info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName(),
                           info.filePath()});
            continue;
        }
        const QString base = info.completeBaseName();
        out.push_back({info.fileName(), base.isEmpty() ? info.fileName() : base, info.filePath()});
    }
    // A link to a folder is listed too (entryInfoList treats it as a folder).
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (info.isSymLink() && !info.fileName().startsWith(QLatin1Char('.')))
            out.push_back({info.fileName(),
                           info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName(),
                           info.filePath()});
    }
    // Both listings are merged by a sort that ignores case. unique then drops an entry whose exact
    // name repeats the one before it, so a link listed by both loops appears once.
    std::sort(out.begin(), out.end(),
              [](const SendToEntry& a, const SendToEntry& b) { return a.fileName.compare(b.fileName, Qt::CaseInsensitive) < 0; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const SendToEntry& a, const SendToEntry& b) { return a.fileName == b.fileName; }),
              out.end());
    return out;
}

namespace {

// The Exec line of a launcher split into words (quotes honoured), with its
// field codes dropped; the files are added after it.
QStringList ExecWords(const QString& exec)
{
    // A backslash escapes only inside quotes, and a pair of quotes with nothing between them still
    // makes an empty word. For example, "My App" in quotes followed by --new %U gives the words
    // "My App" and "--new".
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                word += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            quoted = any = true;
        } else if (c.isSpace()) {
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words << word;
    QStringList out;
    for (const QString& w : words) {
        // A word of exactly "%" and one more character is a field code and is dropped. A code
        // inside a longer word stays, with "%%" turned into "%".
        if (w.size() == 2 && w[0] == QLatin1Char('%'))
            continue;
        QString v = w;
        v.replace(QStringLiteral("%%"), QStringLiteral("%"));
        out << v;
    }
    return out;
}

// The Exec key of a launcher's "Desktop Entry" group.
QString DesktopExec(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first Exec= line of the [Desktop Entry] group counts, and keys in other groups are
    // ignored. An unreadable file or a missing key gives an empty text.
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return {};
}

}  // namespace

// A link to a folder copies the files there through TransferItems with the same hooks, and a
// launcher runs its command with the files appended as arguments. When the run returns true every
// file is listed as done; a missing runner counts as a failed run, and any other kind of entry
// fails with the ENOEXEC text.
ShellOpResult SendToEntryTarget(const QString& entryPath, const QStringList& files, const ShellRunner& run,
                                const TransferHooks& hooks)
{
    const QFileInfo info(entryPath);
    if (info.isSymLink() && QFileInfo(info.symLinkTarget()).isDir())
        return TransferItems(files, info.symLinkTarget(), TransferMode::Copy, hooks);
    ShellOpResult result;
    if (info.suffix() == QStringLiteral("desktop")) {
        const QStringList words = ExecWords(DesktopExec(entryPath));
        if (words.isEmpty()) {
            result.errors << Failure(entryPath, ErrnoText(ENOEXEC));
            return result;
        }
        if (run && run(words.first(), words.mid(1) + files))
            result.done << files;
        else
            result.errors << Failure(entryPath, ErrnoText(ENOEXEC));
        return result;
    }
    result.errors << Failure(entryPath, ErrnoText(ENOEXEC));
    return result;
}

// ---- Properties ----------------------------------------------------------

ShellProperties ItemProperties(const QString& path)
{
    ShellProperties p;
    const QFileInfo info(path);
    p.name = info.fileName();
    p.type = FileTypeName(path, info.isDir());
    p.location = info.absolutePath();
    if (!info.isDir()) {
        // Folders get no size. The exact byte count, grouped by FormatFloat with the ",0" format,
        // is shown beside FormatByteSize's rounded size.
        const auto bytes = static_cast<std::uint64_t>(info.size());
        // The count grouped as the desk groups it, as the rounded size beside it.
        const QString count = QString::fromStdString(locale::FormatFloat(",0", static_cast<double>(bytes)));
        p.size = ShellString(SFilesizeX_YBytes).arg(FormatByteSize(bytes), count);
    }
    p.modified = ModifiedText(info.lastModified().toMSecsSinceEpoch());
    // "RHSAC": read-only and hidden are what this file system can say.
    const QString chars = ShellString(SAttributesChars);
    // Read-only means not writable for this process's user and takes the first character of
    // SAttributesChars; hidden takes the second.
    if (!info.isWritable())
        p.attributes += chars[0];
    if (info.isHidden())
        p.attributes += chars[1];
    return p;
}

// ---- Clipboard -----------------------------------------------------------

QByteArray CopiedFilesData(const QStringList& paths, bool cut)
{
    // The first line says "cut" or "copy", and each later line holds one path as an encoded file
    // URL.
    QByteArray data = cut ? "cut" : "copy";
    for (const QString& p : paths)
        data += '\n' + QUrl::fromLocalFile(p).toEncoded();
    return data;
}

// If the first line is anything but "cut" or "copy", the function returns false and leaves paths
// and cut unchanged. Otherwise paths is replaced, skipping blank lines and URLs that are not local
// files.
bool ParseCopiedFiles(const QByteArray& data, QStringList& paths, bool& cut)
{
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty())
        return false;
    const QByteArray head = lines.first().trimmed();
    if (head != "cut" && head != "copy")
        return false;
    cut = head == "cut";
    paths.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return true;
}

}  // namespace tw::controls::shell
