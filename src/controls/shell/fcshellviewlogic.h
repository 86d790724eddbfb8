#pragma once
// The window-free rules of the shell tree and list: what changed in a folder
// since it was last read, the list's file filter, and the header-click cycle
// of the list's sort column.

#include "controls/shell/fcidlist.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tw::controls::shell {

// The items of a folder read again against those shown: indexes into shown
// of the items gone, and into fresh of the new ones, each in its list's
// order. An item is the same item when its relative list is the same.
struct IdListDiff {
    std::vector<int> removed;
    std::vector<int> added;
};
IdListDiff DiffIdLists(const std::vector<const IdList*>& shown, const std::vector<const IdList*>& fresh);

// The list's file filter: patterns separated by ";" (empty pieces dropped,
// nothing trimmed). Matching is done per folder when it is read: the folder
// is searched for each pattern and the names found are kept; a file then
// passes when its name is among them, letter case aside. Folders always
// pass. "*", "*.*" and an empty filter let everything through.
class ShellFileFilter {
public:
    static QStringList SplitPatterns(const QString& filter);

    void SetFilter(const QString& filter);
    const QString& Filter() const { return filter_; }
    const QStringList& Patterns() const { return patterns_; }

    // Reads folderPath for the patterns; nothing to do for a virtual folder
    // (empty path) or an open filter, after which everything passes.
    void Prepare(const QString& folderPath);
    bool Active() const { return active_; }
    bool Passes(const QString& fileName, bool isFolder) const;
    // False only for a name the filter turns away whatever it is: neither a
    // match nor a folder of the folder read (no need to ask the disk).
    bool MayPass(const QString& name) const;
    void Release();

private:
    bool Matches(const char* name, std::size_t length) const;

    QString filter_;
    QStringList patterns_;
    std::vector<QByteArray> suffixes_;         // "*.dbf" as ".dbf"
    std::vector<QRegularExpression> wildcards_;  // the other patterns
    bool active_ = false;
    QSet<QString> names_;  // upper-cased
    QSet<QString> folders_;
};

// The sort column after a click on a header (column is 0-based): another
// column sorts by it in the folder's order, the current one turns around.
int SortColumnAfterClick(int sortColumn, int clickedColumn);

// The longest name a rename takes.
constexpr int kMaxRenameLength = 260;

}  // namespace tw::controls::shell
