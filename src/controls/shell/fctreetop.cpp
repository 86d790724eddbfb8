/*
 * Chooses the top of a folder tree from path strings: FolderTreeTop tries home, then the volume,
 * then the folder, each with trailing separators removed, while VolumeTreeTop asks the current
 * drive table.
 */
#include "controls/shell/fctreetop.h"

#include "controls/shell/fcdrivetable.h"

#include <QDir>

namespace tw::controls::shell {

namespace {

// path without its trailing separators ("/" stays).
QString Trimmed(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool Within(const QString& path, const QString& folder)
{
    // The prefix must end at a separator, so "/home/ann" does not hold "/home/anna".
    return !folder.isEmpty()
        && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'));
}

}  // namespace

QString FolderTreeTop(const QString& volumeRoot, const QString& folder, const QString& home)
{
    const QString shown = Trimmed(folder);
    const QString user = Trimmed(home);
    // Example: home "/home/ann/" and folder "/home/ann/docs" give "/home/ann".
    if (user != QLatin1String("/") && Within(shown, user))
        return user;
    const QString volume = Trimmed(volumeRoot);
    if (volume != QLatin1String("/") && Within(shown, volume))
        return volume;
    return shown;
}

QString VolumeTreeTop(const QString& folder)
{
    const auto table = CurrentDriveTable();
    const DriveInfo* drive = table ? table->DriveOfPath(folder) : nullptr;
    // No drive table, or no drive for the folder, gives the root.
    return drive ? drive->mountPoint : QDir::rootPath();
}

}  // namespace tw::controls::shell
