#pragma once
// Where a folder tree opens to show a folder: the user's home when the
// folder lies in it; else the volume holding it, unless that is the file
// system's root, whose tree would open on the system's and every user's
// folders (other users' temporary ones among them); else the folder itself.
// Going up from there widens the tree.

#include <QString>

namespace tw::controls::shell {

QString FolderTreeTop(const QString& volumeRoot, const QString& folder, const QString& home);

// The same with the volume the drive table holds folder on and the user's
// home folder.
QString FolderTreeTop(const QString& folder);

}  // namespace tw::controls::shell
