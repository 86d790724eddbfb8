/*
 * Implements the list's window-free rules: a merge-based diff of a folder's items, the file
 * filter, and the sort-column toggle. The filter is used in order: SetFilter splits the patterns,
 * Prepare (which calls Release first) reads one folder into a set of matching names and a set of
 * folder names, Passes or MayPass then answer per item from those sets, and Release empties them.
 * Patterns of the "*.ext" kind are compared on the raw bytes of directory entries. Other patterns
 * are matched on the decoded name by case-insensitive wildcard expressions.
 */
#include "controls/shell/fcshellviewlogic.h"

#include "platform/text/asciicase.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tw::controls::shell {

// Each list is turned into its indexes sorted by the byte order of their id lists, then both are
// walked as in a merge: an entry only in shown is removed, one only in fresh is added, equal ones
// are kept. Equal duplicates pair up one to one: two equal items shown against one fresh give one
// removal, the later shown index.
IdListDiff DiffIdLists(const std::vector<const IdList*>& shown, const std::vector<const IdList*>& fresh)
{
    auto order = [](const std::vector<const IdList*>& lists) {
        std::vector<int> idx(lists.size());
        for (std::size_t i = 0; i < idx.size(); ++i)
            idx[i] = static_cast<int>(i);
        std::sort(idx.begin(), idx.end(), [&](int a, int b) {
            const int c = CompareIdListBytes(lists[static_cast<std::size_t>(a)], lists[static_cast<std::size_t>(b)]);
            // std::sort is not stable, so ties fall back to the index to keep equal lists in their
            // original order.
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
        // Once fresh is used up, every shown item left is gone.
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
    // The merge yields indexes in byte order; sorting gives each list's own order, as the header
    // promises.
    std::sort(diff.removed.begin(), diff.removed.end());
    std::sort(diff.added.begin(), diff.added.end());
    return diff;
}

// Example: "*.txt;;*.doc;" gives "*.txt" and "*.doc"; spaces around a piece stay part of it.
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
    suffixes_.clear();
    wildcards_.clear();
    for (const QString& pattern : patterns_) {
        // "*.dbf" and its kind, the filters users choose, are a plain ending:
        // compared on the file system's bytes, with no name made or matched.
        const QString rest = pattern.mid(1);
        // Example: "*.dbf" becomes the suffix ".dbf", while "a*.dbf" or "*.d?f" goes to the
        // wildcards.
        if (pattern.startsWith(QLatin1Char('*')) && !rest.isEmpty() && !rest.contains(QLatin1Char('*'))
            && !rest.contains(QLatin1Char('?')) && !rest.contains(QLatin1Char('['))
            && !rest.contains(QLatin1Char('\\'))) {
            // A non-ASCII or NUL character sends the pattern to the wildcards, since the byte
            // comparison folds only ASCII case.
            bool ascii = true;
            for (QChar c : rest)
                ascii = ascii && c.unicode() > 0 && c.unicode() < 0x80;
            if (ascii) {
                suffixes_.push_back(rest.toLatin1());
                continue;
            }
        }
        // Letter case does not matter to the patterns, as the names found are
        // compared without it.
        wildcards_.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    }
}

// Suffixes are tried first on the bytes as read, with no decoding. Example: "DATA.DBF" (length 8)
// against ".dbf" (n 4) compares the last four bytes ".DBF" without case and matches.
bool ShellFileFilter::Matches(const char* name, std::size_t length) const
{
    for (const QByteArray& suffix : suffixes_) {
        const auto n = static_cast<std::size_t>(suffix.size());
        if (length >= n
            && tw::text::AsciiEqualNoCase(std::string_view(name + length - n, n), std::string_view(suffix.constData(), n)))
            return true;
    }
    // With no wildcard patterns the name is never decoded.
    if (wildcards_.empty())
        return false;
    const QString decoded = QFile::decodeName(QByteArray(name, static_cast<qsizetype>(length)));
    for (const QRegularExpression& wildcard : wildcards_) {
        if (wildcard.match(decoded).hasMatch())
            return true;
    }
    return false;
}

void ShellFileFilter::Prepare(const QString& folderPath)
{
    Release();
    // An open filter or a virtual folder leaves active_ false, so Passes and MayPass accept
    // everything.
    if (folderPath.isEmpty() || filter_.isEmpty() || filter_ == QLatin1String("*") ||
        filter_ == QLatin1String("*.*"))
        return;
    active_ = true;
    // One pass over the folder for the matches and the folders, on the
    // entries' own types: a list of thousands of files is filtered as often
    // as it is refreshed.
    DIR* dir = ::opendir(QFile::encodeName(folderPath).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        bool isDir = entry->d_type == DT_DIR;
        // Some file systems report DT_UNKNOWN; fstatat with flag 0 follows links, so a link to a
        // folder counts as a folder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isDir = ::fstatat(::dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        // Folders keep their case; matching files are upper-cased so Passes can compare without
        // case.
        if (isDir)
            folders_.insert(QFile::decodeName(name));
        else if (Matches(name, std::strlen(name)))
            names_.insert(QFile::decodeName(name).toUpper());
    }
    ::closedir(dir);
}

bool ShellFileFilter::MayPass(const QString& name) const
{
    // A folder must match its name's case exactly, a matching file may differ in case.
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

// sortColumn is the 1-based column, its sign the direction. Example: sortColumn 2 with a click on
// column 1 gives -2 (turned around); a click on column 3 gives 4.
int SortColumnAfterClick(int sortColumn, int clickedColumn)
{
    if (std::abs(sortColumn) == clickedColumn + 1)
        return -sortColumn;
    return clickedColumn + 1;
}

}  // namespace tw::controls::shell
