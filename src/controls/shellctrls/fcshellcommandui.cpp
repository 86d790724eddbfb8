/*
 * Turns shell command sets and file paths into Qt interaction: menus built from entry trees,
 * clipboard and drag data, and the cut, copy, paste, delete, properties, drop and Send To
 * commands. Every command reads its dialogs and launcher from a ShellCommandHooks, whose empty
 * members CompleteHooks fills with message-box, dialog and detached-process defaults. Paths go out
 * through CreateShellMimeData in three formats and come back through FilesOfMimeData, which
 * prefers the format that tells a cut from a copy. The accessibility helpers map a model index to
 * a view's accessible child so that a rename can be announced.
 */
#include "controls/shellctrls/fcshellcommandui.h"

#include "controls/base/fcboxkeys.h"
#include "controls/shell/fcidlist.h"
#include "controls/shell/fcrenamerule.h"
#include "controls/shell/fcshellconsts.h"
#include "controls/shell/fcshellnamespace.h"
#include "controls/shell/fcshellutils.h"
#include "controls/shell/fcsystemimagelist.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

namespace tw::controls::shell {

// Written by IdListArray: a count followed by one byte array per path.
const char* const kShellIdListMime = "application/x-tarnwick-shell-idlist-array";
// Filled by CopiedFilesData and read by ParseCopiedFiles; it carries the cut-or-copy flag, which
// the URL list alone cannot.
const char* const kCopiedFilesMime = "x-special/gnome-copied-files";

namespace {

// A "Send To" entry's small icon: the image list's, else, where no icon
// theme has one, the style's own folder or file icon.
QIcon SendToIcon(const QString& path)
{
    // A null icon at the path's index means no theme had one; the style fallback then chooses by
    // whether the path is a directory.
    SystemImageList& images = SystemImageList::Instance();
    const int index = images.IconIndexFromPath(path);
    if (!images.Icon(index).isNull())
        return QIcon(QPixmap::fromImage(images.Image(index, SystemImageList::kSmall)));
    return QApplication::style()->standardIcon(QFileInfo(path).isDir() ? QStyle::SP_DirLinkIcon
                                                                       : QStyle::SP_FileIcon);
}

// Fills menu recursively: entries with children become submenus sharing hint and sender, and leaf
// actions store their id as data so the default TrackMenu can read it back.
void AddEntries(QMenu* menu, const std::vector<ShellMenuEntry>& entries, const TFcShPopupHintEvent& hint,
                QWidget* sender)
{
    for (const auto& e : entries) {
        if (e.separator) {
            menu->addSeparator();
            continue;
        }
        if (!e.children.empty()) {
            QMenu* sub = menu->addMenu(e.caption);
            AddEntries(sub, e.children, hint, sender);
            continue;
        }
        QAction* action = menu->addAction(e.caption);
        action->setData(e.id);
        action->setEnabled(e.enabled);
        action->setStatusTip(e.help);
        if (!e.iconPath.isEmpty())
            action->setIcon(SendToIcon(e.iconPath));
        // A later isDefault entry replaces the menu's default action, though every such entry
        // stays bold.
        if (e.isDefault) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
            menu->setDefaultAction(action);
        }
    }
    // Each menu level gets its own hovered connection; the lambda copies hint so it outlives this
    // call. Actions without data read as id 0, and ids below kFirstCommandId send an empty hint.
    if (hint) {
        QObject::connect(menu, &QMenu::hovered, menu, [hint, sender](QAction* action) {
            const int id = action->data().toInt();
            hint(sender, id >= kFirstCommandId ? CommandHelpText(id) : QString());
        });
    }
}

// Layout: quint32 count, then per path a length-prefixed QByteArray of the raw id list, IdListLen
// bytes long. A path that cannot be resolved writes an empty array so positions still match paths;
// two paths with the second unresolvable give count 2, the first list, then an empty array.
QByteArray IdListArray(const QStringList& paths)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(paths.size());
    for (const QString& p : paths) {
        IdListPtr abs;
        if (IdListFromPath(p, abs).ok() && abs)
            out << QByteArray(reinterpret_cast<const char*>(abs.get()), static_cast<qsizetype>(IdListLen(abs.get())));
        else
            out << QByteArray();
    }
    return bytes;
}

// Modal, read-only and on the stack: six selectable label rows from ItemProperties and an OK
// button, all owned by the dialog.
void ShowPropertiesDialog(const QString& path, QWidget* owner)
{
    const ShellProperties p = ItemProperties(path);
    QDialog dialog(owner);
    dialog.setWindowTitle(p.name + QLatin1Char(' ') + ShellString(SPropertiesHint));
    auto* form = new QFormLayout(&dialog);
    const std::pair<ShellStringId, QString> rows[] = {
        {SColumnName, p.name},         {SColumnType, p.type},         {SColumnLocation, p.location},
        {SColumnSize, p.size},         {SColumnModified, p.modified}, {SColumnAttributes, p.attributes},
    };
    for (const auto& [label, value] : rows) {
        auto* text = new QLabel(value, &dialog);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        form->addRow(ShellString(label) + QLatin1Char(':'), text);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    form->addRow(buttons);
    dialog.exec();
}

// All errors join into one message so the user sees one box; nothing is shown when ShowError is
// unset.
void Report(const ShellOpResult& r, ShellCommandHooks& hooks)
{
    if (!r.errors.isEmpty() && hooks.ShowError)
        hooks.ShowError(r.errors.join(QLatin1Char('\n')));
}

}  // namespace

// The menu belongs to parent; with a null parent the caller must delete it.
QMenu* CreateShellMenu(const std::vector<ShellMenuEntry>& entries, QWidget* parent, const TFcShPopupHintEvent& hint,
                       QWidget* sender)
{
    auto* menu = new QMenu(parent);
    AddEntries(menu, entries, hint, sender);
    return menu;
}

// Fills only empty members, so hooks set by a caller or test are kept and repeated calls change
// nothing. Trash, SendToFolder and FilesChanged are left as they are; their empty cases are
// handled where they are used.
void CompleteHooks(ShellCommandHooks& hooks, QWidget* owner)
{
    if (!hooks.TrackMenu)
        hooks.TrackMenu = [](QMenu* menu, QPoint global) {
            // exec blocks until the menu closes; a dismissed menu gives null and so 0.
            QAction* chosen = menu->exec(global);
            return chosen ? chosen->data().toInt() : 0;
        };
    if (!hooks.Confirm)
        hooks.Confirm = [owner](const QString& q) {
            return ShowBox(owner, QMessageBox::Question, QApplication::applicationName(), q,
                           QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes;
        };
    if (!hooks.AskReplace)
        hooks.AskReplace = [owner](const QString& q) {
            switch (ShowBox(owner, QMessageBox::Question, QApplication::applicationName(), q,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
            case QMessageBox::Yes: return ConfirmAnswer::Yes;
            case QMessageBox::No: return ConfirmAnswer::No;
            // Closing the box without a button also lands here as Cancel.
            default: return ConfirmAnswer::Cancel;
            }
        };
    if (!hooks.ShowError)
        hooks.ShowError = [owner](const QString& text) {
            ShowBox(owner, QMessageBox::Warning, QApplication::applicationName(), text);
        };
    if (!hooks.ShowProperties)
        hooks.ShowProperties = [owner](const QString& path) { ShowPropertiesDialog(path, owner); };
    if (!hooks.Run)
        hooks.Run = [](const QString& program, const QStringList& args) {
            // The program is not waited for; the result only says whether it started.
            return QProcess::startDetached(program, args);
        };
}

// The caller owns the returned data until it hands it to the clipboard or a drag.
QMimeData* CreateShellMimeData(const QStringList& paths, bool cut)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    data->setData(QString::fromLatin1(kCopiedFilesMime), CopiedFilesData(paths, cut));
    data->setData(QString::fromLatin1(kShellIdListMime), IdListArray(paths));
    return data;
}

// Null data returns an empty list and leaves *cut untouched. A missing or unparsable copied-files
// entry falls back to the local-file URLs, which always count as a copy.
QStringList FilesOfMimeData(const QMimeData* data, bool* cut)
{
    QStringList paths;
    bool isCut = false;
    if (!data)
        return paths;
    if (!data->hasFormat(QString::fromLatin1(kCopiedFilesMime)) ||
        !ParseCopiedFiles(data->data(QString::fromLatin1(kCopiedFilesMime)), paths, isCut)) {
        // Discards whatever a failed parse left behind.
        paths.clear();
        isCut = false;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    }
    if (cut)
        *cut = isCut;
    return paths;
}

bool ClipboardHasFiles()
{
    // Parses the clipboard anew on every call.
    return !FilesOfMimeData(QApplication::clipboard()->mimeData()).isEmpty();
}

// Paste reads folder and ignores paths; the other commands ignore folder.
bool RunShellCommand(ShellCommand command, const QStringList& paths, const QString& folder, ShellCommandHooks& hooks)
{
    switch (command) {
    case ShellCommand::Cut:
    case ShellCommand::Copy:
        if (paths.isEmpty())
            return false;
        // The clipboard takes ownership of the mime data.
        QApplication::clipboard()->setMimeData(CreateShellMimeData(paths, command == ShellCommand::Cut));
        return true;
    case ShellCommand::Paste: {
        bool cut = false;
        const QStringList files = FilesOfMimeData(QApplication::clipboard()->mimeData(), &cut);
        if (files.isEmpty() || folder.isEmpty())
            return false;
        TransferHooks t;
        t.askReplace = hooks.AskReplace;
        // A cut becomes a move, so the sources leave their folder.
        const ShellOpResult r = TransferItems(files, folder, cut ? TransferMode::Move : TransferMode::Copy, t);
        Report(r, hooks);
        // Cut items pasted once are gone from where the clipboard names them.
        if (cut && !r.done.isEmpty())
            QApplication::clipboard()->clear();
        // True when any item arrived, even if others failed and were reported.
        return !r.done.isEmpty();
    }
    case ShellCommand::Delete: {
        if (paths.isEmpty())
            return false;
        // The hook's trash is only pointed at; a null one selects DefaultTrash.
        const ShellOpResult r = DeleteToTrash(paths, hooks.Trash ? *hooks.Trash : DefaultTrash(), hooks.Confirm);
        Report(r, hooks);
        return !r.done.isEmpty();
    }
    case ShellCommand::Properties:
        if (paths.isEmpty())
            return false;
        // Only the first path is shown; ShowProperties must be set first, as CompleteHooks
        // ensures.
        hooks.ShowProperties(paths.first());
        return true;
    // Commands not handled here do nothing and report false.
    default: return false;
    }
}

int AccessibleChildOf(QAbstractItemView* view, const QModelIndex& index)
{
    if (!view || !index.isValid())
        return -1;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    if (!face || !face->tableInterface())
        return -1;
    // A tree's cells are counted by the rows shown above them, every level
    // together, not by the row under the parent.
    int row = index.row();
    // Example: a tree showing A, its expanded child B, then C; C's row() is 1 under the root, but
    // two visible items lie above it, so its cell row is 2.
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        row = 0;
        for (QModelIndex above = tree->indexAbove(index); above.isValid(); above = tree->indexAbove(above))
            ++row;
    }
    // The child number is the interface's own numbering, which may differ from the cell's row and
    // column.
    QAccessibleInterface* cell = face->tableInterface()->cellAt(row, index.column());
    return cell ? face->indexOfChild(cell) : -1;
}

void AnnounceRenamed(QAbstractItemView* view, const QModelIndex& index)
{
    // Skips the walk, which is linear in the items above, when no assistive technology listens.
    if (!QAccessible::isActive())
        return;
    const int child = AccessibleChildOf(view, index);
    if (child < 0)
        return;
    QAccessibleEvent event(view, QAccessible::NameChanged);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// An empty refusal means renaming is allowed; the hooks are completed only when a reason must be
// shown.
bool MayOpenNameEditor(const QString& path, ShellCommandHooks& hooks, QWidget* owner)
{
    const QString why = ShellRenameRefusal(path);
    if (why.isEmpty())
        return true;
    CompleteHooks(hooks, owner);
    hooks.ShowError(why);
    return false;
}

void RenameAfterQuestion(const QString& path, const QString& newName, ShellCommandHooks& hooks, QWidget* owner,
                         std::function<void(bool yes)> answered)
{
    // A zero timer defers the question to the event loop, after the editor has closed. With owner
    // as the context object, the call is dropped if owner is destroyed first; hooks is captured by
    // reference and must outlive the timer.
    QTimer::singleShot(0, owner, [path, newName, &hooks, owner, answered = std::move(answered)] {
        CompleteHooks(hooks, owner);
        answered(hooks.Confirm(RenameQuestion(path, newName)));
    });
}

// TransferModeOfEffect picks copy, move or link; the hooks are not completed here, so AskReplace
// and ShowError are used only as set.
bool RunDrop(const QMimeData* data, const QString& target, unsigned effect, ShellCommandHooks& hooks)
{
    TransferHooks t;
    t.askReplace = hooks.AskReplace;
    const ShellOpResult r = TransferItems(FilesOfMimeData(data), target, TransferModeOfEffect(effect), t);
    Report(r, hooks);
    return !r.done.isEmpty();
}

// Completes the hooks first, unlike RunDrop, so a drop from a view always has its questions and
// error box.
unsigned CarryDrop(const QMimeData* data, const QString& target, unsigned effect, ShellCommandHooks& hooks,
                   QWidget* owner, const std::function<void()>& refresh)
{
    if (effect == DropNone)
        return DropNone;
    CompleteHooks(hooks, owner);
    const bool carried = RunDrop(data, target, effect, hooks);
    // refresh runs even when nothing was carried, so partial failures show too.
    refresh();
    if (carried && hooks.FilesChanged)
        hooks.FilesChanged();
    return carried ? effect : DropNone;
}

// The Send To folder is read anew on each call, so index must come from a menu built over the same
// folder contents; an out-of-range index or no paths returns false.
bool RunSendTo(int index, const QStringList& paths, ShellCommandHooks& hooks)
{
    const QString folder = hooks.SendToFolder.isEmpty() ? ShellGetSpecialFolderPath(csidlSendTo) : hooks.SendToFolder;
    const auto entries = ReadSendToFolder(folder);
    if (index < 0 || index >= static_cast<int>(entries.size()) || paths.isEmpty())
        return false;
    TransferHooks t;
    t.askReplace = hooks.AskReplace;
    const ShellOpResult r =
        SendToEntryTarget(folder + QLatin1Char('/') + entries[static_cast<std::size_t>(index)].fileName, paths,
                          hooks.Run, t);
    Report(r, hooks);
    return !r.done.isEmpty();
}

}  // namespace tw::controls::shell
