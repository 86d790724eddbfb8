#pragma once
// The window-free rules of the classic file pickers: the directory list's
// chain of path levels and subfolders, the fallback of a vanished folder to
// its nearest existing ancestor, the file list's mask and attribute filter
// and its order, the reading of a typed path, the naming of new folders and
// the shortening of a path to a width.
//
// Paths use "/" and are compared as they are: "Data" and "data" are two
// folders. A drive is a mount point (fcdrivetable.h); its root is the first
// level of the chain.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::controls::shell {

// The levels of dir below root, root first: "/srv/a/b" below "/srv" gives
// "/srv", "/srv/a", "/srv/a/b". A dir outside root starts the chain at "/".
QStringList PathLevels(const QString& root, const QString& dir);
// The index of dir's last level in a chain from "/": its separators, "/" 0.
int DirLevel(const QString& path);
// The pixel indent of a directory list item: index × 4 + 2 for a level, and
// for every subfolder (dirLevel + 1) × 4 + 2.
int DirItemIndent(int index, bool subfolder, int dirLevel);
// The subfolder names of dir sorted by name; hidden ones (a leading dot)
// only with showHidden.
QStringList SubFolders(const QString& dir, bool showHidden);
// True when dir holds at least one subfolder; reads only until the first.
bool HasSubFolders(const QString& dir, bool showHidden);
// dir when it is an existing folder, else its nearest existing ancestor not
// above stop ("/" when stop is empty); empty when not even stop exists.
QString NearestExistingFolder(const QString& dir, const QString& stop = {});

// Path shortening to a width: the first folders give way to ".../" one by
// one until the text fits, "/.../name" becomes ".../name" and then the
// name alone. widthOf measures a text.
QString MinimizeName(const QString& path, int maxWidth, const std::function<int(const QString&)>& widthOf);

// The file list's mask: patterns split at ";", blanks around them dropped,
// empty ones skipped; an empty mask is "*".
QStringList SplitMask(const QString& mask);
// True when name matches one of the patterns ("*" and "?" wildcards,
// letter case ignored).
bool MatchesMask(const QString& name, const QStringList& patterns);

// File attribute bits as the file list's type filter counts them.
enum TFileAttr : std::uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};
enum TFileAttrType { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileType = std::uint8_t;  // bit n: TFileAttrType n
constexpr TFileType FileTypeBit(TFileAttrType type)
{
    return static_cast<TFileType>(1u << type);
}
constexpr TFileType kDefaultFileType = FileTypeBit(ftNormal);
// The attributes of a directory entry here: read-only when not writable,
// hidden with a leading dot, directory; never system or archive.
std::uint32_t EntryAttributes(const QString& name, bool isDir, bool writable);
// Whether an entry of these attributes is listed under the type set: hidden
// entries and folders only when their type is chosen, and then any entry
// when "normal" is chosen or one of its attributes is.
bool FileTypeAccepts(TFileType types, std::uint32_t attributes);

// One entry of the file list.
struct FileListEntry {
    QString name;
    std::uint32_t attributes = 0;
    bool isDirectory = false;
};
// Folders first, each kind by name with letter case ignored.
bool FileListLess(const FileListEntry& a, const FileListEntry& b);
// The entries of dir that match mask and types, in list order; "." and ".."
// never. A name matched by two patterns is listed once.
std::vector<FileListEntry> ReadFileList(const QString& dir, const QString& mask, TFileType types);

// What a typed path asks of the file list.
struct TypedPath {
    enum Kind { Nothing, Folder, Mask, File, MissingFile };
    Kind kind = Nothing;
    QString directory;  // the folder to show (absolute, clean)
    QString name;       // the mask or the file name
};
// A path relative to currentDir; "" is Nothing, an existing folder is
// Folder, a name with "*" or "?" is Mask, an existing file is File, any
// other name MissingFile.
TypedPath ParseTypedPath(const QString& typed, const QString& currentDir);

// The name a new folder in dir gets: base ("New Folder" when empty), then
// base followed by 1, 2, ... while that name is taken.
QString NewFolderName(const QString& base, const std::function<bool(const QString&)>& taken);
// A folder name is one component: not empty, not "." or "..", no "/".
bool HasForbiddenFolderChar(const QString& name);
bool IsValidFolderName(const QString& name);
// "A directory name cannot contain any of the following characters:" and,
// on the next line, the characters.
QString InvalidFolderNameText();

}  // namespace tw::controls::shell
