/*
 * Builds and splits the backslash-ended node paths that FindNodeByPath walks, and compares a
 * node's text with a level that is already upper-cased.
 */
#include "controls/views/fcnodepath.h"

namespace tw::controls {

QString JoinNodePath(const QStringList& textsFromRoot)
{
    QString path;
    for (const QString& text : textsFromRoot)
        path += text + QLatin1Char('\\');
    return path;
}

QStringList NodePathLevels(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString whole = path;
    if (!whole.endsWith(QLatin1Char('\\')))
        whole += QLatin1Char('\\');
    // "Jobs\Kitchen" becomes "Jobs\Kitchen\", which splits into Jobs, Kitchen and an empty last
    // entry that the next line drops.
    QStringList levels = whole.split(QLatin1Char('\\'));
    levels.removeLast();  // what follows the last backslash
    return levels;
}

bool NodeTextMatches(const QString& nodeText, const QString& levelUpper)
{
    return nodeText.toUpper() == levelUpper;
}

}  // namespace tw::controls
