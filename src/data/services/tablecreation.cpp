/*
 * Creates missing tables from their layouts: parameters tables the program folder lacks, with one
 * blank record in each settings table, then reference twins shaped like their live files. A folder
 * holding no .dbf file can instead become a new schedule database.
 */
#include "data/services/tablecreation.h"
#include "platform/text/asciicase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/db/tableops.h"

namespace tw::data {

namespace {

void CreateFromLayout(const std::string& folder, const std::string& file, const TableLayout& layout)
{
    db::CreateTable(folder, file, layout.fields, layout.indexes);
}

}  // namespace

bool IsSettingsTable(const std::string& file)
{
    return SameTableName(file, "params.dbf") || SameTableName(file, "eparams.dbf")
        || SameTableName(file, "qbsetup.dbf");
}

void AddSettingsRecordWhenEmpty(db::Table& table)
{
    // Only an empty settings table is seeded, so a second call adds nothing; first leaves the
    // cursor on the new blank record.
    if (!IsSettingsTable(table.tableName()) || table.recordCount() != 0)
        return;
    table.append();
    table.post();
    table.first();
}

void CreateMissingReferenceTable(const std::string& programFolder, const std::string& referenceFile)
{
    if (db::TableExists(programFolder, referenceFile))
        return;
    for (const ReferenceTable& pair : ReferenceTables()) {
        if (!SameTableName(pair.referenceFile, referenceFile))
            continue;
        // The first pair naming this twin decides, even when its live file has no layout; nothing
        // is created then.
        if (const TableLayout* layout = FindLayout(pair.database, pair.liveFile))
            CreateFromLayout(programFolder, pair.referenceFile, *layout);
        return;
    }
}

void CreateMissingProgramTables(const std::string& programFolder)
{
    for (const TableLayout& layout : Layouts(Database::Parameters)) {
        if (db::TableExists(programFolder, layout.fileName))
            continue;
        CreateFromLayout(programFolder, layout.fileName, layout);
        // Reopened only to seed a settings table just created; tables that already existed were
        // skipped above.
        db::Table t;
        t.setFolder(programFolder);
        t.setTableName(layout.fileName);
        t.open();
        AddSettingsRecordWhenEmpty(t);
    }
    for (const ReferenceTable& pair : ReferenceTables())
        CreateMissingReferenceTable(programFolder, pair.referenceFile);
}

bool FolderHoldsNoTable(const std::string& folder)
{
    std::error_code ec;
    // On an error the iterator starts at its end, so a missing or unreadable folder returns false,
    // as if it held a table.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (text::AsciiLower(entry.path().extension().string()) == ".dbf")
            return false;
    }
    return !ec;
}

bool CreateScheduleDatabase(const std::string& folder)
{
    if (!FolderHoldsNoTable(folder))
        return false;
    for (const TableLayout& layout : Layouts(Database::Scheduler)) {
        // The schedule table of older releases is only ever converted.
        if (!SameTableName(layout.fileName, "Charts.DBF"))
            CreateFromLayout(folder, layout.fileName, layout);
    }
    return true;
}

}  // namespace tw::data
