#include "controls/shell/fcselectfolderpath.h"

namespace tw::controls::shell {

namespace {

const QString kMarker = QStringLiteral(".../");
const QString kRootMarker = QStringLiteral("/.../");

// One step: the first folder of the folder part goes, "..." stands for it.
QString DropFirstFolder(const QString& folders)
{
    if (folders == kRootMarker)
        return kMarker;
    const bool rooted = folders.startsWith(QLatin1Char('/'));
    QString rest = rooted ? folders.mid(1) : folders;
    if (rest.startsWith(kMarker))
        rest = rest.mid(kMarker.size());
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return (rooted ? QStringLiteral("/") : QString()) + kMarker + rest.mid(slash + 1);
}

}  // namespace

QString ShortenFolderPath(const QString& path, int maxWidth, const std::function<int(const QString&)>& width)
{
    const int lastSlash = path.lastIndexOf(QLatin1Char('/'));
    QString folders = path.left(lastSlash + 1);
    const QString name = path.mid(lastSlash + 1);
    // The root has no name to fall back on; it stays whole.
    if (name.isEmpty())
        return path;
    while (!folders.isEmpty() && width(folders + name) > maxWidth)
        folders = DropFirstFolder(folders);
    return folders + name;
}

}  // namespace tw::controls::shell
