/*
 * Decides whether a shell item may be renamed, each refusal being the message shown to the user.
 * An item keeps its name when it is or holds a home folder, holds or lies among the program's
 * folders, or is a system folder. Every path is resolved through the disk before it is compared.
 * The program's folders come from a process-wide source that is asked again at each question, and
 * one mutex guards that source.
 */
#include "controls/shell/fcrenamerule.h"

#include "controls/shell/fcshellnamespace.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace tw::controls::shell {

namespace {

std::mutex gSourceMutex;
std::function<QStringList()> gSource;

// The path as the disk resolves it, or cleaned when it does not exist.
QString Resolved(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist, so such a path gets a cleaned
    // absolute form and can still be compared.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

// Whether folder is inner itself or a folder above it.
bool IsOrHolds(const QString& folder, const QString& inner)
{
    if (folder == inner)
        return true;
    // The added slash keeps "/home" from holding "/homework". A folder that already ends in "/",
    // such as the root, holds every absolute path.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return inner.startsWith(prefix);
}

QString HomeRefusal(const QString& item, const QString& shown, const QString& home)
{
    // An empty home refuses nothing.
    if (!home.isEmpty() && IsOrHolds(item, Resolved(home)))
        return QStringLiteral("\"%1\" is or holds your home folder and keeps its name.").arg(shown);
    return {};
}

}  // namespace

bool IsSystemFolder(const QString& path)
{
    const QString item = Resolved(path);
    // QFileInfo::path of "/data" is "/", so the root and every folder directly in it count as
    // system folders.
    if (item == QLatin1String("/") || QFileInfo(item).path() == QLatin1String("/"))
        return true;
    // Folders the system's programs, libraries, devices and settings live in.
    static const char* const kSystemTrees[] = {"/bin",  "/boot", "/dev",  "/etc", "/lib", "/lib32", "/lib64",
                                               "/libx32", "/proc", "/run", "/sbin", "/sys", "/usr"};
    for (const char* tree : kSystemTrees)
        if (IsOrHolds(QString::fromLatin1(tree), item))
            return true;
    return false;
}

QString RenameRefusal(const QString& path, const QString& home, const QStringList& kept)
{
    if (path.isEmpty())
        return {};
    const QString item = Resolved(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (const QString why = HomeRefusal(item, shown, home); !why.isEmpty())
        return why;
    const QString parent = QFileInfo(item).path();
    for (const QString& folder : kept) {
        if (folder.isEmpty())
            continue;
        const QString resolved = Resolved(folder);
        if (IsOrHolds(item, resolved))
            return QStringLiteral("\"%1\" holds the schedule's tables and keeps its name.").arg(shown);
        // With kept "/srv/db", "/srv" is refused as holding it and "/srv/db/t.dat" as a file lying
        // in it. A folder such as "/srv/db/old" passes, because only non-folders directly inside
        // are refused.
        if (parent == resolved && !QFileInfo(item).isDir())
            return QStringLiteral("\"%1\" lies with the schedule's tables and keeps its name.").arg(shown);
    }
    return {};
}

QString ShellRenameRefusal(const QString& path)
{
    if (path.isEmpty())
        return {};
    // The namespace's home stands in for the system's where tests move it;
    // the user's own is kept either way.
    const QString namespaceHome = CurrentNamespaceEnvironment().home;
    // The checks run in this order and the first reason found is returned, so an item that is both
    // a home and a system folder gets the home message.
    if (const QString why = HomeRefusal(Resolved(path), QDir::toNativeSeparators(path), namespaceHome);
        !why.isEmpty())
        return why;
    if (const QString why = RenameRefusal(path, QDir::homePath(), ProgramFolders()); !why.isEmpty())
        return why;
    if (IsSystemFolder(path))
        return QStringLiteral("\"%1\" is a system folder and keeps its name.").arg(QDir::toNativeSeparators(path));
    return {};
}

void SetProgramFoldersSource(std::function<QStringList()> source)
{
    const std::lock_guard lock(gSourceMutex);
    gSource = std::move(source);
}

QStringList ProgramFolders()
{
    std::function<QStringList()> source;
    {
        const std::lock_guard lock(gSourceMutex);
        // The function is copied under the lock and called after it is released, so a slow source,
        // or one that sets or asks the source itself, never runs while the mutex is held.
        source = gSource;
    }
    return source ? source() : QStringList();
}

QString RenameQuestion(const QString& path, const QString& newName)
{
    return QStringLiteral("Rename \"%1\" to \"%2\"?").arg(QDir::toNativeSeparators(path), newName);
}

}  // namespace tw::controls::shell
