#pragma once
// The folders of the run's databases, which the shell views keep the names
// of (controls/shell/fcrenamerule.h): the schedule's, the estimating
// database's and the program's own. Renaming any of them moves the schedule
// from under the program.

#include "data/services/sessionsettings.h"

#include <QStringList>

namespace tw::widgets {

// The folders of the run's databases: the schedule's, the estimating
// database's and the program's own, those that are set.
QStringList KeptFolders(const data::SessionSettings& settings);

}  // namespace tw::widgets
