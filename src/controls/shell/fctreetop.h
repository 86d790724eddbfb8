#pragma once
// Where a folder tree opens to show a folder: the user's home when the
// folder lies in it; else the volume holding it, unless that is the file
// system's root, whose tree would open on the system's and every user's
// folders (other users' temporary ones among them); else the folder itself.
// Going up from there widens the tree.

#include <QString>

namespace tw::controls::shell {

QString FolderTreeTop(const QString& volumeRoot, const QString& folder, const QString& home);

// Where a tree whose window chose no top opens to show a folder: the volume
// holding it as the drive table has it, "/" included, so that the tree shows
// the file system as a file manager does and agrees with the drive box; the
// folder is opened in its place below. A top at the home folder read as "/"
// holding one folder, and nothing led above it.
QString VolumeTreeTop(const QString& folder);

}  // namespace tw::controls::shell
