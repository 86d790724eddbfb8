#pragma once
// A file the user named, written whole or not at all: the controls' SaveToFile
// put their text here. The bytes go to a temporary file beside it that takes
// its name only once all of them are on disk, so a disk that fills or fails
// part-way leaves the file as it was, and the failure is never silent.
// (QSaveFile will not do: a write the disk cuts short is committed as it is.)
//
//   SaveFileWhole(path, bytes);   // throws EFcError("Cannot create file \"...\": ...")

#include <QByteArray>
#include <QString>

namespace tw::controls {

// Throws EFcError naming the file and the system's reason.
void SaveFileWhole(const QString& path, const QByteArray& bytes);

}  // namespace tw::controls
