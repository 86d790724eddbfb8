/*
 * Computes the window-free parts of the file pickers from paths and the file system: the chain of
 * levels from a root down to a folder and their indents, sorted subfolder names, the fallback of a
 * vanished folder to an existing ancestor, width-bound path shortening, and the file list. The
 * file list comes from matching each directory entry against compiled mask patterns and then the
 * type filter, before sorting. Paths are cleaned with QDir::cleanPath before they are compared, so
 * a trailing slash or a "." or ".." part does not make one folder look like two. The functions
 * share no state.
 */
#include "controls/shell/fcfilepickers.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <unordered_set>

namespace tw::controls::shell {

namespace {

QString Clean(const QString& path)
{
    return QDir::cleanPath(path);
}

// True when path is root or lies below it.
bool IsBelow(const QString& root, const QString& path)
{
    // A root of "/" needs its own test: appending a slash would give "//", which no clean path
    // starts with.
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // Whole components are compared: root "/srv" holds "/srv/a" but not "/srvx", which a bare
    // startsWith(root) would accept.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

QString ParentOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, or none at all, has "/" as parent: "/srv" and "srv" give "/", while
    // "/srv/a" gives "/srv".
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

}  // namespace

// Builds each level as a running prefix of the components below top. For root "/srv" and dir
// "/srv/a/b": rest is "a/b", current starts as "/srv", and the levels are "/srv", "/srv/a",
// "/srv/a/b".
QStringList PathLevels(const QString& root, const QString& dir)
{
    const QString path = Clean(dir);
    QString top = root.isEmpty() ? QStringLiteral("/") : Clean(root);
    if (!IsBelow(top, path))
        top = QStringLiteral("/");
    QStringList levels{top};
    if (path == top)
        return levels;
    const QString rest = top == QLatin1String("/") ? path.mid(1) : path.mid(top.size() + 1);
    // Under "/" the prefix starts empty, so the first level is "/a" and not "//a".
    QString current = top == QLatin1String("/") ? QString() : top;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + part;
        levels << current;
    }
    return levels;
}

int DirLevel(const QString& path)
{
    const QString clean = path.isEmpty() ? QString() : Clean(path);
    if (clean.isEmpty() || clean == QLatin1String("/"))
        return 0;
    // The count of separators equals the dir's index in PathLevels("/", dir): "/srv/a" has two
    // slashes and is level 2.
    return static_cast<int>(clean.count(QLatin1Char('/')));
}

int DirItemIndent(int index, bool subfolder, int dirLevel)
{
    // For example, level index 2 gets 10, and any subfolder of a dir at level 2 gets 14, one step
    // deeper than its parent's row.
    return (subfolder ? dirLevel + 1 : index) * 4 + 2;
}

QStringList SubFolders(const QString& dir, bool showHidden)
{
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (showHidden)
        filters |= QDir::Hidden;
    // QDir's own sorting is turned off and std::sort is used instead, so the order is QString's
    // case-sensitive code-unit order: "B" comes before "a".
    QStringList names = QDir(dir).entryList(filters, QDir::NoSort);
    std::sort(names.begin(), names.end());
    return names;
}

bool HasSubFolders(const QString& dir, bool showHidden)
{
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (showHidden)
        filters |= QDir::Hidden;
    QDirIterator it(dir, filters);
    return it.hasNext();
}

QString NearestExistingFolder(const QString& dir, const QString& stop)
{
    const QString top = stop.isEmpty() ? QStringLiteral("/") : Clean(stop);
    QString path = Clean(dir);
    // A dir outside stop is replaced by stop itself, so the walk can only climb within stop.
    if (!IsBelow(top, path))
        path = top;
    // Each step removes one component, so the walk ends at top at the latest.
    while (!QFileInfo(path).isDir()) {
        if (path == top)
            return {};
        path = ParentOf(path);
        if (!IsBelow(top, path))
            path = top;
    }
    return path;
}

// Works on the folder part alone and never cuts the name. For "/home/u/docs/a.txt", the rounds
// give "/.../u/docs/a.txt", "/.../docs/a.txt", "/.../a.txt", ".../a.txt" and then "a.txt",
// stopping at the first one that fits. A path without a slash is returned as it is.
QString MinimizeName(const QString& path, int maxWidth, const std::function<int(const QString&)>& widthOf)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    static const QString kMarker = QStringLiteral(".../");
    // Once the folder is empty, the loop ends even if the name alone is still wider than maxWidth.
    while (!folder.isEmpty() && widthOf(folder + name) > maxWidth) {
        if (folder == QLatin1String("/.../")) {
            folder = kMarker;
        } else if (folder == kMarker || folder == QLatin1String("/")) {
            folder.clear();
        } else {
            const bool leading = folder.startsWith(QLatin1Char('/'));
            QString rest = leading ? folder.mid(1) : folder;
            // A marker left by an earlier round is stripped before the next folder is dropped, so
            // the marker itself is never counted as a folder.
            if (rest.startsWith(kMarker))
                rest = rest.mid(kMarker.size());
            const int next = rest.indexOf(QLatin1Char('/'));
            if (next < 0) {
                folder.clear();
            } else {
                rest = rest.mid(next + 1);
                folder = (leading ? QStringLiteral("/") : QString()) + kMarker + rest;
            }
        }
    }
    return folder + name;
}

// Keeps the first-seen order and drops exact duplicates: " *.txt ; *.md;;*.txt" gives "*.txt",
// "*.md". The duplicate check is case-sensitive, so "*.TXT" and "*.txt" are both kept.
QStringList SplitMask(const QString& mask)
{
    QStringList patterns;
    for (const QString& part : mask.split(QLatin1Char(';'))) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty() && !patterns.contains(pattern))
            patterns << pattern;
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

namespace {

std::vector<QRegularExpression> CompileMask(const QStringList& patterns)
{
    std::vector<QRegularExpression> compiled;
    for (const QString& pattern : patterns) {
        // "*.*" is the classic spelling of "every name", dot or not.
        const QString glob = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
        // wildcardToRegularExpression anchors the pattern to the whole name, so "*.txt" does not
        // match "a.txt.bak".
        compiled.emplace_back(QRegularExpression::wildcardToRegularExpression(glob),
                              QRegularExpression::CaseInsensitiveOption);
    }
    return compiled;
}

bool Matches(const std::vector<QRegularExpression>& compiled, const QString& name)
{
    return std::any_of(compiled.begin(), compiled.end(),
                       [&](const QRegularExpression& re) { return re.match(name).hasMatch(); });
}

}  // namespace

bool MatchesMask(const QString& name, const QStringList& patterns)
{
    // Compiles the patterns on every call; ReadFileList compiles them once for its whole loop
    // instead.
    return Matches(CompileMask(patterns), name);
}

std::uint32_t EntryAttributes(const QString& name, bool isDir, bool writable)
{
    std::uint32_t attributes = 0;
    if (!writable)
        attributes |= faReadOnly;
    if (name.startsWith(QLatin1Char('.')))
        attributes |= faHidden;
    if (isDir)
        attributes |= faDirectory;
    return attributes;
}

// With only ftNormal chosen, the mask is 0: a hidden file fails the special test, while a plain
// read-only file passes through the normal bit. With only ftReadOnly chosen, a writable plain file
// (attributes 0) fails the final test and a read-only file passes.
bool FileTypeAccepts(TFileType types, std::uint32_t attributes)
{
    std::uint32_t mask = 0;
    if (types & FileTypeBit(ftReadOnly))
        mask |= faReadOnly;
    if (types & FileTypeBit(ftHidden))
        mask |= faHidden;
    if (types & FileTypeBit(ftSystem))
        mask |= faSysFile;
    if (types & FileTypeBit(ftVolumeID))
        mask |= faVolumeID;
    if (types & FileTypeBit(ftDirectory))
        mask |= faDirectory;
    if (types & FileTypeBit(ftArchive))
        mask |= faArchive;
    // The search itself leaves out special entries whose type is not chosen.
    constexpr std::uint32_t kSpecial = faHidden | faSysFile | faVolumeID | faDirectory;
    // faReadOnly is not in kSpecial, so this step never excludes an entry just for being
    // read-only.
    if (attributes & ~mask & kSpecial)
        return false;
    return (types & FileTypeBit(ftNormal)) || (attributes & mask);
}

bool FileListLess(const FileListEntry& a, const FileListEntry& b)
{
    if (a.isDirectory != b.isDirectory)
        return a.isDirectory;
    const int byCase = a.name.compare(b.name, Qt::CaseInsensitive);
    if (byCase != 0)
        return byCase < 0;
    // Names equal apart from case fall back to code-unit order ("README" before "Readme"), which
    // gives the sort a strict ordering.
    return a.name < b.name;
}

std::vector<FileListEntry> ReadFileList(const QString& dir, const QString& mask, TFileType types)
{
    const std::vector<QRegularExpression> compiled = CompileMask(SplitMask(mask));
    std::vector<FileListEntry> entries;
    // Hidden and system entries are requested from the iterator so that every entry reaches the
    // filters; FileTypeAccepts, not QDir, decides whether hidden entries show.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        if (!Matches(compiled, name))
            continue;
        const bool isDir = info.isDir();
        const std::uint32_t attributes = EntryAttributes(name, isDir, info.isWritable());
        if (!FileTypeAccepts(types, attributes))
            continue;
        entries.push_back({name, attributes, isDir});
    }
    std::sort(entries.begin(), entries.end(), FileListLess);
    return entries;
}

TypedPath ParseTypedPath(const QString& typed, const QString& currentDir)
{
    TypedPath result;
    if (typed.isEmpty())
        return result;
    // absoluteFilePath keeps an absolute typed path as it is and otherwise joins it to currentDir;
    // cleaning then resolves "..". For example, "../b*.txt" in "/srv/a" gives directory "/srv",
    // name "b*.txt" and kind Mask.
    const QString full = Clean(QDir(currentDir).absoluteFilePath(typed));
    if (QFileInfo(full).isDir()) {
        result.kind = TypedPath::Folder;
        result.directory = full;
        return result;
    }
    result.directory = ParentOf(full);
    result.name = full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
    // The wildcard test comes before the existence test, so an existing file literally named "a*"
    // is read as a mask.
    if (result.name.contains(QLatin1Char('*')) || result.name.contains(QLatin1Char('?')))
        result.kind = TypedPath::Mask;
    else if (QFileInfo(full).exists())
        result.kind = TypedPath::File;
    else
        result.kind = TypedPath::MissingFile;
    return result;
}

QString NewFolderName(const QString& base, const std::function<bool(const QString&)>& taken)
{
    const QString stem = base.isEmpty() ? QStringLiteral("New Folder") : base;
    QString name = stem;
    // taken is first asked about the bare stem: with "New Folder" and "New Folder1" taken, the
    // result is "New Folder2".
    for (int n = 1; taken(name); ++n)
        name = stem + QString::number(n);
    return name;
}

bool HasForbiddenFolderChar(const QString& name)
{
    // On a POSIX file system, "/" and NUL are the only characters a single path component cannot
    // hold.
    return name.contains(QLatin1Char('/')) || name.contains(QChar(0));
}

bool IsValidFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !HasForbiddenFolderChar(name);
}

QString InvalidFolderNameText()
{
    return QStringLiteral("A directory name cannot contain any of the following characters:\n/");
}

}  // namespace tw::controls::shell
