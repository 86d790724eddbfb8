#include "controls/shell/fcshellviewlogic.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace tw::controls::shell {

IdListDiff DiffIdLists(const std::vector<const IdList*>& shown, const std::vector<const IdList*>& fresh)
{
    auto order = [](const std::vector<const IdList*>& lists) {
        std::vector<int> idx(lists.size());
        for (std::size_t i = 0; i < idx.size(); ++i)
            idx[i] = static_cast<int>(i);
        std::sort(idx.begin(), idx.end(), [&](int a, int b) {
            const int c = CompareIdListBytes(lists[static_cast<std::size_t>(a)], lists[static_cast<std::size_t>(b)]);
            return c != 0 ? c < 0 : a < b;
        });
        return idx;
    };
    const std::vector<int> a = order(shown);
    const std::vector<int> b = order(fresh);
    IdListDiff diff;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size()) {
            diff.removed.push_back(a[i++]);
            continue;
        }
        if (i == a.size()) {
            diff.added.push_back(b[j++]);
            continue;
        }
        const int c = CompareIdListBytes(shown[static_cast<std::size_t>(a[i])], fresh[static_cast<std::size_t>(b[j])]);
        if (c < 0)
            diff.removed.push_back(a[i++]);
        else if (c > 0)
            diff.added.push_back(b[j++]);
        else {
            ++i;
            ++j;
        }
    }
    std::sort(diff.removed.begin(), diff.removed.end());
    std::sort(diff.added.begin(), diff.added.end());
    return diff;
}

QStringList ShellFileFilter::SplitPatterns(const QString& filter)
{
    QStringList patterns;
    for (const QString& piece : filter.split(QLatin1Char(';'))) {
        if (!piece.isEmpty())
            patterns << piece;
    }
    return patterns;
}

void ShellFileFilter::SetFilter(const QString& filter)
{
    filter_ = filter;
    patterns_ = SplitPatterns(filter);
}

void ShellFileFilter::Prepare(const QString& folderPath)
{
    Release();
    if (folderPath.isEmpty() || filter_.isEmpty() || filter_ == QLatin1String("*") ||
        filter_ == QLatin1String("*.*"))
        return;
    active_ = true;
    QDir dir(folderPath);
    // Letter case does not matter to the patterns, as the names found are
    // compared without it.
    const QStringList found = dir.entryList(patterns_, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    names_.reserve(static_cast<qsizetype>(found.size()));
    for (const QString& name : found)
        names_.insert(name.toUpper());
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::NoSort))
        folders_.insert(name);
}

bool ShellFileFilter::MayPass(const QString& name) const
{
    return !active_ || folders_.contains(name) || names_.contains(name.toUpper());
}

bool ShellFileFilter::Passes(const QString& fileName, bool isFolder) const
{
    if (!active_ || isFolder)
        return true;
    return names_.contains(fileName.toUpper());
}

void ShellFileFilter::Release()
{
    active_ = false;
    names_.clear();
    folders_.clear();
}

int SortColumnAfterClick(int sortColumn, int clickedColumn)
{
    if (std::abs(sortColumn) == clickedColumn + 1)
        return -sortColumn;
    return clickedColumn + 1;
}

}  // namespace tw::controls::shell
