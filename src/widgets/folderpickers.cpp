/*
 * Fits the shell tree and its list for folder picking: a click no longer starts a rename. A rename
 * is refused for kept folders, and any other rename asks first.
 */
#include "widgets/folderpickers.h"

#include "controls/shellctrls/fcshelllist.h"
#include "controls/shellctrls/fcshelltree.h"
#include "widgets/keptfolders.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QTableView>

namespace tw::widgets {

namespace {

void NoEditByClick(QAbstractItemView& view)
{
    // Only the click trigger is cleared; other edit triggers, such as F2, stay.
    view.setEditTriggers(view.editTriggers() & ~QAbstractItemView::SelectedClicked);
}

void Guard(controls::shell::ShellCommandHooks& hooks, QWidget& owner, std::function<QStringList()> kept)
{
    // kept() is called at each check, with the home folder passed alongside.
    hooks.RenameRefusal = [kept](const QString& path) { return RenameRefusal(path, QDir::homePath(), kept()); };
    // Captured by reference, so hooks and owner must outlive this handler; CompleteHooks runs
    // before Confirm is used.
    hooks.ConfirmRename = [&hooks, &owner](const QString& path, const QString& newName) {
        controls::shell::CompleteHooks(hooks, &owner);
        return hooks.Confirm(QStringLiteral("Rename \"%1\" to \"%2\"?")
                                 .arg(QDir::toNativeSeparators(path), newName));
    };
}

}  // namespace

void GuardFolderPicker(controls::shell::TFcCustomShellTree& tree, controls::shell::TFcCustomShellList& list,
                       std::function<QStringList()> kept)
{
    NoEditByClick(tree);
    NoEditByClick(*list.ReportView());
    NoEditByClick(*list.IconView());
    Guard(tree.Commands, tree, kept);
    Guard(list.Commands, list, std::move(kept));
}

}  // namespace tw::widgets
