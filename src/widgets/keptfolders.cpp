#include "widgets/keptfolders.h"

#include <QDir>
#include <QFileInfo>

namespace tw::widgets {

namespace {

// The path as the disk resolves it, or cleaned when it does not exist.
QString Resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

// Whether folder is inner itself or a folder above it.
bool IsOrHolds(const QString& folder, const QString& inner)
{
    if (folder == inner)
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return inner.startsWith(prefix);
}

}  // namespace

QString RenameRefusal(const QString& path, const QString& home, const QStringList& kept)
{
    if (path.isEmpty())
        return {};
    const QString item = Resolved(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!home.isEmpty() && IsOrHolds(item, Resolved(home)))
        return QStringLiteral("\"%1\" is or holds your home folder and keeps its name.").arg(shown);
    const QString parent = QFileInfo(item).path();
    for (const QString& folder : kept) {
        if (folder.isEmpty())
            continue;
        const QString resolved = Resolved(folder);
        if (IsOrHolds(item, resolved))
            return QStringLiteral("\"%1\" holds the schedule's tables and keeps its name.").arg(shown);
        if (parent == resolved && !QFileInfo(item).isDir())
            return QStringLiteral("\"%1\" lies with the schedule's tables and keeps its name.").arg(shown);
    }
    return {};
}

QStringList KeptFolders(const data::SessionSettings& settings)
{
    QStringList folders;
    for (const std::string* folder : {&settings.ScheduleFolder, &settings.EstimatorFolder, &settings.ProgramFolder})
        if (!folder->empty())
            folders << QString::fromStdString(*folder);
    return folders;
}

}  // namespace tw::widgets
