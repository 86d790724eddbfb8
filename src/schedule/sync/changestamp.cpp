#include "schedule/sync/changestamp.h"

namespace tw::schedule {

std::optional<ChangeStamp> ReadChangeStamp(const db::Table& table)
{
    // A shared table is opened only for the work on it; between, its file
    // still tells whether anybody wrote to it.
    return db::StampTable(table.filePath());
}

}  // namespace tw::schedule
