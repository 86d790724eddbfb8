/*
 * Presents the file system as a shell namespace: a Desktop root holding Home, Computer, Network
 * and the desktop directory's entries, Computer and Network listing drive mount points, and a
 * directory folder for each directory. Each ShellFolder subclass handles only one-item lists it
 * owns, through OwnsItem, ChildPath and BindToChild; the base class resolves longer lists one item
 * at a time, creating a folder per step. Paths come from a process-wide NamespaceEnvironment
 * guarded by a mutex and never freed. Attributes, sort keys and detail columns come from stat
 * calls made when they are requested.
 */
#include "controls/shell/fcshellnamespace.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcshellconsts.h"
#include "platform/datetime/datetime.h"
#include "platform/datetime/localenumbers.h"
#include "platform/datetime/localetexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::controls::shell {

// Pairs the result code mapped from err with the system's message for it, decoded from the local
// 8-bit encoding.
ShellError ErrorFromErrno(int err)
{
    return {ResultFromErrno(err), QString::fromLocal8Bit(std::strerror(err))};
}

namespace {

// Upper bound on the directory entries HasSubfolder reads, "." and ".." included.
constexpr int kSubfolderProbeLimit = 256;

// Serialises lazy creation and replacement of the current environment.
std::mutex gEnvMutex;
// Points into EnvironmentsInUse; null until the first CurrentNamespaceEnvironment or
// SetNamespaceEnvironment call.
NamespaceEnvironment* gEnv = nullptr;
// Every environment ever in use, kept to the end: references handed out may
// still be in use after another is set. Held from here, none is lost track
// of (the sanitizer build's leak check took the replaced ones for leaks).
std::deque<NamespaceEnvironment>& EnvironmentsInUse()
{
    // Allocated and never deleted so that it is not destroyed during static teardown; a deque
    // keeps its elements' addresses when new ones are added at the end, which is what keeps gEnv
    // and handed-out references valid.
    static auto* environments = new std::deque<NamespaceEnvironment>;
    return *environments;
}

QByteArray Native(const QString& path)
{
    // Converts to the local 8-bit file-name encoding that the POSIX calls in this file expect.
    return QFile::encodeName(path);
}

QString Join(const QString& dir, const QString& name)
{
    // Avoids a doubled slash when dir is the root: Join("/", "etc") gives "/etc", and
    // Join("/home/u", "a") gives "/home/u/a".
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// One subdirectory is enough; a huge folder is not read to its end.
bool HasSubfolder(int dirFd, const char* name)
{
    // O_DIRECTORY makes the open fail for anything that is not a directory, so a plain file
    // reports no subfolder.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Once fdopendir succeeds the DIR stream owns fd and closedir releases it; only on failure
    // must fd be closed by hand.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    bool found = false;
    int seen = 0;
    while (dirent* e = ::readdir(d)) {
        // After 256 entries the search gives up and reports false, even if a directory comes
        // later.
        if (++seen > kSubfolderProbeLimit)
            break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        if (e->d_type == DT_DIR) {
            found = true;
            break;
        }
        // When readdir gives no type, or the entry is a link, it is checked with fstatat following
        // links, so a link to a directory counts as a subfolder.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
                found = true;
                break;
            }
        }
    }
    ::closedir(d);
    return found;
}

// Tells whether the process is in group gid, checking the effective group first and then the
// supplementary groups.
bool InGroup(gid_t gid)
{
    // Read once on the first call; later changes to the process's groups are not seen.
    static const gid_t egid = ::getegid();
    if (gid == egid)
        return true;
    static const std::vector<gid_t> groups = [] {
        // getgroups with size 0 returns only the count; a failure returns -1, which max turns into
        // an empty list.
        std::vector<gid_t> g(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
        if (!g.empty())
            g.resize(
                static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(g.size()), g.data()))));
        return g;
    }();
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Applies the permission bits of only the first class that matches, as the kernel does: an owner
// whose user bit is clear is denied even if the group or other bit is set.
bool ModeAllows(const struct stat& st, mode_t user, mode_t group, mode_t other)
{
    static const uid_t euid = ::geteuid();
    if (st.st_uid == euid)
        return st.st_mode & user;
    if (InGroup(st.st_gid))
        return st.st_mode & group;
    return st.st_mode & other;
}

// Returns false when no drive in the table holds path.
bool IsDriveRemovable(const QString& path)
{
    // The table stays in a local while the DriveInfo pointer taken from it is read.
    const auto table = CurrentDriveTable();
    const DriveInfo* d = table->DriveOfPath(path);
    return d && d->type == DriveType::Removable;
}

// Attributes of a file-system object; parentWritable decides the
// rename/delete/move rights.
// dirFd and entry name the object (AT_FDCWD and the whole path when there is
// no folder at hand); removable says whether its drive is.
std::uint32_t FileSystemAttributesOfPath(const QString& path, const QString& name, std::uint32_t mask,
                                         bool parentWritable, bool isRootOfVolume);

// Builds the SFGAO bits by stat-ing entry relative to dirFd; an entry that cannot be stat-ed gets
// 0, and every other result is cut down to mask at the end.
std::uint32_t FileSystemAttributes(int dirFd, const QByteArray& entry, const QString& name,
                                   std::uint32_t mask, bool parentWritable, bool isRootOfVolume,
                                   bool removable)
{
    const char* native = entry.constData();
    struct stat lst {};
    // lstat comes first so that a link is reported as a link even when its target is missing.
    if (::fstatat(dirFd, native, &lst, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    std::uint32_t a = SFGAO_FILESYSTEM | SFGAO_CANLINK;
    const bool isLink = S_ISLNK(lst.st_mode);
    struct stat st = lst;
    bool followed = true;
    if (isLink) {
        a |= SFGAO_LINK;
        // A dangling link leaves followed false, so it gets neither folder, read-only nor copy
        // bits, keeping only the bits taken from its own entry and name.
        followed = ::fstatat(dirFd, native, &st, 0) == 0;
    }
    const bool isDir = followed && S_ISDIR(st.st_mode);
    if (isDir) {
        a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
        // Reading the directory costs I/O, so the subfolder probe runs only when mask asks for it.
        if ((mask & SFGAO_HASSUBFOLDER) && HasSubfolder(dirFd, native))
            a |= SFGAO_HASSUBFOLDER;
    }
    // Names beginning with a dot count as hidden, as on other Unix desktops.
    if (name.startsWith(QLatin1Char('.')))
        a |= SFGAO_HIDDEN;
    if (removable)
        a |= SFGAO_REMOVABLE;
    // Removable drives are never marked read-only from their mode bits.
    if ((mask & SFGAO_READONLY) && !removable && followed && !ModeAllows(st, S_IWUSR, S_IWGRP, S_IWOTH))
        a |= SFGAO_READONLY;
    if ((mask & SFGAO_CANCOPY) && followed && ModeAllows(st, S_IRUSR, S_IRGRP, S_IROTH))
        a |= SFGAO_CANCOPY;
    // Renaming, deleting or moving changes the parent directory, so these rights follow the
    // parent's write permission; a volume root never gets them.
    if (parentWritable && !isRootOfVolume)
        a |= SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE;
    return a & mask;
}

// Empty dir is false; stat follows links, so a link to a writable directory counts as writable.
bool Writable(const QString& dir)
{
    struct stat st {};
    return !dir.isEmpty() && ::stat(Native(dir).constData(), &st) == 0
        && ModeAllows(st, S_IWUSR, S_IWGRP, S_IWOTH);
}

std::uint32_t FileSystemAttributesOfPath(const QString& path, const QString& name, std::uint32_t mask,
                                         bool parentWritable, bool isRootOfVolume)
{
    // The drive table is consulted only when mask asks for read-only or removable, the two bits
    // that depend on it.
    const bool removable = (mask & (SFGAO_READONLY | SFGAO_REMOVABLE)) && IsDriveRemovable(path);
    return FileSystemAttributes(AT_FDCWD, Native(path), name, mask, parentWritable, isRootOfVolume,
                                removable);
}

// Case-insensitive order first, with a case-sensitive tiebreak, so "a" and "A" are never equal and
// their relative order does not depend on input order.
int CompareNames(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

// Stat data used for sorting and details; every field keeps its default when ok is false.
struct EntryStat {
    bool ok = false;
    bool isDir = false;
    std::int64_t size = 0;
    std::int64_t mtimeMs = 0;
};

// stat follows links; if that fails, lstat describes the link itself, so a dangling link still
// reports its own size and time.
EntryStat StatPath(const QString& path)
{
    EntryStat s;
    struct stat st {};
    const QByteArray native = Native(path);
    if (::stat(native.constData(), &st) != 0 && ::lstat(native.constData(), &st) != 0)
        return s;
    s.ok = true;
    s.isDir = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    // Whole milliseconds since the epoch: 12 s plus 345,678,901 ns gives 12,345.
    s.mtimeMs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return s;
}

// A label "Data" on "/mnt/d" gives "Data (/mnt/d)"; a missing drive, an empty label or a label
// equal to the mount point gives the mount point alone.
QString DriveDisplayName(const DriveInfo* d, const QString& mountPoint)
{
    if (!d || d->label.isEmpty() || d->label == mountPoint)
        return mountPoint;
    return d->label + QStringLiteral(" (") + mountPoint + QLatin1Char(')');
}

// A folder on the disk: Home, a Drive, or anything below them.
//
// A folder reads its own permissions and its drive once, when first asked
// for attributes, and keeps a handle on its directory so that the entries are
// looked up from there rather than by their whole paths.
class DirectoryFolder final : public ShellFolder {
public:
    DirectoryFolder(const IdList* abs, const QString& path) : ShellFolder(abs, path) {}
    // The directory handle is opened only by ChildAttributes, so it may never have been opened.
    ~DirectoryFolder() override
    {
        if (dirFd_ >= 0)
            ::close(dirFd_);
    }

    // Lists the directory by its full path rather than through the cached handle; on failure items
    // is empty and the error comes from errno.
    ShellError EnumObjects(unsigned flags, std::vector<IdListPtr>& items) const override
    {
        items.clear();
        DIR* d = ::opendir(Native(path_).constData());
        if (!d)
            return ErrorFromErrno(errno);
        const bool wantFolders = flags & SHCONTF_FOLDERS;
        const bool wantOthers = flags & SHCONTF_NONFOLDERS;
        const bool hidden = flags & SHCONTF_INCLUDEHIDDEN;
        while (dirent* e = ::readdir(d)) {
            const char* n = e->d_name;
            // Skips "." and "..", whatever the flags.
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            // Without SHCONTF_INCLUDEHIDDEN every name starting with a dot is left out.
            if (!hidden && n[0] == '.')
                continue;
            // When readdir gives no type, or the entry is a link, fstatat following links decides,
            // so links to directories list with folders.
            bool isDir = e->d_type == DT_DIR;
            if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
                struct stat st {};
                isDir = ::fstatat(::dirfd(d), n, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            // A directory is kept only with SHCONTF_FOLDERS and anything else only with
            // SHCONTF_NONFOLDERS.
            if (isDir ? !wantFolders : !wantOthers)
                continue;
            const QString name = QFile::decodeName(n);
            // A name the file system holds in another encoding would not
            // come back the same; it is left out rather than misnamed.
            if (QFile::encodeName(name) != QByteArray(n))
                continue;
            // An item that MakeItemIdList does not produce is skipped.
            if (IdList* item = MakeItemIdList(ItemKind::Entry, name))
                items.emplace_back(item);
        }
        ::closedir(d);
        return {};
    }

    // Turns a slash-separated path relative to this folder into a relative id list; "docs/./a.txt"
    // under /home/u gives the items docs and a.txt after checking that /home/u/docs/a.txt exists.
    ShellError ParseDisplayName(const QString& text, IdListPtr& rel) const override
    {
        rel.reset();
        // Empty parts are dropped, so "a//b/" and "/a/b" both mean a then b, still relative to
        // this folder.
        const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
        IdListPtr out(CopyIdList(nullptr));
        QString path = path_;
        for (const QString& part : parts) {
            if (part == QLatin1String("."))
                continue;
            // Any part that IsSafeItemName rejects fails the whole parse.
            if (!IsSafeItemName(part))
                return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
            path = Join(path, part);
            IdListPtr item(MakeItemIdList(ItemKind::Entry, part));
            out.reset(ConcatIdLists(out.get(), item.get()));
        }
        // Only the full path is checked, with lstat, so a dangling link as the last part is
        // accepted.
        struct stat st {};
        if (::lstat(Native(path).constData(), &st) != 0)
            return ErrorFromErrno(errno);
        // rel is set only on success and stays empty on every error.
        rel = std::move(out);
        return {};
    }

protected:
    bool OwnsItem(const IdList* item) const override
    {
        // A directory owns only entry items whose names pass IsSafeItemName.
        return ItemKindOf(item) == ItemKind::Entry && IsSafeItemName(ItemName(item));
    }

    QString ChildPath(const IdList* item) const override { return Join(path_, ItemName(item)); }

    ShellError BindToChild(const IdList* item, ShellFolderPtr& folder) const override
    {
        // The child's absolute list is this folder's absolute list plus item.
        return BindDirectory(abs_.get(), item, ChildPath(item), folder);
    }

public:
    // The folder of the directory at `path`, reached from `parent` through
    // `item`; an error when it is gone or is not a directory.
    static ShellError BindDirectory(const IdList* parent, const IdList* item, const QString& path,
                                    ShellFolderPtr& folder)
    {
        struct stat st {};
        // stat follows links, so an item that links to a directory binds as that directory.
        if (::stat(Native(path).constData(), &st) != 0)
            return ErrorFromErrno(errno);
        if (!S_ISDIR(st.st_mode))
            return ErrorFromErrno(ENOTDIR);
        // The new folder's absolute id list is parent followed by item.
        IdListPtr abs(ConcatIdLists(parent, item));
        folder = std::make_shared<DirectoryFolder>(abs.get(), path);
        return {};
    }

protected:
    // On the first call this opens a path-only handle to the directory and reads whether it is
    // writable and on a removable drive; later calls reuse these values, so later changes are not
    // seen.
    std::uint32_t ChildAttributes(const IdList* item, std::uint32_t mask) const override
    {
        if (!opened_) {
            opened_ = true;
            dirFd_ = ::open(Native(path_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            writable_ = Writable(path_);
            removable_ = IsDriveRemovable(path_);
        }
        const QString name = ItemName(item);
        // If the handle could not be opened, each child is looked up by its whole path instead.
        if (dirFd_ < 0)
            return FileSystemAttributesOfPath(ChildPath(item), name, mask, writable_, false);
        // Children are never volume roots, so rename, delete and move depend only on the folder's
        // own write permission.
        return FileSystemAttributes(dirFd_, Native(name), name, mask, writable_, false, removable_);
    }

private:
    // Mutable because the cache is filled from the const ChildAttributes.
    mutable bool opened_ = false;
    mutable int dirFd_ = -1;
    mutable bool writable_ = false;
    mutable bool removable_ = false;
};

// The Computer (every drive) or the Network (the remote drives).
class DrivesFolder final : public ShellFolder {
public:
    // networkOnly chooses between the Network view, with only remote drives, and the Computer
    // view, with every drive; the folder has no path of its own.
    DrivesFolder(const IdList* abs, bool networkOnly) : ShellFolder(abs, QString()), networkOnly_(networkOnly)
    {}

    // Drives are folders only, so a request without SHCONTF_FOLDERS returns an empty list; items
    // follow the drive table's order.
    ShellError EnumObjects(unsigned flags, std::vector<IdListPtr>& items) const override
    {
        items.clear();
        if (!(flags & SHCONTF_FOLDERS))
            return {};
        const auto table = CurrentDriveTable();
        for (const DriveInfo& d : table->Drives()) {
            if (networkOnly_ && d.type != DriveType::Remote)
                continue;
            items.emplace_back(MakeItemIdList(ItemKind::Drive, d.mountPoint));
        }
        return {};
    }

protected:
    bool OwnsItem(const IdList* item) const override
    {
        // Only drive items whose name is an absolute mount point belong here.
        return ItemKindOf(item) == ItemKind::Drive && ItemName(item).startsWith(QLatin1Char('/'));
    }
    // The item name is the mount point; cleanPath removes doubled or trailing slashes.
    QString ChildPath(const IdList* item) const override { return QDir::cleanPath(ItemName(item)); }
    ShellError BindToChild(const IdList* item, ShellFolderPtr& folder) const override
    {
        return DirectoryFolder::BindDirectory(abs_.get(), item, ChildPath(item), folder);
    }
    // Each drive is treated as a volume root whose parent is not writable, so it never gets
    // rename, delete or move; hidden and link are cleared even if its mount point would set them.
    std::uint32_t ChildAttributes(const IdList* item, std::uint32_t mask) const override
    {
        const QString path = ChildPath(item);
        std::uint32_t a = FileSystemAttributesOfPath(path, QString(), mask, false, true);
        a &= ~(SFGAO_HIDDEN | SFGAO_LINK);
        return a & mask;
    }
    // Parsing and address-bar names are the bare mount point; editing gives the label, or the
    // mount point for a drive missing from the table; otherwise the combined display name.
    QString ChildName(const IdList* item, unsigned flags) const override
    {
        const QString mp = ChildPath(item);
        if (flags & (fnForParsing | fnForAddressBar))
            return mp;
        const auto table = CurrentDriveTable();
        const DriveInfo* d = table->FindByMountPoint(mp);
        // Comparing with the whole of fnForEditing requires every bit of that flag to be present.
        if ((flags & fnForEditing) == fnForEditing)
            return d ? d->label : mp;
        return DriveDisplayName(d, mp);
    }
    // Ties between drives of the same rank are settled by the later comparison steps.
    int KindRank(const IdList* item) const override
    {
        // Drives keep the table's order: "/" first, then by mount point.
        return ItemName(item) == QLatin1String("/") ? 0 : 1;
    }

private:
    // Fixed at construction; true for the Network view.
    bool networkOnly_;
};

// Declared here because TheDesktop, defined before it, uses it.
QString DesktopDirectoryPath(const NamespaceEnvironment& env);

// The namespace root: its virtual children are Home, Computer and Network, and its entries are
// those of the desktop directory; it has no absolute id list and no path.
class TheDesktop final : public ShellFolder {
public:
    TheDesktop() : ShellFolder(nullptr, QString()) {}

    // Listing problems in the desktop directory are ignored, so the call always succeeds, with at
    // least the virtual items when folders are asked for.
    ShellError EnumObjects(unsigned flags, std::vector<IdListPtr>& items) const override
    {
        items.clear();
        if (flags & SHCONTF_FOLDERS) {
            items.emplace_back(MakeItemIdList(ItemKind::Home, QString()));
            items.emplace_back(MakeItemIdList(ItemKind::Computer, QString()));
            items.emplace_back(MakeItemIdList(ItemKind::Network, QString()));
        }
        // Read on each call, so a changed environment or a newly created desktop directory shows
        // up at the next listing.
        const QString dir = DesktopDirectoryPath(CurrentNamespaceEnvironment());
        if (dir.isEmpty())
            return {};
        std::vector<IdListPtr> entries;
        // A temporary folder without an id list, used only to list the desktop directory with the
        // same filtering.
        DirectoryFolder folder(nullptr, dir);
        if (folder.EnumObjects(flags, entries).ok()) {
            for (auto& e : entries)
                items.push_back(std::move(e));
        }
        return {};
    }

    ShellError ParseDisplayName(const QString& text, IdListPtr& rel) const override
    {
        rel.reset();
        // An absolute path yields an absolute list starting with Computer and a drive rather than
        // one relative to the desktop.
        if (text.startsWith(QLatin1Char('/')))
            return IdListFromPath(text, rel);
        // Any other text is taken relative to the desktop directory and fails with ENOENT when
        // that directory does not exist.
        const QString dir = DesktopDirectoryPath(CurrentNamespaceEnvironment());
        if (dir.isEmpty())
            return ErrorFromErrno(ENOENT);
        return DirectoryFolder(nullptr, dir).ParseDisplayName(text, rel);
    }

protected:
    bool OwnsItem(const IdList* item) const override
    {
        switch (ItemKindOf(item)) {
        case ItemKind::Home:
        case ItemKind::Computer:
        case ItemKind::Network: return true;
        case ItemKind::Entry: return IsSafeItemName(ItemName(item));
        default: return false;
        }
    }

    // Computer and Network have no path and give an empty string, which callers treat as a virtual
    // item.
    QString ChildPath(const IdList* item) const override
    {
        const NamespaceEnvironment& env = CurrentNamespaceEnvironment();
        switch (ItemKindOf(item)) {
        case ItemKind::Home: return env.home;
        case ItemKind::Entry: {
            const QString dir = DesktopDirectoryPath(env);
            return dir.isEmpty() ? QString() : Join(dir, ItemName(item));
        }
        default: return {};
        }
    }

    ShellError BindToChild(const IdList* item, ShellFolderPtr& folder) const override
    {
        // The child's absolute list is item alone, since the Desktop's own list is empty.
        IdListPtr abs(ConcatIdLists(nullptr, item));
        switch (ItemKindOf(item)) {
        // Computer and Network bind without touching the disk.
        case ItemKind::Computer: folder = std::make_shared<DrivesFolder>(abs.get(), false); return {};
        case ItemKind::Network: folder = std::make_shared<DrivesFolder>(abs.get(), true); return {};
        default: break;
        }
        const QString path = ChildPath(item);
        if (path.isEmpty())
            return ErrorFromErrno(ENOENT);
        struct stat st {};
        if (::stat(Native(path).constData(), &st) != 0)
            return ErrorFromErrno(errno);
        if (!S_ISDIR(st.st_mode))
            return ErrorFromErrno(ENOTDIR);
        folder = std::make_shared<DirectoryFolder>(abs.get(), path);
        return {};
    }

    // Home is treated as a volume root, so it cannot be renamed, deleted or moved.
    std::uint32_t ChildAttributes(const IdList* item, std::uint32_t mask) const override
    {
        switch (ItemKindOf(item)) {
        case ItemKind::Home:
            return FileSystemAttributesOfPath(ChildPath(item), QString(), mask, false, true)
                & ~(SFGAO_HIDDEN | SFGAO_LINK);
        case ItemKind::Computer: return (SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER) & mask;
        // Network reports subfolders only when the drive table holds at least one remote drive.
        case ItemKind::Network: {
            std::uint32_t a = SFGAO_FOLDER;
            const auto table = CurrentDriveTable();
            for (const DriveInfo& d : table->Drives()) {
                if (d.type == DriveType::Remote)
                    a |= SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
            }
            return a & mask;
        }
        default: {
            const QString dir = DesktopDirectoryPath(CurrentNamespaceEnvironment());
            // Desktop entries may be renamed, deleted or moved only when the desktop directory is
            // writable.
            return FileSystemAttributesOfPath(ChildPath(item), ItemName(item), mask, Writable(dir), false);
        }
        }
    }

    QString ChildName(const IdList* item, unsigned flags) const override
    {
        switch (ItemKindOf(item)) {
        case ItemKind::Home:
            // Parsing and address-bar requests get the real home path; anything else gets the
            // localized "Home".
            return (flags & (fnForParsing | fnForAddressBar)) ? ChildPath(item) : ShellString(SHome);
        case ItemKind::Computer: return ShellString(SComputer);
        case ItemKind::Network: return ShellString(SNetwork);
        default: return ShellFolder::ChildName(item, flags);
        }
    }

    // Keeps Home, Computer and Network first, in that order, with desktop entries after them.
    int KindRank(const IdList* item) const override
    {
        switch (ItemKindOf(item)) {
        case ItemKind::Home: return 0;
        case ItemKind::Computer: return 1;
        case ItemKind::Network: return 2;
        default: return 3;
        }
    }
};

// Looks key up in user-dirs.dirs under configHome, where lines read KEY="VALUE": with home
// /home/u, XDG_DESKTOP_DIR="$HOME/Desktop" gives /home/u/Desktop; a missing file or key gives an
// empty string.
QString ReadUserDir(const NamespaceEnvironment& env, const QString& key)
{
    QFile f(Join(env.configHome, QStringLiteral("user-dirs.dirs")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // No space is allowed around the '=', and commented lines never match.
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        // The first line with the key decides, even when its value is then rejected.
        QString value = line.mid(key.size() + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (value.startsWith(QLatin1String("$HOME")))
            value = env.home + value.mid(5);
        // A value that is still relative after expanding $HOME is rejected.
        if (!value.startsWith(QLatin1Char('/')))
            return {};
        value = QDir::cleanPath(value);
        // "$HOME" alone means the setting is switched off.
        return value == QDir::cleanPath(env.home) ? QString() : value;
    }
    return {};
}

// Falls back to Desktop under home when the setting is absent or disabled; the result is empty
// unless the path is an existing directory, links followed.
QString DesktopDirectoryPath(const NamespaceEnvironment& env)
{
    QString dir = ReadUserDir(env, QStringLiteral("XDG_DESKTOP_DIR"));
    if (dir.isEmpty())
        dir = Join(env.home, QStringLiteral("Desktop"));
    struct stat st {};
    return ::stat(Native(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : QString();
}

}  // namespace

// Reads a user-dirs setting from the current environment, giving an empty string when it is
// missing, relative, or set to home itself.
QString UserDirectory(const QString& xdgKey)
{
    return ReadUserDir(CurrentNamespaceEnvironment(), xdgKey);
}

QString DesktopDirectory()
{
    return DesktopDirectoryPath(CurrentNamespaceEnvironment());
}

// HOME takes precedence over Qt's home path; XDG_CONFIG_HOME and XDG_DATA_HOME count only when
// absolute, otherwise the usual .config and .local/share under home are used.
NamespaceEnvironment SystemNamespaceEnvironment()
{
    NamespaceEnvironment env;
    env.home = QDir::cleanPath(qEnvironmentVariable("HOME", QDir::homePath()));
    env.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!env.configHome.startsWith(QLatin1Char('/')))
        env.configHome = Join(env.home, QStringLiteral(".config"));
    env.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.dataHome.startsWith(QLatin1Char('/')))
        env.dataHome = Join(env.home, QStringLiteral(".local/share"));
    return env;
}

// The first call with no environment set builds one from the process environment; the returned
// reference stays valid after the lock is released because no environment is ever freed.
const NamespaceEnvironment& CurrentNamespaceEnvironment()
{
    std::lock_guard<std::mutex> lock(gEnvMutex);
    if (!gEnv)
        gEnv = &EnvironmentsInUse().emplace_back(SystemNamespaceEnvironment());
    return *gEnv;
}

// Only later calls of CurrentNamespaceEnvironment see the new environment; folders already created
// keep the paths they were built with.
void SetNamespaceEnvironment(const NamespaceEnvironment& environment)
{
    std::lock_guard<std::mutex> lock(gEnvMutex);
    // The old one is kept alive: references handed out may still be in use.
    gEnv = &EnvironmentsInUse().emplace_back(environment);
}

// path may be empty for virtual folders, which GetAttributesOf and GetDetailsOf take as having
// nothing on disk.
ShellFolder::ShellFolder(const IdList* abs, QString path) : abs_(CopyIdList(abs)), path_(std::move(path)) {}

// Resolves a relative list item by item: this folder binds the first item through BindToChild,
// then the child binds the rest, so [docs, src] yields the folder for src; folder stays empty on
// any error.
ShellError ShellFolder::BindToObject(const IdList* rel, ShellFolderPtr& folder) const
{
    folder.reset();
    if (!rel || IdListItemCount(rel) == 0)
        return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
    if (!OwnsItem(rel))
        return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
    ShellFolderPtr child;
    ShellError e = BindToChild(rel, child);
    if (!e.ok())
        return e;
    const IdList* rest = NextItem(rel);
    if (rest && IdListItemCount(rest) > 0)
        return child->BindToObject(rest, folder);
    folder = std::move(child);
    return {};
}

// Orders two relative lists: empty lists first, then by the first items, or by the rest inside the
// child folder when the first items are byte-equal; the column chooses size, type or modification
// time, with names breaking ties.
ShResult ShellFolder::CompareIDs(int column, const IdList* a, const IdList* b) const
{
    const int ca = IdListItemCount(a);
    const int cb = IdListItemCount(b);
    // An empty list sorts before a non-empty one, and two empty lists are equal.
    if (ca == 0 || cb == 0)
        return MakeCompareResult(ca - cb);
    if (!OwnsItem(a) || !OwnsItem(b))
        return E_INVALIDARG_;
    const std::size_t sa = ItemSize(a);
    if (sa == ItemSize(b) && std::memcmp(a, b, sa) == 0) {
        // Same first item: the rest decides, in the child's order.
        const IdList* ra = NextItem(a);
        const IdList* rb = NextItem(b);
        if (IdListItemCount(ra) == 0 || IdListItemCount(rb) == 0)
            return MakeCompareResult(IdListItemCount(ra) - IdListItemCount(rb));
        ShellFolderPtr child;
        // The copy holds only the first item and is ended with zeroes right after it, so binding
        // it reaches just the shared child folder.
        IdList* one = static_cast<IdList*>(ShellMemAlloc(sa + 2));
        std::memcpy(one, a, sa);
        one[sa] = one[sa + 1] = 0;
        IdListPtr oneOwner(one);
        if (!BindToObject(one, child).ok())
            return E_FAIL_;
        return child->CompareIDs(column, ra, rb);
    }
    // Rank comes first, so on the Desktop Home, Computer and Network precede entries whatever the
    // column.
    const int ra = KindRank(a);
    const int rb = KindRank(b);
    if (ra != rb)
        return MakeCompareResult(ra - rb);
    const QString na = ItemName(a);
    const QString nb = ItemName(b);
    // Virtual items and drives sorted by name have nothing on disk worth stat-ing.
    if (column == 0 && ItemKindOf(a) != ItemKind::Entry)
        return MakeCompareResult(CompareNames(na, nb));
    const EntryStat xa = StatPath(ChildPath(a));
    const EntryStat xb = StatPath(ChildPath(b));
    // Folders come before files in every column; items that cannot be stat-ed count as files.
    if (xa.isDir != xb.isDir)
        return MakeCompareResult(xa.isDir ? -1 : 1);
    int c = 0;
    switch (column) {
    case 1: c = xa.size < xb.size ? -1 : xa.size > xb.size ? 1 : 0; break;
    case 2:
        c = QString::compare(FileTypeName(ChildPath(a), xa.isDir), FileTypeName(ChildPath(b), xb.isDir),
                             Qt::CaseInsensitive);
        break;
    case 3: c = xa.mtimeMs < xb.mtimeMs ? -1 : xa.mtimeMs > xb.mtimeMs ? 1 : 0; break;
    default: break;
    }
    return MakeCompareResult(c != 0 ? c : CompareNames(na, nb));
}

// Returns a permutation where the k-th value is the index in items of the k-th item in sorted
// order; keys are read once per item instead of on every comparison, and the ordering matches
// CompareIDs.
std::vector<int> ShellFolder::SortOrder(int column, const std::vector<const IdList*>& items) const
{
    struct Key {
        bool single = false;  // a one-item list of this folder; others go by CompareIDs
        int rank = 0;
        bool statted = false;
        EntryStat stat;
        QString name;
        QString type;
    };
    std::vector<Key> keys(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const IdList* item = items[i];
        Key& k = keys[i];
        // Deeper lists, and items this folder does not own, take the slower CompareIDs path.
        k.single = IdListItemCount(item) == 1 && OwnsItem(item);
        if (!k.single)
            continue;
        k.rank = KindRank(item);
        k.name = ItemName(item);
        // Mirrors CompareIDs: column 0 stats only entries, and the type name is read only for
        // column 2.
        if (column != 0 || ItemKindOf(item) == ItemKind::Entry) {
            k.statted = true;
            k.stat = StatPath(ChildPath(item));
            if (column == 2)
                k.type = FileTypeName(ChildPath(item), k.stat.isDir);
        }
    }
    auto compare = [&](int ia, int ib) {
        const Key& a = keys[static_cast<std::size_t>(ia)];
        const Key& b = keys[static_cast<std::size_t>(ib)];
        const IdList* la = items[static_cast<std::size_t>(ia)];
        const IdList* lb = items[static_cast<std::size_t>(ib)];
        if (!a.single || !b.single)
            return CompareValue(CompareIDs(column, la, lb));
        const std::size_t sa = ItemSize(la);
        // Byte-equal items are equal, matching what CompareIDs returns for them.
        if (sa == ItemSize(lb) && std::memcmp(la, lb, sa) == 0)
            return 0;
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        // Non-entries in column 0 are ordered by name alone.
        if (!a.statted || !b.statted)
            return CompareNames(a.name, b.name) < 0 ? -1 : CompareNames(a.name, b.name) > 0 ? 1 : 0;
        if (a.stat.isDir != b.stat.isDir)
            return a.stat.isDir ? -1 : 1;
        int r = 0;
        switch (column) {
        case 1: r = a.stat.size < b.stat.size ? -1 : a.stat.size > b.stat.size ? 1 : 0; break;
        case 2: r = QString::compare(a.type, b.type, Qt::CaseInsensitive); break;
        case 3: r = a.stat.mtimeMs < b.stat.mtimeMs ? -1 : a.stat.mtimeMs > b.stat.mtimeMs ? 1 : 0; break;
        default: break;
        }
        if (r == 0)
            r = CompareNames(a.name, b.name);
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    };
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // A stable sort keeps items that compare equal in their input order; for entries "b" and "a"
    // in column 0 the result is {1, 0}.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    return order;
}

// inOut carries the bits asked for and returns those that every item has: with one read-only and
// one writable item, SFGAO_READONLY is cleared.
ShellError ShellFolder::GetAttributesOf(int count, const IdList* const* items, std::uint32_t& inOut) const
{
    const std::uint32_t mask = inOut;
    // Without items, the call only checks that the folder's path still exists; virtual folders
    // without a path always pass.
    if (count <= 0 || !items) {
        // Asking with no items only checks the folder itself still exists.
        if (!path_.isEmpty() && ::access(Native(path_).constData(), F_OK) != 0)
            return ErrorFromErrno(errno);
        return {};
    }
    std::uint32_t all = mask;
    for (int i = 0; i < count; ++i) {
        const IdList* item = items[i];
        // Only one-item lists that this folder owns are accepted; any other item fails the whole
        // call.
        if (!item || IdListItemCount(item) != 1 || !OwnsItem(item))
            return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
        if (mask & SFGAO_VALIDATE) {
            const QString path = ChildPath(item);
            struct stat st {};
            // With SFGAO_VALIDATE each item must still exist; items without a path, such as
            // Computer, are skipped.
            if (!path.isEmpty() && ::lstat(Native(path).constData(), &st) != 0)
                return ErrorFromErrno(errno);
        }
        const std::uint32_t a = ChildAttributes(item, mask);
        // SFGAO_VALIDATE is put back into each item's bits so that the AND keeps it until it is
        // removed below.
        all &= a | SFGAO_VALIDATE;
    }
    inOut = all & ~SFGAO_VALIDATE;
    return {};
}

// Default for folders without children on disk: no attributes.
std::uint32_t ShellFolder::ChildAttributes(const IdList*, std::uint32_t) const
{
    return 0;
}

// Parsing and address-bar names are full paths unless fnInFolder asks for the name relative to
// this folder.
QString ShellFolder::ChildName(const IdList* item, unsigned flags) const
{
    const QString name = ItemName(item);
    if ((flags & fnForParsing) && !(flags & fnInFolder))
        return ChildPath(item);
    if ((flags & fnForAddressBar) && !(flags & fnInFolder))
        return ChildPath(item);
    return name;
}

// Default: every item has the same rank, so the later comparison steps decide.
int ShellFolder::KindRank(const IdList*) const
{
    return 0;
}

// A multi-item list is named by the folder holding its last item: [docs, a.txt] binds docs and
// asks it for a.txt.
ShellError ShellFolder::GetDisplayNameOf(const IdList* rel, unsigned flags, QString& name) const
{
    name.clear();
    // An empty list names this folder itself, which is allowed only for the Desktop, whose
    // absolute list is empty.
    if (!rel || IdListItemCount(rel) == 0) {
        // The folder names itself only when it is the Desktop.
        if (abs_ && IdListItemCount(abs_.get()) > 0)
            return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
        name = ShellString(SDesktop);
        return {};
    }
    if (!OwnsItem(rel))
        return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
    if (IdListItemCount(rel) > 1) {
        ShellFolderPtr parent;
        TFcIdListArray view(rel);
        // GoUp(1) drops the last item, leaving the path to its parent.
        IdListPtr up(CopyIdList(view.GoUp(1)));
        ShellError e = BindToObject(up.get(), parent);
        if (!e.ok())
            return e;
        return parent->GetDisplayNameOf(LastItem(rel), flags, name);
    }
    name = ChildName(rel, flags);
    return {};
}

// Default for folders that accept no typed names.
ShellError ShellFolder::ParseDisplayName(const QString&, IdListPtr& rel) const
{
    rel.reset();
    return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
}

// Renames a single entry within this folder; newRel receives the item for the new name, and
// nothing changes on failure.
ShellError ShellFolder::SetNameOf(const IdList* rel, const QString& newName, IdListPtr& newRel) const
{
    newRel.reset();
    if (!rel || IdListItemCount(rel) != 1 || ItemKindOf(rel) != ItemKind::Entry || !OwnsItem(rel))
        return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
    if (!IsSafeItemName(newName))
        return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
    const QString from = ChildPath(rel);
    IdListPtr item(MakeItemIdList(ItemKind::Entry, newName));
    // The target is built from the same ChildPath, so the rename always stays within this
    // directory.
    const QString to = ChildPath(item.get());
    if (from.isEmpty() || to.isEmpty())
        return ErrorFromErrno(ENOENT);
    // Renaming to the same path does nothing on disk but still returns the new item.
    if (from != to) {
        struct stat st {};
        // An existing target, even a dangling link, fails with EEXIST instead of being replaced by
        // rename.
        if (::lstat(Native(to).constData(), &st) == 0)
            return ErrorFromErrno(EEXIST);
        if (::rename(Native(from).constData(), Native(to).constData()) != 0)
            return ErrorFromErrno(errno);
    }
    newRel = std::move(item);
    return {};
}

// With a null rel the column heading is returned; otherwise the detail text for one owned item,
// empty for an unknown column or item.
QString ShellFolder::GetDetailsOf(const IdList* rel, int column) const
{
    static const ShellStringId headings[kColumnCount] = {SColumnName, SColumnSize, SColumnType,
                                                         SColumnModified};
    if (column < 0 || column >= kColumnCount)
        return {};
    if (!rel)
        return ShellString(headings[column]);
    if (IdListItemCount(rel) != 1 || !OwnsItem(rel))
        return {};
    if (column == 0) {
        QString name;
        // Column 0 is the name relative to this folder, whatever kind of item it is.
        GetDisplayNameOf(rel, fnInFolder, name);
        return name;
    }
    const QString path = ChildPath(rel);
    if (path.isEmpty())
        return column == 2 ? ShellString(SSystemFolder) : QString();
    const EntryStat s = StatPath(path);
    if (!s.ok)
        return {};
    switch (column) {
    // Folders show no size; files are given in whole kilobytes, rounded up.
    case 1: return s.isDir ? QString() : FormatFileSizeKB(s.size);
    case 2: return FileTypeName(path, s.isDir);
    default: return ModifiedText(s.mtimeMs);
    }
}

// One Desktop instance, created on first use and shared by every caller.
ShellFolderPtr DesktopFolder()
{
    static const ShellFolderPtr desktop = std::make_shared<TheDesktop>();
    return desktop;
}

// Orders absolute lists without touching the disk: identical leading items are skipped, a list
// that ends first sorts first, and the first differing items compare by the numeric value of their
// kind and then by name.
ShResult DesktopCompareAbsolute(const IdList* first, const IdList* second)
{
    const IdList* a = first;
    const IdList* b = second;
    while (true) {
        const std::size_t sa = ItemSize(a);
        const std::size_t sb = ItemSize(b);
        if (sa == 0 || sb == 0)
            return MakeCompareResult(sa == sb ? 0 : sa == 0 ? -1 : 1);
        if (sa == sb && std::memcmp(a, b, sa) == 0) {
            a = NextItem(a);
            b = NextItem(b);
            continue;
        }
        const int ka = static_cast<int>(ItemKindOf(a));
        const int kb = static_cast<int>(ItemKindOf(b));
        if (ka != kb)
            return MakeCompareResult(ka - kb);
        return MakeCompareResult(CompareNames(ItemName(a), ItemName(b)));
    }
}

// Maps an absolute list to a file-system path: [Computer][Drive "/"][Entry "etc"] gives "/etc";
// virtual items with no path, malformed lists or unsafe names give an empty string.
QString PathOfIdList(const IdList* abs)
{
    if (!abs || IdListItemCount(abs) == 0)
        return {};
    const NamespaceEnvironment& env = CurrentNamespaceEnvironment();
    QString path;
    const IdList* p = abs;
    switch (ItemKindOf(p)) {
    case ItemKind::Home:
        path = env.home;
        p = NextItem(p);
        break;
    case ItemKind::Computer:
    case ItemKind::Network:
        p = NextItem(p);
        // Computer or Network must be followed by a drive item naming an absolute mount point.
        if (ItemSize(p) == 0 || ItemKindOf(p) != ItemKind::Drive)
            return {};
        path = ItemName(p);
        if (!path.startsWith(QLatin1Char('/')))
            return {};
        path = QDir::cleanPath(path);
        p = NextItem(p);
        break;
    case ItemKind::Entry:
        // The first item stays in place here, so the loop below appends it to the desktop path.
        path = DesktopDirectoryPath(env);
        if (path.isEmpty())
            return {};
        break;
    default: return {};
    }
    for (; ItemSize(p) != 0; p = NextItem(p)) {
        if (ItemKindOf(p) != ItemKind::Entry)
            return {};
        const QString name = ItemName(p);
        if (!IsSafeItemName(name))
            return {};
        path = Join(path, name);
    }
    return path;
}

// Builds the absolute list [Computer][Drive mount][Entry]... for an existing absolute path; lstat
// accepts a dangling link, and a path on no known drive is placed under "/".
ShellError IdListFromPath(const QString& path, IdListPtr& abs)
{
    abs.reset();
    if (!path.startsWith(QLatin1Char('/')))
        return {E_INVALIDARG_, QString::fromLocal8Bit(std::strerror(EINVAL))};
    const QString clean = QDir::cleanPath(path);
    struct stat st {};
    if (::lstat(Native(clean).constData(), &st) != 0)
        return ErrorFromErrno(errno);
    const auto table = CurrentDriveTable();
    const DriveInfo* drive = table->DriveOfPath(clean);
    const QString mount = drive ? drive->mountPoint : QStringLiteral("/");
    // Items are appended in place; one allocation per list.
    QByteArray bytes;
    // Each item is a two-byte little-endian length counting its three header bytes, a kind byte
    // and the name in UTF-8: "usr" gives length 6.
    auto append = [&bytes](ItemKind kind, const QString& name) {
        const QByteArray utf8 = name.toUtf8();
        const int n = 3 + utf8.size();
        bytes.append(static_cast<char>(n & 0xFF));
        bytes.append(static_cast<char>((n >> 8) & 0xFF));
        bytes.append(static_cast<char>(kind));
        bytes.append(utf8);
    };
    append(ItemKind::Computer, QString());
    append(ItemKind::Drive, mount);
    // With mount "/mnt/d" and path "/mnt/d/x/y", what follows the mount and its slash is "x/y"; a
    // path equal to the mount adds no entries.
    const QString rest = clean.mid(mount == QLatin1String("/") ? 1 : mount.size() + 1);
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        append(ItemKind::Entry, part);
    // Two zero bytes end the list.
    bytes.append('\0');
    bytes.append('\0');
    auto* out = static_cast<IdList*>(ShellMemAlloc(static_cast<std::size_t>(bytes.size())));
    std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    abs.reset(out);
    return {};
}

namespace {

// A whole number with the locale's thousands separators.
QString GroupedNumber(double value)
{
    return QString::fromStdString(locale::FormatFloat(",0", value));
}

}  // namespace

// Rounds up to whole kilobytes: 0 gives "0KB", 1024 gives "1KB", 1025 gives "2KB".
QString FormatFileSizeKB(std::int64_t size)
{
    const std::int64_t kb = size / 1024 + (size % 1024 ? 1 : 0);
    return FormatS(ShellString(SFilesizeKB), {GroupedNumber(static_cast<double>(kb))});
}

// Picks the largest unit up to TB that keeps the whole part under 1024 where possible: 1,536,000
// bytes is 1 MB plus 487,424 bytes, whose hundredths are 46, giving "1.46MB" with a '.' separator.
QString FormatByteSize(std::uint64_t size)
{
    // Sizes under 1024 are shown as a plain count of bytes.
    if (size < 1024)
        return FormatS(ShellString(SBytes), {GroupedNumber(static_cast<double>(size))});
    static const ShellStringId units[] = {SFilesizeKB, SFilesizeMB, SFilesizeGB, SFilesizeTB};
    int unit = 0;
    std::uint64_t unitBytes = 1024;
    // The loop stops at TB, so larger sizes keep TB with a whole part of 1024 or more.
    while (unit < 3 && size / unitBytes >= 1024) {
        unitBytes *= 1024;
        ++unit;
    }
    const std::uint64_t whole = size / unitBytes;
    // Hundredths or tenths of the unit, cut off; fewer decimals as the whole part grows.
    const int decimals = whole < 10 ? 2 : whole < 100 ? 1 : 0;
    QString number = GroupedNumber(static_cast<double>(whole));
    if (decimals > 0) {
        const std::uint64_t scale = decimals == 2 ? 100 : 10;
        const std::uint64_t fraction = size % unitBytes * scale / unitBytes;  // below 2^47: no overflow
        // The fraction is zero-padded to its width, so 5 hundredths prints as "05".
        number += QLatin1Char(locale::Formats().decimalSeparator) + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    }
    return FormatS(ShellString(units[unit]), {number});
}

// Folders get the directory MIME type's description; files are matched by file name alone without
// reading their contents, and an unmatched name gets the description of Qt's default type.
QString FileTypeName(const QString& path, bool isFolder)
{
    // One database for all calls, created on the first call.
    static QMimeDatabase db;
    if (isFolder)
        return db.mimeTypeForName(QStringLiteral("inode/directory")).comment();
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension).comment();
}

QString ModifiedText(std::int64_t msecsSinceEpoch)
{
    // Milliseconds are dropped below: the time is encoded to whole seconds in local time.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).toLocalTime();
    const TDateTime value = EncodeDate(t.date().year(), t.date().month(), t.date().day())
        + EncodeTime(t.time().hour(), t.time().minute(), t.time().second(), 0);
    const locale::LocaleFormats& formats = locale::Formats();
    // Short date and short time of the current locale formats, joined by a space.
    return QString::fromStdString(
        locale::FormatDateTime(formats.shortDateFormat + ' ' + formats.shortTimeFormat, value));
}

}  // namespace tw::controls::shell
