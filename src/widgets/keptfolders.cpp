/*
 * Collects the schedule, estimator and program folders, skipping empty settings, so an unset
 * folder is never kept.
 */
#include "widgets/keptfolders.h"

namespace tw::widgets {

QStringList KeptFolders(const data::SessionSettings& settings)
{
    QStringList folders;
    for (const std::string* folder : {&settings.ScheduleFolder, &settings.EstimatorFolder, &settings.ProgramFolder})
        if (!folder->empty())
            folders << QString::fromStdString(*folder);
    return folders;
}

}  // namespace tw::widgets
