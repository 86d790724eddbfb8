#pragma once
// The folders a rename in the program's folder pickers must leave alone: the
// user's home folder and every folder above it, and the folders the program's
// tables live in (the schedule's, the estimating database's, the program's own
// and those the database names point at), every folder above them and the
// tables in them. Renaming any of them moves the user's files or the
// schedule from under the program.

#include "data/services/sessionsettings.h"

#include <QString>
#include <QStringList>

namespace tw::widgets {

// Why the item at path must keep its name; empty when it may be renamed.
// home and the kept folders are compared as the disk resolves them (links
// followed), so that no second spelling of a folder slips through.
QString RenameRefusal(const QString& path, const QString& home, const QStringList& kept);

// The folders of the run's databases: the schedule's, the estimating
// database's and the program's own, those that are set.
QStringList KeptFolders(const data::SessionSettings& settings);

}  // namespace tw::widgets
