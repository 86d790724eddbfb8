#pragma once
// The rule every shell view keeps before it opens a name for editing. The
// user's home folder and every folder above it, the system's folders, and
// the folders the program's tables live in (with every folder above them and
// the tables in them) keep their names: a rename of any of them moves the
// user's files, the system or the schedule from under whoever uses them.
// Any other name is renamed only after the user said yes to the question.
//
// The program names its folders once (SetProgramFoldersSource); they are asked
// again at each rename, so that a database switched to since is kept too.

#include <QString>
#include <QStringList>

#include <functional>

namespace tw::controls::shell {

// Why the item at path keeps its name; empty when it may be renamed. Home is
// the system's home folder and the namespace's; kept the program's folders.
QString ShellRenameRefusal(const QString& path);

// The same with home and kept given. home and the kept folders are compared
// as the disk resolves them (links followed), so that no second spelling of
// a folder slips through.
QString RenameRefusal(const QString& path, const QString& home, const QStringList& kept);

// The system's own folders: the root, every folder in it, and whatever lies
// in the folders the system's programs, libraries and settings live in.
bool IsSystemFolder(const QString& path);

// Where the program's folders come from; unset, there are none.
void SetProgramFoldersSource(std::function<QStringList()> source);
QStringList ProgramFolders();

// The question asked before a typed name goes to the disk.
QString RenameQuestion(const QString& path, const QString& newName);

}  // namespace tw::controls::shell
